/*
 * Assembles RPN and NRPN messages from single control changes and converts parameter values to
 * 14-bit data. OnControlChange stores bytes until GetMessage finds the set complete and clears it;
 * ConvertParamToRpnValue stands apart and keeps no state.
 */
#include "wrapperlib/src/Midi/MidiRPN.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cmath>

namespace Corvane::WrapperLib
{

// Controllers that don't belong to the sequence leave before the channel test, so they can't
// discard data bytes. The two data bytes may come in either order: 101=0, 100=2, 6=64, 38=0
// completes number 2 with value 8192 on the last byte.
MidiRPN::Message MidiRPN::OnControlChange(int controller, uint8_t value, int channel)
{
    switch (controller)
    {
    case 6:
    case 38:
    case 98:
    case 99:
    case 100:
    case 101:
        break;
    default:
        return {};
    }
    if (channel != mChannel)
    {
        mDataMSB = kNotReceived;
        mDataLSB = kNotReceived;
        mChannel = channel;
    }
    switch (controller)
    {
    case 99:
    case 101:
        mParamMSB = value;
        mIsNRPN = controller == 99;
        mDataMSB = kNotReceived;
        mDataLSB = kNotReceived;
        return {};
    case 98:
    case 100:
        mParamLSB = value;
        mIsNRPN = controller == 98;
        mDataMSB = kNotReceived;
        mDataLSB = kNotReceived;
        return {};
    case 6:
        mDataMSB = value;
        return GetMessage();
    default:
        mDataLSB = value;
        return GetMessage();
    }
}

MidiRPN::Message MidiRPN::GetMessage()
{
    // kNotReceived has its top bit set and a 7-bit value has not, so one test of the combined
    // bytes finds a missing one.
    if (((mParamMSB | mParamLSB | mDataMSB | mDataLSB) & 0x80) != 0)
        return {};
    Message message;
    message.number = static_cast<uint16_t>(mParamMSB * 128 + mParamLSB);
    message.value = static_cast<uint16_t>(mDataMSB * 128 + mDataLSB);
    message.isNRPN = mIsNRPN;
    message.channel = mChannel;
    message.valid = true;
    if (CLog::GetInstance().IsEnabled("midi", CLog::kDebug))
    {
        const char* kind = mIsNRPN ? "NPRN" : "RPN";
        CLog::GetInstance().Log("midi", CLog::kDebug, "<== ", kind, " Param MSB : ", int(mParamMSB),
                                " LSB : ", int(mParamLSB), " => ", int(message.number));
        CLog::GetInstance().Log("midi", CLog::kDebug, "<== ", kind, " Data  MSB : ", int(mDataMSB),
                                " LSB : ", int(mDataLSB), " => ", int(message.value));
    }
    mParamMSB = kNotReceived;
    mParamLSB = kNotReceived;
    mDataMSB = kNotReceived;
    mDataLSB = kNotReceived;
    mIsNRPN = false;
    return message;
}

bool ConvertParamToRpnValue(float value, const ParamDescriptor& descriptor, uint16_t& out)
{
    const PotardMapper& mapping = descriptor.mMapping;
    const float min = mapping.GetMin();
    const float max = mapping.GetMax();
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(value >= min) || value > max)
    {
        CLOG("parameters", CLog::kWarning,
             "Converting param to RPN or NRPN failed due to out of mapping range. Value : ", value,
             " / Mapping Min : ", min, " / Mapping Max : ", max);
        return false;
    }
    const float d = mapping.NormalizedToValue(value);
    // The range is tested in floating point: a product beyond 16 bits has no integer value.
    const double product = std::fabs(static_cast<double>(d)) * 8192.0 * static_cast<double>(descriptor.mRpnScaleFactor);
    if (!(product < 65536.0))
    {
        CLOG("parameters", CLog::kWarning, "Converting param to RPN or NRPN failed: value out of range. Value : ", value);
        return false;
    }
    uint32_t n = static_cast<uint32_t>(product);
    // With a scale of 1, d = 1.0 gives 8192, stored as 8191, and d = -0.5 gives 16384 - 4096 =
    // 12288.
    if (d >= 0.0f)
    {
        if (n == 8192)
            n = 8191;
        if (n == 4096)
            n = 4095;
    }
    else
        n = 16384u - n;
    bool result;
    // A negative d too small to survive truncation leaves n at 16384, one past 14 bits, and
    // becomes 16383.
    if (n == 16384)
    {
        n = 16383;
        result = true;
    }
    else
        result = n < 16384;
    out = static_cast<uint16_t>(n);
    return result;
}

} // namespace Corvane::WrapperLib
