#pragma once

#include <cstdint>
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

/// The entries of the maker's instrument table that processor hosting needs: the table name of
/// an instrument id (for timing labels) and the instrument a processor library path names.
/// This product declares one instrument; every other id has no name here.
struct KnownInstruments
{
    static constexpr int32_t kTessaroId = JuceCorvaneLib::kProductInstrumentId;

    /// The table name of `instrumentId`; empty for ids without a name.
    static std::string_view GetName(int32_t instrumentId) noexcept;
    /// The id of the first path component (folder or file name without extension) that names an
    /// instrument of the table; 0 when none does.
    static int32_t FindInPath(std::string_view path);
};

} // namespace Corvane::WrapperLib
