// The custom combo box: the panel's item buttons found by name, kept in step with the
// parameter, a click that writes one item in one gesture and closes (or not) the panel, and the
// texts of a missing or unfit panel.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/combobox/ComboboxCustom.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The same id is written out as param="5" in the XML of the tests and as the number after "set" in
// the expected journal entries, so all of them change together. With three items, item i has the
// value i / 2: 0, 0.5 and 1.
constexpr std::int32_t kThreeItems = 5; // a recording controller with the items item0, item1, item2

// A test registers it on the combo box by plain pointer, so it has to be removed again before it
// leaves scope; the box lives on until TearDown.
struct PressCounter : ISmartComponentListener
{
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

// Builds a small GUI from XML text under mRoot for each test. Every call to Build deletes the
// previous tree and replaces the builder, so a box, button, controller or journal reference taken
// earlier is dead afterwards and has to be fetched again.
class ComboboxCustomTest : public ::testing::Test
{
protected:
    /// The panel "Menu" with `buttons`, then the combo box "CC" with `attributes`; null on failure.
    ComboboxCustom* Build(const std::string& attributes, const std::string& buttons = kThreeButtons,
                          const std::string& siblings = "")
    {
        // The old tree goes while the builder holding its parameters still exists; replacing the
        // builder first would leave elements alive without the parameters they were bound to.
        // TearDown keeps the same order.
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        mBuilder->mParameters.mRecordGestures = true;
        // The count has to be set before BuildText, because the combo box collects one button
        // entry per item while it is being built.
        mBuilder->mParameters.mItemCounts[kThreeItems] = 3;
        if (!mItemTexts.empty())
        {
            mBuilder->mParameters.mItemNames[kThreeItems] = mItemTexts;
        }
        // The order in the XML matters: the combo box looks up "Menu" and any container reference
        // when it is created, so the panel and the siblings are written before it. `attributes`
        // lands inside the combo box tag, which is closed only after it.
        const bool built = mBuilder->BuildText(
            R"(<rootnode><components x="0" y="0" w="400" h="300"><toplevel title="Menu" x="0" y="0" w="100" h="100">)" +
            buttons + "</toplevel>" + siblings + R"(<combobox-custom title="CC" x="200" y="150" w="100" h="20" param="5" custom-comp="Menu" )" + attributes +
            "/></components></rootnode>");
        mError = mBuilder->GetLastError();
        return built ? dynamic_cast<ComboboxCustom*>(mBuilder->FindComponent("CC")) : nullptr;
    }
    // Null when the name is unknown or belongs to something other than a button, so a misspelt
    // name in an expected button list compares as "no button".
    ButtonBase* Button(const std::string& name) { return dynamic_cast<ButtonBase*>(mBuilder->FindComponent(name)); }
    // Calls the box's listener method directly with the named component as the source. The
    // button's own mouse handling does not run, so its toggle state stays as it was unless the
    // test or the box changes it. The component must exist, as it is dereferenced.
    void Click(ComboboxCustom& box, const std::string& name)
    {
        SmartComponent* target = mBuilder->FindComponent(name);
        box.onSmartComponentClicked(target, MouseOn(*target, {2, 2}, {2, 2}));
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    // The names are the panel's title, an underscore and "Item" with a number counted from 1,
    // while items are counted from 0: item 2 belongs to Menu_Item3. Menu_Close is no item and
    // stays out of the item button list.
    static constexpr const char* kThreeButtons =
        R"(<ibutton title="Menu_Item1" x="0" y="0" w="100" h="20"/><ibutton title="Menu_Item2" x="0" y="20" w="100" h="20"/>)"
        R"(<ibutton title="Menu_Item3" x="0" y="40" w="100" h="20"/><ibutton title="Menu_Close" x="0" y="60" w="100" h="20"/>)";

    // Declared first and therefore destroyed last, so that JUCE is still initialised while the
    // root component and the builder are torn down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::string mError;
    /// The parameter's item texts for the next Build; item0..item2 when empty.
    std::vector<std::string> mItemTexts;
};

} // namespace

// Covers both ways of naming a button: by number, where item 0 is Menu_Item1, and by item text
// with item-use-text-array, where item 1 is Menu_item1.
TEST_F(ComboboxCustomTest, ItemButtonsAreFoundByNumberOrByTextAndAClickWritesOneItem)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(box->GetItemName(0), "Menu_Item1");
    ASSERT_EQ(box->GetItemButtons().size(), 3u);
    EXPECT_EQ(box->GetItemButtons()[2], Button("Menu_Item3"));
    EXPECT_EQ(box->GetCloseButton(), Button("Menu_Close"));
    std::vector<int> clicks;
    const auto connection = test::ListenTo<void(int)>(*box, "ClickOnItem", [&](int i) { clicks.push_back(i); });

