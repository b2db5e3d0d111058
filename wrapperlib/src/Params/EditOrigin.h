#pragma once

#include <cstdint>
#include <initializer_list>

namespace Corvane
{

/// The origins of parameter changes that the controller gives a meaning to. Every change
/// travels with a signed 32-bit code (the host, preset and message roads carry the code, and
/// linked parameters and mappings pass it on unchanged); codes 0 to 12 are the controller's,
/// actions and GUI controllers that must recognise their own writes draw codes from
/// kFirstActionOwn upwards. How the edit road treats each code: BaseController::EditParam.
enum class EditOrigin : int32_t
{
    kHost = 0,             ///< host values (setParamNormalized, standalone-host notifications)
    kControllerOwn = 1,    ///< a change of the controller's own that is no user edit (stored silently)
    kEdit = 2,             ///< widgets, actions, MIDI learn, reserved-parameter updates, undo replays
    kProcessor = 3,        ///< values reported by the processor, restored state flags
    kLockedValues = 4,     ///< locked preset values written back after a load (stored silently)
    kMidiController = 5,   ///< a MIDI controller (or a controller keyboard's control) assigned to it
    kTakeoverDisplay = 6,  ///< an incoming controller position shown to listeners, never stored
    kUnassigned7 = 7,      ///< no producer; treated like an edit without forced forwarding
    kMapping = 8,          ///< macro and hardware mapping engine, the "PresetLoading" flag
    kUnassigned9 = 9,      ///< no producer; forwarded without the mapping step (also negative codes)
    kSingleShot = 10,      ///< a host gesture opened before and closed after the one edit
    kMacro = 11,           ///< macro-driven changes
    kNrpn = 12,            ///< (N)RPN messages
    kFirstActionOwn = 13,  ///< first code of the action-origin counter
};

/// The code an origin travels as.
constexpr int32_t OriginCode(EditOrigin origin) noexcept
{
    return static_cast<int32_t>(origin);
}

/// A travelling code against a named origin (C++20 derives the reversed and != forms).
constexpr bool operator==(int32_t code, EditOrigin origin) noexcept
{
    return code == OriginCode(origin);
}

/// True when the code is one of `origins`.
constexpr bool IsAnyOrigin(int32_t code, std::initializer_list<EditOrigin> origins) noexcept
{
    for (const EditOrigin origin : origins)
        if (code == origin)
            return true;
    return false;
}

/// Codes at or above the first drawn one, and negative codes, are nobody's named origin; the
/// edit road treats them like kUnassigned9.
constexpr bool IsDrawnOrForeignOrigin(int32_t code) noexcept
{
    return code < 0 || code >= OriginCode(EditOrigin::kFirstActionOwn);
}

} // namespace Corvane
