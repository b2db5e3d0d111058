/*
 * Runs a message server on a Unix-domain socket, with a single listener thread that does the
 * accepting, reading, callback calls and sending. Calls from other threads only queue work and
 * write to an eventfd, which wakes the thread from poll. A request is read and parsed in Serve,
 * passed to the callback, and the answer that Reply stored is sent once the callback has returned.
 * Notifications wait in their own queue until the target session has been answered. Start must
 * come before Notify or Post, which drop their input while the server is not running, and Stop
 * joins the thread before the server can start again.
 */
#include "platform/pipe/SocketServer.h"

#include "platform/linux/ThreadName.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Corvane::IPC
{
namespace
{
constexpr std::string_view kSourceKey = "source";
/// How long Start waits for the listener before it gives up.
constexpr auto kStartTimeout = std::chrono::seconds(2);
/// How often a listener that could not bind its socket tries again (the name may be held by another
/// server, which can stop at any time).
constexpr int kListenRetryMilliseconds = 500;
/// How long one answer may block when the client does not read.
constexpr int kSendTimeoutSeconds = 2;
/// Room for the largest answers (the kernel caps it at its own maximum).
constexpr int kSendBufferBytes = 2 * 1024 * 1024;

bool ReadSocketPeerUid(int fd, uid_t& uid) noexcept
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    uid = peer.uid;
    return true;
}

// Shared by all servers in the process. It is atomic because listener threads load it in Accept
// while SetPeerUidReader may exchange it.
std::atomic<PeerUidReader> gPeerUidReader{&ReadSocketPeerUid};

bool IsPrivateFolder(const std::string& path)
{
    struct stat info{};
    // lstat does not follow a symbolic link, so a link to a suitable folder is refused as not
    // being a directory.
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    // The mask 07777 also covers the set-id and sticky bits: 0700 passes, while 0750 and 01700
    // both fail.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies without a bounds check, terminator included. It relies on SocketPathFor having
    // refused paths that do not fit in sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int NewSocket(bool nonBlocking)
{
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}

bool Bind(int fd, const std::string& path)
{
    const sockaddr_un address = AddressOf(path);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

/// True when a server answers on the path.
bool SomeoneListens(const std::string& path)
{
    const int probe = NewSocket(false);
    if (probe < 0)
        return true; // Cannot tell: leave the socket alone.
    const sockaddr_un address = AddressOf(path);
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(probe);
    // Only ECONNREFUSED counts as proof that the socket file has no listener behind it. Any other
    // failure is treated as "someone listens", so the caller does not remove the file.
    return connected || error != ECONNREFUSED;
}
} // namespace

// Reads the head line by line, then takes the rest as the body. For example
// "source:abc\nreply:1\nmessage:hi\nthere" gives the name "abc", replyExpected true and the body
// "hi\nthere". Without a reply line, the key read first is already "message" or "notif" and
// replyExpected stays false.
bool ParseRequest(const std::string& request, RequestHeader& header, std::string& body)
{
    header = RequestHeader{};
    body.clear();
    std::istringstream stream(request);
    std::string line;
    std::getline(stream, line, '\n');
    // The line must be longer than the key, so a bare "source" fails, while "source:" passes with
    // an empty name. This also keeps the substr below within range.
    if (line.size() <= kSourceKey.size() || line.compare(0, kSourceKey.size(), kSourceKey) != 0)
        return false;
    header.name = line.substr(kSourceKey.size() + 1);

    std::string key;
    std::getline(stream, key, ':');
    if (key == "reply")
    {
        std::string value;
        std::getline(stream, value, '\n');
        if (value == "1")
            header.replyExpected = true;
        else if (value != "0")
            return false;
        std::getline(stream, key, ':');
    }
    if (key == "notif")
        header.notif = true;
    else if (key != "message")
        return false;

    while (std::getline(stream, line, '\n'))
    {
        if (!body.empty())
            body += '\n';
        body += line;
    }
    return true;
}

std::string SecureRuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;

    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    const std::string folder = (temporary / ("Corvane-" + std::to_string(::geteuid()))).string();
    // When mkdir fails, usually because the folder exists, its mode is left alone and the check
    // below decides whether it can be used.
    if (::mkdir(folder.c_str(), 0700) == 0)
        ::chmod(folder.c_str(), 0700); // The umask may have taken bits away.
    if (IsPrivateFolder(folder))
        return folder;
    return {};
}

std::string SocketPathFor(const std::string& serverName)
{
    const std::string folder = SecureRuntimeFolder();
    if (folder.empty())
        return {};
    std::string path = folder + "/Corvane." + serverName;
    // The size test keeps one byte for the terminator. An embedded null is refused because the C
    // calls would stop at it and use a shorter path.
    if (path.size() >= sizeof(sockaddr_un{}.sun_path) || path.find('\0') != std::string::npos)
        return {};
    return path;
}

// ---- Session ------------------------------------------------------------------------------

SocketSession::SocketSession(std::int64_t id, std::string serverName, int fd)
    : mId(id), mServerName(std::move(serverName)), mFd(fd)
{
}

SocketSession::~SocketSession()
{
    Close();
}

// Only stores the answer; Serve sends it on the listener thread after the callback returns. The
// flag is cleared here, so a second Reply to the same request returns false, as does one made
// after Serve has finished with the request.
bool SocketSession::Reply(const std::string& answer)
{
    std::lock_guard lock(mMutex);
    if (!mReplyExpected || mState.load() == kClosed)
        return false;
    mReplyExpected = false;
    mAnswer = answer;
    mState = kWriting;
    return true;
}

std::string SocketSession::GetName() const
{
    std::lock_guard lock(mMutex);
    return mPeerName;
}

void SocketSession::Close() noexcept
{
    if (mFd >= 0)
    {
        ::shutdown(mFd, SHUT_RDWR);
        ::close(mFd);
        // Makes a repeated Close harmless, for instance from the destructor after the server has
        // closed the session. Without it, a descriptor number that has since been reused could be
        // closed.
        mFd = -1;
    }
    mState = kClosed;
}

bool SocketSession::SendMessage(const std::string& key, const std::string& text)
{
    const std::string message = std::string(kSourceKey) + ":" + mServerName + "\n" + key + ":" + text;
    // One send is one packet, for example "source:abc\nmessage:ok" from a server named abc.
    // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that could end the
    // process. The send can block up to the time-out set in Accept.
    if (mFd >= 0 && ::send(mFd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size()))
    {
        // From this state on, FlushNotifications may send to the session.
        mState = kReplied;
        return true;
    }
    Close();
    return false;
}

// ---- Server -------------------------------------------------------------------------------

SocketServer::SocketServer(const std::string& name)
    : IMessageServer(name), mWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    mSessions.reserve(5);
}

