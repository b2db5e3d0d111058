// The controller's remote console: only the standalone host's console request makes one, a
// repeated request replaces it, terminate ends it and frees its socket; the notes the engine
// reports sounding are the ones "noteplayed" lists.

#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/remote/ConsoleFixture.h"

#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "platform/pipe/SocketServer.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Remote/RemoteController.h"

#include <gtest/gtest.h>

#include <filesystem>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

// The tests look for a file at this name's socket path to tell whether a console holds its socket.
// The name has to match the one the console's server uses, or the checks for an absent file would
// pass whatever happens. The check that the file exists, in the test of the standalone request,
// proves the match.
constexpr const char* kServerName = "Tessaro3.control";

// Each test keeps its controller in a local variable, so the controller is gone before the runtime
// folder and the host it was initialised with.
class ConsoleWiringTest : public HostedTest
{
protected:
    /// A controller under the standalone host whose console the application has asked for.
    ControllerPtr MakeControllerWithConsole()
    {
        // A failed initialize is recorded but does not stop the test: gtest's ASSERT macros need a
        // function returning void. Callers therefore check GetRemoteController() for null before
        // they use the console.
        ControllerPtr controller = MakeController();
        EXPECT_EQ(controller->initialize(&mStandalone), Steinberg::kResultOk);
        const platform::vst3::HostCallLock lock;
        // Message 2 without a payload is the console request. The lock ends with this function, so
        // each test takes its own before it touches the console.
        controller->OnStandaloneHostMessage(2, nullptr, 0);
        return controller;
    }

    Corvane::WrapperLib::ConsoleTesting::RuntimeFolder mRuntime;
    NamedHost mStandalone{u"Standalone Corvane"};
};

TEST_F(ConsoleWiringTest, PluginHostsNeverGetAConsole)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        // The same request as under the standalone host, so only the host given to initialize
        // differs.
        controller->OnStandaloneHostMessage(2, nullptr, 0);
        EXPECT_EQ(controller->GetRemoteController(), nullptr);
    }
    // A server opened but not stored in the controller would escape the null check above; its
    // socket file would still show here.
    EXPECT_FALSE(std::filesystem::exists(IPC::SocketPathFor(kServerName)));
    controller->terminate();
}

TEST_F(ConsoleWiringTest, TheStandaloneRequestMakesOneUntilTerminate)
{
    // Declared before the controller, so the host outlives it.
    NamedHost standalone(u"Standalone Corvane");
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(&standalone), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_EQ(controller->GetRemoteController(), nullptr) << "not before the application asks";
        controller->OnStandaloneHostMessage(2, nullptr, 0);
        RemoteController* console = controller->GetRemoteController();
        ASSERT_NE(console, nullptr);
        EXPECT_TRUE(console->GetServer().IsListening());

        // The console reaches the controller's own processor manager.
        PlugInsManager& processors = *controller->GetPlugInsManager();
        // Set on the controller's own manager first, so that "off" has something to change: the
        // value goes from play-both to none, and a console bound to another manager would leave it
        // at play-both.
        processors.SetPresetTransitionKind(PlugInsManager::kTransitionPlayBoth);
        EXPECT_EQ(console->ExecuteCommandLine("smooth_preset_transition off"),
                  "Successfully disabled smooth preset transition");
        EXPECT_EQ(processors.GetPresetTransitionKind(), PlugInsManager::kTransitionNone);

        // A second request replaces the console; the old one gave its socket up first.
        controller->OnStandaloneHostMessage(2, nullptr, 0);
        // Fetched again because `console` points to the one just replaced and must not be used
        // from here on.
        ASSERT_NE(controller->GetRemoteController(), nullptr);
        EXPECT_TRUE(controller->GetRemoteController()->GetServer().IsListening());
        // Order matters in the replacement: if the old console removed its socket file after the
        // new one had bound the same path, the new server would still be listening but the path
        // would be gone.
        EXPECT_TRUE(std::filesystem::exists(IPC::SocketPathFor(kServerName)));
    }
    controller->terminate();
    EXPECT_EQ(controller->GetRemoteController(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(IPC::SocketPathFor(kServerName)));
}

