#pragma once

#include "platform/pipe/IMessageServer.h"

#include <memory>

namespace Corvane::IPC
{

/// The message server the rest of the system uses; it owns the local-socket server.
class IPCServer : public IMessageServer
{
public:
    explicit IPCServer(const std::string& name);
    ~IPCServer() override;

    void SetThreadName(const std::string& name) override;
    bool Start(MessageCallback callback) override;
    bool IsRunning() const override;
    bool Stop() override;
    void Notify(std::weak_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() const override;
    bool IsListening() const override;
    int GetConnectedCount() const override;
    void Post(const std::string& source, const std::string& text) override;

private:
    std::unique_ptr<IMessageServer> mServer;
};

} // namespace Corvane::IPC
