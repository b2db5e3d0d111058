// The MIDI-learn list, its row editors and the assignment overlay of knobs and buttons, built by
// the real builder over the product's controller and its MIDI assignment manager. Menus answer
// through an injected chooser.

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/MessagePump.h"
#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/lists/ResultListStyle.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/GUI/MidiViews/MidiAssignmentResultList.h"

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using JuceCorvaneLib::MenuRunner;
using WrapperLib::MidiAssignmentResultList;
using WrapperLib::MidiMinMaxSlider;

const char* const kListStyle =
    R"(title-color="#FFFFFFFF" header-color="#FF909090" bar-color="#FF00FF00" font="DejaVuSans.ttf" )"
    R"(fontsize-title="14" fontsize="12" scrollbar-width="6" row-height="20" bg-hover-color="#FF203040" )"
    R"(bg-active-color="#FF4060A0" text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" )"
    R"(text-color-grey="#FF808080")";

/// The list's font in the product tree's font folder (the build's tree ships none).
void ProvideListFont()
{
    const TempTree& tree = ProductTree::Get().Tree();
    tree.MakeDir("fonts");
    if (!std::filesystem::exists(tree.Path("fonts/DejaVuSans.ttf")))
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tree.Path("fonts/DejaVuSans.ttf"));
}

std::string ListOptions(bool withMargin, const std::string& sliderTextColour = "#FFFFFFFF")
{
    return std::string(withMargin ? R"( slider-margin="2")" : "") +
           R"( slider-empty-color="#FF000000" slider-fill-color="#FFFFFF00" slider-border-color="#FFFFFFFF")"
           R"( slider-border-thickness="1" slider-text-color=")" + sliderTextColour +
           R"(" slider-background-transparency="0.5")";
}

/// `scrolled`: "List" is 200 wide (its names overflow the "Control" column) inside a zoomable
/// view 130 high. `textColour`, when given, is the text colour of "List".
std::string MidiLearnListGui(bool withMargin = true, bool scrolled = false,
                             const std::string& sliderTextColour = "#FFFFFFFF", const std::string& textColour = "")
{
    const std::string list = R"(<midiassignmentresultlist title="List" x="0" y=")" + std::string(scrolled ? "0" : "40") +
                             R"(" w=")" + (scrolled ? "200" : "400") + R"(" h=")" + (scrolled ? "20" : "200") + R"(" )" + kListStyle +
                             ListOptions(withMargin, sliderTextColour) +
                             (textColour.empty() ? std::string() : R"( text-color=")" + textColour + R"(")") + "/>";
    return std::string(R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="400" h="300">)") +
           R"(<button title="Midi Assign From List" x="0" y="0" w="100" h="20"/>)" +
           R"(<midiassignmentresultlistheader title="Header" x="0" y="20" w="400" h="20" )" + kListStyle + "/>" +
           (scrolled ? R"(<zoomablecomponent title="List Zoomable" x="0" y="40" w="200" h="130" attached_comp="List" )"
                       R"(zooming="0">)" + list + "</zoomablecomponent>"
                     : list) +
           R"(<midiassignmentresultlist title="Fallback List" controller-edit-mode="1" x="0" y="240" w="400" h="60" )" +
           kListStyle + ListOptions(true) + "/>" +
           R"(<softknob title="Knob" param="Master Volume" bg-color="#FF00FF00" x="0" y="240" w="40" h="40"/>)" +
           R"(<ibutton title="Switch" param="Limiter Enable" x="50" y="240" w="40" h="20"/>)" +
           "</components></rootnode>";
}

class MidiLearnListOnTheController : public StandardWidgetsGuiTest
{
protected:
    // The GUI belongs to the message thread: once the controller runs, the case holds the lock
    // throughout, so the list's timer runs only where the case applies the pending update.
    void SetUp() override
    {
        mPreviousShower = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                                       std::function<void(int)> done) {
            mMenuPlaces.push_back({options.getMinimumWidth(), options.getTargetComponent()});
            mMenus.push_back(Items(menu));
            done(Choose(mMenus.back()));
        });
        ProvideListFont();
        BuildProductGui(Gui());
        if (HasFatalFailure())
            return; // no GUI to find the list in
        mLock.emplace();
        ClearMidiAssignments();
        List().OnMidiConfigChanged();
    }
    void TearDown() override
    {
        MenuRunner::SetShower(mPreviousShower);
        mLock.reset();
        StandardWidgetsGuiTest::TearDown();
    }

    virtual std::string Gui() const { return MidiLearnListGui(); }

    struct Item
    {
        int id;
        std::string text;
        bool enabled;
        bool ticked;
    };
    static std::vector<Item> Items(const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            items.push_back({item.itemID, item.text.toStdString(), item.isEnabled, item.isTicked});
        }
        return items;
    }

    IMidiAssignmentManager& Manager() { return *mController->GetMidiAssignmentManager(); }
    MidiAssignmentResultList& List() { return Find<MidiAssignmentResultList>("List"); }
    int Id(const std::string& name) { return static_cast<int>(ProductParamId(name)); }

    void Assign(const std::string& name, int cc, int channel)
    {
        ASSERT_TRUE(Manager().SetMIDICCAssigned(Id(name), cc, channel, false, false));
    }
    /// "Ch|CC|Control" of every row.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < List().GetNumRows(); ++row)
            rows.push_back(List().GetCellText(row, 0) + "|" + List().GetCellText(row, 1) + "|" +
                           List().GetCellText(row, 2));
        return rows;
    }
    /// Three rows after a rebuild: Hammer Hardness (1, 0), Pitch Center (3, 0), Master Volume (7, 15).
    void ThreeRows()
    {
        Assign("Master Volume", 7, 15);
        Assign("Pitch Center", 3, 0);
        Assign("Hammer Hardness", 1, 0);
        List().OnMidiConfigChanged();
        ASSERT_EQ(Rows(), (std::vector<std::string>{"1||Hammer Hardness", "1||Pitch Center", "16||Master Volume"}));
    }
    void RightClickRow(int row)
    {
        const juce::Point<float> at{200.0f, static_cast<float>(row * List().GetRowHeight() + 5)};
        List().mouseUp(UI::MouseOn(List(), at, at, juce::ModifierKeys::rightButtonModifier));
    }

    /// The menu's answer: the item whose text is mPick when set, else mAnswer.
    int Choose(const std::vector<Item>& items) const
    {
        for (const Item& item : items)
            if (!mPick.empty() && item.text.find(mPick) != std::string::npos)
                return item.id;
        return mAnswer;
    }

    std::optional<platform::vst3::HostCallLock> mLock;
    MenuRunner::Shower mPreviousShower;
    std::vector<std::vector<Item>> mMenus;
    /// Each menu's minimum width and the component it is attached to.
    std::vector<std::pair<int, juce::Component*>> mMenuPlaces;
    int mAnswer = 0;
    std::string mPick;
};

TEST_F(MidiLearnListOnTheController, RowsFollowTheManagerOrderedByChannelThenCC)
{
    EXPECT_TRUE(Rows().empty()) << "an empty configuration lists nothing";
    EXPECT_EQ(WrapperLib::MidiAssignmentRow().GetCellText(0) + WrapperLib::MidiAssignmentRow().GetCellText(1), "--");
    try
    {
        (void)WrapperLib::MidiAssignmentRow().GetCellText(5);
        ADD_FAILURE() << "column 5 must throw";
    }
    catch (const CException& error)
    {
        ExpectLocatedText(error.what(), "Out of bound column index in MidiAssignmentResultList",
                          "wrapperlib/src/GUI/MidiViews/MidiAssignmentResultList");
    }

    Assign("Master Volume", 7, 15);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"16||Master Volume"})) << "channel index 15 shows 16";
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{0}));
    const std::string minName = "Param_" + std::to_string(Id("Master Volume")) + "_Min_Slider";
    bool hasMinSlider = false;
    for (juce::Component* child : List().getChildren())
        hasMinSlider = hasMinSlider || child->getName().toStdString() == minName;
    EXPECT_TRUE(hasMinSlider);

    // A notification for the other configuration changes nothing.
    List().OnParamAssignmentChanged(Id("Pitch Center"), 9, 2, 0.0f, 1.0f, true);
    List().OnSelectedParamChanged(Id("Pitch Center"), true);
    EXPECT_EQ(List().GetNumRows(), 1);
    ThreeRows();
}

TEST_F(MidiLearnListOnTheController, ALearnTargetRowComesAndGoesWithTheSelection)
{
    ThreeRows();
    // The companion button picks the target from the menu of MIDI-assignable parameters.
    mPick = "Pitch Transpose";
    auto& button = Find<UI::SmartComponent>("Midi Assign From List");
    List().onSmartComponentClicked(&button, UI::MakeDefaultMouseEvent(button));
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_GT(mMenus.front().size(), 3u);
    EXPECT_EQ(Manager().GetCurrentParamIdSelectedForMidiCCAssignment(), Id("Pitch Transpose"));
    ASSERT_EQ(List().GetNumRows(), 4);
    EXPECT_EQ(Rows().back(), "-|-|Pitch Transpose");
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{3}));

    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Ambient Mics"), false);
    EXPECT_EQ(Rows().back(), "-|-|Ambient Mics");
    EXPECT_EQ(List().GetNumRows(), 4) << "the former target row went";

    // Learning a CC for the target gives its row editors through the pending update.
    Assign("Ambient Mics", 20, 1);
    EXPECT_TRUE(List().HasPendingUpdate());
    List().ApplyPendingUpdate();
    EXPECT_EQ(Rows().back(), "2||Ambient Mics");

    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Pitch Center"), false);
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{1})) << "a listed parameter is selected, not appended";
}

TEST_F(MidiLearnListOnTheController, DeleteRemovesExactlyTheSelectedRows)
{
    ThreeRows();
    List().SetSelection({0, 2}, false);
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1||Pitch Center"}));
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Hammer Hardness"), false, false).empty());
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Master Volume"), false, false).empty());
    EXPECT_FALSE(Manager().GetAssignmentsOfParam(Id("Pitch Center"), false, false).empty());
    EXPECT_TRUE(List().GetSelection().empty());
}

TEST_F(MidiLearnListOnTheController, KeyboardSelectAllTogglesAndTheContextMenuActsOnTheSelection)
{
    ThreeRows();
    const juce::KeyPress ctrlA('a', juce::ModifierKeys::commandModifier, 'a');
    EXPECT_TRUE(List().keyPressed(ctrlA));
    EXPECT_EQ(List().GetSelection().size(), 3u);
    EXPECT_TRUE(List().keyPressed(ctrlA));
    EXPECT_TRUE(List().GetSelection().empty());

    List().SetSelection({0, 2}, false);
    mAnswer = 2; // "Relative"
    LogCapture log({"gui"});
    RightClickRow(2);
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{0, 2})) << "a right click on a selected row keeps the selection";
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kInfo, "ApplyContextMenu", "Right-Click - Set Absolute/Relative"));
    ASSERT_EQ(mMenuPlaces.size(), 1u);
    EXPECT_GE(mMenuPlaces[0].first, 200);
    EXPECT_EQ(mMenuPlaces[0].second, List().GetRows()[2].mMinSlider.get()) << "the menu opens at the row's minimum";
    const std::vector<Item>& menu = mMenus.front();
    ASSERT_EQ(menu.size(), 3u) << "no \"Change Parameter\" with two rows selected";
    EXPECT_EQ(menu[0].text, "Absolute");
    EXPECT_TRUE(menu[0].ticked);
    EXPECT_EQ(menu[2].text, "Delete");
    EXPECT_TRUE(menu[2].enabled);
    const MidiAssignmentConfig& config = Manager().GetCurrentMidiConfig(false);
    EXPECT_TRUE(config.IsRelative(1, 0));
    EXPECT_FALSE(config.IsRelative(3, 0));
    EXPECT_TRUE(config.IsRelative(7, 15));

    // One row selected: "Change Parameter" gives the row's CC to the picked parameter.
    mMenus.clear();
    List().SetSelection({1}, false);
    mAnswer = 4;
    mPick = "Ambient Mics";
    RightClickRow(1);
    ASSERT_EQ(mMenus.size(), 2u) << "the context menu, then the parameter picker";
    EXPECT_EQ(mMenus[0].back().text, "Change Parameter");
    EXPECT_EQ(config.GetParamOfCC(3, 0), Id("Ambient Mics"));
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Pitch Center"), false, false).empty());
    // The clicked row already names the picked parameter, so the new assignment updates it in place.
    ASSERT_TRUE(List().HasPendingUpdate());
    List().ApplyPendingUpdate();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1||Hammer Hardness", "1||Ambient Mics", "16||Master Volume"}));
}

TEST_F(MidiLearnListOnTheController, AnEditableFlagChangeMarksTheConfigurationModified)
{
    ThreeRows();
    for (const bool fallback : {false, true})
    {
        Manager().StoreCurrentMidiConfigIfModified(fallback);
        ASSERT_FALSE(Manager().GetCurrentMidiConfig(fallback).mModified);
        Manager().SetMIDICCEditable(false, 3, 0, fallback);
        EXPECT_TRUE(Manager().GetCurrentMidiConfig(fallback).mModified) << "fallback " << fallback;
    }
}

TEST_F(MidiLearnListOnTheController, TheRowEditorsMoveAndBoundTheirAssignment)
{
    ThreeRows();
    WrapperLib::MidiAssignmentRow& pitch = List().GetRows()[1];
    ASSERT_TRUE(pitch.mChannelSelector && pitch.mCCBox && pitch.mMinSlider);

    // Channel "1" on channel index 0 does nothing; channel 16 is taken by Master Volume at CC 7.
    Manager().SetMIDICCMinMax(0.25f, 0.75f, 3, 0, false);
    pitch.mChannelSelector->SetAssignmentChannel(0);
    EXPECT_EQ(Manager().GetCurrentMidiConfig(false).GetParamOfCC(3, 0), Id("Pitch Center"));
    Assign("Master Volume", 3, 15);
    pitch.mChannelSelector->SetAssignmentChannel(15);
    // The removal of (3, 0) came while the selector applied the move: the row's editors stay
    // (the selector then takes its new place), the CC box unbound.
    ASSERT_TRUE(List().GetRows()[1].mChannelSelector && List().GetRows()[1].mCCBox);
    EXPECT_EQ(List().GetRows()[1].mChannelSelector.get(), pitch.mChannelSelector.get());
    EXPECT_EQ(List().GetRows()[1].mCCBox->GetCC(), -1);
    const MidiAssignmentConfig& config = Manager().GetCurrentMidiConfig(false);
    EXPECT_EQ(config.GetParamOfCC(3, 15), Id("Pitch Center"));
    EXPECT_FALSE(config.IsCCAssigned(3, 0));
    EXPECT_NEAR(config.GetMinOfCC(3, 15), 0.25f, 0.01f);
    EXPECT_NEAR(config.GetMaxOfCC(3, 15), 0.75f, 0.01f);
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Master Volume"), false, false).empty())
        << "the occupant of the place was unassigned";
    ASSERT_TRUE(List().HasPendingUpdate());
    List().ApplyPendingUpdate();
    EXPECT_EQ(List().GetCellText(1, 0), "16");
    ASSERT_TRUE(List().GetRows()[1].mCCBox);

    // "200" commits 127; Escape puts the last committed text back.
    WrapperLib::MidiAssignementCC& box = *List().GetRows()[1].mCCBox;
    box.GetEditor().setText("200", true);
    box.textEditorReturnKeyPressed(box.GetEditor());
    EXPECT_EQ(config.GetParamOfCC(127, 15), Id("Pitch Center"));
    EXPECT_EQ(box.GetRememberedText(), "200");
    box.GetEditor().setText("5", true);
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetEditor().getText().toStdString(), "200");
    EXPECT_FALSE(config.IsCCAssigned(5, 15));
    List().ApplyPendingUpdate();

    // A minimum dragged to 0.5 stores 64/127 and keeps the maximum.
    MidiMinMaxSlider& minimum = *List().GetRows()[1].mMinSlider;
    minimum.SetValue(0.5f);
    EXPECT_FLOAT_EQ(config.GetMinOfCC(127, 15), 64.0f / 127.0f);
    EXPECT_NEAR(config.GetMaxOfCC(127, 15), 0.75f, 0.01f);
    EXPECT_FALSE(minimum.GetText().empty());

    MidiMinMaxSlider bare("bare", Manager(), nullptr, 127, 15, MidiMinMaxSlider::kMaximum, false);
    EXPECT_TRUE(bare.GetText().empty()) << "a row without a controller shows no text";
}

TEST_F(MidiLearnListOnTheController, TheChannelMenuOffersSixteenChannelsAndMovesToTheChosenOne)
{
    ThreeRows();
    WrapperLib::MidiAssignementChannel& selector = *List().GetRows()[1].mChannelSelector;
    const juce::Point<float> at{2.0f, 2.0f};
    mMenus.clear();
    mAnswer = 0; // dismissed
    selector.mouseUp(UI::MouseOn(selector, at, at, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(mMenus.size(), 1u);
    ASSERT_EQ(mMenus[0].size(), 16u);
    for (int n = 1; n <= 16; ++n)
    {
        const Item& item = mMenus[0][static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(item.id, n);
        EXPECT_EQ(item.text, std::to_string(n));
        EXPECT_TRUE(item.enabled);
        EXPECT_FALSE(item.ticked);
    }
    const MidiAssignmentConfig& config = Manager().GetCurrentMidiConfig(false);
    EXPECT_EQ(config.GetParamOfCC(3, 0), Id("Pitch Center")) << "a dismissed menu changes nothing";

    mAnswer = 5; // the item "5": channel index 4
    selector.mouseUp(UI::MouseOn(selector, at, at, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(config.GetParamOfCC(3, 4), Id("Pitch Center"));
    EXPECT_FALSE(config.IsCCAssigned(3, 0));
}

// The maximum's slider stores its own bound; the CC box commits on focus loss too, reading the
// leading digits of its text.
TEST_F(MidiLearnListOnTheController, TheMaximumSliderAndTheCCBoxCommitTheirOwnValue)
{
    ThreeRows();
    Manager().SetMIDICCMinMax(0.25f, 0.75f, 3, 0, false);
    const MidiAssignmentConfig& config = Manager().GetCurrentMidiConfig(false);
    MidiMinMaxSlider& maximum = *List().GetRows()[1].mMaxSlider;
    maximum.SetValue(0.5f);
    EXPECT_FLOAT_EQ(config.GetMaxOfCC(3, 0), 64.0f / 127.0f);
    EXPECT_NEAR(config.GetMinOfCC(3, 0), 0.25f, 0.01f) << "the minimum is kept";
    EXPECT_FLOAT_EQ(maximum.GetValue(), 64.0f / 127.0f);

    struct Case
    {
        const char* text;
        int cc;
    };
    int from = 3;
    for (const Case c : {Case{"42", 42}, Case{"12x", 12}, Case{"abc", 0}, Case{"", 0}, Case{"999", 127}})
    {
        if (c.cc == from)
            continue;
        if (List().HasPendingUpdate())
            List().ApplyPendingUpdate();
        WrapperLib::MidiAssignementCC* box = nullptr;
        for (WrapperLib::MidiAssignmentRow& row : List().GetRows())
            if (row.mParamId == Id("Pitch Center"))
                box = row.mCCBox.get();
        ASSERT_NE(box, nullptr) << c.text;
        box->GetEditor().setText(c.text, true);
        box->textEditorFocusLost(box->GetEditor());
        EXPECT_EQ(config.GetParamOfCC(c.cc, 0), Id("Pitch Center")) << '"' << c.text << '"';
        EXPECT_FALSE(config.IsCCAssigned(from, 0)) << c.text;
        EXPECT_NEAR(config.GetMaxOfCC(c.cc, 0), 64.0f / 127.0f, 0.001f) << "the range moves along";
        from = c.cc;
    }
}

// In the controller's mode the editors change the fallback configuration: the selector finds the
// occupant of its target place with the fallback consulted, the CC box in the fallback itself.
TEST_F(MidiLearnListOnTheController, InControllerEditModeTheEditorsChangeTheFallbackConfiguration)
{
    auto& list = Find<MidiAssignmentResultList>("Fallback List");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Pitch Center"), 10, 0, true, false));
    ASSERT_TRUE(Manager().SetMIDICCEditable(true, 10, 0, true));
    Manager().SetMIDICCMinMax(0.25f, 0.75f, 10, 0, true);
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 10, 5, true, false));
    // Hammer Hardness sits on a shared place and has an exclusive assignment elsewhere, which only
    // the unassignment of the occupant removes.
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Hammer Hardness"), 20, 5, true, false));
    Manager().SetMIDICCNonExclusive(true, 20, 5, true);
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Hammer Hardness"), 40, 5, true, false));
    ASSERT_EQ(Manager().GetAssignmentsOfParam(Id("Hammer Hardness"), true, false).size(), 2u);
    list.OnFallbackMidiConfigChanged();
    ASSERT_EQ(list.GetNumRows(), 1);
    const MidiAssignmentConfig& fallback = Manager().GetCurrentMidiConfig(true);
    const MidiAssignmentConfig& user = Manager().GetCurrentMidiConfig(false);

    // The range sliders read and write the fallback's entry.
    WrapperLib::MidiAssignmentRow& row = list.GetRows()[0];
    EXPECT_NEAR(row.mMinSlider->GetValue(), 0.25f, 0.01f);
    EXPECT_NEAR(row.mMaxSlider->GetValue(), 0.75f, 0.01f);
    row.mMaxSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fallback.GetMaxOfCC(10, 0), 64.0f / 127.0f);
    EXPECT_NEAR(fallback.GetMinOfCC(10, 0), 0.25f, 0.01f);
    EXPECT_FALSE(user.IsCCAssigned(10, 0));

    // Channel 6 (index 5) holds Master Volume in the fallback: it is unassigned.
    row.mChannelSelector->SetAssignmentChannel(5);
    EXPECT_EQ(fallback.GetParamOfCC(10, 5), Id("Pitch Center"));
    EXPECT_EQ(fallback.GetParamOfCC(10, 0), -1) << "the editable place stays, empty";
    EXPECT_NEAR(fallback.GetMaxOfCC(10, 5), 64.0f / 127.0f, 0.001f);
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Master Volume"), true, false).empty());
    EXPECT_FALSE(user.IsCCAssigned(10, 5)) << "the user's configuration is left alone";

    // CC 20 holds Hammer Hardness in the fallback on that channel: the box finds it there.
    WrapperLib::MidiAssignementCC box("box", {}, Manager(), 10, 5, true);
    box.SetAssignmentCC(20);
    EXPECT_EQ(fallback.GetParamOfCC(20, 5), Id("Pitch Center"));
    EXPECT_EQ(fallback.GetParamOfCC(10, 5), -1);
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Hammer Hardness"), true, false).empty());
    EXPECT_FALSE(user.IsCCAssigned(20, 5));
}

// The assignment a widget shows: the first exclusive one, non-exclusive ones listed before it
// skipped. (A parameter holds at most one exclusive assignment: a new one replaces it.) The cases
// list the places in the order they are assigned.
TEST_F(MidiLearnListOnTheController, AWidgetShowsTheFirstExclusiveAssignmentOfItsParameter)
{
    struct Case
    {
        const char* parameter;
        std::vector<std::pair<int, int>> assigned;
        std::vector<std::pair<int, int>> nonExclusive;
        std::pair<int, int> shown;
    };
    const Case cases[] = {
        {"Master Volume", {}, {}, {-1, -1}},
        {"Pitch Center", {{5, 0}}, {}, {5, 0}},
        {"Hammer Hardness", {{12, 0}, {9, 0}}, {{12, 0}}, {9, 0}},
        {"Ambient Mics", {{2, 1}, {4, 1}, {9, 3}}, {{2, 1}, {4, 1}}, {9, 3}},
    };
    for (const Case& c : cases)
    {
        for (const auto& [cc, channel] : c.assigned)
        {
            Assign(c.parameter, cc, channel);
            for (const auto& shared : c.nonExclusive)
                if (shared == std::make_pair(cc, channel))
                    Manager().SetMIDICCNonExclusive(true, cc, channel, false);
        }
        ASSERT_EQ(Manager().GetAssignmentsOfParam(Id(c.parameter), false, false).size(), c.assigned.size())
            << c.parameter;
        EXPECT_EQ(Manager().FindParamMidiAssignment(Id(c.parameter)), c.shown) << c.parameter;
    }
}

// A row names its parameter by the parameter's own name, the one the parameter picker lists
// (never the description's shorter display name), and shows its range as the musician reads the
// parameter: values with their unit, or item names.
TEST_F(MidiLearnListOnTheController, RowsShowParameterNamesAndMappedRangesWithTheirUnits)
{
    Assign("Orro_DYNAMICS", 11, 0);
    Assign("Limiter Enable", 12, 0);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"1||Orro_DYNAMICS", "1||Limiter Enable"}));
    const std::vector<WrapperLib::MidiAssignmentRow>& rows = List().GetRows();
    ASSERT_TRUE(rows[0].mMinSlider && rows[0].mMaxSlider && rows[1].mMinSlider && rows[1].mMaxSlider);
    // The mapped bound with the mapper's decimals, the unit right after it.
    EXPECT_EQ(rows[0].mMinSlider->GetText(), "1.0dB");
    EXPECT_EQ(rows[0].mMaxSlider->GetText(), "80.0dB");
    EXPECT_EQ(rows[1].mMinSlider->GetText(), "0.00");
    EXPECT_EQ(rows[1].mMaxSlider->GetText(), "1.00");

    WrapperLib::MidiMinMaxSlider bare("Bare", Manager(), nullptr, 11, 0, WrapperLib::MidiMinMaxSlider::kMaximum, false);
    bare.Refresh();
    EXPECT_EQ(bare.GetText(), "") << "no controller, no text";
}

TEST_F(MidiLearnListOnTheController, InControllerEditModeTheListEditsOnlyTheRanges)
{
    auto& list = Find<MidiAssignmentResultList>("Fallback List");
    ASSERT_TRUE(list.IsControllerEditMode());
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 9, 0, true, false));
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Pitch Center"), 10, 0, true, false));
    ASSERT_TRUE(Manager().SetMIDICCEditable(true, 10, 0, true));
    list.OnFallbackMidiConfigChanged();
    ASSERT_EQ(list.GetNumRows(), 1) << "only the editable assignment is listed";
    EXPECT_EQ(list.GetCellText(0, 2), "Pitch Center");
    EXPECT_EQ(List().GetNumRows(), 0) << "the user's list ignores the fallback configuration";
    const WrapperLib::MidiAssignmentRow& row = list.GetRows()[0];
    EXPECT_FALSE(row.mChannelSelector->isEnabled());
    EXPECT_FALSE(row.mCCBox->isEnabled());

    list.SetSelection({0}, false);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "consumed";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(list.GetNumRows(), 1);
    EXPECT_TRUE(Manager().GetCurrentMidiConfig(true).IsCCAssigned(10, 0));
    const juce::Point<float> at{200.0f, 5.0f};
    list.mouseUp(UI::MouseOn(list, at, at, juce::ModifierKeys::rightButtonModifier));
    ASSERT_FALSE(mMenus.empty());
    EXPECT_EQ(mMenus.back()[2].text, "Delete");
    EXPECT_FALSE(mMenus.back()[2].enabled);

    Manager().SetMidiLearnActive(true);
    list.ShowingStateChanged(true);
    list.ShowingStateChanged(false);
    EXPECT_TRUE(Manager().IsMidiLearnActive()) << "hiding this list does not end MIDI learn";
    List().ShowingStateChanged(true);
    List().ShowingStateChanged(false);
    EXPECT_FALSE(Manager().IsMidiLearnActive()) << "hiding the user's list does";
}

TEST_F(MidiLearnListOnTheController, HidingTheUsersListDropsEveryRowWithoutCCAndTheTarget)
{
    ThreeRows();
    Manager().SetMIDICCAssigned(Id("Pitch Center"), -1, 0, false, false); // the row stays, emptied
    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Pitch Transpose"), false);
    ASSERT_EQ(List().GetNumRows(), 4);
    ASSERT_EQ(Rows().back(), "-|-|Pitch Transpose");
    // A list reported hidden that was never shown (the editor built without a window) keeps all.
    Manager().SetMidiLearnActive(true);
    List().ShowingStateChanged(false);
    EXPECT_TRUE(Manager().IsMidiLearnActive());
    EXPECT_EQ(List().GetNumRows(), 4);
    EXPECT_EQ(Manager().GetCurrentParamIdSelectedForMidiCCAssignment(), Id("Pitch Transpose"));

    List().ShowingStateChanged(true);
    List().ShowingStateChanged(false);
    EXPECT_FALSE(Manager().IsMidiLearnActive());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1||Hammer Hardness", "16||Master Volume"}))
        << "the kept row and the learn target went";
    EXPECT_EQ(Manager().GetCurrentParamIdSelectedForMidiCCAssignment(), -1);
    EXPECT_TRUE(List().GetSelection().empty());
}

TEST_F(MidiLearnListOnTheController, EscapeClearsTheSelectionAndDeletingInAnEmptyListIsNotConsumed)
{
    ASSERT_EQ(List().GetNumRows(), 0);
    for (const int key : {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey})
        EXPECT_FALSE(List().keyPressed(juce::KeyPress(key))) << key;
    ThreeRows();
    List().SetSelection({0, 2}, false);
    List().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(List().GetSelection().empty());
    EXPECT_EQ(List().GetNumRows(), 3);
}

// A range notification is stored in the row; a slider re-reads the manager only when it shows a
// value more than 0.01 away from the notified one.
TEST_F(MidiLearnListOnTheController, ARangeNotificationRereadsOnlySlidersThatAreOff)
{
    ThreeRows();
    WrapperLib::MidiAssignmentRow& pitch = List().GetRows()[1];
    ASSERT_TRUE(pitch.mMinSlider && pitch.mMaxSlider);
    const float shownMin = pitch.mMinSlider->GetValue();
    const float shownMax = pitch.mMaxSlider->GetValue();
    // The manager's range changes while the list does not listen: the sliders show the old one.
    Manager().RemoveListener(&List());
    Manager().SetMIDICCMinMax(0.5f, 0.6f, 3, 0, false);
    Manager().AddListener(&List());
    const float newMin = Manager().GetCurrentMidiConfig(false).GetMinOfCC(3, 0);
    const float newMax = Manager().GetCurrentMidiConfig(false).GetMaxOfCC(3, 0);
    ASSERT_GT(std::fabs(newMin - shownMin), 0.1f);
    ASSERT_GT(std::fabs(newMax - shownMax), 0.1f);

    List().OnMinMaxChanged(3, 0, shownMin + 0.005f, shownMax - 0.005f, false);
    EXPECT_FLOAT_EQ(pitch.mMin, shownMin + 0.005f);
    EXPECT_FLOAT_EQ(pitch.mMax, shownMax - 0.005f);
    EXPECT_EQ(pitch.mMinSlider->GetValue(), shownMin) << "within 0.01: not re-read";
    EXPECT_EQ(pitch.mMaxSlider->GetValue(), shownMax);

    List().OnMinMaxChanged(3, 0, newMin, shownMax, false);
    EXPECT_FLOAT_EQ(pitch.mMinSlider->GetValue(), newMin) << "beyond 0.01: re-read";
    EXPECT_EQ(pitch.mMaxSlider->GetValue(), shownMax);
    List().OnMinMaxChanged(3, 0, newMin, newMax, false);
    EXPECT_FLOAT_EQ(pitch.mMaxSlider->GetValue(), newMax);
}

TEST_F(MidiLearnListOnTheController, APresetChangeForgetsTheHoveredRowAndSignalsTheChange)
{
    ThreeRows();
    const juce::Point<float> at{200.0f, static_cast<float>(List().GetRowHeight() + 5)};
    List().mouseMove(UI::MouseOn(List(), at, at));
    ASSERT_EQ(List().GetHoverRow(), 1);
    int changes = 0;
    const auto connection = JuceCorvaneLib::test::ListenTo<void()>(List(), "ListChanged", [&] { ++changes; });
    List().OnCurrentPresetChanged();
    EXPECT_EQ(List().GetHoverRow(), -1);
    EXPECT_EQ(changes, 1);
}

