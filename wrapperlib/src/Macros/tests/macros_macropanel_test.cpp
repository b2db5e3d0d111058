// The macro panel over a real mapping manager: four macros of four entries, the panel's rows and
// the per-macro widgets built as the GUI description names them, bound through the plug-in's
// parameter controllers. Menus answer through an injected chooser.

#include "helpers/MacroEngineFixture.h"
#include "helpers/PanelSignalRecorder.h"

#include "basictools/tests/helpers/CExceptionCheck.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/text/TextBoxControlled.h"
#include "wrapperlib/src/GUI/DevazGuiParamController.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::BasicMultiPointEnvelopEditor;
using Corvane::JuceCorvaneLib::Button;
using Corvane::JuceCorvaneLib::ISlider;
using Corvane::JuceCorvaneLib::MenuRunner;
using Corvane::JuceCorvaneLib::TextBoxControlled;
using Corvane::WrapperLib::MacroContentPanel;

// Build indexes each family's owners, minIds, maxIds and envelopes up to kRows - 1, so the engine
// description has to give a macro at least this many entries; CaseDescription passes the same
// constant.
constexpr int kRows = 4;

// The fixture doubles as the widgets' controller generator: Knob and Build pass `this` to each
// bound widget, so the controllers come from CreateParameterController and the widgets must be
// gone before the fixture is.
class MacroPanelTest : public MacroEngineTest, public UI::IParameterControllerGenerator
{
protected:
    std::string CaseDescription() const override { return EngineDescription(2, kRows); }

    std::unique_ptr<UI::IParameterController> CreateParameterController(int32_t paramId, UI::SmartComponent* owner,
                                                                        UI::IViewControlled* widget) override
    {
        // The controller receives the manager as a raw pointer and does not keep it alive, which
        // is one reason TearDown destroys the widgets before the base fixture's teardown.
        return std::make_unique<Corvane::WrapperLib::DevazGuiParamController>(
            mParams, paramId, owner, widget, mParams.GetParamDescriptor(paramId), mManager.get());
    }
    void RebindParameterController(UI::IParameterController& controller, int32_t paramId, UI::IViewControlled*) override
    {
        // An existing controller is pointed at another parameter rather than replaced, with the
        // descriptor looked up afresh for the new id. A controller of another type is left as it
        // is.
        if (auto* own = dynamic_cast<Corvane::WrapperLib::DevazGuiParamController*>(&controller))
            own->Rebind(paramId, mParams.GetParamDescriptor(paramId));
    }

    void SetUp() override
    {
        MacroEngineTest::SetUp();
        // The injected shower calls `done` at once, so a menu's choice has been handled by the
        // time the click that opened it returns. The shower it replaces is kept, because this
        // lambda captures the fixture and must not stay installed after the test.
        mPrevious = MenuRunner::SetShower([this](const juce::PopupMenu&, const juce::PopupMenu::Options&,
                                                 std::function<void(int)> done) { done(mMenuAnswer); });
    }
    void TearDown() override
    {
        MenuRunner::SetShower(mPrevious);
        // The panel goes first because it works with widgets inside mMacroPanel, such as the add
        // button and the macro knobs. Both go before the base teardown, since their controllers
        // refer to the base fixture's parameters and manager.
        mPanel.reset();
        mMacroPanel.reset();
        MacroEngineTest::TearDown();
    }

