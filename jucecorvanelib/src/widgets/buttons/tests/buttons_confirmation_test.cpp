// The confirmation button: a press only opens the shared popup as a warning; "Cancel" leaves
// everything as it was, "Ok" replays the press and its release in one gesture, as a direct click
// would, and reports the release once; a button deleted while the popup is open is left alone by
// the popup's callbacks.

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/buttons/ConfirmationButton.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
using Journal = std::vector<std::string>;

// The popup fills y 0 to 200 and the button is placed at y 250, so the two never overlap. The
// button finds the popup by its title, and a GUI without one of that title and type does not
// build, so this text is added to each GUI that is meant to load.
const std::string kPopup =
    "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
    "<label title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>"
    "<label title=\"MessagePopup Message\" x=\"0\" y=\"40\" w=\"300\" h=\"100\"/>"
    "<ibutton title=\"MessagePopup Buttons 1\" x=\"20\" y=\"160\" w=\"80\" h=\"30\"/>"
    "<ibutton title=\"MessagePopup Buttons 2\" x=\"120\" y=\"160\" w=\"80\" h=\"30\"/>"
    "</message-popup>";

class ConfirmationButtonTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        // The buttons here bind to this entry with param="7". It starts at 0, which is the off
        // state.
        mBuilder->mParams[7] = {0, 0.0f, "Reset All"};
    }
    // Starts a new GUI on every call, so a button or popup reference taken before a call must not
    // be used after it.
    ConfirmationButton& BuildButton(const std::string& attributes)
    {
        Reset();
        // SetUp writes the entry once per test, but the loops build several buttons. Without this
        // line a case that ended at 1.00 would hand its value to the next one, which must start
        // off.
        mBuilder->mParams[7].mValue = 0.0f;
        // A gtest ASSERT needs a function returning void, and this one returns a reference, so a
        // failed build is thrown. gtest then reports the exception as a failure of the running
        // test.
        if (!Build("<confirmationbutton title=\"c\" x=\"0\" y=\"250\" w=\"40\" h=\"20\" param=\"7\" " + attributes +
                   "/>" + kPopup))
            throw std::runtime_error(mBuilder->GetLastError());
        // Drops what loading may have recorded, so the journals compared later hold only what the
        // clicks caused.
        mBuilder->Take();
        return Get<ConfirmationButton>("c");
    }
    // Looked up again on each use because BuildButton replaces the popup along with the button.
    MessagePopup& Popup() { return Get<MessagePopup>("MessagePopup"); }
};

TEST_F(ConfirmationButtonTest, APressOnlyAsksAndCancelChangesNothing)
{
    ConfirmationButton& button = BuildButton("info-text=\"Every setting goes back to its default.\"");
    EXPECT_EQ(button.GetPopup(), &Popup());
    test::ClickCounter clicks;
    button.AddListener(&clicks);
    Click(button);
    EXPECT_TRUE(Popup().isVisible());
    // The markup gives the popup no texts, so the title, the message and both captions checked
    // here come from the press.
    EXPECT_EQ(Popup().GetTitleComponent()->GetText(), "Warning");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Every setting goes back to its default.");
    EXPECT_TRUE(Popup().GetMessageComponent()->isVisible());
    EXPECT_EQ(Popup().GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_EQ(Popup().GetButtonComponent(1)->GetText(), "Cancel");
    EXPECT_TRUE(Popup().GetButtonComponent(1)->isVisible());
    // The press is stored as soon as the popup opens, before either answer is given.
    EXPECT_TRUE(button.HasPendingPress());

    Click(*Popup().GetButtonComponent(1));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(button.HasPendingPress()) << "Cancel leaves the press stored";
    EXPECT_TRUE(mBuilder->Take().empty()) << "no gesture, no write";
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(clicks.mClicks, 0);
    // The counter lives on the stack, so it is detached while the button still exists; the next
    // BuildButton replaces that button.
    button.RemoveListener(&clicks);

    ConfirmationButton& plain = BuildButton("");
    Click(plain);
    // The message label is part of the markup in both builds. Here it is hidden rather than left
    // empty on screen.
    EXPECT_FALSE(Popup().GetMessageComponent()->isVisible()) << "no info text: no message";
}

// "info-text" is shown exactly as written, a constant's name in it included, under either
// constant syntax; it may come from the node's predefined style, the node's own text first.
TEST_F(ConfirmationButtonTest, TheInfoTextIsShownAsWritten)
{
    // The root text goes inside the rootnode tag and the attributes go inside the button's tag, so
    // one document template serves both syntaxes and both sources of the text.
    struct Case
    {
        const char* root;
        const char* attributes;
        const char* message;
    };
    const Case cases[] = {
        {"", "info-text=\"Press RESET to go on.\"", "Press RESET to go on."},
        {" syntax_version=\"2\"", "info-text=\"${RESET} goes on.\"", "${RESET} goes on."},
        {"", "predefined-style=\"asks\"", "RESET, from the style"},
        {" syntax_version=\"2\"", "predefined-style=\"asks2\"", "${RESET}, from the style"},
        {"", "predefined-style=\"asks\" info-text=\"Its own\"", "Its own"},
    };
    for (const Case& c : cases)
    {
        Reset();
        // The constant makes a substitution visible: if it were applied, "Press RESET to go on."
        // would show as "Press x to go on.". It has to exist before the text is built.
        mBuilder->GetShared().AddStringConstant("RESET", "x", false);
        ASSERT_TRUE(mBuilder->BuildText(
            std::string("<rootnode") + c.root +
            "><predefined-styles><predefined-style title=\"asks\" info-text=\"RESET, from the style\"/>"
            "<predefined-style title=\"asks2\" info-text=\"${RESET}, from the style\"/></predefined-styles>"
            "<components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><confirmationbutton title=\"c\" x=\"0\" y=\"250\" "
            "w=\"40\" h=\"20\" param=\"7\" " +
            c.attributes + "/>" + kPopup + "</components></rootnode>"))
            << mBuilder->GetLastError();
        Click(Get<ConfirmationButton>("c"));
        ASSERT_TRUE(Popup().isVisible()) << c.attributes;
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(), c.message) << c.root << " " << c.attributes;
    }
}

