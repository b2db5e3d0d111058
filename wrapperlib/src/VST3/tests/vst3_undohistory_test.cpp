// The undo history display and its list on the real controller's undo system: an edit names
// itself in the Undo tooltip and a click on Undo takes it back; long names are cut; the list
// shows one row per state and a click on a row goes there.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <filesystem>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using JuceCorvaneLib::Button;

const char* const kUndoHistoryGui = R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">
  <undosystemdisplay title="History" x="0" y="0" w="300" h="20">
    <button title="Undo" x="0" y="0" w="90" h="20" tooltip="Undo" monostable="1"/>
    <button title="Redo" x="100" y="0" w="90" h="20" tooltip="Redo" monostable="1"/>
    <button title="ShowHistory" x="200" y="0" w="90" h="20" monostable="1"/>
  </undosystemdisplay>
  <undosystemdisplaylist title="States" x="0" y="40" w="300" h="200" font="DejaVuSans.ttf" fontsize="12"
                         fontsize-title="12" row-height="20" scrollbar-width="6" title-color="#FFFFFFFF"
                         header-color="#FF000000" bar-color="#FF333333" bg-hover-color="#FF333333"
                         bg-active-color="#FF444444" text-hover-color="#FFFFFFFF" text-active-color="#FFFFCC00"
                         text-color-grey="#FF888888"/>
  <buttoncontrolled title="Stereo" x="400" y="0" w="40" h="20" param="CompKestrane_StereoMode"/>
</components></rootnode>)";

class UndoHistoryOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The list's font, from Debian's package, where the product's fonts are looked up.
        const TempTree& tree = ProductTree::Get().Tree();
        std::filesystem::create_directories(tree.Path("fonts"));
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tree.Path("fonts/DejaVuSans.ttf"),
                                   std::filesystem::copy_options::skip_existing);
        BuildProductGui(kUndoHistoryGui);
    }
    static void Click(juce::Component& c)
    {
        const juce::Point<float> at{5.0f, 5.0f};
        c.mouseDown(UI::MouseOn(c, at, at));
        c.mouseUp(UI::MouseOn(c, at, at));
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const auto& row : Find<JuceCorvaneLib::UndoSystemDisplayList>("States").GetRows())
            rows.push_back(row.mName);
        return rows;
    }
};

TEST_F(UndoHistoryOnTheController, AnEditNamesItselfAndUndoTakesItBack)
{
    const platform::vst3::HostCallLock lock;
    auto& display = Find<JuceCorvaneLib::UndoSystemDisplay>("History");
    auto& list = Find<JuceCorvaneLib::UndoSystemDisplayList>("States");
    Button& undoButton = *display.GetUndoButton();
    Button& redoButton = *display.GetRedoButton();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Initial State"}));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0}));
    EXPECT_FALSE(undoButton.isEnabled());
    EXPECT_FALSE(redoButton.isEnabled());
    EXPECT_EQ(undoButton.GetTooltip(), "Undo");
    EXPECT_EQ(redoButton.GetTooltip(), "Redo");

    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const float before = Value("CompKestrane_StereoMode");
    Click(Find<Button>("Stereo"));
    const float after = Value("CompKestrane_StereoMode");
    ASSERT_NE(after, before);
    ASSERT_EQ(undo.GetTransactionCount(), 1);
    EXPECT_TRUE(undoButton.isEnabled());
    EXPECT_EQ(undoButton.GetTooltip(), "Undo \"" + undo.GetTransactionName(1) + "\"");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Initial State", undo.GetTransactionName(1)}));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1}));

    Click(undoButton);
    EXPECT_EQ(Value("CompKestrane_StereoMode"), before);
    EXPECT_FALSE(undoButton.GetToggleState());
    EXPECT_TRUE(redoButton.isEnabled());
    EXPECT_EQ(redoButton.GetTooltip(), "Redo \"" + undo.GetTransactionName(1) + "\"");
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0}));

    // A click on a row goes to that state; two rows at once go nowhere.
    list.SetSelection({1}, false);
    EXPECT_EQ(Value("CompKestrane_StereoMode"), after);
    list.SetSelection({0, 1}, false);
    EXPECT_EQ(undo.GetPosition(), 1);
    list.SetSelection({0}, false);
    EXPECT_EQ(Value("CompKestrane_StereoMode"), before);
}

TEST_F(UndoHistoryOnTheController, LongNamesAreCutToTheTooltipMaximum)
{
    const platform::vst3::HostCallLock lock;
    auto& display = Find<JuceCorvaneLib::UndoSystemDisplay>("History");
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const std::string name(200, 'n');
    undo.AddLambdaChange([] { return true; }, [] { return true; }, name);
    const std::string tooltip = display.GetUndoButton()->GetTooltip();
    EXPECT_EQ(tooltip.size(), 150u);
    EXPECT_EQ(tooltip, ("Undo \"" + name).substr(0, 147) + "...");
    // 149 characters stay whole; the default maximum is 150.
    EXPECT_EQ(display.FitTooltip(std::string(149, 'a')), std::string(149, 'a'));
    EXPECT_EQ(display.FitTooltip(std::string(150, 'a')), std::string(147, 'a') + "...");
    const JuceCorvaneLib::UndoSystemDisplay zero("Zero", nullptr, 0);
    EXPECT_EQ(zero.FitTooltip("Undo"), "Undo...") << "a maximum of 0 keeps every text whole";
}

} // namespace
#endif
