// Widgets that need a real window on a virtual X display of the test's own (skipped without
// Xvfb): slot drags through the toolkit's real drag and drop, the voice lights (which follow a
// showing modulator only) and the circle of the circular pad.

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlot.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlotContainer.h"
#include "jucecorvanelib/src/widgets/pads/VocalFilterComponentXY.h"
#include "jucecorvanelib/src/widgets/pads/VoiceModulator.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::FakeParameter;
using Bytes = std::vector<std::uint8_t>;

// Fixture for tests that need a mapped window. One root of 300 x 200 lives through a test;
// BuildShown fills it and puts it on the desktop, Send feeds mouse events straight into its peer,
// and Pump lets the message loop run in between. Event positions are therefore relative to the
// window, and nothing that depends on timers or the X server moves on without a Pump.
class OnDisplay : public ::testing::Test
{
protected:
    // The display check comes first, so a skipped test creates no JUCE object at all. JUCE must be
    // initialised before the first component exists. After a skip the pointers stay null, and
    // TearDown still runs.
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mRoot = std::make_unique<DeclarativeUI::SmartComponent>("root");
        mRoot->setBounds(0, 0, 300, 200);
        mBuilder = std::make_unique<WidgetTestBuilder>(mRoot.get());
    }
    void TearDown() override
    {
        // An event without a button releases whatever press or drag the test left behind, and the
        // Pump lets that end be handled while the window still exists. The point lies near the
        // lower right corner, away from the widgets in the top rows.
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            Send({290, 190});
            Pump();
            mRoot->removeFromDesktop();
        }
        // The widgets are deleted while their builder still exists; then builder, root and JUCE go
        // in the reverse order of SetUp.
        if (mRoot != nullptr)
            mRoot->DeleteAllChildren();
        mBuilder.reset();
        mRoot.reset();
        mJuce.reset();
    }
    // Can be called again within one test: the old window, widgets and builder are replaced, so
    // references from Find are dangling afterwards. The parameter rows are copied from mRows anew,
    // and values changed through the previous GUI are not carried over.
    void BuildShown(const std::string& elements, const std::string& styles = "")
    {
        if (mRoot->isOnDesktop())
        {
            Send({290, 190});
            Pump();
            mRoot->removeFromDesktop();
        }
        mRoot->DeleteAllChildren();
        // A new builder starts with its own table, so the rows have to be put in before BuildText,
        // which binds the widgets to their parameter ids.
        mBuilder = std::make_unique<WidgetTestBuilder>(mRoot.get());
        for (const auto& [id, row] : mRows)
            mBuilder->mTable.mRows[id] = row;
        // The real pointer stays off the window: it would end the drags made with the test's events.
        juce::Desktop::setMousePosition({319, 239});
        // Without styles the whole element is left out of the document, not written empty.
        const std::string styleList = styles.empty() ? "" : "<predefined-styles>" + styles + "</predefined-styles>";
        ASSERT_TRUE(mBuilder->BuildText("<rootnode>" + styleList + "<components x='0' y='0' w='PW' h='PH'>" + elements +
                                        "</components></rootnode>"))
            << mBuilder->GetLastError();
        // The window is shown only once the document is built, so the widgets are in place when it
        // is mapped.
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        // The X server maps and places the window in its own time.
        for (int i = 0; i < 5; ++i)
            Pump();
    }
    template <class Widget> Widget& Find(const std::string& name)
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder->FindComponent(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    // Sends one mouse state, not a click: the first call with the button down is the press,
    // further ones are drags, and the next call without it is the release. Needs a peer, so
    // BuildShown must have run.
    void Send(juce::Point<float> where, bool buttonDown = false)
    {
        const juce::ModifierKeys mods = buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                                   : juce::ModifierKeys();
        // Each event is stamped 50 ms after the one before, whatever time really passed, so the
        // timestamps always increase.
        mTime += 50;
        mRoot->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, mTime);
    }
    // Runs the message loop for 60 ms, in which timers, posted messages and X events are
    // delivered.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(60); }
    /// Drags to `where` for `times` events, pumping after each.
    void MoveFor(juce::Point<float> where, int times)
    {
        for (int i = 0; i < times; ++i)
        {
            // The x position alternates by one pixel, for example 200, 201, 200, so that each
            // event is a real move and not a repeat of the same position.
            Send(where + juce::Point<float>(static_cast<float>(i % 2), 0.0f), true);
            Pump();
        }
    }
    /// Drags on around `where` until `arrived` holds: the X server places the window in its own time.
    bool DragUntil(juce::Point<float> where, const std::function<bool()>& arrived)
    {
        // The condition is tested before each event, so nothing is sent once it holds. Sixty
        // rounds of 60 ms bound the wait to about 3.6 seconds of pumping.
        for (int i = 0; i < 60 && !arrived(); ++i)
        {
            Send(where + juce::Point<float>(static_cast<float>(i % 2), 0.0f), true);
            Pump();
        }
        return arrived();
    }

    // Declared first and so destroyed last, after everything that may still use the display.
    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<DeclarativeUI::SmartComponent> mRoot;
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    /// The parameter rows of the GUIs built from now on.
    std::map<std::int32_t, FakeParameter> mRows;
    // Time of the last event sent; it starts at the real clock and then advances only in Send.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// ---- slot drags ------------------------------------------------------------------------------------

