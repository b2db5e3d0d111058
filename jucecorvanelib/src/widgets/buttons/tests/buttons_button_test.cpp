// The declarative button built from GUI documents: its reading (image names, colours, effect
// states), its state changes and their signals, its slots, the mouse rules and the alpha hit
// test.

#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class ButtonTest : public test::ButtonFixture
{
protected:
    Button& BuildOne(const std::string& attributes)
    {
        EXPECT_TRUE(Build("<button title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" " + attributes + "/>"))
            << mBuilder->GetLastError();
        return Get<Button>("b");
    }
    /// Connects a recorder to the button's int or void signal `name`.
    template <class Signature> void Listen(Button& b, const std::string& name, std::function<Signature> f)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(b.GetSignal(name, entry)) << name;
        auto* signal = boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
        mConnections.push_back(signal->connect(f));
    }
    void ListenAll(Button& b)
    {
        for (const char* name : {"ToggleStateChanged", "ToggleStateChangedInverted", "ToggleStatus", "ToggleStatusInverted"})
            Listen<void(int)>(b, name, [this, n = std::string(name)](int v) { mEvents.push_back(n + " " + std::to_string(v)); });
        Listen<void()>(b, "ToggleOn", [this] { mEvents.push_back("ToggleOn"); });
        Listen<void()>(b, "ToggleOff", [this] { mEvents.push_back("ToggleOff"); });
    }
    /// The hover drawable once the pointer is over the button.
    static ADrawable& Hovered(Button& b)
    {
        b.mouseEnter(MouseOn(b, {5, 5}, {5, 5}));
        return b.HoverDrawable();
    }
    std::vector<std::string> mEvents;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(ButtonTest, ImageNamesFollowThePathTheFlagsAndTheLaterAttributes)
{
    const XmlFixture plain("<button img-path=\"k/sw\"/>");
    const XmlFixture noHover("<button img-path=\"k/sw\" no-hover-img=\"true\"/>");
    const XmlFixture replaced("<button img-path=\"k/sw\" img-on=\"lit.png\"/>");
    SShared shared;
    const ButtonToggleAttributes a = Button::GetToggleAttribute(plain.Root(), shared);
    EXPECT_EQ(a.mOnImage, "k/swOn.png");
    EXPECT_EQ(a.mOffImage, "k/swOff.png");
    EXPECT_EQ(a.mOnHoverImage, "k/swHoverOn.png");
    EXPECT_EQ(a.mOffHoverImage, "k/swHoverOff.png");
    const ButtonToggleAttributes b = Button::GetToggleAttribute(noHover.Root(), shared);
    EXPECT_EQ(b.mOnHoverImage, "k/swOn.png");
    EXPECT_EQ(b.mOffHoverImage, "k/swOff.png");
    const ButtonToggleAttributes c = Button::GetToggleAttribute(replaced.Root(), shared);
    EXPECT_EQ(c.mOnImage, "lit.png");
    EXPECT_EQ(c.mOnHoverImage, "lit.png");
    EXPECT_EQ(c.mOffImage, "k/swOff.png");
}

TEST_F(ButtonTest, AbsentColoursAreUnsetAndEffectStatesStopAtTheFirstGap)
{
    const XmlFixture node("<button text-color-active=\"#FF102030\" fx1=\"drop-shadow\" fx1-on-state-off=\"false\" "
                          "fx2=\"inner-shadow\" fx2-on=\"false\" fx2-on-state-on=\"true\" fx4=\"drop-shadow\"/>");
    SShared shared;
    const ButtonToggleAttributes a = Button::GetToggleAttribute(node.Root(), shared);
    EXPECT_EQ(a.mOnTextColour.getARGB(), 0xFF102030u);
    EXPECT_EQ(a.mHoverTextColour.getARGB(), kButtonUnsetColour);
    EXPECT_EQ(a.mOnBackgroundColour.getARGB(), kButtonUnsetColour);
    const std::vector<std::pair<bool, bool>> states{{false, true}, {false, true}};
    EXPECT_EQ(a.mEffectStates, states) << "fx3 is missing, so fx4 is not read";
    EXPECT_EQ(ButtonToggleAttributes().mOnTextColour.getARGB(), 0u) << "a record made in code keeps black";
}

TEST_F(ButtonTest, ADefaultToggleRecordLatchesOnBothButtonsWithTwoUnsetAndTwoFurtherColours)
{
    const ButtonToggleAttributes a;
    EXPECT_TRUE(a.mToggleable);
    EXPECT_FALSE(a.mTriggerOnMouseDown || a.mRightClickOnly || a.mLeftClickOnly || a.mTextGlowPerState);
    for (const std::string* text : {&a.mOnImage, &a.mOnHoverImage, &a.mOffImage, &a.mDisabledImage, &a.mOffHoverImage,
                                    &a.mOnText, &a.mOnIconText, &a.mHoverText})
        EXPECT_TRUE(text->empty());
    const std::vector<juce::uint32> colours{
        a.mOnTextColour.getARGB(),         a.mHoverTextColour.getARGB(),     a.mOnHoverTextColour.getARGB(),
        a.mOnBackgroundColour.getARGB(),   a.mOnBorderColour.getARGB(),      a.mHoverBorderColour.getARGB(),
        a.mOnHoverBorderColour.getARGB(),  a.mOnHoverBackgroundColour.getARGB(), a.mFurtherColour1.getARGB(),
        a.mFurtherColour2.getARGB()};
    const std::vector<juce::uint32> expected{0u, 0u, kButtonUnsetColour, 0u, 0u, 0u, kButtonUnsetColour, 0u,
                                             0x4C000000u, 0x4C000000u};
    EXPECT_EQ(colours, expected);
    EXPECT_TRUE(a.mEffectStates.empty());
}

TEST_F(ButtonTest, OnlyARealChangeEmitsTheChangeSignalsAndTellsListeners)
{
    Button& b = BuildOne("");
    ListenAll(b);
    struct Toggles : ISmartComponentListener
    {
        Toggles() : ISmartComponentListener("toggles") {}
        void onSmartComponentToggled(SmartComponent*) override { ++mCount; }
        int mCount = 0;
    } listener;
    b.AddListener(&listener);
    b.SetToggleState(true);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ToggleStateChanged 1", "ToggleStateChangedInverted 0", "ToggleOn",
                                                 "ToggleStatus 1", "ToggleStatusInverted 0"}));
    mEvents.clear();
    b.SetToggleState(true);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ToggleStatus 1", "ToggleStatusInverted 0"}));
    EXPECT_EQ(listener.mCount, 1);
    b.RemoveListener(&listener);
}

