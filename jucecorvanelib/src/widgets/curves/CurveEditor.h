#pragma once

// The curve editor ("curve-editor"): the curve view with drawing tools (freehand, line,
// exponential, sine, noise, square, flatten), previews of the shape being drawn, and an undo and
// redo history of the curve. Each gesture writes the curve parameter alone, from an edited copy,
// inside one press's gesture. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IDrawableComponent.h"
#include "jucecorvanelib/src/widgets/curves/CurveSmallView.h"

#include <deque>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The editor's own attributes of its element or its predefined style.
struct CurveEditorAttributes
{
    juce::Colour mColour{0xFFFFFFFFu}; ///< "color": the curve colour
    float mGlowSize = 1.0f;            ///< "glow-size": glow width factor
    float mAlphaValue = 1.0f;          ///< "alpha-value": opacity of the filled area
};

/// Reads "color" (a colour) and "glow-size" / "alpha-value" (the number at the start of the
/// text, no constants or expressions); an absent attribute keeps its default.
CurveEditorAttributes ReadCurveEditorAttributes(const XmlNode* element, const XmlNode* style,
                                                const BasicShared& shared);

class CurveEditor : public CurveSmallView, public DeclarativeUI::IDrawableComponent
{
public:
    static constexpr const char* kTag = "curve-editor";
    enum Tool : int
    {
        kFreehand = 0,
        kLine,
        kExponential,
        kSine,
        kNoise,
        kSquare,
        kFlatten,
        kExponentialShown ///< the exponential ramp kept highlighted after its release
    };

    CurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const DeclarativeUI::ParametersAttributes& parameters, const CurveEditorAttributes& attributes);
    ~CurveEditor() override;

    static std::unique_ptr<CurveEditor> Create(const XmlNode* element, const std::string& title,
                                               DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void SetTool(int tool) noexcept { mTool = tool; }
    int GetTool() const noexcept { return mTool; }
    void Undo();
    void Redo();
    std::size_t GetHistorySize() const noexcept { return mHistory.size(); }
    std::size_t GetRedoSize() const noexcept { return mRedo.size(); }

private:
    juce::Point<float> Normalised(const juce::MouseEvent& event) const;
    int Index(float u) const noexcept;
    void ApplyTool(juce::Point<float> at);
    /// Values going linearly from a to b over their points.
    void LineFill(std::vector<float>& target, juce::Point<float> a, juce::Point<float> b) const;
    void WriteCurve(const std::vector<float>& curve, bool notify);
    void PushHistory();
    void RebuildPaths();

    int mTool = kFreehand;
    float mExponent = 1.0f;
    juce::Colour mHighlightColour{0xFFFF00FFu};
    float mGlowSize;
    float mAlphaValue;
    bool mPreviewing = false;
    bool mWriting = false;
    bool mUndoing = false;
    bool mChildrenLoaded = false;
    juce::Point<float> mLastPoint;
    juce::Point<float> mDownPoint;
    float mStartX = 0.0f, mEndX = 0.0f, mStartY = 0.0f, mEndY = 0.0f;
    /// The released selection's x span and the release point: the span of the ramp kept shown.
    float mUpStartX = 0.0f, mUpEndX = 0.0f;
    juce::Point<float> mUpPoint;
    std::vector<float> mPreview;
    /// The curve being edited: a copy of the parameter's, written back whole.
    std::vector<float> mEdited;
    std::deque<std::vector<float>> mHistory;
    std::deque<std::vector<float>> mRedo;
    std::uint32_t mNoiseSeed = 0;
    juce::Path mEditPath;
    juce::Path mFillPath;
};

/// The rows of "curve-small-view" and "curve-editor".
void AddCurveViewWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
