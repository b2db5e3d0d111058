#pragma once

// The bundles of one view as factory rows, generated from SliderBundles.def. Included only by
// the view's own translation unit, which instantiates that view's composed classes.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderComposer.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderRegistry.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeatures.h"

namespace Corvane::JuceCorvaneLib
{

template <class View>
struct SliderTypeTable
{
    template <class Bundle, class... Features>
    static std::unique_ptr<ISlider> Create(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                                           DeclarativeUI::SShared& shared)
    {
        return SliderComposer<View, Bundle, Features...>::Create(element, name, midi, shared);
    }

    static constexpr SliderTypeEntry kRows[] = {
#define SLIDER_BUNDLE_ON(keyword, Bundle, ...) {keyword, &Create<SliderBundles::Bundle, __VA_ARGS__>},
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundles.def"
    };
};

} // namespace Corvane::JuceCorvaneLib
