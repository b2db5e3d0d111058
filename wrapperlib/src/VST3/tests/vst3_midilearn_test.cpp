// MIDI learn and the MIDI controller helpers as a host drives them: learning, the host's
// restart on assignment changes, (N)RPN assembly, bank select and relative controllers.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/FakeBrowserPanel.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::MidiAssignmentConfig;

// Gives a test an initialized controller attached to a recording host handler. Tests push
// controller messages in with Send, as the parameter edits a host would make, and read the outcome
// from the controller, its assignment manager or the handler's recorded calls.
class MidiLearnTest : public HostedTest
{
protected:
    void SetUp() override
    {
        // A GUI description without a "database" element: the browser works over the product's presets.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        // Attached after initialize, so whatever initialize asks of a host is not in the record.
        mController->setComponentHandler(&mHandler);
        mAssignments = mController->GetMidiAssignmentManager();
        ASSERT_NE(mAssignments, nullptr);
        ASSERT_NE(mController->GetBrowserController(), nullptr);
        ASSERT_NE(mAssignments->GetMidiLearnModeParamId(), -1);
        // The helper block's start depends on the product's parameter descriptions, so it is read
        // from the controller and not written down as a constant.
        mFirst = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex();
        mVolume = IdOf("Master Volume");
    }
    void TearDown() override
    {
        // Detached first, so nothing that terminate does reaches the recording handler.
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }

    ParamId IdOf(const std::string& name) const { return ProductParamId(name); }
    // A channel takes 130 consecutive ids and channels count from 0. Helper(1, 20) is mFirst + 130
    // + 20 = mFirst + 150; a cc of 130 or more would land in the next channel's block.
    Steinberg::Vst::ParamID Helper(int channel, int cc) const
    {
        return static_cast<Steinberg::Vst::ParamID>(mFirst + static_cast<uint32_t>(channel) * 130 +
                                                    static_cast<uint32_t>(cc));
    }
    // Uses the same entry point as an ordinary parameter edit, so the id alone marks it as a
    // controller message. The 7-bit value is scaled to 0..1: 127 arrives as 1.0 and 64 as about
    // 0.503937.
    Steinberg::tresult Send(int channel, int cc, int value)
    {
        return mController->setParamNormalized(Helper(channel, cc), value / 127.0);
    }
    // Counts recorded restarts whose value equals kMidiCCAssignmentChanged exactly, so a restart
    // that combined it with further flags would not be counted. The count runs from the last Clear
    // of the handler.
    size_t Restarts() const
    {
        size_t count = 0;
        for (const RecordingComponentHandler::Call& call : mHandler.Calls())
            count += call.kind == RecordingComponentHandler::kRestart &&
                     static_cast<int>(call.value) == Steinberg::Vst::kMidiCCAssignmentChanged;
        return count;
    }
    // Declared before mController, so it is destroyed after it: the controller cannot outlive the
    // handler it was given.
    RecordingComponentHandler mHandler;
    ControllerPtr mController;
    // Borrowed from the controller; the fixture does not delete it.
    Corvane::WrapperLib::IMidiAssignmentManager* mAssignments = nullptr;
    uint32_t mFirst = 0;
    ParamId mVolume = kInvalidParamId;
};

// Gives controller 20 on channel 1 to one parameter and then learns it for another, so learning
// has to take it away from its first owner.
TEST_F(MidiLearnTest, LearningAControllerInUseMovesItAndRestartsOnce)
{
    const platform::vst3::HostCallLock lock;
    const ParamId other = IdOf("Hammer Hardness");
    ASSERT_TRUE(mAssignments->SetMIDICCAssigned(other, 20, 1, false, false));
    // Cleared after the preparing assignment, so the restart counts below cover learning and
    // removal alone.
    mHandler.Clear();

    // With the second argument false this starts learning for the parameter; with true, as further
    // down, it removes the parameter's assignment.
    mController->SetLastSelectedParameterId(mVolume, false, true);
    EXPECT_TRUE(mAssignments->IsMidiLearnActive());
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), static_cast<int>(mVolume));
    // Controller 20 still belongs to this parameter when the message arrives. The message must be
    // used up by the learning and not move its old target.
    const float before = mController->GetParamValue(other);
    EXPECT_EQ(Send(1, 20, 100), Steinberg::kResultOk);

    // The controller moved; nothing moved while learning; the host heard once.
    EXPECT_EQ(mController->GetAssignedParamId(20, 1, false), static_cast<int>(mVolume));
    EXPECT_TRUE(mAssignments->GetAssignmentsOfParam(other, false, false).empty());
    EXPECT_FLOAT_EQ(mController->GetParamValue(other), before);
    EXPECT_EQ(Restarts(), 1u);

    // The change record names the parameter, controller and channel.
    const std::optional<std::span<const uint8_t>> record =
        mController->FindParamData(static_cast<ParamId>(mAssignments->GetReservedLearnParamId()));
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->size(), 24u);
    int32_t fields[3];
    // Copied out because the span is plain bytes with no promise of int32 alignment. The three
    // fields are the first 12 of the 24 bytes.
    std::memcpy(fields, record->data(), sizeof(fields));
    EXPECT_EQ(fields[0], static_cast<int32_t>(mVolume));
    EXPECT_EQ(fields[1], 20);
    EXPECT_EQ(fields[2], 1);

    // Learning the same pair again changes nothing; selecting with the flag removes it.
    EXPECT_EQ(Send(1, 20, 10), Steinberg::kResultOk);
    EXPECT_EQ(Restarts(), 1u);
    mController->SetLastSelectedParameterId(mVolume, true, false);
    EXPECT_EQ(mController->GetAssignedParamId(20, 1, false), -1);
    // One restart for the learning and one for the removal; the repeated pair in between added
    // none.
    EXPECT_EQ(Restarts(), 2u);
}

