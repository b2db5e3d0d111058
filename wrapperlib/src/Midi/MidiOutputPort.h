#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>

namespace Corvane::WrapperLib
{

/// One open MIDI output port. Used from the message thread and the MIDI output worker; the
/// owner serialises sends, the port holds no lock.
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;

    /// This client now holds the port exclusively.
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
    /// The message was handed to the device.
    virtual bool SendMessageNow(const juce::MidiMessage& message) = 0;
    virtual bool SendBuffer(const juce::MidiBuffer& buffer) = 0;
    virtual bool SendSoftDisconnect() = 0;
    /// This client is allowed to send.
    virtual bool CanSpeak() = 0;
    /// The lock state of the port (1: open and unlocked).
    virtual int GetLockState() = 0;

    /// Logs the bytes at debug level ("midi"), then sends the message now.
    bool Send(const juce::MidiMessage& message);
};

/// Opens output ports.
class IMidiOutputPortFactory
{
public:
    virtual ~IMidiOutputPortFactory() = default;

    /// Null when the port cannot be opened.
    virtual std::unique_ptr<IMidiOutputPort> OpenPort(const std::string& name) = 0;
    /// The port at `index` of the system's list of MIDI outputs; null when it cannot be opened.
    virtual std::unique_ptr<IMidiOutputPort> OpenPort(int index) = 0;
    /// The text shown to the user when the port `name` cannot be opened.
    virtual std::string GetPortUnavailableMessage(const std::string& name) = 0;
};

} // namespace Corvane::WrapperLib
