/*
 * Builds browsers from XML over a small in-memory tree and checks what keys, clicks, slots and
 * parameter updates do to them. The tests drive a browser directly, without a window, then look at
 * three outcomes: the selected and pre-selected nodes, the journal of parameter writes, and the
 * signals sent. Most share a fixture whose Build replaces the previous browser, so one test can go
 * through several configurations. The last two tests instead point the global resources folder at
 * a temporary tree, and set it back once their browsers are gone.
 */
#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "platform/linux/KnownFolders.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::MemoryBrowserGui;
using Journal = std::vector<std::string>;

// The journal's data writes with their gestures, without the controller set-up lines.
Journal Writes(const Journal& journal)
{
    // A line is kept when it starts with one of the three words: rfind with position 0 can match
    // only at the start, so a word further inside a line doesn't count. The order is preserved,
    // since the tests compare the whole begin, data, end sequence.
    Journal writes;
    for (const std::string& line : journal)
        if (line.rfind("begin", 0) == 0 || line.rfind("data", 0) == 0 || line.rfind("end", 0) == 0)
            writes.push_back(line);
    return writes;
}

// Collects the browser's text signals as "name=text" lines in the order they arrive, so that one
// comparison checks names, texts and order together.
struct SignalLog
{
    // The connected lambdas hold this, so the log has to stay alive and in place for as long as
    // the browser may emit. A failed ASSERT here leaves just this function, not the calling test.
    void Connect(IMCBBrowser& browser)
    {
        for (const char* name : {"ParentItemNameChanged", "FirstColumnItemNameChanged", "ItemNameChanged",
                                 "ItemPathChanged"})
        {
            // The entry carries a pointer to the signal inside a boost::any, and the cast must
            // name the exact signal type; any other type throws bad_any_cast.
            DeclarativeUI::SignalSlotEntry entry;
            ASSERT_TRUE(browser.GetSignal(name, entry));
            boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)
                ->connect([this, name](const std::string& text) { mLines.push_back(std::string(name) + "=" + text); });
        }
    }
    // Tests that connect before acting can expect this to be empty as long as nothing was
    // selected.
    Journal mLines;
};

// Each test gets its own fixture object, so attributes, tree and journal never carry over from one
// test to the next.
class MCBBrowserTest : public ::testing::Test
{
protected:
    // Build first deletes the components of the previous build. References and node pointers taken
    // from Browser() are therefore good only until the next Build, which is why the tests fetch
    // the browser again after each one.
    MemoryBrowserGui mGui;
};

TEST_F(MCBBrowserTest, AttributesAndTheirFaults)
{
    // Build returns the builder's error message, so an empty string means success. Out-of-range
    // durations are no error: -5 becomes 0, and a value too large is cut to kMaxAnimationMs.
    ASSERT_EQ(mGui.Build(R"(animation-duration-ms="-5")"), "");
    EXPECT_EQ(mGui.Browser().GetAttributes().mAnimationDurationMs, 0u) << "a negative duration scrolls at once";
    ASSERT_EQ(mGui.Build(R"(animation-duration-ms="99999999")"), "");
    EXPECT_EQ(mGui.Browser().GetAttributes().mAnimationDurationMs, 99999999u) << "a long scroll is kept";
    ASSERT_EQ(mGui.Build(R"(animation-duration-ms="9999999999999999")"), "");
    EXPECT_EQ(mGui.Browser().GetAttributes().mAnimationDurationMs, MCBBrowserAttributes::kMaxAnimationMs);
    // The attribute is evaluated as an expression, so "100 + 50" arrives as 150. This build sets
    // nothing else of interest, which lets the checks below read the other defaults from it.
    ASSERT_EQ(mGui.Build(R"(animation-duration-ms="100 + 50")"), "");
    EXPECT_EQ(mGui.Browser().GetAttributes().mAnimationDurationMs, 150u);
    const MCBBrowserAttributes& defaults = mGui.Browser().GetAttributes();
    EXPECT_TRUE(defaults.mPreSelection);
    EXPECT_TRUE(defaults.mCloseOnClick);
    EXPECT_FALSE(defaults.mUseBrowsingRotation);
    EXPECT_EQ(defaults.mEasing, "InQuad");

    // Here the build does fail: naming a file for unlisted content makes the category attribute
    // mandatory. The check covers both the message and the source location it reports.
    ExpectLocatedText(mGui.Build(R"(reorder-unlisted-content="listed.txt")"),
                      "Attribute (unlisted-content-category) required not defined",
                      "jucecorvanelib/src/Utils/XMLUtils");
}

TEST_F(MCBBrowserTest, KeysWithPreSelection)
{
    // kRoles binds parameters 10 to 14, without which the journal would show no writes for the
    // selection. The starting entry is Kick, the first child of Drums.
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Drums/Kick")"), "");
    IMCBBrowser& browser = mGui.Browser();
    SignalLog signals;
    signals.Connect(browser);
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Kick");
    // Throws away what building and the default selection wrote, so the next Take holds the effect
    // of the key alone.
    mGui.Take();

    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Snare");
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Kick") << "the down arrow only pre-selects";
    // A data line reads as parameter, then byte count. "Drums/Snare" is 11 bytes into parameter 11
    // and "Snare" is 5 into parameter 13; the path comes before the name, each inside its own
    // gesture. Parameters 10 and 12 stay untouched because the selection hasn't moved.
    EXPECT_EQ(Writes(mGui.Take()), (Journal{"begin 11", "data 11 11", "end 11", "begin 13", "data 13 5", "end 13"}));
    EXPECT_EQ(mGui.Text(11), "Drums/Snare");
    EXPECT_EQ(mGui.Text(13), "Snare");
    // A pre-selection writes parameters but sends none of the connected signals.
    EXPECT_TRUE(signals.mLines.empty());

    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Snare");
    // The order is part of the check. For an entry in column 1 the parent and the first-column
    // item are the same folder, so both of the first two signals carry Drums.
    EXPECT_EQ(signals.mLines, (Journal{"ParentItemNameChanged=Drums", "FirstColumnItemNameChanged=Drums",
                                       "ItemNameChanged=Snare", "ItemPathChanged=Drums/Snare"}));
    // The same lengths as before, 11 and 5, now go to the selection's parameters 10 and 12. Return
    // writes nothing more to 11 and 13, which already hold Snare.
    EXPECT_EQ(Writes(mGui.Take()), (Journal{"begin 10", "data 10 11", "end 10", "begin 12", "data 12 5", "end 12"}));
    EXPECT_FALSE(browser.isVisible()) << "Return closes by default";

    // Up from the first entry goes on to the previous parent's last entry; left goes back to
    // the parent, right into its first child.
    browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // The pre-selection stood on Snare: the first up reaches Kick, and this one leaves Drums for
    // Keys and lands on its last entry, Organ. Return has closed the browser, yet keyPressed still
    // acts when called directly.
    browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Organ");
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Keys");
    // False tells JUCE that the key wasn't consumed, so it can go on to a parent component. The
    // same holds for the letter key further down.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey))) << "nothing left of column 0";
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Piano");
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress('a', 0, 0)));

    // With the keyboard switched off even a navigation key is refused, although the same key
    // worked above.
    browser.SetKeyboardEnabled(false);
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
}