// Makes the same assignment under two host families: family 1 must get no restart request, family
// 3 exactly one.
TEST_F(MidiLearnTest, HostRestartFollowsTheHostFamily)
{
    const platform::vst3::HostCallLock lock;
    struct Case
    {
        int32_t family;
        size_t restarts;
    };
    for (const Case c : {Case{1, 0}, Case{3, 1}})
    {
        BaseControllerTestAccess::SetHostFamily(*mController, c.family);
        mHandler.Clear();
        // The last argument is true here, unlike in the other tests, which pass false.
        ASSERT_TRUE(mAssignments->SetMIDICCAssigned(mVolume, 21, 0, false, true));
        EXPECT_EQ(Restarts(), c.restarts) << c.family;
        // Controller and channel -1 take the assignment away, so the next family starts from an
        // unassigned parameter. It runs after the count is read and the next pass clears the
        // handler, so a restart it causes is not counted.
        ASSERT_TRUE(mAssignments->SetMIDICCAssigned(mVolume, -1, -1, false, false));
    }
}

TEST_F(MidiLearnTest, AnInternalParameterIsRefused)
{
    const platform::vst3::HostCallLock lock;
    // The product's description lets no internal parameter be learned; one that could is
    // refused with the log line, the others are left alone.
    const auto selection = mController->GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
    ASSERT_TRUE(selection.has_value());
    Corvane::LogCapture log({"midi"});
    // Probes ids made of the internal bit and an index. An index without a parameter yields a
    // descriptor with an empty name and is skipped.
    for (uint32_t index = 0; index < 400; ++index)
    {
        const auto id = static_cast<ParamId>(kInternalParamBit | index);
        const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
        if (descriptor.mName.empty())
            continue;
        mController->SetLastSelectedParameterId(id, false, true);
        // The refusal line must appear exactly when the descriptor carries the assignable flag.
        // The log gathers lines over the whole loop, so the name in the text ties a line to its
        // parameter.
        EXPECT_EQ(log.Contains("SetLastSelectedParameterId::Framework does not allow to perform MIDI assignment on a "
                               "internal parameter " + descriptor.mName),
                  descriptor.HasFlag(kFlagMidiAssignable))
            << descriptor.mName;
        EXPECT_FALSE(mAssignments->IsMidiLearnActive()) << descriptor.mName;
    }
    // After all these attempts no parameter is left selected for learning; -1 stands for none.
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1);
}

TEST_F(MidiLearnTest, ASelectionHeldAsDataGivesNoneWithItsLine)
{
    const platform::vst3::HostCallLock lock;
    const auto selection = mController->GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
    ASSERT_TRUE(selection.has_value());
    // The controller's writes keep the parameter a float: the value is given as data directly.
    auto& parameter = dynamic_cast<Corvane::BaseParameter&>(mController->GetParam(*selection));
    // Eight bytes, so the size cannot be taken for that of a 4-byte id, which is the case the log
    // line below reports.
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    parameter.SetParamData(bytes, sizeof bytes, 2, Corvane::BaseParameter::kNotifyNever);
    // Checks the precondition: if the parameter still held a float, the lookup below would take
    // its ordinary path and the test would prove nothing.
    ASSERT_FALSE(parameter.GetParamValue().IsFloat());
    Corvane::LogCapture log({"midi"});
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1);
    EXPECT_EQ(log.CountMessage("midi", Corvane::CLog::kDebug,
                               "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4"),
              1u);
}

