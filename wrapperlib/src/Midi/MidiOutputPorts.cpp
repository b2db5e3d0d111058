/*
 * Sends MIDI to a hardware port by one of two routes behind the same interfaces: function pointers
 * bound from the tavrin shared library, or JUCE's MIDI output. CreateMidiOutputPortFactory picks
 * the route, falling back to JUCE when the library or one of its entries can't be bound. A tavrin
 * port calls through its factory's pointers by reference, so the factory has to outlive its ports.
 * Connection changes come back through a static callback that looks the port up in a mutex-guarded
 * set before using it. A port that can't be opened is logged and reaches the caller as null, not
 * as an exception.
 */
#include "wrapperlib/src/Midi/MidiOutputPorts.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{
// Ports the library may still call back with: a callback for a context not listed here (a
// port already gone) is ignored.
std::mutex gLivePortsMutex;
std::set<const TavrinPort*> gLivePorts;
} // namespace

TavrinPortFactory::TavrinPortFactory(ConnectionCallback callback) : mCallback(std::move(callback))
{
    std::string path;
    try
    {
        path = Corvane::GetSharedLibraryPath(mLibraryName);
    }
    catch (const std::exception&)
    {
        // Replaces the lookup's own error with the text Load uses, so a missing folder and a
        // missing library read alike to the caller.
        throw std::runtime_error("Cannot locate the Tavrin shared lib");
    }
    Load(path);
}

TavrinPortFactory::TavrinPortFactory(ConnectionCallback callback, const std::string& libraryPath)
    : mCallback(std::move(callback))
{
    Load(libraryPath);
}

TavrinPortFactory::~TavrinPortFactory() = default;

// Binding stops at the first missing symbol and the exception leaves the constructor, so no
// factory exists with part of its entries bound. That is why the port methods call the pointers
// without null checks.
void TavrinPortFactory::Load(const std::string& path)
{
    if (!mLibrary.LoadLib(path))
        throw std::runtime_error("Cannot locate the Tavrin shared lib");
    CLog::GetInstance().Log("midi", CLog::kDebug, "Tavrin file loaded succesfully !\n");
    // The entry arrives by reference, so decltype gives a reference type that must be stripped
    // before it can be the target of the cast. The cast checks nothing: the aliases in the header
    // have to match the library's real signatures.
    auto bind = [this](auto& entry, const char* name) {
        void* symbol = mLibrary.GetSymbol(name);
        if (symbol == nullptr)
            throw std::runtime_error(std::string("Could not locate the function ") + name + "\n");
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(symbol);
    };
    bind(mOpenPort, "Tavrin_OpenPort");
    bind(mIsPortOpened, "Tavrin_IsPortOpened");
    bind(mClosePort, "Tavrin_ClosePort");
    bind(mSendDataNowToPort, "Tavrin_SendDataNowToPort");
    bind(mSendSoftDisconnect, "Tavrin_SendSoftDisconnect");
    bind(mCanSpeak, "Tavrin_CanSpeak");
    bind(mGetLockState, "Tavrin_GetLockState");
    bind(mLockPort, "Tavrin_LockPort");
    bind(mUnlockPort, "Tavrin_UnlockPort");
}

// An empty std::function would throw when called, so a factory made without a callback drops the
// state here.
void TavrinPortFactory::NotifyConnection(int state) const
{
    if (mCallback)
        mCallback(state);
}

std::unique_ptr<IMidiOutputPort> TavrinPortFactory::OpenPort(const std::string&)
{
    return nullptr;
}

// When Open is refused, the throw destroys the port on its way to the handler. Its client number
// is still negative then, so the destructor takes it off the live list without closing anything in
// the library.
std::unique_ptr<IMidiOutputPort> TavrinPortFactory::OpenPort(int index)
{
    try
    {
        auto port = std::make_unique<TavrinPort>(index, *this);
        if (!port->Open())
            throw std::runtime_error("Can't open output midi port " + std::to_string(index));
        return port;
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("midi", CLog::kError, error.what());
        return nullptr;
    }
}

std::string TavrinPortFactory::GetPortUnavailableMessage(const std::string& name)
{
    return "To enjoy full controller integration with feedback, please disable the MIDI Port called " + name +
           " in the DAW's MIDI Out preferences, then click Retry.";
}