    box->OpenCustomComponent();
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(box->GetCustomComponent()->isVisible());
    auto& journal = mBuilder->mParameters.mJournal;
    // Cleared after the opening, so that the comparison below sees the click's writes alone.
    journal.clear();
    Click(*box, "Menu_Item3");
    // The third of three items is 2 / 2 = 1. Comparing the whole journal also rules out a second
    // write for the same click.
    EXPECT_EQ(journal, (std::vector<std::string>{"set 5 1.000000 notify"}));
    EXPECT_EQ(clicks, (std::vector<int>{2}));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(box->GetCustomComponent()->isVisible());

    // A click while the panel is closed changes nothing.
    journal.clear();
    Click(*box, "Menu_Item1");
    EXPECT_TRUE(journal.empty());

    box = Build("item-use-text-array=\"1\"", R"(<ibutton title="Menu_item1" x="0" y="0" w="10" h="10"/>)");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(box->GetItemName(1), "Menu_item1");
    // The list keeps one entry per item, null where no button was found, so that an index into it
    // is still the item number.
    EXPECT_EQ(box->GetItemButtons(), (std::vector<ButtonBase*>{nullptr, Button("Menu_item1"), nullptr}))
        << "only the buttons found; the others cannot be clicked";
}

// Goes through the ways a panel can close: a double click, the close button, a click on the
// panel's surface, and the panel hiding itself.
TEST_F(ComboboxCustomTest, ClosingFollowsTheClickFlagsAndThePanelsOwnHiding)
{
    ComboboxCustom* box = Build("close-on-double-click=\"1\"");
    ASSERT_NE(box, nullptr) << mError;
    box->OpenCustomComponent();
    auto& journal = mBuilder->mParameters.mJournal;
    journal.clear();
    Button("Menu_Item1")->SetToggleState(false); // as the button's own click would have turned it
    Click(*box, "Menu_Item1");
    EXPECT_TRUE(box->IsOpen()) << "a single click selects and keeps the panel open";
    EXPECT_EQ(journal, (std::vector<std::string>{"set 5 0.000000 notify"}));
    // Item 0 was current already, so the write changes no value. The box still has to turn the
    // button on again, or the open panel would show no current item after a click on the selected
    // one.
    EXPECT_TRUE(Button("Menu_Item1")->GetToggleState()) << "the open panel marks the current item again";
    SmartComponent* item1 = mBuilder->FindComponent("Menu_Item1");
    {
        std::vector<int> clicks;
        const auto connection = test::ListenTo<void(int)>(*box, "ClickOnItem", [&](int i) { clicks.push_back(i); });
        journal.clear();
        // The handler is called without a preceding single click, so the one write and the one
        // signal below come from the double click itself.
        box->onSmartComponentDoubleClicked(item1, MouseOn(*item1, {2, 2}, {2, 2}));
        EXPECT_FALSE(box->IsOpen());
        EXPECT_EQ(journal, (std::vector<std::string>{"set 5 0.000000 notify"})) << "the double click writes its item too";
        EXPECT_EQ(clicks, (std::vector<int>{0}));
    }

    // Without close-on-double-click a double click on an open panel does nothing of its own.
    box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    box->OpenCustomComponent();
    item1 = mBuilder->FindComponent("Menu_Item1");
    mBuilder->mParameters.mJournal.clear(); // the new builder's journal
    box->onSmartComponentDoubleClicked(item1, MouseOn(*item1, {2, 2}, {2, 2}));
    EXPECT_TRUE(mBuilder->mParameters.mJournal.empty());
    EXPECT_TRUE(box->IsOpen());

    // A fraction such as "0.5" counts as off, just like "0"; being different from zero is not
    // enough. The close button works whatever the flag says.
    for (const char* flag : {"0", "0.5"})
    {
        box = Build(std::string("close-on-click=\"") + flag + "\"");
        ASSERT_NE(box, nullptr) << mError;
        EXPECT_FALSE(box->IsClosingOnClick()) << flag;
        box->OpenCustomComponent();
        // "Menu" is the panel itself, so this stands for a click beside the buttons. It reaches
        // the box through the same listener method as a button click.
        Click(*box, "Menu");
        EXPECT_TRUE(box->IsOpen()) << flag;
        Click(*box, "Menu_Close");
        EXPECT_FALSE(box->IsOpen()) << flag;
    }

    // By default, and with "1", a click on the panel's own surface closes it.
    for (const char* attribute : {"", "close-on-click=\"1\""})
    {
        box = Build(attribute);
        ASSERT_NE(box, nullptr) << mError;
        EXPECT_TRUE(box->IsClosingOnClick()) << attribute;
        box->OpenCustomComponent();
        Click(*box, "Menu");
        EXPECT_FALSE(box->IsOpen()) << attribute;
        EXPECT_FALSE(box->GetCustomComponent()->isVisible()) << attribute;
    }

    box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    box->OpenCustomComponent();
    // The box is not told directly here; it has to notice that its panel was hidden. If its open
    // state stayed set, it would treat a hidden panel as open.
    box->GetCustomComponent()->CloseComponent();
    EXPECT_FALSE(box->IsOpen()) << "hiding the panel by its own means clears open";
}

