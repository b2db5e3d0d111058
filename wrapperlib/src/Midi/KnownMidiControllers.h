#pragma once

#include <array>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The hardware controllers MIDI learn knows by name, in table order: an entry's position is
/// its index among the per-controller default configurations. These texts are the controller
/// names everywhere in the system (controller definitions, keyboard families, menus).
inline constexpr std::array<std::string_view, 16> kKnownMidiControllers{
    "Generic MIDI Controller",
    "Generic 9 Knobs",
    "Generic 9 Knobs + 9 Faders",
    "Dorvel mk2",
    "Dorvel mk3",
    "Dorvel Marlet mk2",
    "Dorvel Marlet mk3",
    "Dorvel Vevivudid mk2",
    "Dorvel Vevivudid mk3",
    "Dorvel Vevivudid mk3 88",
    "Dorvel Pad mk2",
    "Virelo 2",
    "Virelo 3",
    "Virelo 3 Mini",
    "Virelo Studio",
    "Virelo Studio 61",
};

/// The keyboard layouts that name the factory configurations: "Generic", then the two families
/// of the maker's keyboards, each of which occurs inside several controller names above.
inline constexpr std::array<std::string_view, 3> kMidiControllerLayouts{"Generic", "Dorvel", "Virelo"};

/// Position of `name` in kKnownMidiControllers, -1 when it is not there.
int FindKnownMidiController(std::string_view name) noexcept;
/// Position of `name` in kKnownMidiControllers; 0 when it is not there, with an error in the log
/// unless the name is empty.
int KnownMidiControllerIndexOrFirst(std::string_view name);
/// Index of the first layout that occurs inside `controllerName`, 0 when none does.
int FindMidiControllerLayout(std::string_view controllerName) noexcept;
/// Whether `name` is one of the three layout names.
bool IsMidiControllerLayout(std::string_view name) noexcept;

} // namespace Corvane::JuceCorvaneLib
