#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace Corvane::WrapperLib
{

/// The controller names that select a keyboard family or behaviour by exact comparison.
inline constexpr const char* kGenericMidiControllerName = "Generic MIDI Controller";
inline constexpr const char* kGeneric9KnobsName = "Generic 9 Knobs";
inline constexpr const char* kGeneric9KnobsFadersName = "Generic 9 Knobs + 9 Faders";
/// The full-size keyboard, whose screens come from a generated sysex description.
inline constexpr const char* kDorvelMk3Name = "Dorvel mk3";
/// The smaller keyboard: its own browser state machine, and buttons that send a value and
/// its release alike.
inline constexpr const char* kDorvelMarletMk3Name = "Dorvel Marlet mk3";
/// The essential edition of the full-size family.
inline constexpr const char* kDorvelVevivudidMk3Name = "Dorvel Vevivudid mk3";
/// The keyboard whose encoders send relative steps that the controller accumulates.
inline constexpr const char* kVirelo3Name = "Virelo 3";

/// The hardware controllers MIDI learn knows by name, in table order: an entry's position is
/// its index among the per-controller default configurations. These texts are the controller
/// names everywhere in the system (controller definitions, keyboard families, menus).
inline constexpr std::array<std::string_view, 16> kKnownMidiControllers{
    kGenericMidiControllerName,
    kGeneric9KnobsName,
    kGeneric9KnobsFadersName,
    "Dorvel mk2",
    kDorvelMk3Name,
    "Dorvel Marlet mk2",
    kDorvelMarletMk3Name,
    "Dorvel Vevivudid mk2",
    kDorvelVevivudidMk3Name,
    "Dorvel Vevivudid mk3 88",
    "Dorvel Pad mk2",
    "Virelo 2",
    kVirelo3Name,
    "Virelo 3 Mini",
    "Virelo Studio",
    "Virelo Studio 61",
};

/// Whether `name` is one of the three generic controller layouts.
constexpr bool IsGenericMidiControllerName(std::string_view name) noexcept
{
    return name == kGenericMidiControllerName || name == kGeneric9KnobsName || name == kGeneric9KnobsFadersName;
}

/// Names under which earlier releases saved the keyboards of the two families (in host states),
/// with the current name of each; exact comparison. Earlier releases spelt the generation in
/// capitals and roman numerals.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kLegacyMidiControllerNames{{
    {"Dorvel MkII", "Dorvel mk2"},
    {"Dorvel MKII", "Dorvel mk2"},
    {"Dorvel MkIII", "Dorvel mk3"},
    {"Dorvel MKIII", "Dorvel mk3"},
    {"Dorvel Marlet MkIII", kDorvelMarletMk3Name},
    {"Dorvel Vevivudid MkIII", "Dorvel Vevivudid mk3"},
    {"Virelo II", "Virelo 2"},
    {"Virelo III", kVirelo3Name},
    {"Virelo MkIII", kVirelo3Name},
}};

/// The current name of a controller saved as `saved`: its entry in kLegacyMidiControllerNames,
/// else `saved` itself.
std::string_view CurrentMidiControllerName(std::string_view saved) noexcept;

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

} // namespace Corvane::WrapperLib
