#pragma once

// Two envelope widgets with a fixed number of points over their parameters, dragged relatively
// with a divisor ("mouse-precision", or "mouse-precision-finetune" with Ctrl or the right button):
// the five-point envelope ("envelopeeditor": start level, three timed segments, a sustain stretch
// and a timed release) and the vector-mix path ("envelopemixer": five positions on a diamond,
// optionally written as four mix weights too). A press on a point holds the gestures of its
// parameters until the release. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// The relative drag both widgets share: the values follow the mouse's travel divided by the
/// divisor of the press (a negative divisor moves them with the mouse), clamped to 0..1.
struct RelativePointDrag
{
    int mPrecision = -1;
    int mFineTunePrecision = -5;
    int mCurrentPrecision = -1;
    juce::Point<float> mPressPosition;
    juce::Point<float> mPressValues;

    /// "mouse-precision" and "mouse-precision-finetune".
    void ReadAttributes(const XmlNode* element, const XmlNode* style);
    /// A press at `position` (axis units) on a point holding `values`.
    void Press(const juce::MouseEvent& event, juce::Point<float> position, juce::Point<float> values);
    juce::Point<float> ValuesAt(juce::Point<float> position) const;
    /// The point of `points` nearest to `at` (the first of equals) when its squared distance is
    /// at most `threshold`; -1 otherwise.
    static int Nearest(std::span<const juce::Point<float>> points, juce::Point<float> at, float threshold);
};

class EnvelopeEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kTag = "envelopeeditor";
    static constexpr std::size_t kParamCount = 11;
    static constexpr float kSustainWidth = 0.2f;

    struct Attributes
    {
        RelativePointDrag mDrag;
        bool mY5Locked = false;
        juce::Colour mLineColour{0x00000000u};
        static Attributes Read(const XmlNode* element, DeclarativeUI::SShared& shared);
    };

    /// CException with the name when the list holds fewer than 11 ids.
    EnvelopeEditor(const std::string& name, const Attributes& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~EnvelopeEditor() override;

    static std::unique_ptr<EnvelopeEditor> Create(const XmlNode* element, const std::string& title,
                                                  DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// Point k (0 to 4) as (time axis position, level).
    juce::Point<float> GetPoint(int k) const { return mPoints.at(static_cast<std::size_t>(k)); }
    juce::Point<int> ToPixel(juce::Point<float> point) const;
    juce::Point<float> FromPixel(juce::Point<float> pixel) const;
    int GetSelected() const noexcept { return mSelected; }

private:
    float Value(int index);
    void ReadPoints();

    Attributes mAttributes;
    std::vector<std::int32_t> mIds;
    std::array<juce::Point<float>, 5> mPoints{};
    float mReleaseTime = 0.0f; ///< time 4 from the source the switch selects
    int mSelected = -1; ///< 0 to 4
    int mPointSize = 0;
};

class EnvelopeMixer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kTag = "envelopemixer";
    static constexpr int kPointCount = 5;

    struct Attributes
    {
        std::vector<std::string> mImagePaths; ///< "0Off.png", "0On.png", ... after "img-path"
        RelativePointDrag mDrag;
        bool mComputeCoefficients = false;
        juce::Colour mLineColour{0x00000000u};
        juce::Colour mHighlightColour{0x00000000u};
        static Attributes Read(const XmlNode* element, DeclarativeUI::SShared& shared);
    };

    /// CException "EnvelopeMixer::Create : unable to find parameter attached to <X0..Y4>" for a
    /// missing position, and with the name when "compute-coeff" lacks its four weights.
    EnvelopeMixer(const std::string& name, const Attributes& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~EnvelopeMixer() override;

    static std::unique_ptr<EnvelopeMixer> Create(const XmlNode* element, const std::string& title,
                                                 DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    juce::Point<float> GetPoint(int k) const { return mPoints.at(static_cast<std::size_t>(k)); }
    juce::Point<int> ModelToView(juce::Point<float> point) const;
    juce::Point<float> ViewToModel(juce::Point<float> pixel) const;
    int GetSelected() const noexcept { return mSelected; }
    /// The segment (0 to 3) drawn in the highlight colour; -1 when none.
    int GetHighlightedSegment() const;

private:
    void ReadPoints();
    void WritePoint(int k, juce::Point<float> values);

    Attributes mAttributes;
    std::vector<std::int32_t> mIds;
    std::array<juce::Point<float>, kPointCount> mPoints{};
    std::array<bool, 4> mHighlights{};
    int mSelected = -1; ///< 0 to 4
    juce::Point<float> mRelativeImageSize;
};

/// The envelope family's rows: the multi-point envelope editors, "envelopeeditor" and
/// "envelopemixer".
void AddEnvelopesWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