// "Change Parameter" onto a parameter that an earlier row shows: that row goes, and the clicked
// row's CC now drives the picked parameter. The clicked row keeps its old parameter, so the
// removal of that one empties it (kept) and the new assignment comes as a row at the end.
TEST_F(MidiLearnListOnTheController, ChangingTheParameterToAListedOneRemovesItsRow)
{
    ThreeRows();
    List().SetSelection({2}, false);
    mAnswer = 4;
    mPick = "Hammer Hardness";
    RightClickRow(2);
    ASSERT_EQ(mMenus.size(), 2u);
    EXPECT_EQ(Manager().GetCurrentMidiConfig(false).GetParamOfCC(7, 15), Id("Hammer Hardness"));
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Master Volume"), false, false).empty());
    if (List().HasPendingUpdate())
        List().ApplyPendingUpdate();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1||Pitch Center", "-|-|Master Volume", "16||Hammer Hardness"}));
}

TEST_F(MidiLearnListOnTheController, ANewerPendingUpdateReplacesTheOlderOne)
{
    ThreeRows();
    Assign("Pitch Center", 30, 0);
    ASSERT_TRUE(List().HasPendingUpdate());
    Assign("Pitch Center", 31, 0);
    // Timer 2 applies it, every 50 ms.
    EXPECT_EQ(List().getTimerInterval(2), 50);
    List().timerCallback(2);
    EXPECT_FALSE(List().HasPendingUpdate());
    const std::vector<WrapperLib::MidiAssignmentRow>& rows = List().GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].mCC, 31);
    EXPECT_EQ(rows[1].mParamId, Id("Pitch Center"));
}

// The five columns, shared by the list (cell alignments) and the header (titles and their
// alignments); the header draws no title band.
TEST_F(MidiLearnListOnTheController, TheListAndTheHeaderShareTheColumnTable)
{
    const struct
    {
        const char* title;
        float width;
        int cell;
        int header;
    } expected[] = {{"Ch", 0.1f, juce::Justification::centred, juce::Justification::centred},
                    {"CC", 0.15f, juce::Justification::centred, juce::Justification::centred},
                    {"Control", 0.35f, juce::Justification::centredLeft, juce::Justification::centredLeft},
                    {"Min", 0.2f, juce::Justification::centred, juce::Justification::centredLeft},
                    {"Max", 0.2f, juce::Justification::centred, juce::Justification::centredLeft}};
    const auto& header = Find<WrapperLib::MidiAssignmentResultListHeader>("Header");
    const std::vector<JuceCorvaneLib::ResultListColumn>& titles = header.GetColumns();
    const std::vector<JuceCorvaneLib::ResultListColumn>& cells = List().GetColumns();
    ASSERT_EQ(titles.size(), 5u);
    ASSERT_EQ(cells.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(titles[i].mOptions, std::vector<std::string>{expected[i].title});
        EXPECT_FLOAT_EQ(titles[i].mRelativeWidth, expected[i].width);
        EXPECT_FLOAT_EQ(cells[i].mRelativeWidth, expected[i].width);
        EXPECT_EQ(cells[i].mJustification, expected[i].cell);
        EXPECT_EQ(titles[i].mJustification, expected[i].header);
    }
}

// Each row's editors sit in their columns: the sliders within the margin, one pixel short of the
// row, the selector and the CC box over their cells, all in the list's editing look.
TEST_F(MidiLearnListOnTheController, TheRowEditorsArePlacedAndStyledInTheirColumns)
{
    ThreeRows();
    const std::vector<JuceCorvaneLib::ResultListColumn>& columns = List().GetColumns();
    const int height = List().GetRowHeight();
    ASSERT_EQ(height, 20);
    const int top = height; // row 1
    const int margin = 2;
    const WrapperLib::MidiAssignmentRow& row = List().GetRows()[1];
    ASSERT_TRUE(row.mMinSlider && row.mMaxSlider && row.mChannelSelector && row.mCCBox);
    const std::pair<MidiMinMaxSlider*, std::size_t> sliders[] = {{row.mMinSlider.get(), 3}, {row.mMaxSlider.get(), 4}};
    for (const auto& [slider, column] : sliders)
    {
        SCOPED_TRACE(column);
        EXPECT_EQ(slider->getBounds(), juce::Rectangle<int>(columns[column].mX + margin, top,
                                                            columns[column].mWidth - 2 * margin, height - 1));
        EXPECT_TRUE(slider->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
        EXPECT_FLOAT_EQ(slider->Text().GetFontSize(), 10.0f) << "half the row height";
        EXPECT_EQ(slider->Text().GetTextColour(), juce::Colour(0xFFFFFFFFu)) << "slider-text-color";
        EXPECT_EQ(slider->Text().GetJustification(), juce::Justification::centredLeft);
    }
    const juce::Colour hover(0x16FFFFFFu);
    WrapperLib::MidiAssignementChannel& selector = *row.mChannelSelector;
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(columns[0].mX, top, columns[0].mWidth, height - 1));
    EXPECT_EQ(selector.HoverDrawable().Background().GetColour(), hover);
    WrapperLib::MidiAssignementCC& box = *row.mCCBox;
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(columns[1].mX, top, columns[1].mWidth, height));
    EXPECT_EQ(box.HoverDrawable().Background().GetColour(), hover);
    EXPECT_EQ(box.GetEditor().findColour(juce::TextEditor::backgroundColourId), hover);
    EXPECT_TRUE(box.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::IBeamCursor));
    // The rows' font ("fontsize" 12) and the list's text colour.
    const juce::Font font = box.Text().GetFont();
    EXPECT_EQ(font.getTypefaceName(), "DejaVu Sans");
    EXPECT_NEAR(box.Text().GetFontSize(), 12.0f * font.getTypefacePtr()->getHeightToPointsFactor(), 0.01f);
    EXPECT_EQ(box.Text().GetTextColour(), List().Text().GetTextColour());
    // At most three digits.
    box.GetEditor().setText("", false);
    box.GetEditor().insertTextAtCaret("4a5678");
    EXPECT_EQ(box.GetEditor().getText().toStdString(), "456");
}

// The sliders' value texts and the CC boxes take the colours the list declares, not the white a
// new editor starts with.
class MidiLearnListInOwnColours : public MidiLearnListOnTheController
{
protected:
    std::string Gui() const override { return MidiLearnListGui(true, false, "#FF40C0E0", "#FFC08040"); }
};

TEST_F(MidiLearnListInOwnColours, TheRowEditorsTakeTheListsTextColours)
{
    ThreeRows();
    ASSERT_EQ(List().Text().GetTextColour(), juce::Colour(0xFFC08040u));
    for (const WrapperLib::MidiAssignmentRow& row : List().GetRows())
    {
        ASSERT_TRUE(row.mMinSlider && row.mMaxSlider && row.mCCBox);
        EXPECT_EQ(row.mMinSlider->Text().GetTextColour(), juce::Colour(0xFF40C0E0u));
        EXPECT_EQ(row.mMaxSlider->Text().GetTextColour(), juce::Colour(0xFF40C0E0u));
        EXPECT_EQ(row.mCCBox->Text().GetTextColour(), juce::Colour(0xFFC08040u));
    }
}

/// Counts the repaints its component asks for; the component owns it.
struct LearnListRepaintCounter : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++repaints;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++repaints;
        return true;
    }
    void releaseResources() override {}
    int repaints = 0;
};

/// A virtual display of the process's own: JUCE keeps its connection to the first one it used.
const Corvane::JuceCorvaneLib::VirtualDisplay& LearnListDisplay()
{
    static const Corvane::JuceCorvaneLib::VirtualDisplay display{"640x480x24"};
    return display;
}

