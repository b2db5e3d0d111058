// The shared message popup: its children found by name, the reset for each kind (title word and
// icon glyph through the glyph table), the message that sizes the popup, the buttons that keep
// their distance from the bottom edge, the callbacks that decide whether it closes, the details
// box, and the errors of a badly declared popup.

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"
#include "jucecorvanelib/src/widgets/dialogs/ProgressBarPopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A popup 300 x 200 whose message is 100 high (so its margin is 100); the three buttons sit
/// 40, 40 and 30 above the bottom edge. `skip` leaves one child out.
std::string MessagePopupXml(const std::string& name = "MessagePopup", const std::string& attributes = {},
                     const std::string& skip = {})
{
    // Builds one child element, or nothing when its suffix equals `skip`. The comparison is exact,
    // so skipping "Title" keeps "Title Icon". A suffix starting with an underscore is joined
    // without a space, giving "MessagePopup_Message_Details" beside "MessagePopup Title".
    const auto child = [&](const std::string& suffix, const std::string& tag, const std::string& rest) {
        return suffix == skip ? std::string()
                              : "<" + tag + " title=\"" + name + (suffix[0] == '_' ? "" : " ") + suffix + "\" " + rest + "/>";
    };
    // The sizes here feed the numbers in the tests. The margin is 200 - 100 = 100, and the button
    // distances come from 200 - 160 and 200 - 170. Changing a height or a button's y shifts
    // expected values such as 115, 75 and 85.
    return "<message-popup title=\"" + name + "\" x=\"50\" y=\"40\" w=\"300\" h=\"200\" bg-color=\"#FF202830\" " +
           attributes + ">" + child("Title", "label", "x=\"50\" y=\"10\" w=\"200\" h=\"30\"") +
           child("Title Icon", "label", "x=\"10\" y=\"10\" w=\"30\" h=\"30\"") +
           child("Separator", "smartcomponent", "x=\"0\" y=\"45\" w=\"300\" h=\"1\" bg-color=\"#FF808080\"") +
           child("Message", "label",
                 "x=\"10\" y=\"50\" w=\"280\" h=\"100\" text-font=\"DejaVu Sans\" text-fontsize=\"14\" "
                 "text-multiline=\"1\"") +
           child("_Message_Details", "textbox", "x=\"10\" y=\"120\" w=\"280\" h=\"30\"") +
           child("Buttons 1", "ibutton", "x=\"20\" y=\"160\" w=\"80\" h=\"30\"") +
           child("Buttons 2", "ibutton", "x=\"110\" y=\"160\" w=\"80\" h=\"30\"") +
           child("Buttons 3", "ibutton", "x=\"200\" y=\"170\" w=\"80\" h=\"20\"") + "</message-popup>";
}

class MessagePopupTest : public test::ButtonFixture
{
protected:
    // Looks the popup up by the fixed name "MessagePopup", so the given XML must keep that title;
    // tests of other titles go through BuildError. Each call starts with a Reset, so a reference
    // from an earlier call must not be used after the next one.
    MessagePopup& BuildPopup(const std::string& xml = MessagePopupXml())
    {
        Reset();
        if (!Build(xml))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<MessagePopup>("MessagePopup");
    }
    // A missing child counts as not shown. A false result therefore does not prove that the child
    // exists, and tests that depend on its presence check the pointer as well.
    static bool Shows(SmartComponent* child) { return child != nullptr && child->isVisible(); }
};

