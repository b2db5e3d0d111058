#pragma once

#include <mutex>
#include <string>

namespace platform
{

/// Spoken texts through speech-dispatcher, the Linux desktop's speech service. Its client
/// library ("libspeechd.so.2") is loaded at the first text, never linked: without the library
/// or the service every text is dropped, and the caller is never told of an error.
class SpeechDispatcher
{
public:
    static SpeechDispatcher& GetInstance();
    ~SpeechDispatcher();
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    /// Queues the UTF-8 text for speaking; false when there is nothing to speak it with.
    bool Speak(const std::string& text);

private:
    SpeechDispatcher() = default;
    /// Loads the library and opens the connection once; false when either failed.
    bool Connect();

    using OpenFunction = void* (*)(const char*, const char*, const char*, int);
    using SayFunction = int (*)(void*, int, const char*);
    using CloseFunction = void (*)(void*);

    std::mutex mLock;
    bool mTried = false;
    void* mLibrary = nullptr;
    void* mConnection = nullptr;
    SayFunction mSay = nullptr;
    CloseFunction mClose = nullptr;
};

} // namespace platform