    // Returns a bare pointer that the caller must hand to AddChild or a smart pointer. An id of -1
    // gives a slider without controllers, which some tests use to watch a refresh bind it.
    ISlider* Knob(const std::string& name, int32_t id)
    {
        return new ISlider(name, Corvane::JuceCorvaneLib::ISliderAttribute{}, this, {id});
    }
    /// The panel with its rows, and "macroPanel" with the add-destination button, the macro knobs
    /// and the macro name boxes; the widget named `without` is left out.
    void Build(const std::string& without = {})
    {
        // Names are compared whole, so leaving out "Macro Min 2 Knob" drops that knob alone and
        // keeps those of the other rows.
        const auto wanted = [&](const std::string& name) { return name != without; };
        const MappingFamily& family = Family(1);
        // When a test builds a second time, the new panel is constructed before the assignment
        // destroys the old one.
        mPanel = std::make_unique<MacroContentPanel>("Macro Panel", *mManager, mShared);
        mPanel->setBounds(0, 0, 400, 400);
        for (int i = 1; i <= kRows; ++i)
        {
            const std::string n = S(i);
            auto* container = new Button("Macro Container " + n, true);
            if (wanted("Macro Min " + n + " Knob"))
                container->AddChild(Knob("Macro Min " + n + " Knob", family.minIds[i - 1]));
            if (wanted("Macro Max " + n + " Knob"))
                container->AddChild(Knob("Macro Max " + n + " Knob", family.maxIds[i - 1]));
            // A container that is left out never gets a parent to take it over, so it is deleted
            // here.
            if (wanted(container->getName().toStdString()))
                mPanel->AddChild(container);
            else
                delete container;
            if (wanted("Macro Envelope " + n + " Macro View"))
                mPanel->AddChild(Knob("Macro Envelope " + n + " Macro View", family.owners[i - 1]));
            const MappingEnvelope& envelope = family.envelopes[i - 1];
            // The editor takes its parameters as x, y pairs in point order with the point count
            // last: two points give x0, y0, x1, y1, count, which is five ids.
            std::vector<int32_t> ids;
            for (uint64_t j = 0; j < envelope.xCount; ++j)
                ids.insert(ids.end(), {envelope.xParams[j], envelope.yParams[j]});
            ids.push_back(envelope.countParam);
            // The editor is the last widget of a row, so skipping the rest of the pass leaves out
            // nothing else.
            if (!wanted("Macro Envelope " + n + " Editor"))
                continue;
            auto* editor = new BasicMultiPointEnvelopEditor("Macro Envelope " + n + " Editor", this, ids);
            // Editors are stacked 100 pixels apart and 80 high, so they never overlap: row 3
            // covers y from 200 up to 280 in the 400 pixel panel.
            editor->setBounds(0, 100 * (i - 1), 100, 80);
            mPanel->AddChild(editor);
        }
        mMacroPanel = std::make_unique<UI::SmartComponent>("macroPanel");
        if (wanted("Panel Macro Add Destination"))
            mMacroPanel->AddChild(new Button("Panel Macro Add Destination", true));
        for (int i = 1; i <= kMacros; ++i)
        {
            mMacroPanel->AddChild(Knob("Macro " + S(i) + " Knob", Macro(i)));
            // The name box starts with parameter -1, unlike the knob beside it, which is bound to
            // its macro from the start.
            mMacroPanel->AddChild(new TextBoxControlled("Macro " + S(i) + " Name", {}, this, -1));
        }
        // The map holds a plain pointer, so the entry outlasts the component it names unless a
        // test clears it or a later Build overwrites it.
        if (wanted("macroPanel"))
            mShared.mComponents["macroPanel"] = mMacroPanel.get();
        // Must come last: the panel looks up the widgets by name here, and a required one that is
        // absent makes this call throw.
        mPanel->InitAfterAllGUILoaded();
    }
    // Rows are numbered from 1 in the tests, as in the widget names, while GetRows counts from 0.
    // The list is filled only by a successful initialisation.
    Button& Row(int i) { return *mPanel->GetRows()[static_cast<std::size_t>(i - 1)].button; }
    Button& AddDestination()
    {
        return dynamic_cast<Button&>(*mMacroPanel->GetChild("Panel Macro Add Destination", false));
    }
    /// "1" for a selected row, "0" for another, "-" for a hidden one.
    std::string States()
    {
        std::string states;
        // Visibility is tested first, so a hidden row reads "-" even if its button is still
        // toggled. With rows 1 and 3 shown and row 3 selected the result is "0-1-".
        for (int i = 1; i <= kRows; ++i)
            states += !Row(i).isVisible() ? '-' : Row(i).GetToggleState() ? '1' : '0';
        return states;
    }
    /// A left click: the row's button toggles itself, then tells the panel.
    void Click(int row, int modifiers = 0)
    {
        // HandleClick is called directly and does not flip the button, so the toggle a real click
        // makes beforehand is done by hand. In `modifiers`, 0 is a plain click, 1 is shift and 2
        // is ctrl.
        Row(row).SetToggleState(!Row(row).GetToggleState());
        mPanel->HandleClick(&Row(row), modifiers);
    }
    // Asks the manager, not the row, so a test sees whether the mapping itself is gone. The entry
    // number counts from 1, and -1 means that the entry has no target.
    int32_t Target(int entry)
    {
        int32_t target = -1;
        return mManager->GetMappedTarget(Family(1).owners[static_cast<std::size_t>(entry - 1)], target,
                                         static_cast<uint64_t>(entry - 1))
                   ? target
                   : -1;
    }
    /// Macro 1 selected, its entries 1 and 3 on "Target" and "Other".
    void TwoDestinations()
    {
        // "Macro Edited" counts from 0, so 0.0 selects macro 1.
        Set(Id("Macro Edited"), 0.0f);
        // The assignments come before Build and Refresh, so a test that wants more rows shown
        // assigns entries 2 and 4 before calling this helper.
        Assign(1, 1, mTarget, 0.5f);
        Assign(1, 3, mOther, 0.5f);
        Build();
        mPanel->setVisible(true);
        mPanel->Refresh();
    }

    // Declared ahead of the components so that JUCE is initialised before the first one is made
    // and shut down only after the last one is destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UI::SShared mShared;
    MenuRunner::Shower mPrevious;
    // Passed to every menu callback. JUCE reports 0 for a dismissed menu, so 1 stands for a chosen
    // item.
    int mMenuAnswer = 1;
    std::unique_ptr<UI::SmartComponent> mMacroPanel;
    std::unique_ptr<MacroContentPanel> mPanel;
};