TEST_F(MCBBrowserTest, BrowsingBackKeepsTheSelectedPathMarked)
{
    // Piano is placed second in Keys on purpose: its row is 1, so a refilled column that merely
    // fell back to row 0 would fail the last check.
    ASSERT_EQ(mGui.Build(R"(default-item="Keys/Piano/Grand")", "Keys[Organ Piano[Grand Felt]] Fx[Verb]"), "");
    IMCBBrowser& browser = mGui.Browser();
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    ASSERT_EQ(browser.GetSelectedNode()->GetName(), "Grand");
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Felt");
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Piano");
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Keys");
    // The pre-selection is on Keys in column 0, so column 1 shows the children of Keys, Organ at 0
    // and Piano at 1. The mark comes from the selected node's path, not from the pre-selection,
    // which passed through Felt and Piano.
    EXPECT_EQ(browser.GetOrCreateList(1).GetSelectedIndex(), 1u)
        << "the selected Grand lies below Piano, whose row stays selected in the refilled column";
}

TEST_F(MCBBrowserTest, KeysWithoutPreSelectionAndRotation)
{
    // Without pre-selection there is no intermediate state: an arrow key selects at once, and the
    // journal below has entries for parameters 10 and 12 but none for 11 and 13.
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) +
                         R"(default-item="Drums/Tom" pre-selection="0" close-on-escape="0")"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    SignalLog signals;
    signals.Connect(browser);
    mGui.Take();
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Verb") << "on into the next parent";
    // Tom is the last entry of Drums, so down crosses into Fx. "Fx/Verb" is 7 bytes and "Verb" is
    // 4.
    EXPECT_EQ(Writes(mGui.Take()), (Journal{"begin 10", "data 10 7", "end 10", "begin 12", "data 12 4", "end 12"}));
    EXPECT_EQ(signals.mLines.size(), 4u) << "every step selects";
    // With close-on-escape off, Escape is not consumed and is left for others to handle.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));

    // The same start and the same key, with rotation on: instead of crossing into Fx, the step
    // wraps from Tom, the last child, to Kick, the first.
    ASSERT_EQ(mGui.Build(R"(default-item="Drums/Tom" pre-selection="0" use-browsing-rotation="1")"), "");
    EXPECT_TRUE(mGui.Browser().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mGui.Browser().GetSelectedNode()->GetName(), "Kick") << "rotation stays in the parent";
}

TEST_F(MCBBrowserTest, ClicksAndCloseFlags)
{
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Keys/Piano")"), "");
    IMCBBrowser& browser = mGui.Browser();
    browser.setVisible(true);
    // The arguments are column and row, both from 0: column 1 shows the children of Keys, and row
    // 1 is Organ.
    EXPECT_TRUE(browser.OnItemClicked(1, 1));
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Organ");
    EXPECT_FALSE(browser.isVisible()) << "a click on a leaf selects and closes";
    EXPECT_EQ(mGui.Text(10), "Keys/Organ");

    // With both click flags off, a click leaves the selection alone and the browser open, so the
    // two effects can be told apart from those of the double click below.
    ASSERT_EQ(mGui.Build(R"(default-item="Keys/Piano" close-on-click="0" select-on-click="0")"), "");
    IMCBBrowser& quiet = mGui.Browser();
    quiet.setVisible(true);
    EXPECT_TRUE(quiet.OnItemClicked(1, 1));
    EXPECT_EQ(quiet.GetPreSelectedNode()->GetName(), "Organ");
    EXPECT_EQ(quiet.GetSelectedNode()->GetName(), "Piano") << "only pre-selected";
    EXPECT_TRUE(quiet.isVisible());
    // The return value says whether the click changed anything; Organ is already pre-selected.
    EXPECT_FALSE(quiet.OnItemClicked(1, 1)) << "the same place again changes nothing";
    // The double click turns the pre-selection into the selection and closes the browser, even
    // though close-on-click is 0.
    quiet.OnItemDoubleClicked(true);
    EXPECT_EQ(quiet.GetSelectedNode()->GetName(), "Organ");
    EXPECT_FALSE(quiet.isVisible());
}

