// The parameter selector over a real mapping manager: a single-mapping source whose family
// offers "Target", "Other" and "ChainB" (and, to be passed over, "-", a macro and an unselectable
// "Switch"), the macros of the engine fixture. Menus answer through an
// injected chooser.

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "helpers/MacroEngineFixture.h"
#include "helpers/PanelSignalRecorder.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "wrapperlib/src/GUI/ParamSelector.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;
using Corvane::JuceCorvaneLib::MenuRunner;
using Corvane::WrapperLib::ParamSelector;
using Corvane::WrapperLib::ParamSelectorSettings;

// The fixture swaps the application's menu shower for one that writes down each menu and answers
// it at once, so a whole click runs inside one call. A test builds a selector with Make, clicks it
// with Click, naming the item to pick, and then reads the recorded menus, the manager's mapping
// state and the log. The answer is the item whose text equals the pick, or 0 when nothing matches.
// The shower is global and captures this fixture, so TearDown has to put the former one back.
class ParamSelectorTest : public MacroEngineTest
{
protected:
    /// The two single-mapping sources get their mapping parameters.
    std::string CaseDescription() const override
    {
        // The text must contain "</internal>": find would otherwise return npos and insert would
        // throw std::out_of_range. Chain_Mapped1 holds the mapping of ChainA and Chain_Mapped2
        // that of ChainB.
        std::string text = EngineDescription();
        const std::string chains = "<param name=\"Chain_Mapped1\" is_mapping_param=\"1\" mappable_param=\"ChainA\"/>"
                                   "<param name=\"Chain_Mapped2\" is_mapping_param=\"1\" mappable_param=\"ChainB\"/>";
        text.insert(text.find("</internal>"), chains);
        return text;
    }
    std::string MappingFile() const override
    {
        // The order of the destinations matters, since the tests compare menu entries and listed
        // names in this order. The trailing space in "P1 " is part of the prefix, which is put
        // straight before the target's name.
        return "<?xml version=\"1.0\"?><rootnode><param name=\"Chain_Mapped\" dest_slot=\"0\" prefix_slot1=\"P1 \">"
               "<dest name=\"Target\"/><dest name=\"-\"/><dest name=\"Other\"/><dest name=\"Macro2_Value\"/>"
               "<dest name=\"Switch\" selectable=\"0\"/><dest name=\"ChainB\"/></param></rootnode>";
    }
    void SetUp() override
    {
        MacroEngineTest::SetUp();
        // SetShower hands back the shower it replaces, which is kept for TearDown. The lambda
        // calls done before it returns, so the choice has been handled by the time Click returns.
        mPrevious = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                 std::function<void(int)> done) {
            Menu shown;
            // This pass stays on the top level and looks only at entries that open a sub-menu.
            for (juce::PopupMenu::MenuItemIterator top(menu, false); top.next();)
                if (const juce::PopupMenu* sub = top.getItem().subMenu.get())
                {
                    // Indexing the map creates the key even when the sub-menu has no items, so an
                    // empty "Part 1" is recorded as an empty list rather than left out.
                    std::vector<std::string>& items = shown.under[top.getItem().text.toStdString()];
                    for (juce::PopupMenu::MenuItemIterator it(*sub, false); it.next();)
                        items.push_back(it.getItem().text.toStdString());
                }
            // JUCE reports 0 for a menu dismissed without a choice, so this stays the answer when
            // no item matches.
            int answer = 0;
            // The recursive walk flattens all levels: a sub-menu's own entry comes first, then its
            // items, then whatever follows it. "Target" under "Main" and a top-level "Assign"
            // therefore end up in the same list.
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                if (item.subMenu != nullptr)
                    shown.subMenus.push_back(item.text.toStdString());
                else
                    shown.items.push_back(item.text.toStdString() + (item.isTicked ? " *" : ""));
                // The pick is compared with the raw text, so "Target" also matches a ticked item.
                // With equal texts the last one wins.
                if (item.subMenu == nullptr && !mPick.empty() && item.text.toStdString() == mPick)
                    answer = item.itemID;
            }
            // The menu is stored before the answer is delivered, so it is already on record while
            // the selector handles the choice.
            mMenus.push_back(shown);
            done(answer);
        });
    }
    void TearDown() override
    {
        MenuRunner::SetShower(mPrevious);
        // The selector goes before the base fixture is torn down, because it refers to the manager
        // and its destructor still reaches it to unregister.
        mSelector.reset();
        MacroEngineTest::TearDown();
    }

    struct Menu
    {
        std::vector<std::string> subMenus;
        // Items of all levels in the order of the walk, with " *" after the ticked ones.
        std::vector<std::string> items;
        std::map<std::string, std::vector<std::string>> under; ///< each sub-menu's own items
    };

    // Replaces the fixture's selector, so a reference returned earlier dangles after the next
    // call. The default arrow colour has alpha 0, which means no arrow.
    ParamSelector& Make(const std::string& source, int32_t mappingIndex, bool showPopup = true,
                        juce::Colour arrow = juce::Colour(0x00FFFFFFu))
    {
        ParamSelectorSettings settings;
        settings.paramName = source;
        settings.mappingIndex = mappingIndex;
        settings.showPopup = showPopup;
        settings.arrowColour = arrow;
        // The new selector is constructed before the assignment destroys the old one, so for a
        // moment both are registered with the manager.
        mSelector = std::make_unique<ParamSelector>("Selector", *mManager, settings);
        // The arrow test computes its coordinates from this size of 100 by 30.
        mSelector->setBounds(0, 0, 100, 30);
        return *mSelector;
    }
    // An empty pick dismisses the menu. The pick is overwritten on each call, so it never carries
    // over to a later click.
    void Click(const std::string& pick = {})
    {
        mPick = pick;
        const juce::MouseEvent event = Corvane::JuceCorvaneLib::DeclarativeUI::MakeDefaultMouseEvent(*mSelector);
        // Calling mouseDown directly bypasses JUCE's own event dispatch, so whether a click is
        // ignored is decided by the selector itself.
        mSelector->mouseDown(event);
    }
    int32_t ChainTarget()
    {
        // The target held in slot 0 of ChainA's mapping parameter, or -1 when the entry is empty.
        return mManager->ReadMappedTargetId(Id("Chain_Mapped1"), 0);
    }

    // Declared before the selector, so it is destroyed after it and JUCE stays initialised for the
    // component's whole life.
    juce::ScopedJuceInitialiser_GUI mJuce;
    MenuRunner::Shower mPrevious;
    std::vector<Menu> mMenus;
    std::string mPick;
    std::unique_ptr<ParamSelector> mSelector;
};

