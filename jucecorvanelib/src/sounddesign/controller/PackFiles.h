#pragma once

// The text files the export jobs name after a pack.

#include <fstream>
#include <string>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// Line end of the text files of the sound-design jobs.
inline constexpr const char* kPackFileLineEnd = "\r\n";
/// Status of an export file that cannot be created.
inline constexpr const char* kCannotOpenFile = "Error when trying to open file";

/// Opens (replacing) `folder` / pack + `suffix`; not open when the pack cannot name a file or the
/// file cannot be created.
std::ofstream OpenPackFile(const std::string& folder, const std::string& pack, const std::string& suffix);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