// Nothing is set after the build, so this pins down the state that the build itself leaves:
// closed, of the information kind, with no text and a single Ok.
TEST_F(MessagePopupTest, FindsItsChildrenAndStartsClosedAsAnInfo)
{
    MessagePopup& popup = BuildPopup();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(popup.HasFlag(ATopLevelComponent::kDarkeningParent));
    EXPECT_TRUE(popup.HasFlag(ATopLevelComponent::kCenterOnOpening));
    ASSERT_NE(popup.GetTitleComponent(), nullptr);
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Info");
    EXPECT_EQ(popup.GetTitleIconComponent()->GetText(), Glyphs::GlyphText(0xE90E));
    EXPECT_NE(popup.GetSeparatorComponent(), nullptr);
    EXPECT_NE(popup.GetDetailsComponent(), nullptr);
    EXPECT_FALSE(Shows(popup.GetMessageComponent()));
    EXPECT_FALSE(Shows(popup.GetDetailsComponent()));
    EXPECT_EQ(popup.GetMargin(), 100);
    // The popup no longer has its declared 200: the height is the margin of 100 plus 15.
    EXPECT_EQ(popup.getHeight(), 115) << "an empty message keeps 15 % of the margin";
    EXPECT_TRUE(Shows(popup.GetButtonComponent(0)));
    EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_FALSE(Shows(popup.GetButtonComponent(1)));
    EXPECT_FALSE(Shows(popup.GetButtonComponent(2)));
    // The tops follow from the new height: 115 - 40 = 75 for the first button and 115 - 30 = 85
    // for the third.
    EXPECT_EQ(popup.GetButtonComponent(0)->getY(), 75) << "40 above the new bottom edge";
    EXPECT_EQ(popup.GetButtonComponent(2)->getY(), 85);
}

TEST_F(MessagePopupTest, OpenItIsCentredOverTheDarkeningPanel)
{
    Reset();
    // The full document is written out here to give the components a white background over the
    // whole area. The darkened pixel checked at the end depends on that colour.
    ASSERT_TRUE(mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\" bg-color=\"#FFFFFFFF\">" +
                                    MessagePopupXml() + "</components></rootnode>"))
        << mBuilder->GetLastError();
    MessagePopup& popup = Get<MessagePopup>("MessagePopup");
    popup.SetTitle("Saved");
    popup.SetMessage("The preset was saved.");
    popup.OpenPopup();
    ASSERT_TRUE(popup.isVisible());
    // The popup's bounds are relative to its parent. Adding the parent's position turns them into
    // coordinates that can be used to read pixels from the image of mRoot.
    const juce::Rectangle<int> area = popup.getBoundsInParent() + popup.getParentComponent()->getPosition();
    EXPECT_EQ(area.getCentreX(), 200) << "centred when it opens";
    // The darkening is the transparent panel's overlay; it is painted in the software layer too.
    EXPECT_EQ(popup.GetTransparentPanel().GetOpenGLOverlayColour().getARGB(), 0x80000000u);
    EXPECT_TRUE(popup.GetTransparentPanel().isVisible());
    const juce::Image image = Render(mRoot);
    KeepWidgetSnapshot(image, "popups_message_open");
    // The separator is one pixel high at y 45 and spans the full width, so this point hits it
    // exactly. The next point, 5 by 5 inside the popup, lies before the icon at 10 by 10 and shows
    // the bare background.
    EXPECT_EQ(image.getPixelAt(area.getX() + 150, area.getY() + 45).getARGB(), 0xFF808080u) << "the separator";
    EXPECT_EQ(image.getPixelAt(area.getX() + 5, area.getY() + 5).getARGB(), 0xFF202830u) << "the popup's own colour";
    // The overlay is black with alpha 0x80, so white keeps 255 - 128 = 127, which is 0x7F in each
    // channel. The point is outside the popup, which starts at x 50.
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xFF7F7F7Fu) << "the white editor, darkened by half";
    popup.CloseComponent();
    EXPECT_FALSE(popup.GetTransparentPanel().isVisible()) << "closed: no darkening";
}

TEST_F(MessagePopupTest, EachKindHasItsTitleAndGlyph)
{
    MessagePopup& popup = BuildPopup();
    struct Case
    {
        int kind;
        const char* title;
        const char* glyph; // a private-use character of the icon font
    };
    // Kinds 4, 5 and 6 share one glyph and differ in the title alone. Kind 2 has no title of its
    // own here and falls back to the information kind.
    for (const Case& c : {Case{0, "Save", "\xEE\xA8\x9C"}, Case{1, "Delete", "\xEE\xA8\x8A"},
                          Case{4, "Error", "\xEE\xA4\x8E"}, Case{5, "Warning", "\xEE\xA4\x8E"},
                          Case{6, "Info", "\xEE\xA4\x8E"}, Case{2, "Info", "\xEE\xA4\x8E"}})
    {
        // Message, details and a second button are filled before each SetType, so that the checks
        // below see them cleared by that call and not merely never set.
        popup.SetMessage("something");
        popup.SetDetails("more");
        popup.SetButton(1, "Cancel", true, {}, true);
        popup.SetType(c.kind);
        EXPECT_EQ(popup.GetTitleComponent()->GetText(), c.title) << c.kind;
        EXPECT_EQ(popup.GetTitleIconComponent()->GetText(), c.glyph) << c.kind;
        EXPECT_FALSE(Shows(popup.GetMessageComponent())) << c.kind;
        EXPECT_EQ(popup.GetMessageComponent()->GetText(), "") << c.kind;
        EXPECT_FALSE(Shows(popup.GetDetailsComponent())) << c.kind;
        EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Ok") << c.kind;
        EXPECT_FALSE(Shows(popup.GetButtonComponent(1))) << "only the first button remains";
    }
}

