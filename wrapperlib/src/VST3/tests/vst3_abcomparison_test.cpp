// The A/B comparison and the block copier on the real controller and its undo system: a switch
// is one undo step that flips the view parameter, the host sees each switched parameter as one
// gesture, the pastes between "PasteFirst" and "PasteLast" are one named step, and a local
// preset's load is one step named after the preset.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/actions/ABComparison.h"
#include "jucecorvanelib/src/actions/LocalPresetManager.h"
#include "jucecorvanelib/src/actions/ParamCopier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;

// Runs state-changing actions, built from a small GUI description, against a real controller and
// checks the parameter values, the calls the host receives and the undo entries that result. The
// fixture first adds its own parameters to the product description, because the GUI refers to them
// by name. Every test holds the host call lock for its whole body, notes the transaction count,
// runs its action, expects the count to be one higher, and then undoes that step to see the
// earlier values return.
void DeclareAbComparisonParameters()
{
    const bool declared = [] {
        // The 0.4 default is the value the switch test expects back: the knob is moved to 0.8 and
        // the other side still holds 0.4.
        std::string host = "<param name=\"Fixture AB Knob\" defaultvalnorm=\"0.4\"/>\n";
        for (const char* name : {"Fixture AB Sel 1", "Fixture AB Sel 2", "Fixture AB Block 1a", "Fixture AB Block 1b",
                                 "Fixture AB Block 2a", "Fixture AB Block 2b"})
            host += "<param name=\"" + std::string(name) + "\"/>\n";
        // Three items, so the normalized value 1.0 stands on the last one, "2". The paste test
        // relies on this for its target block and for the number in the step's name.
        host += "<param name=\"Fixture AB Position\"><item text=\"-\"/><item text=\"1\"/><item text=\"2\"/></param>\n";
        return AddToProductHostSection(host) &&
               AddToProductKeyboardBlock("<param name=\"Fixture AB Big\" datasize=\"6000\" transmittedtoprocessor=\"0\"/>\n");
    }();
    // A fatal failure returns from this helper only, so SetUp still goes on to build the GUI.
    // GoogleTest then skips the test body, because a fatal failure was recorded during SetUp.
    ASSERT_TRUE(declared);
}

// The copier's list names the parameters of block 1 alone, yet the paste test finds the copied
// values in block 2. The target follows from the position parameter at the end of the list, so the
// paste test must set that before it pastes.
std::string AbComparisonGui()
{
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="200" h="100"/>
  <actions>
    <abcomparison title="AB">
      <multiple_params title="LastVSTParam" param="Fixture AB Position"/>
      <multiple_params title="LastInternalParam" param="ABView"/>
      <multiple_params title="ABView" param="ABView"/>
    </abcomparison>
    <param_copier title="Copier" selectors_count="2" transaction_name="Paste part @">
      <multiple_params param="Fixture AB Sel 1"/><multiple_params param="Fixture AB Sel 2"/>
      <multiple_params param="Fixture AB Block 1a"/><multiple_params param="Fixture AB Block 1b"/>
      <multiple_params param="Fixture AB Position"/>
    </param_copier>
    <localpresetmanager title="Presets" extension="xml" path="fixture-ab-presets" path_shared="1">
      <controlled-block><controlled param="Fixture AB Knob"/></controlled-block>
    </localpresetmanager>
  </actions></rootnode>)";
}

class StateActionsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        DeclareAbComparisonParameters();
        BuildProductGui(AbComparisonGui());
    }
};

