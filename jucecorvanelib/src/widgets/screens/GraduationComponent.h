#pragma once

// A ruler of graduations with value labels beside a knob, fader or display. Its range and curve
// are a named parameter's mapping (read once, at creation) or given in the XML; main marks every
// "graduation-step", optional sub-marks every "sub-graduation-step", marks too close to the last
// one dropped, both ends always marked. No parameter binding of its own.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/PotardMapper.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    enum Style : int
    {
        kBottomToTop = 0,
        kTopToBottom = 1,
        kLeftToRight = 2,
        kRightToLeft = 3
    };

    struct Graduation
    {
        float mPosition; ///< pixels along the ruler
        float mLabel;    ///< value x "factor"
    };

    explicit GraduationComponent(const std::string& name);

    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// Resolves the colour and lays the marks out.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;

    /// Recomputes both lists for the current size and UI scale.
    void Layout();

    const std::vector<Graduation>& GetGraduations() const noexcept { return mGraduations; }
    const std::vector<float>& GetSubGraduations() const noexcept { return mSubGraduations; }
    const MappingTools::PotardMapper& GetMapper() const noexcept { return mMapping; }
    int GetStyle() const noexcept { return mStyle; }

    /// Off, the main walk visits every step, as the direct count of skipped marks must match.
    void SetSkipsCloseMarks(bool skips) noexcept { mSkipsCloseMarks = skips; }
    /// Mapping conversions the last layout made (a fine step must not cost one per step).
    std::size_t GetLastLayoutConversions() const noexcept { return mConversions; }

private:
    bool IsVertical() const noexcept { return mStyle == kBottomToTop || mStyle == kTopToBottom; }
    std::string LabelText(float label) const;
    void DrawVertical(juce::Graphics& g, float scale);
    void DrawHorizontal(juce::Graphics& g);

    int mPadding = 0;
    MappingTools::PotardMapper mMapping;
    float mGraduationStep = 0.1f;
    std::optional<float> mSubGraduationStep = 0.05f;
    int mStyle = kBottomToTop;
    float mFactor = 1.0f;
    int mMinDistance = 15;
    int mSubMinDistance = 5;
    bool mDrawText = true;
    float mLineWidth = 8.0f;
    float mSubLineWidth = 6.0f;
    float mLineDistance = 4.0f;
    std::optional<juce::Colour> mColour;
    std::vector<Graduation> mGraduations;
    std::vector<float> mSubGraduations;
    bool mSkipsCloseMarks = true;
    std::size_t mConversions = 0;
    /// A refused step is reported once, not at every layout.
    bool mStepRefusalLogged = false;
    bool mSubStepRefusalLogged = false;
};

} // namespace Corvane::JuceCorvaneLib