// Compares the Cancel button without an action, which closes the popup, with one whose action
// answers false and so keeps it open.
TEST_F(MessagePopupTest, TheCancelButtonIsTheSecondOneWithItsAction)
{
    MessagePopup& popup = BuildPopup();
    popup.SetCancelButton();
    ASSERT_TRUE(Shows(popup.GetButtonComponent(1)));
    EXPECT_EQ(popup.GetButtonComponent(1)->GetText(), "Cancel");
    popup.OpenPopup();
    Click(*popup.GetButtonComponent(1));
    EXPECT_FALSE(popup.isVisible()) << "by default it just closes";

    int calls = 0;
    // Counts the call and then returns false, so the test can tell an action that ran and refused
    // from one that never ran.
    popup.SetCancelButton([&] { return ++calls, false; });
    popup.OpenPopup();
    Click(*popup.GetButtonComponent(1));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(popup.isVisible()) << "its action decides";
}

TEST_F(MessagePopupTest, TheMessageSizesThePopupAndTheButtonsFollowTheBottomEdge)
{
    MessagePopup& popup = BuildPopup();
    popup.SetMessage("One line.");
    EXPECT_TRUE(Shows(popup.GetMessageComponent()));
    const int oneLine = popup.getHeight();
    // What exceeds the empty height of 115 is the height of one text line. It is checked as a
    // range because the exact value depends on the font's metrics.
    const int lineHeight = oneLine - 115;
    EXPECT_GE(lineHeight, 14);
    EXPECT_LE(lineHeight, 20);
    // The message gets everything but the margin, the spare 15 included. If a line is 16 high, the
    // popup is 131 and the message 31.
    EXPECT_EQ(popup.GetMessageComponent()->getHeight(), oneLine - 100);

    // Wrapped at the message's 280 px: three lines.
    popup.SetMessage("A longer message that the popup wraps at the width of its message child, so that it "
                     "takes three lines of text.");
    const int threeLines = popup.getHeight();
    // With lines of 16 the popup would be near 115 + 48 = 163. The tolerance of 3 allows for
    // rounding in the measured line heights.
    EXPECT_NEAR(threeLines - 115, 3 * lineHeight, 3) << "three lines, each as high as the one";
    EXPECT_EQ(popup.GetButtonComponent(0)->getY(), threeLines - 40);
    EXPECT_EQ(popup.GetButtonComponent(1)->getY(), threeLines - 40);
    EXPECT_EQ(popup.GetButtonComponent(2)->getY(), threeLines - 30);
    EXPECT_EQ(popup.GetButtonComponent(2)->getX(), 200) << "only the top moves";

    // Clearing the text hides the label and shrinks the popup to the empty size again, not to the
    // declared 200.
    popup.SetMessage("");
    EXPECT_FALSE(Shows(popup.GetMessageComponent()));
    EXPECT_EQ(popup.getHeight(), 115);

    // The layout pass after a fit keeps what the fit did.
    popup.SetMessage("One line.");
    // The pass may run at any time after the message was set, so it must give the same result when
    // repeated; otherwise the popup would grow or shrink with each layout.
    popup.UpdatePopupLayout();
    EXPECT_EQ(popup.getHeight(), oneLine);
    EXPECT_EQ(popup.GetMargin(), 100);

    MessagePopup& fixed = BuildPopup(MessagePopupXml("MessagePopup", "auto-resize=\"0\""));
    fixed.SetMessage("A longer message that the popup wraps at the width of its message child, so that it "
                     "takes three lines of text.");
    EXPECT_EQ(fixed.getHeight(), 200) << "auto-resize off keeps the declared size";
    // With no fit the height stays 200, and the button stays at its declared top of 160.
    EXPECT_EQ(fixed.GetButtonComponent(0)->getY(), 160);
}

