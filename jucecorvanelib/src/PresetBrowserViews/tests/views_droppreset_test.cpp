// The preset drop area as the builder makes it: its attributes, from the element or its
// predefined style, the rest colour, and the fade of the overlay while drops are off.

#include "jucecorvanelib/src/PresetBrowserViews/DropPresetComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class DropPresetBuild : public ViewsGui
{
protected:
    DropPresetComponent& Area(const std::string& attributes, const std::string& styles = "")
    {
        // An error text from Build is thrown, since a helper that returns a reference cannot use
        // the ASSERT macros, which need a void function.
        const std::string error =
            Build("<droppresetcomponent title=\"D\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" " + attributes + "/>", styles);
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<DropPresetComponent>("D");
    }
};

TEST_F(DropPresetBuild, AttributesFromTheElementAndItsStyle)
{
    struct Case
    {
        const char* attributes;
        int slot;
        bool dragOnly;
        juce::uint32 dragColour;
    };
    // The style sets a slot of 7 that no case expects: slot is read from the element, while
    // drag_only and the drag colour are also taken from the style.
    const char* const style = "<predefined-style title=\"S\" drag_only=\"0\" fg_drag_color=\"FF112233\" slot=\"7\"/>";
    // drag_only="0" still makes the area drag-only, because the presence of the attribute counts
    // and not its value. In the last case the element's colour wins over the style's, and a slot
    // of -1 is kept as given.
    for (const Case& c : {Case{"", 0, false, DropPresetComponent::kUnsetColour},
                          Case{"slot=\"3\" fg_drag_color=\"80FF0000\"", 3, false, 0x80FF0000u},
                          Case{"drag_only=\"0\"", 0, true, DropPresetComponent::kUnsetColour},
                          Case{"predefined-style=\"S\"", 0, true, 0xFF112233u},
                          Case{"predefined-style=\"S\" fg_drag_color=\"FF00FF00\" slot=\"-1\"", -1, true, 0xFF00FF00u}})
    {
        DropPresetComponent& area = Area(c.attributes, style);
        EXPECT_EQ(area.GetSlot(), c.slot) << c.attributes << " (the style's slot is not read)";
        EXPECT_EQ(area.IsDragOnly(), c.dragOnly) << c.attributes << " (present is enough)";
        EXPECT_EQ(area.GetDragColour().getARGB(), c.dragColour) << c.attributes;
        // The drag colour is stored but not shown: until a drag comes, the overlay stays unset in
        // all the cases.
        EXPECT_EQ(area.GetOverlayColour().getARGB(), DropPresetComponent::kUnsetColour);
    }
    // A slot that is no number fails the build, and the error text names the std::stoi conversion
    // that refused it.
    EXPECT_NE(Build("<droppresetcomponent title=\"D\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" slot=\"x\"/>").find("stoi"),
              std::string::npos);
}

TEST_F(DropPresetBuild, TheRestColourAndTheFadeSteps)
{
    // The area's own colour, else the colour of the drawable it shows, else the drawables' default.
    const std::pair<const char*, juce::uint32> restColours[] = {
        {"bg-color=\"FF334455\"", 0xFF334455u},
        {"disable=\"1\" bg-color=\"FF334455\" bg-disable-color=\"FF112233\"", 0xFF334455u},
        {"disable=\"1\" bg-disable-color=\"FF112233\"", 0xFF112233u},
        {"", 0x00000000u},
    };
    // With both colours given, the area's own bg-color wins even when it is disabled;
    // bg-disable-color shows through only when bg-color is missing.
    for (const auto& [attributes, colour] : restColours)
        EXPECT_EQ(Area(attributes).GetRestColour(), juce::Colour(colour)) << attributes;
    EXPECT_EQ(Area("drag_only=\"1\" bg-color=\"FF334455\"").GetRestColour().getARGB(),
              DropPresetComponent::kUnsetColour) << "a drag-only area keeps the unset colour";

    DropPresetComponent& area = Area("fg_drag_color=\"CCFF0000\"");
    CallSlot<>(area, "StartDraggingPreset");
    EXPECT_TRUE(area.isTimerRunning());
    // The callback is called directly, so the steps do not depend on real time or on a message
    // loop.
    area.timerCallback();
    EXPECT_EQ(area.GetFadeSteps(), 10) << "no step while drops are on";
    EXPECT_FALSE(area.isTimerRunning());

    // From here drops are off. StartDraggingPreset no longer arms the timer, but a callback called
    // by hand still takes a fade step.
    CallSlot<int>(area, "DisableDropPreset", 1);
    CallSlot<>(area, "StartDraggingPreset");
    EXPECT_FALSE(area.isTimerRunning()) << "armed only while drops are on";
    std::vector<int> alphas;
    // Eleven calls cover the steps 10 to 0; the two after them show that the alpha stays at 0.
    // Step 9, for example, gives 0.8 x 0.9 x 255 = 183.6, rounded to 184.
    for (int i = 0; i < 13; ++i)
    {
        area.timerCallback();
        alphas.push_back(area.GetOverlayColour().getAlpha());
    }
    // 0xCC / 255 x steps x 0.1 x 255, rounded; steps 10 down to 0, then nothing more.
    EXPECT_EQ(alphas, (std::vector<int>{204, 184, 163, 143, 122, 102, 82, 61, 41, 20, 0, 0, 0}));
    // Only the alpha fades; made opaque again, the colour is still the plain red of the drag
    // colour. The cast picks the juce::uint8 overload of withAlpha over the float one.
    EXPECT_EQ(area.GetOverlayColour().withAlpha(static_cast<juce::uint8>(255)), juce::Colour(0xFFFF0000u));
    EXPECT_FALSE(area.isTimerRunning());
}

/// A drag of one preset.
struct OnePresetSource : juce::Component, IPresetDragSource
{
    // A test can change the path before the drop, also to an empty one.
    std::string GetDraggedPresetPath() const override { return path; }
    // Empty although the count says 1: the path that a drop reports here can come only from
    // GetDraggedPresetPath.
    std::vector<PresetAndPath> ReadDraggedPresets() const override { return {}; }
    std::size_t GetDraggedPresetCount() const override { return 1; }
    std::string path = "Bank/Preset";
};

TEST_F(DropPresetBuild, ADropIsLoggedAndLoadsOnlyAPresetWithAPath)
{
    auto& area = Area("slot=\"3\"");
    Record<const std::string&, int>(area, "SlotToLoad");
    const struct
    {
        // With an empty path the drop is still logged, but SlotToLoad is not emitted.
        const char* path;
        std::vector<std::string> emitted;
    } cases[] = {
        {"Bank/Preset", {"SlotToLoad Bank/Preset 3"}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        OnePresetSource source;
        source.path = c.path;
        // The capture is made anew for each case. With an empty path the text sought is also the
        // beginning of the first case's log line, which must not answer for the second.
        LogCapture log({"gui"});
        // The drop is handed to the area without a drag before it, so the handler must manage
        // without an earlier itemDragEnter.
        area.itemDropped(juce::DragAndDropTarget::SourceDetails({}, &source, {5, 5}));
        EXPECT_EQ(TakeEmitted(), c.emitted);
        EXPECT_TRUE(log.Contains(std::string("drop on slot 3 preset ") + c.path));
    }
}

TEST_F(DropPresetBuild, AnExitReportsRestoresTheOverlayAndLeavesTheGroupOnlyToNothing)
{
    // One area takes drops and the other is drag-only, both in one group, so the loop checks the
    // same exit rules for the two kinds.
    ASSERT_EQ(Build("<dropcomponentmousegroup title=\"Group\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
                    "<droppresetcomponent title=\"Drop\" bg-color=\"FF334455\" fg_drag_color=\"FFFF0000\" x=\"0\" "
                    "y=\"0\" w=\"100\" h=\"40\"/>"
                    "<droppresetcomponent title=\"Reporter\" drag_only=\"1\" fg_drag_color=\"FF00FF00\" x=\"0\" "
                    "y=\"50\" w=\"100\" h=\"40\"/></dropcomponentmousegroup>"),
              "");
    auto& group = Find<DeclarativeUI::DropComponentMouseGroup>("Group");
    Record<>(group, "ItemDragExitVoid");
    OnePresetSource source;
    const struct
    {
        const char* area;
        // After an exit the dropping area goes back to its rest colour, here its bg-color, and the
        // drag-only one to the unset colour.
        juce::Colour afterExit;
    } cases[] = {
        {"Drop", juce::Colour(0xFF334455u)},
        {"Reporter", juce::Colour(DropPresetComponent::kUnsetColour)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.area);
        auto& area = Find<DropPresetComponent>(c.area);
        Record<>(area, "DragExit");
        Record<int>(area, "DragIsOver");
        // The position decides what an exit means: at {5, 5} the drag has moved on to another
        // target, while {0, 0} counts as leaving to nothing.
        const juce::DragAndDropTarget::SourceDetails onto({}, &source, {5, 5});
        const juce::DragAndDropTarget::SourceDetails toNothing({}, &source, {0, 0});

        area.itemDragEnter(onto);
        ASSERT_TRUE(group.IsDragOver());
        // Throws away the signals of the enter, so the next comparison sees those of the exit
        // alone.
        TakeEmitted();
        area.itemDragExit(onto);
        EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"DragExit", "DragIsOver 0"})) << "onto another target";
        // The group still counts the drag as over it, since the next target may be another of its
        // areas; ItemDragExitVoid is therefore missing from the list above.
        EXPECT_TRUE(group.IsDragOver());
        EXPECT_EQ(area.GetOverlayColour(), c.afterExit);

        // The group has been in the drag since the first enter; this one puts the area back under
        // it for the second kind of exit.
        area.itemDragEnter(onto);
        TakeEmitted();
        area.itemDragExit(toNothing);
        // The area reports its own exit first, and the group follows with ItemDragExitVoid.
        EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"DragExit", "DragIsOver 0", "ItemDragExitVoid"}));
        EXPECT_FALSE(group.IsDragOver());
        EXPECT_EQ(area.GetOverlayColour(), c.afterExit);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
