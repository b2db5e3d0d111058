#pragma once

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

/// The parameter screen a mapped hardware control asks for: what the keyboard shows of the moved
/// parameter.
struct ParameterEvent
{
    uint8_t absolute = 0;
    std::string name;
    std::string valueText;
    int32_t value = 0; ///< 0..127
};

/// One keyboard event handed to the sysex user interface; only the payload of its kind is set.
struct ControllerEvent
{
    enum Kind : int32_t
    {
        kButton = 1,         ///< index, pressed
        kEncoderTurn = 2,    ///< steps, fraction
        kEncoderClick = 3,   ///< pressed
        kBackButton = 4,     ///< pressed
        kParameterValue = 5, ///< parameter
        kSplitPoint = 6,     ///< note, enabled
        kPartShift = 7,      ///< part, valueText, transpose, step
        kSoftConnect = 8,
    };

    int32_t kind = kSoftConnect;
    int32_t index = 0;
    bool pressed = false;
    int32_t steps = 0;
    float fraction = 0.0f;
    uint8_t note = 0;
    bool enabled = false;
    int32_t part = 0;
    std::string valueText;
    bool transpose = false;
    int32_t step = 0;
    ParameterEvent parameter;

    static ControllerEvent Button(int32_t index, bool pressed)
    {
        ControllerEvent event;
        event.kind = kButton;
        event.index = index;
        event.pressed = pressed;
        return event;
    }
    static ControllerEvent EncoderTurn(int32_t steps, float fraction)
    {
        ControllerEvent event;
        event.kind = kEncoderTurn;
        event.steps = steps;
        event.fraction = fraction;
        return event;
    }
    static ControllerEvent Pressed(Kind kind, bool pressed)
    {
        ControllerEvent event;
        event.kind = kind;
        event.pressed = pressed;
        return event;
    }
    static ControllerEvent Of(Kind kind)
    {
        ControllerEvent event;
        event.kind = kind;
        return event;
    }
};

} // namespace Corvane::WrapperLib