TEST_F(MessagePopupTest, ResetClearsTheCheckboxAreaAndTheKeepOpenChoice)
{
    std::string xml = MessagePopupXml();
    // Inserting before the last closing tag makes the container a child of the popup. The checkbox
    // area is added only here, since the shared XML does without it.
    xml.insert(xml.rfind("</message-popup>"),
               "<smartcomponent title=\"MessagePopup Checkbox Container\" x=\"10\" y=\"130\" w=\"280\" h=\"20\">"
               "<label title=\"MessagePopup Checkbox Text\" x=\"20\" y=\"0\" w=\"200\" h=\"20\"/></smartcomponent>");
    MessagePopup& popup = BuildPopup(xml);
    SmartComponent* container = popup.GetCheckboxContainer();
    ASSERT_NE(container, nullptr);
    auto& text = Get<SmartComponent>("MessagePopup Checkbox Text");
    // The container is shown and given a text first, so that the reset has something to undo.
    container->setVisible(true);
    text.SetText("Don't ask again");
    // The setter and the getter have opposite senses: false for closing on an outside click reads
    // back as true for being kept open.
    popup.SetCloseOnOutsideClick(false);
    ASSERT_TRUE(popup.IsKeptOpenOnOutsideClick());

    // Any kind would do, since the clearing belongs to the reset. A choice made before SetType is
    // lost, so callers must make it afterwards.
    popup.SetType(IMessagePopup::kWarning);
    EXPECT_FALSE(container->isVisible());
    EXPECT_EQ(text.GetText(), "");
    EXPECT_FALSE(popup.IsKeptOpenOnOutsideClick());
}

TEST_F(MessagePopupTest, ASlotThatIsNoImageButtonIsLeftOut)
{
    std::string xml = MessagePopupXml();
    const std::string second = "<ibutton title=\"MessagePopup Buttons 2\"";
    // Only the start of the tag is exchanged. That is enough because the child elements close
    // themselves, so there is no end tag to match. If the title in the shared XML changes, find
    // returns npos and replace throws.
    xml.replace(xml.find(second), second.size(), "<label title=\"MessagePopup Buttons 2\"");
    MessagePopup& popup = BuildPopup(xml);
    EXPECT_NE(popup.GetButtonComponent(0), nullptr);
    EXPECT_EQ(popup.GetButtonComponent(1), nullptr);
    EXPECT_NE(popup.GetButtonComponent(2), nullptr);
    bool called = false;
    // SetButton on an unusable slot must do nothing at all: the label gets neither the text nor
    // the action, as the checks after the click show.
    popup.SetButton(1, "Cancel", true, [&] { return called = true; }, true);
    popup.OpenPopup();
    auto& label = Get<SmartComponent>("MessagePopup Buttons 2");
    Click(label);
    EXPECT_FALSE(called);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_NE(label.GetText(), "Cancel");
}

// The parent's layout pass works on all its children, and it must not bring back the popup's
// declared height of 200 once a message has been fitted.
TEST_F(MessagePopupTest, TheFittedSizeSurvivesTheParentsLayout)
{
    MessagePopup& popup = BuildPopup();
    popup.SetMessage("A longer message that the popup wraps at the width of its message child, so that it "
                     "takes three lines of text.");
    // A copy taken before the layout pass, so the comparison below is against the old values.
    const juce::Rectangle<int> fitted = popup.getBounds();
    ASSERT_GT(fitted.getHeight(), 115);
    auto* parent = dynamic_cast<SmartComponent*>(popup.getParentComponent());
    ASSERT_NE(parent, nullptr);
    // Runs the parent's pass directly, in place of resizing the whole view.
    parent->UpdateChildrenBounds();
    EXPECT_EQ(popup.getBounds(), fitted);
    EXPECT_EQ(popup.GetButtonComponent(0)->getY(), fitted.getHeight() - 40);
}

