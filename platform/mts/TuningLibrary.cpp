/*
 * Finds the process-wide tuning master: an override if one is set, else a library loaded once from
 * the common-files folder. The constructor binds the C functions by name, and the virtual methods
 * forward to them, answering neutrally where a pointer is null.
 */
#include "platform/mts/TuningLibrary.h"

#include "platform/linux/DynamicLibrary.h"
#include "platform/linux/KnownFolders.h"

#include <atomic>
#include <cmath>

namespace platform::mts
{
namespace
{
std::atomic<ITuningMaster*> gOverride{nullptr};

template <typename Function>
Function Bind(void* handle, const char* name) noexcept
{
    return reinterpret_cast<Function>(FindSymbol(handle, name));
}
} // namespace

double EqualTemperedFrequency(int note) noexcept
{
    // Twelve notes make an octave: note 81 gives 440 * 2^(12/12) = 880 Hz.
    return 440.0 * std::exp2((note - 69) / 12.0);
}

ITuningMaster* DefaultTuningMaster() noexcept
{
    if (ITuningMaster* master = gOverride.load(std::memory_order_acquire))
        return master;
    // Reached only without an override, so a test that sets one first does not load the real
    // library through this call.
    TuningLibrary& library = TuningLibrary::Instance();
    return library.IsBound() ? &library : nullptr;
}

void SetTuningMasterOverride(ITuningMaster* master) noexcept
{
    gOverride.store(master, std::memory_order_release);
}

TuningLibrary::TuningLibrary(const std::string& path)
{
    if (path.empty() || path.front() != '/')
    {
        mError = "the tuning library path is not absolute: \"" + path + "\"";
        return;
    }
    mHandle = OpenLibrary(path, mError);
    if (mHandle == nullptr)
        return;
    mHasMaster = Bind<BoolFunction>(mHandle, symbols::kHasMaster);
    // IsBound looks at this pointer alone, so a file without the master query must end up unbound.
    if (mHasMaster == nullptr)
    {
        mError = std::string(path) + " has no " + symbols::kHasMaster;
        CloseLibrary(mHandle);
        // Cleared so that the destructor does not close the same handle again.
        mHandle = nullptr;
        return;
    }
    // These four may stay null without an error; each forwarding method tests its own pointer.
    mRegister = Bind<VoidFunction>(mHandle, symbols::kRegisterClient);
    mDeregister = Bind<VoidFunction>(mHandle, symbols::kDeregisterClient);
    mShouldFilter = Bind<FilterFunction>(mHandle, symbols::kShouldFilterNote);
    mTable = Bind<TableFunction>(mHandle, symbols::kGetTuningTable);
}

TuningLibrary::~TuningLibrary()
{
    CloseLibrary(mHandle);
}

TuningLibrary& TuningLibrary::Instance()
{
    // Loaded once for the life of the process (function-local static: thread-safe), on the
    // first processor construction - never on the audio thread.
    static TuningLibrary library(StandardPath());
    return library;
}

std::string TuningLibrary::StandardPath()
{
    std::string commonFiles;
    // The constructor refuses the empty path, so an unknown folder leaves the library unbound with
    // an error text.
    if (!FindKnownFolder(KnownFolder::CommonFiles, commonFiles))
        return {};
    return commonFiles + "/" + kTuningLibraryFolder + "/" + kTuningLibraryFile;
}

void TuningLibrary::RegisterClient() noexcept
{
    if (mRegister != nullptr)
        mRegister();
}

void TuningLibrary::DeregisterClient() noexcept
{
    if (mDeregister != nullptr)
        mDeregister();
}

bool TuningLibrary::HasMaster() noexcept
{
    return mHasMaster != nullptr && mHasMaster();
}

bool TuningLibrary::ShouldFilterNote(uint8_t note, uint8_t channel) noexcept
{
    return mShouldFilter != nullptr && mShouldFilter(static_cast<char>(note & 0x7F), static_cast<char>(channel & 0x0F));
}

const double* TuningLibrary::GetTuningTable() noexcept
{
    return mTable != nullptr ? mTable() : nullptr;
}

} // namespace platform::mts