SocketServer::~SocketServer()
{
    // Must come before the close below, because the listener polls mWakeFd.
    Stop();
    if (mWakeFd >= 0)
        ::close(mWakeFd);
}

void SocketServer::SetThreadName(const std::string& name)
{
    if (!IsRunning())
        mThreadName = name;
}

bool SocketServer::Start(MessageCallback callback)
{
    // The callback passed to a running server is ignored; the earlier one stays in use.
    if (IsRunning())
        return true;
    if (!callback || mWakeFd < 0)
        return false;
    {
        std::lock_guard lock(mSessionsMutex);
        mSessions.clear();
        mSessionCounter = 0;
        // Set before the thread exists, so IsListening is already true while the first bind is
        // under way.
        mListenPending = true;
    }
    mStarted = false;
    mStopRequested = false;
    mCallback = std::move(callback);
    try
    {
        // Set before the thread starts, because a callback may call Notify or Post at once and
        // both check it.
        mRunning = true;
        mListener = std::thread([this] { ListenLoop(); });
    }
    catch (const std::exception&)
    {
        mRunning = false;
        return false;
    }
    std::unique_lock lock(mStartMutex);
    // The predicate covers a listener that reported itself before this wait began. After a
    // time-out mRunning stays true, and it is Stop that joins the thread and clears it.
    return mStartedCondition.wait_for(lock, kStartTimeout, [this] { return mStarted.load(); });
}

bool SocketServer::IsRunning() const
{
    return mRunning.load();
}