// Registration happens here, ahead of Open, so a callback the library makes while it is still
// opening the port already finds it listed.
TavrinPort::TavrinPort(int index, TavrinPortFactory& factory) : mIndex(index), mFactory(factory)
{
    std::lock_guard<std::mutex> lock(gLivePortsMutex);
    gLivePorts.insert(this);
}

// The mutex is taken after the close has returned, not around it. A callback on another thread
// needs the same mutex, and a close that waited for that callback would then never finish.
TavrinPort::~TavrinPort()
{
    if (mClient >= 0 && mIndex >= 0)
        mFactory.mClosePort(mClient, mIndex); // the library calls back no more once this returns
    std::lock_guard<std::mutex> lock(gLivePortsMutex);
    gLivePorts.erase(this);
}

bool TavrinPort::Open()
{
    // The context must be this same TavrinPort pointer, because ConnectionCallback uses it as the
    // key into gLivePorts.
    mClient = mFactory.mOpenPort(mIndex, &TavrinPort::ConnectionCallback, this);
    return mClient >= 0;
}

// Called through a plain function pointer from the library, so no exception may pass out of it;
// both handlers end in a log line.
void TavrinPort::ConnectionCallback(void* context, bool state)
{
    try
    {
        const TavrinPortFactory* factory = nullptr;
        {
            // The context is compared as an address and dereferenced after it was found. The lock
            // ends with this block, before the owner is notified: the mutex is not recursive, and
            // an owner that creates or destroys a port in its callback would otherwise block on
            // itself.
            std::lock_guard<std::mutex> lock(gLivePortsMutex);
            const auto found = gLivePorts.find(static_cast<const TavrinPort*>(context));
            if (found == gLivePorts.end())
                return;
            factory = &(*found)->mFactory;
        }
        factory->NotifyConnection(state ? 1 : 0);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "MIDI output connection callback failed: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "MIDI output connection callback failed");
    }
}

bool TavrinPort::Lock()
{
    // Like the other forwarding methods, passes mClient as it stands. OpenPort(int) hands out a
    // port after Open gave it a client number of zero or more.
    return mFactory.mLockPort(mClient, mIndex);
}

bool TavrinPort::Unlock()
{
    return mFactory.mUnlockPort(mClient, mIndex);
}

// The raw bytes belong to the message and are lent to the library for the length of this call. A
// negative index is refused without calling it.
bool TavrinPort::SendMessageNow(const juce::MidiMessage& message)
{
    if (mIndex < 0)
        return false;
    return mFactory.mSendDataNowToPort(mClient, mIndex, message.getRawData(), message.getRawDataSize());
}

// Events go out at once in buffer order, their sample positions unused. Those ahead of a refused
// event have already been sent when this returns false; an empty buffer gives true.
bool TavrinPort::SendBuffer(const juce::MidiBuffer& buffer)
{
    for (const juce::MidiMessageMetadata event : buffer)
        if (!SendMessageNow(event.getMessage()))
            return false;
    return true;
}

bool TavrinPort::SendSoftDisconnect()
{
    return mFactory.mSendSoftDisconnect(mClient, mIndex);
}

bool TavrinPort::CanSpeak()
{
    return mFactory.mCanSpeak(mClient, mIndex);
}

int TavrinPort::GetLockState()
{
    return mFactory.mGetLockState(mClient, mIndex);
}

// ---- JUCE ------------------------------------------------------------------------------------

namespace
{
/// alsa-lib's error lines (a machine without a sequencer device, say) as log lines.
void LogAlsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    // Text beyond 511 characters is cut, since vsnprintf keeps the last place for the terminating
    // zero.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, format, arguments);
#pragma GCC diagnostic pop
    va_end(arguments);
    CLog::GetInstance().Log("midi", CLog::kWarning, "ALSA: ", file != nullptr ? file : "", ":", line, " (",
                            function != nullptr ? function : "", ") ", text,
                            error != 0 ? std::string(": ") + snd_strerror(error) : std::string());
}

