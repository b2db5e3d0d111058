#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/MidiControllerSlots.h"
#include "wrapperlib/src/Params/ParametersParsingHelper.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{

// The parameters that every instrument has besides those its description declares: host
// parameters through which hardware controllers browse presets and drive the editor, the
// program-change and MPE parameters, the block of MIDI CC helpers that carries every MIDI
// controller of every channel through the host, and internal parameters for MIDI learn,
// polyphony, the host type and similar state. The description loader appends them while it
// reads the parameter sections and checks the mandatory ones afterwards; the controller finds
// them by the name tables below, whose order is the index it uses.

/// A reserved VST3 controller parameter and the controller number it is bound to.
struct Vst3ControllerParam
{
    std::string_view mName;
    int32_t mController;
};

/// The standard MIDI controller parameters a description declares when it supports them.
inline constexpr std::array<Vst3ControllerParam, 14> kVst3ControllerParams = {{
    {"VST3_PitchBend", 129},
    {"VST3_AfterTouch", 128},
    {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66},
    {"VST3_CtrlSoftPedalOnOff", 67},
    {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},
    {"VST3_CtrlBreath", 2},
    {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},
    {"VST3_CtrlOmniModeOff", 124},
    {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126},
    {"VST3_CtrlPolyModeOn", 127},
}};

/// The reserved host parameters, in the controller's table order. The first four name the
/// first member of a family of 16 (suffixes 0 to 15).
inline constexpr std::array<std::string_view, 34> kReservedVstParamNames = {
    "MPE_PitchBend_0",
    "MPE_Aftertouch_0",
    "MPE_Brightness_0",
    "VST_ProgramChange_0",
    "Select Preset Timeout",
    "Browse Preset",
    "Validate Preset",
    "Browse Filter",
    "Validate Filter",
    "Select Multi Filter",
    "Clear Filters",
    "Active Filter Preset",
    "Active Filter Category",
    "Browse Back",
    "SendValuesToMIDIController",
    "Previous Preset",
    "Next Preset",
    "HW Controller Shift",
    "Oct Minus",
    "Oct Plus",
    "Select DorvelMk2 Filter",
    "MPE_GlobalBrightness",
    "HardwareSaveControl",
    "HardwareUndoControl",
    "HardwareRedoControl",
    "HardwareDisplayControl1",
    "HardwareDisplayControl2",
    "HardwareDisplayControl3",
    "HardwareDisplayControl4",
    "HardwareDisplayControl5",
    "HardwareDisplayControl6",
    "HardwareDisplayControl7",
    "HardwareDisplayControl8",
    "HardwareBackControl",
};

/// Indices into kReservedVstParamNames: the one table of their numbers.
enum ReservedVstParamIndex : uint32_t
{
    kVstMpePitchBend0 = 0,
    kVstMpeAftertouch0 = 1,
    kVstMpeBrightness0 = 2,
    kVstProgramChange0 = 3,
    kVstSelectPresetTimeout = 4,
    kVstBrowsePreset = 5,
    kVstValidatePreset = 6,
    kVstBrowseFilter = 7,
    kVstValidateFilter = 8,
    kVstSelectMultiFilter = 9,
    kVstClearFilters = 10,
    kVstActiveFilterPreset = 11,
    kVstActiveFilterCategory = 12,
    kVstBrowseBack = 13,
    kVstSendValuesToMidiController = 14,
    kVstPreviousPreset = 15,
    kVstNextPreset = 16,
    kVstHwControllerShift = 17,
    kVstOctMinus = 18,
    kVstOctPlus = 19,
    kVstSelectDorvelMk2Filter = 20,
    kVstMpeGlobalBrightness = 21,
    kVstHardwareSaveControl = 22,
    kVstHardwareUndoControl = 23,
    kVstHardwareRedoControl = 24,
    kVstHardwareDisplayControl1 = 25,
    kVstHardwareDisplayControl2 = 26,
    kVstHardwareDisplayControl3 = 27,
    kVstHardwareDisplayControl4 = 28,
    kVstHardwareDisplayControl5 = 29,
    kVstHardwareDisplayControl6 = 30,
    kVstHardwareDisplayControl7 = 31,
    kVstHardwareDisplayControl8 = 32,
    kVstHardwareBackControl = 33,
    kReservedVstParamCount = 34,
};
static_assert(kReservedVstParamCount == kReservedVstParamNames.size());
static_assert(kReservedVstParamNames[kVstProgramChange0] == "VST_ProgramChange_0");
static_assert(kReservedVstParamNames[kVstHardwareBackControl] == "HardwareBackControl");