// On a virtual display (skipped without Xvfb), the list's GUI in a window: the mouse coming onto
// a channel selector or a CC box redraws it, for its hover look.
TEST_F(MidiLearnListOnTheController, TheMouseComingOntoARowEditorRedrawsIt)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(LearnListDisplay());
    ThreeRows();
    juce::Component& window = *List().getTopLevelComponent();
    ASSERT_EQ(window.getParentComponent(), nullptr);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    JuceCorvaneLib::test::PumpMessages(60);
    struct Off
    {
        juce::Component& window;
        ~Off() { window.removeFromDesktop(); }
    } off{window};
    ASSERT_NE(window.getPeer(), nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    const WrapperLib::MidiAssignmentRow& row = List().GetRows()[1];
    ASSERT_TRUE(row.mChannelSelector && row.mCCBox);
    // The repaints one entry of the mouse onto `editor` asks of it.
    const auto repaintsOnEntry = [&](juce::Component& editor) {
        JuceCorvaneLib::test::SendPeerMouse(window, {395.0f, 5.0f}, false, time, 50);
        JuceCorvaneLib::test::PumpMessages(20);
        auto* counter = new LearnListRepaintCounter();
        editor.setCachedComponentImage(counter); // the editor owns it
        JuceCorvaneLib::test::SendPeerMouse(window, window.getLocalPoint(&editor, editor.getLocalBounds().getCentre().toFloat()),
                                            false, time, 50);
        JuceCorvaneLib::test::PumpMessages(20);
        EXPECT_TRUE(editor.isMouseOver());
        const int repaints = counter->repaints;
        editor.setCachedComponentImage(nullptr);
        return repaints;
    };
    for (juce::Component* editor : {static_cast<juce::Component*>(row.mChannelSelector.get()),
                                    static_cast<juce::Component*>(row.mCCBox.get())})
    {
        SCOPED_TRACE(editor->getName());
        const int asPlaced = repaintsOnEntry(*editor);
        // Other redraws on entry (the hover itself) stay; the mouse activity's own one goes.
        editor->setRepaintsOnMouseActivity(false);
        EXPECT_GT(asPlaced, repaintsOnEntry(*editor));
    }
}

// In controller edit mode a CC box caught editing by a layout keeps its text and leaves editing.
TEST_F(MidiLearnListOnTheController, InControllerEditModeALayoutEndsACCBoxEdit)
{
    auto& list = Find<MidiAssignmentResultList>("Fallback List");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Pitch Center"), 10, 0, true, false));
    ASSERT_TRUE(Manager().SetMIDICCEditable(true, 10, 0, true));
    list.OnFallbackMidiConfigChanged();
    ASSERT_EQ(list.GetNumRows(), 1);
    WrapperLib::MidiAssignementCC& box = *list.GetRows()[0].mCCBox;
    box.SetEditMode(true);
    box.GetEditor().setText("42", false);
    ASSERT_TRUE(box.IsEditing());
    list.UpdateChildrenBounds();
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(box.GetText(), "42") << "the edited text was committed";
    EXPECT_TRUE(Manager().GetCurrentMidiConfig(true).IsCCAssigned(10, 0)) << "the assignment stays where it was";
}

// The header shows only its column titles: a title line given to it is not drawn.
TEST_F(MidiLearnListOnTheController, TheHeaderDrawsNoTitleLine)
{
    auto& header = Find<WrapperLib::MidiAssignmentResultListHeader>("Header");
    header.SetTitles("WWWWWWWWWW", "WWWWWWWWWW");
    juce::Image image(juce::Image::ARGB, header.getWidth(), header.getHeight(), true);
    {
        juce::Graphics g(image);
        header.paintEntireComponent(g, false);
    }
    // The title is drawn in white ("title-color"), the second title in cyan ("text-active-color");
    // the column titles are grey and the bar green.
    int titleInk = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            if (c.getAlpha() > 128 && c.getGreen() > 200 && c.getBlue() > 200)
                ++titleInk;
        }
    EXPECT_EQ(titleInk, 0);
}

// With several rows selected a new learn target keeps them selected beside its own row; with one,
// only the target's row is selected.
TEST_F(MidiLearnListOnTheController, ANewTargetKeepsAMultipleSelection)
{
    ThreeRows();
    List().SetSelection({0, 2}, false);
    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Pitch Transpose"), false);
    ASSERT_EQ(Rows().back(), "-|-|Pitch Transpose");
    std::vector<int> selection = List().GetSelection();
    std::sort(selection.begin(), selection.end());
    EXPECT_EQ(selection, (std::vector<int>{0, 2, 3}));

    List().SetSelection({1}, false);
    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Ambient Mics"), false);
    ASSERT_EQ(Rows().back(), "-|-|Ambient Mics");
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{3}));
}

TEST_F(MidiLearnListOnTheController, TheAssignButtonIsRequired)
{
    std::string gui = MidiLearnListGui();
    const std::string button = R"(<button title="Midi Assign From List" x="0" y="0" w="100" h="20"/>)";
    gui.replace(gui.find(button), button.size(), R"(<smartcomponent title="Midi Assign From List" x="0" y="0" w="100" h="20"/>)");
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", gui);
    EXPECT_FALSE(mController->BuildGui(false));
    EXPECT_NE(mController->GetMainUIBuilder()->GetLastError().find("Mandatory component Midi Assign From List has wrong type."),
              std::string::npos)
        << mController->GetMainUIBuilder()->GetLastError();
}

TEST_F(MidiLearnListOnTheController, AMissingOptionFailsTheBuild)
{
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", MidiLearnListGui(false));
    EXPECT_FALSE(mController->BuildGui(false));
    EXPECT_NE(mController->GetMainUIBuilder()->GetLastError().find("Attribute (slider-margin) required not defined"),
              std::string::npos)
        << mController->GetMainUIBuilder()->GetLastError();
}

TEST_F(MidiLearnListOnTheController, ALearnedControllerLandsInTheListThenMovesItsParameter)
{
    const ParamId volume = ProductParamId("Master Volume");
    mController->SetLastSelectedParameterId(volume, false, true);
    ASSERT_TRUE(Manager().IsMidiLearnActive());
    const uint32_t helpers = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex();
    const auto send = [&](int channel, int cc, int value) {
        return mController->setParamNormalized(
            static_cast<Steinberg::Vst::ParamID>(helpers + static_cast<uint32_t>(channel * 130 + cc)), value / 127.0);
    };
    ASSERT_EQ(send(2, 21, 100), Steinberg::kResultOk);
    List().ApplyPendingUpdate();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3||Master Volume"}));

    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g(image);
        Find<UI::SmartComponent>("List").getParentComponent()->paintEntireComponent(g, false);
    }
    const TempTree pictures;
    juce::FileOutputStream out(juce::File(pictures.Path("midi_learn_list.png")));
    EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));

    Manager().SetMidiLearnActive(false);
    ASSERT_GT(Value("Master Volume"), 0.05f);
    ASSERT_EQ(send(2, 21, 0), Steinberg::kResultOk);
    EXPECT_NEAR(Value("Master Volume"), 0.0f, 0.01f) << "the learned assignment now drives the parameter";
}

// ---- the assignment overlay ---------------------------------------------------------------------

juce::Colour PixelOf(juce::Component& widget, int x, int y)
{
    juce::Image image(juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true);
    {
        juce::Graphics g(image);
        widget.paintEntireComponent(g, false);
    }
    return image.getPixelAt(x, y);
}

