// The controller's tables and shared routines: host recognition and families, note names,
// decimal texts, the log-line shapes, the parameter group tree, and where the description files
// are found.

#include "basictools/common/MidiNotes.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"
#include "wrapperlib/src/VST3/ParamGroups.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;

// Compares lookup results, texts and log lines with literal expectations, so a changed table
// entry, order or wording shows as a failed case. The recognition rows are written out again here,
// and the tests build paths from them to check match place, letter case and priority. The slot
// lookup tests assemble a slot, a notifier and a parameter container by hand instead of starting a
// controller. Log checks read a LogCapture with its own configuration path, and the logger, the
// resource lookup and the JUCE owner list are shared by the whole process.
TEST(HostDetection, RecognitionTable)
{
    struct Case
    {
        const char* path;
        int32_t code;
    };
    // Covers the fallbacks as well as direct hits: "Live 9" has no row of its own and ends at the
    // general Live code 4, "Cubase9" likewise at 27. "live 6.1" and "flstudio" match in lower
    // case, and an empty path gives 0.
    const Case cases[] = {
        {"/opt/Ableton/Live 8.2/Live 8.2", 3},
        {"/opt/Ableton/Live 9 Suite", 4},
        {"/opt/live 6.1", 1},
        {"/usr/bin/Cubase9", 27},
        {"/usr/bin/Cubase5", 23},
        {"/usr/bin/VSTBridgeApp", 24},
        {"/Applications/Wavelab 7/WaveLab Studio", 34},
        {"/usr/bin/WavelabPro", 36},
        {"/usr/bin/flstudio", 15},
        {"/usr/bin/reaper", 21},
        {"/opt/Bitwig Studio/bitwig-studio", 10},
        {"/usr/lib/Tessaro3", kHostCodeStandalone},
        {"/work/build/wrapperlib_vst3_tables_test", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHostTypeFromPath(c.path), c.code) << c.path;
    // Judges the running program, so the test binary's file name must contain none of the texts
    // sought, and its folders none of those sought in the whole path.
    EXPECT_EQ(GetHostType(), 0) << "a test program is no known host";
}

// The name for code 0 is compared with the target of /proc/self/exe, so this test needs Linux.
TEST(HostDetection, NamesAndFamilies)
{
    EXPECT_EQ(GetHostName(kHostCodeStandalone), "Standalone Corvane");
    // No known host: the name of the running program.
    EXPECT_EQ(GetHostName(0), std::filesystem::read_symlink("/proc/self/exe").filename().string());
    // Checks both edges of the Live range: 0 and 5 are outside, 1 and 4 inside.
    EXPECT_FALSE(IsLiveHost(0));
    EXPECT_TRUE(IsLiveHost(1));
    EXPECT_TRUE(IsLiveHost(4));
    EXPECT_FALSE(IsLiveHost(5));
    // Pairs of code and family. Different versions of one host share a family, as 22 and 27 do
    // with 4. Code 47 is a known host without a family and gives 0, the same as an unknown one.
    const std::pair<int32_t, int32_t> families[] = {{0, 0},   {1, 1},  {4, 1},  {7, 2},  {15, 3}, {22, 4},
                                                    {27, 4},  {11, 5}, {12, 5}, {38, 6}, {13, 7}, {18, 8},
                                                    {16, 9},  {21, 10}, {14, 11}, {47, 0}};
    for (const auto& [code, family] : families)
        EXPECT_EQ(GetHostFamily(code), family) << code;
}

// The recognition rows in their order: text sought, whether it is sought in the file name
// alone or in the whole path, and the code.
struct RecognitionRow
{
    const char* text;
    bool inPath;
    int32_t code;
};
// Order carries meaning: a narrow text has to stand before the wider one that contains it, such as
// "Cubase5" before "Cubase" and "Wavelab 7" before "Wavelab", or the wide row would take its
// hosts. Codes 8, 16, 18, 28, 29, 30 and 41 have a display name but no row here, so no path leads
// to them.
constexpr RecognitionRow kRecognitionRows[] = {
    {"Live 6.", false, 1},
    {"Live 7.", false, 2},
    {"Live 8.", false, 3},
    {"Live ", false, 4},
    {"Audition", false, 5},
    {"Adobe Premiere", false, 6},
    {"ProTools", false, 13},
    {"SONAR 8", true, 11},
    {"SONAR", false, 12},
    {"Cakewalk", false, 12},
    {"Logic", false, 7},
    {"Tracktion 3", true, 39},
    {"Tracktion", false, 40},
    {"reaper", false, 21},
    {"Cubase4", false, 22},
    {"Cubase5", false, 23},
    {"Cubase6", false, 25},
    {"Cubase7", false, 26},
    {"Cubase", false, 27},
    {"VSTBridgeApp", false, 24},
    {"Wavelab 5", true, 32},
    {"Wavelab 6", true, 33},
    {"Wavelab 7", true, 34},
    {"Wavelab 8", true, 35},
    {"Nuendo", true, 31},
    {"Wavelab", false, 36},
    {"TestHost", false, 37},
    {"rm-host", false, 20},
    {"FL", false, 15},
    {"Studio One", true, 38},
    {"Digital Performer", true, 14},
    {"VST_Scanner", false, 42},
    {"Merging Technologies", true, 19},
    {"Sam", false, 17},
    {"Bitwig", false, 10},
    {"Mixbus", false, 43},
    {"Reason", false, 44},
    {"Komplete Kontrol", false, 45},
    {"Maschine", false, 46},
    {"Waveform", false, 47},
    {"Tessaro3", false, 9},
};

// The type of convert also selects the one-argument std::tolower and std::toupper, whose names are
// overloaded in the standard library.
std::string WithCase(std::string text, int (*convert)(int))
{
    // The cast to unsigned char is required: a negative char passed to the C case functions is
    // undefined behaviour.
    for (char& c : text)
        c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return text;
}

TEST(HostDetection, EveryRowMatchesInItsPlaceIgnoringCase)
{
    for (const RecognitionRow& row : kRecognitionRows)
    {
        const std::string lower = WithCase(row.text, std::tolower);
        const std::string upper = WithCase(row.text, std::toupper);
        // Anywhere in the file name, in either case.
        EXPECT_EQ(GetHostTypeFromPath("/opt/apps/my" + lower + "x"), row.code) << row.text;
        EXPECT_EQ(GetHostTypeFromPath("/opt/apps/" + upper), row.code) << row.text;
        // Only in a folder: a path row still matches, a file-name row does not.
        EXPECT_EQ(GetHostTypeFromPath("/opt/" + upper + "/player"), row.inPath ? row.code : 0) << row.text;
    }
    // Shows that "player" matches nothing by itself, so a code found in the folder check above
    // came from the folder.
    EXPECT_EQ(GetHostTypeFromPath("/usr/bin/player"), 0);
    EXPECT_EQ(GetHostTypeFromPath(""), 0);
}

TEST(HostDetection, TheEarlierOfTwoMatchingRowsWins)
{
    // Each row against the next one, both in one file name: the earlier row's code.
    for (size_t i = 0; i + 1 < std::size(kRecognitionRows); ++i)
    {
        // The later row's text is put first in the file name, so a search that went by position in
        // the path instead of row order would fail. For the first pair the path is "/opt/Live
        // 7._Live 6." and the code must be 1.
        const RecognitionRow& first = kRecognitionRows[i];
        const RecognitionRow& next = kRecognitionRows[i + 1];
        EXPECT_EQ(GetHostTypeFromPath(std::string("/opt/") + next.text + "_" + first.text), first.code)
            << first.text << " / " << next.text;
    }
    // A versioned Wavelab folder decides whatever the file name; "FL" is any two such letters.
    EXPECT_EQ(GetHostTypeFromPath("/Applications/Wavelab 7/WaveLab Studio"), 34);
    // The folder matches the whole-path row "SONAR 8", which stands before "Cakewalk", so the
    // result is 11 and not 12.
    EXPECT_EQ(GetHostTypeFromPath("/opt/Sonar 8/Cakewalk"), 11);
    EXPECT_EQ(GetHostTypeFromPath("/usr/bin/Cubase9"), 27);
    // "Samflow" holds both "Sam" and "fl"; the "FL" row comes earlier, so 15 wins over 17.
    EXPECT_EQ(GetHostTypeFromPath("/usr/bin/Samflow"), 15);
}

TEST(HostDetection, DisplayNamesOfEveryCode)
{
    // The position in this array is the host code, so a new name has to go in at its code's place.
    const char* const names[] = {
        "Unknown Host",        "Ableton Live 6",      "Ableton Live 7",
        "Ableton Live 8",      "Ableton Live",        "Adobe Audition",
        "Adobe Premiere",      "Apple Logic",         "Ardour",
        "Standalone Corvane",  "Bitwig Studio",       "Cakewalk Sonar 8",
        "Cakewalk Sonar",      "ProTools",            "DigitalPerformer",
        "FruityLoops",         "Garage Band",         "Magix Samplitude",
        "Main Stage",          "Pyramix",             "Muse Receptor",
        "Reaper",              "Steinberg Cubase 4",  "Steinberg Cubase 5",
        "Steinberg Cubase 5 Bridged", "Steinberg Cubase 6", "Steinberg Cubase 7",
        "Steinberg Cubase",    "Steinberg Nuendo 3",  "Steinberg Nuendo 4",
        "Steinberg Nuendo 5",  "Steinberg Nuendo",    "Steinberg Wavelab 5",
        "Steinberg Wavelab 6", "Steinberg Wavelab 7", "Steinberg Wavelab 8",
        "Steinberg Wavelab",   "Steinberg TestHost",  "Studio One",
        "Tracktion 3",         "Tracktion",           "WaveBurner",
        "VBVSTScanner",        "Mixbus",              "Reason",
        "Komplete Kontrol",    "Maschine",            "Waveform",
    };
    // Both sizes are asserted because the loops below index one table by the length of another.
    ASSERT_EQ(std::size(names), static_cast<size_t>(kHostCodeCount));
    ASSERT_EQ(kPluginHostTypeNames.size(), std::size(names));
    // The "PluginHostType" items are the same table, 0 included.
    for (size_t code = 0; code < std::size(names); ++code)
        EXPECT_EQ(kPluginHostTypeNames[code], names[code]) << code;
    // Starts at 1 because GetHostName(0) returns the running program's name, not "Unknown Host".
    for (int32_t code = 1; code < kHostCodeCount; ++code)
        EXPECT_EQ(GetHostName(code), names[code]) << code;
}

TEST(ControllerConstants, NoteNames)
{
    // A note's octave is its number divided by 12, less 2: 60 / 12 - 2 = 3 gives C3, and 127 gives
    // octave 8 with remainder 7, G8. 59 and 60 check the step from B to the next C.
    const auto& names = MidiNoteNames();
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[0], "C-2");
    EXPECT_EQ(names[1], "C#-2");
    EXPECT_EQ(names[12], "C-1");
    EXPECT_EQ(names[24], "C0");
    EXPECT_EQ(names[59], "B2");
    EXPECT_EQ(names[60], "C3");
    EXPECT_EQ(names[61], "C#3");
    EXPECT_EQ(names[69], "A3");
    EXPECT_EQ(names[127], "G8");
}

