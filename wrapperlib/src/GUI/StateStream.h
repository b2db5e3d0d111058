#pragma once

// The bytes the plug-in hands a VST3 host as its state, and how a preset record is found again
// in a stream a host gives back (which may carry a prefix and several archives).

#include <pluginterfaces/base/ibstream.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
struct PresetData;
}

namespace Corvane::WrapperLib
{

/// The header signature that opens every state archive (25 bytes, no terminating zero).
inline constexpr std::string_view kStateArchiveSignature = "22 serialization::archive";
/// Largest host state read into memory; longer streams are refused before any allocation.
inline constexpr std::uint64_t kMaxStateStreamBytes = std::uint64_t(512) << 20;
/// Cap on the signatures a scan of a whole blob collects (FindArchiveSignatures); the hostile-input
/// bench scans with it. Reading a state does not use it: it looks for two signatures at most.
inline constexpr std::size_t kMaxStateArchiveAttempts = 16;

/// Writes the record as one text archive in a single `write`; a short write is logged
/// ("error while writing in IBstream"). Throws what the archive codec throws.
void WriteStateArchive(Steinberg::IBStream& stream, JuceCorvaneLib::PresetData& preset);

/// True when more than 25 bytes remain after the current position and they begin with the
/// signature. The position is unchanged afterwards.
bool HasArchiveSignature(Steinberg::IBStream& stream);

/// Seeks the stream to the archive a host stream most likely holds (the second signature when
/// there are several, the only one, or 0 after "No VST3 State found in IBstream"). Always true.
bool ReadStateArchives(Steinberg::IBStream& stream);

/// Reads one archive from the bytes at the current position into `preset`; bytes after it are
/// ignored and the stream is left at its end. Throws CException when no archive parses.
JuceCorvaneLib::PresetData& ReadPresetFromStream(JuceCorvaneLib::PresetData& preset, Steinberg::IBStream& stream);

/// The bytes from the current position to the end. A stream that cannot tell its length or is
/// longer than kMaxStateStreamBytes throws CException before anything is allocated; a short
/// read is logged ("error while reading in IBstream") and what arrived is kept.
std::string ReadStreamToEnd(Steinberg::IBStream& stream);

/// Whether `bytes` begin with the signature and hold more than it, the rule of HasArchiveSignature.
inline bool StartsWithArchiveSignature(std::string_view bytes) noexcept
{
    return bytes.size() > kStateArchiveSignature.size() && bytes.starts_with(kStateArchiveSignature);
}

/// Offsets of every occurrence of the signature in `bytes` (each search starts one byte after
/// the previous find), at most `limit` of them.
std::vector<std::size_t> FindArchiveSignatures(std::string_view bytes, std::size_t limit = SIZE_MAX);

/// Parses one archive starting at `offset` of `bytes` into `preset` (replaced). Throws
/// CException on any fault; `preset` must then not be used.
void ParseStateArchive(std::string_view bytes, std::size_t offset, JuceCorvaneLib::PresetData& preset);

} // namespace Corvane::WrapperLib