/// The reserved internal parameters, in the controller's table order.
inline constexpr std::array<std::string_view, 25> kReservedInternalParamNames = {
    "__Mapped__0",
    "__HW_Mapped__0",
    "MIDI Assign",
    "CurrentParamIdSelectedForMidiCCAssignment",
    "ParamIdMidiAssignmentChanged",
    "MIDI Channel",
    "CPU",
    "MIDI Controller",
    "MidiControllerName",
    "Hardware Display",
    "Preview Mode",
    "Hardware DorvelMk2 Filter Mode",
    "Hardware DorvelMk2 Filter Display",
    "MIDITakeOverMode",
    "GUI Visible",
    "PluginHostType",
    "PolyLimiter",
    "PolyBudget",
    "PolyMaxAllowedCPU",
    "HardwareMappingChanged",
    "EnableAccessibility",
    "HardwareReceiveSoftConnect",
    "HardwareSendSoftConnect",
    "WarnSafetyClip",
    "GlobalInputMidiChannel",
};

/// Indices into kReservedInternalParamNames: the one table of their numbers.
enum ReservedInternalParamIndex : uint32_t
{
    kReservedMapped = 0,
    kReservedHwMapped = 1,
    kReservedMidiAssign = 2,
    kReservedCurrentParamIdForMidiCC = 3,
    kReservedMidiAssignmentChanged = 4,
    kReservedMidiChannel = 5,
    kReservedCpu = 6,
    kReservedMidiController = 7,
    kReservedMidiControllerName = 8,
    kReservedHardwareDisplay = 9,
    kReservedPreviewMode = 10,
    kReservedDorvelFilterMode = 11,
    kReservedDorvelFilterDisplay = 12,
    kReservedMidiTakeOverMode = 13,
    kReservedGuiVisible = 14,
    kReservedPluginHostType = 15,
    kReservedPolyLimiter = 16,
    kReservedPolyBudget = 17,
    kReservedPolyMaxAllowedCPU = 18,
    kReservedHardwareMappingChanged = 19,
    kReservedEnableAccessibility = 20,
    kReservedHardwareReceiveSoftConnect = 21,
    kReservedHardwareSendSoftConnect = 22,
    kReservedWarnSafetyClip = 23,
    kReservedGlobalInputMidiChannel = 24,
    kReservedInternalParamCount = 25,
};
static_assert(kReservedInternalParamCount == kReservedInternalParamNames.size());
static_assert(kReservedInternalParamNames[kReservedMidiAssign] == "MIDI Assign");
static_assert(kReservedInternalParamNames[kReservedMidiChannel] == "MIDI Channel");
static_assert(kReservedInternalParamNames[kReservedGuiVisible] == "GUI Visible");
static_assert(kReservedInternalParamNames[kReservedGlobalInputMidiChannel] == "GlobalInputMidiChannel");

/// The helper parameters: declared by the description, never created by the loader; the
/// controller uses a missing one as absent. Names ending in 1 are the first of a family.
inline constexpr std::array<std::string_view, 69> kHelperParamNames = {
    "KeyboardNote1",
    "NoteColor1",
    "SlotActive1",
    "ControllerTabSelect1",
    "PresetLoading",
    "PresetMode",
    "GUI Size",
    "Anti-aliasing",
    "FrameLimiter",
    "Mono",
    "MonoInput",
    "MonoOutput",
    "MapAssignModeOn",
    "MapControllerTab",
    "Macro Edited",
    "CurrentMapAssignTargetParamId",
    "MacroAssignedParamIdChanged",
    "FirstPlayableNote",
    "MultiCore",
    "StandaloneTempo",
    "StandaloneTempoExternalSync",
    "Split Mode",
    "Split Point",
    "Bass On/Off",
    "Grey Keys",
    "Lower Split",
    "Upper Split",
    "MIDI Mode",
    "Rivoz Model",
    "Slot1_LowNote",
    "Slot1_HighNote",
    "Slot1_MidiChannel",
    "Slot1_Transpose",
    "Slot1_TransposeOctave",
    "Slot2_LowNote",
    "Slot2_HighNote",
    "Slot2_MidiChannel",
    "Slot2_Transpose",
    "Slot2_TransposeOctave",
    "StartPage",
    "SplitPointMode",
    "SplitPointSwap",
    "SplitOnOff",
    "ParamTransferAssignModeOn",
    "MPE_Enabled",
    "MPE_GlobalChannel",
    "MPE_NoteChannelsNb",
    "MPE_SlideCC",
    "MPE_SlideMode",
    "LatencyUpdated",
    "Firmware Update",
    "HardwarePartLEDControl",
    "HardwareDisplayLEDControl1",
    "HardwareDisplayLEDControl2",
    "HardwareDisplayLEDControl3",
    "HardwareDisplayLEDControl4",
    "UrlAudioStreamerPlay",
    "HardwareSaveLEDControl",
    "HardwareUndoLEDControl",
    "HardwareRedoLEDControl",
    "ControlPartShortcuts",
    "HWOctaveMinusLEDColor",
    "HWOctavePlusLEDColor",
    "HWTransposeMinusLEDColor",
    "HWTransposePlusLEDColor",
    "TransposeMinus",
    "TransposePlus",
    "MIDI Controller Lock",
    "MidiEvent",
};