TEST_F(MidiLearnListOnTheController, TheOverlayMarksAssignedUnassignedTargetAndDisabledWidgets)
{
    auto& knob = Find<UI::SmartComponent>("Knob");
    auto& button = Find<UI::SmartComponent>("Switch");
    // The knob draws its learn colour as its highlight ring, over its green track: (20, 4) lies on
    // the ring.
    const juce::Colour before = PixelOf(knob, 20, 4);
    ASSERT_EQ(before.getARGB(), 0xFF00FF00u);
    knob.setEnabled(false);
    const juce::Colour disabled = PixelOf(knob, 20, 4); // the track in its disabled look
    knob.setEnabled(true);

    Assign("Master Volume", 7, 0);
    Manager().SetMidiLearnActive(true);
    // The half-opaque tint over what lies beneath, read back from a premultiplied image: each
    // channel within 3 of the expected one.
    const auto expectTint = [](juce::Colour pixel, juce::Colour under, juce::uint32 rgb, const char* what) {
        const juce::Colour tint = under.overlaidWith(juce::Colour(0x80000000u | rgb));
        EXPECT_EQ(pixel.getAlpha(), tint.getAlpha()) << what;
        EXPECT_NEAR(pixel.getRed(), tint.getRed(), 3) << what;
        EXPECT_NEAR(pixel.getGreen(), tint.getGreen(), 3) << what;
        EXPECT_NEAR(pixel.getBlue(), tint.getBlue(), 3) << what;
    };
    expectTint(PixelOf(knob, 20, 4), before, 0xFF0000u, "an assigned knob's ring is red");
    EXPECT_EQ(PixelOf(knob, 38, 38).getAlpha(), 0) << "outside its ring the knob draws nothing";
    expectTint(PixelOf(button, 38, 10), juce::Colours::transparentBlack, 0x8A2BE2u,
               "an unassigned button is blue-violet");

    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Limiter Enable"), false);
    const juce::Colour frame = PixelOf(button, 1, 10);
    EXPECT_EQ(frame.getAlpha(), 255) << "the learn target is framed in black under the tint";
    EXPECT_LT(frame.getRed(), 100);
    EXPECT_EQ(PixelOf(button, 10, 10).getAlpha(), 128) << "inside the frame only the tint";

    // A record for parameter -1 reaches every widget: nothing shows an assignment any more.
    std::array<uint8_t, 24> record{};
    const int32_t none = -1;
    std::memcpy(record.data(), &none, 4);
    std::memcpy(record.data() + 4, &none, 4);
    std::memcpy(record.data() + 8, &none, 4);
    mController->SetParam(OriginCode(EditOrigin::kEdit), static_cast<ParamId>(Manager().GetReservedLearnParamId()),
                          ParamValue(record.data(), record.size()));
    expectTint(PixelOf(knob, 20, 4), before, 0x8A2BE2u, "the cleared knob");

    knob.setEnabled(false);
    EXPECT_EQ(PixelOf(knob, 20, 4), disabled) << "a disabled widget is left plain";
    knob.setEnabled(true);

    Manager().SetMidiLearnActive(false);
    EXPECT_EQ(PixelOf(knob, 20, 4), before) << "with the modes off nothing is drawn";
}

// "List" 200 wide inside a view 130 high.
class MidiLearnListInAScroller : public MidiLearnListOnTheController
{
protected:
    std::string Gui() const override { return MidiLearnListGui(true, true); }
    int ViewY() { return List().GetScroller()->GetViewport().getViewPositionY(); }
    /// The view position that shows the list's last rows.
    int EndY() { return List().getHeight() - List().GetScroller()->GetViewport().getViewHeight(); }
};

// Every assignment notification lays the list out again, which brings the first selected row
// into view: a removal (the row stays, emptied) and an update that waits for the timer too.
TEST_F(MidiLearnListInAScroller, RemovalsAndPendingUpdatesBringTheSelectedRowIntoView)
{
    // Eight parameters of the picker on CC 20 to 27 of channel index 1: row i is parameter i.
    std::vector<int> ids;
    for (int item = 1; item <= 8; ++item)
    {
        mAnswer = item;
        List().PickParameter([&ids](int id) { ids.push_back(id); });
    }
    ASSERT_EQ(ids.size(), 8u);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Manager().SetMIDICCAssigned(ids[static_cast<std::size_t>(i)], 20 + i, 1, false, false));
    List().OnMidiConfigChanged();
    ASSERT_EQ(List().GetNumRows(), 8);
    ASSERT_NE(List().GetScroller(), nullptr);
    // Row 7 (y 140 of 160) brought into the view moves it to the list's end.
    ASSERT_EQ(List().getHeight(), 160);
    ASSERT_GT(EndY(), 20);
    List().SetSelection({7}, false);
    List().GetScroller()->GetViewport().setViewPosition(0, 0);

    Manager().SetMIDICCAssigned(ids[1], -1, 1, false, false);
    EXPECT_EQ(List().GetCellText(1, 0) + List().GetCellText(1, 1), "--");
    EXPECT_FALSE(List().GetRows()[1].mMinSlider);
    EXPECT_EQ(ViewY(), EndY()) << "the removal scrolled to the selected last row";

    List().GetScroller()->GetViewport().setViewPosition(0, 0);
    ASSERT_TRUE(Manager().SetMIDICCAssigned(ids[1], 40, 1, false, false));
    ASSERT_TRUE(List().HasPendingUpdate()) << "the emptied row waits for the timer";
    EXPECT_EQ(ViewY(), EndY()) << "so did the update still pending";
    List().SetSelection({}, false);
    List().GetScroller()->GetViewport().setViewPosition(0, EndY());
    List().ApplyPendingUpdate();
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{1})) << "with nothing selected the updated row is";
    EXPECT_EQ(ViewY(), 0);
    EXPECT_TRUE(List().GetRows()[1].mMinSlider);
}

// A name too long for the "Control" column is cut at the last glyph that fits, without "...":
// the last ink of the cell belongs to a full-height glyph, not to three dots on the baseline.
TEST_F(MidiLearnListInAScroller, ALongNameIsClippedWithoutAnEllipsis)
{
    ThreeRows();
    List().SetSelection({}, false);
    List().GetScroller()->GetViewport().setViewPosition(0, 0);
    juce::Image image(juce::Image::ARGB, List().getWidth(), List().getHeight(), true);
    {
        juce::Graphics g(image);
        List().paintEntireComponent(g, false);
    }
    const int x0 = List().GetColumns()[2].mTextX;
    const int width = List().GetColumnWidth(2);
    ASSERT_EQ(List().GetRowHeight(), 20);
    ASSERT_GT(width, 40);
    const juce::Colour blank = image.getPixelAt(x0 + 1, 1);
    const auto ink = [&](int x, int y) {
        const juce::Colour c = image.getPixelAt(x, y);
        return std::abs(c.getAlpha() - blank.getAlpha()) + std::abs(c.getRed() - blank.getRed()) +
                   std::abs(c.getGreen() - blank.getGreen()) + std::abs(c.getBlue() - blank.getBlue()) >
               120;
    };
    // Row 0, "Hammer Hardness": glyphs between y 3 and 16; the dots of an ellipsis below y 11.
    int lastInk = -1;
    int lastTallInk = -1;
    for (int x = x0; x < x0 + width; ++x)
        for (int y = 3; y < 17; ++y)
            if (ink(x, y))
            {
                lastInk = x;
                if (y <= 10)
                    lastTallInk = x;
            }
    ASSERT_GT(lastInk, x0 + width - 12) << "the name fills the cell";
    EXPECT_LE(lastInk - lastTallInk, 2) << "the cell ends in a glyph, not in \"...\"";
}

// In the controller's mode the channel selector asks for the occupant of its target place with
// the fallback consulted: a fallback that bears another name than the generic layouts answers
// for itself. Hammer Hardness shares the target place and holds an exclusive assignment
// elsewhere, which only its unassignment removes.
TEST_F(MidiLearnListOnTheController, InControllerEditModeTheSelectorFindsTheOccupantWithTheFallbackConsulted)
{
    MidiAssignmentConfig keyboard;
    keyboard.SetName("Other Keyboard");
    keyboard.mFactory = true;
    Manager().StoreMidiConfig({"Other Keyboard", true}, keyboard, true);
    Manager().SetCurrentFallbackMidiConfigName("Other Keyboard");
    ASSERT_EQ(Manager().GetCurrentMidiConfig(true).GetName(), "Other Keyboard");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Pitch Center"), 10, 0, true, false));
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Hammer Hardness"), 10, 5, true, false));
    Manager().SetMIDICCNonExclusive(true, 10, 5, true);
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Hammer Hardness"), 40, 5, true, false));
    ASSERT_EQ(Manager().GetMidiAssignment(10, 5, true).paramId, Id("Hammer Hardness"));
    ASSERT_FALSE(Manager().GetMidiAssignment(10, 5, false).found) << "the user's configuration has no occupant";

    WrapperLib::MidiAssignementChannel selector("selector", Manager(), 10, 0, true);
    selector.SetAssignmentChannel(5);
    const MidiAssignmentConfig& fallback = Manager().GetCurrentMidiConfig(true);
    EXPECT_EQ(fallback.GetParamOfCC(10, 5), Id("Pitch Center"));
    EXPECT_FALSE(fallback.IsCCAssigned(40, 5)) << "the occupant was unassigned first";
    EXPECT_TRUE(Manager().GetAssignmentsOfParam(Id("Hammer Hardness"), true, false).empty());
}