TEST_F(ButtonTest, ASignalAskedForAgainStaysTheOneConnectionsHold)
{
    Button& b = BuildOne("");
    int calls = 0;
    Listen<void()>(b, "ToggleOn", [&calls] { ++calls; });
    ASSERT_TRUE(b.CreateSignal("ToggleOn")); // a second request keeps the registered object alive
    b.SetToggleState(true);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, SlotsSetTheStateByTheirRules)
{
    Button& b = BuildOne("");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* slot;
        double value;
        bool expected;
    };
    for (const Row& row : {Row{"ChangeToggleStateBasedOnMiddle", 0.5, false}, Row{"ChangeToggleStateBasedOnMiddle", nan, true},
                           Row{"ChangeToggleStateBasedOnMiddle", 0.51, true}, Row{"ChangeToggleState", 2, true},
                           Row{"ChangeToggleStateReversed", 2, false}, Row{"SwitchOn", 0, true}, Row{"SwitchOff", 0, false}})
    {
        b.SetToggleState(!row.expected);
        SignalSlotEntry entry;
        ASSERT_TRUE(b.GetSlot(row.slot, entry));
        if (entry.type == e_void_void)
            boost::any_cast<std::function<void()>>(entry.value)();
        else if (entry.type == e_void_double)
            boost::any_cast<std::function<void(double)>>(entry.value)(row.value);
        else
            boost::any_cast<std::function<void(int)>>(entry.value)(static_cast<int>(row.value));
        EXPECT_EQ(b.GetToggleState(), row.expected) << row.slot << " " << row.value;
    }
}

/// Which modified click another component keeps for itself.
enum class Reserved
{
    kNone,
    kAlt,   ///< the debug tool listens: Alt-clicks
    kShift, ///< Shift-clicks
};

TEST_F(ButtonTest, ClicksToggleByTheButtonAndPositionRules)
{
    struct Row
    {
        const char* attributes;
        juce::ModifierKeys mods;
        juce::Point<float> at;
        bool toggles;
        bool clickReported;
        Reserved reserved = Reserved::kNone;
        bool onWhileHeld = false;
    };
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const juce::ModifierKeys leftAlt(left | juce::ModifierKeys::altModifier);
    const juce::ModifierKeys leftShift(left | juce::ModifierKeys::shiftModifier);
    const Row rows[] = {
        {"", left, {5, 5}, true, true},
        {"", left, {100, 5}, false, false}, // released outside
        {"right-click-only=\"true\"", left, {5, 5}, false, true},
        {"right-click-only=\"true\"", right, {5, 5}, true, true},
        {"left-click-only=\"true\"", right, {5, 5}, false, true},
        {"monostable=\"true\"", left, {5, 5}, false, true, Reserved::kNone, true},
        // Told not to trigger on the press, a momentary button is never turned on by the mouse.
        {"monostable=\"true\" istrigonmousedown=\"false\"", left, {5, 5}, false, true},
        // A reserved click with its key held is reported but does not toggle; the other key does.
        {"", leftAlt, {5, 5}, false, true, Reserved::kAlt},
        {"", leftShift, {5, 5}, true, true, Reserved::kAlt},
        {"", leftShift, {5, 5}, false, true, Reserved::kShift},
        {"", leftAlt, {5, 5}, true, true, Reserved::kShift},
        {"", left, {5, 5}, true, true, Reserved::kShift},
    };
    for (const Row& row : rows)
    {
        Reset();
        Button& b = BuildOne(row.attributes);
        b.mDebugFlag = row.reserved == Reserved::kAlt;
        b.mShiftClickReserved = row.reserved == Reserved::kShift;
        test::ClickCounter listener;
        const int& clicks = listener.mClicks;
        b.AddListener(&listener);
        b.mouseDown(MouseOn(b, {5, 5}, {5, 5}, row.mods));
        EXPECT_EQ(b.GetToggleState(), row.onWhileHeld) << row.attributes << " while held";
        b.mouseUp(MouseOn(b, row.at, {5, 5}, row.mods)); // a release still names its button
        EXPECT_EQ(b.GetToggleState(), row.toggles) << row.attributes << " reserved " << static_cast<int>(row.reserved);
        EXPECT_EQ(clicks, row.clickReported ? 1 : 0) << row.attributes << " reserved " << static_cast<int>(row.reserved);
        b.RemoveListener(&listener);
    }
}