TEST_F(ParamSelectorTest, TheArrowIsLaidOutAtTheRightEdgeOnlyWithAColour)
{
    ParamSelector& plain = Make("ChainA", 0);
    plain.UpdateChildrenBounds();
    EXPECT_TRUE(plain.GetArrowPath().isEmpty());

    ParamSelector& selector = Make("ChainA", 0, true, juce::Colours::red);
    selector.UpdateChildrenBounds();
    // With an arrow the text keeps nine tenths of the width, 90 of 100 pixels, and the arrow lies
    // in the remaining strip.
    EXPECT_FLOAT_EQ(selector.Text().GetBounds().getWidth(), 0.9f * 100.0f);
    EXPECT_EQ(selector.GetArrowPath().getBounds(), juce::Rectangle<float>(91.0f, 13.0f, 8.0f, 5.0f))
        << "the triangle (91, 13), (99, 13), (95, 18)";

    const auto arrowPixel = [&] {
        // The image starts out cleared, so a pixel that nothing draws on has alpha 0.
        juce::Image image(juce::Image::ARGB, 100, 30, true);
        juce::Graphics g(image);
        selector.DrawOverChildren(g);
        // Pixel (95, 14) lies well inside the triangle: at y = 15 the edges are still at 92.6 and
        // 97.4, so it is fully covered and has the exact colour, with no blending.
        return image.getPixelAt(95, 14);
    };
    EXPECT_EQ(arrowPixel(), juce::Colours::red);
    selector.SetParamDefined(false);
    EXPECT_EQ(arrowPixel().getAlpha(), 0) << "no arrow while no parameter is shown";
}

