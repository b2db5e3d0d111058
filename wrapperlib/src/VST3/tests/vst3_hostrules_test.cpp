// The controller's rules towards its host: the start without an actions file, the accessibility
// file, the process-data switches a host needs, parameter names and units, an error inside
// process, host values while a preset loads or without the preset browser, a second samples
// manager, and the helpers that turn relative controller messages into steps.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/ScopedPresetManager.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace HostRulesTests
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::BaseControllerTestAccess;

// Calls the static function directly, so no controller or host is needed. Codes 1 and 4 are the
// rows that expect both switches on. Code 14 expects both off and is listed with both values of
// plain, which shows that plain makes no difference there. The remaining rows keep midiToHost on
// and hostCode off.
TEST(HostRulesTable, ProcessDataSwitchesFollowTheHostCode)
{
    using Switches = BaseController::ProcessDataSwitches;
    struct Case
    {
        int32_t code;
        bool plain;
        Switches expected;
    };
    // The row for code 0 expects the same pair that
    // APlainHostWithAnUnknownCodeKeepsBothSwitchesAsTheyStart finds on an initialised controller,
    // so the two have to change together.
    for (const Case& c : {Case{0, true, {true, false}}, Case{1, true, {true, true}}, Case{4, true, {true, true}},
                          Case{2, false, {true, false}}, Case{5, true, {true, false}}, Case{14, true, {false, false}},
                          Case{14, false, {false, false}}, Case{38, true, {true, false}}})
    {
        const Switches got = BaseController::ProcessDataSwitchesForHost(c.code, c.plain);
        EXPECT_EQ(got.midiToHost, c.expected.midiToHost) << c.code << " plain " << c.plain;
        EXPECT_EQ(got.hostCode, c.expected.hostCode) << c.code << " plain " << c.plain;
    }
}

// Adds nothing to HostedTest on purpose: its tests must change the actions path or the state file
// before initialize, so each makes and initialises its own controllers.
class HostRulesStart : public HostedTest
{
};

// The product always ships its actions file: without one initialisation fails, logged.
TEST_F(HostRulesStart, WithoutAnActionsFileInitialisationFailsAndSaysWhy)
{
    ControllerPtr controller = MakeController();
    // Has to come before initialize, which is where the actions file is parsed. The empty path
    // makes that parse fail.
    BaseControllerTestAccess::SetActionsPath(*controller, "");
    // Opened before initialize so that the parse error and the assertion are both captured; they
    // are checked under two log channels.
    LogCapture log({"description", "internal"});
    EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultFalse);
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_TRUE(log.Contains("[XML] Error on parse file "));
    EXPECT_TRUE(log.Contains("assert fail  => Node (rootnode) required not defined "));
    // terminate still answers kResultOk after a failed initialize, so a host may pair the two
    // calls whatever the first one returned.
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// The accessibility state file decides the setting at start-up; without one the setting's value
// is written to it.
TEST_F(HostRulesStart, TheAccessibilityFileSetsTheSettingOrTakesItsValue)
{
    // The speech setting is reached through free functions, not through a controller, so it
    // outlives the controllers made here. Its value is kept for Restore to put back.
    const bool speaking = IsAccessibilitySpeechEnabled();
    // Until the last part of the test this controller only supplies the path. It stays
    // uninitialised so that its start can later run with no file present.
    ControllerPtr controller = MakeController();
    const std::string path = controller->GetAccessibilityStatePath();
    ASSERT_FALSE(path.empty());
    // An ofstream creates a file but not its directories, so without this the writes below would
    // fail without a word.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // Puts the file and the setting back from a destructor, because a failing ASSERT leaves the
    // test body early and would skip plain clean-up code at its end.
    struct Restore
    {
        std::string path;
        bool speaking;
        ~Restore()
        {
            // The overload with an error code keeps a failed removal from throwing out of a
            // destructor, which would end the process.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            SetAccessibilitySpeechEnabled(speaking);
        }
    } restore{path, speaking};

    // The order matters: "1" switches speech on, so the "0" round has to switch it off again and
    // cannot pass just because it was off already.
    for (const char* stored : {"1", "0"})
    {
        SCOPED_TRACE(stored);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reader starts.
        std::ofstream(path) << stored;
        // A new controller for each round, since the file is taken into account at initialisation.
        ControllerPtr reader = MakeController();
        ASSERT_EQ(reader->initialize(mHost), Steinberg::kResultOk);
        const std::optional<ParamId> id = reader->GetReservedInternalParamId(kReservedEnableAccessibility, 0);
        ASSERT_TRUE(id.has_value());
        // The parameter and the process-wide setting are checked separately: "1" must give 1.0 and
        // true, "0" must give 0.0 and false.
        EXPECT_FLOAT_EQ(reader->GetParamValue(*id), stored[0] == '1' ? 1.0f : 0.0f);
        EXPECT_EQ(IsAccessibilitySpeechEnabled(), stored[0] == '1');
        reader->terminate();
    }

    // The loop leaves a file holding "0". Without removing it the next initialize would read that
    // file instead of writing a new one.
    std::filesystem::remove(path, ignored);
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const std::optional<ParamId> id = controller->GetReservedInternalParamId(kReservedEnableAccessibility, 0);
    ASSERT_TRUE(id.has_value());
    const auto [value, found] = controller->ReadAccessibilityState();
    EXPECT_TRUE(found) << "the setting's value was written";
    // The file holds a yes or no while the parameter is a float, so the value is cut at 0.5 before
    // the two are compared.
    EXPECT_EQ(value, controller->GetParamValue(*id) > 0.5f);
    controller->terminate();
}

