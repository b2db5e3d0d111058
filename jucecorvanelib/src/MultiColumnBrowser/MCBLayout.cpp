/*
 * Works out scaled rectangles for items and separators, the usable number of item columns and the
 * range of rows to create, keeping no state between calls. Sizes are scaled and rounded down first
 * and positions are built from them, so the step between items matches their drawn size.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBLayout.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

juce::Rectangle<int> MCBItemBounds(juce::Rectangle<int> templateBounds, float scale, std::size_t columns,
                                   std::int64_t row, int separatorWidth, int separatorHeight)
{
    const double s = scale;
    const double w = std::floor(templateBounds.getWidth() * s);
    const double h = std::floor(templateBounds.getHeight() * s);
    double x = templateBounds.getX() * s;
    // The template's own y is not used: row 0 starts at the top of the column.
    double y = h * static_cast<double>(row);
    if (row != 0)
        y += static_cast<double>(row) * separatorHeight;
    const std::size_t n = std::max<std::size_t>(columns, 1);
    // With 3 columns, height 20 and no separator height, row 7 has c = 1 and y = (140 - 20) / 3 =
    // 40, the third line. The row test keeps a negative row out of the unsigned modulo, where it
    // would wrap.
    if (n > 1 && row >= 0)
    {
        const auto c = static_cast<double>(static_cast<std::size_t>(row) % n);
        x += c * (separatorWidth + w);
        y = (y - c * h) / static_cast<double>(n);
    }
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

juce::Rectangle<int> MCBSeparatorBounds(juce::Rectangle<int> prototypeBounds, float scale, bool vertical,
                                        std::size_t index, int rowStep, int columnStep, std::size_t columns)
{
    const double s = scale;
    double x = std::floor(prototypeBounds.getX() * s);
    double y = std::floor(prototypeBounds.getY() * s);
    const double w = std::floor(prototypeBounds.getWidth() * s);
    const double h = std::floor(prototypeBounds.getHeight() * s);
    if (columns == static_cast<std::size_t>(-1))
        columns = 0;
    // Counts the items up to and including index: index 4 in 3 columns gives n = 5, q = 1, r = 2.
    // An index of -1 wraps to 0.
    const std::size_t n = index + 1;
    if (columns > 1)
    {
        const auto q = static_cast<double>(n / columns);
        const auto r = static_cast<double>(n % columns);
        if (vertical)
        {
            x = (x + columnStep) * r;
            y = (q - 1) * rowStep + q * y;
        }
        else
            y = (y + rowStep) * q;
    }
    else if (columns == 1)
        y = static_cast<double>(n) * rowStep + static_cast<double>(index) * h;
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

std::size_t MCBColumnCount(std::int64_t declared, const std::string& listName)
{
    if (declared >= 1)
        return static_cast<std::size_t>(declared);
    CLog::GetInstance().Log("gui", CLog::kWarning, "List ", listName, ": \"number-of-column\" ", declared,
                            " is below 1; the list has one item column");
    return 1;
}

std::pair<std::size_t, std::size_t> MCBCreationWindow(std::size_t firstVisibleRow, std::size_t rowsPerView,
                                                      std::size_t columns, std::size_t count)
{
    const std::size_t perView = std::max<std::size_t>(columns, 1) * std::max<std::size_t>(rowsPerView, 1);
    // Unsigned subtraction would wrap near the top of the list, so the start stops at 0.
    const std::size_t start = firstVisibleRow > perView ? firstVisibleRow - perView : 0;
    const std::size_t end = std::min(count, start + 3 * std::max<std::size_t>(columns, 1) * perView);
    // One column with 10 rows per view and first row 25 gives 15 to 45. If count is 12, end is 12
    // and the start is pulled back to it, which leaves an empty window.
    return {std::min(start, end), end};
}

} // namespace Corvane::JuceCorvaneLib