TEST_F(MacroPanelTest, RowsShowTheEntriesWithATargetAndTheAssignTargetRowIsToggled)
{
    TwoDestinations();
    // Parameter values are floats, so the target's id is stored as a float too. It names entry 3's
    // target, which is why row 3 comes up toggled and row 1 does not.
    Set(Id("CurrentMapAssignTargetParamId"), static_cast<float>(mOther));
    mPanel->Refresh();
    ASSERT_TRUE(mPanel->IsInitialised());
    EXPECT_EQ(States(), "0-1-") << "rows 1 and 3 shown; the assign target's row toggled";
    EXPECT_EQ(Row(1).GetText(), "Target");
    EXPECT_EQ(Row(3).GetText(), "Other");
    EXPECT_EQ(mPanel->GetRows()[0].minKnob->GetParamIdFromIdx(0), Family(1).minIds[0]);
    EXPECT_EQ(mManager->mMacroPanel, mPanel.get());
}

TEST_F(MacroPanelTest, SelectionWithShiftCtrlAndTheKeyboardThenDeletion)
{
    // These two fill the entries that TwoDestinations leaves empty, so all four rows are shown and
    // a range can span them.
    Assign(1, 2, Id("Extra1"), 0.5f);
    Assign(1, 4, Id("Extra2"), 0.5f);
    TwoDestinations();
    ASSERT_EQ(States(), "0000");

    Click(2);
    EXPECT_EQ(States(), "0100");
    // The anchor counts from 0, so a click on row 2 gives 1.
    EXPECT_EQ(mPanel->GetAnchorRow(), 1);
    Click(4, 1);
    EXPECT_EQ(States(), "0111") << "shift selects from the anchor to the clicked row";
    Click(1, 2);
    EXPECT_EQ(States(), "1111") << "ctrl adds";

    // Ctrl+A with the first row on switches everything off, then on again.
    const juce::KeyPress selectAll('a', juce::ModifierKeys::commandModifier, 0);
    EXPECT_TRUE(mPanel->keyPressed(selectAll));
    EXPECT_EQ(States(), "0000");
    EXPECT_TRUE(mPanel->keyPressed(selectAll));
    EXPECT_EQ(States(), "1111");

    // "Delete" on an unselected row deletes it alone; on a selected row every selected one.
    mPanel->keyPressed(selectAll);
    Click(1);
    Click(2, 2);
    ASSERT_EQ(States(), "1100");
    // The value 32 marks a right click. It goes straight to HandleClick without a toggle, so row 4
    // is still unselected when the menu answers and only its mapping is deleted.
    mPanel->HandleClick(&Row(4), 32);
    EXPECT_EQ(Target(4), -1);
    EXPECT_EQ(Target(3), mOther);
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Right-Click - Delete Mapping 4"));
    Click(1);
    Click(2, 2);
    ASSERT_EQ(States(), "110-");
    // Row 1 is among the selected rows this time, so row 2 goes with it, while the unselected row
    // 3 keeps its target.
    mPanel->HandleClick(&Row(1), 32);
    EXPECT_EQ(Target(1), -1);
    EXPECT_EQ(Target(2), -1);
    EXPECT_EQ(Target(3), mOther);
    EXPECT_EQ(States(), "--0-");

    Click(3);
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Target(3), -1);
    EXPECT_EQ(States(), "----");
}

TEST_F(MacroPanelTest, AnEnvelopeDragIsOneGestureWhereverItEnds)
{
    TwoDestinations();
    BasicMultiPointEnvelopEditor& editor = *mPanel->GetRows()[2].envelope;
    const int32_t min = Family(1).minIds[2];
    // Spells out the gestures recorded for entry 3's minimum parameter with origin 11, "b" for a
    // begin and "e" for an end. A complete drag adds "be"; a lone "b" would mean a gesture left
    // open.
    const auto gestures = [&] {
        std::string text;
        for (const auto& gesture : mParams.mGestures)
            if (gesture.mId == min && gesture.mOrigin == 11)
                text += gesture.mBegin ? 'b' : 'e';
        return text;
    };
    const juce::MouseEvent onEditor = UI::MakeDefaultMouseEvent(editor);
    mPanel->mouseDown(onEditor);
    EXPECT_EQ(mPanel->GetOpenGesture(), min);
    // The release is reported on the panel, not the editor where the press began. The gesture
    // still ends because the panel remembers which parameter it opened.
    mPanel->mouseUp(UI::MakeDefaultMouseEvent(*mPanel));
    EXPECT_EQ(gestures(), "be") << "released outside the editor";

    mPanel->mouseDown(onEditor);
    // Destroying the panel has to close the open gesture, or the parameter would stay in an edit
    // that nothing ends. It also has to clear the manager's pointer to it, which would otherwise
    // dangle.
    mPanel.reset();
    EXPECT_EQ(gestures(), "bebe") << "the panel gone mid-drag";
    EXPECT_EQ(mManager->mMacroPanel, nullptr);
}

