// The image set chosen for the root's display, on a virtual X display of the program's own.

#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/UIBuilderToolsFakes.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Checks which image set the builder names to the image manager for the display that holds the
// root. Both tests open a virtual display before JUCE starts, read a resolution list, and for each
// case set the current resolution directly and call SelectImageSet. The answer is read back
// through a strip path, in which the manager replaces "__SIZE__" by its size; cutting the five
// characters of ".cstr" leaves the size alone. Each case first sets the size to "none", so "none"
// coming back means that nothing was told.
std::string ImageSizePath()
{
    const std::string strip = CorvaneImageManager::GetInstance().GetStripFilePath("__SIZE__.cstr");
    return strip.substr(0, strip.size() - 5);
}

TEST(UIBuilderImageSet, TellsTheImageManagerTheSetOfTheDisplayOnlyWhenHosted)
{
    // Must come before the JUCE initialiser, which connects to the display it finds at that
    // moment. Being declared first, it also outlives JUCE.
    VirtualDisplay display("1920x1080x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::Displays::Display* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(main, nullptr);
    // Makes sure that JUCE sees the virtual display and not another one.
    EXPECT_EQ(main->totalArea, juce::Rectangle<int>(0, 0, 1920, 1080));

    SmartComponent root{"root"};
    root.setBounds(1500, 900, 100, 100); // the position on the display is what counts
    ToolsBuilder builder(nullptr, nullptr, &root, 0);
    const XmlFixture section(R"(<resolutions>
      <resolution name="70%" path="small%" w="700" h="490"/>
      <resolution name="100%" w="1000" h="700"/>
      <resolution name="130%" path="130%" w="1300" h="910"/>
    </resolutions>)");
    builder.BuildResolutionsNode(section.Root());

    struct Case
    {
        const char* resolution;
        bool hosted;
        const char* told;
    };
    // The "100%" entry has no path, so its name serves as one; that is the set found for "70%"
    // too.
    const Case cases[] = {
        {"100%", true, "100%"},
        {"70%", true, "100%"}, // "small%" is no number: the next set that is large enough
        {"130%", true, "130%"},
        {"100%", false, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.resolution) + (c.hosted ? " hosted" : " standalone"));
        // Without this, the second row would pass on the "100%" left by the first even if nothing
        // were told.
        CorvaneImageManager::GetInstance().SetSize("none");
        builder.GetShared().mIsHosted = c.hosted;
        builder.GetShared().mCurrentResolution = c.resolution;
        builder.SelectImageSet();
        EXPECT_EQ(ImageSizePath(), c.told);
    }
}

TEST(UIBuilderImageSet, TheDisplayScaleShrinksEachSetBeforeItIsCompared)
{
    VirtualDisplay display("1920x1080x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root{"root"};
    root.setBounds(100, 100, 100, 100);
    ToolsBuilder builder(nullptr, nullptr, &root, 0);
    const XmlFixture section(R"(<resolutions>
      <resolution name="50%" path="50%" w="500" h="350"/>
      <resolution name="100%" path="100%" w="1000" h="700"/>
      <resolution name="200%" path="200%" w="2000" h="1400"/>
    </resolutions>)");
    builder.BuildResolutionsNode(section.Root());

    struct Case
    {
        float scale;
        const char* resolution;
        const char* told;
    };
    // At scale 2 a set counts half its size: the first whose half is at least the resolution.
    const Case cases[] = {
        {1.0f, "50%", "50%"}, {1.0f, "100%", "100%"}, {2.0f, "50%", "100%"},
        {2.0f, "100%", "200%"}, {2.0f, "200%", "200%"}, // none is large enough: the last
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.scale) + " " + c.resolution);
        juce::Desktop::getInstance().setGlobalScaleFactor(c.scale);
        // Looked up anew after each change of the scale, since the display list is refreshed by
        // it. The check below makes sure the scale arrived at the display before a set is chosen.
        const juce::Displays::Display* held =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(root.getScreenPosition());
        ASSERT_NE(held, nullptr);
        ASSERT_DOUBLE_EQ(held->scale, c.scale);
        CorvaneImageManager::GetInstance().SetSize("none");
        builder.GetShared().mCurrentResolution = c.resolution;
        builder.SelectImageSet();
        EXPECT_EQ(ImageSizePath(), c.told);
    }
    // The desktop is shared by the whole process, so the scale must not stay for later tests.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
}

} // namespace
