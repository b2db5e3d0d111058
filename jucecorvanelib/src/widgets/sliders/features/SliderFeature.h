#pragma once

// The base of the slider feature mix-ins and the answers that mean "no opinion".
//
// A feature is one of the further bases of a composed slider (SliderComposer). Besides the three
// operations below it offers any of a fixed set of hooks, plain member functions the composer
// finds when the program is built and calls in base order:
//   static DescribeAttributes(AttributesDescription&)     adds its attribute entries
//   InitFromXml(element, name, SShared&, ParametersAttributes&)  reads its XML (may throw)
//   Draw(juce::Graphics&)                                  paints after the view
//   HitTest(int x, int y) -> bool                          false objects to the point
//   OnMouseEvent(type, const MouseEvent&, int& paramId) -> bool   true claims the event
//   OnMouseWheel(const MouseEvent&, const MouseWheelDetails&, int& paramId) -> bool
//   GetDragSensitivity(const MouseEvent&, int paramId) -> float   kNoDragSensitivity: none
//   AdjustValue(float value, float delta, int paramId) -> AdjustedValue  kNoAdjustedValue: none
//   UpdateViewFromModel(int paramId) or UpdateViewFromModel()
//   GetTooltipEntries(std::vector<ParamInfoRow>&)           appends its rows
//   static constexpr bool kRepaintsOnGhostValue = true     repaint when a ghost value arrives
// A feature derived from another takes part with the hooks it inherits.

#include <cstdint>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

class ISlider;

/// A popup position (x, y) in slider pixels; both coordinates at the largest int: none.
using SliderPopupPosition = std::pair<std::int32_t, std::int32_t>;
inline constexpr SliderPopupPosition kUnsetPopupPosition{std::numeric_limits<std::int32_t>::max(),
                                                         std::numeric_limits<std::int32_t>::max()};
/// GetDragSensitivity: no opinion (the slider's own sensitivity); its negation reverses it.
inline constexpr float kNoDragSensitivity = 1000.0f;
/// AdjustValue: no opinion on the value.
inline constexpr float kNoAdjustedValue = -1.0f;

class SliderFeature
{
public:
    /// The composed slider this feature belongs to; the composed class answers itself.
    virtual ISlider& GetSlider() = 0;
    virtual const ISlider& GetSlider() const = 0;
    /// Where this feature anchors the slider's value popup; kUnsetPopupPosition: nowhere.
    /// Deliberately not const: it must stay apart from the component's own popup position,
    /// which the composed class overrides.
    virtual SliderPopupPosition GetPopupPosition() { return kUnsetPopupPosition; }

protected:
    SliderFeature() = default;
    SliderFeature(const SliderFeature&) = default;
    SliderFeature& operator=(const SliderFeature&) = default;
    /// Not virtual: a feature is destroyed only as a part of its composed slider.
    ~SliderFeature() = default;
};

} // namespace Corvane::JuceCorvaneLib