TEST_F(MidiLearnTest, TheMappingModeStillLetsTheSelectionBeLearned)
{
    const platform::vst3::HostCallLock lock;
    Corvane::WrapperLib::ParamMappingMgr* mappings = mController->GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    // Sets the flag directly instead of starting a mapping. The results are kept in locals and
    // checked once the flag is back to false.
    mappings->mMappingInProgress = true;
    mController->SetLastSelectedParameterId(mVolume, false, true);
    const bool learning = mAssignments->IsMidiLearnActive();
    const int selected = mController->MIDICCAssignmentParamChanged();
    mappings->mMappingInProgress = false;
    EXPECT_TRUE(learning);
    EXPECT_EQ(selected, static_cast<int>(mVolume));
    // The third argument is the same as in the call that started learning; the second one, now
    // true, makes this call end it.
    mController->SetLastSelectedParameterId(mVolume, true, true);
    EXPECT_FALSE(mAssignments->IsMidiLearnActive());
}

// Sends an NRPN as its four controller messages: 99 and 98 carry the high and low part of the
// number, 6 and 38 those of the value. The second half calls the mapping directly with ready-made
// messages.
TEST_F(MidiLearnTest, NrpnMessagesNeedAllFourBytesOnOneChannel)
{
    const platform::vst3::HostCallLock lock;
    MidiAssignmentConfig config;
    config.SetName("NRPN fixture");
    config.mFactory = true;
    // The number joins two 7-bit halves: 3 * 128 + 5 = 389, which the cases send as 99 = 3 and 98
    // = 5.
    config.AssignNRPN(3 * 128 + 5, 0, mVolume, false, true);
    mAssignments->StoreMidiConfig({"NRPN fixture", true}, config, true);
    // The stored configuration takes effect once it is named as the fallback; the check after it
    // makes sure the lookups below really go through it.
    mAssignments->SetCurrentFallbackMidiConfigName("NRPN fixture");
    ASSERT_EQ(mAssignments->GetCurrentMidiConfig(true).GetName(), "NRPN fixture");

    struct Step
    {
        int channel;
        int cc;
        int value;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        float expected; // -1: the volume stays
    };
    // The factor is 1/16383, so the largest 14-bit value gives 1.0 and 64 * 128 = 8192 gives about
    // 0.50003. In the third case the second data pair finds no number; had it counted, the volume
    // would be 2 * 128 / 16383, about 0.0156, instead of 0.0078. In the last case the 99 on
    // channel 1 drops the pending 10, so the closing 38 completes nothing.
    const std::vector<Case> cases = {
        {"one message", {{0, 99, 3}, {0, 98, 5}, {0, 6, 64}, {0, 38, 0}}, (64 * 128) * 0.00006103888f},
        {"data entry alone", {{0, 6, 100}}, -1.0f},
        {"a complete message clears the number", {{0, 99, 3}, {0, 98, 5}, {0, 6, 1}, {0, 38, 0}, {0, 6, 2}, {0, 38, 0}},
         (1 * 128) * 0.00006103888f},
        {"number on another channel clears only the data", {{0, 99, 3}, {0, 98, 5}, {0, 6, 10}, {1, 99, 3}, {0, 38, 0}},
         -1.0f},
    };
    for (const Case& c : cases)
    {
        // Every case starts from 0.2, a value none of the messages produces, so a volume that
        // stayed can be told from one that was set.
        ASSERT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(mVolume), 0.2), Steinberg::kResultOk);
        for (const Step& step : c.steps)
            Send(step.channel, step.cc, step.value);
        if (c.expected < 0.0f)
            EXPECT_FLOAT_EQ(mController->GetParamValue(mVolume), 0.2f) << c.what;
        else
            EXPECT_NEAR(mController->GetParamValue(mVolume), c.expected, 1e-5f) << c.what;
        Send(2, 99, 0); // a fresh channel for the next case
    }

    // The output manager's (N)RPN value mode: 0 reads signed 14 bits centred on 8192 in the
    // parameter's own units (refused outside its range); any mode but 0 and 1 maps nothing.
    OutputMidiManager& output = *mController->GetOutputMidiManager();
    const Corvane::ParamDescriptor& volume = mController->GetParamDescriptor(mVolume);
    // The mapping may run downwards, with its minimum above its maximum, so the ends are put in
    // order before the range check.
    const float low = std::min(volume.mMapping.GetMin(), volume.mMapping.GetMax());
    const float high = std::max(volume.mMapping.GetMin(), volume.mMapping.GetMax());
    const float scale = volume.mRpnScaleFactor;
    output.SetRpnValueMode(0);
    // The upper half of the 14-bit range wraps to negative values: 4096 is 4096 / 8192 = 0.5, 8191
    // is just below 1, 8192 jumps to -1 and 12288 is (12288 - 16384) / 8192 = -0.5.
    for (const auto& [value, centred] : std::vector<std::pair<uint16_t, float>>{
             {0, 0.0f}, {4096, 0.5f}, {8191, 8191.0f / 8192.0f}, {8192, -1.0f}, {12288, -0.5f}})
    {
        MidiRPN::Message message;
        message.number = 3 * 128 + 5;
        message.channel = 0;
        message.isNRPN = true;
        message.value = value;
        ParamId id = kInvalidParamId;
        Corvane::ParamValue mapped;
        // Dividing by the parameter's scale factor turns the -1..1 value into its own units. The
        // mapping then normalizes it, so what comes back is a normalized value and not the plain
        // one.
        const float plain = centred / scale;
        const bool inside = plain >= low && plain <= high;
        // A value outside the range makes the call return false; the id and the mapped value are
        // looked at only after a true.
        EXPECT_EQ(mController->MapNrpnToParam(id, mapped, message), inside) << value;
        if (inside)
        {
            EXPECT_EQ(id, mVolume);
            EXPECT_FLOAT_EQ(mapped.GetFloat(), volume.mMapping.ToNormalized(plain)) << value;
        }
    }
    MidiRPN::Message message;
    message.number = 3 * 128 + 5;
    message.channel = 0;
    message.isNRPN = true;
    message.value = 100;
    ParamId id = kInvalidParamId;
    Corvane::ParamValue mapped;
    output.SetRpnValueMode(2);
    EXPECT_FALSE(mController->MapNrpnToParam(id, mapped, message));
    // Mode 1 scales the raw value straight to 0..1 as in the cases above: 100 / 16383 is about
    // 0.0061, whatever the parameter's own range is.
    output.SetRpnValueMode(1);
    EXPECT_TRUE(mController->MapNrpnToParam(id, mapped, message));
    EXPECT_NEAR(mapped.GetFloat(), 100 * 0.00006103888f, 1e-7f);
}