TEST_F(MCBBrowserTest, RemovingTheSelectedEntry)
{
    // Tom is the last child of Drums, so removing it exercises the wrap to the first entry.
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Drums/Tom" pre-selection="0")"),
              "");
    auto& browser = mGui.Browser();
    browser.OpenComponent();
    // This pointer is good only up to the removal. Afterwards the entry is looked up by path, and
    // a null result shows that it is gone.
    MCBTreeNode* tom = browser.GetSelectedNode();
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    ASSERT_TRUE(browser.RemoveNode(tom));
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Kick") << "the next entry of the column, wrapping";
    EXPECT_EQ(browser.GetRoot()->FindByPath("Drums/Tom"), nullptr);
    // The remaining siblings keep consecutive indices: Kick at 0, Snare at 1.
    EXPECT_EQ(browser.GetRoot()->FindByPath("Drums/Snare")->GetIndexInParent(), 1u);

    MCBTreeNode* drums = browser.GetRoot()->FindByPath("Drums");
    // The test browser still records the request when it refuses, so refused removals also show up
    // in mDeleted.
    browser.mAllowDelete = false;
    EXPECT_FALSE(browser.RemoveNode(browser.GetRoot()->FindByPath("Keys")));
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Kick") << "a refusal elsewhere keeps the selection";
    // The selected Kick lies inside Drums. The selection is dropped before the content is asked to
    // go, so after the refusal the tree is unchanged but nothing is selected. Refusing Keys just
    // above left the selection alone, as Kick isn't below it.
    EXPECT_FALSE(browser.RemoveNode(drums));
    EXPECT_NE(browser.GetRoot()->FindByPath("Drums/Kick"), nullptr) << "a refusal leaves the tree";
    EXPECT_EQ(browser.GetSelectedNode(), nullptr) << "a selection inside is forgotten before asking";

    browser.mAllowDelete = true;
    // Selects Kick again, because the refused removal cleared the selection and the next checks
    // need one inside Drums.
    browser.SelectNode(browser.GetRoot()->FindByPath("Drums/Kick"), false, false);
    ASSERT_EQ(browser.GetSelectedNode()->GetName(), "Kick");
    ASSERT_TRUE(browser.RemoveNode(browser.GetRoot()->FindByPath("Fx/Verb")));
    EXPECT_TRUE(browser.RemoveNode(browser.GetRoot()->FindByPath("Drums")));
    EXPECT_EQ(browser.GetSelectedNode(), nullptr) << "the selection went with its folder";
    // Five requests in call order. Keys and the first Drums were refused, and Drums appears again
    // for the removal that went through. Removing a folder asks once for the folder, not for each
    // child.
    EXPECT_EQ(browser.mDeleted, (std::vector<std::string>{"Tom", "Keys", "Drums", "Verb", "Drums"}));
}

// Removing the selected entry moves the selection on in its column (wrapping from the last
// entry); the only entry of a column steps back, without wrapping, to the leaf before it.
TEST_F(MCBBrowserTest, RemovingTheSelectedEntryOfColumnsOfEverySize)
{
    // Verb is alone in Fx, so the selection steps back to the previous leaf of the tree, Tom.
    // Snare has a successor in its column, also Tom. Organ is last in Keys and wraps to Piano.
    const std::pair<const char*, const char*> cases[] = {{"Fx/Verb", "Tom"}, {"Drums/Snare", "Tom"}, {"Keys/Organ", "Piano"}};
    for (const auto& [entry, next] : cases)
    {
        // Names the entry in any failure message, since the loop runs the same checks for every
        // row.
        SCOPED_TRACE(entry);
        ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item=")" + entry +
                             R"(" pre-selection="0")"),
                  "");
        auto& browser = mGui.Browser();
        browser.OpenComponent();
        ASSERT_NE(browser.GetSelectedNode(), nullptr);
        // Makes sure default-item really chose the entry; otherwise the removal below would test
        // some other node.
        ASSERT_EQ(browser.GetSelectedNode(), browser.GetRoot()->FindByPath(entry));
        ASSERT_TRUE(browser.RemoveNode(browser.GetSelectedNode()));
        EXPECT_EQ(browser.GetRoot()->FindByPath(entry), nullptr);
        const MCBTreeNode* selected = browser.GetSelectedNode();
        // A lost selection turns into an empty string, so it shows as a failed comparison rather
        // than a null dereference.
        EXPECT_EQ(selected ? selected->GetName() : std::string(), std::string(next));
    }
}

TEST_F(MCBBrowserTest, RemovalAsksFirst)
{
    ASSERT_EQ(mGui.Build(R"(default-item="Drums/Tom" pre-selection="0")"), "");
    auto& browser = mGui.Browser();
    auto* popup = dynamic_cast<MessagePopup*>(mGui.mBuilder->FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);

    // Asking only opens the shared message popup. The removal waits for the popup's button: 0
    // confirms, 1 cancels.
    browser.AskRemoveNode(browser.GetRoot()->FindByPath("Fx/Verb"));
    EXPECT_TRUE(popup->isVisible());
    ASSERT_NE(popup->GetMessageComponent(), nullptr);
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Are you sure you want to remove this file ?");
    EXPECT_TRUE(browser.mDeleted.empty()) << "nothing before the answer";
    popup->OnButtonClicked(popup->GetButtonComponent(0));
    EXPECT_EQ(browser.mDeleted, (std::vector<std::string>{"Verb"}));
    EXPECT_EQ(browser.GetRoot()->FindByPath("Fx/Verb"), nullptr);

    browser.AskRemoveNode(browser.GetRoot()->FindByPath("Drums/Kick"));
    popup->OnButtonClicked(popup->GetButtonComponent(1));
    // Asks again after the cancelled question; this time the tree is replaced before the answer
    // comes.
    browser.AskRemoveNode(browser.GetRoot()->FindByPath("Drums/Kick"));
    // Rebuilds the tree while the question is open, so the node it was about belongs to a tree
    // that has been replaced. The confirmation must then delete nothing, and mDeleted keeps its
    // single Verb.
    browser.RefreshData();
    popup->OnButtonClicked(popup->GetButtonComponent(0));
    EXPECT_EQ(browser.mDeleted, (std::vector<std::string>{"Verb"})) << "cancelled, then asked about an older tree";
}

