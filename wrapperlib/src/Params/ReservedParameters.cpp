/*
 * Builds the descriptors that instruments get besides their own, and checks the ones that a
 * description has to supply. The two Init functions assemble each descriptor with the helpers
 * below and hand it to ParametersParsingHelper, which numbers it by insertion order; moving,
 * adding or dropping an entry therefore shifts the ids after it. Both need the main processor to
 * be registered in ProcessorDescriptors beforehand and throw without it.
 * CheckCorvaneMandatoryParameterDescriptors works on a filled table and also changes flags there.
 */
#include "wrapperlib/src/Params/ReservedParameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include <filesystem>
#include <initializer_list>

namespace Corvane
{

namespace
{
constexpr std::string_view kOffOn[] = {"Off", "On"};

/// A reserved descriptor: not transmitted, not MIDI-assignable, exactly the given flags.
ParamDescriptor MakeReserved(std::string_view name, float value, std::initializer_list<unsigned> flags,
                             int32_t hostFlags)
{
    ParamDescriptor descriptor;
    descriptor.mName = std::string(name);
    descriptor.mTransmission = kNotTransmitted;
    // Must come before the loop: it drops whatever flags a new descriptor starts with, so that the
    // list alone decides.
    descriptor.ClearFlags();
    for (unsigned flag : flags)
        descriptor.SetFlag(flag);
    descriptor.mDefaultValue.SetFloat(value);
    descriptor.mHostFlags = hostFlags;
    return descriptor;
}

ParamDescriptor MakeReservedData(std::string_view name, size_t byteCount, uint8_t fill,
                                 std::initializer_list<unsigned> flags, int32_t hostFlags)
{
    // Starts as a float descriptor; SetData then replaces the 0.0 default with byteCount copies of
    // the fill byte, so 4 and 0xff give four bytes of 0xff.
    ParamDescriptor descriptor = MakeReserved(name, 0.0f, flags, hostFlags);
    const std::vector<uint8_t> bytes(byteCount, fill);
    descriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
    return descriptor;
}

/// Gives the descriptor a new item list of the table with these texts (it becomes discrete).
ItemList& SetItems(InstrumentParamDesc& table, ParamDescriptor& descriptor, std::vector<std::string> texts)
{
    // The table owns the list and the descriptor only points to it, so the address has to stay
    // good while the descriptor is moved into the table. The list is returned so that a caller can
    // add processor values.
    ItemList& list = table.NewItemList();
    list.texts = std::move(texts);
    descriptor.mItemList = &list;
    descriptor.mDiscrete = true;
    return list;
}

template <typename Texts>
std::vector<std::string> ToStrings(const Texts& texts)
{
    // The range constructor builds each string explicitly, which string_view elements need, as
    // they do not convert to std::string on their own.
    return std::vector<std::string>(std::begin(texts), std::end(texts));
}

/// "first", "1", "2" ... up to `last`.
std::vector<std::string> NumberedItems(std::string first, int last)
{
    // The position of an item equals its number: ("All", 16) gives 17 texts, with "All" at 0 and
    // "16" at 16.
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(last) + 1);
    texts.push_back(std::move(first));
    for (int i = 1; i <= last; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

/// "None" then "1" ... `last`, sending 0 ... `last` to the processor.
void SetNumberedValueItems(InstrumentParamDesc& table, ParamDescriptor& descriptor, int last)
{
    ItemList& list = SetItems(table, descriptor, NumberedItems("None", last));
    // One value for each text, the first included: a last of 512 makes 513 entries, where "None"
    // sends 0 and "512" sends 512.
    list.processorValues.resize(static_cast<size_t>(last) + 1);
    for (int i = 0; i <= last; ++i)
        list.processorValues[static_cast<size_t>(i)] = i;
    list.automaticValues = false;
}

void TransmitToMainProcessor(ParamDescriptor& descriptor, const ProcessorDescriptor& mainProcessor)
{
    // Replaces the kNotTransmitted that MakeReserved set. The processor's parameter name is copied
    // from mName, so the name must be final by now.
    descriptor.mTransmission = kTransmitToMainProcessor;
    descriptor.mProcessorId = mainProcessor.mId;
    descriptor.mProcessorParamName = descriptor.mName;
}

const ProcessorDescriptor& FindMainProcessor(const ParametersParsingHelper& helper)
{
    const ProcessorDescriptor& mainProcessor = ProcessorDescriptors::GetInstance().Find(helper.GetMainProcessorName());
    // Find does not fail by itself but returns the default record. Add refuses empty names, so an
    // empty one here can only mean that nothing was found.
    if (mainProcessor.mName.empty())
        THROW_CEXCEPTION("No main processor !");
    return mainProcessor;
}

bool IsUnusedBrowsingProduct(const std::string& descriptionPath)
{
    // Compares the file name without folder and extension: "/a/Name.xml" is tested as "Name", and
    // case counts.
    return std::filesystem::path(descriptionPath).stem().string() == kUnusedPresetBrowsingProduct;
}

/// One row of the browsing and hardware-control parameters.
struct BrowsingRow
{
    std::string_view mName;
    std::string_view mDisplayName;
    bool mMidiAssignable;
};

/// Rows from this one on default to 0.0 instead of 0.5 (numbered from 1).
constexpr size_t kFirstBrowsingRowAtZero = 12;

/// Checks that the 128 descriptors from "<family>1" on are "<family>1" ... "<family>128".
bool CheckNumberedFamily(InstrumentParamDesc& table, const std::string& family)
{
    // Only the first member shows that the family is in use. Without it there is nothing to check,
    // and the table passes.
    const std::optional<ParamId> first = table.GetParamIdxFromName(family + "1");
    if (!first)
        return true;
    // A family at the end of its list has fewer than 128 descriptors after it.
    const size_t listSize = IsInternalParamId(*first) ? table.GetNbInternalParams() : table.GetNbVstParams();
    // The internal bit is taken off to get a position that compares with the list size: id
    // 0x80000005 stands at index 5.
    const uint32_t firstIndex = static_cast<uint32_t>(*first) & ~kInternalParamBit;
    for (int i = 0; i < 128; ++i)
    {
        const ParamId id = static_cast<ParamId>(static_cast<uint32_t>(*first) + static_cast<uint32_t>(i));
        // The bound is tested first, so the descriptor lookup never sees an id past the end. With
        // a first index of 5 and a list of 100, the loop fails at i = 95. The names count from 1,
        // so i = 0 must be "<family>1"; a gap or a different order fails as well.
        if (firstIndex + static_cast<uint32_t>(i) >= listSize ||
            table.GetDescriptorForCorvaneMandatoryParameter(id).mName != family + std::to_string(i + 1))
        {
            CLOG("description", CLog::kError, "[XML] One parameter ", family,
                 " is defined - 128 need to be defined to handle the keyboard gui automatically");
            return false;
        }
    }
    return true;
}

/// Not saved in state or presets, ignored on load; the other flags are kept.
void MakeTransient(ParamDescriptor& descriptor)
{
    descriptor.SetFlag(kFlagSavedInState, false);
    descriptor.SetFlag(kFlagSavedInPreset, false);
    descriptor.SetFlag(kFlagIgnoreOnLoad, true);
}

// More than a check: a parameter that is found is also made transient, so calling this changes the
// table.
bool CheckMandatory(InstrumentParamDesc& table, const char* name)
{
    const std::optional<ParamId> id = table.GetParamIdxFromName(name);
    if (!id)
    {
        CLOG("description", CLog::kError, "[XML] Cannot find mandatory parameter ", name);
        return false;
    }
    MakeTransient(table.GetDescriptorForCorvaneMandatoryParameter(*id));
    return true;
}
} // namespace

std::string GetMIDICCHelperName(int controller, int channel)
{
    // Controller first, then the channel as given: (7, 1) gives "MIDI CC helper 7 [1]".
    return "MIDI CC helper " + std::to_string(controller) + " [" + std::to_string(channel) + "]";
}

// Inserts into whichever section the helper has selected. It has to be the host section, because
// the first controller helper index recorded further down is counted in host parameters.
void InitVstReservedParameters(ParametersParsingHelper& helper, bool readProcessors,
                               const ReservedParameterOptions& options)
{
    const ProcessorDescriptor& mainProcessor = FindMainProcessor(helper);
    InstrumentParamDesc& table = helper.GetTable();

    // Program change, one per MIDI channel.
    for (int channel = 0; channel < kMidiChannelFamilySize; ++channel)
    {
        // The channel in the name counts from 0, so the first is "VST_ProgramChange_0".
        ParamDescriptor descriptor = MakeReserved("VST_ProgramChange_" + std::to_string(channel), 0.0f,
                                                  {kFlagIgnoreOnLoad}, HostFlags::kProgramChange);
        // The items are "0" to "127", so text and position agree.
        std::vector<std::string> programs;
        programs.reserve(128);
        for (int program = 0; program < 128; ++program)
            programs.push_back(std::to_string(program));
        SetItems(table, descriptor, std::move(programs));
        helper.InsertDescriptor(std::move(descriptor));
    }

    // Preset browsing and hardware controls.
    const bool unusedBrowsing = IsUnusedBrowsingProduct(options.mDescriptionPath);
    // Where browsing is unused, the two preset rows are renamed and lose their MIDI assignment but
    // stay in the table, so the ids of the rows after them are the same for all products.
    const BrowsingRow rows[] = {
        {"Select Preset Timeout", {}, false},
        {"Browse Preset", "Navigate through presets", true},
        {"Validate Preset", "Select Preset", true},
        {"Browse Filter", "Navigate through filters", true},
        {"Validate Filter", "Add/Remove selected filter", true},
        {"Select Multi Filter", {}, false},
        {"Clear Filters", {}, false},
        {"Active Filter Preset", {}, false},
        {"Active Filter Category", {}, false},
        {"Browse Back", {}, false},
        {"SendValuesToMIDIController", {}, false},
        {unusedBrowsing ? "Unused" : "Previous Preset", {}, !unusedBrowsing},
        {unusedBrowsing ? "Unused2" : "Next Preset", {}, !unusedBrowsing},
        {"HW Controller Shift", {}, false},
        {"Select DorvelMk2 Filter", {}, false},
        {"Oct Minus", {}, false},
        {"Oct Plus", {}, false},
        {"HardwareSaveControl", "Saves the current preset", true},
        {"HardwareUndoControl", "Undo the last action", true},
        {"HardwareRedoControl", "Redo the last action", true},
        {"HardwareDisplayControl1", {}, false},
        {"HardwareDisplayControl2", {}, false},
        {"HardwareDisplayControl3", {}, false},
        {"HardwareDisplayControl4", {}, false},
        {"HardwareDisplayControl5", {}, false},
        {"HardwareDisplayControl6", {}, false},
        {"HardwareDisplayControl7", {}, false},
        {"HardwareDisplayControl8", {}, false},
        {"HardwareBackControl", {}, false},
    };
    for (size_t row = 0; row < std::size(rows); ++row)
    {
        // Row index 10, "SendValuesToMIDIController", is the eleventh row and the last with 0.5;
        // index 11, the previous preset row, is the first with 0.0.
        const float value = row + 1 >= kFirstBrowsingRowAtZero ? 0.0f : 0.5f;
        ParamDescriptor descriptor = MakeReserved(rows[row].mName, value, {kFlagIgnoreOnLoad}, HostFlags::kReadOnly);
        // Left empty for many rows; InsertDescriptor then uses the name.
        descriptor.mDisplayName = std::string(rows[row].mDisplayName);
        // MakeReserved gives only the listed flags, so this one is set or cleared row by row.
        descriptor.SetFlag(kFlagMidiAssignable, rows[row].mMidiAssignable);
        helper.InsertDescriptor(std::move(descriptor));
    }

    // MPE: per-channel pitch bend (-1..1), aftertouch and brightness, then the global brightness.
    const auto insertMpe = [&](const std::string& name, const MappingTools::PotardMapper& mapping) {
        ParamDescriptor descriptor = MakeReserved(name, 0.5f, {kFlagIgnoreOnLoad}, HostFlags::kMidiCCHelper);
        // Called after MakeReserved has set the name, which becomes the parameter name on the
        // processor side.
        TransmitToMainProcessor(descriptor, mainProcessor);
        descriptor.mMapping = mapping;
        helper.InsertDescriptor(std::move(descriptor));
    };
    // Used for pitch bend alone; aftertouch and brightness take the default mapper.
    const MappingTools::PotardMapper bipolar(-1.0f, 1.0f, MappingTools::kMappingLinear, 1.0f);
    const MappingTools::PotardMapper unipolar;
    // Three separate loops keep each family in one run of ids: all pitch bends, then all
    // aftertouches, then all brightnesses. One shared loop would interleave them.
    for (int channel = 0; channel < kMidiChannelFamilySize; ++channel)
    {
        const std::string name = "MPE_PitchBend_" + std::to_string(channel);
        insertMpe(name, bipolar);
        // The same channel number goes into the name and into the event link, so the two must be
        // changed together.
        table.AddMidiEventParam(name, channel, kMpePitchBendController);
    }
    for (int channel = 0; channel < kMidiChannelFamilySize; ++channel)
    {
        const std::string name = "MPE_Aftertouch_" + std::to_string(channel);
        insertMpe(name, unipolar);
        table.AddMidiEventParam(name, channel, kMpeAftertouchController);
    }
    for (int channel = 0; channel < kMidiChannelFamilySize; ++channel)
    {
        const std::string name = "MPE_Brightness_" + std::to_string(channel);
        insertMpe(name, unipolar);
        table.AddMidiEventParam(name, channel, kMpeBrightnessController);
    }
    insertMpe("MPE_GlobalBrightness", unipolar);
    // Channel -1 stands for parameters without a channel of their own; the families above use 0
    // and up. The two VST3 names that follow are only linked to a controller here, not inserted.
    table.AddMidiEventParam("MPE_GlobalBrightness", -1, kMpeBrightnessController);
    table.AddMidiEventParam("VST3_PitchBend", -1, kMpePitchBendController);
    table.AddMidiEventParam("VST3_AfterTouch", -1, kMpeAftertouchController);

    // Without processors there are no controller helpers, and the first helper index is not set
    // either.
    if (!readProcessors)
        return;

    // Every MIDI controller of every channel, carried through the host.
    table.SetFirstMIDICCHelperVstIndex(static_cast<uint32_t>(table.GetNbVstParams()));
    // The channel is the outer loop, so controller c of channel n gets the id first + (n - 1) *
    // kMIDICCHelperControllersPerChannel + c, where first is the index just recorded. Nothing may
    // be inserted between that line and the end of this loop. Channels count from 1 here, unlike
    // in the families above.
    for (int channel = 1; channel <= kMidiChannelFamilySize; ++channel)
        for (int controller = 0; controller < kMIDICCHelperControllersPerChannel; ++controller)
        {
            ParamDescriptor descriptor =
                MakeReserved(GetMIDICCHelperName(controller, channel), -1.0f, {}, HostFlags::kMidiCCHelper);
            // The same as the default, so a reset brings the helper back to its starting value.
            descriptor.mResetValue = -1.0f;
            helper.InsertDescriptor(std::move(descriptor));
        }
}

// Like the host function it leaves the section as it is, so the caller selects the internal one
// beforehand. A missing main processor throws before the first insertion, which leaves the table
// as it was.
void InitInternalReservedParameters(ParametersParsingHelper& helper, const ReservedParameterOptions& options)
{
    const ProcessorDescriptor& mainProcessor = FindMainProcessor(helper);
    InstrumentParamDesc& table = helper.GetTable();

    // The five a description may declare itself: its own declaration wins.
    const auto insertUnlessDeclared = [&](ParamDescriptor descriptor) {
        // Sees only what is in the table already, so the description's own internal parameters
        // have to be read before this runs. A later declaration of one of these names would be a
        // duplicate and throw.
        if (table.GetParamIdxFromName(descriptor.mName))
        {
            CLOG("description", CLog::kWarning, "Internal parameter ", descriptor.mName,
                 " is automatically added on the ContentLoader - please remove it from the param xml file");
            return;
        }
        helper.InsertDescriptor(std::move(descriptor));
    };
    // For the names that a description may not declare: a duplicate makes the table throw.
    const auto insert = [&](ParamDescriptor descriptor) { helper.InsertDescriptor(std::move(descriptor)); };

    insertUnlessDeclared(MakeReserved("CPU", 0.0f, {kFlagNotSetModified}, HostFlags::kNone));
    {
        ParamDescriptor descriptor = MakeReserved(
            "MIDI Channel", 0.0f, {kFlagSavedInState, kFlagSavedInPrefFile, kFlagNotSetModified}, HostFlags::kNone);
        descriptor.mTextDescription = "Defines the instrument input MIDI channel";
        // The list is created in the table itself, so it is made only when the descriptor will
        // really be inserted; otherwise the table would keep a list that no parameter uses. Item 0
        // is "All", and items 1 to 16 are the channels.
        if (!table.GetParamIdxFromName(descriptor.mName))
            SetItems(table, descriptor, NumberedItems("All", 16));
        insertUnlessDeclared(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor =
            MakeReserved("MIDI Assign", 0.0f, {kFlagNotSetModified, kFlagIgnoreOnLoad}, HostFlags::kNone);
        descriptor.mTextDescription = "Enables the MIDI learn mode";
        // Guarded for the same reason as the channel list above.
        if (!table.GetParamIdxFromName(descriptor.mName))
            SetItems(table, descriptor, ToStrings(kOffOn));
        insertUnlessDeclared(std::move(descriptor));
    }
    // The default is 24 zero bytes.
    insertUnlessDeclared(MakeReservedData("ParamIdMidiAssignmentChanged", 24, 0x00,
                                          {kFlagNotSetModified, kFlagIgnoreOnLoad}, HostFlags::kNone));
    insertUnlessDeclared(MakeReserved("CurrentParamIdSelectedForMidiCCAssignment", -1.0f,
                                      {kFlagNotSetModified, kFlagIgnoreOnLoad}, HostFlags::kNone));

    if (options.mSonariumParams)
    {
        // All of "__Mapped__0" and up come first, then all of "__HW_Mapped__0" and up. With the
        // option on, the internal parameters inserted after this block get ids higher by twice
        // kMappedParamCount.
        for (const char* family : {"__Mapped__", "__HW_Mapped__"})
            for (int i = 0; i < kMappedParamCount; ++i)
            {
                // Four bytes of 0xff are the default, so an entry that was never written differs
                // from one that holds zero.
                ParamDescriptor descriptor = MakeReservedData(family + std::to_string(i), 4, 0xff,
                                                              {kFlagSavedInState, kFlagSavedInPreset}, HostFlags::kNone);
                descriptor.SetMappingRole(kRoleMappingParam);
                insert(std::move(descriptor));
            }
    }

    {
        ParamDescriptor descriptor = MakeReserved("MIDI Controller", 0.5f, {kFlagIgnoreOnLoad}, HostFlags::kReadOnly);
        descriptor.mTextDescription = "Sets the MIDI Controller type for the MIDI mapping";
        // An empty list of names is replaced by the single item "None", so the parameter has at
        // least one item to show.
        SetItems(table, descriptor,
                 options.mControllerTypeNames.empty() ? std::vector<std::string>{"None"}
                                                      : options.mControllerTypeNames);
        insert(std::move(descriptor));
    }
    // A data default has a fixed length: 32 zero bytes here and 1024 for the display below.
    insert(MakeReservedData("MidiControllerName", 32, 0x00, {kFlagSavedInState, kFlagNotSetModified},
                            HostFlags::kReadOnly));
    insert(MakeReservedData("Hardware Display", 1024, 0x00, {kFlagNotSetModified}, HostFlags::kNone));
    insert(MakeReserved("Preview Mode", 0.0f, {kFlagNotSetModified}, HostFlags::kNone));
    {
        ParamDescriptor descriptor =
            MakeReserved("Hardware DorvelMk2 Filter Display", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        // Ten items, with "Off" at 0, so the position of "Btn1" to "Btn9" is the button number.
        std::vector<std::string> buttons{"Off"};
        for (int i = 1; i <= 9; ++i)
            buttons.push_back("Btn" + std::to_string(i));
        SetItems(table, descriptor, std::move(buttons));
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor =
            MakeReserved("Hardware DorvelMk2 Filter Mode", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        SetItems(table, descriptor, {"Category", "Preset"});
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor =
            MakeReserved("MIDITakeOverMode", 1.0f, {kFlagSavedInPrefFile, kFlagNotSetModified}, HostFlags::kNone);
        // Set here because the name would otherwise be shown as it is.
        descriptor.mDisplayName = "Fader Pick-Up Mode";
        SetItems(table, descriptor, {"None", "Hook", "Scale"});
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor = MakeReserved("GUI Visible", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        // The processor receives it under the name "GUI Visible", spaces included.
        TransmitToMainProcessor(descriptor, mainProcessor);
        SetItems(table, descriptor, ToStrings(kOffOn));
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor = MakeReserved("PluginHostType", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        // The items follow the order of kPluginHostTypeNames, so reordering that array changes
        // which host a position means.
        SetItems(table, descriptor, ToStrings(kPluginHostTypeNames));
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor = MakeReserved("PolyLimiter", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        TransmitToMainProcessor(descriptor, mainProcessor);
        // Makes 513 items, and the number sent equals the position: item 64 sends 64, "None" sends
        // 0.
        SetNumberedValueItems(table, descriptor, 512);
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor = MakeReserved("PolyBudget", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        TransmitToMainProcessor(descriptor, mainProcessor);
        // Makes 1001 items on the same pattern, up to 1000.
        SetNumberedValueItems(table, descriptor, 1000);
        insert(std::move(descriptor));
    }
    {
        // Has no item list, unlike the two limits above, and is sent to the main processor as a
        // plain value.
        ParamDescriptor descriptor = MakeReserved("PolyMaxAllowedCPU", 0.0f, {kFlagNotSetModified}, HostFlags::kNone);
        TransmitToMainProcessor(descriptor, mainProcessor);
        insert(std::move(descriptor));
    }
    {
        // Unlike its neighbours it is saved in presets and does not carry kFlagNotSetModified.
        ParamDescriptor descriptor =
            MakeReserved("HardwareMappingChanged", 0.0f, {kFlagSavedInPreset}, HostFlags::kNone);
        SetItems(table, descriptor, ToStrings(kOffOn));
        insert(std::move(descriptor));
    }
    {
        ParamDescriptor descriptor =
            MakeReserved("EnableAccessibility", 0.0f, {kFlagNotSetModified, kFlagIgnoreOnLoad}, HostFlags::kNone);
        SetItems(table, descriptor, ToStrings(kOffOn));
        insert(std::move(descriptor));
    }
    // The pair type is spelled out because a loop over a braced list needs elements of one known
    // type.
    for (const auto& [name, displayName] :
         {std::pair<const char*, const char*>{"HardwareReceiveSoftConnect", "Hardware Receive Soft Connect"},
          std::pair<const char*, const char*>{"HardwareSendSoftConnect", "Hardware Send Soft Connect"}})
    {
        ParamDescriptor descriptor =
            MakeReserved(name, 1.0f, {kFlagNotSetModified, kFlagIgnoreOnLoad}, HostFlags::kReadOnly);
        descriptor.mDisplayName = displayName;
        SetItems(table, descriptor, ToStrings(kOffOn));
        insert(std::move(descriptor));
    }
    insert(MakeReserved("WarnSafetyClip", 0.0f, {kFlagNotSetModified}, HostFlags::kNone));
    {
        ParamDescriptor descriptor = MakeReserved(
            "GlobalInputMidiChannel", 0.0f, {kFlagSavedInState, kFlagSavedInPrefFile, kFlagNotSetModified},
            HostFlags::kNone);
        descriptor.mTextDescription = "Defines the global input MIDI channel";
        // The same 17 items as "MIDI Channel", with "All" at 0. This one goes through the plain
        // insert, so a description that declares it too gets the duplicate-name error and not a
        // warning.
        SetItems(table, descriptor, NumberedItems("All", 16));
        insert(std::move(descriptor));
    }
}

// Stops at the first check that fails, so the later ones neither log nor change their parameters,
// while flags changed before that stay changed.
bool CheckCorvaneMandatoryParameterDescriptors(InstrumentParamDesc& table, bool readProcessors)
{
    // Optional: a table without it passes, and when present it is made transient before the first
    // check can return.
    if (const std::optional<ParamId> presetLoading = table.GetParamIdxFromName("PresetLoading"))
        MakeTransient(table.GetDescriptorForCorvaneMandatoryParameter(*presetLoading));
    // Only a family that has been started but is incomplete or out of order fails; a missing
    // family passes.
    if (!CheckNumberedFamily(table, "KeyboardNote"))
        return false;
    if (!CheckNumberedFamily(table, "NoteColor"))
        return false;
    // The two parameters below are demanded only when processors are read.
    if (!readProcessors)
        return true;
    if (!CheckMandatory(table, "VST3_CtrlAllSoundsOff"))
        return false;
    // Runs only once the first of the pair was found, so when both are missing just the first is
    // logged.
    return CheckMandatory(table, "VST3_CtrlAllNotesOff");
}

} // namespace Corvane