TEST_F(MidiLearnTest, BankSelectFollowsTheInputChannelAndRelativeCentreHolds)
{
    const platform::vst3::HostCallLock lock;
    // Input channel 2 (channel index 1): other channels are filtered before the browser; the
    // listened one needs a browser only when a preset manager exists.
    BaseControllerTestAccess::SetMidiChannelIndex(*mController, 2);
    // Controllers 0 and 32 are the high and low byte of bank select. Both must report success to
    // the host on the filtered channel as well as on the listened one.
    for (const int cc : {0, 32})
    {
        EXPECT_EQ(Send(3, cc, 5), Steinberg::kResultOk) << cc;
        EXPECT_EQ(Send(1, cc, 5), Steinberg::kResultOk) << cc;
    }
    BaseControllerTestAccess::SetMidiChannelIndex(*mController, 0);

    // A relative assignment: 64/127 holds the value, 80 moves it up by (f - 64/127).
    ASSERT_TRUE(mAssignments->SetMIDICCAssigned(mVolume, 30, 0, false, false));
    // The relative flag belongs to the controller and channel pair, not to the parameter, so it is
    // set by 30 and 0.
    mAssignments->SetMIDICCRelative(true, 30, 0, false);
    ASSERT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(mVolume), 0.5), Steinberg::kResultOk);
    EXPECT_EQ(Send(0, 30, 64), Steinberg::kResultOk);
    EXPECT_NEAR(mController->GetParamValue(mVolume), 0.5f, 1e-6f);
    EXPECT_EQ(Send(0, 30, 80), Steinberg::kResultOk);
    // 80 / 127 is about 0.629921; less the centre 0.503937 it leaves a step of 0.125984, so the
    // volume ends near 0.625984.
    EXPECT_NEAR(mController->GetParamValue(mVolume), 0.5f + (80.0f / 127.0f - 0.503937f), 1e-5f);
}

TEST_F(MidiLearnTest, EveryControllerMessageFlashesTheBrowsersMidiLight)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *mController->GetBrowserController();
    Corvane::JuceCorvaneLib::Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    browser.setBrowserComponent(&panel);
    // An unassigned controller, a bank select, an (N)RPN byte and an assigned controller.
    EXPECT_EQ(Send(0, 30, 10), Steinberg::kResultOk);
    EXPECT_EQ(Send(0, 0, 3), Steinberg::kResultOk);
    EXPECT_EQ(Send(2, 99, 1), Steinberg::kResultOk);
    ASSERT_TRUE(mAssignments->SetMIDICCAssigned(mVolume, 31, 0, false, false));
    EXPECT_EQ(Send(0, 31, 100), Steinberg::kResultOk);
    // One flash for each of the four messages sent; making the assignment in between adds none.
    EXPECT_EQ(panel.midiActivity, 4);
    // A host value of an ordinary parameter is no MIDI.
    EXPECT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(mVolume), 0.3), Steinberg::kResultOk);
    EXPECT_EQ(panel.midiActivity, 4);
    // Done while the panel still exists: it is a local object that the browser was given by
    // pointer.
    browser.SetBrowserShown(false);
}