TEST_F(MacroPanelTest, HidingThePanelLeavesAssignMode)
{
    TwoDestinations();
    auto& add = dynamic_cast<Button&>(*mMacroPanel->GetChild("Panel Macro Add Destination", false));
    mPanel->HandleClick(&add, 0);
    ASSERT_TRUE(mManager->mMappingInProgress);
    // The direct call to HandleClick leaves the button's toggle alone, so it is switched on here
    // to let the last check see the panel switch it off.
    add.SetToggleState(true);
    mPanel->ShowingStateChanged(false);
    EXPECT_FALSE(mManager->mMappingInProgress);
    EXPECT_FALSE(add.GetToggleState());
}

TEST_F(MacroPanelTest, APartTargetIsPrefixedWithItsPartOnlyInATwoPartPreset)
{
    AddPart(2);
    const ParamId partTarget = AddSlotToParamId(mTarget, 2);
    Set(Id("Macro Edited"), 0.0f);
    Assign(1, 1, partTarget, 0.5f);
    Assign(1, 3, mOther, 0.5f);
    Build();
    mPanel->setVisible(true);
    // The expected name comes from the manager without a prefix, so the "P2 " in the table below
    // can only be the panel's addition.
    const std::string name = mManager->GetParamDisplayName(partTarget, false);
    ASSERT_FALSE(name.empty());

    struct Case
    {
        int32_t instrument, mode, part1, part2;
        const char* prefix;
    };
    // The prefix needs mode 1 and a second part: {1, 0, 5, 7} fails on the mode and {1, 1, 5, 0}
    // on the part. Instrument 105 gets none even though it has both.
    for (const Case& c : {Case{1, 1, 5, 7, "P2 "}, Case{60, 1, 5, 7, "P2 "}, Case{1, 0, 5, 7, ""}, Case{1, 1, 5, 0, ""},
                          Case{105, 1, 5, 7, ""}})
    {
        // A reference into the edited preset: the fields written here take effect at the next
        // Refresh, without building the panel again.
        Corvane::JuceCorvaneLib::PresetDataId& id = mPresets.GetEditedPreset().id;
        id.instrumentId = c.instrument;
        id.mode = c.mode;
        id.instrumentPart1 = c.part1;
        id.instrumentPart2 = c.part2;
        mPanel->Refresh();
        const std::string label = std::to_string(c.instrument) + "/" + std::to_string(c.mode) + "/" + std::to_string(c.part2);
        EXPECT_EQ(Row(1).GetText(), c.prefix + name) << label;
        EXPECT_EQ(Row(3).GetText(), "Other") << label << ": a main target has no prefix";
    }
}

TEST_F(MacroPanelTest, APartMacroTargetShowsThePartsNameForThatMacro)
{
    AddPart(2);
    const ParamId partMacro = AddSlotToParamId(Macro(2), 2);
    Set(Id("Macro Edited"), 0.0f);
    Assign(1, 1, partMacro, 0.5f);
    Corvane::WrapperLib::SlotMappingData& part = mManager->mSlots[2];
    // macroIds and macroNames run in parallel, so the position of the macro's id is also that of
    // its name. The size check below guards the writes to macroNames.
    const auto at = std::find(part.macroIds.begin(), part.macroIds.end(), partMacro);
    ASSERT_NE(at, part.macroIds.end());
    const auto index = static_cast<std::size_t>(at - part.macroIds.begin());
    ASSERT_LT(index, part.macroNames.size());
    Build();
    mPanel->setVisible(true);

    // With an empty name the row falls back to the manager's display name. The part's own name,
    // once set, takes its place, and a two-part preset puts the prefix in front of either.
    part.macroNames[index].clear();
    mPanel->Refresh();
    EXPECT_EQ(Row(1).GetText(), mManager->GetParamDisplayName(partMacro, false)) << "no name of the part's own";
    part.macroNames[index] = "Growl";
    mPanel->Refresh();
    EXPECT_EQ(Row(1).GetText(), "Growl");
    Corvane::JuceCorvaneLib::PresetDataId& id = mPresets.GetEditedPreset().id;
    id.instrumentId = 60;
    id.mode = 1;
    id.instrumentPart1 = 5;
    id.instrumentPart2 = 7;
    mPanel->Refresh();
    EXPECT_EQ(Row(1).GetText(), "P2 Growl");
}

TEST_F(MacroPanelTest, AMacroKnobIsEnabledWhenItsMacroIsMappedOrLearningIsOn)
{
    Set(Id("Macro Edited"), 0.0f);
    // Macro 2 is mapped while macro 1 is the edited one, so the expected "0100" shows that
    // enabling follows the mapping and not the selection.
    Assign(2, 1, mTarget, 0.5f);
    Build();
    const auto enabled = [this] {
        std::string states;
        // A missing knob is written as "?", so it fails the comparison instead of being
        // dereferenced.
        for (const auto& entry : mPanel->GetToolbarEntries())
            states += entry.macroKnob == nullptr ? '?' : entry.macroKnob->isEnabled() ? '1' : '0';
        return states;
    };
    mPanel->UpdateMacroEnables();
    EXPECT_EQ(enabled(), "0100");
    const std::optional<ParamId> learn =
        mManager->mController->GetReservedInternalParamId(Corvane::kReservedMidiAssign, 0);
    ASSERT_TRUE(learn.has_value());
    // Learning lets a macro without a mapping be used as well, so all four knobs come on although
    // only macro 2 has a target.
    Set(*learn, 1.0f);
    mPanel->UpdateMacroEnables();
    EXPECT_EQ(enabled(), "1111");
}