TEST_F(ButtonTest, ADisabledButtonIgnoresPressAndRelease)
{
    Button& b = BuildOne("");
    test::ClickCounter listener;
    const int& clicks = listener.mClicks;
    b.AddListener(&listener);
    b.setEnabled(false);
    Click(b);
    EXPECT_FALSE(b.GetToggleState());
    EXPECT_EQ(clicks, 0) << "no click report either";
    b.setEnabled(true);
    Click(b);
    EXPECT_EQ(clicks, 1);
    b.RemoveListener(&listener);
}

TEST_F(ButtonTest, AShortcutPressClicksOnlyAnEnabledButtonThatIsOff)
{
    Button& b = BuildOne("");
    test::ClickCounter listener;
    const int& clicks = listener.mClicks;
    b.AddListener(&listener);
    PressToggleButton(&b);
    EXPECT_TRUE(b.GetToggleState());
    EXPECT_EQ(clicks, 1);
    PressToggleButton(&b); // on already: a second press would switch it off again
    EXPECT_TRUE(b.GetToggleState());
    EXPECT_EQ(clicks, 1);
    b.SetToggleState(false);
    b.setEnabled(false);
    PressToggleButton(&b);
    EXPECT_FALSE(b.GetToggleState());
    EXPECT_EQ(clicks, 1);
    PressToggleButton(nullptr);
    b.RemoveListener(&listener);
}

TEST_F(ButtonTest, AlphaHitTestReadsTheStateImageAndTheBackground)
{
    juce::Image image(juce::Image::ARGB, 2, 1, true);
    image.setPixelAt(0, 0, juce::Colour::fromRGBA(255, 0, 0, 63));
    image.setPixelAt(1, 0, juce::Colour::fromRGBA(255, 0, 0, 64));
    juce::FileOutputStream out(juce::File(Path("half.png")));
    juce::PNGImageFormat().writeImageToStream(image, out);
    out.flush();
    Button& b = BuildOne("img-off=\"half.png\"");
    b.setSize(40, 20);
    EXPECT_FALSE(b.hitTest(5, 5)) << "alpha 63/255 is below the 64/255 threshold";
    EXPECT_TRUE(b.hitTest(25, 5));

    Reset();
    Button& plain = BuildOne("");
    EXPECT_FALSE(plain.hitTest(5, 5)) << "no image and a transparent background";
    Reset();
    Button& filled = BuildOne("bg-color=\"#FF202020\"");
    EXPECT_TRUE(filled.hitTest(5, 5));
}

// Applying a record keeps the toggle setting the button was made with: a widget that makes a
// momentary button and gives it a default record keeps it momentary.
TEST_F(ButtonTest, ARecordLeavesTheToggleSettingAlone)
{
    for (const bool toggleable : {false, true})
    {
        Button b("b", toggleable);
        ButtonToggleAttributes record;
        record.mToggleable = !toggleable;
        b.SetToggleAttributes(record);
        EXPECT_EQ(b.IsToggleable(), toggleable) << "made toggleable " << toggleable;
    }
}

// The hover colour for the off state is the one the hover drawable has of its own before the first
// state change. Without one it inherits the normal background, which is already the on colour
// by then: a hovered off button must not show it.
TEST_F(ButtonTest, TheOffHoverBackgroundIsTheHoverColourOfItsOwn)
{
    const juce::uint32 red = 0xFFAA0000u, blue = 0xFF0000BBu, green = 0xFF00CC00u;
    struct Row
    {
        const char* hover;
        bool ownHover;
    };
    for (const Row& row : {Row{"", false}, Row{"hover-bg-color=\"#FF00CC00\"", true}})
    {
        Reset();
        Button& b = BuildOne(std::string("bg-color=\"#FFAA0000\" bg-active-color=\"#FF0000BB\" ") + row.hover);
        b.SetToggleState(true);
        EXPECT_EQ(b.HoverDrawable().Background().GetColour().getARGB(), blue) << row.hover;
        b.SetToggleState(false);
        EXPECT_EQ(b.Background().GetColour().getARGB(), red);
        EXPECT_EQ(b.HoverDrawable().Background().HasOwnColour(), row.ownHover) << row.hover;
        EXPECT_EQ(b.HoverDrawable().Background().GetColour().getARGB(), row.ownHover ? green : red) << row.hover;
        EXPECT_EQ(b.RepaintsOnMouseActivity(), row.ownHover) << row.hover;
    }
}

// A foreground that shows the normal colour only by inheritance takes it as its own colour.
TEST_F(ButtonTest, EnablementGivesTheForegroundItsOwnColour)
{
    Button& b = BuildOne("");
    ASSERT_FALSE(b.Foreground().HasOwnColour());
    const juce::Colour normal = b.Foreground().GetColour();
    b.enablementChanged();
    EXPECT_TRUE(b.Foreground().HasOwnColour());
    EXPECT_EQ(b.Foreground().GetColour(), normal);
    b.setEnabled(false);
    EXPECT_EQ(b.Foreground().GetColour(), b.GetDisabledColour());
    b.setEnabled(true);
    EXPECT_EQ(b.Foreground().GetColour(), normal);
}