TEST_F(MidiLearnTest, ProgramChangeSelectsAPresetOfTheBrowserOnTheListenedChannel)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *mController->GetBrowserController();
    auto& results = browser.GetModel().results;
    // Exactly three rows replace whatever the browser found, so a program number can be compared
    // directly with a row index.
    results.assign(3, {});
    for (size_t row = 0; row < results.size(); ++row)
    {
        results[row].preset.name = "Preset " + std::to_string(row);
        results[row].preset.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
        // These paths name files the test does not create; the checks look at the browser's
        // current row and preset, not at loaded sound.
        results[row].filePath = ProductTree::Get().Tree().Path("missing_" + std::to_string(row) + ".preset");
    }
    const std::optional<ParamId> base = mController->GetReservedVstParamId(kVstProgramChange0, 0);
    ASSERT_TRUE(base.has_value());
    // Program change parameters lie in a row by channel, so the id is the one for channel 0 plus
    // the channel index.
    const auto program = [&](int channel) { return static_cast<Steinberg::Vst::ParamID>(*base + channel); };

    // Input channel 2 (index 1): channel 1 selects, channel 3 does not.
    BaseControllerTestAccess::SetMidiChannelIndex(*mController, 2);
    // The value stands for program 1, so row 1 would become current if the channel were not
    // filtered.
    EXPECT_FALSE(mController->HandleProgramChangeParam(program(3), 1.0f / 127.0f, 2));
    EXPECT_NE(browser.GetModel().currentIndex, 1);
    // Programs are scaled by 127 like controller values: 2 / 127 is program 2 and selects the row
    // with index 2.
    EXPECT_TRUE(mController->HandleProgramChangeParam(program(1), 2.0f / 127.0f, 2));
    EXPECT_EQ(browser.GetModel().currentIndex, 2);
    EXPECT_EQ(browser.GetModel().currentPreset.name, "Preset 2");
    // An ordinary parameter is no program change.
    EXPECT_FALSE(mController->HandleProgramChangeParam(static_cast<Steinberg::Vst::ParamID>(mVolume), 0.5f, 0));

    // In host family 7 a program change reported by the processor selects too; elsewhere it is
    // an ordinary processor edit.
    const float stored = mController->GetParamValue(static_cast<ParamId>(program(1)));
    // A value of 0 would select row 0 if this counted as a program change, so an index still at 2
    // shows a plain edit.
    mController->SetParam(3, static_cast<ParamId>(program(1)), 0.0f);
    EXPECT_EQ(browser.GetModel().currentIndex, 2);
    // Puts the earlier value back, so the comparison after the family 7 call can show that the
    // call stored nothing.
    mController->SetParam(3, static_cast<ParamId>(program(1)), stored);
    BaseControllerTestAccess::SetHostFamily(*mController, 7);
    EXPECT_TRUE(mController->SetParam(3, static_cast<ParamId>(program(1)), 1.0f / 127.0f));
    EXPECT_EQ(browser.GetModel().currentIndex, 1);
    EXPECT_EQ(mController->GetParamValue(static_cast<ParamId>(program(1))), stored) << "nothing stored";
    BaseControllerTestAccess::SetHostFamily(*mController, 0);
    BaseControllerTestAccess::SetMidiChannelIndex(*mController, 0);
}

// Saves the state of one controller and loads it into a second one, which must then know the
// learned assignment.
TEST_F(MidiLearnTest, LearnedAssignmentsTravelWithTheHostState)
{
    Steinberg::MemoryStream stream;
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(mAssignments->SetMIDICCAssigned(mVolume, 40, 2, false, false));
        ASSERT_EQ(mController->getState(&stream), Steinberg::kResultOk);
    }
    ControllerPtr second = MakeController();
    ASSERT_EQ(second->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        // The new controller must not know the pair yet; otherwise the check after setState could
        // pass without the state having carried it.
        EXPECT_EQ(second->GetAssignedParamId(40, 2, false), -1);
        // Writing left the stream position at the end, so reading has to start again from the
        // beginning.
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(second->setState(&stream), Steinberg::kResultOk);
        EXPECT_EQ(second->GetAssignedParamId(40, 2, false), static_cast<int>(mVolume));
        EXPECT_EQ(second->GetStoredHostState().textValues.count("__STATE__RESERVED__MIDICONFIG"), 1u);
    }
    second->terminate();
}

