/*
 * Exercises a console's request path: a socket client or a recording session hands in a command,
 * the console runs it on the message thread, and the answer travels back the same way. The socket
 * tests check a plain round trip and a console destroyed in the middle of a request; the others
 * call OnMessage directly to choose whether a message manager or a controller exists. The fixture
 * holds the message thread from SetUp to TearDown, so each console, being local to its test body,
 * is gone before that thread is released.
 */
#include "helpers/remote/ConsoleFixture.h"

#include "platform/vst3/MessageThread.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Corvane::WrapperLib::ConsoleTesting;
using namespace std::chrono_literals;

namespace
{
/// A blocking console client.
class Client
{
public:
    // A sequenced-packet socket keeps message borders, so one send is one request and one recv
    // takes one whole answer, with no length or end mark to parse.
    explicit Client(const std::string& path) : mFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        mConnected = ::connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        // Bounds each recv to five seconds, so a console that never answers cannot hang the test;
        // Answer then gives nullopt, as it does for a closed connection.
        const timeval timeout{5, 0};
        ::setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~Client() { ::close(mFd); }
    bool Request(const std::string& line)
    {
        const std::string message = "source:test\nreply:1\nmessage:" + line;
        // MSG_NOSIGNAL turns a write to a closed connection into a failed send; otherwise SIGPIPE
        // would end the whole test process.
        return mConnected && ::send(mFd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
    }
    /// The answer, or nullopt when the connection ended without one.
    std::optional<std::string> Answer()
    {
        std::string buffer(1 << 16, '\0');
        const ssize_t got = ::recv(mFd, buffer.data(), buffer.size(), 0);
        if (got <= 0)
            return std::nullopt;
        buffer.resize(static_cast<std::size_t>(got));
        return buffer;
    }

private:
    int mFd;
    bool mConnected = false;
};

class ConsoleConcurrency : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(platform::vst3::AcquireMessageThread()); }
    void TearDown() override { platform::vst3::ReleaseMessageThread(); }

    std::string SocketPath(const std::string& name) const { return mRuntime.Root() + "/Corvane." + name; }

    RuntimeFolder mRuntime;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
};
} // namespace

TEST_F(ConsoleConcurrency, RequestRunsOnTheMessageThreadAndIsAnswered)
{
    const std::string name = NextServerName();
    RemoteController console(RemoteControllerLinks{&mParams, nullptr}, name);
    Client client(SocketPath(name));
    ASSERT_TRUE(client.Request("help next"));
    EXPECT_EQ(client.Answer(), "source:" + name + "\nmessage:next :\n    load the next preset in the main slot.\n");
    ASSERT_TRUE(client.Request("bogus"));
    EXPECT_EQ(client.Answer(),
              "source:" + name + "\nmessage:Error: command 'bogus' not found. Type 'help' for a list of commands.");
}

TEST_F(ConsoleConcurrency, DestroyingTheConsoleWhileARequestWaitsReturnsAtOnce)
{
    const std::string name = NextServerName();
    auto console = std::make_unique<RemoteController>(RemoteControllerLinks{&mParams, nullptr}, name);
    Client client(SocketPath(name));

    // The message thread is held until the request waits for it, then destroys the console.
    std::promise<void> requestSent;
    // Shared, because callAsync stores its callable in a copyable std::function, and a plain
    // std::future captured by value could not be copied.
    auto sent = requestSent.get_future().share();
    std::promise<void> destroyed;
    auto done = destroyed.get_future();
    // Posted before the request is sent, so it stands in the queue ahead of the job that the
    // request will post.
    juce::MessageManager::callAsync([&console, sent, &destroyed] {
        sent.wait();
        std::this_thread::sleep_for(100ms); // The listener is now waiting for this thread.
        // Runs on the very thread the listener waits for: a destructor that waited for the pending
        // job to finish would deadlock here.
        console.reset();
        destroyed.set_value();
    });
    ASSERT_TRUE(client.Request("help"));
    requestSent.set_value();

    ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << "the destructor waits for the listener";
    EXPECT_EQ(client.Answer(), std::nullopt) << "no answer once the console is gone";

    // The job the request posted runs after the destruction and finds no console.
    std::promise<void> drained;
    // Queued behind the request's job, so once this one has run, that job has had its turn too.
    juce::MessageManager::callAsync([&drained] { drained.set_value(); });
    EXPECT_EQ(drained.get_future().wait_for(10s), std::future_status::ready);
}

namespace
{
/// A connection that keeps the answers it is given.
class RecordingSession : public Corvane::IPC::IMessageServer::Session
{
public:
    bool Reply(const std::string& answer) override
    {
        answers.push_back(answer);
        return true;
    }
    bool IsRemote() const override { return true; }
    std::string GetName() const override { return "test"; }
    std::int64_t GetId() const override { return 1; }
    std::vector<std::string> answers;
};
} // namespace

TEST_F(ConsoleConcurrency, WithoutAMessageManagerNoCommandRuns)
{
    struct Case
    {
        bool managerExists;
        bool replyExpected;
        std::vector<std::string> answers;
        std::size_t notesSent;
    };
    // Without a manager the command is dropped, and the error goes out only if a reply was asked
    // for. With one the note is sent either way, and success answers with an empty string, not
    // with silence.
    const Case cases[] = {
        {false, true, {"Error: Can't execute command: message manager not created."}, 0},
        {false, false, {}, 0},
        {true, true, {""}, 1},
        {true, false, {}, 1},
    };
    WrapperLib::StandaloneHostNotifier notifier;
    MidiRecorder recorder;
    notifier.SetHostListener(&recorder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manager " << c.managerExists << ", reply " << c.replyExpected);
        RemoteControllerLinks links{&mParams, &notifier};
        links.messageManagerExists = [&c] { return c.managerExists; };
        RemoteController console(links, NextServerName());
        recorder.messages.clear();
        auto session = std::make_shared<RecordingSession>();
        console.OnMessage(session, "note on 0 C3 100", c.replyExpected);
        EXPECT_EQ(session->answers, c.answers);
        EXPECT_EQ(recorder.messages.size(), c.notesSent);
    }
}

// A console without a controller leaves every request alone: no command, no reply.
TEST_F(ConsoleConcurrency, WithoutAControllerARequestGetsNoReply)
{
    // A reply is asked for in both rounds, yet even the missing manager, which earns an error text
    // when a controller is there, must stay unreported.
    for (const bool managerExists : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "manager " << managerExists);
        RemoteControllerLinks links;
        links.messageManagerExists = [managerExists] { return managerExists; };
        RemoteController console(links, NextServerName());
        auto session = std::make_shared<RecordingSession>();
        console.OnMessage(session, "help", true);
        EXPECT_TRUE(session->answers.empty()) << ::testing::PrintToString(session->answers);
    }
}