TEST_F(ParamSelectorTest, TheManagersSignalsReachTheNamedSignalsAndResetIsASlot)
{
    ParamSelector& selector = Make("ChainA", 0);
    struct Case
    {
        const char* name;
        Corvane::WrapperLib::SelectorSignal signal;
    };
    using Corvane::WrapperLib::SelectorSignal;
    const Case cases[] = {
        {"SetParamDefined", SelectorSignal::SetParamDefined},
        {"SetAssociatedMacroDefined", SelectorSignal::SetAssociatedMacroDefined},
        {"SetNbDiscretizationSteps", SelectorSignal::SetNbDiscretizationSteps},
        {"SetBipolar", SelectorSignal::SetBipolar},
        {"EnableClick", SelectorSignal::EnableClick},
    };
    std::map<std::string, std::vector<int>> received;
    std::vector<boost::signals2::scoped_connection> connections;
    for (const Case& c : cases)
    {
        Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(selector.GetSignal(c.name, entry)) << c.name;
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a
        // signal with another signature fails the check below under its own name.
        auto* const* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(&entry.value);
        ASSERT_NE(signal, nullptr) << c.name;
        const std::string name = c.name;
        // The scoped connections are declared after the map they write to, so they are cut before
        // it is destroyed. The name is captured by value because it is local to this loop step.
        connections.emplace_back((*signal)->connect([&received, name](int value) { received[name].push_back(value); }));
    }
    // Each signal gets its own number, 11 to 15, so a value left from an earlier emission cannot
    // pass for the current one.
    int value = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        received.clear();
        selector.Emit(c.signal, ++value);
        // Comparing the whole map shows both that the named signal fired exactly once and that
        // none of the other four fired.
        EXPECT_EQ(received, (std::map<std::string, std::vector<int>>{{c.name, {value}}}));
    }

    // Reset needs an existing entry to clear, otherwise the -1 checked below would prove nothing.
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainA", "Target", 0, 0));
    Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry reset;
    ASSERT_TRUE(selector.GetSlot("Reset", reset));
    Corvane::JuceCorvaneLib::DeclarativeUI::SignalConnector::GetSlotFunction<void()>(reset)();
    EXPECT_EQ(ChainTarget(), -1);
    EXPECT_TRUE(mLog.Contains("[param selector] reset"));
}

TEST_F(ParamSelectorTest, ClickHandlingIsManagedOnlyForSelectorsTheBuildLeftClickable)
{
    for (const bool intercepts : {true, false})
    {
        SCOPED_TRACE(intercepts);
        ParamSelector& selector = Make("ChainA", 0);
        selector.setInterceptsMouseClicks(intercepts, true);
        // The interception flag has to be set before this call, which is where the selector takes
        // it into account.
        selector.UpdateAfterChildrenLoading();
        EXPECT_EQ(selector.ManagesClickState(), intercepts);
    }
}

TEST_F(ParamSelectorTest, ASelectorOfAnUnknownNameIsReportedWhenItRegistersAndWhenItLeaves)
{
    const std::string message = "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: NoSuchSource";
    Make("NoSuchSource", 0);
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError, message), 1u);
    // Destroyed here rather than in TearDown, so that the message logged on leaving can still be
    // counted.
    mSelector.reset();
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError, message), 2u) << "the name lookup reports it again";
}