// Gives each test an initialised controller with a recording handler attached, and the id of one
// continuous host parameter to work on.
class HostRulesTest : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeController();
        // A fatal failure here makes GoogleTest skip the test body, so the tests may rely on an
        // initialised controller.
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        // Attached after initialize, so the recorder holds no calls from the start-up itself.
        mController->setComponentHandler(&mHandler);
        mVolume = IdOf("Master Volume");
    }
    void TearDown() override
    {
        // Detached before terminate, so that nothing the shutdown reports reaches the recorder.
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }
    ParamId IdOf(const std::string& name) const { return ProductParamId(name); }
    // Compares the whole flag value, so a restart that combines the title flag with others is not
    // counted.
    size_t TitleRestarts() const
    {
        size_t count = 0;
        for (const RecordingComponentHandler::Call& call : mHandler.Calls())
            count += call.kind == RecordingComponentHandler::kRestart &&
                     static_cast<int>(call.value) == Steinberg::Vst::kParamTitlesChanged;
        return count;
    }
    // Makes a controller current by its name alone; the rest of the definition keeps its defaults.
    // The knob direction and small keyboard tests select their behaviour through this name.
    void UseController(const char* name)
    {
        ControllerDefinition definition;
        definition.mName = name;
        mController->GetOutputMidiManager()->SetCurrentController(definition, {}, "", "");
    }

    // Declared before mController: members are destroyed in reverse order, so the handler outlives
    // the controller that was given its address.
    RecordingComponentHandler mHandler;
    ControllerPtr mController;
    ParamId mVolume = kInvalidParamId;
};

TEST_F(HostRulesTest, APlainHostWithAnUnknownCodeKeepsBothSwitchesAsTheyStart)
{
    ProcessDataManager* data = mController->GetProcessDataManager();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(mController->GetHostCode(), 0);
    EXPECT_TRUE(data->GetMidiToHostSettings().enabled);
    EXPECT_FALSE(data->IsHostCodeSwitchOn());
}