TEST_F(ConfirmationButtonTest, OkReplaysThePressInOneGesture)
{
    // The journal is what "Ok" alone must produce, and the flag is the toggle state once the
    // replayed release is over.
    struct Case
    {
        const char* attributes;
        Journal journal;
        bool on;
        bool hovered = false; // the button still counts as hovered
    };
    // A toggling button writes 1.00 once and stays on. A monostable one writes 1.00 for the press
    // and 0.00 for the release, both between a single begin and end. Turning istrigonmousedown off
    // changes nothing, as the check on IsTriggerOnMouseDown in the loop confirms.
    const Case cases[] = {
        {"", {"begin 7", "set 7 1.00", "end 7"}, true},
        {"istrigonmousedown=\"0\"", {"begin 7", "set 7 1.00", "end 7"}, true},
        {"monostable=\"1\"", {"begin 7", "set 7 1.00", "set 7 0.00", "end 7"}, false},
        {"monostable=\"1\"", {"begin 7", "set 7 1.00", "set 7 0.00", "end 7"}, false, true},
    };
    for (const Case& c : cases)
    {
        ConfirmationButton& button = BuildButton(c.attributes);
        // Holds the hover state fixed whatever the clicks do. The monostable case runs both ways
        // and must give the same journal.
        button.SetForcedHover(c.hovered);
        EXPECT_TRUE(button.IsTriggerOnMouseDown()) << c.attributes;
        test::ClickCounter clicks;
        button.AddListener(&clicks);
        Click(button);
        ASSERT_TRUE(Popup().isVisible());
        // The replayed release is reported once, after the release has written the parameter.
        std::vector<float> valuesAtRelease;
        std::vector<int> clickStates;
        // The connections are declared after the vectors their lambdas fill, so they are cut first
        // when the iteration ends.
        boost::signals2::scoped_connection up = test::ListenTo<void()>(
            button, "MouseUpVoid", [&] { valuesAtRelease.push_back(mBuilder->mParams[7].mValue); });
        boost::signals2::scoped_connection click =
            test::ListenTo<void(int)>(button, "MouseClick", [&](int down) { clickStates.push_back(down); });
        Click(*Popup().GetButtonComponent(0));
        EXPECT_FALSE(Popup().isVisible());
        EXPECT_EQ(mBuilder->Take(), c.journal) << c.attributes;
        EXPECT_EQ(button.GetToggleState(), c.on) << c.attributes;
        // The counter was attached before the first click, so a total of 1 also shows that the
        // click which only asked was not counted.
        EXPECT_EQ(clicks.mClicks, 1) << c.attributes;
        // The value is read inside the signal: 1 for a toggling button, 0 for a monostable one. A
        // signal sent before the release's write would see 1 in the monostable case.
        EXPECT_EQ(valuesAtRelease, std::vector<float>{c.on ? 1.0f : 0.0f}) << c.attributes;
        EXPECT_EQ(clickStates, (std::vector<int>{1, 0})) << c.attributes;
        EXPECT_FALSE(button.HasPendingPress());
        button.RemoveListener(&clicks);
    }
}