TEST_F(MacroPanelTest, ClearingTheSelectedPartRebindsTheRowsToTheMainMacros)
{
    AddPart(2);
    Set(Id("Macro Edited"), 0.0f);
    Assign(1, 1, mTarget, 0.5f);
    // The last argument puts this mapping in slot 2's own macro family, apart from the main one
    // assigned above, so the bound ids tell which family the rows show.
    Assign(1, 1, AddSlotToParamId(mOther, 2), 0.5f, 2);
    Build();
    mPanel->setVisible(true);
    mManager->mSelectedSlot = 2;
    mPanel->Refresh();
    ASSERT_EQ(mPanel->GetRows()[0].minKnob->GetParamIdFromIdx(0), Family(1, 2).minIds[0]);

    mPanel->OnSlotCleared(0);
    mPanel->OnSlotCleared(1);
    EXPECT_EQ(mPanel->GetRows()[0].minKnob->GetParamIdFromIdx(0), Family(1, 2).minIds[0])
        << "the main slot and an unselected part change nothing";
    // Only clearing the selected slot matters. Each row k must then hold the main family's
    // minimum, maximum and owner at index k, so a row left on the cleared part would be noticed.
    mPanel->OnSlotCleared(2);
    for (std::size_t k = 0; k < mPanel->GetRows().size(); ++k)
    {
        const auto& row = mPanel->GetRows()[k];
        EXPECT_EQ(row.minKnob->GetParamIdFromIdx(0), Family(1).minIds[k]) << k;
        EXPECT_EQ(row.maxKnob->GetParamIdFromIdx(0), Family(1).maxIds[k]) << k;
        EXPECT_EQ(row.macroView->GetParamIdFromIdx(0), Family(1).owners[k]) << k;
    }
}

TEST_F(MacroPanelTest, ARebindRefreshesTheKnobsMarkOfHavingControllers)
{
    // A toolbar slider the GUI left unbound gets its macro at the refresh.
    const std::unique_ptr<ISlider> toolbar(Knob("Toolbar_Macros 1 Slider", -1));
    mShared.mComponents["Toolbar_Macros 1 Slider"] = toolbar.get();
    ASSERT_FALSE(toolbar->HasControllers());
    TwoDestinations();
    EXPECT_EQ(toolbar->GetParamIdFromIdx(0), Macro(1));
    EXPECT_TRUE(toolbar->HasControllers());

    // A row whose entry has no owner is rebound to nothing.
    MappingFamily& family = *FindMacroFamily(mManager->mSlots[0], 0);
    // The owner is kept aside because the manager's own data is altered here; putting it back lets
    // the last refresh show the row bound again.
    const int32_t owner = family.owners[1];
    family.owners[1] = -1;
    mPanel->Refresh();
    // The reference stays good across the refreshes because the row's slider is rebound, not
    // replaced.
    ISlider& view = *mPanel->GetRows()[1].macroView;
    EXPECT_EQ(view.GetParamIdFromIdx(0), -1);
    EXPECT_FALSE(view.HasControllers());
    family.owners[1] = owner;
    mPanel->Refresh();
    EXPECT_TRUE(view.HasControllers());
    // The slider is a local of this test and dies before TearDown runs, so the panel that uses it
    // has to go first, followed by the shared map's pointer to it.
    mPanel.reset();
    mShared.mComponents.erase("Toolbar_Macros 1 Slider");
}

TEST_F(MacroPanelTest, AMissingRequiredWidgetFailsTheBuild)
{
    Set(Id("Macro Edited"), 0.0f);
    struct Case
    {
        const char* without;
        const char* member;
        int line;
    };
    // Each entry pairs a left-out widget with the member name and source position the exception
    // must carry. The positions are those of the checks in MacroContentPanel, so moving the checks
    // there means updating this table.
    const Case cases[] = {
        {"Macro Container 3", "mButton", 83},
        {"Macro Min 2 Knob", "mMinSlider", 87},
        {"Macro Max 4 Knob", "mMaxSlider", 90},
        {"Macro Envelope 1 Macro View", "mMacroViewSlider", 93},
        {"Macro Envelope 2 Editor", "mMacroEnv", 96},
        {"macroPanel", "parent", 103},
        {"Panel Macro Add Destination", "mAddDestination", 116},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.without);
        // Drops the "macroPanel" entry of the case before. Without this, the case that leaves
        // "macroPanel" out would still find the old pointer.
        mShared.mComponents.clear();
        ExpectCException([&] { Build(c.without); }, std::string("Error in MacroContentPanel ") + c.member,
                         "wrapperlib/src/Macros/MacroContentPanel", c.line);
        // Build stores the panel before it initialises it, so a half-initialised panel remains
        // after the throw and is removed before the next case.
        mPanel.reset();
    }
}

