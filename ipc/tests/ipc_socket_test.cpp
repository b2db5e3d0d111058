#include "ipc/IPCServer.h"
#include "platform/pipe/SocketServer.h"
#include "platform/linux/LogSink.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <grp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Corvane::IPC;
using namespace std::chrono_literals;

namespace
{
constexpr const char* kServerName = "Test.control";

struct Received
{
    std::string name;
    std::string text;
    bool replyExpected = false;
    std::int64_t id = 0;
    bool remote = false;
    bool replied = false;
};

/// Records every callback; answers "answer:" + text when asked to.
class Recorder
{
public:
    IMessageServer::MessageCallback Callback()
    {
        return [this](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool reply) {
            if (text == "throw")
                throw std::runtime_error("callback failure");
            Received entry{session->GetName(), text, reply, session->GetId(), session->IsRemote(), false};
            entry.replied = session->Reply("answer:" + text);
            std::lock_guard lock(mMutex);
            mLastSession = session;
            mEntries.push_back(entry);
            mCondition.notify_all();
        };
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(mMutex);
        return mCondition.wait_for(lock, 3s, [&] { return mEntries.size() >= count; });
    }
    std::vector<Received> Entries()
    {
        std::lock_guard lock(mMutex);
        return mEntries;
    }
    std::shared_ptr<IMessageServer::Session> LastSession()
    {
        std::lock_guard lock(mMutex);
        return mLastSession;
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    std::vector<Received> mEntries;
    std::shared_ptr<IMessageServer::Session> mLastSession;
};

/// A console client on the server's socket.
class Client
{
public:
    explicit Client(const std::string& path)
    {
        mFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        mConnected = ::connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        const timeval timeout{3, 0};
        ::setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~Client() { ::close(mFd); }
    bool Connected() const { return mConnected; }
    bool Send(const std::string& message)
    {
        return ::send(mFd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
    }
    /// The next message; nullopt on end of stream or error, "<timeout>" after `wait`.
    std::optional<std::string> Receive(std::chrono::milliseconds wait = 3000ms)
    {
        const timeval timeout{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
        ::setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string buffer(1 << 16, '\0');
        const ssize_t got = ::recv(mFd, buffer.data(), buffer.size(), 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return std::string("<timeout>");
        if (got <= 0)
            return std::nullopt;
        buffer.resize(static_cast<std::size_t>(got));
        return buffer;
    }
    int Fd() const { return mFd; }

private:
    int mFd = -1;
    bool mConnected = false;
};

template <typename Predicate> bool Eventually(Predicate predicate)
{
    for (int i = 0; i < 300; ++i)
    {
        if (predicate())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return predicate();
}

class SocketServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        mOldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", mTree.Root().c_str(), 1);
        mPath = mTree.Root() + "/Corvane." + kServerName;
    }
    void TearDown() override
    {
        if (mOldRuntime)
            ::setenv("XDG_RUNTIME_DIR", mOldRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    TempTree mTree;
    std::optional<std::string> mOldRuntime;
    std::string mPath;
    Recorder mRecorder;
};
} // namespace

TEST_F(SocketServerTest, RequestHeadersAndBodiesTable)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    struct Case
    {
        std::string request;
        bool served;
        std::string name, text;
        bool replyExpected;
    };
    const std::string big(3000, 'x');
    const std::vector<Case> cases = {
        {"source:me\nreply:1\nmessage:hello", true, "me", "hello", true},
        {"source:me\nmessage:hello", true, "me", "hello", false},
        {"source:me\nreply:0\nmessage:hello", true, "me", "hello", false},
        {"source:\nreply:1\nmessage:x", true, "", "x", true},
        {"source\nreply:1\nmessage:x", false, "", "", false},
        {"source:me\nreply:2\nmessage:x", false, "", "", false},
        {"source:me\nreply:1\nnotif:x", true, "me", "x", true},
        {"source:me\nreply:1\nbogus:x", false, "", "", false},
        {"source:me\nreply:1", false, "", "", false},
        // Malformed headers: each closes the session unanswered, and no callback runs.
        {"message:x", false, "", "", false},
        {"name:me\nreply:1\nmessage:x", false, "", "", false},
        {"Source:me\nreply:1\nmessage:x", false, "", "", false},
        {"source:me\nreply:yes\nmessage:x", false, "", "", false},
        {"source:me\nreply:1\nMessage:x", false, "", "", false},
        {"source:me\nreply:1\nreply:1\nmessage:x", false, "", "", false},
        // The character after the source key is skipped, whatever it is.
        {"sourceXme\nmessage:x", true, "me", "x", false},
        {"source:me\nreply:1\nmessage:a\r\nb\r\nc", true, "me", "a\r\nb\r\nc", true},
        {"source:me\nreply:1\nmessage:\n\nabc\n\ndef\n", true, "me", "abc\n\ndef", true},
        {"source:me\nreply:1\nmessage:" + big, true, "me", big, true},
    };
    std::size_t served = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request.substr(0, 40));
        Client client(mPath);
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(c.request));
        if (!c.served)
        {
            EXPECT_EQ(client.Receive(), std::nullopt) << "the session is closed without an answer";
            continue;
        }
        ASSERT_TRUE(mRecorder.WaitFor(++served));
        const Received last = mRecorder.Entries().back();
        EXPECT_EQ(last.name, c.name);
        EXPECT_EQ(last.text, c.text);
        EXPECT_EQ(last.replyExpected, c.replyExpected);
        EXPECT_EQ(last.replied, c.replyExpected);
        EXPECT_TRUE(last.remote);
        if (c.replyExpected)
            EXPECT_EQ(client.Receive(), "source:" + std::string(kServerName) + "\nmessage:answer:" + c.text);
        else
            EXPECT_EQ(client.Receive(100ms), "<timeout>");
    }
    EXPECT_EQ(mRecorder.Entries().size(), served) << "one callback per request";
}

TEST_F(SocketServerTest, PrivateSocketCountsAndLifecycle)
{
    IPCServer server(kServerName);
    EXPECT_FALSE(server.Stop());
    server.Post("early", "ignored");
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    EXPECT_TRUE(server.Start([](auto, const auto&, bool) { FAIL() << "the first callback stays"; }));

    struct stat info{};
    ASSERT_EQ(::lstat(mPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::lstat(mTree.Root().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(server.IsListening());
    EXPECT_EQ(server.GetConnectedCount(), 0);
    Client client(mPath);
    ASSERT_TRUE(client.Connected());
    EXPECT_TRUE(Eventually([&] { return server.GetConnectedCount() == 1; }));
    EXPECT_TRUE(server.IsListening());

    server.Post("inside", "posted");
    ASSERT_TRUE(mRecorder.WaitFor(1));
    const Received post = mRecorder.Entries()[0];
    EXPECT_EQ(post.name, "inside");
    EXPECT_EQ(post.text, "posted");
    EXPECT_EQ(post.id, -1);
    EXPECT_FALSE(post.remote);
    EXPECT_FALSE(post.replied);
    server.Notify(mRecorder.LastSession(), "dropped");
    EXPECT_TRUE(Eventually([&] { return !server.HasPendingNotifications(); }));

    EXPECT_TRUE(server.Stop());
    EXPECT_FALSE(server.Stop());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(client.Receive(), std::nullopt) << "Stop closes connected clients";
    EXPECT_FALSE(Client(mPath).Connected());
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    EXPECT_TRUE(Client(mPath).Connected());
}

TEST_F(SocketServerTest, NotificationWaitsUntilTheSessionIsAnswered)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    Client client(mPath);
    ASSERT_TRUE(client.Send("source:me\nmessage:first"));
    ASSERT_TRUE(mRecorder.WaitFor(1));
    server.Notify(mRecorder.LastSession(), "news");
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(server.HasPendingNotifications()) << "an unanswered session takes no notification";
    EXPECT_EQ(client.Receive(50ms), "<timeout>");

    ASSERT_TRUE(client.Send("source:me\nreply:1\nmessage:second"));
    EXPECT_EQ(client.Receive(), "source:Test.control\nmessage:answer:second");
    EXPECT_EQ(client.Receive(), "source:Test.control\nnotif:news");
    EXPECT_FALSE(server.HasPendingNotifications());
}

TEST_F(SocketServerTest, OversizedRequestsAndThrowingCallbacksCloseOnlyTheirSession)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    {
        Client client(mPath);
        ASSERT_TRUE(client.Send("source:me\nreply:1\nmessage:throw"));
        EXPECT_EQ(client.Receive(), std::nullopt);
    }
    {
        Client client(mPath);
        const int size = 4 * 1024 * 1024;
        if (::setsockopt(client.Fd(), SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof(size)) != 0)
            ::setsockopt(client.Fd(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        const std::string huge = "source:me\nreply:1\nmessage:" + std::string(2 * 1024 * 1024, 'y');
        if (client.Send(huge))
            EXPECT_EQ(client.Receive(), std::nullopt) << "a request above 1 MiB closes the session";
        else
            std::cout << "The kernel refused a 2 MiB packet from this client (needs root); only the rest is checked\n";
    }
    Client client(mPath);
    ASSERT_TRUE(client.Send("source:me\nreply:1\nmessage:still here"));
    EXPECT_EQ(client.Receive(), "source:Test.control\nmessage:answer:still here");
    EXPECT_EQ(mRecorder.Entries().size(), 1u);
}

/// Every line handed to the platform log while it is installed.
static std::vector<std::string> gLoggedLines;

static void RecordLine(std::string_view category, int, const std::string& text)
{
    gLoggedLines.push_back(std::string(category) + ": " + text);
}

// A failing session is closed and nothing else: no log line tells of a refused client, a request
// with a bad header, a request above the size cap or a callback that throws.
TEST_F(SocketServerTest, FailuresCloseTheirSessionWithoutALogLine)
{
    ASSERT_FALSE(platform::LogSink::IsInstalled());
    gLoggedLines.clear();
    platform::LogSink::Install(&RecordLine);
    {
        IPCServer server(kServerName);
        ASSERT_TRUE(server.Start(mRecorder.Callback()));
        struct Case
        {
            const char* what;
            std::string request;
            bool refusedPeer;
        };
        const Case cases[] = {
            {"a callback that throws", "source:me\nreply:1\nmessage:throw", false},
            {"no body key", "source:me\nreply:1\nbody:x", false},
            {"a reply value other than 0 or 1", "source:me\nreply:2\nmessage:x", false},
            {"a request above the size cap", "source:me\nreply:1\nmessage:" + std::string(kMaxRequestBytes, 'y'), false},
            {"a client of another user", "source:me\nreply:1\nmessage:x", true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            PeerUidReader previous = nullptr;
            if (c.refusedPeer)
            {
                previous = SetPeerUidReader([](int, uid_t& uid) noexcept {
                    uid = ::geteuid() == 65534 ? 65533 : 65534;
                    return true;
                });
            }
            {
                Client client(mPath);
                const int size = 4 * 1024 * 1024;
                if (::setsockopt(client.Fd(), SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof(size)) != 0)
                {
                    ::setsockopt(client.Fd(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
                }
                if (client.Send(c.request))
                {
                    EXPECT_EQ(client.Receive(), std::nullopt);
                }
            }
            if (c.refusedPeer)
                SetPeerUidReader(previous);
        }
        // The session after them is served: every failure above was handled before this one.
        Client client(mPath);
        ASSERT_TRUE(client.Send("source:me\nreply:1\nmessage:still here"));
        EXPECT_EQ(client.Receive(), "source:Test.control\nmessage:answer:still here");
    }
    platform::LogSink::Install(nullptr);
    EXPECT_EQ(gLoggedLines, std::vector<std::string>{});
}

TEST_F(SocketServerTest, ClientsWhoseCredentialsAreNotOursAreRefused)
{
    // The server learns the client's uid through the reader; these stand in for the kernel.
    struct Case
    {
        const char* who;
        PeerUidReader reader;
        bool served;
    };
    const Case cases[] = {
        {"another user", [](int, uid_t& uid) noexcept { uid = ::geteuid() == 65534 ? 65533 : 65534; return true; }, false},
        {"unreadable credentials", [](int, uid_t& uid) noexcept { uid = ::geteuid(); return false; }, false},
        {"this user", [](int, uid_t& uid) noexcept { uid = ::geteuid(); return true; }, true},
    };
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.who);
        const PeerUidReader previous = SetPeerUidReader(c.reader);
        Client client(mPath);
        ASSERT_TRUE(client.Connected());
        // A refused client may see its session closed before the request is even sent.
        const bool sent = client.Send("source:me\nreply:1\nmessage:get x");
        const std::optional<std::string> answer = sent ? client.Receive() : std::nullopt;
        SetPeerUidReader(previous);
        if (c.served)
            EXPECT_EQ(answer, "source:Test.control\nmessage:answer:get x");
        else
            EXPECT_EQ(answer, std::nullopt);
    }
    EXPECT_EQ(mRecorder.Entries().size(), 1u);
}

TEST_F(SocketServerTest, ClientOfAnotherUserIsRefusedBeforeAnyCallback)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user (uid 65534)";
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    // The intruder drops every uid for good, so the peer check sees uid 65534 whatever the
    // sandbox reports; the socket's folder and file are opened up for it after binding.
    ASSERT_EQ(::chmod(mTree.Root().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(mPath.c_str(), 0777), 0);
    // Exit codes of the intruding child.
    enum : int { kRefused = 0, kAnswered = 1, kCannotSwitchUser = 3, kCannotReachSocket = 4, kNoVerdict = 5 };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0
            || ::getuid() != 65534)
            ::_exit(kCannotSwitchUser);
        Client client(mPath);
        if (!client.Connected())
            ::_exit(kCannotReachSocket);
        // The server may close the session before the request is even sent.
        if (!client.Send("source:intruder\nreply:1\nmessage:get x"))
            ::_exit(kRefused);
        const std::optional<std::string> answer = client.Receive(10000ms);
        if (answer == std::nullopt)
            ::_exit(kRefused);
        ::_exit(*answer == "<timeout>" ? kNoVerdict : kAnswered);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    if (code == kCannotSwitchUser || code == kCannotReachSocket)
        GTEST_SKIP() << "this machine does not let a root process become uid 65534 (child exit " << code << ")";
    EXPECT_EQ(code, kRefused) << "1: answered, 5: neither answered nor closed";
    EXPECT_TRUE(mRecorder.Entries().empty());
}

TEST_F(SocketServerTest, StaleSocketIsReplacedLiveOneIsKept)
{
    {
        const int stale = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, mPath.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(stale);
    }
    IPCServer first(kServerName);
    ASSERT_TRUE(first.Start(mRecorder.Callback()));
    EXPECT_TRUE(first.IsListening());

    Recorder other;
    IPCServer second(kServerName);
    ASSERT_TRUE(second.Start(other.Callback()));
    EXPECT_TRUE(second.IsListening()) << "another instance serves the socket; this one keeps trying";

    Client client(mPath);
    ASSERT_TRUE(client.Send("source:me\nreply:1\nmessage:who"));
    EXPECT_EQ(client.Receive(), "source:Test.control\nmessage:answer:who");
    EXPECT_TRUE(other.Entries().empty());
    second.Stop();
    struct stat info{};
    EXPECT_EQ(::lstat(mPath.c_str(), &info), 0) << "the second server leaves the live socket in place";
}

TEST_F(SocketServerTest, AServerWhoseSocketWasTakenServesOnceTheOtherStops)
{
    IPCServer first(kServerName);
    ASSERT_TRUE(first.Start(mRecorder.Callback()));
    Recorder other;
    IPCServer second(kServerName);
    ASSERT_TRUE(second.Start(other.Callback()));

    first.Stop();
    EXPECT_TRUE(second.IsListening());
    // The second server binds the freed socket on one of its next passes.
    std::unique_ptr<Client> client;
    ASSERT_TRUE(Eventually([&] {
        client = std::make_unique<Client>(mPath);
        return client->Connected();
    }));
    ASSERT_TRUE(client->Send("source:me\nreply:1\nmessage:late"));
    EXPECT_EQ(client->Receive(), "source:Test.control\nmessage:answer:late");
    ASSERT_TRUE(other.WaitFor(1));
    EXPECT_EQ(other.Entries()[0].text, "late");
    second.Stop();
    EXPECT_FALSE(second.IsListening());
}

TEST(SocketRuntimeFolder, UnsafeRuntimeFolderFallsBackToPrivateTemporaryFolder)
{
    TempTree tree;
    ::chmod(tree.Root().c_str(), 0755);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    for (const std::string& runtime : {tree.Root(), std::string("relative/folder")})
    {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string folder = SecureRuntimeFolder();
        EXPECT_NE(folder, runtime);
        struct stat info{};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(SocketServerTest, CallbackMayQueryTheServer)
{
    IPCServer server(kServerName);
    int seen = -1;
    ASSERT_TRUE(server.Start([&](std::shared_ptr<IMessageServer::Session> session, const std::string&, bool) {
        seen = server.GetConnectedCount(); // Would deadlock if the sessions lock were held here.
        session->Reply(std::to_string(seen) + (server.IsListening() ? " listening" : ""));
    }));
    Client client(mPath);
    ASSERT_TRUE(client.Send("source:me\nreply:1\nmessage:count"));
    EXPECT_EQ(client.Receive(), "source:Test.control\nmessage:1 listening");
}

TEST_F(SocketServerTest, ANewClientIsServedWhileEverySessionIsTakenByIdleOnes)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    std::vector<std::unique_ptr<Client>> idle;
    for (std::size_t i = 0; i < kMaxSessions; ++i)
    {
        idle.push_back(std::make_unique<Client>(mPath));
        ASSERT_TRUE(idle.back()->Connected());
        // One at a time, so that the first is the one idle longest.
        ASSERT_TRUE(Eventually([&] { return server.GetConnectedCount() == static_cast<int>(i + 1); }));
    }
    EXPECT_TRUE(server.IsListening());

    Client late(mPath);
    ASSERT_TRUE(late.Connected());
    ASSERT_TRUE(late.Send("source:late\nreply:1\nmessage:hello"));
    EXPECT_EQ(late.Receive(), "source:" + std::string(kServerName) + "\nmessage:answer:hello");
    EXPECT_EQ(idle.front()->Receive(), std::nullopt) << "the session idle longest made room";
    EXPECT_EQ(server.GetConnectedCount(), static_cast<int>(kMaxSessions));

    // The others are still served.
    ASSERT_TRUE(idle.back()->Send("source:kept\nreply:1\nmessage:still"));
    EXPECT_EQ(idle.back()->Receive(), "source:" + std::string(kServerName) + "\nmessage:answer:still");
}

// Sessions are numbered 1, 2, 3 ... in the order they connect, and again from 1 after each Start.
TEST_F(SocketServerTest, SessionIdsCountFromOneInEachRun)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    Client first(mPath);
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(Eventually([&] { return server.GetConnectedCount() == 1; }));
    Client second(mPath);
    ASSERT_TRUE(second.Connected());
    ASSERT_TRUE(Eventually([&] { return server.GetConnectedCount() == 2; }));
    ASSERT_TRUE(second.Send("source:second\nreply:1\nmessage:b"));
    ASSERT_TRUE(mRecorder.WaitFor(1));
    ASSERT_TRUE(first.Send("source:first\nreply:1\nmessage:a"));
    ASSERT_TRUE(mRecorder.WaitFor(2));
    EXPECT_EQ(mRecorder.Entries()[0].id, 2);
    EXPECT_EQ(mRecorder.Entries()[1].id, 1);

    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    Client again(mPath);
    ASSERT_TRUE(again.Send("source:again\nreply:1\nmessage:c"));
    ASSERT_TRUE(mRecorder.WaitFor(3));
    EXPECT_EQ(mRecorder.Entries()[2].id, 1) << "a new run counts from 1";
}

// The listener takes the name set before Start; a name set while running is ignored, also by
// the next run. A notification for a stopped server is dropped.
TEST_F(SocketServerTest, ThreadNameIsSetBeforeStartAndStoppedServersTakeNoNotifications)
{
    IPCServer server(kServerName);
    server.SetThreadName("IpcTestFirst");
    std::mutex mutex;
    std::string threadName;
    const auto callback = [&](std::shared_ptr<IMessageServer::Session> session, const std::string&, bool) {
        char name[16] = {};
        ::pthread_getname_np(::pthread_self(), name, sizeof(name));
        {
            std::lock_guard lock(mutex);
            threadName = name;
        }
        session->Reply(name);
    };
    const auto nameOfCallbackThread = [&]() -> std::string {
        Client client(mPath);
        if (!client.Send("source:me\nreply:1\nmessage:name") || !client.Receive())
            return "<no answer>";
        std::lock_guard lock(mutex);
        return threadName;
    };
    ASSERT_TRUE(server.Start(callback));
    EXPECT_EQ(nameOfCallbackThread(), "IpcTestFirst");
    server.SetThreadName("IpcTestLater");
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start(callback));
    EXPECT_EQ(nameOfCallbackThread(), "IpcTestFirst") << "the name given while running was ignored";

    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start(mRecorder.Callback()));
    Client client(mPath);
    ASSERT_TRUE(client.Send("source:me\nmessage:hello"));
    ASSERT_TRUE(mRecorder.WaitFor(1));
    ASSERT_TRUE(server.Stop());
    server.Notify(mRecorder.LastSession(), "late");
    EXPECT_FALSE(server.HasPendingNotifications()) << "a stopped server takes no notification";
}