// The slots keep their numbers when one is missing: the second button is still index 1, and the Ok
// role moves to it. The distances must not depend on the first button being there.
TEST_F(MessagePopupTest, WithoutTheFirstButtonTheOthersKeepTheirDistances)
{
    MessagePopup& popup = BuildPopup(MessagePopupXml("MessagePopup", "", "Buttons 1"));
    EXPECT_EQ(popup.GetButtonComponent(0), nullptr);
    EXPECT_TRUE(Shows(popup.GetButtonComponent(1))) << "the first present button remains";
    // The build left the third button hidden, so it is shown here before its position is compared.
    popup.SetButton(2, "Later", true, {}, true);
    popup.SetMessage("One line.");
    EXPECT_EQ(popup.GetButtonComponent(1)->getY(), popup.getHeight() - 40);
    EXPECT_EQ(popup.GetButtonComponent(2)->getY(), popup.getHeight() - 30);
}

// A click closes the popup only when the button is declared as closing and its callback also
// answers true.
TEST_F(MessagePopupTest, ButtonCallbacksDecideWhetherThePopupCloses)
{
    MessagePopup& popup = BuildPopup();
    struct Case
    {
        bool result;
        bool closes;
        bool closed;
    };
    // The rows give closed, refused by the callback, and not a closing button. In the last one the
    // callback's true alone is not enough.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}})
    {
        int calls = 0;
        // Takes the popup back to a lone Ok before each round, so that no callback of the previous
        // round remains on the second button.
        popup.SetType(IMessagePopup::kInfo);
        popup.SetButton(1, "Go", true,
                        [&] {
                            ++calls;
                            return c.result;
                        },
                        c.closes);
        popup.OpenPopup();
        ASSERT_TRUE(popup.isVisible());
        Click(*popup.GetButtonComponent(1));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(popup.isVisible(), !c.closed) << c.result << " " << c.closes;
        // Two of the rows leave the popup open; closing it here makes the next round start from
        // the closed state.
        popup.CloseComponent();
    }

    // Clicks on anything but a button never close it, whatever close-on-click says.
    MessagePopup& closing = BuildPopup(MessagePopupXml("MessagePopup", "close-on-click=\"1\""));
    closing.OpenPopup();
    // Even with closing on an outside click allowed explicitly, clicks on the title and on the
    // darkened panel around the popup have no effect.
    closing.SetCloseOnOutsideClick(true);
    Click(*closing.GetTitleComponent());
    Click(closing.GetTransparentPanel());
    EXPECT_TRUE(closing.isVisible());
    Click(*closing.GetButtonComponent(0));
    EXPECT_FALSE(closing.isVisible()) << "\"Ok\" of the reset closes";
}

TEST_F(MessagePopupTest, AnActionThatDeletesThePopupLeavesNothingBehind)
{
    MessagePopup& popup = BuildPopup();
    // The parent is fetched beforehand because the popup cannot be asked for it once it has been
    // deleted.
    auto* parent = dynamic_cast<SmartComponent*>(popup.getParentComponent());
    ASSERT_NE(parent, nullptr);
    popup.SetButton(0, "Rebuild", true,
                    [&] {
                        // From here on `popup` refers to a deleted object, so the callback touches
                        // none of its captures afterwards. The popup's click handling must
                        // likewise notice the deletion and not close or read itself, although the
                        // callback returns true on a closing button.
                        parent->DeleteChild(&popup); // as a GUI rebuild does
                        return true;
                    },
                    true);
    popup.OpenPopup();
    Click(*popup.GetButtonComponent(0));
    // The check goes through the parent, since no reference to the popup may be used any more.
    EXPECT_EQ(parent->GetChild("MessagePopup", false), nullptr);
}

TEST_F(MessagePopupTest, DetailsShowOnlyWithText)
{
    MessagePopup& popup = BuildPopup();
    popup.SetDetails("Line 12: bad tag");
    EXPECT_TRUE(Shows(popup.GetDetailsComponent()));
    EXPECT_EQ(popup.GetDetailsComponent()->GetText(), "Line 12: bad tag");
    // An empty text is the way to hide the details box again; there is no separate call for it
    // here.
    popup.SetDetails("");
    EXPECT_FALSE(Shows(popup.GetDetailsComponent()));
}

