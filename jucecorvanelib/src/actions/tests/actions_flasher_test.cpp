// The "component-flasher" action built by the real builder, its ticks driven by hand: the
// phases' lengths, the colours written on each tick, a colour changed by someone else, the
// refused documents, and a flasher made by a widget for its own components.

#include "jucecorvanelib/src/actions/ComponentFlasher.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

// Runs flashes without waiting for real time: a slot or method starts one, the tests call the
// timer callback themselves, and colours are read back through the component's attribute table.
// Starting a flash already writes a first colour; the ticks then go through fade-in, hold and
// fade-out, and one further tick stops the timer, which the loops here wait for. The boxes rest at
// black, so with the default flash colour the red byte directly shows how far the flash has come.
// Flashers are either built from a document or constructed with their settings given in ticks.
const std::string kTwoBlackBoxes =
    R"(<smartcomponent title="a" x="0" y="0" w="20" h="20" bg-color="#000000"/>)"
    R"(<smartcomponent title="b" x="30" y="0" w="20" h="20" bg-color="#000000"/>)";

// Both texts are pasted in unescaped, so they must be well-formed XML. The title "f" is the name
// the tests use to fetch the action.
std::string Flasher(const std::string& attributes, const std::string& items)
{
    return R"(<component-flasher title="f" )" + attributes + ">" + items + "</component-flasher>";
}

const std::string kBothBackgrounds =
    R"(<smartcomponent title="a" flash-type="bg-color"/><smartcomponent title="b" flash-type="bg-color"/>)";

// Reads through the same named attribute that flash-type="bg-color" refers to.
juce::Colour Background(PagesGui& gui, const std::string& name)
{
    SmartComponent& component = gui.Component(name);
    return component.GetAttributesDescription().GetAttributeInfo("bg-color").mGetter(component).ToColour();
}

// Writes past the flasher, which is how the tests play another owner of the colour.
void SetBackground(SmartComponent& component, juce::Colour colour)
{
    component.GetAttributesDescription().GetAttributeInfo("bg-color").mSetter(component, AttributeValue(colour));
}

/// The red byte of "a" after the flash starts and after each tick, until the timer stops.
std::vector<int> RedUntilStopped(PagesGui& gui, ComponentFlasher& flasher)
{
    // The first value is taken before any tick, since the start of the flash has already written
    // one.
    std::vector<int> reds{Background(gui, "a").getRed()};
    // The limit of 100 ticks ends the loop even if the timer never stops; the longest case here
    // needs 21.
    for (int tick = 0; tick < 100 && flasher.isTimerRunning(); ++tick)
    {
        flasher.timerCallback();
        // The tick that stops the timer adds no value, so the list holds one start value plus one
        // value for each tick of the three phases.
        if (flasher.isTimerRunning())
            reds.push_back(Background(gui, "a").getRed());
    }
    return reds;
}

TEST(ComponentFlasherTiming, MillisecondsBecomeTicksOfTheRefreshRate)
{
    struct Case
    {
        const char* attributes;
        int periodMs;
        unsigned fadeIn, hold, fadeOut;
    };
    // The default period is 50 ms, so the default fade-out gives 20 ticks and 200 ms of hold gives
    // 4. A fade-out of 10 ms, shorter than a tick, or a negative one still gets 1 tick, while a
    // negative fade-in or hold becomes 0. At a rate of 30 the period is 1000 / 30, cut to 33 ms.
    const Case cases[] = {
        {"", 50, 0, 0, 20},
        {R"(fade-in="100" hold="200" fade-out="100")", 50, 2, 4, 2},
        {R"(fade-out="10")", 50, 0, 0, 1},
        {R"(fade-in="-50" hold="-100" fade-out="-1")", 50, 0, 0, 1},
        {R"(refresh-rate="30" fade-in="1000")", 33, 30, 0, 30},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kTwoBlackBoxes, Flasher(c.attributes, kBothBackgrounds))) << c.attributes << gui.Error();
        const auto& flasher = gui.Action<ComponentFlasher>("f");
        EXPECT_EQ(flasher.GetPeriodMs(), c.periodMs) << c.attributes;
        EXPECT_EQ(flasher.mFadeInTicks, c.fadeIn) << c.attributes;
        EXPECT_EQ(flasher.mHoldTicks, c.hold) << c.attributes;
        EXPECT_EQ(flasher.mFadeOutTicks, c.fadeOut) << c.attributes;
    }
}