TEST_F(ComboboxCustomTest, ButtonsFollowTheExclusionsDisabledItemsAndTheCurrentItem)
{
    // The attributes use the item texts, which count from 0, while the buttons count from 1:
    // excluding item1 hides Menu_Item2, and disabling item2 disables Menu_Item3.
    ComboboxCustom* box = Build("exclude-elements=\"item1\" disable-elements=\"item2\"");
    ASSERT_NE(box, nullptr) << mError;
    box->OpenCustomComponent();
    EXPECT_TRUE(Button("Menu_Item1")->GetToggleState()) << "item 0 is current";
    EXPECT_FALSE(Button("Menu_Item3")->GetToggleState());
    EXPECT_FALSE(Button("Menu_Item2")->isVisible()) << "excluded";
    EXPECT_FALSE(Button("Menu_Item3")->isEnabled()) << "disabled";
    EXPECT_TRUE(Button("Menu_Item1")->isEnabled());
}

// A press needs two things, an enabled box and a valid parameter. The test takes away one at a
// time and reads from the log that the message reports the state of both.
TEST_F(ComboboxCustomTest, APressOpensThePanelOnlyWhenEnabledAndBoundElseSaysWhy)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    const juce::MouseEvent press = MouseOn(*box, {2, 2}, {2, 2});
    box->mouseDown(press);
    EXPECT_TRUE(box->IsOpen());
    box->GetCustomComponent()->CloseComponent();

    // Starts after the press that succeeded, so that the captured lines belong to the refused
    // ones.
    LogCapture log({"parameters"});
    box->setEnabled(false);
    box->mouseDown(press);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(log.Contains("isMouseEnabled() = 0"));
    EXPECT_TRUE(log.Contains("GetParameterController().IsValid() = 1"));

    // Without this, lines from the first refusal would still be in the capture when the second one
    // is checked.
    log.Clear();
    box->setEnabled(true);
    // An id of -1 makes the controller report itself invalid while the box stays enabled, the
    // reverse of the case before.
    static_cast<RecordingController&>(box->GetParameterController(kThreeItems)).mId = -1; // released
    box->mouseDown(press);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(log.Contains("isMouseEnabled() = 1"));
    EXPECT_TRUE(log.Contains("GetParameterController().IsValid() = 0"));
}