TEST_F(MessagePopupTest, BadlyDeclaredPopupsFailTheBuild)
{
    struct Case
    {
        std::string xml;
        const char* error; // empty: builds
    };
    // The title must end in "MessagePopup", with an optional prefix as in "Delete MessagePopup".
    // Title and message are required, while the icon and the separator may be left out.
    const Case cases[] = {
        {MessagePopupXml("Delete MessagePopup"), ""},
        {MessagePopupXml("Message"), "Popup title must have the format \"<some optional string> MessagePopup\""},
        {MessagePopupXml("MessagePopup", "", "Title"), "Missing mandatory component in IMessagePopup"},
        {MessagePopupXml("MessagePopup", "", "Message"), "Missing mandatory component in IMessagePopup"},
        {MessagePopupXml("MessagePopup", "", "Title Icon"), ""},
        {MessagePopupXml("MessagePopup", "", "Separator"), ""},
    };
    for (const Case& c : cases)
    {
        // Each row is built on its own, and the XML is printed with a mismatch because the rows
        // share their error texts.
        const std::string error = BuildError(c.xml);
        if (*c.error == '\0')
            EXPECT_EQ(error, "") << c.xml;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.xml << "\n" << error;
    }
}

TEST_F(MessagePopupTest, PopupsHelperFindsTheSharedPopupAndShowsMessages)
{
    MessagePopup& popup = BuildPopup();
    PopupsHelper helper;
    // Before Init the helper has no popup, and the call must pass without effect.
    helper.ShowMessage("Nothing", "before Init");
    helper.Init(mBuilder->GetShared());
    ASSERT_EQ(helper.GetMessagePopup(), &popup);
    // The popup is left as another user of it might: of the save kind, with a first button that
    // refuses to close and a visible Cancel. ShowMessage must reset all of that before it sets its
    // own title and text.
    popup.SetType(IMessagePopup::kSave);
    popup.SetButton(0, "Keep", true, [] { return false; }, true);
    popup.SetButton(1, "Cancel", true, {}, true);
    helper.ShowMessage("Saved", "The preset was saved.");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Saved");
    EXPECT_EQ(popup.GetTitleIconComponent()->GetText(), "\xEE\xA4\x8E") << "the information kind's glyph";
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "The preset was saved.");
    EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_FALSE(Shows(popup.GetButtonComponent(1)));
    // The closing proves that the refusing callback of "Keep" was replaced along with the button's
    // text.
    Click(*popup.GetButtonComponent(0));
    EXPECT_FALSE(popup.isVisible());

    Reset();
    // The name alone matches here; the helper must also check the class, since the shared name
    // could belong to any component.
    ASSERT_TRUE(Build("<smartcomponent title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"));
    PopupsHelper other;
    other.Init(mBuilder->GetShared());
    EXPECT_EQ(other.GetMessagePopup(), nullptr) << "a component of another class is not taken";
    // With no popup found, showing a message must again do nothing.
    other.ShowMessage("t", "m");

    // The error, warning and information kinds look alike once the title is replaced: the
    // kind itself is what the popup is asked for.
    struct KindRecordingPopup : MessagePopup
    {
        using MessagePopup::MessagePopup;
        // Notes the kind and then passes it on, so the popup still behaves as usual while the test
        // sees what was asked for.
        void SetType(int kind) override
        {
            kinds.push_back(kind);
            MessagePopup::SetType(kind);
        }
        std::vector<int> kinds;
    } recording("MessagePopup");
    // This popup is made directly and not from XML, so it has none of the named children;
    // ShowInfoPopup has to manage without them.
    ShowInfoPopup(recording, "t", "m");
    EXPECT_EQ(recording.kinds, std::vector<int>{IMessagePopup::kInfo});
}