TEST(ComponentFlasherTiming, PhasesRiseHoldAndFallBackToTheRestColourThenStop)
{
    struct Case
    {
        const char* attributes;
        std::vector<int> reds;
    };
    // In the second case 2 ticks rise, 4 hold and 2 fall, which with the start value makes nine
    // entries. Without a fade-in, as in the other two, the flash starts at full strength.
    const Case cases[] = {
        // 20 ticks down from full flash, then one more tick stops the timer.
        {"", {255, 242, 229, 216, 204, 191, 178, 165, 153, 140, 127, 114, 102, 89, 76, 63, 51, 38, 25, 12, 0}},
        {R"(fade-in="100" hold="200" fade-out="100")", {0, 127, 255, 255, 255, 255, 255, 127, 0}},
        {R"(hold="100" fade-out="50")", {255, 255, 255, 0}},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kTwoBlackBoxes, Flasher(c.attributes, kBothBackgrounds))) << gui.Error();
        auto& flasher = gui.Action<ComponentFlasher>("f");
        PagesGui::CallSlot<void()>(flasher, "FlashComponents");
        ASSERT_TRUE(flasher.isTimerRunning());
        const std::vector<int> reds = RedUntilStopped(gui, flasher);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(reds.size(), c.reds.size()) << c.attributes;
        // A blended channel may be rounded either way, hence the tolerance of 1; the rest colour
        // after the stop is compared exactly.
        for (std::size_t i = 0; i < reds.size(); ++i)
            EXPECT_NEAR(reds[i], c.reds[i], 1) << c.attributes << " at " << i;
        EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF000000u) << c.attributes;
        EXPECT_EQ(Background(gui, "b").getARGB(), 0xFF000000u) << c.attributes;
    }
}

TEST(ComponentFlasherTiming, ANewFlashRestoresTheColoursAndStartsOverAndTheIntSlotFlashesToo)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kTwoBlackBoxes, Flasher(R"(fade-in="100" fade-out="100")", kBothBackgrounds)));
    auto& flasher = gui.Action<ComponentFlasher>("f");
    // The number sent has no part in the result: two ticks still complete the fade-in of 100 ms.
    PagesGui::CallSlot<void(int)>(flasher, "FlashComponentsInt", 7);
    flasher.timerCallback();
    flasher.timerCallback();
    EXPECT_EQ(Background(gui, "a").getRed(), 255);
    // The second flash begins while "a" is at full strength. The rest colour is read again at each
    // start by default, so the old one has to be restored first; otherwise the flash colour would
    // be taken as the colour to return to.
    PagesGui::CallSlot<void()>(flasher, "FlashComponents");
    EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF000000u) << "back at the start of the fade-in";
    EXPECT_EQ(flasher.mPhase, ComponentFlasherAttributes::kFadeIn);
    flasher.timerCallback();
    EXPECT_NEAR(Background(gui, "b").getRed(), 127, 1);
    // Finishing stops the timer and restores both components at once, in the middle of the
    // fade-in.
    PagesGui::CallSlot<void()>(flasher, "FinishFlash");
    EXPECT_FALSE(flasher.isTimerRunning());
    EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF000000u);
    EXPECT_EQ(Background(gui, "b").getARGB(), 0xFF000000u);
}