class SlotDragOnDisplay : public OnDisplay
{
protected:
    /// Four 40 x 40 slots in a row; the second can only be dragged by its grip.
    void BuildSlots()
    {
        // The bytes are slot indexes listed by position. The row is set again on each call, so a
        // repeated attempt starts from 0 1 2 3 whatever the last drag wrote.
        mRows[1300] = {FakeParameter::Kind::Data, "Order", 0, 0.0f, 0.0f, Bytes{0, 1, 2, 3}};
        std::string slots;
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "S" + std::to_string(i);
            // Every slot is declared at x = 0 and the container lays them out. The grip covers x
            // 30..40 of S1, which is 70..80 in the window while S1 is second.
            slots += "<draggable_slot title=\"" + name + "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" slot-index=\"" + std::to_string(i) + "\"" +
                     (i == 1 ? " drag-handles=\"S1 Grip\">"
                               "<smartcomponent title=\"S1 Grip\" x=\"30\" y=\"0\" w=\"10\" h=\"10\"/></draggable_slot>"
                             : "/>");
        }
        BuildShown("<draggable_slot_container title=\"C\" x=\"0\" y=\"0\" w=\"300\" h=\"40\" param=\"1300\" nb-slots=\"4\">" +
                   slots + "</draggable_slot_container>");
    }
    Bytes Order() { return mBuilder->mTable.mRows.at(1300).mData; }
    DraggableSlotContainer& Container() { return Find<DraggableSlotContainer>("C"); }
};