/// Indices into kHelperParamNames: the one table of their numbers.
enum HelperParamIndex : uint32_t
{
    kHelperKeyboardNote1 = 0,
    kHelperNoteColor1 = 1,
    kHelperSlotActive1 = 2,
    kHelperControllerTabSelect1 = 3,
    kHelperPresetLoading = 4,
    kHelperPresetMode = 5,
    kHelperGuiSize = 6,
    kHelperAntiAliasing = 7,
    kHelperFrameLimiter = 8,
    kHelperMono = 9,
    kHelperMonoInput = 10,
    kHelperMonoOutput = 11,
    kHelperMapAssignModeOn = 12,
    kHelperMapControllerTab = 13,
    kHelperMacroEdited = 14,
    kHelperCurrentMapAssignTargetParamId = 15,
    kHelperMacroAssignedParamIdChanged = 16,
    kHelperFirstPlayableNote = 17,
    kHelperMultiCore = 18,
    kHelperStandaloneTempo = 19,
    kHelperStandaloneTempoExternalSync = 20,
    kHelperSplitMode = 21,
    kHelperSplitPoint = 22,
    kHelperBassOnOff = 23,
    kHelperGreyKeys = 24,
    kHelperLowerSplit = 25,
    kHelperUpperSplit = 26,
    kHelperMidiMode = 27,
    kHelperRivozModel = 28,
    kHelperSlot1LowNote = 29,
    kHelperSlot1HighNote = 30,
    kHelperSlot1MidiChannel = 31,
    kHelperSlot1Transpose = 32,
    kHelperSlot1TransposeOctave = 33,
    kHelperSlot2LowNote = 34,
    kHelperSlot2HighNote = 35,
    kHelperSlot2MidiChannel = 36,
    kHelperSlot2Transpose = 37,
    kHelperSlot2TransposeOctave = 38,
    kHelperStartPage = 39,
    kHelperSplitPointMode = 40,
    kHelperSplitPointSwap = 41,
    kHelperSplitOnOff = 42,
    kHelperParamTransferAssignModeOn = 43,
    kHelperMpeEnabled = 44,
    kHelperMpeGlobalChannel = 45,
    kHelperMpeNoteChannelsNb = 46,
    kHelperMpeSlideCc = 47,
    kHelperMpeSlideMode = 48,
    kHelperLatencyUpdated = 49,
    kHelperFirmwareUpdate = 50,
    kHelperHardwarePartLedControl = 51,
    kHelperHardwareDisplayLedControl1 = 52,
    kHelperHardwareDisplayLedControl2 = 53,
    kHelperHardwareDisplayLedControl3 = 54,
    kHelperHardwareDisplayLedControl4 = 55,
    kHelperUrlAudioStreamerPlay = 56,
    kHelperHardwareSaveLedControl = 57,
    kHelperHardwareUndoLedControl = 58,
    kHelperHardwareRedoLedControl = 59,
    kHelperControlPartShortcuts = 60,
    kHelperHwOctaveMinusLedColor = 61,
    kHelperHwOctavePlusLedColor = 62,
    kHelperHwTransposeMinusLedColor = 63,
    kHelperHwTransposePlusLedColor = 64,
    kHelperTransposeMinus = 65,
    kHelperTransposePlus = 66,
    kHelperMidiControllerLock = 67,
    kHelperMidiEvent = 68,
    kHelperParamCount = 69,
};
static_assert(kHelperParamCount == kHelperParamNames.size());
static_assert(kHelperParamNames[kHelperGuiSize] == "GUI Size");
static_assert(kHelperParamNames[kHelperMidiEvent] == "MidiEvent");

