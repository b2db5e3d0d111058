#pragma once

// The click-and-drag selector's fixture GUI: four widgets in a row of 20 px cells and the
// selector over them.

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

/// Four widgets of `tag` in a row of 20 px cells inside "grid", each 20 x 100, with `extra`;
/// widget i is "w<i>" on parameter 150 + i.
inline std::string ClickDragRow(const std::string& tag, const std::string& extra)
{
    std::string text = R"(<smartcomponent title="grid" x="0" y="0" w="80" h="100">)";
    for (int i = 0; i < 4; ++i)
        text += "<" + tag + R"( title="w)" + std::to_string(i) + R"(" x=")" + std::to_string(20 * i) +
                R"(" y="0" w="20" h="100" )" + extra + R"( param=")" + std::to_string(150 + i) + R"("/>)";
    return text + "</smartcomponent>";
}

/// The selector on "grid" over the first `children` widgets.
inline std::string ClickDragSelector(int children = 4)
{
    std::string text = R"(<click_and_drag_selector title="cd" parent-name="grid">)";
    for (int i = 0; i < children; ++i)
        text += R"(<children component="w)" + std::to_string(i) + R"("/>)";
    return text + "</click_and_drag_selector>";
}

} // namespace Corvane::JuceCorvaneLib::test