// The reshaping attributes under their own names; only the reorder file expands constants.
TEST_F(MCBBrowserTest, TreeShapingAttributesReadFromTheBrowserElement)
{
    // The build is needed just for its shared state, which supplies the constants. The attributes
    // are then read straight from a parsed element, so the files they name need not exist.
    ASSERT_EQ(mGui.Build(""), "");
    DeclarativeUI::SShared& shared = mGui.mBuilder->GetShared();
    shared.mStringConstants["RULES"] = "rules";
    // The document is kept in a local because the element passed to Read belongs to it.
    const auto document = ParseXmlString(R"(<test-mcbbrowser merge-similar-node-delimiter="_" )"
                                         R"(reorder-file="RULES/order.txt" regroup-and-rename-file="RULES/groups.txt"/>)",
                                         false);
    ASSERT_NE(document->GetFirstNode(), nullptr);
    const MCBBrowserAttributes read = MCBBrowserAttributes::Read(document->GetFirstNode(), shared);
    // RULES expands to "rules" in the reorder file but stays as written in the regroup file.
    EXPECT_EQ(read.mShaping.mMergeDelimiter, "_");
    EXPECT_EQ(read.mShaping.mReorderFile, "rules/order.txt");
    EXPECT_EQ(read.mShaping.mRegroupFile, "RULES/groups.txt");

    // The three template names take constants, in either constant syntax.
    shared.mStringConstants["LIST"] = "b_list";
    // The values stand in for template names; no such templates have to exist, since the elements
    // are only read, not built.
    shared.mStringConstants["ITEM"] = "b_item";
    shared.mStringConstants["SEP"] = "b_sep";
    // With the flag off a constant is written as its bare name, with it on as ${NAME}. Both
    // spellings must end in the same three names.
    for (const bool references : {false, true})
    {
        SCOPED_TRACE(references);
        // The flag must be set before Read, which interprets the names while reading them.
        shared.mParsedConstantReferences = references;
        const std::string xml =
            references
                ? R"(<test-mcbbrowser list-template="${LIST}" item-template="${ITEM}" )"
                  R"(separator-template="${SEP}"/>)"
                : R"(<test-mcbbrowser list-template="LIST" item-template="ITEM" separator-template="SEP"/>)";
        const auto templates = ParseXmlString(xml, false);
        ASSERT_NE(templates->GetFirstNode(), nullptr);
        const MCBBrowserAttributes named = MCBBrowserAttributes::Read(templates->GetFirstNode(), shared);
        EXPECT_EQ(named.mListTemplate, "b_list");
        EXPECT_EQ(named.mItemTemplate, "b_item");
        EXPECT_EQ(named.mSeparatorTemplate, "b_sep");
    }
    shared.mParsedConstantReferences = false;
}

TEST_F(MCBBrowserTest, RemovalQuestionAlwaysUsesTheDeleteKind)
{
    ASSERT_EQ(mGui.Build(R"(default-item="Drums/Tom" pre-selection="0")"), "");
    auto& browser = mGui.Browser();
    auto* popup = dynamic_cast<MessagePopup*>(mGui.mBuilder->FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    // Confirms that the title differs beforehand, so finding "Delete" later proves that the
    // question set it.
    ASSERT_NE(popup->GetTitle(), "Delete");

    // The popup as the GUI loaded it, then after an earlier error message.
    for (const bool afterError : {false, true})
    {
        // The second round first leaves the popup in its error state, and the question has to
        // replace that kind with its own.
        if (afterError)
            popup->SetType(DeclarativeUI::IMessagePopup::kError);
        browser.AskRemoveNode(browser.GetRoot()->FindByPath("Fx/Verb"));
        EXPECT_EQ(popup->GetTitle(), "Delete") << afterError;
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Are you sure you want to remove this file ?");
        // Cancels, so Verb is still in the tree when the second round asks about it.
        popup->OnButtonClicked(popup->GetButtonComponent(1));
    }
}

TEST_F(MCBBrowserTest, DeleteIconOfAUserEntryAsksForRemovalOnAPlainClick)
{
    // The item template holds a 20 by 20 child at (170, 5), titled with the template's name
    // followed by "_DeleteIcon"; that is the part the items below take as their delete icon.
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" default-item="Keys/Piano" )" +
                  std::string(MemoryBrowserGui::kStrip) + ">" + MemoryBrowserGui::kStripChildren +
                  R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)"
                  R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30">)"
                  R"(<smartcomponent title="b_item_DeleteIcon" x="170" y="5" w="20" h="20"/>)"
                  R"(</MCBBrowsertextitem></test-mcbbrowser>)"),
              "");
    auto& browser = mGui.Browser();
    auto* popup = dynamic_cast<MessagePopup*>(mGui.mBuilder->FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    browser.OpenComponent();
    // The node is made a user entry before Drums is selected. Column 1 still shows the children of
    // Keys at this point, so the item for Kick is made when the mark is already in place.
    browser.GetRoot()->FindByPath("Drums/Kick")->SetFactory(false);
    browser.SelectNode(browser.GetRoot()->FindByPath("Drums"), false, false);
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    IMCBBrowserItem* kick = browser.GetColumns()[1]->GetItem(0);
    ASSERT_NE(kick, nullptr);
    ASSERT_EQ(kick->GetText(), "Kick");
    // Snare, in row 1, was left as it came and so counts as a factory entry.
    EXPECT_EQ(browser.GetColumns()[1]->GetItem(1)->GetDeleteIcon(), nullptr) << "a factory entry has none";
    DeclarativeUI::SmartComponent* icon = kick->GetDeleteIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isVisible()) << "shown only on hover";

    // Makes an event at a position relative to the item. The item is 200 by 30 and the icon covers
    // x 170 to 190 and y 5 to 25, so (175, 10) is on the icon and (5, 40) is below the item.
    const auto at = [&](float x, float y) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, juce::ModifierKeys(), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, kick, kick, juce::Time::getCurrentTime(), {x, y},
                                juce::Time::getCurrentTime(), 0, false);
    };
    kick->mouseEnter(at(5.0f, 5.0f));
    EXPECT_TRUE(icon->isVisible()) << "hovering a user entry shows its delete icon";
    // JUCE reports an exit from the item when the pointer moves onto a child, so the position has
    // to decide. Hiding the icon here would make it impossible to click.
    kick->mouseExit(at(175.0f, 10.0f));
    EXPECT_TRUE(icon->isVisible()) << "the pointer went onto the icon";
    kick->mouseExit(at(5.0f, 40.0f));
    EXPECT_FALSE(icon->isVisible()) << "leaving the item hides it";

    // The pointer over the icon keeps the item hovered; leaving the icon off the item hides it.
    kick->mouseEnter(at(5.0f, 5.0f));
    // The item listens to its icon: entering the icon counts as hovering the item, and leaving it
    // for a point outside the item ends the hover.
    kick->onSmartComponentMouseEnter(icon, at(175.0f, 10.0f));
    EXPECT_TRUE(kick->IsHovered());
    kick->onSmartComponentMouseExit(icon, at(5.0f, 40.0f));
    EXPECT_FALSE(kick->IsHovered());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(kick->keyPressed(juce::KeyPress(juce::KeyPress::upKey))) << "keys go on to the column";

    // A single click on the icon; the last constructor argument tells whether the mouse was
    // dragged before the release.
    const auto click = [&](bool dragged) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, juce::ModifierKeys(),
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, icon, icon, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                juce::Time::getCurrentTime(), 1, dragged);
    };
    kick->onSmartComponentClicked(icon, click(true));
    EXPECT_FALSE(popup->isVisible()) << "a click that ends after a drag asks nothing";
    // The same callback with another component as its source must do nothing, so the item has to
    // compare the source with its icon.
    kick->onSmartComponentClicked(kick, click(false));
    EXPECT_FALSE(popup->isVisible()) << "only the delete icon asks";
    kick->onSmartComponentClicked(icon, click(false));
    ASSERT_TRUE(popup->isVisible());
    popup->OnButtonClicked(popup->GetButtonComponent(0));
    EXPECT_EQ(browser.mDeleted, (std::vector<std::string>{"Kick"}));
}

