#pragma once

#include "wrapperlib/src/Params/ISamplesManager.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace Corvane::WrapperLib
{

/// The bytes an audio-sample parameter holds as its value: the 256 raw path bytes, the path
/// length as a little-endian 8-byte integer, then the tag and the folder index as
/// little-endian 4-byte integers (272 bytes).
std::vector<uint8_t> SerializeAudioSample(const ISamplesManager::AudioSample& sample);

/// Bytes of the record SerializeAudioSample writes.
inline constexpr size_t kAudioSampleRecordSize = FixedString256::kCapacity + 16;

/// The record of SerializeAudioSample's bytes. Empty input, or a first byte of zero (an empty
/// path), gives the empty record. A record that is too short or whose length field lies
/// outside 0..255 is logged (category "parameters") and gives the empty record; the path is
/// always re-assigned, so its buffer is zero beyond the text whatever the input held.
ISamplesManager::AudioSample DeserializeAudioSample(std::span<const uint8_t> bytes);

} // namespace Corvane::WrapperLib
