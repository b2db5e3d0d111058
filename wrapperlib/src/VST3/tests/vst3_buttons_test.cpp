// Knobs and parameter buttons on the real controller, as the editor builds them: a knob drag and a
// circular button's step reach the host as one gesture each, the circular button wraps past the
// last item, a modulated button writes its amount and leaves its own parameter alone, and while
// MIDI learn is on a press selects the widget's parameter instead of changing it.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/buttons/CircularButton.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/buttons/ModulableButton.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

/// A three-item host parameter ("High-pass", "Off", "Peak"), two switches and a continuous one.
constexpr const char* kFilterMode = "CompKestrane_SCFilterMode";

std::string ButtonsGui()
{
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="400" h="200">
  <softknob title="Knob" param="Master Volume" x="0" y="0" w="50" h="50"/>
  <ibutton title="Switch" param="Limiter Enable" x="60" y="0" w="40" h="20"/>
  <circularbutton title="Filter Mode" param=")" +
           std::string(kFilterMode) + R"(" x="110" y="0" w="40" h="20"/>
  <modbutton title="Eq Switch" param="Eq Bypass" x="160" y="0" w="40" h="20">
    <multiple_params param="Compressor Bypass"/>
  </modbutton>
</components></rootnode>)";
}

class ButtonsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override { BuildProductGui(ButtonsGui()); }
    void Click(juce::Component& widget)
    {
        const juce::Point<float> at{5.0f, 5.0f};
        widget.mouseDown(UI::MouseOn(widget, at, at));
        widget.mouseUp(UI::MouseOn(widget, at, at));
    }
    /// The last value the host was told for `name`; -1 when none.
    double LastPerform(const std::string& name)
    {
        double value = -1.0;
        for (const auto& call : mHandler.Calls())
            if (call.kind == Kind::kPerform && call.id == Tag(name))
                value = call.value;
        return value;
    }
    IMidiAssignmentManager& Manager() { return *mController->GetMidiAssignmentManager(); }
};

TEST_F(ButtonsOnTheController, AKnobDragIsOneHostGestureThatRaisesTheValue)
{
    const platform::vst3::HostCallLock lock;
    auto& knob = Find<UI::SmartComponent>("Knob");
    const float before = Value("Master Volume");
    const juce::Point<float> down{25.0f, 25.0f};
    knob.mouseDown(UI::MouseOn(knob, down, down));
    for (int step = 1; step <= 4; ++step)
        knob.mouseDrag(UI::MouseOn(knob, down - juce::Point<float>(0.0f, 5.0f * step), down));
    knob.mouseUp(UI::MouseOn(knob, down - juce::Point<float>(0.0f, 20.0f), down));
    ExpectOneGesture("Master Volume");
    EXPECT_GT(Value("Master Volume"), before);
    EXPECT_NEAR(LastPerform("Master Volume"), Value("Master Volume"), 1e-6);
}

TEST_F(ButtonsOnTheController, ACircularStepIsOneGestureAndWrapsPastTheLastItem)
{
    const platform::vst3::HostCallLock lock;
    auto& button = Find<JuceCorvaneLib::CircularButton>("Filter Mode");
    ASSERT_FLOAT_EQ(Value(kFilterMode), 0.5f) << "the description's default item, \"Off\"";
    Click(button);
    ExpectOneGesture(kFilterMode);
    EXPECT_DOUBLE_EQ(LastPerform(kFilterMode), 1.0);
    EXPECT_FALSE(button.GetToggleState()) << "shown pressed only while held";

    Pause();
    mHandler.Clear();
    Click(button);
    ExpectOneGesture(kFilterMode);
    EXPECT_DOUBLE_EQ(LastPerform(kFilterMode), 0.0) << "past \"Peak\" comes \"High-pass\"";
    EXPECT_FLOAT_EQ(Value(kFilterMode), 0.0f);

    // The host moves it: the next step starts from the host's item.
    Host(kFilterMode, 0.5);
    Pause();
    mHandler.Clear();
    Click(button);
    EXPECT_DOUBLE_EQ(LastPerform(kFilterMode), 1.0);
}

TEST_F(ButtonsOnTheController, AModulatedButtonWritesItsAmountAndLeavesItsOwnParameter)
{
    const platform::vst3::HostCallLock lock;
    auto& button = Find<JuceCorvaneLib::ModulableButton>("Eq Switch");
    Click(button); // without modulation: its own parameter
    ExpectOneGesture("Eq Bypass");
    EXPECT_FLOAT_EQ(Value("Eq Bypass"), 1.0f);

    button.SetHasModulation(true);
    Pause();
    mHandler.Clear();
    Click(button);
    EXPECT_EQ(mHandler.KindsOf(Tag("Compressor Bypass")), std::vector<Kind>{Kind::kPerform})
        << "the amount is written without a gesture";
    EXPECT_TRUE(mHandler.KindsOf(Tag("Eq Bypass")).empty()) << "the own parameter is left alone";
    EXPECT_FLOAT_EQ(Value("Compressor Bypass"), 1.0f);
    EXPECT_FLOAT_EQ(Value("Eq Bypass"), 1.0f);

    // The amount the host sets reaches the button's "HasModulation" report; its toggle state
    // keeps following its own parameter.
    std::vector<int> reports;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(button.GetSignal("HasModulation", entry));
    boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int v) { reports.push_back(v); });
    Host("Compressor Bypass", 0.0);
    Host("Compressor Bypass", 1.0);
    EXPECT_EQ(reports, (std::vector<int>{0, 1}));
    EXPECT_TRUE(button.GetToggleState());
    Host("Eq Bypass", 0.0);
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(ButtonsOnTheController, UnderMidiLearnAPressSelectsItsParameterAndChangesNothing)
{
    const platform::vst3::HostCallLock lock;
    ClearMidiAssignments();
    Manager().SetMidiLearnActive(true);
    const float limiter = Value("Limiter Enable");
    const float mode = Value(kFilterMode);
    struct Case
    {
        const char* widget;
        const char* parameter;
    };
    for (const Case& c : {Case{"Switch", "Limiter Enable"}, Case{"Filter Mode", kFilterMode}})
    {
        mHandler.Clear();
        Click(Find<UI::SmartComponent>(c.widget));
        EXPECT_EQ(Manager().GetCurrentParamIdSelectedForMidiCCAssignment(), static_cast<int>(ProductParamId(c.parameter)))
            << c.widget;
        EXPECT_TRUE(mHandler.KindsOf(Tag(c.parameter)).empty()) << c.widget << ": the press reached the host";
    }
    EXPECT_FLOAT_EQ(Value("Limiter Enable"), limiter);
    EXPECT_FLOAT_EQ(Value(kFilterMode), mode);
    EXPECT_FALSE(Find<JuceCorvaneLib::IButton>("Switch").GetToggleState() != (limiter > 0.5f))
        << "the switch still shows the unchanged value";

    Manager().SetMidiLearnActive(false);
    mHandler.Clear();
    Click(Find<UI::SmartComponent>("Switch"));
    ExpectOneGesture("Limiter Enable");
    EXPECT_NE(Value("Limiter Enable"), limiter) << "with learn off the press switches again";
}

} // namespace
#endif
