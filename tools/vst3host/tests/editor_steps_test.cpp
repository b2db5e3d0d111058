#include "tools/vst3host/EditorSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvane::Tools::Vst3Host
{
namespace
{
using Kind = EditorStep::Kind;

std::vector<EditorStep> Parse(const std::string& text, std::string& error)
{
    std::vector<EditorStep> steps;
    if (!ParseEditorSteps(text, steps, error))
        steps.clear();
    return steps;
}

TEST(EditorStepsWindow, TitleAndBoundsAreRead)
{
    struct Case
    {
        const char* text;
        std::string title;
        bool bounds;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"window \"Tutorial Editor\" 240,108 1440,864", "Tutorial Editor", true, 240, 108, 1440, 864},
        {"window \"Tutorial Editor\"", "Tutorial Editor", false, 0, 0, 0, 0},
        {"window Debug 0,0 10,20", "Debug", true, 0, 0, 10, 20},
        {"  window \"Sound Design\"   1,2   3,4  # placed by the editor", "Sound Design", true, 1, 2, 3, 4},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const std::vector<EditorStep> steps = Parse(c.text, error);
        ASSERT_EQ(steps.size(), 1u) << c.text << ": " << error;
        const EditorStep& step = steps[0];
        EXPECT_EQ(step.kind, Kind::Window) << c.text;
        EXPECT_EQ(step.text, c.title) << c.text;
        EXPECT_EQ(step.bounds, c.bounds) << c.text;
        EXPECT_EQ(step.x, c.x) << c.text;
        EXPECT_EQ(step.y, c.y) << c.text;
        EXPECT_EQ(step.x1, c.width) << c.text;
        EXPECT_EQ(step.y1, c.height) << c.text;
    }
}

TEST(EditorStepsWindow, BadWindowAndEditorStepsAreRefusedWithTheStepNamed)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"window", "step \"window\": wrong number of arguments"},
        {"window \"\"", "step \"window \"\"\": bad argument"},
        {"window Debug 0,0", "step \"window Debug 0,0\": bad argument"},
        {"window Debug 0,0 10", "step \"window Debug 0,0 10\": bad argument"},
        {"window Debug 0,0 0,20", "step \"window Debug 0,0 0,20\": bad argument"},
        {"window Debug -1,0 10,20", "step \"window Debug -1,0 10,20\": bad argument"},
        {"window Debug 0,0 10,20 5", "step \"window Debug 0,0 10,20 5\": wrong number of arguments"},
        {"window \"Tutorial Editor 0,0 10,20", "a quote is not closed in \"window \"Tutorial Editor 0,0 10,20\""},
        {"editor now", "step \"editor now\": wrong number of arguments"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_TRUE(Parse(c.text, error).empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(EditorStepsWindow, ARunSwitchesToTheWindowAndBackInOrder)
{
    std::string error;
    const std::vector<EditorStep> steps =
        Parse("click 10,20; window \"Tutorial Editor\"; click 5,6; drag 1,2 3,4; screenshot w.png\neditor; click 7,8",
              error);
    ASSERT_EQ(steps.size(), 7u) << error;
    const Kind kinds[] = {Kind::Click, Kind::Window, Kind::Click, Kind::Drag, Kind::Screenshot, Kind::Editor, Kind::Click};
    for (size_t index = 0; index < steps.size(); ++index)
        EXPECT_EQ(steps[index].kind, kinds[index]) << steps[index].written;
    EXPECT_EQ(steps[1].written, "window \"Tutorial Editor\"");
    EXPECT_EQ(steps[5].written, "editor");
}

TEST(EditorStepsAltClick, APointAndNothingMore)
{
    std::string error;
    const std::vector<EditorStep> steps = Parse("alt-click 12,34", error);
    ASSERT_EQ(steps.size(), 1u) << error;
    EXPECT_EQ(steps[0].kind, Kind::AltClick);
    EXPECT_EQ(steps[0].x, 12);
    EXPECT_EQ(steps[0].y, 34);
    for (const char* bad : {"alt-click", "alt-click 1,2 3", "alt-click 1"})
        EXPECT_TRUE(Parse(bad, error).empty()) << bad;
}

} // namespace
} // namespace Corvane::Tools::Vst3Host