TEST_F(HostRulesTest, NamesRestartTheHostOnlyWhenTheyChangeAndUnitsReachEveryParameter)
{
    const platform::vst3::HostCallLock lock;
    SlotContext slot0 = mController->GetSlotContext(0);
    // Internal and host parameters are held in different places, so the id decides where to look.
    // The result may be null, hence the assertion before its first use.
    const auto param = [&](ParamId id) -> BaseParameter* {
        if (IsInternalParamId(id))
            return mController->GetInternalParamRecord(id);
        return mController->GetHostParamObject(slot0, id);
    };
    ASSERT_NE(param(mVolume), nullptr);
    // A copy, because the parameter's own name changes below and the last check needs the earlier
    // one.
    const std::string name = param(mVolume)->GetName();
    // Drops the calls recorded so far, so the counts below start from zero.
    mHandler.Clear();
    mController->SetParamName(mVolume, name);
    EXPECT_EQ(TitleRestarts(), 0u) << "the same name is no change";
    mController->SetParamName(mVolume, "Output Level");
    EXPECT_EQ(TitleRestarts(), 1u);
    // An empty name brings the earlier name back. That is a change too, so the running count goes
    // from 1 to 2.
    mController->SetParamName(mVolume, "");
    EXPECT_EQ(param(mVolume)->GetName(), name);
    EXPECT_EQ(TitleRestarts(), 2u);

    // Host parameters and internal ones carry the unit they are given.
    ASSERT_FALSE(slot0.mSlot->mInternalParameters.empty());
    const ParamId internal = slot0.mSlot->mInternalParameters.front()->GetId();
    for (const ParamId id : {mVolume, internal})
    {
        mController->SetParamUnit(id, "dB");
        EXPECT_EQ(param(id)->GetUnits(), "dB") << id;
    }
    mController->SetParamUnit(kInvalidParamId, "dB"); // none: nothing happens
}

// A unit or a knob mapping given to a parameter is in the controller's descriptor of it from
// then on; the description's table, which every instance of the process reads, keeps its own,
// and so does what a thread other than the message thread (the audio thread) is told.
TEST_F(HostRulesTest, AGivenUnitOrMappingIsInTheControllersOwnDescriptor)
{
    const platform::vst3::HostCallLock lock;
    SlotContext slot0 = mController->GetSlotContext(0);
    ASSERT_FALSE(slot0.mSlot->mInternalParameters.empty());
    const InstrumentParamDesc& table = mController->GetProductParamDesc();
    // One host parameter and one internal one, since the two kinds are stored apart and both must
    // follow the rule.
    for (const ParamId id : {mVolume, slot0.mSlot->mInternalParameters.front()->GetId()})
    {
        // A reference into the shared table, so a write to the table would show through it. The
        // unit and top below are copies taken beforehand to compare with.
        const ParamDescriptor& shared = table.GetDescriptor(id);
        const std::string unit = shared.mUnit;
        const float top = shared.mMapping.GetMax();
        // A copy again: changing its range must not touch the table's own mapping.
        PotardMapper mapping = shared.mMapping;
        // The new top always differs from the table's by 12, so the checks can tell the two apart:
        // a top of 6 would give a range from -48 to 18.
        mapping.SetRange(-48.0f, top + 12.0f);

        mController->SetParamUnit(id, "dBFS");
        EXPECT_EQ(mController->GetParamDescriptor(id).mUnit, "dBFS") << id;
        mController->SetParamMapping(id, mapping);
        // Fetched after both setters, so one descriptor must show the new range and the unit given
        // before it.
        const ParamDescriptor& own = mController->GetParamDescriptor(id);
        EXPECT_EQ(own.mMapping.GetMin(), -48.0f) << id;
        EXPECT_EQ(own.mMapping.GetMax(), top + 12.0f) << id;
        EXPECT_EQ(own.mUnit, "dBFS") << id << ": the mapping keeps the unit";
        EXPECT_EQ(own.mName, shared.mName) << id;

        EXPECT_EQ(shared.mUnit, unit) << id << ": the process-wide table keeps its unit";
        EXPECT_EQ(shared.mMapping.GetMax(), top) << id;
        const ParamDescriptor* offThread = nullptr;
        // Joined before offThread is read, so there is no race on the pointer. Comparing addresses
        // proves the other thread gets the table's entry itself, not a copy with equal values.
        std::thread audio([&] { offThread = &mController->GetParamDescriptor(id); });
        audio.join();
        EXPECT_EQ(offThread, &shared) << id;
    }
}

