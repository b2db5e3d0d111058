#pragma once

// What the free rivoz roll's sources share: the note tests and sizes, and the one-edit wrapper.

#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRoll.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace FreeRollShared
{
inline constexpr float kMinLength = 0.1f;

inline bool Selected(const FreeNote& note) noexcept
{
    return (note.mFlags & DeclarativeUI::kRivozNoteSelected) != 0;
}
} // namespace FreeRollShared

template <std::uint32_t N> template <class Edit> void FreeRivozRoll<N>::AsOneEdit(Edit&& edit)
{
    if (mFollowingModel)
    {
        edit();
        return;
    }
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const bool held = scope.IsPressHeld();
    if (!held)
        scope.BeginPress();
    edit();
    if (!held)
        scope.EndPress();
}

template <std::uint32_t N> template <class Edit> void FreeRivozRoll<N>::FollowModel(Edit&& edit)
{
    const bool following = std::exchange(mFollowingModel, true);
    edit();
    mFollowingModel = following;
}

} // namespace Corvane::JuceCorvaneLib