TEST_F(ConsoleWiringTest, PerfCommandsAnswerFromTheControllersRecorder)
{
    ControllerPtr controller = MakeControllerWithConsole();
    {
        const platform::vst3::HostCallLock lock;
        RemoteController* console = controller->GetRemoteController();
        ASSERT_NE(console, nullptr);
        ASSERT_NE(controller->GetPerformanceManager(), nullptr);
        // Written straight into the controller's recorder and read back through the console, which
        // could not know "Probe" if it had a recorder of its own. The float 2.0 comes back with
        // six decimals.
        controller->GetPerformanceManager()->SetNamedValue("Probe", "ms", 2.0f);
        EXPECT_EQ(console->ExecuteCommandLine("perf get_named_dp_value Probe"), "2.000000");
        EXPECT_EQ(console->ExecuteCommandLine("perf start"), "Started recording performance statistics.");
        EXPECT_EQ(console->ExecuteCommandLine("perf stop"), "Stopped recording performance statistics.");
    }
    controller->terminate();
}
// Reloading a slot's instrument empties the console's name set of that slot: the next
// completion builds it again.
TEST_F(ConsoleWiringTest, AReloadedSlotsParameterNamesAreGatheredAgain)
{
    ControllerPtr controller = MakeControllerWithConsole();
    {
        const platform::vst3::HostCallLock lock;
        RemoteController* console = controller->GetRemoteController();
        ASSERT_NE(console, nullptr);
        // Returns what the command prints to standard output, not its reply, which only has to be
        // non-empty. The check inside does not return early, so each capture started is also
        // ended.
        const auto printedBy = [&](const std::string& line) {
            ::testing::internal::CaptureStdout();
            EXPECT_FALSE(console->ExecuteCommandLine(line).empty()) << line;
            return ::testing::internal::GetCapturedStdout();
        };
        EXPECT_EQ(printedBy("get --complete 1"), "Creating param names set.");
        // Printing nothing is the sign that the set from the first call was reused.
        EXPECT_EQ(printedBy("get --complete 1"), "");
        // Reloads slot 0 with the instrument it already holds, so the reload itself has to empty
        // the set, not a change of instrument.
        controller->ReloadParams(0, static_cast<int32_t>(controller->GetSlotInstrumentId(0)));
        EXPECT_EQ(printedBy("get --complete 1"), "Creating param names set.");
    }
    controller->terminate();
}

TEST_F(ConsoleWiringTest, TheNotesTheEngineReportsSoundingAreTheOnesNotePlayedLists)
{
    ControllerPtr controller = MakeControllerWithConsole();
    {
        const platform::vst3::HostCallLock lock;
        RemoteController* console = controller->GetRemoteController();
        ASSERT_NE(console, nullptr);
        const std::optional<ParamId> first = controller->GetHelperParamId(kHelperKeyboardNote1, 0);
        ASSERT_TRUE(first.has_value());
        // The 128 key parameters have consecutive ids, and the first one stands for note 0 despite
        // the 1 in its constant: key(60) is *first + 60 and is listed as 60.
        const auto key = [&](int note) { return *first + static_cast<ParamId>(note); };
        // The output drain writes the engine's note states with the processor's origin.
        const int32_t engine = OriginCode(EditOrigin::kProcessor);
        // Sent in the order 64, 60, 127 while the reply is ascending, so the list follows the note
        // number and not the order of arrival.
        controller->SetParam(engine, key(64), ParamValue(0.8f));
        controller->SetParam(engine, key(60), ParamValue(0.5f));
        controller->SetParam(engine, key(127), ParamValue(1.0f));
        EXPECT_EQ(console->ExecuteCommandLine("noteplayed"), "[60,64,127]");
        controller->SetParam(engine, key(64), ParamValue(0.0f));
        controller->SetParam(engine, key(127), ParamValue(0.0f));
        // A value of 0 ends a note. A single note is written with a comma after it, "[60,]", while
        // "[60,64,127]" has none at its end.
        EXPECT_EQ(console->ExecuteCommandLine("noteplayed"), "[60,]");
        // A key pressed on the editor's keyboard sounds only once the engine reports it.
        controller->SetParam(OriginCode(EditOrigin::kEdit), key(62), ParamValue(0.7f));
        // 0.7 is above zero like the engine's values were, so it is the origin that keeps 62 off
        // the list.
        EXPECT_EQ(console->ExecuteCommandLine("noteplayed"), "[60,]");
    }
    controller->terminate();
}
} // namespace

#endif