TEST(ComponentFlasherColours, EachItemFlashesInItsOwnColourOrTheElementsAtItsAlpha)
{
    PagesGui gui;
    // "a" has no colour of its own and takes the element's, while "b" overrides it. Both the "#"
    // and the "0x" notation are read as alpha, red, green, blue.
    ASSERT_TRUE(gui.Build(kTwoBlackBoxes,
                          Flasher(R"(flash-color="#FF0000FF")",
                                  R"(<smartcomponent title="a" flash-type="bg-color"/>)"
                                  R"(<smartcomponent title="b" flash-type="bg-color" flash-color="0x80FF0000"/>)")))
        << gui.Error();
    auto& flasher = gui.Action<ComponentFlasher>("f");
    const auto& entries = flasher.GetEntries();
    const ComponentFlasher::Entry& b = entries.at(&gui.Component("b"));
    // The alpha is split off: 0x80FF0000 is kept as opaque red plus an amount of 128 / 255, about
    // 0.5, which limits how far the blend goes at full flash.
    EXPECT_EQ(b.mFlashColour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(b.mFlashAmount, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(entries.at(&gui.Component("a")).mFlashAmount, 1.0f);

    PagesGui::CallSlot<void()>(flasher, "FlashComponents");
    EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF0000FFu);
    // Half of the way from black to red: 255 x 128 / 255 = 128. There is no fade-in, so this is
    // reached without a tick.
    EXPECT_NEAR(Background(gui, "b").getRed(), 128, 1);
    EXPECT_EQ(Background(gui, "b").getBlue(), 0);

    // The blended background is what the component paints.
    const juce::Image picture = gui.Root().createComponentSnapshot(gui.Root().getLocalBounds());
    // "b" covers x from 30 to 49, so (40, 10) lies in its middle, as (10, 10) does in "a".
    const juce::Colour pixel = picture.getPixelAt(40, 10);
    EXPECT_NEAR(pixel.getRed(), 128, 2);
    EXPECT_EQ(pixel.getGreen(), 0);
    EXPECT_EQ(picture.getPixelAt(10, 10).getBlue(), 255);
}

TEST(ComponentFlasherColours, AColourChangedByAnotherHandDropsThatComponentOutOfTheFlash)
{
    PagesGui gui;
    // 200 ms is four ticks of fade-out, so the red byte should be near 191 after the first tick
    // and 127 after the second.
    ASSERT_TRUE(gui.Build(kTwoBlackBoxes, Flasher(R"(fade-out="200")", kBothBackgrounds)));
    auto& flasher = gui.Action<ComponentFlasher>("f");
    PagesGui::CallSlot<void()>(flasher, "FlashComponents");
    flasher.timerCallback();
    const juce::Colour hover(0xFF00FF00u);
    // The green arrives between two ticks. The next tick must leave it alone and clear the entry's
    // active mark, while the other component continues.
    SetBackground(gui.Component("a"), hover);
    flasher.timerCallback();
    EXPECT_EQ(Background(gui, "a"), hover);
    EXPECT_FALSE(flasher.GetEntries().at(&gui.Component("a")).mActive);
    EXPECT_NEAR(Background(gui, "b").getRed(), 127, 1) << "b goes on";
    // The end of the flash restores colours too, so it is run to the stop to show that a dropped
    // component is not given its old colour back.
    while (flasher.isTimerRunning())
        flasher.timerCallback();
    EXPECT_EQ(Background(gui, "a"), hover);
    EXPECT_EQ(Background(gui, "b").getARGB(), 0xFF000000u);
}

// The colour a flash returns to: read again when the flash starts, or kept from when the
// component was added; flashing one component always reads it again.
TEST(ComponentFlasherColours, TheRestColourIsReadAgainUnlessTheDocumentSaysNot)
{
    const juce::Colour blue(0xFF0000FFu);
    const struct
    {
        const char* attributes;
        bool one;
        juce::Colour rest;
    } cases[] = {
        {R"(fade-out="200")", false, blue},
        {R"(fade-out="200" refresh-comp-color-on-flash="false")", false, juce::Colour(0xFF000000u)},
        {R"(fade-out="200" refresh-comp-color-on-flash="false")", true, blue},
    };
    for (const auto& c : cases)
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kTwoBlackBoxes, Flasher(c.attributes, kBothBackgrounds))) << gui.Error();
        auto& flasher = gui.Action<ComponentFlasher>("f");
        SetBackground(gui.Component("a"), blue);
        if (c.one)
        {
            flasher.FlashComponent(&gui.Component("a"));
        }
        else
        {
            flasher.FlashComponents();
        }
        ASSERT_TRUE(flasher.isTimerRunning()) << c.attributes;
        // The result counts after the stop, when the rest colour has been written back.
        while (flasher.isTimerRunning())
        {
            flasher.timerCallback();
        }
        EXPECT_EQ(Background(gui, "a"), c.rest) << c.attributes << (c.one ? " (one)" : " (all)");
    }
}

