#pragma once

// The geometry the columns of a multi-column browser share: where an item and a separator sit
// in a column that holds one or several item columns, and which rows a column makes.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// The bounds of the item of `row` in a column of `columns` item columns, from its template's
/// declared bounds at `scale`; separators of the scaled width and height lie between items.
juce::Rectangle<int> MCBItemBounds(juce::Rectangle<int> templateBounds, float scale, std::size_t columns,
                                   std::int64_t row, int separatorWidth, int separatorHeight);

/// The bounds of the separator after item `index` from its prototype's declared bounds at
/// `scale`; `columns` 0 gives the prototype's scaled bounds.
juce::Rectangle<int> MCBSeparatorBounds(juce::Rectangle<int> prototypeBounds, float scale, bool vertical,
                                        std::size_t index, int rowStep, int columnStep, std::size_t columns);

/// The number of item columns a list declares; below 1 it reads as 1, with a warning naming
/// the list.
std::size_t MCBColumnCount(std::int64_t declared, const std::string& listName);

/// The rows [first, end) a column makes around `firstVisibleRow`: a window of three views of
/// `rowsPerView` rows of `columns` items, starting one view before.
std::pair<std::size_t, std::size_t> MCBCreationWindow(std::size_t firstVisibleRow, std::size_t rowsPerView,
                                                      std::size_t columns, std::size_t count);

} // namespace Corvane::JuceCorvaneLib