/// An event list that breaks when the controller reads it: with a standard exception, or with
/// something else.
struct BrokenEvents final : Steinberg::Vst::IEventList
{
    explicit BrokenEvents(bool standard) : mStandard(standard) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // A constant count: the object lives on the test's stack, so no release may ever delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    // Fails at the count, so the error comes up before any event has been handed out.
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        if (mStandard)
            throw std::runtime_error("event list broken");
        // An int is not a std::exception, so only a catch-all handler can stop it. This leads to
        // the "Unknown error" text, which has no what() to quote.
        throw 7;
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32, Steinberg::Vst::Event&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
    bool mStandard;
};

TEST_F(HostRulesTest, AnErrorInsideProcessIsAnAssertionLineAndAFalseAnswer)
{
    // The assertion text up to the source line number, which is left open so that edits in the
    // processing code do not break the test.
    const std::string head = "assert fail  => false\nat file : BaseControllerProcessing.cpp:";
    struct Case
    {
        bool standard;
        std::string message;
    };
    for (const Case& c : {Case{true, "Error in BaseController process : event list broken"},
                          Case{false, "Unknown error in BaseController process"}})
    {
        SCOPED_TRACE(c.message);
        // Empties the queue before the capture opens, so lines left by earlier tests are not
        // counted here.
        AudioThreadLog::GetInstance().Drain();
        // The limits span the whole process; without a reset, earlier messages could hold back the
        // one expected here.
        AudioThreadLog::GetInstance().ResetRateLimits();
        LogCapture log({"internal"});
        BrokenEvents events(c.standard);
        // The braces zero every field, so the broken event list is the only thing process is
        // given.
        Steinberg::Vst::ProcessData data{};
        data.inputEvents = &events;
        // The exception must end inside process and come back as a result code; if it escaped, it
        // would fail the test here.
        EXPECT_EQ(mController->process(data), Steinberg::kResultFalse);
        // Lines logged inside process wait in the queue until it is drained, so this has to come
        // before the capture is read.
        AudioThreadLog::GetInstance().Drain();
        // The source line is the catch's own; read it from the line, then compare the whole text.
        std::string sourceLine;
        for (const std::string& line : log.Lines())
            if (const std::size_t at = line.find(head); at != std::string::npos)
            {
                const std::size_t digits = at + head.size();
                // Takes the run of digits after the colon: "cpp:412" followed by a line break
                // gives "412". If nothing follows the digits, the count is too large and substr
                // stops at the end of the line.
                sourceLine = line.substr(digits, line.find_first_not_of("0123456789", digits) - digits);
            }
        // Stays empty when no assertion line was found, so this fails before a misleading
        // comparison of the text.
        ASSERT_FALSE(sourceLine.empty());
        EXPECT_EQ(log.CountMessage("internal", CLog::kError, head + sourceLine + "\n" + c.message), 1u);
    }
}

TEST_F(HostRulesTest, APresetLoadRefusesEveryHostValue)
{
    // A preset manager that reports a load in progress for as long as it is installed.
    struct Loading final : Corvane::JuceCorvaneLib::IPresetManager
    {
        bool IsPresetLoading() const override { return true; }
    } loading;
    const platform::vst3::HostCallLock lock;
    // Declared after loading, so it is destroyed first, while the object it installed still
    // exists.
    const ScopedPresetManager restore(*mController, &loading);
    LogCapture log({"parameters"});
    const float before = mController->GetParamValue(mVolume);
    // Helper tags stand for controller messages rather than parameters. Both kinds of tag are
    // tried, because a load has to stop both.
    const uint32_t helper = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex() + 7;
    for (const Steinberg::Vst::ParamID tag : {static_cast<Steinberg::Vst::ParamID>(mVolume), helper})
    {
        log.Clear();
        // The value sent always differs from the current one: 0.75 if the volume is at 0.25,
        // otherwise 0.25. An accepted value would therefore show in the last check.
        EXPECT_EQ(mController->setParamNormalized(tag, before == 0.25f ? 0.75 : 0.25), Steinberg::kResultFalse);
        EXPECT_EQ(log.CountMessage("parameters", CLog::kInfo, "Preset is loading : do not process host event."), 1u);
    }
    EXPECT_FLOAT_EQ(mController->GetParamValue(mVolume), before);
}