// The setup is done by hand instead of through Build, which would add a proper panel named "Menu"
// to each case.
TEST_F(ComboboxCustomTest, AMissingOrUnfitPanelGivesItsText)
{
    struct Case
    {
        std::string xml;
        const char* error;
        const char* location; // the operation that throws
    };
    const char* kCreate = "Corvane::JuceCorvaneLib::ComboboxCustom::Create";
    // In order: no custom-comp at all; a panel declared after the combo box while another
    // component is already loaded; a name looked up before anything is loaded, which has a text of
    // its own; and a component that is found but is of a type that cannot hold a reference
    // position.
    const std::vector<Case> cases = {
        {R"(<combobox-custom title="CC" x="0" y="0" w="10" h="10" param="5"/>)",
         "Attribute (custom-comp) required not defined", kCreate},
        {R"(<smartcomponent title="Any" x="0" y="0" w="5" h="5"/><combobox-custom title="CC" x="0" y="0" w="10" h="10" param="5" custom-comp="Later"/><toplevel title="Later" x="0" y="0" w="10" h="10"/>)",
         "The custom component Later has not been found.", kCreate},
        {R"(<combobox-custom title="CC" x="0" y="0" w="10" h="10" param="5" custom-comp="Any"/>)",
         "The RootComponent has not yet loaded its children so the custom component Any cannot be found. \nPlease "
         "move the custom component definition outside of this component",
         kCreate},
        {R"(<smartcomponent title="Plain" x="0" y="0" w="5" h="5"/><combobox-custom title="CC" x="0" y="0" w="10" h="10" param="5" custom-comp="Plain"/>)",
         "The window associated to ComboboxCustom CC needs to be a ReferencePositionHandler.",
         "Corvane::JuceCorvaneLib::ComboboxCustom::SetUpCustomComponent"},
    };
    for (const Case& c : cases)
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        mBuilder->mParameters.mItemCounts[kThreeItems] = 3;
        EXPECT_FALSE(mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + c.xml +
                                         "</components></rootnode>"));
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos) << mBuilder->GetLastError();
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, c.location, 0);
    }
}

// The names in rf-container-ref are separated by semicolons. Unknown names are passed over and the
// last known one wins, so "Frame;Frame2" gives Frame2 and "Frame;Nowhere" gives Frame. Without the
// attribute the combo box itself is the reference; a list in which no name is known leaves none.
TEST_F(ComboboxCustomTest, ContainerReferencesPlaceThePanelAgainstTheLastKnownOne)
{
    struct Case
    {
        const char* containers;
        const char* placedAgainst; // null: no reference at all
    };
    // The frames are known by the time the combo box is read; "Nowhere" is not.
    const std::string frames = R"(<smartcomponent title="Frame" x="50" y="150" w="300" h="140"/>)"
                               R"(<smartcomponent title="Frame2" x="60" y="160" w="200" h="100"/>)";
    const std::vector<Case> cases = {
        {"", "CC"},
        {"Frame;Nowhere", "Frame"},
        {"Nowhere;Frame", "Frame"},
        {"Nowhere", nullptr},
        {"Frame;Frame2", "Frame2"},
    };
    for (const Case& c : cases)
    {
        // For the first case the attribute is left out altogether, which is not the same as a list
        // whose names are all unknown.
        const std::string attributes = *c.containers == '\0' ? std::string() : std::string("rf-container-ref=\"") + c.containers + "\"";
        ComboboxCustom* box = Build(attributes, kThreeButtons, frames);
        ASSERT_NE(box, nullptr) << c.containers << ": " << mError;
        const ReferencePosition& position = box->GetReferencePosition();
        if (c.placedAgainst == nullptr)
        {
            // There is nothing more to compare here, and at("CC") below would throw on an empty
            // map.
            EXPECT_TRUE(position.mReferences.empty()) << c.containers;
            continue;
        }
        ASSERT_EQ(position.mReferences.size(), 1u) << c.containers;
        // The entry is filed under the combo box's title even when the component behind it is one
        // of the frames.
        EXPECT_EQ(position.mReferenceName, "CC") << c.containers;
        EXPECT_EQ(position.mReferences.at("CC"), mBuilder->FindComponent(c.placedAgainst)) << c.containers;
    }
}