// The hover drawable's text and border colours by state, one rule for both: the on hover colour
// when given and on, else the on colour when on, else the hover colour; a disabled button keeps
// what it had.
TEST_F(ButtonTest, TheHoverTextAndBorderColoursFollowTheState)
{
    const juce::uint32 hover = 0xFF112233u, on = 0xFF445566u, onHover = 0xFF778899u;
    struct Kind
    {
        const char* colours;
        const char* onHoverAttribute;
        std::function<juce::Colour(Button&)> read;
    };
    const Kind kinds[] = {
        {"text-color-hover=\"#FF112233\" text-color-active=\"#FF445566\" ", "text-color-hover-active=\"#FF778899\"",
         [](Button& b) { return b.HoverDrawable().Text().GetTextColour(); }},
        {"border=\"true\" border-hover-color=\"#FF112233\" border-active-color=\"#FF445566\" ",
         "border-hover-active-color=\"#FF778899\"", [](Button& b) { return b.HoverDrawable().Border().GetColour(); }},
    };
    struct Row
    {
        bool withOnHover;
        bool state;
        bool enabled;
        juce::uint32 expected;
    };
    const Row rows[] = {
        {true, false, true, hover},
        {true, true, true, onHover},
        {false, true, true, on},
        {false, false, false, on}, // disabled while on, then turned off: unchanged
    };
    for (const Kind& kind : kinds)
    {
        for (const Row& row : rows)
        {
            Reset();
            Button& b = BuildOne(std::string(kind.colours) + (row.withOnHover ? kind.onHoverAttribute : ""));
            if (!row.enabled)
            {
                b.SetToggleState(true);
                b.setEnabled(false);
            }
            b.SetToggleState(row.state);
            EXPECT_EQ(kind.read(b).getARGB(), row.expected) << kind.onHoverAttribute << " given " << row.withOnHover
                                                            << " on " << row.state << " enabled " << row.enabled;
        }
    }
}

// A later on-state text colour takes effect at once on a button that is on, and at the next
// switch on a button that is off; the off state keeps the colour the button was built with.
TEST_F(ButtonTest, TheOnTextColourAppliesToTheCurrentStateAtOnce)
{
    const juce::Colour on(0xFF445566u);
    for (const bool startOn : {true, false})
    {
        Reset();
        Button& b = BuildOne("");
        const juce::Colour off = b.Text().GetTextColour();
        ASSERT_NE(off, on);
        b.SetToggleState(startOn);
        b.SetOnTextColour(on);
        EXPECT_EQ(b.Text().GetTextColour(), startOn ? on : off) << "on " << startOn;
        b.SetToggleState(!startOn);
        EXPECT_EQ(b.Text().GetTextColour(), startOn ? off : on) << "on " << startOn << ", switched";
    }
}

// The on hover background is "hover-active-color" when given, else the on background.
TEST_F(ButtonTest, TheOnHoverBackgroundIsTheHoverActiveColourOrTheOnColour)
{
    for (const bool given : {false, true})
    {
        Reset();
        Button& b = BuildOne(std::string("bg-color=\"#FFAA0000\" bg-active-color=\"#FF0000BB\" ") +
                             (given ? "hover-active-color=\"#FF0000CC\"" : ""));
        b.SetToggleState(true);
        EXPECT_EQ(b.HoverDrawable().Background().GetColour().getARGB(), given ? 0xFF0000CCu : 0xFF0000BBu) << given;
        EXPECT_EQ(b.Background().GetColour().getARGB(), 0xFF0000BBu) << given;
        // A new on colour while on follows the same rule for the hover background.
        ASSERT_TRUE(CallSlot<void(const std::string&)>(b, "SetBackgroundColorActive", std::string("FF00DD00")));
        EXPECT_EQ(b.HoverDrawable().Background().GetColour().getARGB(), given ? 0xFF0000CCu : 0xFF00DD00u) << given;
        EXPECT_EQ(b.Background().GetColour().getARGB(), 0xFF00DD00u) << given;
    }
}

// "text-glow-active" makes the text glow while on; without it the text never glows.
TEST_F(ButtonTest, TheTextGlowFollowsTheStateOnlyWhenAsked)
{
    for (const bool perState : {false, true})
    {
        Reset();
        Button& b = BuildOne(std::string("text=\"x\" ") + (perState ? "text-glow-active=\"true\"" : ""));
        EXPECT_FALSE(b.Text().GetGlow()) << perState;
        b.SetToggleState(true);
        EXPECT_EQ(b.Text().GetGlow(), perState) << perState;
        b.SetToggleState(false);
        EXPECT_FALSE(b.Text().GetGlow()) << perState;
    }
}

// A toggle record sets the text glow to the current state, whether or not it asks for glow per
// state.
TEST_F(ButtonTest, AToggleRecordSetsTheTextGlowToTheCurrentState)
{
    for (const bool on : {false, true})
    {
        Reset();
        Button& b = BuildOne("text=\"x\"");
        b.SetToggleState(on);
        ASSERT_FALSE(b.Text().GetGlow()) << on;
        b.SetToggleAttributes(ButtonToggleAttributes{});
        EXPECT_EQ(b.Text().GetGlow(), on) << on;
    }
}

