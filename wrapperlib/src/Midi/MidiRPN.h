#pragma once

#include <cstdint>

namespace Corvane
{
class ParamDescriptor;
}

namespace Corvane::WrapperLib
{

/// Assembles incoming RPN and NRPN messages from their four control changes (99/101 and
/// 98/100 the parameter number, 6 and 38 the value). Message thread of the plug-in controller.
class MidiRPN
{
public:
    /// An assembled message; valid only when all four bytes had been received.
    struct Message
    {
        uint16_t number = 0;
        uint16_t value = 0;
        bool isNRPN = false;
        int channel = -1;
        bool valid = false;
    };

    MidiRPN() = default;
    virtual ~MidiRPN() = default;

    /// Feeds one incoming control change (7-bit value). Controllers other than 6, 38 and 98 to
    /// 101 change nothing. Returns the message that a data byte completed, else an invalid one.
    Message OnControlChange(int controller, uint8_t value, int channel);

    /// The message when all four bytes are there (the bytes are then cleared), else invalid.
    Message GetMessage();

private:
    static constexpr uint8_t kNotReceived = 0xFF;

    uint8_t mParamMSB = 0;
    uint8_t mParamLSB = 0;
    uint8_t mDataMSB = 0;
    uint8_t mDataLSB = 0;
    int mChannel = -1;
    bool mIsNRPN = false;
};

/// The 14-bit data value of an outgoing RPN or NRPN for a parameter value: the mapped value
/// times 8192 times the descriptor's RPN scale factor, as 14-bit two's complement. False (with
/// a warning in the log) when the value lies outside the mapping's range or the result does
/// not fit.
bool ConvertParamToRpnValue(float value, const ParamDescriptor& descriptor, uint16_t& out);

} // namespace Corvane::WrapperLib