TEST_F(MacroPanelTest, TheAddDestinationButtonEntersAndLeavesAssignMode)
{
    AddPart(2);
    Set(Id("Macro Edited"), 0.0f);
    Assign(1, 1, AddSlotToParamId(mTarget, 2), 0.5f, 2);
    Build();
    mPanel->setVisible(true);
    mManager->mSelectedSlot = 2;
    mManager->mEditedSlot = 2;
    // The preset manager starts on the main slot while the panel has part 2 selected, so the later
    // check for 2 can only pass if the click moved it.
    mPresets.SetCurrentSlot(0);
    // Attached after Build, so signals sent during initialisation are not in the record.
    PanelSignalRecorder signals(*mPanel);
    Button& add = AddDestination();

    mPanel->HandleClick(&add, 0);
    EXPECT_TRUE(mManager->mMappingInProgress);
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"OpenEditViewPanel 2"}));
    EXPECT_EQ(mPresets.GetCurrentSlot(), 2) << "the preset manager edits the selected slot";
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("CurrentMapAssignTargetParamId")), -1.0f);

    add.SetToggleState(true);
    mPanel->HandleClick(&add, 0);
    EXPECT_FALSE(mManager->mMappingInProgress) << "a second click leaves assign mode";
    EXPECT_FALSE(add.GetToggleState());
    EXPECT_TRUE(signals.Take().empty());
}

TEST_F(MacroPanelTest, TheQuitAssignModeSlotLeavesAssignModeAndRefreshes)
{
    TwoDestinations();
    Button& add = AddDestination();
    mPanel->HandleClick(&add, 0);
    ASSERT_TRUE(mManager->mMappingInProgress);
    add.SetToggleState(true);
    // A text no refresh would produce: seeing "Target" again later proves that the row was
    // rewritten.
    Row(1).SetText("stale");

    UI::SignalSlotEntry entry;
    ASSERT_TRUE(static_cast<UI::Slots&>(*mPanel).GetSlot("QuitAssignMode", entry));
    // The slot is stored as a boost::any, and the cast succeeds only for exactly
    // std::function<void()>. A slot registered with another signature would throw here.
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_FALSE(mManager->mMappingInProgress);
    EXPECT_FALSE(add.GetToggleState());
    EXPECT_EQ(Row(1).GetText(), "Target");
}

TEST_F(MacroPanelTest, ARefreshSelectsTheFirstOwnerAndEndsAssigningAPartFromTheMain)
{
    AddPart(2);
    Set(Id("Macro Edited"), 0.0f);
    Assign(1, 1, mTarget, 0.5f);
    Assign(1, 1, AddSlotToParamId(mOther, 2), 0.5f, 2);
    Build();
    mPanel->setVisible(true);
    // Assign mode ends only when a part is selected while the main slot is edited, as in {2, 0}.
    // With both on part 2, or both on the main slot, it survives the refresh.
    struct Case
    {
        uint32_t selected, edited;
        bool assigning; ///< still in assign mode after the refresh
    };
    for (const Case& c : {Case{2, 0, false}, Case{2, 2, true}, Case{0, 0, true}})
    {
        SCOPED_TRACE(std::to_string(c.selected) + "/" + std::to_string(c.edited));
        mManager->mSelectedSlot = c.selected;
        mManager->mEditedSlot = static_cast<int32_t>(c.edited);
        mManager->SetMappingEditParam(true);
        ASSERT_TRUE(mManager->mMappingInProgress);
        // Given another source beforehand, so that the -1 checked below must have been written by
        // the refresh.
        mManager->mAssignmentSource = Id("ChainA");
        mPanel->Refresh();
        EXPECT_EQ(mManager->mMappingInProgress, c.assigning);
        // The first owner is the macro itself, which is no single-mapping source.
        EXPECT_EQ(mManager->mAssignmentSource, -1);
    }
}

TEST_F(MacroPanelTest, ALeftClickMakesTheRowsTargetTheAssignTarget)
{
    TwoDestinations();
    const ParamId assignTarget = Id("CurrentMapAssignTargetParamId");
    Click(3);
    EXPECT_FLOAT_EQ(mParams.FloatOf(assignTarget), static_cast<float>(mOther));
    Click(1);
    EXPECT_FLOAT_EQ(mParams.FloatOf(assignTarget), static_cast<float>(mTarget));
    // The second click on the same row toggles it off, and with no row selected the assign target
    // falls back to -1.
    Click(1);
    EXPECT_FLOAT_EQ(mParams.FloatOf(assignTarget), -1.0f) << "the row switched off";
}