TEST_F(ComboboxCustomTest, TheSlotsOpenAndCloseThePanelAndAHiddenPanelCatchesUpAtItsOpening)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    auto& parameter = static_cast<RecordingController&>(box->GetParameterController(kThreeItems));
    // Plays a change coming from the parameter's side. Value and index are set together because
    // they have to agree: item 1 is 0.5, item 2 is 1. The view learns of it through
    // UpdateViewFromModel, not through a click.
    const auto setItem = [&](int item) {
        parameter.mValue = static_cast<float>(item) / 2.0f;
        parameter.mItemIndex = item;
        box->UpdateViewFromModel(kThreeItems);
    };
    const auto onStates = [&] {
        std::vector<bool> states;
        for (const char* name : {"Menu_Item1", "Menu_Item2", "Menu_Item3"})
            states.push_back(Button(name)->GetToggleState());
        return states;
    };
    ASSERT_TRUE(CallSlot<void()>(*box, "OpenCustomCompVoid"));
    EXPECT_TRUE(box->GetCustomComponent()->isVisible());
    EXPECT_EQ(onStates(), (std::vector<bool>{true, false, false}));
    setItem(1);
    EXPECT_EQ(onStates(), (std::vector<bool>{false, true, false})) << "an open panel follows at once";

    ASSERT_TRUE(CallSlot<void()>(*box, "CloseCustomComp"));
    EXPECT_FALSE(box->GetCustomComponent()->isVisible());
    EXPECT_FALSE(box->IsOpen());
    setItem(2);
    // The parameter is at item 2 by now, but the buttons still show item 1, the last state from
    // while the panel was open.
    EXPECT_EQ(onStates(), (std::vector<bool>{false, true, false})) << "a hidden panel waits";
    // The text handed to this slot does not choose a panel: "any" names none, and the box's own
    // panel opens.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(*box, "OpenCustomComp", std::string("any")));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(onStates(), (std::vector<bool>{false, false, true})) << "and catches up when it opens";
}

// Neither text is touched without its attribute, so buttons declared without a text stay empty.
// With set-item-text each button gets its item's text at the opening.
TEST_F(ComboboxCustomTest, TheOpeningSetsThePanelTextAndTheItemTextsWhenAsked)
{
    struct Case
    {
        const char* attributes;
        const char* panelText;
        std::vector<std::string> buttonTexts;
    };
    const Case cases[] = {
        {"", "", {"", "", ""}},
        {"set-item-text=\"1\" custom-comp-text=\"Pick one\"", "Pick one", {"item0", "item1", "item2"}},
    };
    for (const Case& c : cases)
    {
        ComboboxCustom* box = Build(c.attributes);
        ASSERT_NE(box, nullptr) << mError;
        box->OpenCustomComponent();
        EXPECT_EQ(box->GetCustomComponent()->GetText(), c.panelText) << c.attributes;
        std::vector<std::string> texts;
        for (const char* name : {"Menu_Item1", "Menu_Item2", "Menu_Item3"})
            texts.push_back(Button(name)->GetText());
        EXPECT_EQ(texts, c.buttonTexts) << c.attributes;
    }
}