bool SocketServer::Stop()
{
    mStopRequested = true;
    if (!mRunning.load())
        return false;
    // Without a wake-up the listener could stay in poll indefinitely, since it waits with no
    // time-out once its socket is bound.
    Wake();
    if (mListener.get_id() == std::this_thread::get_id())
        return false; // Asked from a callback: the listener ends after this pass; a later Stop collects it.
    if (mListener.joinable())
        mListener.join();
    // Cleared only after the join: Start assigns a new thread to mListener, and assigning over a
    // joinable std::thread terminates the process.
    mRunning = false;
    return mStarted.exchange(false);
}

void SocketServer::Notify(std::weak_ptr<Session> session, const std::string& text)
{
    if (!IsRunning() || session.expired())
        return;
    {
        std::lock_guard lock(mNotificationsMutex);
        mNotifications.emplace_back(std::move(session), text);
    }
    Wake();
}

bool SocketServer::HasPendingNotifications() const
{
    std::lock_guard lock(mNotificationsMutex);
    return !mNotifications.empty();
}

bool SocketServer::IsListening() const
{
    std::lock_guard lock(mSessionsMutex);
    return mListenFd >= 0 || mListenPending;
}

int SocketServer::GetConnectedCount() const
{
    std::lock_guard lock(mSessionsMutex);
    int count = 0;
    // Closed sessions can stay in the list until the listener sweeps them, so the list's size
    // alone could be too high.
    for (const auto& session : mSessions)
        count += session->GetState() != SocketSession::kClosed ? 1 : 0;
    return count;
}

void SocketServer::Post(const std::string& source, const std::string& text)
{
    if (!IsRunning())
        return;
    {
        std::lock_guard lock(mPostsMutex);
        mPosts.emplace_back(source, text);
    }
    Wake();
}

// Adds one to the eventfd counter. Several wake-ups before the listener reads it merge into one,
// which is enough because each pass goes through the whole queues.
void SocketServer::Wake() noexcept
{
    const std::uint64_t one = 1;
    if (mWakeFd >= 0)
        [[maybe_unused]] auto written = ::write(mWakeFd, &one, sizeof(one));
}

void SocketServer::OpenListeningSocket()
{
    const std::string path = GetSocketPath();
    if (path.empty())
    {
        return;
    }
    // Non-blocking, so accept4 cannot hang if a client that poll reported has gone again.
    const int fd = NewSocket(true);
    if (fd < 0)
        return;
    bool bound = Bind(fd, path);
    if (!bound && errno == EADDRINUSE)
    {
        struct stat info{};
        // A leftover file, such as one from a process that crashed, is removed only if it is a
        // socket of this user and nobody answers on it. Otherwise this attempt fails and
        // mListenPending stays true, so ListenLoop tries again.
        const bool ours = ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
        if (ours && !SomeoneListens(path))
        {
            ::unlink(path.c_str());
            bound = Bind(fd, path);
        }
    }
    // The mode is narrowed before listen, as clients cannot connect until then.
    if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0)
    {
        ::close(fd);
        return;
    }
    std::lock_guard lock(mSessionsMutex);
    mListenFd = fd;
    mBoundPath = path;
    mListenPending = false;
}

void SocketServer::CloseAll() noexcept
{
    std::lock_guard lock(mSessionsMutex);
    // Closed explicitly because a callback may have kept a shared pointer, which would otherwise
    // hold the connection open.
    for (const auto& session : mSessions)
        session->Close();
    mSessions.clear();
    mListenPending = false;
    // The file is removed only if this server bound it; one that never got the name must not
    // delete another server's socket.
    if (mListenFd >= 0)
    {
        ::close(mListenFd);
        mListenFd = -1;
        ::unlink(mBoundPath.c_str());
        mBoundPath.clear();
    }
}