TEST_F(MCBBrowserTest, FactoryEntriesGetTheirDeleteIconOnlyInSoundDesignMode)
{
    // The temporary tree comes first so that it outlives everything that reads from it, including
    // the environment variable pointing into it.
    TempTree tree;
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    // Drops any Resources instance left by an earlier test, so that one created from here on
    // starts with the known-folders root already redirected.
    Resources::DestroyInstance();
    const auto hover = [](IMCBBrowserItem& item) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, juce::ModifierKeys(),
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &item, &item, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                juce::Time::getCurrentTime(), 0, false);
    };
    for (const char* marker : {"0", "1"})
    {
        SCOPED_TRACE(std::string("sound-design marker ") + marker);
        // The marker is written before the build in each round. Its content decides, not its mere
        // presence: the file exists in both rounds, and "0" must leave the mode off.
        tree.Touch(std::string("known/ProgramData/Corvane/") + kSoundDesignMarker, marker);
        ASSERT_EQ(mGui.BuildComponents(
                      R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" default-item="Keys/Piano" )" +
                      std::string(MemoryBrowserGui::kStrip) + ">" + MemoryBrowserGui::kStripChildren +
                      R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)"
                      R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30">)"
                      R"(<smartcomponent title="b_item_DeleteIcon" x="170" y="5" w="20" h="20"/>)"
                      R"(</MCBBrowsertextitem></test-mcbbrowser>)"),
                  "");
        auto& browser = mGui.Browser();
        browser.OpenComponent();
        // No node is changed to a user entry here, so Snare is a factory entry in both rounds and
        // the mode is the one difference.
        browser.SelectNode(browser.GetRoot()->FindByPath("Drums"), false, false);
        ASSERT_EQ(browser.GetColumns().size(), 2u);
        IMCBBrowserItem* snare = browser.GetColumns()[1]->GetItem(1);
        ASSERT_NE(snare, nullptr);
        ASSERT_TRUE(snare->IsFactory());
        const bool soundDesign = marker[0] == '1';
        // Compares presence with the expected mode in one step: no icon for "0", an icon for "1".
        ASSERT_EQ(snare->GetDeleteIcon() != nullptr, soundDesign);
        if (!soundDesign)
            continue;
        EXPECT_FALSE(snare->GetDeleteIcon()->isVisible());
        snare->mouseEnter(hover(*snare));
        EXPECT_TRUE(snare->GetDeleteIcon()->isVisible()) << "shown on hover";
    }
    // Dropped again so that later tests don't inherit an instance that was created under the
    // temporary root.
    Resources::DestroyInstance();
}

TEST_F(MCBBrowserTest, ADoubleClickOnAnItemReportsOneClickAndOneDoubleClick)
{
    // Both click flags are off, so the first click leaves the browser open and the selection on
    // Piano, and each stage can be observed separately.
    ASSERT_EQ(mGui.Build(R"(default-item="Keys/Piano" close-on-click="0" select-on-click="0")"), "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    IMCBBrowserItem* organ = browser.GetColumns()[1]->GetItem(1);
    ASSERT_NE(organ, nullptr);
    ASSERT_EQ(organ->GetText(), "Organ");
    // The click count is what tells the release of a first click (1) from that of a second (2).
    const auto event = [organ](int clicks) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, juce::ModifierKeys(),
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, organ, organ, juce::Time::getCurrentTime(),
                                {5.0f, 5.0f}, juce::Time::getCurrentTime(), clicks, false);
    };
    organ->mouseDown(event(1));
    organ->mouseUp(event(1));
    ASSERT_NE(browser.GetPreSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Organ") << "the first click";
    EXPECT_TRUE(browser.isVisible());
    // Moved elsewhere in between: the second click of the double click must not come back to Organ.
    browser.OnItemClicked(1, 0);
    ASSERT_EQ(browser.GetPreSelectedNode()->GetName(), "Piano");
    // Fetched again because the click in between may have refilled the column with other items.
    organ = browser.GetColumns()[1]->GetItem(1);
    organ->mouseDown(event(2));
    // A release with count 2 is not passed on as a click. If it were, the pre-selection would jump
    // back to Organ.
    organ->mouseUp(event(2));
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Piano") << "no second click";
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Piano");
    // What gets selected is the browser's pre-selection, Piano, not Organ, the item that received
    // the event.
    organ->mouseDoubleClick(event(2));
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Piano") << "the double click takes the pre-selection";
    EXPECT_FALSE(browser.isVisible()) << "and closes";
}