TEST_F(MacroPanelTest, AShiftRangeSwitchesTheRowsOutsideItOff)
{
    Assign(1, 2, Id("Extra1"), 0.5f);
    Assign(1, 4, Id("Extra2"), 0.5f);
    TwoDestinations();
    // In the first case row 4 is on but lies outside the range 2 to 3, so "0101" becomes "0110".
    // In the second, row 1 lies outside 2 to 4, so "1100" becomes "0111".
    struct Case
    {
        int ctrlRow;
        const char* before;
        int shiftRow;
        const char* after;
    };
    // Anchor row 2; ctrl adds a row; shift then selects from the anchor to the clicked row only.
    for (const Case& c : {Case{4, "0101", 3, "0110"}, Case{1, "1100", 4, "0111"}})
    {
        SCOPED_TRACE(c.after);
        for (int i = 1; i <= kRows; ++i)
            Row(i).SetToggleState(false);
        Click(2);
        ASSERT_EQ(States(), "0100");
        Click(c.ctrlRow, 2);
        ASSERT_EQ(States(), c.before);
        Click(c.shiftRow, 1);
        EXPECT_EQ(States(), c.after);
        // Still row 2, counted from 0: neither the ctrl click nor the shift click moves the
        // anchor, so a further shift click would measure from the same row.
        EXPECT_EQ(mPanel->GetAnchorRow(), 1);
    }
}

TEST_F(MacroPanelTest, ARefreshEnablesTheSelectedMacrosWidgetsOnlyWhenARowHasAName)
{
    // The info knob the GUI left unbound gets the macro's name parameter at the refresh.
    const std::unique_ptr<ISlider> info(Knob("Info Macro 1 Knob", -1));
    mShared.mComponents["Info Macro 1 Knob"] = info.get();
    struct Case
    {
        bool mapped;
        bool enabled;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.mapped ? "mapped" : "no destination");
        Set(Id("Macro Edited"), 0.0f);
        // The mappings outlive a Build, so the second pass assigns -1 to empty the entry that the
        // first pass filled.
        Assign(1, 2, c.mapped ? mTarget : -1, 0.5f);
        Build();
        mPanel->setVisible(true);
        const std::vector<Corvane::WrapperLib::MacroToolbarEntry>& entries = mPanel->GetToolbarEntries();
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(kMacros));
        for (const auto& entry : entries)
        {
            ASSERT_NE(entry.macroKnob, nullptr);
            ASSERT_NE(entry.nameBox, nullptr);
            // Every widget starts in the opposite state, so macro 1's checks prove that the panel
            // changed it and the checks on macro 2 prove that it did not.
            entry.macroKnob->setEnabled(!c.enabled);
            entry.nameBox->setEnabled(!c.enabled);
        }
        mPanel->ShowingStateChanged(true);
        EXPECT_EQ(entries[0].macroKnob->isEnabled(), c.enabled);
        EXPECT_EQ(entries[0].nameBox->isEnabled(), c.enabled);
        EXPECT_EQ(entries[1].macroKnob->isEnabled(), !c.enabled) << "another macro's knob is left as it is";
        EXPECT_EQ(entries[1].nameBox->isEnabled(), !c.enabled);
        EXPECT_EQ(info->GetParamIdFromIdx(0), mManager->mSlots[0].macroNameIds[0]);
    }
    // The info knob is owned by this test, so the panel must be gone before the knob is destroyed
    // on return.
    mPanel.reset();
    mShared.mComponents.erase("Info Macro 1 Knob");
}

TEST_F(MacroPanelTest, ShowingThePanelRefreshesIt)
{
    TwoDestinations();
    Row(1).SetText("stale");
    mPanel->ShowingStateChanged(true);
    EXPECT_EQ(Row(1).GetText(), "Target");
}

TEST_F(MacroPanelTest, WithoutAFamilyTheRowsCloseAndTheBuildStopsEarly)
{
    TwoDestinations();
    ASSERT_EQ(States(), "0-0-");
    mManager->mSelectedSlot = 1; // a part that runs no instrument has no macros
    mPanel->Refresh();
    EXPECT_EQ(States(), "----");
    mManager->mSelectedSlot = 0;

    auto& families = mManager->mSlots[0].families;
    // Family(1) refers to an entry stored in this map, so comparing addresses finds it without
    // knowing its key.
    const auto macro = std::find_if(families.begin(), families.end(),
                                    [&](const auto& entry) { return &entry.second == &Family(1); });
    ASSERT_NE(macro, families.end());
    // A copy of key and family, taken before the erase destroys the entry, so that it can be put
    // back at the end of the test.
    const auto saved = *macro;
    families.erase(macro);
    MacroContentPanel bare("Bare Panel", *mManager, mShared);
    // Without a family there is nothing to build rows from, so initialisation returns early
    // instead of throwing for the widgets this panel does not have.
    bare.InitAfterAllGUILoaded();
    EXPECT_FALSE(bare.IsInitialised());
    EXPECT_TRUE(bare.GetRows().empty());
    families.insert(saved);
}

