// The shared MIDI-output library: every plug-in instance of a process is a client of one
// port per output index. A client may lock a port (the others may not speak meanwhile) and is
// told when another client locks or unlocks it. Bytes go out through the ALSA sequencer: one
// local source port per index, connected to the destination, fed by ALSA's MIDI encoder.
//
// Test builds: TAVRIN_LOOPBACK replaces ALSA by an in-memory loopback with one read entry;
// TAVRIN_WITHOUT_UNLOCK leaves out "Tavrin_UnlockPort".
#include "platform/tavrin/TavrinBackend.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace Corvane::Tavrin
{
namespace
{
using Callback = void (*)(void*, bool);

struct Client
{
    int index;
    Callback callback;
    void* context;
};

struct PortState
{
    int holder = -1; ///< the client that holds the lock, -1 when none
    int users = 0;
};

// Registry lock: never held while a callback runs.
std::mutex gMutex;
// Held while callbacks run, so that closing a client waits for a callback in flight to it.
std::recursive_mutex gDispatchMutex;
std::map<int, Client> gClients;
std::map<int, PortState> gPorts;
int gNextClient = 1;

Backend& GetBackend()
{
    static std::unique_ptr<Backend> backend = CreateBackend();
    return *backend;
}

struct Pending
{
    int client;
    bool state;
};

// Callbacks of every other client of `index`; called with gMutex held.
std::vector<Pending> OthersOf(int index, int client, bool state)
{
    std::vector<Pending> pending;
    for (const auto& [number, entry] : gClients)
        if (number != client && entry.index == index && entry.callback != nullptr)
            pending.push_back({number, state});
    return pending;
}

void Dispatch(const std::vector<Pending>& pending)
{
    std::lock_guard<std::recursive_mutex> dispatch(gDispatchMutex);
    for (const Pending& p : pending)
    {
        Callback callback = nullptr;
        void* context = nullptr;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            const auto found = gClients.find(p.client);
            if (found == gClients.end())
                continue; // closed meanwhile
            callback = found->second.callback;
            context = found->second.context;
        }
        try
        {
            callback(context, p.state);
        }
        catch (...)
        {
        }
    }
}

bool Known(int client, int index)
{
    const auto found = gClients.find(client);
    return found != gClients.end() && found->second.index == index;
}

// Runs `change` on the port of a known client under the registry lock, then the callbacks it
// asked for without the lock. False for an unknown client.
template <typename Change>
bool UpdatePort(int client, int index, Change change)
{
    std::vector<Pending> pending;
    bool result = false;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!Known(client, index))
            return false;
        result = change(gPorts[index], pending);
    }
    Dispatch(pending);
    return result;
}
} // namespace
} // namespace Corvane::Tavrin

using namespace Corvane::Tavrin;

extern "C" {

__attribute__((visibility("default"))) int Tavrin_OpenPort(int index, void (*callback)(void*, bool), void* context)
{
    try
    {
        if (index < 0)
            return -1;
        std::lock_guard<std::mutex> lock(gMutex);
        PortState& port = gPorts[index];
        if (port.users == 0 && !GetBackend().Open(index))
        {
            gPorts.erase(index);
            return -1;
        }
        ++port.users;
        const int client = gNextClient++;
        gClients[client] = Client{index, callback, context};
        return client;
    }
    catch (...)
    {
        return -1;
    }
}

__attribute__((visibility("default"))) bool Tavrin_IsPortOpened(int client)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gClients.count(client) != 0;
}

__attribute__((visibility("default"))) bool Tavrin_ClosePort(int client, int index)
{
    std::vector<Pending> pending;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!Known(client, index))
            return false;
        gClients.erase(client);
        PortState& port = gPorts[index];
        if (port.holder == client)
        {
            port.holder = -1;
            pending = OthersOf(index, client, true);
        }
        if (--port.users == 0)
        {
            GetBackend().Close(index);
            gPorts.erase(index);
        }
    }
    Dispatch(pending);
    // Waits for a callback to this client that another thread may be running.
    std::lock_guard<std::recursive_mutex> dispatch(gDispatchMutex);
    return true;
}

__attribute__((visibility("default"))) bool Tavrin_CanSpeak(int client, int index)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!Known(client, index))
        return false;
    const int holder = gPorts[index].holder;
    return holder == -1 || holder == client;
}

__attribute__((visibility("default"))) bool Tavrin_SendDataNowToPort(int client, int index, const unsigned char* data, int size)
{
    try
    {
        if (data == nullptr || size <= 0)
            return false;
        std::lock_guard<std::mutex> lock(gMutex);
        if (!Known(client, index))
            return false;
        const int holder = gPorts[index].holder;
        if (holder != -1 && holder != client)
            return false;
        return GetBackend().Send(index, data, static_cast<std::size_t>(size));
    }
    catch (...)
    {
        return false;
    }
}

__attribute__((visibility("default"))) bool Tavrin_SendSoftDisconnect(int client, int index)
{
    // Nothing goes on the wire: the controller keyboard's own disconnect message is sent by
    // the caller; here the client only gives the port up if it held it.
    return UpdatePort(client, index, [&](PortState& port, std::vector<Pending>& pending) {
        if (port.holder == client)
        {
            port.holder = -1;
            pending = OthersOf(index, client, true);
        }
        return true;
    });
}

/// 0 closed, 1 open and unlocked, 2 locked by this client, 3 locked by another.
__attribute__((visibility("default"))) int Tavrin_GetLockState(int client, int index)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!Known(client, index))
        return 0;
    const int holder = gPorts[index].holder;
    return holder == -1 ? 1 : holder == client ? 2 : 3;
}

__attribute__((visibility("default"))) bool Tavrin_LockPort(int client, int index)
{
    return UpdatePort(client, index, [&](PortState& port, std::vector<Pending>& pending) {
        if (port.holder == client)
            return true;
        if (port.holder != -1)
            return false;
        port.holder = client;
        pending = OthersOf(index, client, false);
        return true;
    });
}

#ifndef TAVRIN_WITHOUT_UNLOCK
__attribute__((visibility("default"))) bool Tavrin_UnlockPort(int client, int index)
{
    return UpdatePort(client, index, [&](PortState& port, std::vector<Pending>& pending) {
        if (port.holder != client)
            return false;
        port.holder = -1;
        pending = OthersOf(index, client, true);
        return true;
    });
}
#endif

#ifdef TAVRIN_LOOPBACK
/// Test entry: moves up to `capacity` bytes sent to `index` into `out`; returns the count.
__attribute__((visibility("default"))) int Tavrin_Test_ReadPort(int index, unsigned char* out, int capacity)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return ReadLoopback(GetBackend(), index, out, capacity);
}
#endif

} // extern "C"