// "hover-text" labels the hover drawable while the pointer is over the button; leaving gives the
// label of the state back, over whatever label was set meanwhile.
TEST_F(ButtonTest, TheHoverTextShowsWhileHoveredAndTheStateLabelComesBack)
{
    for (const bool on : {false, true})
    {
        Reset();
        Button& b = BuildOne("hover-text=\"H\" text=\"L\" text-active=\"A\"");
        b.SetToggleState(true); // turning on keeps "L" as the off label
        b.SetToggleState(on);
        b.SetText("Z");
        b.mouseEnter(MouseOn(b, {5, 5}, {5, 5}));
        EXPECT_EQ(b.HoverDrawable().GetText(), "H") << on;
        b.mouseExit(MouseOn(b, {5, 5}, {5, 5}));
        EXPECT_EQ(b.GetText(), on ? "A" : "L") << on;
    }
}

TEST_F(ButtonTest, TheHoverBackgroundSlotSetsAndClearsTheHoverColour)
{
    Button& b = BuildOne("bg-color=\"#FFAA0000\"");
    SignalSlotEntry entry;
    ASSERT_TRUE(b.GetSlot("SetBackgroundColorHover", entry));
    const auto slot = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
    slot("FF00CC00");
    EXPECT_EQ(b.HoverDrawable().Background().GetColour().getARGB(), 0xFF00CC00u);
    EXPECT_TRUE(b.RepaintsOnMouseActivity());
    slot("00FFFFFF");
    EXPECT_FALSE(b.HoverDrawable().Background().HasOwnColour()) << "transparent white removes it";
    EXPECT_FALSE(b.RepaintsOnMouseActivity());
}

TEST_F(ButtonTest, TheOnTextSavesTheLabelShownAndRestoresIt)
{
    Button& b = BuildOne("text=\"Off\" text-active=\"On\"");
    b.SetToggleState(true);
    EXPECT_EQ(b.GetText(), "On");
    b.SetToggleState(false);
    EXPECT_EQ(b.GetText(), "Off");
    b.SetTextInactive("Idle");
    EXPECT_EQ(b.GetText(), "Idle");
    ASSERT_TRUE(CallSlot<void(const std::string&)>(b, "SetTextInactive", std::string("Rest")));
    EXPECT_EQ(b.GetText(), "Rest") << "the slot too shows it at once while off";
    b.SetToggleState(true);
    b.SetToggleState(false);
    EXPECT_EQ(b.GetText(), "Rest");
}

TEST_F(ButtonTest, AnOnColourShowsWhileOnWithTheOnTextColour)
{
    const juce::Colour red(0xFFFF0000u), blue(0xFF0000FFu), green(0xFF00FF00u);
    Button& b = BuildOne("text=\"x\" text-color=\"#FF101010\" text-color-active=\"#FF0000FF\"");
    const juce::Colour off = b.Background().GetColour();
    b.SetOnColour(red);
    EXPECT_EQ(b.Background().GetColour(), off) << "off: only kept";
    b.SetToggleState(true);
    EXPECT_EQ(b.Background().GetColour(), red);

    b.SetTextColour(green);
    b.SetOnColour(red);
    EXPECT_EQ(b.Text().GetTextColour(), blue) << "the on-state text colour over whatever was shown";
    EXPECT_EQ(b.Background().GetColour(), red);
}

// A button made in code has no on-state text colour: the on colour also colours its text, and
// the no-colour value takes that back, but not a text colour given since.
TEST_F(ButtonTest, TheNoColourOnColourGivesBackTheTextColourItCovered)
{
    const juce::Colour grey(0xFF101010u), red(0xFFFF0000u), green(0xFF00FF00u), noColour(0x00FFFFFFu);
    Button b("b", true);
    b.SetTextColour(grey);
    b.SetToggleState(true);
    ASSERT_EQ(b.Text().GetTextColour(), grey);
    b.SetOnColour(red);
    ASSERT_EQ(b.Text().GetTextColour(), red);
    b.SetOnColour(juce::Colour(0xFF0000FFu));
    b.SetOnColour(noColour);
    EXPECT_EQ(b.Text().GetTextColour(), grey) << "the colour shown before the first override";
    EXPECT_EQ(b.Background().GetColour(), noColour);

    b.SetOnColour(red);
    b.SetTextColour(green);
    b.SetOnColour(noColour);
    EXPECT_EQ(b.Text().GetTextColour(), green) << "a text colour given after the override stays";
}

TEST_F(ButtonTest, TheStateSwitchesTheEffectsByTheirPairs)
{
    // fx1: on when off, off when on; fx2: only when on.
    Button& b = BuildOne("fx1=\"drop-shadow\" fx1-on-state-on=\"false\" fx2=\"inner-shadow\" fx2-on-state-off=\"false\"");
    ASSERT_NE(b.GetEffects(), nullptr);
    ASSERT_EQ(b.GetEffects()->mEffects.size(), 2u);
    const auto enabled = [&b] {
        return std::vector<bool>{b.GetEffects()->mEffects[0]->IsOn(), b.GetEffects()->mEffects[1]->IsOn()};
    };
    b.SetToggleState(true);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true}));
    b.SetToggleState(false);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false}));
}

