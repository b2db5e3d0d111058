#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Corvane::IPC
{

/// A local message server: clients send one request per message and may ask for one answer.
/// The console's transports implement it here; the message-server library above builds on it.
class IMessageServer
{
public:
    /// One connection (or the stand-in for a message posted from inside the process).
    class Session
    {
    public:
        virtual ~Session() = default;
        /// Queues the answer to the request being handled; false when none is expected.
        virtual bool Reply(const std::string& answer) = 0;
        /// True for a connection of another process.
        virtual bool IsRemote() const = 0;
        /// The client's name from its last request.
        virtual std::string GetName() const = 0;
        /// The id within one run of the server (1, 2, ...); -1 for local posts.
        virtual std::int64_t GetId() const = 0;
    };

    /// The session handed to the callback for a local post: it answers nothing.
    class DummySession : public Session
    {
    public:
        explicit DummySession(std::string name) : mName(std::move(name)) {}
        bool Reply(const std::string&) override { return false; }
        bool IsRemote() const override { return false; }
        std::string GetName() const override { return mName; }
        std::int64_t GetId() const override { return -1; }

    private:
        std::string mName;
    };

    /// Receives every request on the listener thread: session, text, reply expected.
    using MessageCallback = std::function<void(std::shared_ptr<Session>, const std::string&, bool)>;

    explicit IMessageServer(std::string name) : mName(std::move(name)) {}
    virtual ~IMessageServer() = default;

    /// Name the listener thread takes at the next Start; ignored while running.
    virtual void SetThreadName(const std::string&) {}
    /// Starts the listener; true once it runs (or was running already).
    virtual bool Start(MessageCallback callback) = 0;
    /// True from Start until Stop has collected the listener.
    virtual bool IsRunning() const = 0;
    /// Stops and waits for the listener; whether it had reported itself started.
    virtual bool Stop() = 0;
    /// Queues a text sent to the session once it has been answered.
    virtual void Notify(std::weak_ptr<Session> session, const std::string& text) = 0;
    /// True while notifications wait for delivery.
    virtual bool HasPendingNotifications() const = 0;
    /// True while the server accepts new clients, or keeps trying to open its endpoint to accept them.
    virtual bool IsListening() const = 0;
    /// Number of connected clients.
    virtual int GetConnectedCount() const = 0;
    /// Hands a text to the callback on the listener thread, as from a local client.
    virtual void Post(const std::string& source, const std::string& text) = 0;

    const std::string& GetName() const noexcept { return mName; }

private:
    std::string mName;
};

} // namespace Corvane::IPC