TEST_F(MacroPanelTest, DeletingWithTheDeleteOrBackspaceKeyMarksThePresetModified)
{
    for (const int key : {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey})
    {
        SCOPED_TRACE(key);
        // Runs again for each key, because the first pass has deleted entry 3 and the second needs
        // it mapped and shown.
        TwoDestinations();
        Click(3);
        // Discards what the setup and the click reported, so the single entry expected below comes
        // from the deletion alone.
        mPresets.mModified.clear();
        EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(Target(3), -1);
        EXPECT_EQ(Target(1), mTarget) << "an unselected row stays";
        ASSERT_EQ(mPresets.mModified.size(), 1u);
        EXPECT_EQ(mPresets.mModified[0].mId, -1);
        EXPECT_EQ(mPresets.mModified[0].mSlot, 0u);
        EXPECT_EQ(mPresets.mModified[0].mSubIndex, -1);
    }
}

TEST_F(MacroPanelTest, AWidgetDeletedUnderThePanelEmptiesItsLists)
{
    struct Case
    {
        const char* deleted;
        bool addStillKnown; ///< the add-destination button is still the panel's
    };
    for (const Case& c : {Case{"Panel Macro Add Destination", false}, Case{"Macro Container 1", true}})
    {
        SCOPED_TRACE(c.deleted);
        TwoDestinations();
        Button& add = AddDestination();
        add.SetToggleState(true);
        ASSERT_TRUE(mPanel->IsAddDestinationOn());
        UI::SmartComponent* deleted = c.addStillKnown ? static_cast<UI::SmartComponent*>(&Row(1)) : &add;
        // Only the notice is sent; the widget itself stays alive. When it is about the add button,
        // the panel must forget that button, so IsAddDestinationOn turns false although the button
        // is still toggled on.
        mPanel->onSmartComponentDeleted(deleted);
        EXPECT_EQ(mPanel->IsAddDestinationOn(), c.addStillKnown);
        EXPECT_TRUE(mPanel->GetRows().empty());
        EXPECT_TRUE(mPanel->GetToolbarEntries().empty());
        // The widgets live on here: the panel no longer listens to them.
        add.RemoveListener(mPanel.get());
        // The row list is empty by now, so the containers are fetched by name. Unless removed
        // here, the panel would stay registered with buttons it no longer has in its lists when
        // the next Build or TearDown destroys it.
        for (int i = 1; i <= kRows; ++i)
            dynamic_cast<Button&>(*mPanel->GetChild("Macro Container " + S(i), false)).RemoveListener(mPanel.get());
    }
}

TEST_F(MacroPanelTest, TheIconIsTheCentredGlyphInTheDefaultFont)
{
    Build();
    const juce::DrawableText& icon = mPanel->GetIcon();
    EXPECT_EQ(icon.getText(), juce::String(juce::CharPointer_UTF8("\xEE\xA8\x8A")));
    EXPECT_EQ(icon.getText().length(), 1);
    EXPECT_EQ(static_cast<juce::juce_wchar>(icon.getText()[0]), static_cast<juce::juce_wchar>(0xEA0A));
    EXPECT_EQ(icon.getJustification(), juce::Justification(juce::Justification::centred));
    // The expected font is read from the default look and feel instead of being written out, so
    // the check holds whatever font the platform supplies.
    const juce::Font expected = juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont();
    EXPECT_EQ(icon.getFont().getTypefaceName(), expected.getTypefaceName());
    EXPECT_FLOAT_EQ(icon.getFont().getHeight(), expected.getHeight());
}

/// The panel with the mapping manager's assignment notice parameter.
class MacroPanelNoticeTest : public MacroPanelTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = MacroPanelTest::CaseDescription();
        // The parameter goes just inside the closing tag of the internal section. If the base
        // description had no such tag, insert would throw std::out_of_range. The size of 8 bytes
        // holds the two 32-bit words that Notices reads.
        text.insert(text.find("</internal>"), "<param name=\"MacroAssignedParamIdChanged\" datasize=\"8\"/>");
        return text;
    }
    /// The (parameter, set) pairs the manager announced, in order.
    std::vector<std::pair<int32_t, int32_t>> Notices()
    {
        std::vector<std::pair<int32_t, int32_t>> notices;
        for (const auto& write : mParams.WritesTo(Id("MacroAssignedParamIdChanged")))
        {
            int32_t words[2] = {0, 0};
            // Only a value of exactly eight bytes is copied. One of another size is still listed,
            // as {0, 0}, so an unexpected write shows up in the comparison instead of vanishing.
            if (write.mValue.GetSize() == sizeof(words))
                std::memcpy(words, write.mValue.GetData(), sizeof(words));
            notices.emplace_back(words[0], words[1]);
        }
        return notices;
    }
};

TEST_F(MacroPanelNoticeTest, ARefreshClearsTheAssignedNoticeThenAnnouncesEachRowsTarget)
{
    TwoDestinations();
    // Drops the notices from TwoDestinations' own refresh, leaving only those of the refresh under
    // test.
    mParams.mWrites.clear();
    mPanel->Refresh();
    // The clearing pair {-1, 0} has to come first, or it would undo the announcements. Rows 2 and
    // 4 have no target and announce nothing, so just two pairs follow, in row order.
    EXPECT_EQ(Notices(), (std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {mTarget, 1}, {mOther, 1}}));
}

} // namespace