TEST_F(ButtonTest, TheEndOfLoadingAnnouncesTheState)
{
    Button& b = BuildOne("");
    b.SetToggleState(true);
    ListenAll(b);
    b.InitAfterAllGUILoaded();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ToggleStatus 1", "ToggleStatusInverted 0"}));
}

// Setting the on text while on shows it only when there is one: an empty on text would blank the
// label, and turning off must bring back the label that was shown before.
TEST_F(ButtonTest, AnOnTextGivenWhileOnKeepsTheLabelComingBack)
{
    using Setter = std::function<void(Button&, const std::string&)>;
    const std::pair<const char*, Setter> setters[] = {
        {"slot", [](Button& b, const std::string& t) { ASSERT_TRUE(CallSlot<void(const std::string&)>(b, "SetTextActive", t)); }},
        {"attribute", [](Button& b, const std::string& t) { SetAttribute(b, "text-active", AttributeValue(t)); }},
    };
    for (const auto& [how, set] : setters)
    {
        Reset();
        Button& b = BuildOne("text=\"Off\"");
        b.SetToggleState(true);
        set(b, "");
        EXPECT_EQ(b.GetText(), "Off") << how;
        set(b, "On");
        EXPECT_EQ(b.GetText(), "On") << how << ": shown at once";
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off") << how;

        b.SetToggleState(true);
        set(b, "");
        EXPECT_EQ(b.GetText(), "Off") << how << ": clearing the on text shown gives the label back";
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off") << how;
    }
}

TEST_F(ButtonTest, TurningOnSwapsTheIconTextAndTheLabelByWhatIsGiven)
{
    struct Row
    {
        const char* attributes;
        const char* labelOn;
        const char* iconOn;
    };
    const Row rows[] = {
        {"text-active=\"On\" icon-text-active=\"B\"", "On", "B"},
        {"icon-text-active=\"B\"", "Off", "B"},
        {"text-active=\"On\"", "Off", "On"}, // no on icon text: the on text goes to the icon
    };
    for (const Row& row : rows)
    {
        Reset();
        Button& b = BuildOne(std::string("text=\"Off\" is-icon=\"true\" icon-font=\"DejaVu Sans Mono\" icon-text=\"A\" ") +
                             row.attributes);
        b.SetToggleState(true);
        EXPECT_EQ(b.GetText(), row.labelOn) << row.attributes;
        EXPECT_EQ(b.GetIcon().mText, row.iconOn) << row.attributes;
        EXPECT_TRUE(b.GetIcon().mShown) << row.attributes;
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off") << row.attributes;
        EXPECT_EQ(b.GetIcon().mText, "A") << row.attributes;
    }
}

// With the icon shown and no on icon text, an on text given while on goes to the icon; the label
// stays, and turning off brings back the icon text shown before.
TEST_F(ButtonTest, AnOnTextGivenWhileOnGoesToTheIcon)
{
    const char* const loads[] = {"", "text-active=\"X\""};
    for (const char* load : loads)
    {
        Reset();
        Button& b = BuildOne(std::string("text=\"Off\" is-icon=\"true\" icon-font=\"DejaVu Sans Mono\" icon-text=\"A\" ") + load);
        b.SetToggleState(true);
        ASSERT_TRUE(CallSlot<void(const std::string&)>(b, "SetTextActive", std::string("Y"))) << load;
        EXPECT_EQ(b.GetText(), "Off") << load;
        EXPECT_EQ(b.GetIcon().mText, "Y") << load;
        EXPECT_TRUE(b.GetIcon().mShown) << load;
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off") << load;
        EXPECT_EQ(b.GetIcon().mText, "A") << load;

        b.SetToggleState(true);
        SetAttribute(b, "text-active", AttributeValue(std::string()));
        EXPECT_EQ(b.GetIcon().mText, "A") << load << ": clearing the on text shown gives the icon text back";
        EXPECT_TRUE(b.GetIcon().mShown) << load;
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off") << load;
        EXPECT_EQ(b.GetIcon().mText, "A") << load;
    }
}

// A record applied while on takes its own on icon text into account: with one, the on text goes
// to the label, not the icon.
TEST_F(ButtonTest, ARecordAppliedWhileOnShowsItsOnTextByItsOwnIconMode)
{
    Button& b = BuildOne("text=\"Off\" is-icon=\"true\" icon-font=\"DejaVu Sans Mono\" icon-text=\"A\"");
    b.SetToggleState(true);
    const XmlFixture record("<button text-active=\"On\" icon-text-active=\"B\"/>");
    SShared shared;
    b.SetToggleAttributes(Button::GetToggleAttribute(record.Root(), shared));
    EXPECT_EQ(b.GetText(), "On");
    EXPECT_EQ(b.GetIcon().mText, "A");
    b.SetToggleState(false);
    EXPECT_EQ(b.GetText(), "Off");
}