/// The item texts of "PluginHostType"; the index is the host type code.
inline constexpr std::array<std::string_view, 48> kPluginHostTypeNames = {
    "Unknown Host",       "Ableton Live 6",      "Ableton Live 7",     "Ableton Live 8",
    "Ableton Live",       "Adobe Audition",      "Adobe Premiere",     "Apple Logic",
    "Ardour",             "Standalone Corvane",  "Bitwig Studio",      "Cakewalk Sonar 8",
    "Cakewalk Sonar",     "ProTools",            "DigitalPerformer",   "FruityLoops",
    "Garage Band",        "Magix Samplitude",    "Main Stage",         "Pyramix",
    "Muse Receptor",      "Reaper",              "Steinberg Cubase 4", "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged", "Steinberg Cubase 6", "Steinberg Cubase 7", "Steinberg Cubase",
    "Steinberg Nuendo 3", "Steinberg Nuendo 4",  "Steinberg Nuendo 5", "Steinberg Nuendo",
    "Steinberg Wavelab 5", "Steinberg Wavelab 6", "Steinberg Wavelab 7", "Steinberg Wavelab 8",
    "Steinberg Wavelab",  "Steinberg TestHost",  "Studio One",         "Tracktion 3",
    "Tracktion",          "WaveBurner",          "VBVSTScanner",       "Mixbus",
    "Reason",             "Komplete Kontrol",    "Maschine",           "Waveform",
};

/// Number of "__Mapped__" and of "__HW_Mapped__" parameters (the "sonarium_params" switch).
inline constexpr int kMappedParamCount = 20;
/// Number of program-change and of each MPE parameter family.
inline constexpr int kMidiChannelFamilySize = 16;
/// Controllers per channel in the MIDI CC helper block (0 to 129): the MIDI assignment
/// table's controllers (128 controllers, aftertouch and pitch bend).
inline constexpr int kMIDICCHelperControllersPerChannel = WrapperLib::kMidiControllerSlotsPerChannel;
/// The MPE controller numbers of the event map.
inline constexpr int32_t kMpePitchBendController = 129;
inline constexpr int32_t kMpeAftertouchController = 128;
inline constexpr int32_t kMpeBrightnessController = 74;

/// The product whose browsing parameters "Previous Preset" and "Next Preset" are unused.
inline constexpr std::string_view kUnusedPresetBrowsingProduct = "Tessaro";

/// What the description loader knows that the reserved parameters depend on.
struct ReservedParameterOptions
{
    /// Path of the instrument description; its file name without folder and extension is the
    /// product name.
    std::string mDescriptionPath;
    /// Create the 40 "__Mapped__" and "__HW_Mapped__" parameters.
    bool mSonariumParams = true;
    /// Items of "MIDI Controller"; "None" when empty.
    std::vector<std::string> mControllerTypeNames;
};

/// Name of the MIDI CC helper of a controller (0 to 129) on a channel (1 to 16).
std::string GetMIDICCHelperName(int controller, int channel);

/// Appends the reserved host parameters, the MPE parameters and, when processors are read, the
/// MIDI CC helper block (helper.GetSection() must be the host section). Throws CException
/// "No main processor !" when the helper's main processor is not registered.
void InitVstReservedParameters(ParametersParsingHelper& helper, bool readProcessors,
                               const ReservedParameterOptions& options);

/// Appends the reserved internal parameters (helper.GetSection() must be the internal section),
/// keeping (with a warning) the five that a description may declare itself: "CPU",
/// "MIDI Channel", "MIDI Assign", "ParamIdMidiAssignmentChanged" and
/// "CurrentParamIdSelectedForMidiCCAssignment". Throws CException "No main processor !" when the
/// helper's main processor is not registered.
void InitInternalReservedParameters(ParametersParsingHelper& helper, const ReservedParameterOptions& options);

/// The check after reading: complete "KeyboardNote" and "NoteColor" families, and, when
/// processors are read, "VST3_CtrlAllSoundsOff" and "VST3_CtrlAllNotesOff"; adjusts the flags of
/// those and of "PresetLoading". False (logged) when a check fails; nothing is undone.
bool CheckCorvaneMandatoryParameterDescriptors(InstrumentParamDesc& table, bool readProcessors);

} // namespace Corvane
