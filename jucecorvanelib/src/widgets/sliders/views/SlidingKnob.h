#pragma once

// A code-drawn knob without centre or value span ("slidingknob"): the ring is a track on which
// a thumb of fixed angular length slides with the value. Mouse handling, hit test and the
// feature drawing stay the soft knob's.

#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SlidingKnob : public SoftKnob
{
public:
    /// How the thumb sits against the value point.
    enum ThumbPosition : int32_t
    {
        kThumbStandard = 0, ///< from the track's start at 0 to its end at 1
        kThumbCentered = 1,
        kThumbLeft = 2,  ///< ends at the value point
        kThumbRight = 3  ///< begins at the value point
    };

    SlidingKnob(const std::string& name, const ISliderAttribute& settings,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~SlidingKnob() override;

    void DrawComponent(juce::Graphics& g) override;
    /// The knob's attributes, then the thumb's; a bipolar knob fails.
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    const AttributesDescription& GetAttributesDescription() const override;

    /// Start and length of the thumb along the track (0..1) at view value `value`.
    std::pair<float, float> GetThumbSpan(float value) const;

    /// "standard", "centered", "left" or "right"; any other text fails, naming the component.
    static int32_t ParseThumbPosition(std::string_view text, const std::string& componentName);

    float mThumbAngle = 0.15707964f; ///< radians
    int32_t mThumbPosition = kThumbStandard;
};

} // namespace Corvane::JuceCorvaneLib