TEST_F(MidiLearnTest, AWholePresetLoadResetsBothTakeoverTables)
{
    const platform::vst3::HostCallLock lock;
    float value = 0.0f;
    mAssignments->ApplyTakeoverMode(0, 10, 0, 1, 0.3f, value);
    // Makes sure there is something to reset. The -1 of an untouched entry lies outside the 0..1
    // range of incoming values, so it cannot be mistaken for one.
    ASSERT_NE(mAssignments->GetTakeoverState(0, 10, 0).lastIncoming, -1.0f);
    // A load's announcement of its values (type 4) ends it.
    mController->NotifySlotParams(0, 4, {});
    for (const int set : {0, 1})
    {
        const auto entry = mAssignments->GetTakeoverState(set, 10, 0);
        EXPECT_EQ(entry.lastIncoming, -1.0f) << set;
        EXPECT_EQ(entry.lastValue, -1.0f) << set;
        EXPECT_EQ(entry.pickedUp, 0) << set;
    }
}

// Changes the MIDI channel under three origins while a key is held: 11 and 12 must silence the
// keyboard, 2 must leave the key down.
TEST_F(MidiLearnTest, AMacroOrNrpnChangeOfTheMidiChannelSilencesTheKeyboard)
{
    const platform::vst3::HostCallLock lock;
    const std::optional<ParamId> channel = mController->GetReservedInternalParamId(kReservedMidiChannel, 0);
    const std::optional<ParamId> off = Corvane::ParameterDescriptors::GetSlotParamIdFromName(
        BaseController::kProductInstrumentId, 0, "VST3_CtrlAllSoundsOff");
    const std::optional<ParamId> keys = mController->GetHelperParamId(kHelperKeyboardNote1, 0);
    ASSERT_TRUE(channel && off && keys);
    // Key parameters follow one another by note number, so note 60 is the first one plus 60.
    const ParamId key = *keys + 60;
    // Keeps the values it is notified of in order, so a pulse shows as the pair 1, 0.
    struct Pulses final : Corvane::IParamListener
    {
        void ParamChangedNotification(ParamId, const Corvane::ParamValue& value, int32_t) override
        {
            values.push_back(value.GetFloat());
        }
        std::vector<float> values;
    } pulses;
    mController->AttachParamAction(*off, &pulses);
    for (const int32_t origin : {2, 11, 12})
    {
        // Pressed again on every pass, because a silencing origin has released the key by the end
        // of its pass.
        mController->PressKeyboardNote(60, true, false);
        ASSERT_GT(mController->GetParamValue(key), 0.0f);
        // Drops anything recorded during the key press, so the list holds only what the channel
        // change sends.
        pulses.values.clear();
        // Gives 0.3, 0.2 and 0.3 for the origins 2, 11 and 12, so each pass really changes the
        // channel value.
        mController->SetParam(origin, *channel, 0.1f * static_cast<float>(origin % 10 + 1));
        const bool silenced = origin != 2;
        EXPECT_EQ(pulses.values == std::vector<float>({1.0f, 0.0f}), silenced) << origin;
        EXPECT_EQ(mController->GetParamValue(key) == 0.0f, silenced) << origin;
    }
    // The listener is a local object attached by pointer, so it has to be detached before the test
    // ends.
    mController->DetachParamAction(*off, &pulses);
    mController->PressKeyboardNote(60, false, false);
    mController->SetParam(2, *channel, 0.0f);
}

TEST_F(MidiLearnTest, AMissingMidiLibraryShowsTheBrowsersMissingFilesMessage)
{
    const platform::vst3::HostCallLock lock;
    struct Panel final : Corvane::JuceCorvaneLib::Testing::FakePanel
    {
        using FakePanel::FakePanel;
        void ShowMissingFilesMessage() override { ++shown; }
        int shown = 0;
    } panel({"List Packs Filter", "List Types Filter"});
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *mController->GetBrowserController();
    // The panel has to be in place before the queued tasks run, since the waiting message is shown
    // on the browser's panel.
    browser.setBrowserComponent(&panel);
    // The test tree has no tavrin library: initialize queued the message for the editor.
    ASSERT_GE(mController->GetPendingEditorTaskCount(), 1u);
    mController->RunPendingEditorTasks();
    EXPECT_EQ(panel.shown, 1);
    // With the panel present the notice appears at once, without another run of the queue.
    mController->ShowMissingMidiLibraryNotice();
    EXPECT_EQ(panel.shown, 2);
    browser.SetBrowserShown(false);
}