// Runs the browser's slot `name` (made on demand), with `text` for a text slot.
void RunSlot(IMCBBrowser& browser, const std::string& name, const std::string* text = nullptr)
{
    // The slot comes out of a boost::any, so the cast must match its exact type: a function taking
    // a text, or one taking nothing. Calling a text slot without a text would throw bad_any_cast.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(browser.GetSlot(name, entry)) << name;
    if (text)
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(*text);
    else
        boost::any_cast<std::function<void()>>(entry.value)();
}

TEST_F(MCBBrowserTest, NavigationSlotsByName)
{
    // Each row starts on Drums/Kick, runs its slots in order, then compares the selected and the
    // marked node. The attributes and the visibility together decide whether a step selects or
    // only pre-selects.
    struct Case
    {
        const char* attributes;
        bool shown;
        std::vector<const char*> slots;
        const char* selected;
        const char* preSelected;
    };
    // In the fifth row the marks go Kick, Snare, Kick, Organ while Kick stays selected. In "Back,
    // NavigateToNext, Validate" Back marks Drums, the next step goes to its sibling Fx, and
    // validating that folder marks its first child, Verb, without selecting it.
    const Case cases[] = {
        // Hidden, or selecting on click: the step selects at once.
        {"", false, {"Next"}, "Snare", "Snare"},
        {"", false, {"Previous"}, "Organ", "Organ"},
        {R"(select-on-click="1")", true, {"Next"}, "Snare", "Snare"},
        // Shown with pre-selection: the step only pre-selects.
        {R"(select-on-click="0")", true, {"Next"}, "Kick", "Snare"},
        {R"(select-on-click="0")", true, {"Next", "Previous", "Previous"}, "Kick", "Organ"},
        {"", true, {"Back"}, "Kick", "Drums"},
        // Validating a folder goes into it instead.
        {"", true, {"Back", "Validate"}, "Kick", "Kick"},
        {"", true, {"Back", "NavigateToNext", "Validate"}, "Kick", "Verb"},
        {"", true, {"NavigateToNext", "Validate"}, "Snare", "Snare"},
    };
    for (const Case& c : cases)
    {
        // Joins attributes and slots, because no single field identifies a row: several share the
        // same attributes.
        std::string trace = c.attributes;
        for (const char* slot : c.slots)
            trace += std::string(" ") + slot;
        SCOPED_TRACE(trace);
        ASSERT_EQ(mGui.Build(std::string(R"(default-item="Drums/Kick" )") + c.attributes), "");
        IMCBBrowser& browser = mGui.Browser();
        // Visibility is set explicitly in both directions, so no row depends on the state in which
        // the build left the browser.
        if (c.shown)
            browser.OpenComponent();
        else
            browser.CloseComponent();
        for (const char* slot : c.slots)
            RunSlot(browser, slot);
        ASSERT_NE(browser.GetSelectedNode(), nullptr);
        EXPECT_EQ(browser.GetSelectedNode()->GetName(), std::string(c.selected));
        // The marked node is defined in every row: after a step that selects, it is the same node
        // as the selection.
        ASSERT_NE(browser.GetMarkedNode(), nullptr);
        EXPECT_EQ(browser.GetMarkedNode()->GetName(), std::string(c.preSelected));
    }
}

TEST_F(MCBBrowserTest, VisibilityAndColourSlotsByName)
{
    ASSERT_EQ(mGui.Build(R"(default-item="Keys/Piano")"), "");
    IMCBBrowser& browser = mGui.Browser();
    // Starts from a known hidden state, so the first toggle must show and the second must hide.
    browser.CloseComponent();
    RunSlot(browser, "ToggleVisibleBrowser");
    EXPECT_TRUE(browser.isVisible());
    RunSlot(browser, "ToggleVisibleBrowser");
    EXPECT_FALSE(browser.isVisible());
    RunSlot(browser, "OpenBrowser");
    EXPECT_TRUE(browser.isVisible());
    RunSlot(browser, "CloseBrowser");
    EXPECT_FALSE(browser.isVisible());

    RunSlot(browser, "OpenBrowser");
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    IMCBBrowserItem* piano = browser.GetColumns()[1]->GetItem(0);
    ASSERT_NE(piano, nullptr);
    // The active background belongs to selected items, so the colour change can be seen at once
    // only on an item that is selected.
    ASSERT_TRUE(piano->IsSelected());
    const std::string green = "0xff00c000";
    RunSlot(browser, "SetItemsBGActiveColor", &green);
    EXPECT_EQ(piano->Background().GetColour().getARGB(), 0xff00c000u);
    EXPECT_EQ(piano->HoverDrawable().Background().GetColour().getARGB(), 0xff00c000u) << "the hover look follows";
    // The column's item template takes the colour too, not just the items already on show.
    EXPECT_EQ(browser.GetColumns()[1]->GetItemTemplate()->GetToggleRecord().mOnBackgroundColour.getARGB(), 0xff00c000u);
}