TEST(ControllerConstants, SharedNameRulesAreThePresetLibrarysOwn)
{
    // One definition each: the controller's names refer to the ones the name checks use.
    EXPECT_EQ(static_cast<const void*>(&kReservedFileNames),
              static_cast<const void*>(&JuceCorvaneLib::kReservedDeviceNames));
    // These compare addresses, not characters, so a second copy with equal text would fail.
    EXPECT_EQ(kRefusedNameCharacters.data(), JuceCorvaneLib::kPresetTextExtraCharacters.data());
    EXPECT_EQ(kBankImageKey.data(), JuceCorvaneLib::kBankImageFileName);
    EXPECT_EQ(kUserFolderName.data(), JuceCorvaneLib::kUserFolderName);
    EXPECT_EQ(kRefusedNameCharacters, "+,;:!?=<>#/\\\"");
    EXPECT_EQ(kReservedFileNames.size(), 22u);
}

TEST(ControllerRoutines, AppendIntToString)
{
    // The smallest int32_t is included because it has no positive counterpart in that type, so a
    // conversion that negates first would overflow.
    const std::pair<int32_t, const char*> cases[] = {{0, "x0"},       {255, "x255"},  {256, "x256"},
                                                     {-7, "x-7"},     {100000, "x100000"},
                                                     {std::numeric_limits<int32_t>::min(), "x-2147483648"}};
    for (const auto& [value, expected] : cases)
    {
        // The "x" has to survive in front of the digits, which tells appending from replacing.
        std::string text = "x";
        EXPECT_EQ(AppendIntToString(text, value), expected);
    }
}

