#pragma once

// Reader of the state a VST2 host saved: an optional 'VstW' header, then a 'CcnK' bank of
// kind 'FBCh' (opaque chunk) or 'FxBk' (programs, no chunk), or a 'CcnK' program of kind
// 'FPCh' (opaque chunk). Header fields are big-endian.
// It stands in for the SDK's reader, which the SDK copy on this system lacks.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::vst3
{

/// What the reader found at the start of a byte run.
struct Vst2State
{
    bool recognised = false; ///< a VST2 bank or program header of a known kind, whatever the plug-in id
    std::string chunk;       ///< the chunk's bytes; empty for 'FxBk' and for an empty chunk
    int32_t pluginId = 0;    ///< the bank's plug-in id (informative only)
};

/// Reads a VST2 bank or program from the start of `bytes`. Every size is checked against the bytes that
/// remain before anything is copied; a truncated or oversized header is not recognised.
Vst2State ReadVst2State(std::string_view bytes);

} // namespace platform::vst3