// The panel moves only when it is open and mChangePosition is set: x is 0.25 * 400 = 100 and y is
// 0.5 * 300 = 150. In the other two cases it stays at (7, 9), where the test put it.
TEST_F(ComboboxCustomTest, ARelayoutPutsAnOpenPanelBackAtItsFractions)
{
    struct Case
    {
        bool open;
        bool changePosition;
        juce::Point<int> at; // the panel's position after the relayout, in a 400 x 300 parent
    };
    const Case cases[] = {
        {true, true, {100, 150}},
        {true, false, {7, 9}},
        {false, true, {7, 9}},
    };
    for (const Case& c : cases)
    {
        ComboboxCustom* box = Build("");
        ASSERT_NE(box, nullptr) << mError;
        if (c.open)
        {
            box->OpenCustomComponent();
        }
        // Changed after the opening, so that the opening cannot already have placed the panel at
        // these fractions; the relayout has to do it.
        ReferencePosition& position = box->GetReferencePosition();
        position.mX = 0.25f;
        position.mY = 0.5f;
        position.mChangePosition = c.changePosition;
        box->GetCustomComponent()->setTopLeftPosition(7, 9);
        box->UpdateChildrenBounds();
        EXPECT_EQ(box->GetCustomComponent()->getPosition(), c.at) << c.open << " " << c.changePosition;
        EXPECT_EQ(box->GetCustomComponent()->getWidth(), 100) << "its own size";
    }
}

TEST_F(ComboboxCustomTest, AfterARelayoutTheNextTextIsPlacedInTheNewTextArea)
{
    ComboboxCustom* box = Build(R"(display-drop-down="1" text-x="0" text-y="0" text-w="100" text-h="20")");
    ASSERT_NE(box, nullptr) << mError;
    const juce::Rectangle<float> before = box->Text().GetBounds();
    box->setSize(100, 40);
    box->UpdateChildrenBounds();
    const juce::Rectangle<float> laidOut = box->Text().GetBounds();
    // Guards the checks that follow: with equal heights they could not tell the new text area from
    // the earlier one.
    ASSERT_NE(laidOut.getHeight(), before.getHeight()) << "the layout follows the new height";

    auto& parameter = static_cast<RecordingController&>(box->GetParameterController(kThreeItems));
    parameter.mValue = 1.0f;
    parameter.mItemIndex = 2;
    box->UpdateViewFromModel(kThreeItems);
    ASSERT_EQ(box->GetText(), "item2");
    const juce::Rectangle<float> text = box->Text().GetBounds();
    EXPECT_EQ(text.getY(), laidOut.getY());
    EXPECT_EQ(text.getHeight(), laidOut.getHeight()) << "not the strip of the earlier size";
    EXPECT_EQ(text.getX(), laidOut.getX());
    // The text area keeps the layout's left edge, top and height, and gives up width on the right
    // alone.
    EXPECT_LT(text.getRight(), laidOut.getRight()) << "room is left for the glyph";
}