TEST_F(HostRulesTest, AControllerMessageWithoutTheBrowserIsRefusedWithTheBrowserError)
{
    // The product tree has no GUI description here: the preset manager starts without a browser.
    ASSERT_NE(mController->GetPresetManager(), nullptr);
    ASSERT_EQ(mController->GetBrowserController(), nullptr);
    const platform::vst3::HostCallLock lock;
    LogCapture log({"internal"});
    // The same kind of tag as in the preset load test, but with no load running, so the refusal
    // here comes from the absent browser.
    const uint32_t helper = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex() + 7;
    EXPECT_EQ(mController->setParamNormalized(helper, 0.5), Steinberg::kResultFalse);
    bool found = false;
    // Both fragments must be in one logged line; the source line number between them is skipped.
    for (const std::string& line : log.Lines())
        found = found || (line.find("assert fail  => false\nat file : BaseControllerParams.cpp:") != std::string::npos &&
                          line.find("\nThe preset Browser Controller hasn't been created yet") != std::string::npos);
    EXPECT_TRUE(found);
}

/// With a GUI description: the preset manager has its browser.
class HostRulesWithBrowser : public HostRulesTest
{
protected:
    void SetUp() override
    {
        // The file has to exist before the base SetUp initialises the controller, because the
        // browser is made at that point. An empty root node is enough.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        HostRulesTest::SetUp();
    }
    void TearDown() override
    {
        HostRulesTest::TearDown();
        // Removed again because AControllerMessageWithoutTheBrowserIsRefusedWithTheBrowserError
        // relies on the product tree having no such file.
        std::filesystem::remove(ProductTree::Get().Tree().Path("strikefront_gui.xml"));
    }
};

TEST_F(HostRulesWithBrowser, ASecondSamplesManagerReplacesTheFirst)
{
    TempTree tree;
    // Two managers with different extensions, so the one that survives can be told by its
    // extension.
    tree.Touch("samples_actions.xml", "<?xml version=\"1.0\"?>\n<rootnode><samplesmanager extension=\".wav\"/>"
                                      "<samplesmanager extension=\".flac\"/></rootnode>\n");
    const platform::vst3::HostCallLock lock;
    const std::string actions = mController->GetActionsPath();
    // Undoes both changes at the end of the body, even after a failed ASSERT. That is before
    // TearDown terminates the controller and, as it is declared after tree, before the temporary
    // file goes.
    struct Restore
    {
        BaseController& controller;
        std::string actions;
        ~Restore()
        {
            BaseControllerTestAccess::SetSlotInstrumentId(controller, 0, BaseController::kProductInstrumentId);
            BaseControllerTestAccess::SetActionsPath(controller, actions);
        }
    } restore{*mController, actions};
    BaseControllerTestAccess::SetSlotInstrumentId(*mController, 0, 15); // an instrument with samples
    BaseControllerTestAccess::SetActionsPath(*mController, tree.Path("samples_actions.xml"));
    SlotContext slot0 = mController->GetSlotContext(0);
    ASSERT_NO_THROW(mController->LoadActionsXml(slot0, {}));
    // Not owned: it points at the slot's current manager and is good only while no further load
    // replaces it.
    const SamplesManager* manager = mController->GetSlotInfo(0).mSamplesManager.get();
    ASSERT_NE(manager, nullptr);
    // Exactly one entry: the second manager neither adds its extension to the first one's list nor
    // is ignored.
    EXPECT_EQ(manager->GetSampleExtensions(), std::vector<std::string>{".flac"});
}