TEST_F(MCBBrowserTest, ItemsTellTheirListenersOfNoClick)
{
    // Notes the name of each component whose click is reported, which tells the two sources below
    // apart.
    struct ClickRecorder : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override
        {
            mClicked.push_back(component->getName().toStdString());
        }
        std::vector<std::string> mClicked;
    };
    ASSERT_EQ(mGui.Build(R"(default-item="Keys/Piano")"), "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    ASSERT_FALSE(browser.GetColumns().empty());
    IMCBBrowserItem* item = browser.GetColumns()[0]->GetItem(0);
    ASSERT_NE(item, nullptr);
    DeclarativeUI::SmartComponent other("Other");
    ClickRecorder recorder;
    // The second click of a double click: the item hands nothing to its browser, so the columns stay.
    const auto up = [](DeclarativeUI::SmartComponent& on) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, juce::ModifierKeys(),
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                juce::Time::getCurrentTime(), 2, false);
    };
    // The plain component is the control case: the same event on it is reported, so the item's
    // empty list means silence and not a broken recorder.
    const struct
    {
        DeclarativeUI::SmartComponent* component;
        std::vector<std::string> clicked;
    } cases[] = {
        {item, {}},
        {&other, {"Other"}},
    };
    for (const auto& c : cases)
    {
        recorder.mClicked.clear();
        c.component->AddListener(&recorder);
        c.component->mouseUp(up(*c.component));
        // The recorder is a local of this test, while the item lives on in the fixture, so it must
        // be taken off before the test ends.
        c.component->RemoveListener(&recorder);
        EXPECT_EQ(recorder.mClicked, c.clicked) << c.component->getName();
    }
}

TEST_F(MCBBrowserTest, SubMenuIconShowsWithThePreSelectionOfAFolder)
{
    // Builds the browser with or without a pre-selected colour in the item template. The child
    // titled "b_item_SubMenuIcon" is the icon that folder items receive.
    const auto build = [&](const char* preSelectedColour) {
        return mGui.BuildComponents(
            R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" default-item="Keys/Piano" )" +
            std::string(MemoryBrowserGui::kStrip) + ">" + MemoryBrowserGui::kStripChildren +
            R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)"
            R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30" )" + preSelectedColour + ">" +
            R"(<smartcomponent title="b_item_SubMenuIcon" x="180" y="5" w="15" h="20"/>)"
            R"(</MCBBrowsertextitem></test-mcbbrowser>)");
    };
    struct Case
    {
        const char* colour;
        int state;
        bool shown;
    };
    // The icon needs both a pre-selected state and a pre-selected background colour: the same
    // state without the colour hides it. The bare 4, given beside the four named states, hides the
    // icon as well but leaves the item selected.
    const Case cases[] = {{R"(bg-color-pre-selected="#ff0000c0")", IMCBBrowserItem::kNormal, false},
                          {R"(bg-color-pre-selected="#ff0000c0")", IMCBBrowserItem::kPreSelected, true},
                          {R"(bg-color-pre-selected="#ff0000c0")", IMCBBrowserItem::kSelected, false},
                          {R"(bg-color-pre-selected="#ff0000c0")", IMCBBrowserItem::kSelectedAndPreSelected, true},
                          {"", IMCBBrowserItem::kPreSelected, false},
                          {R"(bg-color-pre-selected="#ff0000c0")", 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.colour) + " state " + std::to_string(c.state));
        ASSERT_EQ(build(c.colour), "");
        mGui.Browser().OpenComponent();
        MCBBrowserListContainer& folders = *mGui.Browser().GetColumns()[0];
        // Row 1 of column 0 is the folder Drums. Column 1 shows the children of Keys, whose row 0
        // is the leaf Piano.
        IMCBBrowserItem* drums = folders.GetItem(1);
        ASSERT_NE(drums, nullptr);
        ASSERT_NE(drums->GetSubMenuIcon(), nullptr) << "a folder gets the icon";
        EXPECT_EQ(mGui.Browser().GetColumns()[1]->GetItem(0)->GetSubMenuIcon(), nullptr) << "a leaf has none";
        // Icon and selection are both switched on first, so an expected "hidden" or "unselected"
        // can come only from ApplyVisualState.
        drums->GetSubMenuIcon()->setVisible(true);
        drums->SetSelected(true);
        drums->ApplyVisualState(*folders.GetItemTemplate(), c.state);
        EXPECT_EQ(drums->GetSubMenuIcon()->isVisible(), c.shown);
        EXPECT_EQ(drums->IsSelected(), c.state != IMCBBrowserItem::kNormal)
            << "only the normal state unselects";
    }
}

TEST_F(MCBBrowserTest, RandomLeafAndRestrictions)
{
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Drums/Kick")"), "");
    auto& browser = mGui.Browser();
    std::vector<std::size_t> counts;
    // Replaces the random draw with one that takes the last candidate and records how many there
    // were. The lambda refers to the local list, so the list must live as long as draws can
    // happen.
    browser.SetUniformIndex([&counts](std::size_t count) {
        counts.push_back(count);
        return count - 1;
    });
    browser.SelectRandomLeaf();
    // Keys has 2 leaves, Drums 3 and Fx 1, which makes a single draw among 6; index 5 is Verb. The
    // folders themselves are no candidates.
    EXPECT_EQ(counts, (std::vector<std::size_t>{6})) << "every leaf of the tree";
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Verb");
    EXPECT_EQ(mGui.Text(10), "Fx/Verb");

    // Empty brackets make folders without children, so the tree has nodes but not one leaf.
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Keys")", "Keys[] Fx[]"), "");
    // Any draw would throw, so the check below also proves that the function isn't asked for an
    // index among zero candidates.
    mGui.Browser().SetUniformIndex([](std::size_t) -> std::size_t { throw std::logic_error("no draw expected"); });
    EXPECT_NO_THROW(mGui.Browser().SelectRandomLeaf()) << "a tree without leaves draws nothing";
}

TEST_F(MCBBrowserTest, SignalsOutsideTheMapAreLogged)
{
    // The capture is in place before the browser exists, and it listens to the "gui" channel,
    // where the error is expected.
    LogCapture log({"gui"});
    ASSERT_EQ(mGui.Build(""), "");
    // An unknown name is logged with the browser's title and doesn't throw.
    mGui.Browser().EmitBrowserSignal("Nope", "x");
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Signal not found for browser b : Nope"));
    EXPECT_NO_THROW(mGui.Browser().EmitBrowserSignal("ItemNameChanged", "x")) << "no connection: nothing emitted";
}

