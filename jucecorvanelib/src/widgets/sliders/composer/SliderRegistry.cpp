/*
 * Resolves a view word and a type word to a factory by two linear searches, over the views and
 * then over the rows of the view found; the first match wins.
 */
#include "jucecorvanelib/src/widgets/sliders/composer/SliderRegistry.h"

#include <array>

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderViewEntry> SliderViewEntries()
{
    // Static storage keeps the returned span, and the entry pointers FindSliderView hands out,
    // valid after the call.
    static constexpr std::array entries{
#define SLIDER_VIEW_ON(word, View) SliderViewEntry{word, &SliderTypesOf##View},
#include "jucecorvanelib/src/widgets/sliders/composer/SliderViews.def"
    };
    return entries;
}

const SliderViewEntry* FindSliderView(std::string_view view)
{
    for (const SliderViewEntry& entry : SliderViewEntries())
    {
        if (entry.mWord == view)
        {
            return &entry;
        }
    }
    return nullptr;
}

SliderFactory FindSliderFactory(std::string_view view, std::string_view type)
{
    const SliderViewEntry* entry = FindSliderView(view);
    if (entry == nullptr)
    {
        return nullptr;
    }
    for (const SliderTypeEntry& row : entry->mTypes())
    {
        if (row.mKeyword == type)
        {
            return row.mCreate;
        }
    }
    return nullptr;
}

} // namespace Corvane::JuceCorvaneLib