TEST_F(HostRulesTest, RelativeKnobsStepByTheirDirection)
{
    const platform::vst3::HostCallLock lock;
    // The generic layouts compare each value with the key's last one.
    UseController("Generic 9 Knobs");
    const int key = 914207; // the remembered values are process-wide: a key of this case only
    std::vector<int> steps;
    for (const float value : {0.3f, 0.4f, 0.2f, 0.2f, 0.7f, 0.7f})
        steps.push_back(mController->DetectRelativeKnobDirection(key, value).mValue);
    // The first value of a key has nothing to compare with and gives 0. Then 0.4 is above 0.3 and
    // gives 1, and 0.2 is below and gives -1. An equal value repeats the last direction, so the
    // second 0.2 gives -1 and the second 0.7 gives 1.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, -1, -1, 1, 1}));

    // Other keyboards send increments around 64/127; the knob's parameter goes back to the centre.
    UseController("Dorvel mk3");
    // Here the key is the parameter's own id, which is how the call finds the parameter to put
    // back.
    const int volume = static_cast<int>(mVolume);
    struct Case
    {
        float value;
        int step;
        bool recentred;
    };
    // The centre is 64/127, about 0.503937. 0.5 is 63.5/127 and counts as no step, while 63.4
    // already gives -1 and 64.5 gives 1. Distance does not count: 66 still gives 1 and 60 gives
    // -1. Zero and the exact centre give no step and leave the parameter alone.
    for (const Case& c : {Case{0.5f, 0, true}, Case{64.5f / 127.0f, 1, true}, Case{63.4f / 127.0f, -1, true},
                          Case{66.0f / 127.0f, 1, true}, Case{60.0f / 127.0f, -1, true},
                          Case{0.0f, 0, false}, Case{0.503937f, 0, false}})
    {
        // Set anew for each row to a value away from the centre, so that a recentring, or its
        // absence, can be seen.
        mController->SetParam(2, mVolume, 0.9f);
        EXPECT_EQ(mController->DetectRelativeKnobDirection(volume, c.value).mValue, c.step) << c.value;
        EXPECT_FLOAT_EQ(mController->GetParamValue(mVolume), c.recentred ? 0.503937f : 0.9f) << c.value;
    }
}

TEST_F(HostRulesTest, RelativeStepsMoveAListByAtLeastOneItem)
{
    const platform::vst3::HostCallLock lock;
    // A host parameter with a few items.
    ParamId list = kInvalidParamId;
    size_t items = 0;
    // Host parameter ids lie below the first helper index, so it bounds the search.
    const uint32_t first = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex();
    // The loop ends as soon as a list is found, before items is overwritten, so items still
    // belongs to that list afterwards.
    for (ParamId id = 0; static_cast<uint32_t>(id) < first && list == kInvalidParamId; ++id)
    {
        items = mController->GetParamDescriptor(id).GetItemList().texts.size();
        // With at most 20 items, one item is at least 0.05 of the range, well above the 1/127
        // (about 0.008) of a continuous step, so the two rules cannot be confused.
        if (items >= 3 && items <= 20)
            list = id;
    }
    ASSERT_NE(list, kInvalidParamId);
    mController->SetParam(2, list, 0.0f);
    mController->StepParamByRelativeValue(list, {1, 0.0f});
    // One step moves by a whole item: a list of four would go from 0 to 0.25.
    EXPECT_NEAR(mController->GetParamValue(list), 1.0f / static_cast<float>(items), 1e-6f);
    mController->StepParamByRelativeValue(list, {-1, 0.0f});
    EXPECT_NEAR(mController->GetParamValue(list), 0.0f, 1e-6f);

    // A continuous parameter moves by 1/127 a step, clamped to the range.
    mController->SetParam(2, mVolume, 0.5f);
    mController->StepParamByRelativeValue(mVolume, {2, 0.0f});
    EXPECT_NEAR(mController->GetParamValue(mVolume), 0.5f + 2.0f / 127.0f, 1e-5f);
    mController->SetParam(2, mVolume, 0.995f);
    // 0.995 + 3/127 would be about 1.019, so the result has to be held at 1.
    mController->StepParamByRelativeValue(mVolume, {3, 0.0f});
    EXPECT_FLOAT_EQ(mController->GetParamValue(mVolume), 1.0f);
    mController->StepParamByRelativeValue(kInvalidParamId, {3, 0.0f}); // none: nothing happens

    // Values pass unchanged outside the small keyboard in its host.
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 0.25);
}

