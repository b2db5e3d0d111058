// The ALSA sequencer backend: one sequencer client per process, one source port per index.
#include "platform/tavrin/TavrinBackend.h"

#include <alsa/asoundlib.h>

#include <map>

namespace Corvane::Tavrin
{
namespace
{
// Both fields stay -1 until FindDestination writes them, which it does only when it returns true.
struct Destination
{
    int client = -1;
    int port = -1;
};

// The index-th writable port, counted the way JUCE lists MIDI outputs: clients and their
// ports in query order, ports that accept write subscriptions.
bool FindDestination(snd_seq_t* seq, int index, Destination& out)
{
    // The three info blocks live on this function's stack, so the early returns have nothing to
    // free.
    snd_seq_system_info_t* system = nullptr;
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_system_info_alloca(&system);
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_alloca(&portInfo);
    if (snd_seq_system_info(seq, system) != 0)
        return false;
    int position = 0;
    for (int clients = snd_seq_system_info_get_cur_clients(system); --clients >= 0;)
    {
        // The query moves on from the client left in clientInfo, so the same block is passed on
        // each turn. The countdown bounds the loop even when a query fails.
        if (snd_seq_query_next_client(seq, clientInfo) != 0)
            continue;
        const int client = snd_seq_client_info_get_client(clientInfo);
        snd_seq_port_info_set_client(portInfo, client);
        // Port -1 makes the next query start at the client's first port.
        snd_seq_port_info_set_port(portInfo, -1);
        for (int ports = snd_seq_client_info_get_num_ports(clientInfo); --ports >= 0;)
        {
            if (snd_seq_query_next_port(seq, portInfo) != 0 ||
                (snd_seq_port_info_get_capability(portInfo) & SND_SEQ_PORT_CAP_SUBS_WRITE) == 0)
                continue;
            // The position runs on across clients. With one writable port on the first client and
            // two on the second, index 2 is the second client's second port.
            if (position++ == index)
            {
                out = {client, snd_seq_port_info_get_port(portInfo)};
                return true;
            }
        }
    }
    return false;
}

// The sequencer client is made by the first Open and kept until destruction. Each open index has a
// source port of its own, while all of them share one encoder.
class AlsaBackend : public Backend
{
public:
    ~AlsaBackend() override
    {
        // Ports go while the client is still open. The map has entries only after a successful
        // Start, so mSeq is not null inside this loop.
        for (auto& [index, port] : mPorts)
            snd_seq_delete_simple_port(mSeq, port);
        if (mEncoder != nullptr)
            snd_midi_event_free(mEncoder);
        if (mSeq != nullptr)
            snd_seq_close(mSeq);
    }

    bool Open(int index) override
    {
        if (!Start())
            return false;
        Destination destination;
        if (!FindDestination(mSeq, index, destination))
            return false;
        // Readable and open to read subscriptions: the port is a source, which the connection
        // below links to the destination.
        const int port = snd_seq_create_simple_port(mSeq, "tavrin out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0)
            return false;
        if (snd_seq_connect_to(mSeq, port, destination.client, destination.port) < 0)
        {
            // Without this the unconnected port would stay on the client, with no entry in mPorts
            // to find it by.
            snd_seq_delete_simple_port(mSeq, port);
            return false;
        }
        // Stored after the connection succeeded, so Send finds connected ports only.
        // Tavrin_OpenPort opens an index for its first user only, so an entry in use is not
        // replaced.
        mPorts[index] = port;
        return true;
    }

    void Close(int index) override
    {
        if (const auto found = mPorts.find(index); found != mPorts.end())
        {
            snd_seq_delete_simple_port(mSeq, found->second);
            mPorts.erase(found);
        }
    }

    bool Send(int index, const unsigned char* data, std::size_t size) override
    {
        const auto found = mPorts.find(index);
        if (found == mPorts.end())
            return false;
        // The encoder is shared by all indexes, so a half message or running status from an
        // earlier call must not leak into this one.
        snd_midi_event_reset_encode(mEncoder);
        std::size_t used = 0;
        while (used < size)
        {
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            // Each call stops at the end of one event. For the bytes 90 3C 64 80 3C 00 it consumes
            // three, sends a note-on, then consumes three more for the note-off.
            const long consumed = snd_midi_event_encode(mEncoder, data + used, static_cast<long>(size - used), &event);
            if (consumed <= 0)
                return false;
            used += static_cast<std::size_t>(consumed);
            if (event.type == SND_SEQ_EVENT_NONE)
                continue; // the message is not complete yet
            snd_seq_ev_set_source(&event, found->second);
            // Addressed to the subscribers of the source port, which is how the event reaches the
            // destination that Open connected. Direct delivery uses no queue, so there is nothing
            // to drain afterwards.
            snd_seq_ev_set_subs(&event);
            snd_seq_ev_set_direct(&event);
            if (snd_seq_event_output_direct(mSeq, &event) < 0)
                return false;
        }
        return true;
    }

private:
    bool Start()
    {
        if (mSeq != nullptr)
            return true;
        if (snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        {
            mSeq = nullptr;
            return false;
        }
        snd_seq_set_client_name(mSeq, "tavrin");
        // Room for a long system-exclusive message.
        if (snd_midi_event_new(65536, &mEncoder) < 0)
        {
            // Client and encoder exist together or not at all. The null mSeq lets the next Open
            // try again, and Send can use mEncoder without a check.
            snd_seq_close(mSeq);
            mSeq = nullptr;
            return false;
        }
        return true;
    }

    snd_seq_t* mSeq = nullptr;
    snd_midi_event_t* mEncoder = nullptr;
    // Output index to the number of the local source port, not of the destination's port.
    std::map<int, int> mPorts;
};
} // namespace

std::unique_ptr<Backend> CreateBackend()
{
    return std::make_unique<AlsaBackend>();
}

} // namespace Corvane::Tavrin
