#pragma once

#include "platform/mts/TuningMaster.h"

#include <string>

namespace platform::mts
{

/// Name of the tuning library file and of the folder it is installed in, under the machine's
/// common-files folder (platform::KnownFolder::CommonFiles): <CommonFiles>/MTS-ESP/libMTS.so.
inline constexpr const char* kTuningLibraryFolder = "MTS-ESP";
inline constexpr const char* kTuningLibraryFile = "libMTS.so";

/// The binary contract of the tuning library, as we call it: plain C functions, all of them
/// optional except the master query. A missing function answers as "no master".
///   void          MTS_RegisterClient(void);
///   void          MTS_DeregisterClient(void);
///   bool          MTS_HasMaster(void);
///   bool          MTS_ShouldFilterNote(char note, char channel);
///   const double* MTS_GetTuningTable(void);   // 128 frequencies in Hz
namespace symbols
{
inline constexpr const char* kRegisterClient = "MTS_RegisterClient";
inline constexpr const char* kDeregisterClient = "MTS_DeregisterClient";
inline constexpr const char* kHasMaster = "MTS_HasMaster";
inline constexpr const char* kShouldFilterNote = "MTS_ShouldFilterNote";
inline constexpr const char* kGetTuningTable = "MTS_GetTuningTable";
} // namespace symbols

/// The outside tuning library, loaded by absolute path and bound once. When the file is
/// absent or lacks its master query the object stays unbound and every query answers that
/// no master is present.
class TuningLibrary final : public ITuningMaster
{
public:
    /// Loads and binds `path` (absolute; anything else is refused and leaves it unbound).
    explicit TuningLibrary(const std::string& path);
    ~TuningLibrary() override;

    TuningLibrary(const TuningLibrary&) = delete;
    TuningLibrary& operator=(const TuningLibrary&) = delete;

    /// The library of this process, loaded from the common-files folder on first use
    /// (thread-safe). Its path is StandardPath().
    static TuningLibrary& Instance();
    /// <CommonFiles>/MTS-ESP/libMTS.so, or "" when the common-files folder is unknown.
    static std::string StandardPath();

    bool IsBound() const noexcept { return mHasMaster != nullptr; }
    /// Why the library is not bound ("" when it is).
    const std::string& GetErrorText() const noexcept { return mError; }

    void RegisterClient() noexcept override;
    void DeregisterClient() noexcept override;
    bool HasMaster() noexcept override;
    bool ShouldFilterNote(uint8_t note, uint8_t channel) noexcept override;
    const double* GetTuningTable() noexcept override;

private:
    using VoidFunction = void (*)();
    using BoolFunction = bool (*)();
    using FilterFunction = bool (*)(char, char);
    using TableFunction = const double* (*)();

    void* mHandle = nullptr;
    std::string mError;
    VoidFunction mRegister = nullptr;
    VoidFunction mDeregister = nullptr;
    BoolFunction mHasMaster = nullptr;
    FilterFunction mShouldFilter = nullptr;
    TableFunction mTable = nullptr;
};

} // namespace platform::mts
