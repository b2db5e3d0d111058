#pragma once

#include "platform/pipe/IMessageServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace Corvane::IPC
{

/// The largest request a client may send; a larger one closes its session.
inline constexpr std::size_t kMaxRequestBytes = 1024 * 1024;
/// The most clients served at once. A client that connects when all are taken is served in
/// place of the session that has been idle longest, which is closed.
inline constexpr std::size_t kMaxSessions = 64;

/// The parsed head of a request: "source" + one character + name, an optional "reply:1|0"
/// line, then "message:" or "notif:" and the body.
struct RequestHeader
{
    std::string name;
    bool replyExpected = false;
    bool notif = false;
};

/// Parses a whole request; on success fills the header and the body (its lines joined by
/// "\n", empty lines before the first text and the final line feed dropped).
bool ParseRequest(const std::string& request, RequestHeader& header, std::string& body);

/// The runtime folder the sockets live in: $XDG_RUNTIME_DIR when it is absolute, ours and
/// 0700, else "Corvane-<uid>" in the temporary folder, created 0700 and checked. Empty when
/// neither is usable.
std::string SecureRuntimeFolder();

/// The socket path of a server name in the runtime folder ("" when there is none).
std::string SocketPathFor(const std::string& serverName);

/// Reads the user id of the client on a connected socket; false when it cannot be read.
using PeerUidReader = bool (*)(int fd, uid_t& uid) noexcept;
/// Replaces how the servers learn who a client is (null: the kernel's credentials of the
/// socket) and returns the previous reader. A client is served only when its uid is ours.
PeerUidReader SetPeerUidReader(PeerUidReader reader) noexcept;

class SocketServer;

/// One connected client.
class SocketSession : public IMessageServer::Session, public std::enable_shared_from_this<SocketSession>
{
public:
    enum State : int
    {
        kReading = 1,
        kWriting = 2,
        kReplied = 3,
        kClosed = 4,
    };

    SocketSession(std::int64_t id, std::string serverName, int fd);
    ~SocketSession() override;

    bool Reply(const std::string& answer) override;
    bool IsRemote() const override { return true; }
    std::string GetName() const override;
    std::int64_t GetId() const override { return mId; }

    int GetState() const noexcept { return mState.load(); }

private:
    friend class SocketServer;

    void Close() noexcept;
    /// Sends one whole message; closes the session when it cannot.
    bool SendMessage(const std::string& key, const std::string& text);

    const std::int64_t mId;
    const std::string mServerName;
    int mFd = -1;
    std::atomic<int> mState{kReading};
    mutable std::mutex mMutex; ///< Guards the peer name, the reply flag and the pending answer.
    std::string mPeerName;
    bool mReplyExpected = false;
    std::optional<std::string> mAnswer;
    /// When the client last connected or sent a request (listener thread only).
    std::chrono::steady_clock::time_point mLastActive = std::chrono::steady_clock::now();
};

/// The message server on a Unix-domain sequenced-packet socket: one request or answer is one
/// packet. One listener thread polls the listening socket, the sessions and a wake-up event.
class SocketServer : public IMessageServer
{
public:
    explicit SocketServer(const std::string& name);
    ~SocketServer() override;

    void SetThreadName(const std::string& name) override;
    bool Start(MessageCallback callback) override;
    bool IsRunning() const override;
    bool Stop() override;
    void Notify(std::weak_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() const override;
    bool IsListening() const override;
    int GetConnectedCount() const override;
    void Post(const std::string& source, const std::string& text) override;

    /// The path of the socket this server binds.
    std::string GetSocketPath() const { return SocketPathFor(GetName()); }

private:
    void ListenLoop() noexcept;
    void OpenListeningSocket();
    void CloseAll() noexcept;
    void Wake() noexcept;
    void Accept();
    void Serve(const std::shared_ptr<SocketSession>& session);
    void FlushNotifications();
    void DeliverPosts();
    /// Runs the callback, containing every exception; false when one escaped.
    bool RunCallback(const std::shared_ptr<Session>& session, const std::string& text, bool replyExpected) noexcept;

    std::string mThreadName;
    MessageCallback mCallback;

    mutable std::mutex mSessionsMutex;
    std::vector<std::shared_ptr<SocketSession>> mSessions;
    int mListenFd = -1;
    /// True from Start until the socket is bound: the listener keeps trying to bind it.
    bool mListenPending = false;
    std::string mBoundPath;
    std::int64_t mSessionCounter = 0;

    mutable std::mutex mNotificationsMutex;
    std::list<std::pair<std::weak_ptr<Session>, std::string>> mNotifications;

    std::mutex mPostsMutex;
    std::deque<std::pair<std::string, std::string>> mPosts;

    int mWakeFd = -1;
    std::vector<char> mReadBuffer;

    std::mutex mStartMutex;
    std::condition_variable mStartedCondition;
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mRunning{false};
    std::thread mListener;
};

} // namespace Corvane::IPC