// S0 is carried to the third position, out of the row and back to the second, then dropped
// outside. The order is rewritten during the drag, while the signal reports the position once, at
// its end.
TEST_F(SlotDragOnDisplay, DraggingTheFirstOverTheThirdAndBackRewritesTheOrder)
{
    // Under load the X server may report the real (released) pointer in between, which ends the
    // toolkit's drag: such a drag is made again on a fresh GUI.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        BuildSlots();
        std::vector<int> ended;
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(Container().GetSignal("DraggableItemIndexChanged", entry));
        // The entry holds a pointer to the signal. The scoped connection is declared after `ended`
        // and so disconnects before it is destroyed, also when an attempt is left by `continue`.
        const boost::signals2::scoped_connection listening = boost::any_cast<boost::signals2::signal<void(int)>*>(
            entry.value)->connect([&](int at) { ended.push_back(at); });
        // Tells a drag that was ended from outside, which is worth another attempt, from one that
        // is still active but did not reorder, which is a failure.
        const auto cancelled = [&] { return !Container().isDragAndDropActive(); };
        // The first event only places the pointer; the second, at the same spot, is the press the
        // drag starts from.
        Send({20, 20});
        Send({20, 20}, true);
        if (!DragUntil({24, 20}, [&] { return Container().isDragAndDropActive(); }))
            continue;
        EXPECT_FALSE(Find<DraggableSlot>("S0").isVisible()) << "the dragged slot shows as the drag image only";
        // S0 hidden: S1 0..40, S2 40..80, S3 80..120.
        const bool forward = DragUntil({60, 20}, [&] { return Order() == Bytes{1, 2, 0, 3}; });
        if (!forward && cancelled())
            continue;
        ASSERT_TRUE(forward);
        // A slot reacts when the drag enters it, and S2 still lies under x = 60 after the first
        // move. The pointer has to leave it before it can enter it a second time.
        MoveFor({200, 20}, 3); // off every slot
        const bool back = DragUntil({60, 20}, [&] { return Order() == Bytes{1, 0, 2, 3}; });
        if (!back && cancelled())
            continue;
        ASSERT_TRUE(back) << "back over the slot at position 1";
        MoveFor({250, 20}, 3);
        // The release; the loop below gives the toolkit up to twenty pumps to finish the drag.
        Send({250, 20});
        for (int i = 0; i < 20 && Container().isDragAndDropActive(); ++i)
            Pump();
        EXPECT_EQ(Order(), (Bytes{1, 0, 2, 3})) << "a drop outside keeps the order";
        EXPECT_TRUE(Find<DraggableSlot>("S0").isVisible());
        // A single entry although the slot moved twice: the intermediate position 2 must not be
        // reported.
        EXPECT_EQ(ended, std::vector<int>{1}) << "the final position of the dragged slot";
        return;
    }
    FAIL() << "no drag lasted through four attempts";
}

// S1 covers x 40..80, so (45, 20) is its body and (75, 5) lies on the grip at its upper right
// corner.
TEST_F(SlotDragOnDisplay, SlotWithHandlesIsNotDraggedByItsBody)
{
    BuildSlots();
    Send({45, 20});
    Send({45, 20}, true);
    // The condition never holds, so all sixty events are sent and the drag gets every chance to
    // start before its absence is checked.
    DragUntil({60, 30}, [] { return false; });
    EXPECT_FALSE(Container().isDragAndDropActive());
    // Ends the press on the body; without it the button would still count as held and the grip
    // would never receive a press of its own.
    Send({60, 30});
    Pump();
    Send({75, 5});
    Send({75, 5}, true);
    EXPECT_TRUE(DragUntil({80, 10}, [&] { return Container().isDragAndDropActive(); })) << "its grip starts the drag";
    // The drag is released and given time to end before TearDown takes the window away.
    Send({80, 10});
    for (int i = 0; i < 20 && Container().isDragAndDropActive(); ++i)
        Pump();
}

// ---- voice lights ------------------------------------------------------------------------------------

class VoiceLightsOnDisplay : public OnDisplay
{
protected:
    // Builds eight voices, v0 to v7, of 10 x 10 side by side, all in the dark colour FF101010.
    // `params` is pasted in as attributes of the modulator, `children` as elements before the
    // voices.
    VoiceModulator& Lights(const std::string& params, const std::string& children = "")
    {
        std::string voices;
        for (int k = 0; k < 8; ++k)
            voices += "<smartcomponent title=\"v" + std::to_string(k) + "\" x=\"" + std::to_string(10 * k) +
                      "\" y=\"0\" w=\"10\" h=\"10\" fg-color=\"#FF101010\"/>";
        BuildShown("<voicemodulator title=\"vm\" x=\"0\" y=\"0\" w=\"80\" h=\"10\" active-color=\"#FFFFFF00\" " + params +
                   ">" + children + voices + "</voicemodulator>");
        return Find<VoiceModulator>("vm");
    }
    // A light is nothing but the foreground colour of the voice's component, so the tests read it
    // there.
    juce::Colour Colour(int voice)
    {
        return Find<DeclarativeUI::SmartComponent>("v" + std::to_string(voice)).Foreground().GetColour();
    }
    void Set(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }
};