TEST(ComponentFlasherDocument, RefusedElementsNameTheirFault)
{
    struct Case
    {
        std::string actions;
        std::string error;
    };
    // The first fault is in the element's own attributes, the others in its items. The last names
    // an attribute that exists but holds no colour, so it gets a different message from an unknown
    // one.
    const Case cases[] = {
        {Flasher(R"(refresh-rate="0")", kBothBackgrounds), "[ComponentFlasher] refresh-rate must be at least 1"},
        {Flasher("", R"(<smartcomponent flash-type="bg-color"/>)"), "Attribute (title) required not defined"},
        {Flasher("", R"(<smartcomponent title="a"/>)"), "Attribute (flash-type) required not defined"},
        {Flasher("", R"(<smartcomponent title="zz" flash-type="bg-color"/>)"), "[ComponentFlasher] Unknown component zz"},
        {Flasher("", R"(<smartcomponent title="a" flash-type="no-such"/>)"),
         "[ComponentFlasher] Unknown flash-type in component-flasher f: no-such"},
        {Flasher("", R"(<smartcomponent title="a" flash-type="text"/>)"),
         "[ComponentFlasher] Attribute text for SmartComponent a is not a color or is read only"},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(gui.Build(kTwoBlackBoxes, c.actions)) << c.actions;
        ExpectLocatedText(gui.Error(), c.error, "actions/ComponentFlasher");
    }
}

TEST(ComponentFlasherDocument, OtherChildrenAreIgnoredAndTheStyleGivesTheTimes)
{
    // Declared before the gui and therefore destroyed after it, so the style's XML is there for as
    // long as the gui is.
    const XmlFixture style(R"(<style title="slow" refresh-rate="10" fade-out="500"/>)");
    PagesGui gui;
    // The callback registers the style under the name that predefined-style asks for.
    ASSERT_TRUE(gui.Build(kTwoBlackBoxes,
                          Flasher(R"(predefined-style="slow" refresh-comp-color-on-flash="false")",
                                  R"(<note/><smartcomponent title="a" flash-type="bg-color"/>)"),
                          [&](test::WidgetTestBuilder& builder)
                          { builder.GetShared().mPredefinedStyles["slow"] = style.Root(); }))
        << gui.Error();
    const auto& flasher = gui.Action<ComponentFlasher>("f");
    // A rate of 10 gives a period of 100 ms, and 500 ms of fade-out are then 5 ticks.
    EXPECT_EQ(flasher.GetPeriodMs(), 100);
    EXPECT_EQ(flasher.mFadeOutTicks, 5u);
    EXPECT_FALSE(flasher.mRefreshColourOnFlash);
    // The "note" child makes no entry and does not refuse the document.
    EXPECT_EQ(flasher.GetEntries().size(), 1u);
}