// The removal that an editor's own move causes keeps the row's editors (the running one
// included); the list rebuilds them through its pending update.
TEST_F(MidiLearnListOnTheController, AMovingEditorKeepsItsRowsEditorsUntilThePendingUpdate)
{
    ThreeRows();
    WrapperLib::MidiAssignmentRow& pitch = List().GetRows()[1];
    WrapperLib::MidiAssignementChannel* selector = pitch.mChannelSelector.get();
    WrapperLib::MidiAssignementCC* box = pitch.mCCBox.get();
    ASSERT_TRUE(selector != nullptr && box != nullptr);
    selector->SetAssignmentChannel(4);
    ASSERT_TRUE(List().HasPendingUpdate());
    EXPECT_EQ(List().GetRows()[1].mChannelSelector.get(), selector);
    EXPECT_EQ(List().GetRows()[1].mCCBox.get(), box);
    EXPECT_FALSE(selector->IsBusy());
    EXPECT_EQ(selector->GetCC(), 3) << "the move's own removal did not end the editor";
    List().ApplyPendingUpdate();

    WrapperLib::MidiAssignmentRow* moved = nullptr;
    for (WrapperLib::MidiAssignmentRow& row : List().GetRows())
        if (row.mParamId == Id("Pitch Center"))
            moved = &row;
    ASSERT_TRUE(moved != nullptr && moved->mCCBox);
    selector = moved->mChannelSelector.get();
    box = moved->mCCBox.get();
    box->SetAssignmentCC(9);
    EXPECT_EQ(moved->mChannelSelector.get(), selector);
    EXPECT_EQ(moved->mCCBox.get(), box);
    EXPECT_EQ(box->GetCC(), 9);
    EXPECT_EQ(Manager().GetCurrentMidiConfig(false).GetParamOfCC(9, 4), Id("Pitch Center"));
}

// A disabled selector, itself or through its list, opens no menu unless it reacts to the mouse
// when disabled.
TEST_F(MidiLearnListOnTheController, ADisabledChannelSelectorOpensNoMenu)
{
    ThreeRows();
    WrapperLib::MidiAssignementChannel& selector = *List().GetRows()[1].mChannelSelector;
    const juce::Point<float> at{2.0f, 2.0f};
    const auto click = [&] { selector.mouseUp(UI::MouseOn(selector, at, at, juce::ModifierKeys::leftButtonModifier)); };
    mMenus.clear();
    selector.setEnabled(false);
    click();
    EXPECT_TRUE(mMenus.empty());
    selector.setEnabled(true);
    List().setEnabled(false);
    click();
    EXPECT_TRUE(mMenus.empty()) << "disabled through its list";
    selector.SetReactWhenDisabled(true);
    click();
    EXPECT_EQ(mMenus.size(), 1u) << "reacting to the mouse when disabled";
    List().setEnabled(true);
}

// Escape puts the remembered text back with a change message to the editor's listeners.
TEST_F(MidiLearnListOnTheController, EscapeInTheCCBoxTellsTheEditorsListeners)
{
    struct TextChangeCounter : juce::TextEditor::Listener
    {
        int changes = 0;
        void textEditorTextChanged(juce::TextEditor&) override { ++changes; }
    } counter;
    WrapperLib::MidiAssignementCC box("box", {}, Manager(), 3, 0, false);
    box.GetEditor().setText("5", false);
    box.GetEditor().addListener(&counter);
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetEditor().getText().toStdString(), "3");
    mLock.reset(); // the change message goes through the message thread, which the lock would hold
    EXPECT_TRUE(MessageLoopTesting::PumpUntil([&] { return counter.changes > 0; }));
    mLock.emplace();
    EXPECT_EQ(counter.changes, 1);
    box.GetEditor().removeListener(&counter);
}

// A disabled learn target is left plain: no tint and no frame.
TEST_F(MidiLearnListOnTheController, ADisabledLearnTargetDrawsNoFrame)
{
    auto& button = Find<UI::SmartComponent>("Switch");
    const juce::Colour plain = PixelOf(button, 1, 10);
    Manager().SetMidiLearnActive(true);
    Manager().SetCurrentParamIdSelectedForMidiCCAssignment(Id("Limiter Enable"), false);
    ASSERT_EQ(PixelOf(button, 1, 10).getAlpha(), 255) << "the enabled target is framed";
    button.setEnabled(false);
    EXPECT_EQ(PixelOf(button, 1, 10), plain);
    button.setEnabled(true);
    Manager().SetMidiLearnActive(false);
}

/// A product parameter as the parameter picker reads it: its name and MIDI-assignable flag,
/// with a MIDI prefix of the test's choosing.
class MidiLearnListPrefixedController : public UI::RecordingController
{
public:
    MidiLearnListPrefixedController(const UI::IParameterController& real, std::string prefix,
                                    std::vector<std::string>& journal)
        : RecordingController(real.GetParamId(), 0, journal), mName(real.GetName()), mPrefix(std::move(prefix))
    {
        mMidiAssignable = real.IsMidiAssignable();
    }
    std::string GetName() const override { return mName; }
    std::string GetMidiPrefixName() const override { return mPrefix; }

private:
    std::string mName;
    std::string mPrefix;
};

/// The product's controllers seen through MidiLearnListPrefixedController: `prefixed` takes
/// `prefix`, every other parameter its own.
class MidiLearnListPrefixingGenerator : public UI::IParameterControllerGenerator
{
public:
    MidiLearnListPrefixingGenerator(UI::IParameterControllerGenerator& product, std::int32_t prefixed, std::string prefix)
        : mProduct(product), mPrefixed(prefixed), mPrefix(std::move(prefix))
    {
    }
    std::unique_ptr<UI::IParameterController> CreateParameterController(std::int32_t paramId, UI::SmartComponent* owner,
                                                                        UI::IViewControlled* widget) override
    {
        const std::unique_ptr<UI::IParameterController> real = mProduct.CreateParameterController(paramId, owner, widget);
        if (!real)
            return nullptr;
        return std::make_unique<MidiLearnListPrefixedController>(
            *real, paramId == mPrefixed ? mPrefix : real->GetMidiPrefixName(), mJournal);
    }
    void RebindParameterController(UI::IParameterController&, std::int32_t, UI::IViewControlled*) override {}

private:
    UI::IParameterControllerGenerator& mProduct;
    std::int32_t mPrefixed;
    std::string mPrefix;
    std::vector<std::string> mJournal;
};

// The picker's items put each parameter's MIDI prefix before its name.
TEST_F(MidiLearnListOnTheController, ThePickersItemsPutTheMidiPrefixBeforeTheName)
{
    UI::IParameterControllerGenerator& product = *mController->GetMainUIBuilder();
    MidiLearnListPrefixingGenerator prefixing(product, Id("Pitch Transpose"), "Kbd ");
    List().SetParameterControllerGenerator(prefixing);
    mMenus.clear();
    mAnswer = 0;
    List().PickParameter([](int) { ADD_FAILURE() << "a dismissed picker chooses nothing"; });
    List().SetParameterControllerGenerator(product);
    ASSERT_EQ(mMenus.size(), 1u);
    std::vector<std::string> texts;
    for (const Item& item : mMenus.front())
        texts.push_back(item.text);
    const auto listed = [&](const std::string& text) { return std::ranges::find(texts, text) != texts.end(); };
    EXPECT_TRUE(listed("Kbd Pitch Transpose"));
    EXPECT_FALSE(listed("Pitch Transpose")) << "the prefix goes with the name";
    EXPECT_TRUE(listed("Master Volume")) << "a parameter without a prefix keeps its name";
}

} // namespace
#endif