TEST_F(VoiceLightsOnDisplay, SingleModeLightsTheVoiceOfTheValue)
{
    mRows[1500] = {FakeParameter::Kind::Continuous, "Voice", 0, 0.5f, 0.0f, {}};
    VoiceModulator& lights = Lights("param=\"1500\"");
    ASSERT_TRUE(lights.isShowing());
    struct Case
    {
        float value;
        int voice;
    };
    // The ends of the range give the first and the last voice; 0.5 falls on 3.5 in the range 0..7
    // and is expected on 4. The order matters: after the loop voice 4 is lit and voice 7, lit just
    // before, must be dark.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 7}, Case{0.5f, 4}})
    {
        Set(1500, c.value);
        EXPECT_EQ(lights.GetLastLitVoice(), c.voice) << c.value;
        EXPECT_EQ(Colour(c.voice), juce::Colour(0xFFFFFF00u));
        EXPECT_EQ(lights.getTimerInterval(), VoiceModulator::kLightMs);
    }
    EXPECT_EQ(Colour(7), juce::Colour(0xFF101010u)) << "only one voice lit in single mode";
    // The callback is called by hand, which spares the test the real wait.
    lights.timerCallback();
    EXPECT_EQ(Colour(4), juce::Colour(0xFF101010u)) << "dark again after 300 ms";
}

// In list mode each voice has its own parameter: 1600 from the modulator's attribute for v0, and
// 1601 to 1607 from the child elements for v1 to v7.
TEST_F(VoiceLightsOnDisplay, ListModeLightsPerParameterAndExtendsTheLight)
{
    std::string children;
    for (int k = 0; k < 8; ++k)
    {
        mRows[1600 + k] = {FakeParameter::Kind::Continuous, "Voice " + std::to_string(k), 0, 0.0f, 0.0f, {}};
        if (k > 0)
            children += "<multiple_params param=\"" + std::to_string(1600 + k) + "\"/>";
    }
    Lights("param=\"1600\"", children);
    VoiceModulator& lights = Find<VoiceModulator>("vm");
    ASSERT_TRUE(lights.IsListMode());
    Set(1603, 1.0f);
    EXPECT_TRUE(lights.IsLit(3));
    // With the timer stopped here, finding it running below proves that the second change started
    // it again.
    lights.stopTimer();
    Set(1603, 0.5f);
    EXPECT_TRUE(lights.IsLit(3)) << "the last lit voice only gets its 300 ms again";
    EXPECT_TRUE(lights.isTimerRunning());
    // Voice 5 gets a different dark colour before it is lit. Lighting it replaces the colour saved
    // for voice 3, so a single timer callback returns both to FF205020.
    Find<DeclarativeUI::SmartComponent>("v5").Foreground().SetColour(juce::Colour(0xFF205020u));
    Set(1605, 1.0f);
    EXPECT_TRUE(lights.IsLit(5));
    lights.timerCallback();
    EXPECT_FALSE(lights.IsLit(3) || lights.IsLit(5));
    EXPECT_EQ(Colour(3), juce::Colour(0xFF205020u)) << "both dark in the colour saved from the second one";
    EXPECT_EQ(Colour(5), juce::Colour(0xFF205020u));
}

// Voice 6 is lit after voice 2 and becomes the last lit one. That decides what a value below 1
// does: voice 2 goes dark without waiting for the timer, whereas the last lit voice would stay on.
TEST_F(VoiceLightsOnDisplay, ListModeTurnsOffALitVoiceOtherThanTheLastOne)
{
    std::string children;
    for (int k = 0; k < 8; ++k)
    {
        mRows[1600 + k] = {FakeParameter::Kind::Continuous, "Voice " + std::to_string(k), 0, 0.0f, 0.0f, {}};
        if (k > 0)
            children += "<multiple_params param=\"" + std::to_string(1600 + k) + "\"/>";
    }
    VoiceModulator& lights = Lights("param=\"1600\"", children);
    Set(1602, 1.0f);
    Set(1606, 1.0f);
    ASSERT_TRUE(lights.IsLit(2) && lights.IsLit(6));
    Set(1602, 0.5f);
    EXPECT_FALSE(lights.IsLit(2)) << "lit, not the last lit, and below 1: dark at once";
    EXPECT_EQ(Colour(2), juce::Colour(0xFF101010u));
    EXPECT_TRUE(lights.IsLit(6));
    EXPECT_EQ(lights.GetLastLitVoice(), 6);
}

TEST_F(VoiceLightsOnDisplay, TheActiveColourIsReadFromTheNodeAlone)
{
    mRows[1500] = {FakeParameter::Kind::Continuous, "Voice", 0, 0.0f, 0.0f, {}};
    // The active colour stands only in the style. There are two voices here, so the value 1 lights
    // v1, the last of them.
    BuildShown(R"(<voicemodulator title="vm" x="0" y="0" w="80" h="10" param="1500" predefined-style="lights">)"
               R"(<smartcomponent title="v0" x="0" y="0" w="10" h="10" fg-color="#FF101010"/>)"
               R"(<smartcomponent title="v1" x="10" y="0" w="10" h="10" fg-color="#FF101010"/></voicemodulator>)",
               R"(<predefined-style title="lights" active-color="#FFFFFF00"/>)");
    ASSERT_TRUE(Find<VoiceModulator>("vm").isShowing());
    Set(1500, 1.0f);
    ASSERT_TRUE(Find<VoiceModulator>("vm").IsLit(1));
    EXPECT_EQ(Colour(1), juce::Colour(0x00000000u)) << "the style's colour is not taken: transparent black";
}

TEST_F(VoiceLightsOnDisplay, AShowingModulatorWithoutVoicesIgnoresChanges)
{
    mRows[1500] = {FakeParameter::Kind::Continuous, "Voice", 0, 0.0f, 0.0f, {}};
    BuildShown(R"(<voicemodulator title="vm" x="0" y="0" w="80" h="10" active-color="#FFFFFF00" param="1500"/>)");
    VoiceModulator& lights = Find<VoiceModulator>("vm");
    ASSERT_TRUE(lights.isShowing());
    Set(1500, 1.0f);
    Set(1500, 0.5f);
    // The index stays at -1, meaning no voice was lit, and no timer is started for a light that
    // does not exist.
    EXPECT_EQ(lights.GetLastLitVoice(), -1);
    EXPECT_FALSE(lights.isTimerRunning());
}

// ---- circular pad ------------------------------------------------------------------------------------

TEST_F(OnDisplay, CircularPadDrawsTheCircleThroughItsPoint)
{
    mRows[300] = {FakeParameter::Kind::Continuous, "Vowel X", 0, 0.5f, 0.5f, {}};
    mRows[301] = {FakeParameter::Kind::Continuous, "Vowel Y", 0, 0.5f, 0.5f, {}};
    BuildShown("<vocalfilter title=\"v\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" param=\"300\" fg-color=\"#FF00FF00\">"
               "<multiple_params param=\"301\"/></vocalfilter>");
    auto& filter = Find<VocalFilterComponentXY>("v");
    mBuilder->mTable.SetValue(300, 1.0f);
    mBuilder->mTable.SetValue(301, 0.5f);
    // d = 24: the point centre at (188, 50), 88 from the middle.
    EXPECT_EQ(filter.PointCentre(), juce::Point<float>(188.0f, 50.0f));
    // 188 - 100 = 88. This exceeds half the height of 50, so the circle runs past the top and
    // bottom edges and only its left and right arcs show.
    EXPECT_FLOAT_EQ(filter.CircleRadius(), 88.0f);
    const juce::Image image = filter.createComponentSnapshot(filter.getLocalBounds(), true, 1.0f);
    KeepWidgetSnapshot(image, "vocal_filter");
    EXPECT_GE(image.getPixelAt(188, 50).getGreen(), 250) << "the point, on the circle through it";
    // (100, 30) is 20 above the centre, well inside the radius. The expected value is the pure
    // green foreground with its alpha lowered to 0x33.
    EXPECT_EQ(image.getPixelAt(100, 30).getARGB(), 0x3300FF00u) << "the translucent disc (alpha 51)";
    // (5, 5) is about 105 from the centre at (100, 50), beyond the radius of 88.
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0) << "outside the circle";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