// A record applied to a button that is on, whatever texts turning on swapped in and whatever
// texts the record brings: turning off gives back the label and icon shown before, and the next
// turn-on swaps in the record's texts.
TEST_F(ButtonTest, ARecordAppliedWhileOnKeepsTheIconsOwnTextForTurningOff)
{
    struct Row
    {
        const char* load;    ///< the button's own on texts
        const char* record;
        const char* iconNow; ///< the icon right after the record, or nullptr when not checked
        const char* labelOn; ///< the label once on again
        const char* iconOn;  ///< the icon once on again
    };
    const Row rows[] = {
        {"", "<button icon-text-active=\"B\"/>", "A", "Off", "B"},
        {"", "<button text-active=\"On\" icon-text-active=\"B\"/>", "A", "On", "B"},
        // the icon showed the on text: the record's on text goes to the label
        {"text-active=\"Y0\"", "<button text-active=\"Y\" icon-text-active=\"B\"/>", nullptr, "Y", "B"},
        // the icon showed the on icon text, which the record removes
        {"icon-text-active=\"B\"", "<button text-active=\"Y\"/>", "Y", "Off", "Y"},
        {"text-active=\"X\" icon-text-active=\"B\"", "<button text-active=\"Y\"/>", "Y", "Off", "Y"},
        {"icon-text-active=\"B\"", "<button/>", "A", "Off", "A"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.load) + " then " + row.record);
        Reset();
        Button& b = BuildOne(std::string("text=\"Off\" is-icon=\"true\" icon-font=\"DejaVu Sans Mono\" icon-text=\"A\" ") +
                             row.load);
        b.SetToggleState(true);
        const XmlFixture record(row.record);
        SShared shared;
        b.SetToggleAttributes(Button::GetToggleAttribute(record.Root(), shared));
        if (row.iconNow != nullptr)
        {
            EXPECT_EQ(b.GetIcon().mText, row.iconNow);
        }
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off");
        EXPECT_EQ(b.GetIcon().mText, "A");
        EXPECT_TRUE(b.GetIcon().mShown);
        b.SetToggleState(true);
        EXPECT_EQ(b.GetText(), row.labelOn);
        EXPECT_EQ(b.GetIcon().mText, row.iconOn);
        b.SetToggleState(false);
        EXPECT_EQ(b.GetText(), "Off");
        EXPECT_EQ(b.GetIcon().mText, "A");
    }
}

TEST_F(ButtonTest, TheColourSlotsColourTheStateTheyName)
{
    const std::uint32_t red = 0xFFFF0000u;
    struct Row
    {
        const char* slot;
        bool on; ///< the state the colour belongs to
        std::function<std::uint32_t(Button&)> shown;
        bool hover = false; ///< read once the pointer is over the button
    };
    const auto text = [](const Button& b) { return b.Text().GetTextColour().getARGB(); };
    const auto background = [](const Button& b) { return b.Background().GetColour().getARGB(); };
    const auto border = [](const Button& b) { return b.Border().GetColour().getARGB(); };
    const Row rows[] = {
        {"SetTextColorInactive", false, text},
        {"SetBackgroundColorInactive", false, background},
        {"SetBorderColorInactive", false, border},
        {"SetBorderColorActive", true, border},
        {"SetSwitchColor", false, [](const Button& b) { return b.GetSwitch().mColour.getARGB(); }},
        {"SetTextColorActive", true, text},
        {"SetBackgroundColorActive", true, background},
        {"SetTextColorHover", false, [](Button& b) { return b.HoverDrawable().Text().GetTextColour().getARGB(); }, true},
    };
    for (const Row& row : rows)
    {
        Reset();
        Button& b = BuildOne("text=\"x\" text-color=\"#FF101010\" bg-color=\"#FF202020\" border-color=\"#FF303030\" border=\"true\"");
        const auto read = [&b, &row] {
            if (row.hover)
            {
                b.mouseEnter(MouseOn(b, {5, 5}, {5, 5}));
            }
            return row.shown(b);
        };
        b.SetToggleState(row.on);
        ASSERT_TRUE(CallSlot<void(const std::string&)>(b, row.slot, std::string("FFFF0000"))) << row.slot;
        EXPECT_EQ(read(), red) << row.slot;
        b.SetToggleState(!row.on);
        b.SetToggleState(row.on);
        EXPECT_EQ(read(), red) << row.slot << ": kept for its state";
    }
}

TEST_F(ButtonTest, TheHoverImageSlotAndAMomentaryPressPickTheDrawable)
{
    Button& b = BuildOne("monostable=\"true\"");
    ASSERT_TRUE(CallSlot<void(int)>(b, "DisplayHoverImage", 1));
    EXPECT_EQ(&b.GetCurrentDrawable(), &b.HoverDrawable());
    b.mouseDown(MouseOn(b, {5, 5}, {5, 5}));
    EXPECT_EQ(&b.GetCurrentDrawable(), static_cast<ADrawable*>(&b)) << "pressed: the normal drawable";
    b.mouseUp(MouseOn(b, {5, 5}, {5, 5}));
    EXPECT_EQ(&b.GetCurrentDrawable(), &b.HoverDrawable());
    ASSERT_TRUE(CallSlot<void(int)>(b, "DisplayHoverImage", 0));
    EXPECT_EQ(&b.GetCurrentDrawable(), static_cast<ADrawable*>(&b));

    ASSERT_TRUE(CallSlot<void()>(b, "InverseToggleState"));
    EXPECT_TRUE(b.GetToggleState());
    ASSERT_TRUE(CallSlot<void()>(b, "InverseToggleState"));
    EXPECT_FALSE(b.GetToggleState());
}