void SocketServer::ListenLoop() noexcept
{
    try
    {
        if (!mThreadName.empty())
            platform::SetCurrentThreadName(mThreadName);
        OpenListeningSocket();
        // The extra byte makes an oversized request visible: 1048576 bytes are accepted, while a
        // longer packet fills 1048577 and is refused in Serve.
        mReadBuffer.resize(kMaxRequestBytes + 1);
    }
    catch (const std::exception&)
    {
        CloseAll();
        return; // Start gives up after its time-out.
    }
    {
        // Holding the mutex keeps the notification from falling between Start's check of the
        // predicate and its sleep. The start is reported even if the socket could not be bound
        // yet.
        std::lock_guard lock(mStartMutex);
        mStarted = true;
    }
    mStartedCondition.notify_all();

    std::vector<pollfd> polled;
    std::vector<std::shared_ptr<SocketSession>> served;
    auto nextListenAttempt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenRetryMilliseconds);
    while (!mStopRequested.load())
    {
        try
        {
            // The queues are emptied before poll. An item added after this point leaves the
            // eventfd readable, so poll returns at once and the next pass takes it.
            FlushNotifications();
            DeliverPosts();
            // A posted message's callback may have called Stop.
            if (mStopRequested.load())
                break;

            bool bound = false;
            {
                std::lock_guard lock(mSessionsMutex);
                bound = mListenFd >= 0;
            }
            // The time is checked because wake-ups and client traffic can end poll long before the
            // retry interval is over.
            if (!bound && std::chrono::steady_clock::now() >= nextListenAttempt)
            {
                OpenListeningSocket();
                nextListenAttempt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenRetryMilliseconds);
            }

            polled.clear();
            served.clear();
            // Layout of polled: the wake-up event, then the listening socket if bound, then the
            // sessions in the same order as served. The shared pointers in served keep the
            // sessions alive while the lock is free.
            polled.push_back({mWakeFd, POLLIN, 0});
            int waitMilliseconds = -1;
            {
                std::lock_guard lock(mSessionsMutex);
                if (mListenFd < 0)
                    waitMilliseconds = kListenRetryMilliseconds;
                if (mListenFd >= 0)
                    polled.push_back({mListenFd, POLLIN, 0});
                for (const auto& session : mSessions)
                {
                    polled.push_back({session->mFd, POLLIN, 0});
                    served.push_back(session);
                }
            }
            if (::poll(polled.data(), polled.size(), waitMilliseconds) < 0)
                continue;

            std::uint64_t count = 0;
            if (polled[0].revents & POLLIN)
                [[maybe_unused]] auto got = ::read(mWakeFd, &count, sizeof(count));
            // With three sessions and a bound socket this is 5 - 3 = 2, so index 1 is the
            // listening socket. Unbound it is 4 - 3 = 1, and nothing is accepted.
            const std::size_t firstSession = polled.size() - served.size();
            if (firstSession == 2 && polled[1].revents != 0)
                Accept();
            for (std::size_t i = 0; i < served.size() && !mStopRequested.load(); ++i)
                if (polled[firstSession + i].revents != 0)
                    Serve(served[i]);

            std::lock_guard lock(mSessionsMutex);
            std::erase_if(mSessions, [](const auto& session) { return session->GetState() == SocketSession::kClosed; });
        }
        catch (const std::exception&)
        {
            // The server reports no errors; the next pass tries again.
        }
    }

    try
    {
        // A last chance for notifications to answered sessions before CloseAll disconnects them.
        FlushNotifications();
    }
    catch (...)
    {
    }
    CloseAll();
}

PeerUidReader SetPeerUidReader(PeerUidReader reader) noexcept
{
    return gPeerUidReader.exchange(reader != nullptr ? reader : &ReadSocketPeerUid);
}

void SocketServer::Accept()
{
    std::int64_t id = 0;
    int listenFd = -1;
    {
        std::lock_guard lock(mSessionsMutex);
        listenFd = mListenFd;
    }
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ucred peer{};
    // If a reader returns true without filling in the uid, the comparison below still refuses the
    // client.
    peer.uid = static_cast<uid_t>(-1);
    if (!gPeerUidReader.load()(fd, peer.uid) || peer.uid != ::geteuid())
    {
        ::close(fd);
        return;
    }
    // The accepted socket is blocking, so this limits how long a client that does not read can
    // hold up the listener thread.
    const timeval timeout{kSendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof(kSendBufferBytes));
    std::lock_guard lock(mSessionsMutex);
    // Closed sessions are swept first, so that they do not cost a live client its place when the
    // limit is checked.
    std::erase_if(mSessions, [](const auto& session) { return session->GetState() == SocketSession::kClosed; });
    if (mSessions.size() >= kMaxSessions)
    {
        // Requests are served one at a time on this thread: every session is idle now, and the
        // one idle longest makes room.
        const auto oldest = std::min_element(mSessions.begin(), mSessions.end(), [](const auto& a, const auto& b) {
            return a->mLastActive < b->mLastActive;
        });
        (*oldest)->Close();
        mSessions.erase(oldest);
    }
    id = ++mSessionCounter;
    mSessions.push_back(std::make_shared<SocketSession>(id, GetName(), fd));
}