// The keyboard's relative change and the helper road's relative step move a parameter alike: a
// list by at least one item in the direction of the steps, and by the fraction alone without
// steps; a continuous parameter by 1/127 a step, clamped to the range.
TEST_F(HostRulesTest, KeyboardAndHelperRoadChangeAParameterRelativelyAlike)
{
    const platform::vst3::HostCallLock lock;
    ParamId list = kInvalidParamId;
    float item = 0.0f;
    const uint32_t first = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex();
    for (ParamId id = 0; static_cast<uint32_t>(id) < first && list == kInvalidParamId; ++id)
        if (const size_t items = mController->GetParamDescriptor(id).GetItemList().texts.size(); items >= 3 && items <= 20)
        {
            list = id;
            item = 1.0f / static_cast<float>(items);
        }
    ASSERT_NE(list, kInvalidParamId);
    struct Case
    {
        const char* label;
        ParamId id;
        float start;
        int steps;
        float fraction;
        float expected; // read back as the parameter holds it after setting it so
    };
    // Starts and steps are chosen to reach each rule: the list goes down from its second item to
    // its first, and without steps moves by only 0.5/127. The last two rows would end near 1.019
    // and -0.014 and must stop at 1 and 0.
    const Case cases[] = {
        {"list up", list, 0.0f, 1, 0.0f, item},
        {"list down", list, 2.0f * item, -1, 0.0f, item},
        {"list without steps", list, 0.5f, 0, 0.5f, 0.5f + 0.5f / 127.0f},
        {"continuous", mVolume, 0.5f, 2, 0.25f, 0.5f + 2.25f / 127.0f},
        {"continuous above the range", mVolume, 0.995f, 3, 0.0f, 1.0f},
        {"continuous below the range", mVolume, 0.01f, -3, 0.0f, 0.0f},
    };
    // The keyboard's road is taken through its interface, the other one by calling the controller
    // directly.
    IKeyboardController& keyboard = *mController;
    for (const Case& c : cases)
        for (const bool fromKeyboard : {true, false})
        {
            SCOPED_TRACE(std::string(c.label) + (fromKeyboard ? ", keyboard" : ", helper road"));
            // Sets the expected value and reads it back, so any adjustment the parameter makes to
            // a value applies to both sides of the comparison.
            mController->SetParam(2, c.id, c.expected);
            const float expected = mController->GetParamValue(c.id);
            // Must follow the read-back above, which moved the parameter. It also gives both roads
            // the same starting point.
            mController->SetParam(2, c.id, c.start);
            if (fromKeyboard)
                keyboard.ApplyRelativeChange(c.id, c.steps, c.fraction);
            else
                mController->StepParamByRelativeValue(c.id, {c.steps, c.fraction});
            EXPECT_NEAR(mController->GetParamValue(c.id), expected, 1e-5f);
        }
    keyboard.ApplyRelativeChange(kInvalidParamId, 3, 0.0f); // none: nothing happens
}

TEST_F(HostRulesTest, TheSmallKeyboardInItsHostAlternatesAFullValueAndZeroPerKey)
{
    const platform::vst3::HostCallLock lock;
    UseController(Corvane::WrapperLib::kDorvelMarletMk3Name);
    // The filter needs both the controller name set above and this host type; the end of the test
    // changes one at a time.
    BaseControllerTestAccess::SetHostType(*mController, 10);
    // Each key keeps its own mark; an even count per key leaves every mark as it was.
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 127.0 / 128.0);
    // Key 4 starts with the full value although key 3 has just had its turn, and although the
    // value sent is 0: the incoming value plays no part.
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(4, 0.0), 127.0 / 128.0);
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 127.0 / 128.0);
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(4, 1.0), 0.0);
    // The fourth call for key 3, after two for key 4. Dropping or adding a single call would leave
    // a mark flipped.
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 0.0);

    // Another host, or another controller in that host: unchanged.
    BaseControllerTestAccess::SetHostType(*mController, 9);
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 0.25);
    // Back to the matching host, so that the controller's name is the only thing that differs in
    // the last check.
    BaseControllerTestAccess::SetHostType(*mController, 10);
    UseController("Generic MIDI Controller");
    EXPECT_DOUBLE_EQ(mController->FilterSmallKeyboardValue(3, 0.25), 0.25);
}

} // namespace HostRulesTests
#endif
