// A parameter selector and a macro knob in a GUI of the real controller, over the product's
// description with one macro of two entries added and a mapping file offering the macro one
// target: the target chosen from the selector's menu follows the knob, which the host sees as
// one gesture.

#include "helpers/MacroEngineFixture.h"
#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/patterns/OpenGLSlider.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/GUI/ParamSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::MenuRunner;

// This name is written into the mapping file as the one target and looked up again through
// ProductParamId, so it has to be a parameter the product description declares.
constexpr const char* kTarget = "ConvoReverbWrapper_InputGain";

// The static initialiser runs the lambda once per process, so the second test finds the macro
// already declared instead of adding it twice. A failed result is kept too, and the check then
// fails for each test that follows.
void DeclareMacro()
{
    const bool declared = [] {
        // Two texts come back: the one for the host goes into the host section, and the internal
        // one into the keyboard block. The gesture test below depends on the range parameters
        // being in the internal one.
        const MacroEngineTesting::MacroParamsText macro = MacroEngineTesting::MacroParams(1, 2, 2);
        ProductTree::Get().Tree().Touch("mapping.pref.xml",
                                        std::string("<?xml version=\"1.0\"?><rootnode><param name=\"Macro1_Mapped\" "
                                                    "dest_slot=\"0\"><dest name=\"") +
                                            kTarget + "\"/></param></rootnode>");
        return AddToProductHostSection("<param name=\"Macro Edited\"><item text=\"1\"/></param>" + macro.vst) &&
               AddToProductKeyboardBlock(macro.internal);
    }();
    ASSERT_TRUE(declared);
}

std::string MacroSelectorGui()
{
    // Both widgets are bound to Macro1_Value. The selector's mapping-index counts from 0 while the
    // range parameters count from 1, so index 0 goes with Macro1_minvalue1 and Macro1_maxvalue1.
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="400" h="200">
  <param-selector title="Selector" x="0" y="0" w="120" h="30" param="Macro1_Value" mapping-index="0"/>
  <opengl_knob title="Macro Knob" x="200" y="0" w="50" h="50" param="Macro1_Value"/>
</components></rootnode>)";
}

class MacroSelectorOnTheController : public StandardWidgetsGuiTest
{
protected:
    // The macro and its mapping file have to be in place before the GUI is built on them. The menu
    // shower is replaced last, before a test can open a menu.
    void SetUp() override
    {
        DeclareMacro();
        BuildProductGui(MacroSelectorGui());
        // The first candidate of the menu is chosen.
        mPrevious = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                 std::function<void(int)> done) {
            // The iterator also walks into submenus. Entries that merely open a submenu are left
            // out, so mShown keeps the texts of the items themselves, in menu order.
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
                if (it.getItem().subMenu == nullptr)
                    mShown.push_back(it.getItem().text.toStdString());
            // The answer is given before the shower returns, so a test can look at the result of
            // the choice straight after its mouseDown.
            done(1);
        });
    }
    void TearDown() override
    {
        // The replaced shower captures this fixture, so the previous one is put back before the
        // fixture goes away.
        MenuRunner::SetShower(mPrevious);
        StandardWidgetsGuiTest::TearDown();
    }

    MenuRunner::Shower mPrevious;
    std::vector<std::string> mShown;
};

TEST_F(MacroSelectorOnTheController, TheChosenTargetFollowsTheMacroKnobTurnedAsOneHostGesture)
{
    const platform::vst3::HostCallLock lock;
    ParamMappingMgr* manager = mController->GetParamMappingMgr();
    ASSERT_NE(manager, nullptr);
    const ParamId macro = ProductParamId("Macro1_Value");
    const ParamId target = ProductParamId(kTarget);

    auto& selector = Find<ParamSelector>("Selector");
    // The press opens the menu, and the replaced shower answers it with item 1.
    selector.mouseDown(UI::MakeDefaultMouseEvent(selector));
    ASSERT_FALSE(mShown.empty()) << "the menu lists the mapping file's target";
    EXPECT_EQ(selector.GetText(), mShown.front());
    MacroDrivers drivers;
    mController->GetMacroMappings()->FindMacroOfParam(target, drivers);
    // The count is asserted first because the next line reads drivers[0].
    ASSERT_EQ(drivers.count, 1u) << "the macro drives the chosen target";
    EXPECT_EQ(drivers.drivers[0].macroId, macro);

    Pause();
    // Calls recorded while the target was chosen are dropped, so the gesture check sees the knob's
    // calls alone.
    mHandler.Clear();
    auto& knob = Find<JuceCorvaneLib::OpenGLSlider>("Macro Knob");
    const float before = Value(kTarget);
    const juce::Point<float> down{25.0f, 25.0f};
    knob.mouseDown(UI::MouseOn(knob, down, down));
    // The drag goes up in steps of 5 px, from y = 25 to 20, 15, 10 and 5. The release is at y = 5
    // as well, so it adds no movement of its own.
    for (int step = 1; step <= 4; ++step)
        knob.mouseDrag(UI::MouseOn(knob, down - juce::Point<float>(0.0f, 5.0f * step), down));
    knob.mouseUp(UI::MouseOn(knob, down - juce::Point<float>(0.0f, 20.0f), down));
    ExpectOneGesture("Macro1_Value");
    EXPECT_GT(Value(kTarget), before);
    EXPECT_NEAR(Value(kTarget), Value("Macro1_Value"), 1e-4f) << "an identity envelope";
}

TEST_F(MacroSelectorOnTheController, AGestureOnAMappingsRangeIsTheHostGestureOfItsTarget)
{
    using Kind = RecordingComponentHandler::Kind;
    const platform::vst3::HostCallLock lock;
    auto& selector = Find<ParamSelector>("Selector");
    selector.mouseDown(UI::MakeDefaultMouseEvent(selector));
    ASSERT_FALSE(mShown.empty());
    mHandler.Clear();

    // The entry's range parameters are internal: the host knows them through the target.
    for (const char* range : {"Macro1_minvalue1", "Macro1_maxvalue1", "Macro1_Env1_0"})
    {
        const ParamId id = ProductParamId(range);
        ASSERT_TRUE(IsInternalParamId(id)) << range;
        mController->BeginEdit(2, id);
        mController->EndEdit(2, id);
        // A begin and an end with no perform between them, since no value is written. Both carry
        // the target's tag, not that of the range parameter.
        EXPECT_EQ(mHandler.KindsOf(Tag(kTarget)), (std::vector<Kind>{Kind::kBegin, Kind::kEnd})) << range;
        // Without this, the second range would find four calls under the same target tag instead
        // of two.
        mHandler.Clear();
    }
    // The second entry maps nothing: its range stands for itself and opens no host gesture.
    const ParamId unmapped = ProductParamId("Macro1_minvalue2");
    mController->BeginEdit(2, unmapped);
    mController->EndEdit(2, unmapped);
    EXPECT_TRUE(mHandler.Calls().empty());
}

} // namespace
#endif