TEST_F(MidiLearnTest, BrowserSelectionAndPortNotice)
{
    {
        const platform::vst3::HostCallLock lock;
        // Only a consuming load marks the long press as used.
        mController->LoadBrowserSelectedPreset(false);
        EXPECT_FALSE(mController->IsValidateLongPressConsumed());
        mController->LoadBrowserSelectedPreset(true);
        EXPECT_TRUE(mController->IsValidateLongPressConsumed());

        // Without an editor the notice waits for it.
        const size_t queued = mController->GetPendingEditorTaskCount();
        mController->ShowPortErrorPopup("Dorvel mk3");
        EXPECT_EQ(mController->GetPendingEditorTaskCount(), queued + 1);
    }

    // "Retry" runs 200 ms later (the selection itself needs the controller definitions).
    {
        const platform::vst3::HostCallLock lock;
        mController->RetryControllerSelection("Generic 9 Knobs");
        EXPECT_TRUE(mController->IsControllerRetryPending());
    }
    // The message thread may run the retry late on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool pending = true;
    while (pending && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Taken after the sleep and released at the end of each pass, so the message thread has
        // unlocked time in which to run the retry.
        const platform::vst3::HostCallLock lock;
        pending = mController->IsControllerRetryPending();
    }
    EXPECT_FALSE(pending);

    // A retry still pending when the controller is terminated and released never runs.
    ControllerPtr second = MakeController();
    ASSERT_EQ(second->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        second->RetryControllerSelection("Generic 9 Knobs");
    }
    EXPECT_EQ(second->terminate(), Steinberg::kResultOk);
    EXPECT_FALSE(second->IsControllerRetryPending());
    second.reset();
    // Waits three times the retry delay with the controller already released. Nothing is checked
    // afterwards: a retry that survived would show itself by running on an object that is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * BaseController::kControllerRetryDelayMs));
}

// The keyboard's handler may take the browser's selection, in which case the browser does not
// load it; while the keyboard browses, only its results level loads. A consuming load ends the
// long press: timer 1 stops and the press is marked as used. The long-press tick is such a load:
// one that finds nothing to load leaves timer 1 running for the next tick.
TEST_F(MidiLearnTest, TheKeyboardOrTheBrowsingLevelDecidesWhetherTheBrowserLoads)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *mController->GetBrowserController();
    Corvane::JuceCorvaneLib::Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    browser.setBrowserComponent(&panel);
    OutputHWManager& keyboard = *mController->GetOutputHWManager();
    BaseControllerMessageListener& listener = mController->GetMessageListener();
    int offered = 0;
    bool take = false;
    // Captures the local counter and answer by reference, so the handler is removed again before
    // they go out of scope. Its return value says whether the keyboard takes the selection.
    keyboard.SetBrowserSelectionHandler([&](uint8_t, const Corvane::JuceCorvaneLib::PresetDataId&) {
        ++offered;
        return take;
    });
    struct Case
    {
        const char* name;
        bool hardware;   // the keyboard browses, on a level other than the results
        bool take;       // the keyboard's handler takes the selection
        bool consume;
        int offered;
        bool loaded;
        bool consumed;   // timer 1 stopped and the press marked as used
        bool tick = false; // through the listener's long-press timer instead of a direct call
    };
    // In the taken row the handler is asked once and says yes: the browser loads nothing, yet the
    // press counts as used. On a filter level the handler is not even asked, so the press stays
    // unused although consume is true.
    for (const Case row : {Case{"declined", false, false, false, 1, true, false},
                           Case{"declined, consumed", false, false, true, 1, true, true},
                           Case{"taken, consumed", false, true, true, 1, false, true},
                           Case{"browsing a filter level", true, false, true, 0, false, false},
                           Case{"tick: loads", false, false, true, 1, true, true, true},
                           Case{"tick: browsing a filter level", true, false, true, 0, false, false, true}})
    {
        SCOPED_TRACE(row.name);
        if (row.hardware)
        {
            browser.EnterBrowseMode({});
            ASSERT_TRUE(browser.IsHardwareBrowsing());
            // Browsing may start on the results level, where a load would be allowed. One press
            // then moves off it, and the assertion after it confirms the level.
            if (const Corvane::JuceCorvaneLib::BrowseNode* node = browser.GetCurrentBrowseNode();
                node != nullptr && node->category == Corvane::JuceCorvaneLib::kBrowseResults)
                browser.OnBrowsePress({}, true);
            ASSERT_TRUE(browser.GetCurrentBrowseNode() == nullptr ||
                        browser.GetCurrentBrowseNode()->category != Corvane::JuceCorvaneLib::kBrowseResults);
        }
        take = row.take;
        // Reset after entering browse mode, so that offers made during the preparation are not
        // counted.
        offered = 0;
        BaseControllerTestAccess::SetValidateLongPressConsumed(*mController, false);
        // One minute is far longer than the test takes, so the timer does not fire by itself. What
        // matters is whether it is still running; the tick rows call its callback directly.
        listener.startTimer(BaseControllerMessageListener::kLongPressTimer, 60000);
        // Entering browse mode may update the results too, so a load is recognized by growth from
        // this point on.
        const size_t updates = panel.resultUpdates.size();
        if (row.tick)
        {
            listener.timerCallback(BaseControllerMessageListener::kLongPressTimer);
        }
        else
        {
            mController->LoadBrowserSelectedPreset(row.consume);
        }
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(panel.resultUpdates.size() > updates, row.loaded);
        EXPECT_EQ(mController->IsValidateLongPressConsumed(), row.consumed);
        EXPECT_EQ(listener.isTimerRunning(BaseControllerMessageListener::kLongPressTimer), !row.consumed);
        // A row that does not consume leaves the timer running; it is stopped here so that the
        // next row starts clean.
        listener.stopTimer(BaseControllerMessageListener::kLongPressTimer);
        if (row.hardware)
        {
            Corvane::JuceCorvaneLib::PresetDataId focused;
            // Ends hardware browsing, because a following row may expect the selection to load as
            // usual.
            browser.LeaveBrowseMode(focused, false);
        }
    }
    keyboard.SetBrowserSelectionHandler(nullptr);
    browser.SetBrowserShown(false);
}

