#pragma once

#include "basictools/library/SharedLibrary.h"
#include "wrapperlib/src/Midi/MidiOutputPort.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class MidiOutput;
}

namespace Corvane::WrapperLib
{

/// Ports of the shared MIDI-output library "tavrin": instances of the plug-in share one
/// hardware port, which one client can lock; the library reports connection changes.
class TavrinPortFactory : public IMidiOutputPortFactory
{
public:
    using ConnectionCallback = std::function<void(int)>;

    /// Loads "tavrin" from the shared libraries folder and binds its entries; throws
    /// std::runtime_error when the library or an entry is missing.
    explicit TavrinPortFactory(ConnectionCallback callback);
    /// The same from an absolute path (test builds of the library).
    TavrinPortFactory(ConnectionCallback callback, const std::string& libraryPath);
    ~TavrinPortFactory() override;

    /// Not supported by this route: always null.
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string& name) override;
    std::unique_ptr<IMidiOutputPort> OpenPort(int index) override;
    std::string GetPortUnavailableMessage(const std::string& name) override;

    // The library's entries (client first, then port index).
    using OpenPortFn = int (*)(int, void (*)(void*, bool), void*);
    using IsPortOpenedFn = bool (*)(int);
    using ClientIndexFn = bool (*)(int, int);
    using SendDataFn = bool (*)(int, int, const unsigned char*, int);
    using LockStateFn = int (*)(int, int);

    OpenPortFn mOpenPort = nullptr;
    IsPortOpenedFn mIsPortOpened = nullptr;
    ClientIndexFn mClosePort = nullptr;
    SendDataFn mSendDataNowToPort = nullptr;
    ClientIndexFn mSendSoftDisconnect = nullptr;
    ClientIndexFn mCanSpeak = nullptr;
    LockStateFn mGetLockState = nullptr;
    ClientIndexFn mLockPort = nullptr;
    ClientIndexFn mUnlockPort = nullptr;

    /// Tells the owner a connection state (from the library's thread).
    void NotifyConnection(int state) const;

private:
    void Load(const std::string& path);

    ConnectionCallback mCallback;
    SharedLibrary mLibrary;
    std::string mLibraryName = "tavrin";
};

/// One client's use of a tavrin port.
class TavrinPort : public IMidiOutputPort
{
public:
    TavrinPort(int index, TavrinPortFactory& factory);
    /// Closes the port in the library (not when it never opened).
    ~TavrinPort() override;

    /// Opens through the library; false when it refused (then the port is not closed later).
    bool Open();

    bool Lock() override;
    bool Unlock() override;
    bool SendMessageNow(const juce::MidiMessage& message) override;
    /// Stops at the first event the library refuses.
    bool SendBuffer(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    bool CanSpeak() override;
    int GetLockState() override;

    /// The library's callback; the context is checked against the live ports.
    static void ConnectionCallback(void* context, bool state);

private:
    int mIndex;
    int mClient = -1;
    TavrinPortFactory& mFactory;
};

/// Ports of JUCE's MIDI output (the ALSA sequencer on Linux): the fallback route.
class JuceMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    /// The device whose identifier is `name`.
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string& name) override;
    /// The device at `index` of JUCE's list of MIDI outputs.
    std::unique_ptr<IMidiOutputPort> OpenPort(int index) override;
    std::string GetPortUnavailableMessage(const std::string& name) override;
};

/// The names of JUCE's MIDI outputs, in its order (what OpenPort(int) indexes).
std::vector<std::string> ListJuceMidiOutputNames();

class JuceMidiOutputPort : public IMidiOutputPort
{
public:
    explicit JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> device);
    ~JuceMidiOutputPort() override;

    // Nothing to share on this route: each holds while a device is open, nothing is sent.
    bool Lock() override { return mDevice != nullptr; }
    bool Unlock() override { return mDevice != nullptr; }
    bool SendMessageNow(const juce::MidiMessage& message) override;
    bool SendBuffer(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override { return mDevice != nullptr; }
    bool CanSpeak() override { return mDevice != nullptr; }
    int GetLockState() override { return 0; }

private:
    std::unique_ptr<juce::MidiOutput> mDevice;
};

/// The route: tavrin when it loads whole, else JUCE, logging "tavrin.dll not found !" and
/// running `onLibraryMissing` (the controller shows its missing-files message). `libraryPath`
/// empty means the shared libraries folder.
std::unique_ptr<IMidiOutputPortFactory> CreateMidiOutputPortFactory(TavrinPortFactory::ConnectionCallback connection,
                                                                    const std::function<void()>& onLibraryMissing,
                                                                    const std::string& libraryPath = {});

} // namespace Corvane::WrapperLib
