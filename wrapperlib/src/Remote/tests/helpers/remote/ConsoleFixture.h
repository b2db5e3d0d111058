#pragma once
// A console over a fake parameter road with real descriptor tables, its socket in a private
// temporary runtime folder, and a standalone listener that records the MIDI it is handed.

#include "helpers/ActionsTestHarness.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"
#include "wrapperlib/src/Remote/RemoteController.h"

#include <cstring>
#include <cstdlib>
#include <optional>

namespace Corvane::WrapperLib::ConsoleTesting
{
using namespace Corvane;
using namespace Corvane::WrapperLib;

/// Points the console sockets at a fresh private folder for the life of the object.
class RuntimeFolder
{
public:
    RuntimeFolder()
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            mOld = old;
        ::setenv("XDG_RUNTIME_DIR", mTree.Root().c_str(), 1);
    }
    ~RuntimeFolder()
    {
        if (mOld)
            ::setenv("XDG_RUNTIME_DIR", mOld->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    const std::string& Root() const { return mTree.Root(); }

private:
    TempTree mTree;
    std::optional<std::string> mOld;
};

/// The standalone application's side: keeps every MIDI message it is handed.
class MidiRecorder : public WrapperLib::IStandaloneHostListener
{
public:
    void OnHostNotification(int32_t code, const void* data, uint64_t size) override
    {
        if (code != 3 || data == nullptr || size != sizeof(uint64_t) + sizeof(const void*))
        {
            return;
        }
        // Read as the application does: the byte count first, then the pointer to the bytes.
        uint64_t count = 0;
        const void* pointer = nullptr;
        std::memcpy(&count, data, sizeof count);
        std::memcpy(&pointer, static_cast<const uint8_t*>(data) + sizeof count, sizeof pointer);
        const auto* bytes = static_cast<const uint8_t*>(pointer);
        messages.emplace_back(bytes, bytes + count);
    }
    std::vector<std::vector<uint8_t>> messages;
};

inline std::string NextServerName()
{
    static int next = 0;
    return "Console" + std::to_string(next++) + ".control";
}
} // namespace Corvane::WrapperLib::ConsoleTesting
