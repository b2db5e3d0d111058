/*
 * Turns two marker files into mode flags and rewrites one of them. Nothing is kept in memory, so
 * each read sees what the last successful write left on disk.
 */
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"

#include "basictools/xml/AtomicFileWrite.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;

SoundDesignModeFlags ReadSoundDesignModes() noexcept
{
    try
    {
        std::error_code error;
        // With an error_code, exists returns false on failure and does not throw, so a marker that
        // cannot be checked reads as absent.
        const bool validatorFound = fs::exists(GetModeMarkerPath(kValidatorMarker), error);
        const std::string soundDesignPath = GetModeMarkerPath(kSoundDesignMarker);
        if (!fs::exists(soundDesignPath, error))
            return {false, false, validatorFound};
        std::ifstream in(soundDesignPath, std::ios::binary);
        char first = 0;
        const bool hasByte = static_cast<bool>(in.get(first));
        return {true, !hasByte || first != '0', false};
    }
    catch (...)
    {
        return {};
    }
}

bool WriteSoundDesignMarker(bool soundDesignMode) noexcept
{
    // A marker that cannot be rewritten is not reported: the mode still changes for this session.
    try
    {
        const std::string path = GetModeMarkerPath(kSoundDesignMarker);
        std::error_code error;
        // The error is not looked at: the result rests on the write alone.
        fs::create_directories(fs::path(path).parent_path(), error);
        return WriteFileAtomically(path, soundDesignMode ? "1" : "0");
    }
    catch (...)
    {
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib
