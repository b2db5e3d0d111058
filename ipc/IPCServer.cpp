#include "ipc/IPCServer.h"

#include "platform/pipe/SocketServer.h"

namespace Corvane::IPC
{

IPCServer::IPCServer(const std::string& name) : IMessageServer(name), mServer(std::make_unique<SocketServer>(name)) {}

IPCServer::~IPCServer()
{
    mServer->Stop();
}

void IPCServer::SetThreadName(const std::string& name)
{
    mServer->SetThreadName(name);
}

bool IPCServer::Start(MessageCallback callback)
{
    return mServer->Start(std::move(callback));
}

bool IPCServer::IsRunning() const
{
    return mServer->IsRunning();
}

bool IPCServer::Stop()
{
    return mServer->Stop();
}

void IPCServer::Notify(std::weak_ptr<Session> session, const std::string& text)
{
    mServer->Notify(std::move(session), text);
}

bool IPCServer::HasPendingNotifications() const
{
    return mServer->HasPendingNotifications();
}

bool IPCServer::IsListening() const
{
    return mServer->IsListening();
}

int IPCServer::GetConnectedCount() const
{
    return mServer->GetConnectedCount();
}

void IPCServer::Post(const std::string& source, const std::string& text)
{
    mServer->Post(source, text);
}

} // namespace Corvane::IPC