// The text-input popup by its shared name, the progress popup by the user's prefix.
TEST_F(MessagePopupTest, PopupsHelperFindsTheTextInputAndThePrefixedProgressPopup)
{
    // These popups live on the stack and are entered in the shared map by hand, which avoids
    // building XML for three popups whose lookup is all that matters.
    TextInputPopup input("TextInputPopup");
    ProgressBarPopup plain("ProgressBarPopup");
    ProgressBarPopup prefixed("PlaylistProgressBarPopup");
    DeclarativeUI::SShared& shared = mBuilder->GetShared();
    shared.mComponents["TextInputPopup"] = &input;
    shared.mComponents["ProgressBarPopup"] = &plain;
    shared.mComponents["PlaylistProgressBarPopup"] = &prefixed;

    PopupsHelper unprefixed;
    unprefixed.Init(shared);
    EXPECT_EQ(unprefixed.GetTextInputPopup(), &input);
    EXPECT_EQ(unprefixed.GetProgressBarPopup(), &plain);
    // The prefix is put before the name of the progress popup only, giving
    // "PlaylistProgressBarPopup". The text-input popup is found under its plain name by both
    // helpers.
    PopupsHelper playlist("Playlist");
    playlist.Init(shared);
    EXPECT_EQ(playlist.GetTextInputPopup(), &input);
    EXPECT_EQ(playlist.GetProgressBarPopup(), &prefixed);
    PopupsHelper other("Other");
    other.Init(shared);
    // There is no fallback to the unprefixed popup, although one is registered.
    EXPECT_EQ(other.GetProgressBarPopup(), nullptr) << "no popup of that prefix";
    // Registers a progress popup under the text-input name. The second Init must drop the pointer
    // found by the first and leave null, not keep the old one.
    shared.mComponents["TextInputPopup"] = &plain;
    other.Init(shared);
    EXPECT_EQ(other.GetTextInputPopup(), nullptr) << "a component of another class is not taken";
    // The map holds plain pointers to locals of this test, while the builder outlives them in the
    // fixture. The entries are therefore taken out before the popups are destroyed.
    for (const char* name : {"TextInputPopup", "ProgressBarPopup", "PlaylistProgressBarPopup"})
        shared.mComponents.erase(name);
}

} // namespace

namespace
{

// Runs outside the fixture because it needs a ViewComp as the root. The build fails after the
// popup was created, and that popup is then used to show the build's own error.
TEST(MessagePopupRootView, AGuiLoadingErrorOpensThePopupWithReinstall)
{
    // Declared first so that it is destroyed last: the components below need JUCE's message thread
    // setup for their whole life.
    juce::ScopedJuceInitialiser_GUI juce;
    ViewComp view("DEVAZ_VIEW_COMP");
    view.setSize(400, 300);
    {
        // The inner scope makes the builder and the base view go away before the view they both
        // point to.
        WidgetTestBuilder builder(&view);
        // The popup is built; an element after it fails the build.
        EXPECT_FALSE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + MessagePopupXml() +
                                       "<smartcomponent title=\"Bad\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" bg-color=\"NOPE\"/>"
                                       "</components></rootnode>"));
        // Kept as a copy because the popup's message is later compared with the complete error and
        // not just with the part checked here.
        const std::string error = builder.GetLastError();
        ASSERT_NE(error.find("Attribute color malformed NOPE"), std::string::npos) << error;
        // The failed build does not remove what was built before the faulty element, so the popup
        // can still be found by name.
        auto* popup = dynamic_cast<MessagePopup*>(builder.FindComponent("MessagePopup"));
        ASSERT_NE(popup, nullptr);

        BaseView base(&builder, &view, false);
        view.SetBaseView(&base);
        // The interface counts as loaded despite the failed build, since there is a popup to tell
        // the user about it.
        EXPECT_TRUE(base.IsGuiLoaded()) << "the popup reports the error";
        EXPECT_EQ(view.GetMessagePopup(), popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Error");
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Error on GUI loading: " + error);
        EXPECT_EQ(popup->GetButtonComponent(0)->GetText(), "Ok");
        EXPECT_EQ(popup->GetButtonComponent(1)->GetText(), "Reinstall");
        EXPECT_TRUE(popup->GetButtonComponent(1)->isVisible());
        // An outside click must not dismiss this error, so the user has to choose between the two
        // buttons.
        EXPECT_TRUE(popup->IsKeptOpenOnOutsideClick());
        SmartComponent& reinstall = *popup->GetButtonComponent(1);
        const juce::Point<float> at(5.0f, 5.0f);
        // Pressing and releasing at the same point with the left button makes a full click; the
        // fixture's Click is not at hand in this test.
        reinstall.mouseDown(MouseOn(reinstall, at, at, juce::ModifierKeys::leftButtonModifier));
        reinstall.mouseUp(MouseOn(reinstall, at, at, juce::ModifierKeys::leftButtonModifier));
        EXPECT_FALSE(popup->isVisible());
        // The order of the teardown matters. The view first lets go of the base view and leaves
        // its child list, then deletes its children while the builder that made them still exists;
        // the scope then destroys the base view and the builder.
        view.SetBaseView(nullptr);
        base.removeChildComponent(&view);
        view.DeleteAllChildren();
    }
}

} // namespace