TEST_F(MidiLearnTest, AControllerMoveShowsOnKeyboardsThatDisplayValues)
{
    const std::optional<ParamId> display = mController->GetReservedInternalParamId(kReservedHardwareDisplay, 0);
    ASSERT_TRUE(display.has_value());
    // Reads the display parameter's data as text, or an empty string when it holds none.
    const auto shown = [&] {
        const auto data = mController->FindParamData(*display);
        return data ? std::string(reinterpret_cast<const char*>(data->data()), data->size()) : std::string();
    };
    OutputMidiManager& output = *mController->GetOutputMidiManager();
    ASSERT_TRUE(mAssignments->SetMIDICCAssigned(static_cast<int>(mVolume), 20, 0, false, false));
    struct Case
    {
        const char* keyboard;
        uint32_t flags;
        bool popup;
    };
    // The keyboard name is the same in both rows, so the flag alone decides. The row without it
    // runs first, as text left over from the showing row could still contain the parameter's name.
    for (const Case c : {Case{"Virelo 3", 0u, false}, Case{"Virelo 3", kControllerFlagDisplayValues, true}})
    {
        ControllerDefinition definition;
        definition.mName = c.keyboard;
        definition.mFlags = c.flags;
        output.GetControllers().assign(1, definition);
        output.SetCurrentController(definition, {}, "", "");
        // The two rows send different values, 70 and 90, so the second message moves the volume
        // again.
        ASSERT_EQ(Send(0, 20, c.popup ? 90 : 70), Steinberg::kResultOk);
        EXPECT_EQ(shown().find("Master Volume") != std::string::npos, c.popup) << c.flags;
    }
    output.GetControllers().clear();
}

TEST_F(MidiLearnTest, TheKeyboardNamesSelectTheRelativeHelpersAndTheLegacyNames)
{
    OutputMidiManager& output = *mController->GetOutputMidiManager();
    const auto use = [&](const char* name) {
        ControllerDefinition definition;
        definition.mName = name;
        output.SetCurrentController(definition, {}, "", "");
    };
    // The keyboard whose encoders are accumulated needs five steps for one; another takes each.
    use("Virelo 3");
    // Five single steps in one direction add up before one is passed on: the first four calls
    // return 0 and the fifth returns 1.
    std::vector<int> steps;
    for (int turn = 0; turn < 5; ++turn)
        steps.push_back(mController->AccumulateRelativeEncoder(1).mValue);
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 0, 0, 1}));
    use("Dorvel mk3");
    // Without accumulation a turn of -3 counts at once, but as a single step down: its sign is
    // kept and its size is not.
    EXPECT_EQ(mController->AccumulateRelativeEncoder(-3).mValue, -1);

    struct Case
    {
        const char* saved;
        const char* current;
    };
    // The first two names are translated to the current ones. The others come back unchanged, and
    // the last shows that upper and lower case matter: "mkiii" is not treated like "MkIII".
    for (const Case c : {Case{"Dorvel MkIII", "Dorvel mk3"}, Case{"Virelo III", "Virelo 3"},
                         Case{"Dorvel mk3", "Dorvel mk3"}, Case{"Dorvel mkiii", "Dorvel mkiii"}})
        EXPECT_EQ(BaseController::CurrentControllerNameOf(c.saved), c.current) << c.saved;
}

} // namespace
#endif