TEST_F(ConfirmationButtonTest, APressTakenByMidiLearnWritesNothing)
{
    ConfirmationButton& button = BuildButton("");
    Click(button);
    // Set only after the first click, so the popup opens as usual and it is the replayed press
    // that gets taken.
    mBuilder->mTakesPress = true;
    int ups = 0;
    boost::signals2::scoped_connection up = test::ListenTo<void()>(button, "MouseUpVoid", [&ups] { ++ups; });
    Click(*Popup().GetButtonComponent(0));
    EXPECT_TRUE(mBuilder->Take().empty());
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(ups, 1) << "the release's own handling still runs";
    EXPECT_FALSE(button.HasPendingPress());
}

// A new press replaces the stored one, with the popup open or after "Cancel": "Ok" replays the
// last press. A right-click-only button toggles only when the replayed press is a right click.
TEST_F(ConfirmationButtonTest, TheLastPressIsTheOneReplayed)
{
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    struct Case
    {
        juce::ModifierKeys first;
        bool cancelFirst;
        juce::ModifierKeys second;
        bool on;
    };
    // Each row mixes a left and a right press, so replaying the wrong one flips the result. In the
    // first row the right press comes second and turns the button on; replaying the left one would
    // leave it off.
    const Case cases[] = {
        {left, false, right, true},
        {right, false, left, false},
        {left, true, right, true},
        {right, true, left, false},
    };
    for (const Case& c : cases)
    {
        ConfirmationButton& button = BuildButton("right-click-only=\"1\"");
        Click(button, {5.0f, 5.0f}, c.first);
        if (c.cancelFirst)
        {
            // Closes the popup but keeps the first press stored, so the next click has to replace
            // it. Without this step the second click arrives while the popup is still open.
            Click(*Popup().GetButtonComponent(1));
        }
        Click(button, {5.0f, 5.0f}, c.second);
        ASSERT_TRUE(Popup().isVisible());
        Click(*Popup().GetButtonComponent(0));
        EXPECT_EQ(button.GetToggleState(), c.on)
            << "second press right " << c.second.isRightButtonDown() << ", cancel " << c.cancelFirst;
        EXPECT_FLOAT_EQ(mBuilder->mParams[7].mValue, c.on ? 1.0f : 0.0f);
    }
}

TEST_F(ConfirmationButtonTest, ADisabledButtonAsksNothing)
{
    ConfirmationButton& button = BuildButton("");
    button.setEnabled(false);
    Click(button);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_FALSE(button.HasPendingPress());
}

TEST_F(ConfirmationButtonTest, ThePopupsCallbackOutlivesADeletedButton)
{
    ConfirmationButton& button = BuildButton("");
    Click(button);
    ASSERT_TRUE(Popup().isVisible());
    auto* components = dynamic_cast<SmartComponent*>(button.getParentComponent());
    ASSERT_NE(components, nullptr);
    // From here on the button reference dangles. Only the popup may be used.
    components->DeleteChild(&button);
    Click(*Popup().GetButtonComponent(0));
    EXPECT_FALSE(Popup().isVisible()) << "the popup still closes";
    // "Ok" would normally replay the press and write 1.00; with the button gone nothing is
    // recorded.
    EXPECT_TRUE(mBuilder->Take().empty());
}

TEST_F(ConfirmationButtonTest, WithoutTheSharedPopupTheGuiFails)
{
    Reset();
    EXPECT_FALSE(Build("<confirmationbutton title=\"c\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"7\"/>"));
    EXPECT_NE(mBuilder->GetLastError().find("Mandatory component MessagePopup not found."), std::string::npos)
        << mBuilder->GetLastError();
    // The second GUI does have a component with the right title, but it is a label, so the lookup
    // succeeds and the type check is what fails.
    Reset();
    EXPECT_FALSE(Build("<confirmationbutton title=\"c\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"7\"/>"
                       "<label title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"));
    EXPECT_NE(mBuilder->GetLastError().find("Mandatory component MessagePopup has wrong type."), std::string::npos)
        << mBuilder->GetLastError();
}

} // namespace
