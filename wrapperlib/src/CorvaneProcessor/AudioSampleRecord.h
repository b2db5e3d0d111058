#pragma once

#include "wrapperlib/src/Params/ISamplesManager.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
struct AudioSampleCodec;
}

namespace Corvane::WrapperLib
{

/// The bytes an audio-sample parameter holds as its value, stored in presets and plug-in
/// states: a portable binary archive (little-endian, header on) of the record. After the
/// header ("serialization::archive", library version 10, flags 0, tracking 0, class version
/// 0) come the 256 path bytes, then the path length, the tag and the folder index as portable
/// integers (0 is the byte 0; any other value a size byte n, negative for negative values,
/// followed by n magnitude bytes, least significant first).
std::vector<uint8_t> SerializeAudioSample(const ISamplesManager::AudioSample& sample);

/// The record of SerializeAudioSample's bytes. Empty input, or a first byte of zero, gives the
/// empty record silently. A malformed archive (wrong signature, library version above 10, an
/// integer wider than its field, a path length outside 0..255, bytes that end early) is logged
/// (category "parameters") and gives the record as far as it was read; the path always ends
/// in a zero byte and is zero beyond its length. Never throws.
ISamplesManager::AudioSample DeserializeAudioSample(std::span<const uint8_t> bytes) noexcept;

/// The sound-design tools' codec over these two (the tool and the editor's window use it).
JuceCorvaneLib::SoundDesignManager::AudioSampleCodec AudioSampleRecordCodec();

} // namespace Corvane::WrapperLib