TEST_F(ParamSelectorTest, ClicksThatOpenNoMenu)
{
    // A disabled parent: nothing at all.
    juce::Component parent;
    ParamSelector& selector = Make("ChainA", 0);
    parent.addAndMakeVisible(selector);
    // The selector's own enabled flag stays on; in JUCE a component counts as disabled as soon as
    // one of its parents is.
    parent.setEnabled(false);
    Click();
    EXPECT_TRUE(mMenus.empty());
    parent.removeChildComponent(&selector);

    Make("ChainA", 0, false);
    Click();
    EXPECT_TRUE(mMenus.empty());
    EXPECT_TRUE(mLog.Contains("[param selector] do not show popup"));

    // A macro selector selects its macro.
    Make("Macro2_Value", -1);
    Click();
    EXPECT_TRUE(mMenus.empty());
    // Macro indices start at 0, so "Macro2_Value" is index 1.
    EXPECT_EQ(mManager->GetSelectedMacroIndex(), 1);

    // In mapping mode a single-mapping source that drives no macro only ends mapping mode.
    mManager->SetMappingEditParam(true);
    // The assignment source is the clicked selector's own source, which is what makes this click
    // end mapping mode without a menu.
    mManager->mAssignmentSource = Id("ChainA");
    Make("ChainA", 0);
    Click();
    EXPECT_TRUE(mMenus.empty());
    EXPECT_FALSE(mManager->mMappingInProgress);
}

TEST_F(ParamSelectorTest, TheMenuListsTheCandidatesPerSlotAndAssignsTheChoice)
{
    // "ChainB" shows what it drives; as a source of its own it has no slot of its own (-1).
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainB", "Target", 0, 0));
    ParamSelector& selector = Make("ChainA", 0);
    // The tick follows the selector's text, so setting the label is enough to get "Target *"
    // although ChainA has no target yet.
    selector.SetText("Target");
    Click("Other");
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0].subMenus, (std::vector<std::string>{"Main", "Part 1", "Part 2"}));
    EXPECT_EQ(mMenus[0].items, (std::vector<std::string>{"Target *", "Other", "-", "Assign"}))
        << "a candidate with slot hint -1 is left out";
    // The number is the slot hint -1 printed as an unsigned 32-bit value: 2^32 - 1 = 4294967295.
    EXPECT_TRUE(mLog.Contains("Slot id = 4294967295, should never happened"));
    EXPECT_EQ(selector.GetText(), "Other");
    EXPECT_EQ(ChainTarget(), static_cast<int32_t>(Id("Other")));
    EXPECT_TRUE(mLog.Contains("[param selector] update text to  Other"));

    // "-" clears the entry; the manager then writes the label of no target.
    Click("-");
    EXPECT_EQ(ChainTarget(), -1);
    EXPECT_TRUE(mLog.Contains("[param selector] reset"));
    // The label is set by hand so that the following menus tick "-".
    selector.SetText("-");

    // Part 1 selected: no "Part 2", and no "Assign" while "Part 1" lists nothing.
    mManager->mSelectedSlot = 1;
    Click();
    // Menus accumulate over the test, so the latest one is at the back.
    EXPECT_EQ(mMenus.back().subMenus, (std::vector<std::string>{"Main", "Part 1"}));
    EXPECT_EQ(mMenus.back().items, (std::vector<std::string>{"Target", "Other", "- *"}));

    // A locked preset offers no "Assign".
    struct LockedPresets : FakePresetManager
    {
        bool IsCurrentPresetLocked() const override { return true; }
    } locked;
    // Slot 0 is selected again because the menu for slot 1 lacks "Assign" anyway, which would hide
    // the effect of the lock.
    mManager->mSelectedSlot = 0;
    mManager->mPresetManager = &locked;
    Click();
    // The fixture's preset manager is put back before the local one goes out of scope, as the
    // manager would otherwise keep a dangling pointer.
    mManager->mPresetManager = &mPresets;
    EXPECT_EQ(mMenus.back().items, (std::vector<std::string>{"Target", "Other", "- *"}));
}