TEST(ControllerDiagnostics, LineShapesAndAssertionsThatNeverThrow)
{
    const std::string conf = (std::filesystem::temp_directory_path() / "vst3_tables_log.conf").string();
    LogCapture log(conf, {"internal", "init"});
    // Asserted first, so that a missing line below points to its wording and not to a switched-off
    // level.
    ASSERT_TRUE(CLog::GetInstance().IsEnabled("internal", CLog::kExcept)) << "except enabled";
    // The path mixes both kinds of separator, and the logged line keeps just the file name after
    // the last one.
    EXPECT_NO_THROW(LogAssertion("a == b", "some\\win\\path/Deep/File.cpp", 42, "extra"));
    EXPECT_TRUE(log.Contains("assert fail  => a == b\nat file : File.cpp:42\nextra"));
    EXPECT_NO_THROW(CONTROLLER_ASSERT(1 == 2, "message"));
    // The expected text stops before the line number, so code can be added above without breaking
    // the check.
    EXPECT_TRUE(log.Contains("assert fail  => 1 == 2\nat file : vst3_tables_test.cpp:"));

    // The first argument chooses "In" or "Out". The function name is cut to what follows its last
    // "::", so the qualified name becomes [initialize], while "terminate" without a qualifier
    // stays whole.
    LogEntryTrace(true, "init", CLog::kDebug, "/x/BaseController.cpp", 7, "Corvane::WrapperLib::BaseController::initialize");
    EXPECT_TRUE(log.Contains("In : BaseController.cpp:7 [initialize] "));
    LogEntryTrace(false, "init", CLog::kDebug, "/x/BaseController.cpp", 9, "terminate");
    EXPECT_TRUE(log.Contains("Out : BaseController.cpp:9 [terminate] "));

    const int first = 1;
    const std::string second = "two";
    // CLOG_VARIABLE writes the variable's name along with its value, so renaming first or second
    // changes the expected text too.
    CLOG_CHECK(first == 2, "init", "message", "\n", CLOG_VARIABLE(first), "\n", CLOG_VARIABLE(second));
    EXPECT_TRUE(log.Contains("Condition failed  => first == 2\nin file : vst3_tables_test.cpp:"));
    EXPECT_TRUE(log.Contains("message\n[LOG] ## first = 1\n[LOG] ## second = two"));
}

