#pragma once

// The (view word, type word) -> factory lookup, generated from SliderViews.def and
// SliderBundles.def: per enabled view, the enabled bundles in table order, each with the factory
// of its composed class. Words match exactly (same length, same bytes).

#include "basictools/xml/XmlTools.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}
class IMidiAssignmentLookup;
class ISlider;

using SliderFactory = std::unique_ptr<ISlider> (*)(const XmlNode* element, const std::string& name,
                                                   IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);

/// One bundle of one view: its type keyword and the factory of that composed class.
struct SliderTypeEntry
{
    std::string_view mKeyword;
    SliderFactory mCreate;
};

/// One enabled view: its word and its bundles.
struct SliderViewEntry
{
    std::string_view mWord;
    std::span<const SliderTypeEntry> (*mTypes)();
};

// The bundles of each enabled view, each defined in that view's own translation unit.
#define SLIDER_VIEW_ON(word, View) std::span<const SliderTypeEntry> SliderTypesOf##View();
#include "jucecorvanelib/src/widgets/sliders/composer/SliderViews.def"

/// The enabled views in table order.
std::span<const SliderViewEntry> SliderViewEntries();

/// The view entry of `view`, or null.
const SliderViewEntry* FindSliderView(std::string_view view);
/// The factory of (view, type), or null; the empty type names the view's NoFeature class.
SliderFactory FindSliderFactory(std::string_view view, std::string_view type);

} // namespace Corvane::JuceCorvaneLib