// The box holds pointers to components that others own. The loss of a single item button has to
// make it drop the panel, the button list, the close button and its open state together.
TEST_F(ComboboxCustomTest, AfterAWatchedComponentGoesNothingOfThePanelIsTouched)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    box->OpenCustomComponent();
    // Deleted by whichever element owns it, as a rebuilt part of the GUI would be.
    const auto destroy = [](SmartComponent* doomed) {
        // The owner need not be the direct parent, so each ancestor is asked in turn; ancestors
        // that are no SmartComponent keep no child records and are passed over.
        for (juce::Component* up = doomed->getParentComponent(); up != nullptr; up = up->getParentComponent())
        {
            auto* owner = dynamic_cast<SmartComponent*>(up);
            if (owner == nullptr)
                continue;
            const int before = owner->GetNumChildRecords();
            owner->DeleteChild(doomed);
            // A changed record count shows that this ancestor owned the component. The search has
            // to end here, since the pointer is dead and must not be handed to the next ancestor.
            if (owner->GetNumChildRecords() != before)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(destroy(Button("Menu_Item2")));
    EXPECT_EQ(box->GetCustomComponent(), nullptr);
    EXPECT_TRUE(box->GetItemButtons().empty());
    EXPECT_EQ(box->GetCloseButton(), nullptr);
    EXPECT_FALSE(box->IsOpen());

    // The panel itself goes now: a combo box that still held it would reach a deleted component.
    ASSERT_TRUE(destroy(mBuilder->FindComponent("Menu")));
    // Both ways of opening, this call and a press, have to do nothing with no panel left.
    box->OpenCustomComponent();
    EXPECT_FALSE(box->IsOpen()) << "it opens nothing from then on";
    box->mouseDown(MouseOn(*box, {2, 2}, {2, 2}));
    EXPECT_FALSE(box->IsOpen());
    auto& parameter = static_cast<RecordingController&>(box->GetParameterController(kThreeItems));
    parameter.mValue = 1.0f;
    parameter.mItemIndex = 2;
    box->UpdateViewFromModel(kThreeItems);
    box->UpdateChildrenBounds();
    EXPECT_EQ(box->GetText(), "item2") << "it keeps working as a combo box";
}

TEST_F(ComboboxCustomTest, APressThatMidiLearnTakesOpensNothing)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    auto& parameter = static_cast<RecordingController&>(box->GetParameterController(kThreeItems));
    PressCounter counter;
    box->AddListener(&counter);
    // The controller now claims the press for itself. The box must then stop before opening the
    // panel, telling its listeners or logging a refusal.
    parameter.mLearnTakesClicks = true;
    LogCapture log({"parameters"});
    box->mouseDown(MouseOn(*box, {2, 2}, {2, 2}));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(box->GetCustomComponent()->isVisible());
    EXPECT_EQ(log.LineCount(), 0u) << "a taken press is no error";
    EXPECT_EQ(counter.clicks, 0) << "listeners hear nothing of a taken press";

    parameter.mLearnTakesClicks = false;
    box->mouseDown(MouseOn(*box, {2, 2}, {2, 2}));
    EXPECT_TRUE(box->IsOpen()) << "the next press opens the panel again";
    EXPECT_EQ(counter.clicks, 1) << "listeners hear the press that opens";
    box->RemoveListener(&counter);
}

TEST_F(ComboboxCustomTest, AButtonSharedByTwoItemTextsStaysOnWhenItsFirstItemIsCurrent)
{
    // Items 0 and 2 share one text and so one button; item 2 is not current and must not turn it off.
    mItemTexts = {"A", "B", "A"};
    // The only button is Menu_A, so the list holds the same pointer at 0 and 2 and null at 1.
    ComboboxCustom* box = Build("item-use-text-array=\"1\"", R"(<ibutton title="Menu_A" x="0" y="0" w="100" h="20"/>)");
    ASSERT_NE(box, nullptr) << mError;
    ASSERT_EQ(box->GetItemButtons(), (std::vector<ButtonBase*>{Button("Menu_A"), nullptr, Button("Menu_A")}));
    box->OpenCustomComponent();
    EXPECT_TRUE(Button("Menu_A")->GetToggleState()) << "item 0 is current";

    auto& journal = mBuilder->mParameters.mJournal;
    journal.clear();
    // The button matches items 0 and 2; the first match counts, so the value is 0 / 2 = 0 and not
    // 2 / 2 = 1.
    Click(*box, "Menu_A");
    EXPECT_EQ(journal, (std::vector<std::string>{"set 5 0.000000 notify"}))
        << "the shared button writes its first item";
}