// Works in three steps: read and parse under the sessions lock, run the callback without it, then
// take the lock again to send the stored answer. Where both locks are needed, mSessionsMutex is
// taken before the session's mMutex.
void SocketServer::Serve(const std::shared_ptr<SocketSession>& session)
{
    RequestHeader header;
    std::string body;
    {
        std::lock_guard lock(mSessionsMutex);
        if (session->GetState() == SocketSession::kClosed)
            return;
        iovec piece{mReadBuffer.data(), mReadBuffer.size()};
        msghdr message{};
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        // MSG_DONTWAIT is needed because the socket itself is blocking. If nothing is there after
        // all, the session stays open for a later pass.
        const ssize_t received = ::recvmsg(session->mFd, &message, MSG_DONTWAIT);
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // Zero is what recvmsg returns once the client has closed its end.
        if (received <= 0)
        {
            session->Close();
            return;
        }
        session->mLastActive = std::chrono::steady_clock::now();
        if (static_cast<std::size_t>(received) > kMaxRequestBytes || (message.msg_flags & MSG_TRUNC) != 0)
        {
            session->Close();
            return;
        }
        if (!ParseRequest(std::string(mReadBuffer.data(), static_cast<std::size_t>(received)), header, body))
        {
            session->Close();
            return;
        }
        std::lock_guard sessionLock(session->mMutex);
        session->mPeerName = header.name;
        session->mReplyExpected = header.replyExpected;
        // Drops any leftover answer, so it cannot be sent in reply to this request.
        session->mAnswer.reset();
    }

    // The sessions lock is free while the callback runs: it may ask the server anything.
    const bool contained = RunCallback(session, body, header.replyExpected);

    std::lock_guard lock(mSessionsMutex);
    std::optional<std::string> answer;
    {
        std::lock_guard sessionLock(session->mMutex);
        answer.swap(session->mAnswer);
        // From here a late Reply, perhaps from another thread that kept the session, returns
        // false.
        session->mReplyExpected = false;
    }
    // If the callback threw, the session is closed even when Reply had already stored an answer,
    // and that answer is dropped. Without an answer the state is unchanged, so a new client that
    // has sent only one-way requests stays in kReading.
    if (!contained)
        session->Close();
    else if (answer)
        session->SendMessage("message", *answer);
}

bool SocketServer::RunCallback(const std::shared_ptr<Session>& session, const std::string& text,
                               bool replyExpected) noexcept
{
    try
    {
        mCallback(session, text, replyExpected);
        return true;
    }
    catch (...)
    {
        // The server reports no errors: the failing session is closed by the caller.
    }
    return false;
}

// Entries leave the queue when sent, or when their target is gone, closed or not a socket session.
// With an expired target, one in kReading and one in kReplied, the first and third are erased and
// the second waits for its answer. The notifications lock is taken before the sessions lock, and
// code that adds another path through both must keep that order.
void SocketServer::FlushNotifications()
{
    std::lock_guard notificationsLock(mNotificationsMutex);
    std::lock_guard sessionsLock(mSessionsMutex);
    for (auto entry = mNotifications.begin(); entry != mNotifications.end();)
    {
        const auto target = std::dynamic_pointer_cast<SocketSession>(entry->first.lock());
        bool done = true;
        if (target && target->IsRemote() && std::find(mSessions.begin(), mSessions.end(), target) != mSessions.end())
        {
            const int state = target->GetState();
            if (state == SocketSession::kReplied)
                target->SendMessage("notif", entry->second);
            else if (state != SocketSession::kClosed)
                done = false;
        }
        entry = done ? mNotifications.erase(entry) : std::next(entry);
    }
}

void SocketServer::DeliverPosts()
{
    std::deque<std::pair<std::string, std::string>> posts;
    {
        std::lock_guard lock(mPostsMutex);
        // Swapped out so that the callbacks run without the lock and may call Post themselves.
        // Such new posts are delivered in the next pass.
        posts.swap(mPosts);
    }
    for (const auto& [source, text] : posts)
        RunCallback(std::make_shared<DummySession>(source), text, false);
}

} // namespace Corvane::IPC