// Leaves the flags at their defaults, with which a descriptor is taken into the groups.
ParamDescriptor Descriptor(const std::string& parent, const std::string& group, const std::string& display)
{
    ParamDescriptor descriptor;
    descriptor.mParentGroupName = parent;
    descriptor.mGroupName = group;
    descriptor.mDisplayName = display;
    return descriptor;
}

TEST(ParamGroups, TreeAndNameShortening)
{
    // A descriptor's position here is the number stored in the tree: "Volume" is at 1 and must
    // come out as the pair (1, "Volume").
    std::vector<ParamDescriptor> descriptors = {
        Descriptor("Effects", "Reverb", "Reverb Mix"),
        Descriptor("", "", "Volume"),
        Descriptor("Osc1", "Filter", "Osc Filter Cutoff"),
        Descriptor("Effects", "Filter", "Filter 2"),
        Descriptor("Effects", "Reverb", "Reverb On/Off"),
    };
    ParamDescriptor helper = Descriptor("", "", "CC");
    helper.mHostFlags = HostFlags::kMidiCCHelper;
    descriptors.push_back(helper);
    ParamDescriptor unsaved = Descriptor("", "", "Meter");
    // Both saved flags are cleared; a parameter saved in just one of the two places is not
    // covered.
    unsaved.SetFlag(kFlagSavedInState, false);
    unsaved.SetFlag(kFlagSavedInPreset, false);
    descriptors.push_back(unsaved);

    // The explicit return type matters: without it the lambda would return a copy of the
    // descriptor instead of a reference into the vector.
    const ParamGroups groups = BuildParamGroups(static_cast<uint32_t>(descriptors.size()),
                                                [&](uint32_t index) -> const ParamDescriptor& { return descriptors[index]; });
    // Seven descriptors give three groups. Empty parent and group names lead to "Master" and
    // "Main"; the other groups follow in order of first appearance, and the two Effects/Reverb
    // entries share a section although others stand between them.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Master") << "Master is placed first";
    ASSERT_EQ(groups[0].sections.size(), 1u);
    EXPECT_EQ(groups[0].sections[0].name, "Main");
    ASSERT_EQ(groups[0].sections[0].params.size(), 1u) << "helpers and unsaved parameters are left out";
    EXPECT_EQ(groups[0].sections[0].params[0], std::make_pair(1u, std::string("Volume")));

    EXPECT_EQ(groups[1].name, "Effects");
    ASSERT_EQ(groups[1].sections.size(), 2u);
    // The section name is cut from the front: "Reverb Mix" in section "Reverb" becomes "Mix".
    EXPECT_EQ(groups[1].sections[0].params[0].second, "Mix");
    EXPECT_EQ(groups[1].sections[0].params[1].second, "On/Off");
    EXPECT_EQ(groups[1].sections[1].params[0].second, "Filter 2") << "a rest starting with a digit is kept whole";
    EXPECT_EQ(groups[2].name, "Osc1");
    // The group "Osc1" without its digit gives the stem "Osc"; with the section it forms "Osc
    // Filter", which is cut from "Osc Filter Cutoff".
    EXPECT_EQ(groups[2].sections[0].params[0].second, "Cutoff") << "stripped by stem + section";

    // The text is changed in place, and the spaces and the tab around the rest go as well.
    std::string text = "Reverb  \t Size ";
    StripNamePrefix(text, "Reverb");
    EXPECT_EQ(text, "Size");
}

