#pragma once

#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <vector>

namespace Corvane::WrapperLib
{

/// One processor output that the message thread shows: a parameter the processor drives
/// (meters, gain reduction, CPU load, tooltip text), with the value last read from it.
struct SlotOutputEntry
{
    int32_t mParamId = -1;          ///< global id; bit 31 set for internal parameters
    int32_t mProcessorParamId = -1; ///< the processor's own id of the parameter
    ParamValue mValue;              ///< a float, or data read into the value's own storage
    uint32_t mByteSize = 4;         ///< bytes of mValue that the last read filled
    uint32_t mHandlerParamId = 0;   ///< the id the slot handler reads the value by
};

/// The output entries of one slot, built for one processor: the primary list is refreshed
/// after every collection period, the secondary list only while the slot's editor is visible.
struct SlotOutputRecord
{
    std::vector<SlotOutputEntry> mPrimary;
    std::vector<SlotOutputEntry> mSecondary;
    int32_t mProcessorId = -1;
};

} // namespace Corvane::WrapperLib