TEST_F(ComboboxCustomTest, ARelayoutLeavesTheTextAreaToTheNextTextChangeWhichStartsFromTheLayout)
{
    // Glyph on the left: reserve = offset 2 + size 10; the text has no bounds of its own.
    ComboboxCustom* box = Build(R"(display-drop-down="1" drop-down-size="10" dropdown-icon-offset-x="2" )"
                                R"(drop-down-on-left="1")");
    ASSERT_NE(box, nullptr) << mError;
    // The reserve of 12 moves the left edge of the text from 0 to 12, clear of the glyph.
    EXPECT_NEAR(box->Text().GetBounds().getX(), 12.0f, 0.01f);
    box->setSize(110, 20);
    EXPECT_NEAR(box->Text().GetBounds().getRight(), 110.0f, 0.01f) << "the old area, stretched with the box";
    std::string text = "item1";
    for (int change = 0; change < 2; ++change)
    {
        box->SetDisplayedText(text);
        const juce::Rectangle<float> area = box->Text().GetBounds();
        EXPECT_NEAR(area.getX(), 12.0f, 0.01f) << "text change " << change;
        EXPECT_NEAR(area.getRight(), 110.0f, 0.01f) << "text change " << change;
    }
}

// The box works out a position from its own attributes and its reference while it is built, and
// hands it to the panel when it opens.
TEST_F(ComboboxCustomTest, ThePanelOpensAtThePositionWorkedOutAgainstTheCombobox)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    const ReferencePosition& own = box->GetReferencePosition();
    ASSERT_EQ(own.mReferences.size(), 1u);
    EXPECT_EQ(own.mReferences.at("CC"), box);
    EXPECT_EQ(own.mReferenceName, "CC");
    // Just above the combo box (200, 150), the panel being 100 high, as fractions of 400 x 300.
    EXPECT_FLOAT_EQ(own.mX, 0.5f);
    EXPECT_FLOAT_EQ(own.mY, 50.0f / 300.0f);

    // Moves the panel away first, so that the position checked at the end can only come from the
    // opening.
    box->GetCustomComponent()->setTopLeftPosition(7, 9);
    box->OpenCustomComponent();
    auto* handler = dynamic_cast<ReferencePositionHandler*>(box->GetCustomComponent());
    ASSERT_NE(handler, nullptr);
    const ReferencePosition& panel = handler->GetReferencePosition();
    EXPECT_EQ(panel.mReferences, own.mReferences);
    EXPECT_EQ(panel.mReferenceName, own.mReferenceName);
    EXPECT_FLOAT_EQ(panel.mX, own.mX);
    EXPECT_FLOAT_EQ(panel.mY, own.mY);
    // The fractions turned back into pixels: 0.5 * 400 = 200 and 50 / 300 * 300 = 50.
    EXPECT_EQ(box->GetCustomComponent()->getPosition(), juce::Point<int>(200, 50));

    // "rf-x" is read from the combo box and places the panel past its parent's right edge.
    EXPECT_EQ(Build(R"(rf-x="350" rf-y="10")"), nullptr);
    // The right edge would be at 350 + 100 = 450 in a parent 400 wide, so the build fails instead
    // of moving the panel back inside.
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "Component too large - x:350.000000 w:100 pw:400 for component CC",
                      "Corvane::JuceCorvaneLib::ReferencePosition::InitRefPosition", 0);
}

TEST_F(ComboboxCustomTest, OpeningCollectsTheButtonsAgainWhenTheItemCountChanged)
{
    ComboboxCustom* box = Build("");
    ASSERT_NE(box, nullptr) << mError;
    ASSERT_EQ(box->GetItemButtons().size(), 3u);
    auto* controller = dynamic_cast<RecordingController*>(&box->GetParameterController(kThreeItems));
    ASSERT_NE(controller, nullptr);
    // Changed behind the box's back after the build, so its list still has three entries until the
    // opening compares the counts. Menu_Item3 still exists but no longer belongs to an item.
    controller->mItemCount = 2;
    box->OpenCustomComponent();
    EXPECT_EQ(box->GetItemButtons(), (std::vector<ButtonBase*>{Button("Menu_Item1"), Button("Menu_Item2")}));
}
