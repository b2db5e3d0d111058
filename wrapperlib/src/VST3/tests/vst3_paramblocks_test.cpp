// The block and linked-parameter actions on the real controller: two clicks of the copy selector
// wired to the block copier paste a block as one named undo step that one undo takes back, and
// the writes of the block modifier and the linked dispatcher reach the host as gestures.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/actions/LinkedComponentParamDispatcher.h"
#include "jucecorvanelib/src/actions/ParamBlockModifier.h"
#include "jucecorvanelib/src/widgets/patterns/CopyIcon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;

// Declares three envelope blocks of two parameters, a copy selector and a level for each of three
// indices, and the index of the chosen block. They go to the host section because the tests check
// the gestures that the host receives.
void DeclareParamBlockParameters()
{
    const bool declared = [] {
        std::string host;
        // The number in the middle of the name is what the block modifier's ${BLOCK_IDX} pattern
        // stands for. The default of 0.5 is the value that the cut and the undo are expected to
        // bring back.
        for (int block = 1; block <= 3; ++block)
            for (const char* part : {"_Attack", "_Sustain"})
                host += "<param name=\"FixtureEnv" + std::to_string(block) + part +
                        "\" defaultvalnorm=\"0.5\" resetable=\"1\"/>\n";
        for (int i = 1; i <= 3; ++i)
            host += "<param name=\"FixtureCopySel" + std::to_string(i) + "\" savedinpreset=\"0\"/>\n<param name=\"FixtureLevel" +
                    std::to_string(i) + "\"/>\n";
        // The selection is the editor's own state: no undo step of its own.
        host += "<param name=\"FixtureCopyIdx\" savedinpreset=\"0\"><item text=\"-\"/><item text=\"1\"/>"
                "<item text=\"2\"/><item text=\"3\"/></param>\n";
        return AddToProductHostSection(host);
    }();
    ASSERT_TRUE(declared);
}

std::string ParamBlockGui()
{
    // Icon i sits at x = 20 * i and is 20 wide, so the icons touch without overlapping. The index
    // counts from 1, like the items of FixtureCopyIdx after its leading "-".
    std::string icons;
    for (int i = 1; i <= 3; ++i)
        icons += "<copyicon title=\"Icon" + std::to_string(i) + "\" index=\"" + std::to_string(i) + "\" x=\"" +
                 std::to_string(20 * i) + "\" y=\"0\" w=\"20\" h=\"20\"/>";
    // The copier's list is positional: three selectors, as selectors_count says, then the
    // parameters of the first block, then the index. The connections form a loop: the copy
    // selector triggers Copy or Paste on the copier, and the copier reports back to PasteDone when
    // a paste is through.
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="200" h="100">)" + icons +
           R"(</components><actions>
    <param_copier title="Copier" selectors_count="3">
      <multiple_params param="FixtureCopySel1"/><multiple_params param="FixtureCopySel2"/><multiple_params param="FixtureCopySel3"/>
      <multiple_params param="FixtureEnv1_Attack"/><multiple_params param="FixtureEnv1_Sustain"/>
      <multiple_params param="FixtureCopyIdx"/>
    </param_copier>
    <copyselector title="Copy" nb-components="3" transaction_name="Paste Env @">
      <multiple_params param="FixtureCopyIdx"/><multiple_params param="FixtureCopySel1"/>
      <multiple_params param="FixtureCopySel2"/><multiple_params param="FixtureCopySel3"/>
      <component name="Icon1"/><component name="Icon2"/><component name="Icon3"/>
    </copyselector>
    <connect src="Copy" signal="TrigCopy" dest="Copier" slot="Copy"/>
    <connect src="Copy" signal="TrigPaste" dest="Copier" slot="Paste"/>
    <connect src="Copier" signal="PasteSignalVoid" dest="Copy" slot="PasteDone"/>
    <param_block_modifier title="Blocks" block-start-param="FixtureEnv${BLOCK_IDX}_Attack" max-block="3"/>
    <linkedcompparamdispatcher title="Levels" param_prefix="FixtureLevel" params_count="3"/>
  </actions></rootnode>)";
}

class BlockActionsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The GUI description names these parameters, so they must exist before it is built.
        DeclareParamBlockParameters();
        BuildProductGui(ParamBlockGui());
    }
    // Presses and releases at one point, the centre of a 20 by 20 icon, so that it counts as a
    // click and not as a drag.
    void Click(int icon)
    {
        auto& component = Find<JuceCorvaneLib::CopyIcon>("Icon" + std::to_string(icon));
        const juce::Point<float> centre{10.0f, 10.0f};
        component.mouseDown(JuceCorvaneLib::DeclarativeUI::MouseOn(component, centre, centre));
        component.mouseUp(JuceCorvaneLib::DeclarativeUI::MouseOn(component, centre, centre));
    }
};

TEST_F(BlockActionsOnTheController, APasteOfTwoClicksIsOneNamedStepThatOneUndoTakesBack)
{
    const platform::vst3::HostCallLock lock;
    // Both values differ from the default of 0.5, otherwise a paste into block 3 would change
    // nothing.
    Host("FixtureEnv1_Attack", 0.2);
    Host("FixtureEnv1_Sustain", 0.3);
    Pause();
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    // The first click chooses the source block, the second one, on another icon, pastes into that
    // icon's block.
    Click(1);
    Pause();
    // Counted after the first click, so the one extra step expected below belongs to the paste
    // alone.
    const int32_t steps = undo.GetTransactionCount();
    mHandler.Clear();
    Click(3);
    EXPECT_NEAR(Value("FixtureEnv3_Attack"), 0.2f, 1e-6f);
    EXPECT_NEAR(Value("FixtureEnv3_Sustain"), 0.3f, 1e-6f);
    ExpectOneGesture("FixtureEnv3_Attack");
    ASSERT_EQ(undo.GetTransactionCount(), steps + 1);
    // The @ of the transaction name has become the number of the block pasted into, not of the
    // source.
    EXPECT_EQ(undo.GetTransactionName(undo.GetPosition()), "Paste Env 3");
    EXPECT_FALSE(undo.IsNamedTransactionOpen());

    Pause();
    // A single undo has to take back both parameters of the block, since the paste wrote them in
    // one step.
    undo.Undo();
    EXPECT_NEAR(Value("FixtureEnv3_Attack"), 0.5f, 1e-6f);
    EXPECT_NEAR(Value("FixtureEnv3_Sustain"), 0.5f, 1e-6f);
}

TEST_F(BlockActionsOnTheController, BlockAndLinkedWritesReachTheHostAsGestures)
{
    const platform::vst3::HostCallLock lock;
    Host("FixtureEnv2_Attack", 0.9);
    mHandler.Clear();
    // The blocks count from 0 here: 1 is FixtureEnv2, the source, and 0 is FixtureEnv1, the
    // target. The last argument makes it a cut, so the source goes back to its default and the
    // host has to hear of both blocks.
    Action<JuceCorvaneLib::ParamBlockModifier>("Blocks").PasteBlock(1, 0, true);
    EXPECT_NEAR(Value("FixtureEnv1_Attack"), 0.9f, 1e-6f);
    EXPECT_NEAR(Value("FixtureEnv2_Attack"), 0.5f, 1e-6f) << "cut: reset to its default";
    ExpectOneGesture("FixtureEnv1_Attack");
    ExpectOneGesture("FixtureEnv2_Attack");

    auto& levels = Action<JuceCorvaneLib::LinkedComponentParamDispatcher>("Levels");
    // The levels are in place before the statuses are set, so the link starts from 0.5 and 0.2.
    Host("FixtureLevel1", 0.5);
    Host("FixtureLevel2", 0.2);
    levels.SetStatus(0, 3);
    levels.SetStatus(1, 1);
    mHandler.Clear();
    Host("FixtureLevel1", 0.7);
    // The dispatcher is told of the master's move by hand, with the same value the host has just
    // set.
    levels.MasterChanged(static_cast<int32_t>(ProductParamId("FixtureLevel1")), 0.7f);
    // The linked level follows by the difference and not by the ratio: 0.2 + (0.7 - 0.5) = 0.4,
    // where a ratio would give 0.28.
    EXPECT_NEAR(Value("FixtureLevel2"), 0.4f, 1e-6f);
    ExpectOneGesture("FixtureLevel2");
}

} // namespace
#endif