TEST_F(MCBBrowserTest, DummyItemWritesEmptyTexts)
{
    // The attribute separates folder and entry with two slashes, while the resulting node is found
    // under the ordinary path "None/Empty". The tree text doesn't contain it, so the browser
    // itself adds it.
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(dummy-item="None//Empty" pre-selection="0")"), "");
    auto& browser = mGui.Browser();
    MCBTreeNode* dummy = browser.GetRoot()->FindByPath("None/Empty");
    ASSERT_NE(dummy, nullptr);
    browser.SelectNode(dummy, false, false);
    // The node has a name and a path, yet selecting it writes empty texts for both, so the
    // parameters read as if nothing were chosen.
    EXPECT_EQ(mGui.Text(10), "");
    EXPECT_EQ(mGui.Text(12), "");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::JuceCorvaneLib
{
namespace
{

TEST(MCBBrowserRules, LegacyParameterRebuildsTheTree)
{
    TempTree tree;
    // Reorder rules are read from the resources folder; this one marks Fx as legacy content at the
    // root.
    tree.Touch("resources/reorder.txt", "Fx;##ROOT;##LEGACY\n");
    // The folder is global state, so it is set before the build that looks for the file.
    Resources::GetInstance().SetResourcesFolder(tree.Path("resources"));
    {
        test::MemoryBrowserGui gui;
        ASSERT_EQ(gui.Build(std::string(test::MemoryBrowserGui::kRoles) + R"(reorder-file="reorder.txt")"), "");
        auto& browser = gui.Browser();
        EXPECT_EQ(browser.GetRoot()->FindByPath("Fx"), nullptr) << "legacy content is dropped by default";
        // Taken as a baseline, because the build itself has already made the tree; the checks
        // below count only what is added.
        const int builds = browser.mBuilds;

        // The controller of parameter 14 is changed directly, which alone tells the browser
        // nothing. UpdateViewFromModel then delivers the change.
        auto& legacy = static_cast<DeclarativeUI::RecordingController&>(
            browser.GetParameterControllerAt(browser.GetParamIdxFromId(14)));
        legacy.mValue = 1.0f;
        browser.UpdateViewFromModel(14);
        // Exactly one rebuild for the change, and with the legacy content active Fx is back along
        // with its child.
        EXPECT_EQ(browser.mBuilds, builds + 1);
        EXPECT_TRUE(browser.IsLegacyActive());
        EXPECT_NE(browser.GetRoot()->FindByPath("Fx/Verb"), nullptr);

        legacy.mValue = 0.0f;
        browser.UpdateViewFromModel(14);
        EXPECT_EQ(browser.GetRoot()->FindByPath("Fx"), nullptr);
        browser.UpdateViewFromModel(10);
        // Switching on and off accounts for the two extra builds; the update for parameter 10 adds
        // none.
        EXPECT_EQ(browser.mBuilds, builds + 2) << "other parameters rebuild nothing";
    }
    // Runs after the inner scope has destroyed the browser, so no browser is left that could look
    // into the folder.
    Resources::GetInstance().SetResourcesFolder("");
}

TEST(MCBBrowserRules, RandomRestrictionNarrowsTheDrawToTheGroupsOfTheCurrentEntry)
{
    // Tree: Keys[Piano Organ] Drums[Kick Snare Tom] Fx[Verb]; the draw always takes the last candidate.
    struct Case
    {
        // The group of this entry, its first-column folder, decides which lines of the file apply.
        const char* defaultItem;
        const char* file;
        // The number of candidates offered to the draw, which counts a repeated leaf each time.
        std::size_t leaves;
        const char* drawn;
    };
    // A line applies when it names the current group, and then all its groups join the draw. In
    // the first row "Drums;Fx" gives 3 + 1 = 4, and the unknown Nope is in a line that doesn't
    // apply. No line names Drums in the fourth row, so all 6 leaves stay in. The last row gives 3
    // + 1 + 3 = 7 and ends on Tom.
    const Case cases[] = {
        {"Drums/Kick", "Drums;Fx\nKeys;Nope\n", 4, "Verb"},
        {"Keys/Piano", "Drums;Fx\nKeys\n", 2, "Organ"},
        {"Fx/Verb", "Keys;Fx\nNope;Drums\n", 3, "Verb"},
        {"Drums/Kick", "Keys;Fx\n", 6, "Verb"},
        // A group named by two matching lines counts its leaves twice.
        {"Drums/Kick", "Drums;Fx\nDrums\n", 7, "Tom"},
    };
    TempTree tree;
    Resources::GetInstance().SetResourcesFolder(tree.Path("resources"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.defaultItem) + " with " + c.file);
        // Rewritten before each build; the browser of the previous round is already gone, since it
        // lives inside the loop body.
        tree.Touch("resources/random.txt", c.file);
        test::MemoryBrowserGui gui;
        ASSERT_EQ(gui.Build(std::string(test::MemoryBrowserGui::kRoles) + R"(random-restriction-file="random.txt" )"
                            + "default-item=\"" + c.defaultItem + "\""),
                  "");
        auto& browser = gui.Browser();
        std::vector<std::size_t> counts;
        browser.SetUniformIndex([&counts](std::size_t count) {
            counts.push_back(count);
            return count - 1;
        });
        browser.SelectRandomLeaf();
        // One draw with the expected count. This is what tells the first row from the fourth, as
        // both end on Verb.
        EXPECT_EQ(counts, (std::vector<std::size_t>{c.leaves}));
        ASSERT_NE(browser.GetSelectedNode(), nullptr);
        EXPECT_EQ(browser.GetSelectedNode()->GetName(), c.drawn);
    }
    // Puts the global folder back for the tests that follow.
    Resources::GetInstance().SetResourcesFolder("");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