/// While it lasts, alsa-lib reports its errors to our log instead of the host's standard
/// error. alsa-lib has one handler per process: the one before comes back at the end, so the
/// host's own handler is never replaced for longer than one of our calls.
class AlsaErrorsToLog
{
public:
    // The initialiser reads the current handler before the body replaces it. In the other order
    // mPrevious would hold LogAlsaError and the host's handler would be lost.
    AlsaErrorsToLog() noexcept : mPrevious(snd_lib_error) { snd_lib_error_set_handler(&LogAlsaError); }
    ~AlsaErrorsToLog() { snd_lib_error_set_handler(mPrevious); }
    AlsaErrorsToLog(const AlsaErrorsToLog&) = delete;
    AlsaErrorsToLog& operator=(const AlsaErrorsToLog&) = delete;

private:
    snd_lib_error_handler_t mPrevious;
};

juce::Array<juce::MidiDeviceInfo> JuceMidiOutputs()
{
    const AlsaErrorsToLog alsaErrors;
    return juce::MidiOutput::getAvailableDevices();
}

// Both OpenPort overloads end here. An empty identifier is not passed to JUCE but treated as a
// failed opening, which is how an index outside the list turns into a log line and null.
std::unique_ptr<IMidiOutputPort> OpenJuceDevice(const juce::String& identifier)
{
    const AlsaErrorsToLog alsaErrors;
    try
    {
        std::unique_ptr<juce::MidiOutput> device = identifier.isNotEmpty() ? juce::MidiOutput::openDevice(identifier) : nullptr;
        if (device == nullptr)
            throw std::runtime_error("Couldn't open port");
        return std::make_unique<JuceMidiOutputPort>(std::move(device));
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("midi", CLog::kError, error.what());
        return nullptr;
    }
}
} // namespace

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::OpenPort(const std::string& name)
{
    return OpenJuceDevice(JuceCorvaneLib::Utf8ToJuce(name));
}

// The list is fetched anew for this call, so the index refers to the devices present now. With
// three devices, 3 or -1 becomes an empty identifier.
std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::OpenPort(int index)
{
    const juce::Array<juce::MidiDeviceInfo> devices = JuceMidiOutputs();
    return OpenJuceDevice(index >= 0 && index < devices.size() ? devices[index].identifier : juce::String());
}

std::vector<std::string> ListJuceMidiOutputNames()
{
    std::vector<std::string> names;
    for (const juce::MidiDeviceInfo& device : JuceMidiOutputs())
        names.push_back(device.name.toStdString());
    return names;
}

std::string JuceMidiOutputPortFactory::GetPortUnavailableMessage(const std::string& name)
{
    return "Couldn't open port " + name + ".";
}

JuceMidiOutputPort::JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> device) : mDevice(std::move(device)) {}

// Defined here, where juce::MidiOutput is a complete type; the header just forward-declares it,
// and unique_ptr needs the full type to delete it.
JuceMidiOutputPort::~JuceMidiOutputPort() = default;

bool JuceMidiOutputPort::SendMessageNow(const juce::MidiMessage& message)
{
    if (mDevice == nullptr)
        return false;
    // JUCE returns nothing from this call, so true says that a device was there, not that the
    // message arrived.
    mDevice->sendMessageNow(message);
    return true;
}

bool JuceMidiOutputPort::SendBuffer(const juce::MidiBuffer& buffer)
{
    if (mDevice == nullptr)
        return false;
    for (const juce::MidiMessageMetadata event : buffer)
        mDevice->sendMessageNow(event.getMessage());
    return true;
}

// The connection callback goes to the tavrin factory alone, so on the JUCE route it is not called.
// onLibraryMissing runs synchronously, before the fallback factory is returned, and may be empty.
std::unique_ptr<IMidiOutputPortFactory> CreateMidiOutputPortFactory(TavrinPortFactory::ConnectionCallback connection,
                                                                    const std::function<void()>& onLibraryMissing,
                                                                    const std::string& libraryPath)
{
    try
    {
        if (libraryPath.empty())
            return std::make_unique<TavrinPortFactory>(std::move(connection));
        return std::make_unique<TavrinPortFactory>(std::move(connection), libraryPath);
    }
    catch (const std::exception&)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "tavrin.dll not found !");
        if (onLibraryMissing)
            onLibraryMissing();
        return std::make_unique<JuceMidiOutputPortFactory>();
    }
}

} // namespace Corvane::WrapperLib