TEST(DescriptionFiles, FoundThroughTheResourceLookup)
{
    TempTree tree;
    tree.Touch("abc.xml", "<rootnode/>");
    tree.Touch("abc_actions.xml", "<rootnode/>");
    tree.Touch("controllers/controllers-common.prefmidi.xml", "<x/>");
    Resources::GetInstance().AddNewResourcesPath(tree.Root() + "/");

    // owned takes over the reference that new created, so the controller is released when the
    // pointer goes out of scope.
    Steinberg::IPtr<BaseController> controller = Steinberg::owned(new BaseController());
    // The folders and the leading "lib" go, the extension stays; the search then derives abc.xml
    // and abc_actions.xml from "abc.so".
    EXPECT_EQ(BaseController::ModuleNameOf("/some/where/libabc.so"), "abc.so");
    controller->FindDescriptionFiles(BaseController::ModuleNameOf("/some/where/libabc.so"));
    EXPECT_EQ(controller->GetDescriptionPath(), tree.Path("abc.xml"));
    EXPECT_EQ(controller->GetActionsPath(), tree.Path("abc_actions.xml"));
    // No GUI file was put in the tree, so the path stays empty rather than naming a file that does
    // not exist.
    EXPECT_TRUE(controller->GetGuiPath().empty());
    EXPECT_EQ(controller->GetControllerMidiPrefPath(), tree.Path("controllers/controllers-common.prefmidi.xml"));
    EXPECT_EQ(Resources::GetInstance().GetResourcesFolder(), tree.Root() + "/");

    // The common file found above is still there, so this shows that the specific one takes
    // priority once it exists.
    tree.Touch("controllers/controllers.prefmidi.xml", "<x/>");
    controller->FindDescriptionFiles("abc.so");
    EXPECT_EQ(controller->GetControllerMidiPrefPath(), tree.Path("controllers/controllers.prefmidi.xml"));

    // A repeated search has to drop a path found earlier; keeping the old one would name a deleted
    // file.
    std::filesystem::remove_all(tree.Path("controllers"));
    controller->FindDescriptionFiles("abc.so");
    EXPECT_TRUE(controller->GetControllerMidiPrefPath().empty());
}

} // namespace