// The button's own entries in its attribute description, each set on a built button and read
// back through what the button does or shows.
TEST_F(ButtonTest, TheAttributeDescriptionsSettersReachTheButton)
{
    {
        juce::Image image(juce::Image::ARGB, 4, 4, false);
        image.clear(image.getBounds(), juce::Colours::red);
        juce::FileOutputStream out(juce::File(Path("face.png")));
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }
    const juce::Colour red(0xFFFF0000u);
    struct Row
    {
        const char* key;
        AttributeValue value;
        bool on; ///< the state the button is in when the entry is set
        std::function<bool(Button&)> holds;
        const char* extra = ""; ///< attributes the entry needs to show
    };
    const std::string face = Path("face.png");
    const Row rows[] = {
        {"monostable", AttributeValue(true), false,
         [](Button& b) {
             Click(b);
             return !b.GetToggleState() && !b.IsToggleable();
         }},
        {"istrigonmousedown", AttributeValue(true), false,
         [](Button& b) { return b.IsTriggerOnMouseDown() && b.IsClickOnMouseDown(); }},
        {"right-click-only", AttributeValue(true), false, [](Button& b) { return b.IsRightClickOnly(); }},
        {"left-click-only", AttributeValue(true), false, [](Button& b) { return b.IsLeftClickOnly(); }},
        {"text-color-active", AttributeValue(red), true,
         [red](Button& b) { return b.Text().GetTextColour() == red; }},
        {"bg-active-color", AttributeValue(red), true,
         [red](Button& b) { return b.Background().GetColour() == red; }},
        {"border-active-color", AttributeValue(red), true,
         [red](Button& b) { return b.Border().GetColour() == red; }},
        {"img-on", AttributeValue(face), true, [](Button& b) { return b.GetStateImage(true).isValid(); }},
        {"img-off", AttributeValue(face), false, [](Button& b) { return b.GetStateImage(false).isValid(); }},
        {"img-disable", AttributeValue(face), false, [face](Button& b) { return b.GetImagePath("img-disable") == face; }},
        {"img-hover-on", AttributeValue(face), false, [face](Button& b) { return b.GetImagePath("img-hover-on") == face; }},
        {"img-hover-off", AttributeValue(face), false, [face](Button& b) { return b.GetImagePath("img-hover-off") == face; }},
        {"text-color-hover", AttributeValue(red), false,
         [red](Button& b) { return Hovered(b).Text().GetTextColour() == red; }},
        {"text-color-hover-active", AttributeValue(red), true,
         [red](Button& b) { return Hovered(b).Text().GetTextColour() == red; }, "text-color-hover=\"#FF00FF00\""},
        {"border-hover-color", AttributeValue(red), false,
         [red](Button& b) { return Hovered(b).Border().GetColour() == red; }},
        {"border-hover-active-color", AttributeValue(red), true,
         [red](Button& b) { return Hovered(b).Border().GetColour() == red; }, "border-hover-color=\"#FF00FF00\""},
        {"hover-active-color", AttributeValue(red), true,
         [red](Button& b) {
             b.SetToggleState(false);
             b.SetToggleState(true);
             return b.HoverDrawable().Background().GetColour() == red;
         },
         "bg-active-color=\"#FF0000BB\""},
        {"hover-text", AttributeValue(std::string("H")), false,
         [](Button& b) { return Hovered(b).GetText() == "H"; }},
        {"icon-text-active", AttributeValue(std::string("Q")), false,
         [](Button& b) {
             b.SetToggleState(true);
             return b.GetIcon().mText == "Q";
         },
         "is-icon=\"true\" icon-text=\"I\""},
    };
    for (const Row& row : rows)
    {
        Reset();
        Button& b = BuildOne(std::string("text=\"x\" text-color=\"#FF101010\" bg-color=\"#FF202020\" border-color=\"#FF303030\" border=\"true\" ") + row.extra);
        EXPECT_EQ(b.GetAttributesDescription().GetName(), "button");
        b.SetToggleState(row.on);
        SetAttribute(b, row.key, row.value);
        EXPECT_TRUE(row.holds(b)) << row.key;
        EXPECT_TRUE(GetAttribute(b, row.key) == row.value) << row.key << " read back";
    }
}

// The description's getters on buttons made in code: what a new button reports, and the latching
// read back after it was written.
TEST_F(ButtonTest, TheAttributeDescriptionsGettersReadTheButton)
{
    Button latching("latching", true);
    Button once("once", false);
    EXPECT_FALSE(GetAttribute(latching, "monostable").ToBool());
    EXPECT_TRUE(GetAttribute(once, "monostable").ToBool());
    SetAttribute(once, "monostable", AttributeValue(false));
    EXPECT_FALSE(GetAttribute(once, "monostable").ToBool());
    EXPECT_TRUE(once.IsToggleable());
    for (const char* key : {"text-color-hover", "border-hover-color", "text-color-hover-active",
                            "border-hover-active-color", "hover-active-color", "bg-active-color",
                            "border-active-color", "text-color-active"})
        EXPECT_EQ(GetAttribute(latching, key).ToColour().getARGB(), kButtonUnsetColour) << key;
    for (const char* key : {"text-active", "hover-text", "icon-text-active"})
        EXPECT_EQ(GetAttribute(latching, key).ToStringView(), "") << key;
}

TEST_F(ButtonTest, ScreenReadersAreToldItIsAButton)
{
    Button& b = BuildOne("text=\"x\"");
    const std::unique_ptr<juce::AccessibilityHandler> handler = b.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
}

} // namespace
