#pragma once

#include "wrapperlib/src/Midi/MidiOutputPort.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib::Testing
{

using Bytes = std::vector<uint8_t>;

/// Every message the ports of one factory sent (message thread only).
struct PortRecording
{
    std::vector<Bytes> messages;
    bool canSpeak = true;
    int softDisconnects = 0;
    /// What the port answers for its lock state (1: free to lock, 2: locked).
    int lockState = 1;

    std::vector<Bytes> Take() { return std::exchange(messages, {}); }
};

class RecordingMidiPort : public IMidiOutputPort
{
public:
    explicit RecordingMidiPort(PortRecording& recording) : mRecording(recording) {}
    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    bool SendMessageNow(const juce::MidiMessage& message) override
    {
        mRecording.messages.emplace_back(message.getRawData(), message.getRawData() + message.getRawDataSize());
        return true;
    }
    bool SendBuffer(const juce::MidiBuffer& buffer) override
    {
        for (const juce::MidiMessageMetadata event : buffer)
            SendMessageNow(event.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override
    {
        ++mRecording.softDisconnects;
        return true;
    }
    bool CanSpeak() override { return mRecording.canSpeak; }
    int GetLockState() override { return mRecording.lockState; }

private:
    PortRecording& mRecording;
};

class RecordingMidiPortFactory : public IMidiOutputPortFactory
{
public:
    explicit RecordingMidiPortFactory(PortRecording& recording) : mRecording(recording) {}
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string&) override
    {
        return std::make_unique<RecordingMidiPort>(mRecording);
    }
    std::unique_ptr<IMidiOutputPort> OpenPort(int) override { return std::make_unique<RecordingMidiPort>(mRecording); }
    std::string GetPortUnavailableMessage(const std::string& name) override { return "Couldn't open port " + name + "."; }

private:
    PortRecording& mRecording;
};

/// Hexadecimal bytes separated by blanks, for readable failures.
inline std::string Hex(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes)
    {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace Corvane::WrapperLib::Testing