namespace
{
TEST(SlotParameterLookup, BoundsAndWrappedIndices)
{
    // Declared before the parameters that are given it, so it is destroyed after them.
    ParameterNotifier notifier;
    const std::vector<std::string> noItems;
    SlotInfo slot;
    for (uint32_t index = 0; index < 6; ++index)
        slot.mInternalParameters.push_back(std::make_unique<InternalParam>(
            MakeParamId(1, index, true), "i" + std::to_string(index), false, noItems, "", ParamValue(0.0f), notifier));
    for (uint32_t index = 0; index < 4; ++index)
        slot.mVstParameters.push_back(Steinberg::owned(new VstParam(MakeParamId(2, index, false), false, "h", "", 0.0f,
                                                                     1, noItems, 0, MappingTools::PotardMapper(),
                                                                     notifier)));
    Steinberg::Vst::ParameterContainer container;
    // The container takes ownership of the raw pointers, unlike the slot's list above, which needs
    // owned.
    for (uint32_t index = 0; index < 7; ++index)
        container.addParameter(new VstParam(static_cast<ParamId>(index), false, "p", "", 0.0f, 1, noItems, 0,
                                            MappingTools::PotardMapper(), notifier));

    const std::string conf = (std::filesystem::temp_directory_path() / "vst3_lookup_log.conf").string();
    LogCapture log(conf, {"internal"});
    SlotContext slot1{&slot, &container, &notifier, 1, false};
    EXPECT_EQ(GetSlotParameter(MakeParamId(1, 5, true), slot1), slot.mInternalParameters[5].get());
    // The id belongs to slot 0 while the context is slot 1. Counted from slot 1's first id it
    // falls below zero and, being unsigned, turns into a very large index, which the bounds check
    // has to refuse.
    EXPECT_EQ(GetSlotParameter(MakeParamId(0, 5, true), slot1), nullptr) << "wraps to a huge index";
    EXPECT_TRUE(log.Contains("Param not found (wrong id) \n[LOG] ## inParamId = "));

    SlotContext slot2{&slot, &container, &notifier, 2, false};
    // Index 3 is the last of the slot's four host parameters; an id that is not internal is looked
    // up in mVstParameters.
    EXPECT_EQ(GetSlotParameter(MakeParamId(2, 3, false), slot2), slot.mVstParameters[3].get());

    SlotContext slot0{&slot, &container, &notifier, 0, false};
    // Slot 0 reads the container. It holds ids 0 to 6, so 7 is one past the end; once an eighth
    // parameter is added, the same context finds it, because it points to the container.
    EXPECT_EQ(GetSlotVstParam(7, slot0), nullptr);
    container.addParameter(new VstParam(7, false, "p", "", 0.0f, 1, noItems, 0, MappingTools::PotardMapper(), notifier));
    EXPECT_EQ(GetSlotVstParam(7, slot0), container.getParameterByIndex(7));

    log.Clear();
    // Without a container the lookup returns null, and the message reports a count of 0 instead of
    // reading through the pointer.
    SlotContext noContainer{&slot, nullptr, &notifier, 0, false};
    EXPECT_EQ(GetSlotParameter(3, noContainer), nullptr);
    EXPECT_TRUE(log.Contains("inSlotData.mVstParameters->getParameterCount() = 0"));
}
} // namespace