TEST(ComponentFlasherOwned, AWidgetFlashesOneOfItsOwnComponentsAndDeletedOnesLeave)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kTwoBlackBoxes, ""));
    // These settings are in ticks already, so no refresh rate enters into the counts below.
    ComponentFlasherAttributes settings;
    settings.mFadeInTicks = 2;
    settings.mFadeOutTicks = 4;
    ComponentFlasher flasher("flash-box-opt-x", settings);
    auto extra = std::make_unique<SmartComponent>("c");
    SetBackground(*extra, juce::Colour(0xFF000000u));
    // A null component is passed over: the three entries counted below are "a", "b" and "c".
    flasher.AddComponent(nullptr, "bg-color");
    flasher.AddComponent(&gui.Component("a"), "bg-color", 0xFF00FF00u);
    flasher.AddComponent(&gui.Component("b"), "bg-color", 0xFF00FF00u);
    flasher.AddComponent(extra.get(), "bg-color", 0xFF00FF00u);
    flasher.AddComponent(&gui.Component("b"), "text", 0xFF00FF00u); // refused, logged
    ASSERT_EQ(flasher.GetEntries().size(), 3u);
    // The refused second call for "b" leaves its earlier entry as it was.
    EXPECT_EQ(flasher.GetEntries().at(&gui.Component("b")).mAttribute, "bg-color");

    // Two ticks complete the fade-in, so "b" shows the flash colour exactly.
    flasher.FlashComponent(&gui.Component("b"));
    flasher.timerCallback();
    flasher.timerCallback();
    EXPECT_EQ(Background(gui, "b").getARGB(), 0xFF00FF00u);
    EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF000000u) << "only the one flashed";

    flasher.FlashComponents();
    // The component is destroyed while its flash is running. Its entry has to leave the map at
    // that moment, or the ticks that follow would write to a dead object.
    extra.reset();
    EXPECT_EQ(flasher.GetEntries().size(), 2u);
    while (flasher.isTimerRunning())
        flasher.timerCallback();
    EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF000000u);
    EXPECT_EQ(Background(gui, "b").getARGB(), 0xFF000000u);
}

TEST(ComponentFlasherOwned, AddingAComponentAgainReplacesItsEntryAndOneFlashEndsTheOthers)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kTwoBlackBoxes, ""));
    ComponentFlasherAttributes settings;
    settings.mFadeInTicks = 2;
    settings.mFadeOutTicks = 4;
    ComponentFlasher flasher("flash-box-opt-x", settings);
    flasher.AddComponent(&gui.Component("a"), "bg-color", 0xFF00FF00u);
    flasher.AddComponent(&gui.Component("b"), "bg-color", 0xFF00FF00u);
    SetBackground(gui.Component("b"), juce::Colour(0xFF202020u));
    // Entries are keyed by component, so adding "b" again keeps the count at 2 and replaces the
    // colour, the amount and the rest colour. The rest colour is read on adding, which is why the
    // grey is set just before.
    flasher.AddComponent(&gui.Component("b"), "bg-color", 0x80FF0000u);
    ASSERT_EQ(flasher.GetEntries().size(), 2u);
    const auto& b = flasher.GetEntries().at(&gui.Component("b"));
    EXPECT_EQ(b.mFlashColour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(b.mFlashAmount, 128.0f / 255.0f);
    EXPECT_EQ(b.mRestColour, 0xFF202020u);

    flasher.FlashComponents();
    // One of two fade-in ticks has passed, so "a" is about half green and visibly away from its
    // rest colour.
    flasher.timerCallback();
    ASSERT_NE(Background(gui, "a").getARGB(), 0xFF000000u) << "a is flashing";
    flasher.FlashComponent(&gui.Component("b"));
    // The check comes before the tick, so the first pass proves that starting "b" alone put "a"
    // back at once; the later ones prove that ticks no longer touch it.
    for (int tick = 0; tick < 3; ++tick)
    {
        EXPECT_EQ(Background(gui, "a").getARGB(), 0xFF000000u) << "back at rest, tick " << tick;
        flasher.timerCallback();
    }
}

} // namespace
