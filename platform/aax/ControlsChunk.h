#pragma once

// The controls chunk ('elck'): every parameter's normalized value in our own encoding,
// version AAX_ControlsChunkVersion (the README gives the byte layout).

#include "platform/aax/AAX.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::aax
{

class AAX_CParameterManager;

/// Bytes of the chunk's data for the current parameters (the header not counted).
uint32_t ControlsChunkDataSize(const AAX_CParameterManager& parameters);
/// Writes the data (ControlsChunkDataSize bytes) to `out`.
void WriteControlsChunkData(const AAX_CParameterManager& parameters, char* out);

/// One value read from a chunk: the parameter id and its normalized value.
using ControlsChunkValue = std::pair<std::string, double>;

/// Reads a whole controls chunk (fSize counts the header): every count and length is checked
/// against fSize before it is read, every id must name a parameter and every value be finite.
/// Returns AAX_SUCCESS with all the values, or the reason the chunk is refused with `values`
/// empty: AAX_ERROR_INCORRECT_CHUNK_SIZE (too short, a length beyond the end, bytes left
/// over), AAX_ERROR_UNSUPPORTED_CHUNK_VERSION, AAX_ERROR_INVALID_CHUNK_ID (not 'elck'),
/// AAX_ERROR_INVALID_PARAMETER_ID (an unknown id), AAX_ERROR_INVALID_ARGUMENT (a value that is
/// not a number in 0..1).
AAX_Result ReadControlsChunk(const AAX_SPlugInChunk& chunk, const AAX_CParameterManager& parameters,
                             std::vector<ControlsChunkValue>& values);

} // namespace platform::aax