TEST_F(StateActionsOnTheController, ASwitchIsOneUndoStepThatFlipsTheView)
{
    const platform::vst3::HostCallLock lock;
    auto& ab = Action<JuceCorvaneLib::ABComparison>("AB");
    const std::vector<int32_t> compared = ab.GetComparedIds();
    const auto has = [&](const std::string& name)
    { return std::find(compared.begin(), compared.end(), ProductParamId(name)) != compared.end(); };
    EXPECT_TRUE(has("Fixture AB Knob"));
    EXPECT_TRUE(has("Master Volume"));
    EXPECT_FALSE(has("Fixture AB Big")) << "above the buffers' size";
    EXPECT_FALSE(has("GUI Size")) << "a preference";
    EXPECT_FALSE(has("KeyboardNote1")) << "never saved";
    EXPECT_FALSE(has("ABView"));

    Pause();
    Host("Fixture AB Knob", 0.8);
    // Cleared after the host's own move, so the gesture check below counts just what the switch
    // sends.
    mHandler.Clear();
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const int32_t steps = undo.GetTransactionCount();
    const float view = Value("ABView");
    ab.SwitchStates();
    EXPECT_NEAR(Value("Fixture AB Knob"), 0.4f, 1e-6f) << "B holds the setting from before the move";
    ExpectOneGesture("Fixture AB Knob");
    EXPECT_TRUE(mHandler.KindsOf(Tag("Master Volume")).empty()) << "an equal value is not written";
    // Fatal, because the name is read at the current position: without a new step it would be the
    // name of some earlier entry.
    ASSERT_EQ(undo.GetTransactionCount(), steps + 1);
    EXPECT_EQ(undo.GetTransactionName(undo.GetPosition()), "Switch A / B");

    undo.Undo();
    EXPECT_NEAR(Value("Fixture AB Knob"), 0.8f, 1e-6f);
    // The view read before the switch is the value expected after the redo, and the undo gives its
    // complement: with a view of 0, undo expects 1 and redo expects 0.
    EXPECT_NEAR(Value("ABView"), 1.0f - view, 1e-6f);
    undo.Redo();
    EXPECT_NEAR(Value("Fixture AB Knob"), 0.4f, 1e-6f);
    EXPECT_NEAR(Value("ABView"), view, 1e-6f);
    EXPECT_EQ(undo.GetTransactionCount(), steps + 1) << "the replays record nothing";
}

TEST_F(StateActionsOnTheController, PastesBetweenFirstAndLastAreOneNamedStep)
{
    const platform::vst3::HostCallLock lock;
    auto& copier = Action<JuceCorvaneLib::ParamCopier>("Copier");
    Host("Fixture AB Block 1a", 0.2);
    Host("Fixture AB Block 1b", 0.3);
    Host("Fixture AB Position", 1.0); // item 2: block 1
    copier.CopyAtIndex(0, false);

    Pause();
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const int32_t steps = undo.GetTransactionCount();
    // One earlier value serves both targets: 2a and 2b are declared alike, without a default of
    // their own, and nothing writes them before the paste.
    const float before = Value("Fixture AB Block 2a");
    copier.PasteFirst();
    copier.PasteLast();
    EXPECT_NEAR(Value("Fixture AB Block 2a"), 0.2f, 1e-6f);
    EXPECT_NEAR(Value("Fixture AB Block 2b"), 0.3f, 1e-6f);
    ASSERT_EQ(undo.GetTransactionCount(), steps + 1);
    // The "@" of the copier's transaction_name has become 2, the text of the item the position
    // parameter stands on.
    EXPECT_EQ(undo.GetTransactionName(undo.GetPosition()), "Paste part 2");

    undo.Undo();
    EXPECT_NEAR(Value("Fixture AB Block 2a"), before, 1e-6f) << "both pastes are one step";
    EXPECT_NEAR(Value("Fixture AB Block 2b"), before, 1e-6f);
}

TEST_F(StateActionsOnTheController, ALocalPresetLoadIsOneStepNamedAfterThePreset)
{
    const platform::vst3::HostCallLock lock;
    auto& presets = Action<JuceCorvaneLib::LocalPresetManager>("Presets");
    const std::filesystem::path factory = presets.GetSettings().mFolders.mFactory;
    std::ofstream(factory / "Warm.xml") << R"(<rootnode><size nb-params="1"/><param value="0.9"/></rootnode>)";
    // The file was written straight into the factory folder, so the lists have to be read again
    // before the preset can be counted. The count of 1 makes sure that the load at (0, 0) means
    // "Warm".
    presets.RefreshPresetLists();
    ASSERT_EQ(presets.GetPresetCount(), 1);

    Pause();
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const int32_t steps = undo.GetTransactionCount();
    const float before = Value("Fixture AB Knob");
    mHandler.Clear();
    EXPECT_TRUE(presets.LoadPreset(0, 0));
    EXPECT_NEAR(Value("Fixture AB Knob"), 0.9f, 1e-6f);
    ExpectOneGesture("Fixture AB Knob");
    ASSERT_EQ(undo.GetTransactionCount(), steps + 1);
    EXPECT_EQ(undo.GetTransactionName(undo.GetPosition()), "Load Warm");
    undo.Undo();
    EXPECT_NEAR(Value("Fixture AB Knob"), before, 1e-6f);
    std::filesystem::remove_all(factory.parent_path());
}

} // namespace
#endif
