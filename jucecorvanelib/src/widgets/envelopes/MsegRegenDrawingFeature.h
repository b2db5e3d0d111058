#pragma once

// Three tools over a multi-point envelope editor T ("regen-drawing_multisegment",
// "regen-drawing_loopablemultisegment"): random regeneration of the levels blended in by an
// amount parameter, a drawing tool that stamps a step or ramp into the grid column under the
// mouse, and a right-button range that deletes the points inside it. Every point edit goes
// through T's own insert, remove and move operations. Message thread only.

#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

template <class T>
class MsegRegenDrawingFeature : public T, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    /// The drawing tools, by the step index of their parameter.
    enum Tool : int
    {
        kOff = 0,
        kStep = 1,
        kRisingRamp = 2,
        kFallingRamp = 3
    };

    MsegRegenDrawingFeature(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                            const std::vector<std::int32_t>& ids);
    ~MsegRegenDrawingFeature() override;

    using T::SetAttributes;
    void SetAttributes(const std::vector<std::string>& names, const XmlNode* element,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawOverChildren(juce::Graphics& g) override;

    void OnPointAdded(int index) override;
    bool OnPointRemove(int index) override;
    void OnPointMoved(DraggablePoint* point, int index) override;

    /// New targets around the current levels, drawn from the generator.
    void Regenerate();
    /// Stamps the current tool into the grid column under the event.
    void DrawInColumn(const juce::MouseEvent& event);

    // ---- state ----
    bool IsRegenActive() const noexcept { return mRegenActive; }
    const std::vector<float>& GetSnapshot() const noexcept { return mSnapshot; }
    const std::vector<float>& GetTargets() const noexcept { return mTargets; }
    int GetDrawingTool() const noexcept { return mDrawingTool; }
    const std::vector<juce::Point<int>>& GetCentres() const noexcept { return mCentres; }
    juce::Rectangle<int> GetSelection() const noexcept { return mSelection; }
    int GetCurrentColumn() const noexcept { return mCurrentColumn; }
    const juce::MouseCursor& GetDrawingCursor() const noexcept { return mDrawingCursor; }
    const juce::MouseCursor& GetSelectionCursor() const noexcept { return mSelectionCursor; }
    const juce::Image& GetDrawingCursorImage() const noexcept { return mDrawingImage; }
    const juce::Image& GetSelectionCursorImage() const noexcept { return mSelectionImage; }

private:
    juce::Point<int> CentreOfPoint(int index) const;
    /// Blends the levels between the snapshot and the targets.
    void ApplyRegenAmount(float amount);
    void RestoreToolCursor();
    /// A 30 x 30 image of one icon glyph in the cursor colour, baseline on the bottom edge.
    juce::Image MakeCursorImage(char32_t glyph) const;

    int mRegenOnParam = -1;
    int mRegenAmountParam = -1;
    int mDrawingToolParam = -1;
    bool mRegenActive = false;
    float mLastRegenAmount = 0.0f;
    std::vector<float> mSnapshot;
    std::vector<float> mTargets;
    std::mt19937 mRandom{5489u};
    int mDrawingTool = kOff;
    std::vector<juce::Point<int>> mCentres;
    int mCurrentColumn = -1;
    std::vector<std::int64_t> mColumnPoints;
    juce::Rectangle<int> mSelection;
    juce::MouseCursor mDrawingCursor;
    juce::MouseCursor mSelectionCursor;
    juce::Image mDrawingImage;
    juce::Image mSelectionImage;
    juce::Colour mCursorColour{0xFFFFFFFFu};
};

extern template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
extern template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

} // namespace Corvane::JuceCorvaneLib