TEST_F(ParamSelectorTest, AMacroSelectorWithoutAMacroGoesOnToTheMenu)
{
    // A known starting index lets the check after the click show that the selection was left
    // alone.
    mManager->SetSelectedMacroIndex(0);
    Make("ChainA", -1);
    Click();
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0].subMenus, (std::vector<std::string>{"Main", "Part 1", "Part 2"}));
    EXPECT_EQ(mManager->GetSelectedMacroIndex(), 0);

    // A single-mapping source that drives a macro selects that macro.
    if (mManager->AssignMappingByNames("ChainA", "Macro2_Value", 0, 0))
    {
        Click();
        // The count is still 1: the second click selected the macro and opened no further menu.
        EXPECT_EQ(mMenus.size(), 1u);
        EXPECT_EQ(mManager->GetSelectedMacroIndex(), 1);
    }
    else
        ADD_FAILURE() << "the fixture cannot map ChainA onto a macro";
}

TEST_F(ParamSelectorTest, ClearingItsSlotEmptiesTheSelector)
{
    ParamSelector& selector = Make("ChainA", 0);
    Click("Other");
    ASSERT_EQ(selector.GetText(), "Other");
    EXPECT_TRUE(mManager->ClearSlot(1, false));
    EXPECT_EQ(selector.GetText(), "Other") << "another slot's clearing leaves it";
    EXPECT_TRUE(mManager->ClearSlot(0, false));
    // Clearing the slot leaves an empty text here, not the "-" label.
    EXPECT_EQ(selector.GetText(), "");
}

TEST_F(ParamSelectorTest, AssignOnAnEmptyMainSelectorClearsTheEntryAndStartsAssigning)
{
    ParamSelector& selector = Make("ChainA", 0);
    Click("Other");
    ASSERT_EQ(ChainTarget(), static_cast<int32_t>(Id("Other")));
    // Only the label is emptied; the entry still points to "Other". The -1 checked below therefore
    // comes from picking "Assign".
    selector.SetText("");
    Click("Assign");
    EXPECT_EQ(selector.GetText(), "");
    EXPECT_EQ(ChainTarget(), -1);
    EXPECT_EQ(mManager->mAssignmentSource, static_cast<int32_t>(Id("ChainA")));
}

TEST_F(ParamSelectorTest, CreationNeedsThePluginRootView)
{
    Corvane::JuceCorvaneLib::DeclarativeUI::SShared shared;
    // An ordinary component as root, not the plugin's view, is what creation must refuse. The null
    // element does not matter because the expected error concerns the root.
    Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent root("root");
    shared.mRootComponent = &root;
    try
    {
        // The delete frees the selector should creation unexpectedly succeed, before the test is
        // marked as failed.
        delete ParamSelector::Create(nullptr, "Selector", *mManager, shared);
        FAIL() << "created";
    }
    catch (const Corvane::CException& error)
    {
        ExpectLocatedText(error.what(), "[ParamSelector] RootComponent should be a DevazViewComp",
                          "wrapperlib/src/GUI/ParamSelector");
    }
}

