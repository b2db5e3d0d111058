/*
 * Speaks texts through a client library that is loaded on the first non-empty text, with one
 * connection kept until the singleton is destroyed.
 */
#include "platform/linux/SpeechDispatcher.h"

#include "platform/linux/DynamicLibrary.h"

namespace platform
{
namespace
{
constexpr const char* kLibrary = "libspeechd.so.2";
constexpr const char* kClientName = "Tessaro";
constexpr int kModeSingle = 0;  ///< one connection without a thread of the library's own
constexpr int kPriorityText = 3; ///< an ordinary text, queued behind the ones before it
} // namespace

SpeechDispatcher& SpeechDispatcher::GetInstance()
{
    static SpeechDispatcher instance;
    return instance;
}

SpeechDispatcher::~SpeechDispatcher()
{
    // The connection goes first, because mClose points into the library that is unloaded next.
    if (mConnection != nullptr && mClose != nullptr)
        mClose(mConnection);
    CloseLibrary(mLibrary);
}

bool SpeechDispatcher::Connect()
{
    if (mTried)
        return mConnection != nullptr;
    // Set before the first step that can fail, so a failed load or connection is not tried again
    // for each text.
    mTried = true;
    std::string error;
    mLibrary = OpenLibrary(kLibrary, error);
    if (mLibrary == nullptr)
        return false;
    const auto open = reinterpret_cast<OpenFunction>(FindSymbol(mLibrary, "spd_open"));
    mSay = reinterpret_cast<SayFunction>(FindSymbol(mLibrary, "spd_say"));
    mClose = reinterpret_cast<CloseFunction>(FindSymbol(mLibrary, "spd_close"));
    if (open == nullptr || mSay == nullptr || mClose == nullptr)
        return false;
    mConnection = open(kClientName, "main", nullptr, kModeSingle);
    return mConnection != nullptr;
}

bool SpeechDispatcher::Speak(const std::string& text)
{
    // Held across Connect and mSay, so two threads can neither open twice nor use the connection
    // at once.
    const std::lock_guard<std::mutex> lock(mLock);
    if (text.empty() || !Connect())
        return false;
    return mSay(mConnection, kPriorityText, text.c_str()) >= 0;
}

} // namespace platform