namespace
{
TEST(JuceGuiRuntime, OwnersAndTheirLogLines)
{
    const std::string conf = (std::filesystem::temp_directory_path() / "vst3_gui_log.conf").string();
    LogCapture log(conf, {"gui"});
    // Owners are told apart by address alone, so two local integers are enough; their values are
    // not used.
    int first = 0;
    int second = 0;
    // The first owner starts JUCE, which requires that no owner is left from an earlier test. The
    // second is merely counted, and its message gives the number before it joined.
    InitialiseJuceGui(&first);
    EXPECT_TRUE(log.Contains("JUCE INITIALIZE GUI"));
    InitialiseJuceGui(&second);
    EXPECT_TRUE(log.Contains("JUCE already initialized, 1 running."));
    // One owner remains, so JUCE has to stay up; the teardown line comes with the last one.
    ShutdownJuceGui(&first);
    EXPECT_TRUE(log.Contains("JUCE shutdowned asked, still 1 running."));
    ShutdownJuceGui(&second);
    EXPECT_TRUE(log.Contains("JUCE SHUTDOWN GUI 0 instance"));
    EXPECT_EQ(GetJuceGuiUserCount(), 0);
    // The same shutdown line was logged just above, and without clearing it the last check would
    // pass on the old one.
    log.Clear();
    ShutdownJuceGui(&first); // never registered: nothing removed, the empty list still tears down
    EXPECT_TRUE(log.Contains("JUCE SHUTDOWN GUI 0 instance"));
}
} // namespace

namespace
{
TEST(SlotParameterLookup, TheNotFoundMessageCarriesEveryLine)
{
    ParameterNotifier notifier;
    const std::vector<std::string> noItems;
    SlotInfo slot;
    slot.mInstrumentUI = "Keys";
    for (uint32_t index = 0; index < 2; ++index)
        slot.mInternalParameters.push_back(std::make_unique<InternalParam>(
            MakeParamId(1, index, true), "i" + std::to_string(index), false, noItems, "", ParamValue(0.0f), notifier));
    Steinberg::Vst::ParameterContainer container;
    for (uint32_t index = 0; index < 3; ++index)
        container.addParameter(new VstParam(static_cast<ParamId>(index), false, "p", "", 0.0f, 1, noItems, 0,
                                            MappingTools::PotardMapper(), notifier));

    const std::string conf = (std::filesystem::temp_directory_path() / "vst3_lookup_lines_log.conf").string();
    LogCapture log(conf, {"internal"});
    struct Case
    {
        ParamId id;
        uint32_t slotId;
        const char* message;
    };
    // The first id is 2147483648 + 1000009: the top bit marks an internal parameter, and the rest
    // is slot 1 with index 9, beyond the two that exist. The second is the plain id 5 in slot 0,
    // beyond the container's three.
    const Case cases[] = {
        {MakeParamId(1, 9, true), 1,
         "Param not found (wrong id) \n[LOG] ## inParamId = 2148483657\n"
         "[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 1000009\n"
         "[LOG] ## inSlotData.mSlot->mInternalParameters.size() = 2\n"
         "[LOG] ## inSlotData.mVstParameters->getParameterCount() = 3\n"
         "[LOG] ## inSlotData.mSlot->mInstrumentUI = Keys\n[LOG] ## inSlotData.mSlotId = 1"},
        {5, 0,
         "Param not found (wrong id) \n[LOG] ## inParamId = 5\n"
         "[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 5\n"
         "[LOG] ## inSlotData.mSlot->mInternalParameters.size() = 2\n"
         "[LOG] ## inSlotData.mVstParameters->getParameterCount() = 3\n"
         "[LOG] ## inSlotData.mSlot->mInstrumentUI = Keys\n[LOG] ## inSlotData.mSlotId = 0"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the line count below covers a single lookup.
        log.Clear();
        SlotContext context{&slot, &container, &notifier, c.slotId, false};
        EXPECT_EQ(GetSlotParameter(c.id, context), nullptr) << c.id;
        // The message with its line breaks has to arrive as one error entry, hence one match and a
        // count of one.
        EXPECT_EQ(log.CountMessage("internal", CLog::kError, c.message), 1u) << c.id;
        EXPECT_EQ(log.LineCount(), 1u) << c.id;
    }
}
} // namespace