TEST(ParamSelectorSettingsTest, EachAttributeComesFromTheElementThenItsStyleElseItsDefault)
{
    const XmlFixture xml(R"(<doc>
        <style show-popup="0" mapping-index="2" indirection="3" show-prefix="1" arrow-color="#102030"/>
        <plain param="Target"/>
        <own param="Target" show-popup="false" mapping-index="N + 1.9" indirection="-1.7" show-prefix="${ON}"
             arrow-color="#80FF0000"/>
        <styled param="Target" predefined-style="s"/>
        <mixed param="Target" predefined-style="s" mapping-index="5" show-popup="1"/>
    </doc>)");
    Corvane::JuceCorvaneLib::DeclarativeUI::SShared shared;
    // The key "s" is what the elements name in their predefined-style attribute.
    shared.mPredefinedStyles["s"] = xml.Child("style");
    shared.mDoubleConstants["N"] = 1.0;
    shared.mDoubleConstants["ON"] = 1.0;
    shared.mParamIdResolver = [](const std::string&, const std::string&, bool&) { return 7; };

    struct Case
    {
        const char* element;
        bool showPopup;
        int32_t mappingIndex;
        int32_t indirection;
        bool showPrefix;
        uint32_t arrow;
    };
    // For "own", N + 1.9 = 2.9 gives 2 and -1.7 gives -1, and its colour carries its own alpha
    // 0x80. A six-digit colour becomes opaque, so #102030 reads as 0xFF102030. "mixed" overrides
    // two values of its style and inherits the rest.
    const Case cases[] = {
        {"plain", true, -1, 0, false, 0x00FFFFFFu},
        // Expressions over the constants, truncated toward zero; a boolean from a constant.
        {"own", false, 2, -1, true, 0x80FF0000u},
        {"styled", false, 2, 3, true, 0xFF102030u},
        {"mixed", true, 5, 3, true, 0xFF102030u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        const ParamSelectorSettings settings = ParamSelector::ReadSettings(xml.Child(c.element), "Selector", shared);
        EXPECT_EQ(settings.paramName, "Target");
        EXPECT_EQ(settings.showPopup, c.showPopup);
        EXPECT_EQ(settings.mappingIndex, c.mappingIndex);
        EXPECT_EQ(settings.indirection, c.indirection);
        EXPECT_EQ(settings.showPrefix, c.showPrefix);
        EXPECT_EQ(settings.arrowColour.getARGB(), c.arrow);
        // Reading the settings leaves the root view unset.
        EXPECT_EQ(settings.rootView, nullptr);
    }
}

/// The selector with the manager's macro panel, whose signals the GUI description connects.
class ParamSelectorWithPanelTest : public ParamSelectorTest
{
protected:
    void SetUp() override
    {
        ParamSelectorTest::SetUp();
        // The panel needs the manager, so the base SetUp has to run first.
        mPanel = std::make_unique<Corvane::WrapperLib::MacroContentPanel>("Macro Panel", *mManager, mShared);
        mSignals = std::make_unique<PanelSignalRecorder>(*mPanel);
    }
    void TearDown() override
    {
        // Teardown runs in reverse: the recorder listens to the panel and the panel refers to the
        // manager, so each goes before what it depends on.
        mSignals.reset();
        mPanel.reset();
        ParamSelectorTest::TearDown();
    }
    using Emitted = std::vector<std::string>;

    // Declared before the panel that is built from it, so it outlives the panel.
    Corvane::JuceCorvaneLib::DeclarativeUI::SShared mShared;
    std::unique_ptr<Corvane::WrapperLib::MacroContentPanel> mPanel;
    std::unique_ptr<PanelSignalRecorder> mSignals;
};

TEST_F(ParamSelectorWithPanelTest, PickingAMacroOpensTheEditViewThenTheMacroPanel)
{
    AddPart(1);
    // The selected slot is the number expected in "OpenEditViewPanel 1".
    mManager->mSelectedSlot = 1;
    Make("Macro2_Value", -1);
    Click();
    EXPECT_TRUE(mMenus.empty());
    // The comparison is ordered: the edit view has to open before the macro panel.
    EXPECT_EQ(mSignals->Take(), (Emitted{"OpenEditViewPanel 1", "OpenMacroPanel"}));
    EXPECT_EQ(mManager->GetSelectedMacroIndex(), 1);
}

TEST_F(ParamSelectorWithPanelTest, AClickInAssignModeClosesTheMacroPanelAndShowsTheMenu)
{
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainB", "Target", 0, 0));
    mManager->SetMappingEditParam(true);
    // Mapping mode is on but no source is being assigned. That differs from a click on the
    // assigning source itself, which ends the mode without a menu.
    mManager->mAssignmentSource = -1;
    Make("ChainA", 0);
    Click();
    EXPECT_EQ(mSignals->Take(), (Emitted{"CloseMacroPanel"}));
    EXPECT_FALSE(mManager->mMappingInProgress);
    EXPECT_EQ(mMenus.size(), 1u);
}

TEST_F(ParamSelectorWithPanelTest, AssignOpensTheEditViewOfTheSelectedSlot)
{
    mManager->SetMappingEditParam(false); // the description's mode parameter starts at 0.5

    // The current preset slot starts at 2 so that the move to slot 0 can be seen.
    mPresets.SetCurrentSlot(2);
    ParamSelector& selector = Make("ChainA", 0);
    selector.SetText("Target");
    Click("Assign");
    EXPECT_EQ(mSignals->Take(), (Emitted{"OpenEditViewPanel 0"}));
    EXPECT_EQ(mPresets.GetCurrentSlot(), 0);
    EXPECT_EQ(mManager->mAssignmentSource, static_cast<int32_t>(Id("ChainA")));
}

TEST_F(ParamSelectorTest, AMainCandidateStaysUnderMainWhateverSlotIsSelected)
{
    AddPart(1);
    AddPart(2);
    Make("ChainA", 0);
    using Under = std::map<std::string, std::vector<std::string>>;
    const std::vector<std::string> main{"Target", "Other"};
    struct Case
    {
        uint32_t selected;
        Under under;
    };
    // With slot 0 selected both parts are offered, each empty; with a part selected only that part
    // appears beside "Main". "Main" lists the same two candidates in all three cases.
    for (const Case& c : {Case{0, Under{{"Main", main}, {"Part 1", {}}, {"Part 2", {}}}},
                          Case{1, Under{{"Main", main}, {"Part 1", {}}}}, Case{2, Under{{"Main", main}, {"Part 2", {}}}}})
    {
        SCOPED_TRACE(c.selected);
        mManager->mSelectedSlot = c.selected;
        // Clicking without a pick assigns nothing, so the cases do not influence each other.
        Click();
        ASSERT_FALSE(mMenus.empty());
        EXPECT_EQ(mMenus.back().under, c.under);
    }
}

TEST_F(ParamSelectorTest, TheAssignableListPassesOverWhatCannotBeAssigned)
{
    // The list is asked for anew on each call, so it reflects the mappings made in between.
    const auto names = [this] {
        std::vector<std::string> listed;
        for (const Corvane::WrapperLib::AssignableParamItem& item : mManager->ListAssignableParams("ChainA", false))
            listed.push_back(item.name);
        return listed;
    };
    // The family's labels come after the page's destinations, with only their names set.
    mManager->mSlots[0].families["Chain_Mapped"].labels.insert("Switch");
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainB", "Target", 0, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Target", "Other", "ChainB", "Switch"}))
        << "no \"-\", no macro, no unselectable destination";
    // This replaces ChainB's target in slot 0, so following ChainB now leads to a macro and ChainB
    // drops out of the list.
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainB", "Macro2_Value", 0, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Target", "Other", "Switch"})) << "a chain ending at a macro";
}

