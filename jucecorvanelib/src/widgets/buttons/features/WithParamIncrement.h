#pragma once

// The increment button's feature: each click moves the button's discrete parameter by a fixed
// number of steps, wrapping around or stopping at the ends, and can jump over steps that are
// never to be reached. The step is taken on the release, or on the press with
// "trig-on-mouse-down"; the other edge writes the current value again. The button's own state
// follows the mouse, never the parameter.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include <cstdint>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class WithParamIncrement : public ButtonFeature
{
public:
    static constexpr bool kStateIgnoresModel = true;

    /// "increment", "wrap", "skip-values"; forces the button monostable. Throws CException when
    /// the button controls no discrete parameter or the skipped steps are wrong.
    void SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);
    static void DescribeAttributes(AttributesDescription& description);
    /// The normalised value the button writes when its state becomes `state`.
    float GetValueForState(bool state);

    /// The step `index` of `count` steps moves to: the increment, the wrap or the limits, and the
    /// skipped steps walked over in the increment's direction.
    std::int32_t NextStep(std::int32_t index, std::int32_t count) const;

    std::int32_t mIncrement = 1;
    bool mWrap = true;
    /// One entry per step, 1 reachable, 0 skipped; empty when every step is reachable.
    std::vector<std::uint8_t> mAllowedSteps;
};

} // namespace Corvane::JuceCorvaneLib