TEST_F(ParamSelectorTest, OnlyASelectorThatShowsThePrefixShowsTheTargetsSlotPrefix)
{
    AddPart(1);
    // Make keeps only one selector alive, but here two must be registered for the same source at
    // once so that a single refresh reaches both.
    const auto make = [this](bool prefix) {
        ParamSelectorSettings settings;
        settings.paramName = "ChainA";
        settings.mappingIndex = 0;
        settings.showPrefix = prefix;
        return std::make_unique<ParamSelector>(prefix ? "Prefixed" : "Plain", *mManager, settings);
    };
    const std::unique_ptr<ParamSelector> prefixed = make(true);
    const std::unique_ptr<ParamSelector> plain = make(false);
    const std::string name = mManager->GetParamDisplayName(Part(mTarget), false);
    // With an empty name the comparisons below could not tell a written label from an untouched
    // one.
    ASSERT_FALSE(name.empty());
    // The target is the part's counterpart of the main one, so the prefix set for slot 1 applies:
    // "P1 " followed by the name.
    mManager->RefreshSourceLabels(Id("ChainA"), Part(mTarget), 0);
    EXPECT_EQ(prefixed->GetText(), "P1 " + name);
    EXPECT_EQ(plain->GetText(), name);
    // A main target has no prefix in either.
    mManager->RefreshSourceLabels(Id("ChainA"), mTarget, 0);
    EXPECT_EQ(prefixed->GetText(), name);
    EXPECT_EQ(plain->GetText(), name);
}

} // namespace
