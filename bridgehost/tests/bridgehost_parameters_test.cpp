// The parameters object's construction: where it looks for the plug-in module, the emulation it
// makes, the identity check, its log lines, and many instances coming and going.

#include "helpers/ProbeHost.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "bridgehost/src/BridgeHost_GUI.h"
#include "bridgehost/src/BridgeHost_Parameters.h"
#include "bridgehost/src/vst2/CFakeHostVST2.h"
#include "platform/aax/AAX_CHostServices.h"
#include "platform/aax/AcfEntry.h"
#include "platform/aax/HostCallGuard.h"
#include "platform/linux/KnownFolders.h"
#include "tools/aaxhost/AaxHost.h"
#include "tools/aaxhost/HostInstance.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>
#include <thread>
#include <utility>

namespace
{
using namespace Corvane;
using namespace Corvane::BridgeHost;
using namespace Corvane::BridgeHost::test;

/// A relocated known-folders tree; `Place` puts a module at one of the VST3 candidates.
struct RelocatedRoots
{
    // Points the known-folder lookup at the temporary tree for as long as this object lives.
    RelocatedRoots() : env("TESSARO_KNOWN_FOLDERS_ROOT", tree.Root()) {}

    // The program folder has a vendor and product path below it, while the VST3 folders hold the
    // module directly: "UserVst3" gives the root, "/UserVst3/" and the module path.
    std::string Candidate(const std::string& folder) const
    {
        const std::string prefix = folder == "ProgramFiles" ? "/ProgramFiles/Corvane/Tessaro3/" : "/" + folder + "/";
        return tree.Root() + prefix + kHostedModulePath;
    }
    std::string Place(const std::string& folder, const std::string& module) const
    {
        // Returns the path it wrote, so a test can open the same file the bridge will pick. An
        // existing module there is overwritten.
        const std::string target = Candidate(folder);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::filesystem::copy_file(module, target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    // Declared before `env`, whose initialiser reads the root. Members are destroyed in reverse,
    // so the tree also outlives the variable that names it.
    TempTree tree;
    ScopedEnv env;
};

// Counts lines, not occurrences: a line that contains the text twice counts once.
size_t CountLines(LogCapture& log, const std::string& text)
{
    const std::vector<std::string> lines = log.Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST(BridgeParameters, CandidatesFollowTheRelocatedFolders)
{
    RelocatedRoots roots;
    // The order is the search order. There are four entries here, while a module placed in a
    // resource folder adds a fifth in front, as the lookup test below shows.
    EXPECT_EQ(BuildCandidateList(),
              (std::vector<std::string>{roots.Candidate("ProgramFiles"), roots.Candidate("UserVst3"),
                                        roots.Candidate("LocalVst3"), roots.Candidate("SystemVst3")}));
}

TEST(BridgeParameters, TakesTheFirstReadableCandidate)
{
    const std::vector<std::string> folders{"ProgramFiles", "UserVst3", "LocalVst3", "SystemVst3"};
    // The module at the second, third, fourth candidate, or nowhere; a folder stands in the
    // place of the first (no file).
    for (size_t taken = 1; taken <= folders.size(); ++taken)
    {
        RelocatedRoots roots;
        // A folder at the module's path exists but is no file, so a plain check for existence
        // would wrongly stop here.
        std::filesystem::create_directories(roots.Candidate(folders[0]));
        const std::string expected =
            taken < folders.size() ? roots.Place(folders[taken], BRIDGEHOST_SPLIT_PROBE) : std::string();
        LogCapture log({"fakehost"});
        EXPECT_EQ(ChoosePluginPath(BuildCandidateList()), expected) << taken;
        // One line is logged for each miss. With the module at index 2, the folder at 0 and the
        // absent file at 1 give two lines; with no module, all four are reported.
        EXPECT_EQ(CountLines(log, "VST file not found on "), taken) << taken;
        // The search stops at its hit, so candidates behind it must not appear in the log.
        for (size_t later = taken + 1; later < folders.size(); ++later)
            EXPECT_FALSE(log.Contains(roots.Candidate(folders[later]))) << taken;
    }
}

TEST(BridgeParameters, TheResourceLookupComesFirstAndALogConfigurationIsReported)
{
    RelocatedRoots roots;
    // The product's data folder under the relocated ProgramData is one of the resource roots.
    const std::string product =
        roots.tree.Root() + "/ProgramData/Corvane/" + Resources::GetInstance().GetProductName() + "/";
    const std::string module = product + kHostedModulePath;
    std::filesystem::create_directories(std::filesystem::path(module).parent_path());
    std::filesystem::copy_file(BRIDGEHOST_SPLIT_PROBE, module);
    const std::vector<std::string> candidates = BuildCandidateList();
    // An ASSERT, because the next lines read the first two entries.
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates.front(), module);
    EXPECT_EQ(candidates[1], roots.Candidate("ProgramFiles"));

    LogCapture log({"fakehost"});
    // Written before the parameters object is built, since its construction reports the
    // configuration file. The temporary stream closes at once, so the content is complete by then.
    std::ofstream(product + "log.conf") << "LogInRelease 1\nLogOutputColors 0\nfakehost debug\n";
    ProbeExports exports(module);
    BridgeHost_Parameters parameters;
    EXPECT_NE(parameters.GetFakeHost(), nullptr);
    EXPECT_TRUE(log.HasMessage("fakehost", CLog::kInfo, "Config file : " + product + "log.conf"));
    EXPECT_EQ(CountLines(log, "VST file not found on "), 0u) << "the first candidate is taken";
}

TEST(BridgeParameters, AKnownFolderThatCannotBeFoundGivesNoCandidate)
{
    // Without relocation and with a relative HOME the user's VST3 folder is not known.
    ScopedEnv relocation("TESSARO_KNOWN_FOLDERS_ROOT", std::nullopt);
    ScopedEnv home("HOME", std::string("relative/home"));
    const std::vector<std::string> candidates = BuildCandidateList();
    // The unknown folder is left out altogether. An entry with an empty prefix would turn the
    // module path into one relative to some other place.
    EXPECT_EQ(candidates, (std::vector<std::string>{std::string("/opt/Corvane/Tessaro3/") + kHostedModulePath,
                                                    std::string("/usr/local/lib/vst3/") + kHostedModulePath,
                                                    std::string("/usr/lib/vst3/") + kHostedModulePath}));
}

TEST(BridgeParameters, AKnownFolderReportedEmptyGivesNoCandidate)
{
    RelocatedRoots roots;
    for (const platform::KnownFolder empty : {platform::KnownFolder::ProgramFiles, platform::KnownFolder::UserVst3})
    {
        SCOPED_TRACE(platform::KnownFolderName(empty));
        // Succeeds with an empty path for one folder and asks the real lookup for the others. This
        // differs from the test above, where the lookup of a folder fails.
        const auto lookup = [&](platform::KnownFolder folder, std::string& out) {
            if (folder != empty)
                return platform::FindKnownFolder(folder, out);
            out.clear();
            return true;
        };
        std::vector<std::string> expected;
        // The other three candidates keep their order when one drops out.
        for (const char* folder : {"ProgramFiles", "UserVst3", "LocalVst3", "SystemVst3"})
            if (folder != std::string(platform::KnownFolderName(empty)))
                expected.push_back(roots.Candidate(folder));
        EXPECT_EQ(BuildCandidateList(lookup), expected);
    }
}

TEST(BridgeParameters, TheFactoryProcedureLogsAndMakesAnInstance)
{
    RelocatedRoots roots;
    LogCapture log({"parameters"});
    // `Create` hands out a raw pointer, and the test takes ownership so that the instance is
    // destroyed at the end.
    std::unique_ptr<platform::aax::AAX_IEffectParameters> made(BridgeHost_Parameters::Create());
    EXPECT_NE(dynamic_cast<BridgeHost_Parameters*>(made.get()), nullptr);
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kError, "BridgeHost_Parameters::Create"));
}

TEST(BridgeParameters, ThirdCandidateIsHostedWithTheBundleInfoLines)
{
    RelocatedRoots roots;
    const std::string path = roots.Place("LocalVst3", BRIDGEHOST_SPLIT_PROBE);
    // Opened on the very path the bridge will choose, so its record shows what the hosted probe
    // was asked to do.
    ProbeExports exports(path);
    LogCapture log({"fakehost", "parameters"});
    // Held by pointer because the object is destroyed in the middle of the test, where the
    // destructor's log lines are checked.
    auto parameters = std::make_unique<BridgeHost_Parameters>();
    ASSERT_NE(parameters->GetFakeHost(), nullptr);
    // The program folder and the user's folder miss before the hit in the local one, and the
    // system folder behind it is not tried.
    EXPECT_EQ(CountLines(log, "VST file not found on "), 2u);
    EXPECT_FALSE(log.Contains(roots.Candidate("SystemVst3")));
    const std::string rule(40, '#');
    for (const std::string& line :
         {rule, std::string("###########   Bundle Info   ############"), std::string("## Bundle id           : example.corvane.aax.Tessaro3"),
          std::string("## AAX Wrapper Version : 1.4.6"), std::string("## VST Plugin          : Tessaro3"),
          std::string("## File extension      : vst3"), std::string("## AAX Unique ID       : 1415934771"),
          std::string("###########   Plugins Info   ###########"), std::string("## Vendor   : Corvane"),
          std::string("## Version  : 1.2.3"), std::string("## Unique ID: 0")})
        EXPECT_TRUE(log.HasMessage("fakehost", CLog::kNotice, line)) << line;
    const std::vector<std::string> lines = log.Lines();
    // The revision changes from build to build, so the line is found by its label and then matched
    // by pattern. Seven hex digits must be followed by something else or by the end, so an eighth
    // digit fails.
    const auto revision = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("## Git Revision        : ") != std::string::npos;
    });
    ASSERT_NE(revision, lines.end());
    EXPECT_TRUE(std::regex_search(*revision, std::regex("## Git Revision        : [0-9a-f]{7}([^0-9a-f]|$)"))) << *revision;
    EXPECT_EQ(exports.Record().componentInitializations, 1);

    parameters.reset();
    for (const char* trace : {"[~BridgeHost_Parameters] ", "[~BridgeHost_Parameters]  QUIT OK",
                              "[~BridgeHost_Parameters]  DELETE  OK", "[~BridgeHost_Parameters]  NULL  OK"})
        EXPECT_TRUE(log.Contains(trace)) << trace;
}

TEST(BridgeParameters, OfflineNotificationsSwitchTheHostedProcessing)
{
    RelocatedRoots roots;
    const std::string path = roots.Place("UserVst3", BRIDGEHOST_SPLIT_PROBE);
    ProbeExports exports(path);
    BridgeHost_Parameters parameters;
    ASSERT_NE(parameters.GetFakeHost(), nullptr);
    // No host controller initialises this object, so the hosted plug-in is set up by hand. It
    // starts in realtime mode, which makes the first switch visible.
    parameters.GetFakeHost()->Setup();
    EXPECT_EQ(exports.Record().setupMode, Steinberg::Vst::kRealtime);
    // The rows build on each other: "AXof" switches to offline, the unrelated "Othr" must leave
    // that as it is, and "AXox" switches back. In another order the middle row would prove less.
    const struct
    {
        platform::aax::AAX_CTypeID type;
        int32_t mode;
    } rows[] = {{platform::aax::AAX_FourCC("AXof"), Steinberg::Vst::kOffline},
                {platform::aax::AAX_FourCC("Othr"), Steinberg::Vst::kOffline},
                {platform::aax::AAX_FourCC("AXox"), Steinberg::Vst::kRealtime}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(parameters.NotificationReceived(row.type, nullptr, 0), platform::aax::AAX_SUCCESS);
        EXPECT_EQ(exports.Record().setupMode, row.mode) << row.type;
    }
    // A factory that returns no emulation. The notification still succeeds, with nothing to
    // forward it to.
    BridgeHost_Parameters empty([](IFakeHostOwner&) { return std::unique_ptr<IFakeHost>(); });
    EXPECT_EQ(empty.NotificationReceived(platform::aax::AAX_FourCC("AXof"), nullptr, 0), platform::aax::AAX_SUCCESS);
}

TEST(BridgeParameters, PrivateDataHoldsTheObjectOnlyInABlockOfItsSize)
{
    Tools::AaxHost::RecordingHostServices services;
    // The services are registered globally and live on this stack frame, so they have to be taken
    // out again before the test ends.
    platform::aax::AAX_CHostServices::Set(&services);
    BridgeHost_Parameters parameters([](IFakeHostOwner&) { return std::unique_ptr<IFakeHost>(); });
    LogCapture log({"parameters"});
    struct Row
    {
        platform::aax::AAX_CFieldIndex field;
        uint32_t size;
        bool holdsPointer;
    };
    // Field 10 takes the pointer when the block has room for it, as with 8 and 16 bytes. At 4
    // bytes, and for any other field such as 7, the block is just cleared.
    for (const Row& row : {Row{10, 8, true}, Row{10, 16, true}, Row{10, 4, false}, Row{7, 8, false}})
    {
        // The fill value shows both that the block was cleared and that the bytes after it were
        // left alone.
        std::vector<unsigned char> block(16, 0xAB);
        EXPECT_EQ(parameters.ResetFieldData(row.field, block.data(), row.size), platform::aax::AAX_SUCCESS);
        BridgeHost_Parameters* stored = nullptr;
        // Reads 8 bytes whatever the row's size, which stays inside the 16-byte buffer. The value
        // is used in the rows that should hold the pointer.
        std::memcpy(&stored, block.data(), sizeof stored);
        if (row.holdsPointer)
            EXPECT_EQ(stored, &parameters);
        else
            EXPECT_TRUE(std::all_of(block.begin(), block.begin() + row.size, [](unsigned char b) { return b == 0; }));
        if (row.holdsPointer)
        {
            EXPECT_TRUE(std::all_of(block.begin() + sizeof stored, block.begin() + row.size,
                                    [](unsigned char b) { return b == 0; }));
        }
        // For sizes 4, 7-field 8 and 8 this looks at the first byte behind the block, which must
        // keep 0xAB. The 16-byte row fills the buffer, so its last byte is checked for 0 instead.
        EXPECT_EQ(block[row.size == 16 ? 15 : row.size], row.size == 16 ? 0 : 0xAB) << "nothing past the block";
    }
    platform::aax::AAX_CHostServices::Set(nullptr);
    // The assertion fires for field 10 at 16 and at 4 bytes, the sizes that differ from the
    // private data's. The 16-byte block gets its pointer nevertheless, and field 7 raises no
    // assertion.
    ASSERT_EQ(services.assertions.size(), 2u);
    EXPECT_EQ(services.assertions[0].note, "iDataSize == sizeof(BridgeHost_PrivateData)");
    EXPECT_EQ(CountLines(log, "BridgeHost_Parameters::ResetFieldData"), 4u) << "one info line per call";
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo, "BridgeHost_Parameters::ResetFieldData"));
}

/// An instance on the split probe (of a variant), initialised with the harness's controller and automation.
struct ProbeInstance
{
    explicit ProbeInstance(int32_t variant = 0)
        : path(roots.Place("UserVst3", BRIDGEHOST_SPLIT_PROBE)), exports(path),
          variantChosen((exports.SetVariant(variant), true)) // before the parameters object hosts the plug-in
    {
        // Clears what hosting the plug-in recorded, so the counts and values a test reads come
        // from `Initialize` and later calls.
        exports.Record() = Probe::ProbeRecord{};
        platform::aax::AAX_CHostServices::Set(&services);
        // The automation has to know the parameters object before `Initialize`, so that values set
        // from then on find their way back to it.
        controller.automation.Attach(&parameters);
        parameters.Initialize(&controller);
    }
    // The parameters object is shut down while controller and services still exist, then both are
    // disconnected. The variant goes back to 0 so that it does not reach a later test.
    ~ProbeInstance()
    {
        parameters.Uninitialize();
        controller.automation.Attach(nullptr);
        platform::aax::AAX_CHostServices::Set(nullptr);
        exports.SetVariant(0);
    }
    double Value(const char* id)
    {
        // -1 lies outside the normalised range, so a read that failed cannot pass for a value.
        double value = -1.0;
        parameters.GetParameterNormalizedValue(id, &value);
        return value;
    }

    // The order of these members is the order of construction and must stay: the path needs the
    // roots, the exports need the path, and the variant has to be chosen before `parameters` loads
    // the plug-in. The controller precedes `parameters` and so outlives it.
    RelocatedRoots roots;
    std::string path;
    ProbeExports exports;
    bool variantChosen;
    Tools::AaxHost::RecordingHostServices services;
    Tools::AaxHost::HostController controller;
    BridgeHost_Parameters parameters;
};

TEST(BridgeParameters, TheParameterSetIsTheMasterBypassAndEachReadableHostedParameter)
{
    ProbeInstance instance;
    int32_t count = 0;
    instance.parameters.GetNumberOfParameters(&count);
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (int32_t index = 0; index < count; ++index)
    {
        char id[32] = {};
        char name[64] = {};
        instance.parameters.GetParameterIDFromIndex(index, id, sizeof id);
        instance.parameters.GetParameterName(id, name, sizeof name);
        ids.push_back(id);
        names.push_back(name);
    }
    // The master bypass comes first. The hosted parameters keep their hosted index as id, so those
    // left out at 1 and 2 leave a gap and the later ones do not move up.
    EXPECT_EQ(ids, (std::vector<std::string>{"MasterBypassID", "0", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Master Bypass", "Plain", "Other Id", "Bypass", "Program", "Mod Wheel",
                                               "Pitch Bend", "Pressure"}));
    char text[16] = {};
    instance.parameters.GetParameterValueString("MasterBypassID", text, sizeof text);
    // The master bypass starts off, and its display shows "bypass" for that state and "on" for the
    // other.
    EXPECT_STREQ(text, "bypass");
    instance.parameters.GetParameterValueString("0", text, sizeof text);
    EXPECT_STREQ(text, "0.00");
    // The record was cleared before `Initialize`, so the sample rate can only have been set during
    // it.
    EXPECT_EQ(instance.exports.Record().setupSampleRate, 48000.0) << "set up at the end of EffectInit";
}

TEST(BridgeParameters, WithoutAHostedControllerTheParameterSetIsTheMasterBypassAlone)
{
    ProbeInstance instance(Probe::kNoController);
    int32_t count = 0;
    instance.parameters.GetNumberOfParameters(&count);
    // An ASSERT, because the id at index 0 is read next.
    ASSERT_EQ(count, 1);
    char id[32] = {};
    instance.parameters.GetParameterIDFromIndex(0, id, sizeof id);
    EXPECT_STREQ(id, "MasterBypassID");
    EXPECT_EQ(instance.exports.Record().setupSampleRate, 48000.0) << "the plug-in is hosted all the same";
}

TEST(BridgeParameters, HostValuesReachThePlugInWithoutEchoes)
{
    ProbeInstance instance;
    Probe::ProbeRecord& record = instance.exports.Record();
    BridgeHost_Parameters& parameters = instance.parameters;
    LogCapture log({"parameters"});
    const char* const kFunction = "BridgeHost_Parameters::UpdateParameterNormalizedValue";

    // The value makes a round trip: the object passes it to the host's automation, the automation
    // calls `UpdateParameterNormalizedValue`, and this stores it and forwards it to the hosted
    // controller.
    EXPECT_EQ(parameters.SetParameterNormalizedValue("0", 0.5), platform::aax::AAX_SUCCESS);
    EXPECT_EQ(record.lastSetId, 0u);
    EXPECT_DOUBLE_EQ(record.lastSetValue, 0.5);
    EXPECT_DOUBLE_EQ(instance.Value("0"), 0.5);
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kDebug, std::string(kFunction) + " Update parameter Plain from 0 to 0.5"));

    // During the hosted editor's edit the host's echo is stored, not forwarded.
    int32_t sets = record.controllerSetValues;
    // Puts the object in the state it has while the hosted editor is changing a parameter.
    parameters.SetNotEditing(false);
    parameters.SetParameterNormalizedValue("0", 0.75);
    // Must be switched back, or the following host values would be stored without reaching the
    // plug-in.
    parameters.SetNotEditing(true);
    EXPECT_EQ(record.controllerSetValues, sets);
    EXPECT_DOUBLE_EQ(instance.Value("0"), 0.75);
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kDebug,
                               std::string(kFunction) + " Parameter 0 was changed from GUI: no need to process it."));
    // A change the controller already holds (within 1e-6) is stored only.
    parameters.GetFakeHost()->SetParameter(0, 0.25);
    // Read again because the direct `SetParameter` before it may count as a set of its own. The
    // host value below differs from 0.25 by 1e-10, well inside the tolerance.
    sets = record.controllerSetValues;
    parameters.SetParameterNormalizedValue("0", 0.2500000001);
    EXPECT_EQ(record.controllerSetValues, sets);
    EXPECT_FALSE(log.Contains("Update parameter Plain from 0.25")) << "nothing logged for a value it holds";

    // An unknown id: -20001 and the assertion.
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("999", 0.5, platform::aax::AAX_eUpdateSource_Unspecified),
              platform::aax::AAX_ERROR_INVALID_PARAMETER_ID);
    // An ASSERT, because `back()` on an empty vector is undefined.
    ASSERT_FALSE(instance.services.assertions.empty());
    EXPECT_EQ(instance.services.assertions.back().note, "result == 0");
}

TEST(BridgeParameters, MasterBypassAndTheHostedBypassFollowEachOther)
{
    ProbeInstance instance;
    Probe::ProbeRecord& record = instance.exports.Record();
    // One change on the AAX side has to arrive at the probe's own bypass parameter.
    instance.parameters.SetParameterNormalizedValue("MasterBypassID", 1.0);
    EXPECT_EQ(record.lastSetId, static_cast<uint32_t>(Probe::kBypass));
    EXPECT_DOUBLE_EQ(record.lastSetValue, 1.0);
    EXPECT_DOUBLE_EQ(instance.Value("MasterBypassID"), 1.0);

    // The other direction: id "4" is the hosted parameter named "Bypass", and clearing it takes
    // the master from 1 back to 0.
    instance.parameters.SetParameterNormalizedValue("4", 0.0);
    EXPECT_DOUBLE_EQ(instance.Value("MasterBypassID"), 0.0) << "the plug-in's own bypass moves the master";
    EXPECT_DOUBLE_EQ(instance.Value("4"), 0.0);
}

/// An emulation with three parameters (the last its bypass, the middle one unreadable as -1) that
/// records what reaches its controller and its next processing block.
class ValueRecordingFakeHost final : public StubFakeHost
{
public:
    using StubFakeHost::StubFakeHost;
    int32_t GetParameterCount() override { return 3; }
    bool GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable) override
    {
        // Indices outside 0 to 2 are refused before the value array is read.
        if (index < 0 || index > 2)
            return false;
        name = index == 0 ? "Cutoff" : index == 1 ? "Unset" : "Bypass";
        // For index 1 this gives -1, although the call succeeds. The parameter thus exists on the
        // AAX side but has no usable hosted value.
        value = values[static_cast<size_t>(index)];
        automatable = true;
        return true;
    }
    // Recorded apart from the block changes, so a test can tell whether a value took both ways or
    // only one.
    void SetParameter(int32_t index, double value) override { controllerSets.emplace_back(index, value); }
    void AddInputChangeForProcessing(int32_t index, double value) override { blockChanges.emplace_back(index, value); }
    // Has to name the same parameter as `mBypassId`, the index as a number and the id as text.
    int32_t GetBypassParameterIndex() override { return 2; }
    const std::string& GetBypassParameterID() override { return mBypassId; }

    std::array<float, 3> values{0.0f, -1.0f, 0.0f};
    std::vector<std::pair<int32_t, double>> controllerSets;
    std::vector<std::pair<int32_t, double>> blockChanges;

private:
    std::string mBypassId = "2";
};

// A host value goes to the hosted controller and into the next processing block; the master
// bypass moves the hosted bypass both ways; a parameter that reads -1 takes nothing.
TEST(BridgeParameters, HostValuesReachTheControllerAndTheNextBlock)
{
    using Changes = std::vector<std::pair<int32_t, double>>;
    struct Row
    {
        const char* id;
        double value;
        Changes forwarded;
    };
    // Id "0" is forwarded as it is. Id "1" reads -1 in the emulation and forwards nothing. The
    // master bypass arrives as a change of hosted index 2.
    for (const Row& row : {Row{"0", 0.5, {{0, 0.5}}}, Row{"1", 0.5, {}}, Row{"MasterBypassID", 1.0, {{2, 1.0}}}})
    {
        SCOPED_TRACE(row.id);
        // The parameters object owns the emulation, so the factory leaves a plain pointer here. It
        // is valid until `parameters` goes at the end of the loop body.
        ValueRecordingFakeHost* host = nullptr;
        BridgeHost_Parameters parameters([&](IFakeHostOwner& owner) -> std::unique_ptr<IFakeHost> {
            auto made = std::make_unique<ValueRecordingFakeHost>(owner);
            host = made.get();
            return made;
        });
        Tools::AaxHost::HostController controller;
        controller.automation.Attach(&parameters);
        ASSERT_EQ(parameters.Initialize(&controller), platform::aax::AAX_SUCCESS);
        EXPECT_EQ(parameters.SetParameterNormalizedValue(row.id, row.value), platform::aax::AAX_SUCCESS);
        // One expected list serves both checks, since a value must reach the controller and the
        // next block alike and exactly once.
        EXPECT_EQ(host->controllerSets, row.forwarded);
        EXPECT_EQ(host->blockChanges, row.forwarded);
        parameters.Uninitialize();
        controller.automation.Attach(nullptr);
    }
}

// Does nothing, since the test reads the context that the harness fills before the call.
void NoProcess(void* const*[], const void*) {}

// The master bypass is the packet of context field 0: sent at the start and when it changes.
TEST(BridgeParameters, TheMasterBypassIsThePacketOfFieldZero)
{
    Tools::AaxHost::RecordingCollection collection;
    testing::internal::CaptureStdout();
    platform::aax::GetEffectDescriptions(&collection);
    testing::internal::GetCapturedStdout();
    Tools::AaxHost::ComponentRecord component = collection.GetDescription().effects.at(0).components.at(0);
    component.processes.at(0).proc = &NoProcess;
    platform::aax::AAX_Result initialized = -1;
    // Building the instance also initialises the effect, and the outcome comes back in
    // `initialized`. The emulation with three parameters replaces the search for a real module.
    Tools::AaxHost::HostInstance instance(
        platform::aax::GuardEffectParameters(new BridgeHost_Parameters([](IFakeHostOwner& owner) -> std::unique_ptr<IFakeHost> {
            return std::make_unique<ValueRecordingFakeHost>(owner);
        })),
        component, initialized);
    ASSERT_EQ(initialized, platform::aax::AAX_SUCCESS);
    // Starts at -1, so the 0 expected after the first block must have been copied from the
    // context.
    int32_t bypass = -1;
    ASSERT_TRUE(Tools::AaxHost::ProcessInstances({&instance}, 64));
    std::memcpy(&bypass, instance.Context()[0], sizeof bypass);
    EXPECT_EQ(bypass, 0);
    EXPECT_EQ(instance.Controller().postedPacketCount, 1) << "the initial bypass";
    EXPECT_EQ(instance.Parameters().SetParameterNormalizedValue("MasterBypassID", 1.0), platform::aax::AAX_SUCCESS);
    ASSERT_TRUE(Tools::AaxHost::ProcessInstances({&instance}, 64));
    std::memcpy(&bypass, instance.Context()[0], sizeof bypass);
    EXPECT_EQ(bypass, 1);
    // One packet for the initial value and one for the change.
    EXPECT_EQ(instance.Controller().postedPacketCount, 2);
}

/// The host's window: a type and a native parent, and the calls it received.
class RecordingViewContainer final : public platform::aax::AAX_IViewContainer
{
public:
    int32_t GetType() override { return platform::aax::AAX_eViewContainer_Type_HWND; }
    // A made-up handle. The emulations in these tests open no native window on it, so it just has
    // to be different from null.
    void* GetPtr() override { return reinterpret_cast<void*>(uintptr_t{0x1234}); }
    platform::aax::AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 0;
        return platform::aax::AAX_SUCCESS;
    }
    // This and the mouse handlers accept every call without acting on it.
    platform::aax::AAX_Result SetViewSize(platform::aax::AAX_Point&) override { return platform::aax::AAX_SUCCESS; }
    platform::aax::AAX_Result HandleParameterMouseDown(platform::aax::AAX_CParamID, uint32_t) override
    {
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result HandleParameterMouseDrag(platform::aax::AAX_CParamID, uint32_t) override
    {
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result HandleParameterMouseUp(platform::aax::AAX_CParamID, uint32_t) override
    {
        return platform::aax::AAX_SUCCESS;
    }
};

TEST(BridgeGUI, TheWindowGoesToTheHostEmulationAndItsTimerAppliesMidiValues)
{
    ProbeInstance instance;
    // A controller change while no window is open waits in the MIDI ring.
    BlockContext block;
    // 0xB0 is a control change on the first MIDI channel. Controller 1 is the modulation wheel,
    // here at its highest value of 127.
    block.midi.Add(0xB0, 1, 127);
    instance.parameters.GetFakeHost()->Process(block.Fields());
    // Read after the block, so the increase checked at the end belongs to the timer and not to the
    // processing.
    const uint32_t setsBefore = static_cast<uint32_t>(instance.exports.Record().controllerSetValues);

    LogCapture log({"gui"});
    std::unique_ptr<platform::aax::AAX_IEffectGUI> gui(CWrapperGUI::Create());
    // The GUI gets the parameters object here and reaches the hosted plug-in through it, so this
    // comes before any window.
    ASSERT_EQ(gui->Initialize(&instance.parameters), platform::aax::AAX_SUCCESS);
    RecordingViewContainer window;
    for (int opening = 0; opening < 2; ++opening)
    {
        ASSERT_EQ(gui->SetViewContainer(&window), platform::aax::AAX_SUCCESS);
        EXPECT_EQ(CountLines(log, "Standard View not created by Controller"),
                  static_cast<size_t>(opening + 1))
            << "the probe has no editor; each opening asks for it again";
        platform::aax::AAX_Point size{-1.0f, -1.0f};
        // The size keeps its -1 when there is no editor to ask, and the call still succeeds.
        EXPECT_EQ(gui->GetViewSize(&size), platform::aax::AAX_SUCCESS);
        EXPECT_EQ(size.horz, -1.0f) << "no editor, no size";
        EXPECT_EQ(gui->TimerWakeup(), platform::aax::AAX_SUCCESS);
        ASSERT_EQ(gui->SetViewContainer(nullptr), platform::aax::AAX_SUCCESS);
    }
    // The timer ran in both openings, yet there is one additional set: the first run takes the
    // value out of the ring and the second finds nothing left.
    EXPECT_EQ(static_cast<uint32_t>(instance.exports.Record().controllerSetValues), setsBefore + 1);
    EXPECT_EQ(instance.exports.Record().lastSetId, static_cast<uint32_t>(Probe::kModWheel));
    EXPECT_TRUE(log.Contains("CWrapperGUI::CreateViewContainer"));
    EXPECT_TRUE(log.Contains("CWrapperGUI::DeleteViewContainer"));
    gui->Uninitialize();
}

TEST(BridgeGUI, AWindowWithoutHostedPlugInStaysEmpty)
{
    // The factory hosts nothing, so each GUI call below has to get along without an emulation and
    // still report success.
    BridgeHost_Parameters parameters([](IFakeHostOwner&) { return std::unique_ptr<IFakeHost>(); });
    std::unique_ptr<platform::aax::AAX_IEffectGUI> gui(CWrapperGUI::Create());
    ASSERT_EQ(gui->Initialize(&parameters), platform::aax::AAX_SUCCESS);
    RecordingViewContainer window;
    EXPECT_EQ(gui->SetViewContainer(&window), platform::aax::AAX_SUCCESS);
    platform::aax::AAX_Point size{-1.0f, -1.0f};
    EXPECT_EQ(gui->GetViewSize(&size), platform::aax::AAX_SUCCESS);
    EXPECT_EQ(size.vert, -1.0f);
    EXPECT_EQ(gui->TimerWakeup(), platform::aax::AAX_SUCCESS);
    EXPECT_EQ(gui->SetViewContainer(nullptr), platform::aax::AAX_SUCCESS);
}

/// An emulation with an editor of 300 x 200 that records the window calls it receives.
class EditorFakeHost final : public StubFakeHost
{
public:
    // The list belongs to the test, because the emulation itself disappears into the parameters
    // object. It must outlive the emulation.
    EditorFakeHost(IFakeHostOwner& owner, std::vector<std::string>& calls)
        : StubFakeHost(owner), mCalls(calls)
    {
    }
    void CreateGUI(platform::aax::AAX_IViewContainer* container) override
    {
        // A missing window gets its own text, so it would break the expected list instead of
        // passing as a normal creation.
        mCalls.push_back(container != nullptr ? "create" : "create without window");
    }
    void CloseGUI() override { mCalls.push_back("close"); }
    void GetViewSize(float& width, float& height) override
    {
        width = 300.0f;
        height = 200.0f;
    }
    int32_t TimerWakeup() override
    {
        mCalls.push_back("timer");
        return 0;
    }

private:
    std::vector<std::string>& mCalls;
};

TEST(BridgeGUI, ReopeningTheWindowClosesAndCreatesTheEditorAndItsSizeIsWidthByHeight)
{
    std::vector<std::string> calls;
    // `calls` is declared before this object and therefore outlives the emulation that writes to
    // it.
    BridgeHost_Parameters parameters(
        [&](IFakeHostOwner& owner) { return std::make_unique<EditorFakeHost>(owner, calls); });
    LogCapture log({"gui"});
    std::unique_ptr<platform::aax::AAX_IEffectGUI> gui(CWrapperGUI::Create());
    EXPECT_TRUE(log.HasMessage("gui", CLog::kDebug, "create gui aax callback"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kDebug, "CWrapperGUI::CTOR"));
    ASSERT_EQ(gui->Initialize(&parameters), platform::aax::AAX_SUCCESS);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kDebug, "CWrapperGUI::CreateViewContents"));
    // Initialising the GUI builds its contents but asks for no editor. That waits for a window.
    EXPECT_TRUE(calls.empty()) << "no window yet";

    RecordingViewContainer window;
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        ASSERT_EQ(gui->SetViewContainer(&window), platform::aax::AAX_SUCCESS);
        platform::aax::AAX_Point size{-1.0f, -1.0f};
        EXPECT_EQ(gui->GetViewSize(&size), platform::aax::AAX_SUCCESS);
        // Width and height differ on purpose, so an exchange of the two would be seen.
        EXPECT_EQ(size.horz, 300.0f) << "the width";
        EXPECT_EQ(size.vert, 200.0f) << "the height";
        EXPECT_EQ(gui->TimerWakeup(), platform::aax::AAX_SUCCESS);
        ASSERT_EQ(gui->SetViewContainer(nullptr), platform::aax::AAX_SUCCESS);
    }
    // Checked before `Uninitialize`, so both closings come from taking the window away and not
    // from shutting the GUI down.
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "timer", "close", "create", "timer", "close"}));
    EXPECT_EQ(CountLines(log, "CWrapperGUI::CreateViewContainer"), 2u);
    EXPECT_EQ(CountLines(log, "CWrapperGUI::DeleteViewContainer"), 2u);
    EXPECT_EQ(CountLines(log, "CWrapperGUI::GetViewSize"), 2u);
    gui->Uninitialize();
    // Destroyed here rather than at the end of the scope, so the destructor's log line can still
    // be checked.
    gui.reset();
    EXPECT_TRUE(log.HasMessage("gui", CLog::kDebug, "CWrapperGUI::DTOR"));
}

/// An emulation whose parameters (title, automatable) a test can change.
class TitledFakeHost final : public StubFakeHost
{
public:
    // The value has a default, so tests that are about titles can give two members and leave it at
    // 0.5.
    struct Entry
    {
        std::string title;
        bool automatable;
        float value = 0.5f;
    };
    // Keeps a reference, so a test changes what the emulation reports by assigning to its own
    // vector.
    TitledFakeHost(IFakeHostOwner& owner, std::vector<Entry>& entries) : StubFakeHost(owner), mEntries(entries) {}
    int32_t GetParameterCount() override { return static_cast<int32_t>(mEntries.size()); }
    bool GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable) override
    {
        // An empty title stands for a parameter that cannot be read, and the out values stay
        // untouched. The index must lie below `GetParameterCount()`.
        if (mEntries[static_cast<size_t>(index)].title.empty())
            return false;
        name = mEntries[static_cast<size_t>(index)].title;
        value = mEntries[static_cast<size_t>(index)].value;
        automatable = mEntries[static_cast<size_t>(index)].automatable;
        return true;
    }

private:
    std::vector<Entry>& mEntries;
};

TEST(BridgeParameters, TitleChangesRenameTheParametersAndStatusChangesAreLogged)
{
    // The middle entry is unreadable while the object initialises, so AAX parameters are made for
    // ids "0" and "2" alone.
    std::vector<TitledFakeHost::Entry> entries{{"Drive", true}, {"", true}, {"Tone", false}};
    Tools::AaxHost::RecordingHostServices services;
    platform::aax::AAX_CHostServices::Set(&services);
    Tools::AaxHost::HostController controller;
    BridgeHost_Parameters parameters(
        [&](IFakeHostOwner& owner) { return std::make_unique<TitledFakeHost>(owner, entries); });
    controller.automation.Attach(&parameters);
    parameters.Initialize(&controller);
    // The buffer starts zeroed, so an id without a parameter gives an empty name.
    const auto name = [&](const char* id) {
        char text[64] = {};
        parameters.GetParameterName(id, text, sizeof text);
        return std::string(text);
    };
    ASSERT_EQ(name("0"), "Drive");
    ASSERT_EQ(name("2"), "Tone");

    LogCapture log({"parameters"});
    // Each entry tries another case: the first changes title and status, the second becomes
    // readable late, and the third changes its status alone. The number of entries stays at three.
    entries = {{"Gain", false}, {"Late", true}, {"Tone", true}};
    // Called through the owner interface, which is how an emulation talks to the object that holds
    // it.
    static_cast<IFakeHostOwner&>(parameters).RefreshParameterTitles();
    EXPECT_EQ(name("0"), "Gain");
    EXPECT_EQ(name("2"), "Tone");
    EXPECT_EQ(name("1"), "") << "a parameter unreadable at the start stays without AAX parameter";
    EXPECT_TRUE(log.Contains("Can't change status of parameter Gain from automatable to non automatable"));
    EXPECT_TRUE(log.Contains("Can't change status of parameter Tone from non automatable to automatable"));
    // The status itself stays: a second refresh logs the same.
    static_cast<IFakeHostOwner&>(parameters).RefreshParameterTitles();
    // The AAX parameter kept its first status, so the second refresh finds the same difference
    // again and the line count goes from one to two.
    EXPECT_EQ(CountLines(log, "Can't change status of parameter Gain from automatable"), 2u);

    // Shut down before the automation and the services are disconnected, in the reverse order of
    // the set-up.
    parameters.Uninitialize();
    controller.automation.Attach(nullptr);
    platform::aax::AAX_CHostServices::Set(nullptr);
}

TEST(BridgeParameters, EachHostedParameterStartsAtTheHostedValueWithFiftySteps)
{
    std::vector<TitledFakeHost::Entry> entries{{"Drive", true, 0.25f}, {"Tone", false, 0.75f}};
    Tools::AaxHost::RecordingHostServices services;
    platform::aax::AAX_CHostServices::Set(&services);
    Tools::AaxHost::HostController controller;
    BridgeHost_Parameters parameters(
        [&](IFakeHostOwner& owner) { return std::make_unique<TitledFakeHost>(owner, entries); });
    controller.automation.Attach(&parameters);
    // Started before `Initialize`, because the lines checked below are written while the
    // parameters are being added.
    LogCapture log({"parameters"});
    parameters.Initialize(&controller);
    // 0.25 and 0.75 are exact in binary, so the hosted float becomes the same double and can be
    // compared without a tolerance.
    for (const auto& [id, value] : {std::pair{"0", 0.25}, std::pair{"1", 0.75}})
    {
        const platform::aax::AAX_IParameter* parameter = parameters.FindParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        // The count is the same for the automatable and the non-automatable parameter. The master
        // bypass has two steps, one for each state.
        EXPECT_EQ(parameter->GetNumberOfSteps(), 50u) << id;
        EXPECT_DOUBLE_EQ(parameter->GetNormalizedDefaultValue(), value) << id;
        EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), value) << id;
    }
    EXPECT_EQ(parameters.FindParameter(BridgeHost_Parameters::kMasterBypassID)->GetNumberOfSteps(), 2u);
    EXPECT_TRUE(
        log.HasMessage("parameters", CLog::kDebug,
                       "BridgeHost_Parameters::EffectInit Add Parameter id:0 name:Drive value:0.25 uid=0"));
    EXPECT_TRUE(
        log.HasMessage("parameters", CLog::kDebug,
                       "BridgeHost_Parameters::EffectInit Add Parameter id:1 name:Tone value:0.75 uid=1"));
    parameters.Uninitialize();
    controller.automation.Attach(nullptr);
    platform::aax::AAX_CHostServices::Set(nullptr);
}

/// A chunk record of `size` bytes (header included).
struct ChunkRecord
{
    // Guard bytes after the record show a write past it.
    explicit ChunkRecord(uint32_t size)
        : bytes(std::max<size_t>(size, sizeof(platform::aax::AAX_SPlugInChunk)) + 16, 0xCD)
    {
    }
    // Views the start of the buffer as the SDK's record. The pointer is valid as long as `bytes`
    // is not resized.
    platform::aax::AAX_SPlugInChunk* Get() { return reinterpret_cast<platform::aax::AAX_SPlugInChunk*>(bytes.data()); }
    uint32_t Length()
    {
        // The first four data bytes hold the length of the hosted state that follows.
        uint32_t n = 0;
        std::memcpy(&n, Get()->fData, 4);
        return n;
    }

    // At least one full header structure and 16 guard bytes, so `Get()` stays inside the buffer
    // even for a small record. A size of 68 gives 84 bytes or more.
    std::vector<unsigned char> bytes;
};

TEST(BridgeParameters, HostedStateChunks)
{
    namespace aax = platform::aax;
    // The chunk id of the hosted state. As a number it is 1415934771, which is how the log lines
    // below show it.
    const aax::AAX_CTypeID state = aax::AAX_FourCC("Tes3");
    RelocatedRoots roots;
    const std::string path = roots.Place("UserVst3", BRIDGEHOST_SPLIT_PROBE);
    ProbeExports exports(path);
    BridgeHost_Parameters parameters;
    IFakeHost* host = parameters.GetFakeHost();
    ASSERT_NE(host, nullptr);

    int32_t count = 0;
    EXPECT_EQ(parameters.GetNumberOfChunks(&count), aax::AAX_SUCCESS);
    // The base class's controls chunk and, behind it, the chunk with the hosted state.
    EXPECT_EQ(count, 2);
    aax::AAX_CTypeID id = 1;
    EXPECT_EQ(parameters.GetChunkIDFromIndex(0, &id), aax::AAX_SUCCESS);
    EXPECT_EQ(id, aax::AAX_ControlsChunkID);
    EXPECT_EQ(parameters.GetChunkIDFromIndex(1, &id), aax::AAX_SUCCESS);
    EXPECT_EQ(id, state);
    EXPECT_EQ(parameters.GetChunkIDFromIndex(2, &id), aax::AAX_ERROR_INVALID_CHUNK_INDEX);
    // `id` still held the state's id from the call before, so the 0 shows that a refused index
    // clears the result.
    EXPECT_EQ(id, 0u);
    uint32_t size = 1;
    EXPECT_EQ(parameters.GetChunkSize(aax::AAX_FourCC("none"), &size), aax::AAX_ERROR_INVALID_CHUNK_ID);
    {
        // Every call is logged on its way in, an unknown chunk too.
        LogCapture log({"parameters"});
        ChunkRecord other(100);
        EXPECT_EQ(parameters.GetChunk(aax::AAX_FourCC("none"), other.Get()), aax::AAX_ERROR_INVALID_CHUNK_ID);
        EXPECT_TRUE(log.Contains("BridgeHost_Parameters::GetChunk IN " + std::to_string(aax::AAX_FourCC("none")) +
                                 " size = "));
    }

    ChunkRecord unsized(100);
    // The size has to be asked for before the state can be fetched. Without that the call is
    // refused, even though the record has room.
    EXPECT_EQ(parameters.GetChunk(state, unsized.Get()), aax::AAX_ERROR_INCORRECT_CHUNK_SIZE) << "size never asked";

    // Round trip of the probe's state (its plain parameter: 8 bytes).
    host->SetParameter(Probe::kPlain, 0.625);
    ASSERT_EQ(parameters.GetChunkSize(state, &size), aax::AAX_SUCCESS);
    // The probe's 8 bytes of state and the 60 bytes that a record without any state takes up.
    EXPECT_EQ(size, 8u + 60u);
    ChunkRecord saved(size);
    // Set to 0 so the log shows the size on the way in, and the 68 on the way out must have been
    // filled in by the call.
    saved.Get()->fSize = 0;
    {
        LogCapture log({"parameters"});
        ASSERT_EQ(parameters.GetChunk(state, saved.Get()), aax::AAX_SUCCESS);
        EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo,
                                   "BridgeHost_Parameters::GetChunk IN 1415934771 size = 0"));
        EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo,
                                   "BridgeHost_Parameters::GetChunk OUT 1415934771 size = 68"));
    }
    EXPECT_EQ(saved.Get()->fSize, 68);
    EXPECT_EQ(saved.Length(), 8u);
    // Index 68 is the first guard byte behind the 68-byte record.
    EXPECT_EQ(saved.bytes[68], 0xCD) << "nothing past the record";
    // Moves the parameter away from 0.625, so finding that value again proves that the restore
    // brought it back.
    host->SetParameter(Probe::kPlain, 0.0);
    ASSERT_EQ(parameters.SetChunk(state, saved.Get()), aax::AAX_SUCCESS);
    // The restoring mark must be off again once the call returns, after a success as well as after
    // a refusal.
    EXPECT_FALSE(parameters.IsRestoring());
    EXPECT_DOUBLE_EQ(exports.Record().lastSetValue, 0.625);

    // Forged records: under 60 bytes, or a length past the record. Nothing changes.
    host->SetParameter(Probe::kPlain, 0.25);
    // Read after the direct set above, so a refused record must leave the count exactly here.
    const int32_t setsBefore = exports.Record().controllerSetValues;
    ChunkRecord shortRecord(80);
    // One byte below the smallest possible record of 60.
    shortRecord.Get()->fSize = 59;
    EXPECT_EQ(parameters.SetChunk(state, shortRecord.Get()), aax::AAX_ERROR_INCORRECT_CHUNK_SIZE);
    ChunkRecord forged(80);
    forged.Get()->fSize = 80;
    // The record claims 80 bytes, which leaves 20 for the state. A stated length of 1000 would
    // read far past its end.
    const uint32_t tooLong = 1000;
    std::memcpy(forged.Get()->fData, &tooLong, 4);
    EXPECT_EQ(parameters.SetChunk(state, forged.Get()), aax::AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(exports.Record().controllerSetValues, setsBefore);
    EXPECT_FALSE(parameters.IsRestoring()) << "a refused restore leaves the instance playing";

    // A controls-only restore leaves the instance playing too.
    ASSERT_EQ(parameters.GetChunkSize(aax::AAX_ControlsChunkID, &size), aax::AAX_SUCCESS);
    ChunkRecord controls(size);
    ASSERT_EQ(parameters.GetChunk(aax::AAX_ControlsChunkID, controls.Get()), aax::AAX_SUCCESS);
    // The result is not checked, because this part is about the restoring mark alone.
    parameters.SetChunk(aax::AAX_ControlsChunkID, controls.Get());
    EXPECT_FALSE(parameters.IsRestoring());
}

TEST(BridgeParameters, HostedStateChunkWithoutPlugIn)
{
    namespace aax = platform::aax;
    const aax::AAX_CTypeID state = aax::AAX_FourCC("Tes3");
    BridgeHost_Parameters parameters([](IFakeHostOwner&) { return std::unique_ptr<IFakeHost>(); });
    uint32_t size = 0;
    ASSERT_EQ(parameters.GetChunkSize(state, &size), aax::AAX_SUCCESS);
    // Without a plug-in there is no state, and the record consists of its fixed 60 bytes.
    EXPECT_EQ(size, 60u);
    ChunkRecord empty(size);
    ASSERT_EQ(parameters.GetChunk(state, empty.Get()), aax::AAX_SUCCESS);
    EXPECT_EQ(empty.Get()->fSize, 60);
    EXPECT_EQ(empty.Length(), 0u);
    // The record saved without a plug-in can be restored without one, so such a session opens with
    // no error.
    EXPECT_EQ(parameters.SetChunk(state, empty.Get()), aax::AAX_SUCCESS);
    EXPECT_FALSE(parameters.IsRestoring());
}

/// An emulation that takes or refuses every restore and records the sizes it was given.
class RestoringFakeHost final : public StubFakeHost
{
public:
    RestoringFakeHost(IFakeHostOwner& owner, bool accepts, std::vector<uint32_t>& restores)
        : StubFakeHost(owner), mAccepts(accepts), mRestores(restores)
    {
    }
    // Notes the size before answering, so refused restores are recorded too. The data itself is
    // not looked at.
    bool SetState(uint32_t size, const void*) override
    {
        mRestores.push_back(size);
        return mAccepts;
    }

private:
    bool mAccepts;
    std::vector<uint32_t>& mRestores;
};

TEST(BridgeParameters, EveryHostedStateChunkGoesToThePlugIn)
{
    namespace aax = platform::aax;
    const aax::AAX_CTypeID state = aax::AAX_FourCC("Tes3");
    struct Row
    {
        const char* what;
        uint32_t length;
        bool accepts;
        // The expected result depends on both length and answer: a refusal counts as an error when
        // there are 8 bytes of state, but not when there are none.
        aax::AAX_Result result;
    };
    // An empty state (a session saved without plug-in) restores even when the plug-in refuses it.
    for (const Row& row : {Row{"empty state refused", 0, false, aax::AAX_SUCCESS},
                           Row{"empty state taken", 0, true, aax::AAX_SUCCESS},
                           Row{"state refused", 8, false, aax::AAX_ERROR_INCORRECT_CHUNK_SIZE},
                           Row{"state taken", 8, true, aax::AAX_SUCCESS}})
    {
        SCOPED_TRACE(row.what);
        std::vector<uint32_t> restores;
        const auto make = [&](IFakeHostOwner& owner) {
            return std::make_unique<RestoringFakeHost>(owner, row.accepts, restores);
        };
        BridgeHost_Parameters parameters(make);
        // The fixed 60 bytes and the state, so 60 for the empty rows and 68 for the others.
        const uint32_t size = 60 + row.length;
        ChunkRecord chunk(size);
        chunk.Get()->fSize = static_cast<int32_t>(size);
        std::memcpy(chunk.Get()->fData, &row.length, 4);
        LogCapture log({"parameters"});
        EXPECT_EQ(parameters.SetChunk(state, chunk.Get()), row.result);
        // One restore in each row, even for an empty state. The plug-in is given the size of the
        // whole record, 68 and not 8.
        EXPECT_EQ(restores, std::vector<uint32_t>{size});
        const std::string tail = " 1415934771 size = " + std::to_string(size);
        EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo, "BridgeHost_Parameters::SetChunk IN" + tail));
        // The closing line is written on success alone, so its absence marks a refused restore in
        // the log.
        EXPECT_EQ(log.HasMessage("parameters", CLog::kInfo, "BridgeHost_Parameters::SetChunk OUT" + tail),
                  row.result == aax::AAX_SUCCESS);
        EXPECT_FALSE(parameters.IsRestoring());
    }
}

TEST(BridgeParameters, OtherVendorsAndMissingModulesHostNothing)
{
    {
        RelocatedRoots roots;
        // This module is found and can be read, so it is the vendor check that leaves the object
        // without an emulation.
        roots.Place("UserVst3", BRIDGEHOST_OTHER_PROBE);
        LogCapture log({"fakehost"});
        BridgeHost_Parameters parameters;
        EXPECT_EQ(parameters.GetFakeHost(), nullptr);
        EXPECT_TRUE(log.HasMessage("fakehost", CLog::kError, "WARNING !!! Plugins not enabled, coming from other"));
    }
    {
        RelocatedRoots roots;
        LogCapture log({"fakehost", "process"});
        BridgeHost_Parameters parameters;
        EXPECT_EQ(parameters.GetFakeHost(), nullptr);
        // The tree holds no module, so all four candidates are reported before loading is given
        // up.
        EXPECT_EQ(CountLines(log, "VST file not found on "), 4u);
        EXPECT_TRUE(log.Contains("Library not found - Path = "));
        EXPECT_TRUE(log.HasMessage("fakehost", CLog::kError, "WARNING !!! Plugins not enabled, coming from "));
    }
}

TEST(BridgeParameters, IdentityCheck)
{
    struct Row
    {
        const char* vendor;
        int32_t uniqueId;
        bool passes;
    };
    const int32_t product = static_cast<int32_t>(platform::aax::AAX_FourCC("Tes3"));
    // The vendor must match as a whole, in any mix of upper and lower case. The unique id must be
    // 0 or the product's own, so 5 fails despite the right vendor.
    for (const Row& row : {Row{"Corvane", 0, true}, Row{"CORVANE", 0, true}, Row{"cOrVaNe", 0, true},
                           Row{"Corvane", product, true}, Row{"Corvane Audio", 0, false}, Row{"Other", 0, false},
                           Row{"", 0, false}, Row{"Corvane", 5, false}})
    {
        LogCapture log({"fakehost"});
        std::string vendor = row.vendor;
        EXPECT_EQ(PassesIdentityCheck(vendor, row.uniqueId), row.passes) << row.vendor << " " << row.uniqueId;
        // A refusal gives one warning and a pass gives none. The capture is made anew for each
        // row, so the counts do not add up.
        EXPECT_EQ(CountLines(log, "WARNING !!! "), row.passes ? 0u : 1u) << row.vendor;
    }
    LogCapture log({"fakehost"});
    std::string vendor = "Corvane";
    PassesIdentityCheck(vendor, 5);
    // The ids follow the warning in the same text, so the refused value and the expected one can
    // be compared in the log.
    EXPECT_TRUE(log.Contains("WARNING !!! AAX Plugins product ID different of VST unique id \n[LOG] ## VSTUniqueID = 5\n"
                             "[LOG] ## cWrapper_ProductID = 1415934771"));
}

TEST(BridgeParameters, TheExtensionChoosesTheEmulation)
{
    RecordingOwner owner;
    LogCapture log({"fakehost", "bundle", "process"});
    EXPECT_NE(CreateFakeHost("vst3", owner, BRIDGEHOST_SPLIT_PROBE), nullptr);
    // A VST3 module has no VST2 entry: the VST2 emulation exists, without effect.
    const std::unique_ptr<IFakeHost> vst2 = CreateFakeHost("vst", owner, BRIDGEHOST_SPLIT_PROBE);
    // Checks the concrete type, since the next line needs an emulation that exists although its
    // module gave it no effect.
    ASSERT_NE(dynamic_cast<CFakeHostVST2*>(vst2.get()), nullptr);
    // -1 is the id given while no effect is loaded.
    EXPECT_EQ(vst2->GetUniqueID(), -1);
    EXPECT_TRUE(log.Contains("VST Plugin main entry not found ("));
    EXPECT_EQ(CreateFakeHost("dll", owner, BRIDGEHOST_SPLIT_PROBE), nullptr);
    EXPECT_TRUE(log.Contains("Extension not well defined \n[LOG] ## VST_PLUGIN_NAME = Tessaro3\n"
                             "[LOG] ## file_extension = dll"));
}

// A bridge built for a format it has no emulation of hosts nothing and says so.
TEST(BridgeParameters, AnUnknownWrappedFormatLeavesTheInstanceWithoutAFakeHost)
{
    RelocatedRoots roots;
    roots.Place("UserVst3", BRIDGEHOST_SPLIT_PROBE);
    LogCapture log({"fakehost"});
    // The format is passed in, while the lookup still finds the VST3 module placed above. The
    // instance stays empty because of the format and not for want of a file.
    BridgeHost_Parameters parameters(std::string_view("dll"));
    EXPECT_EQ(parameters.GetFakeHost(), nullptr);
    EXPECT_TRUE(log.HasMessage("fakehost", CLog::kNotice, "## File extension      : dll"));
    EXPECT_TRUE(log.Contains("Extension not well defined \n[LOG] ## VST_PLUGIN_NAME = Tessaro3\n"
                             "[LOG] ## file_extension = dll"));
    EXPECT_TRUE(log.HasMessage("fakehost", CLog::kError, "Fakehost null."));
    // With no emulation there is nothing to describe, so this section of the log must be missing
    // although the bundle section is there.
    EXPECT_FALSE(log.Contains("Plugins Info"));
}

size_t ThreadCount()
{
    size_t count = 0;
    // Linux lists one entry for each thread of the process in this directory.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST(BridgeParameters, TenInstancesComeAndGoWithoutLeavingThreads)
{
    RelocatedRoots roots;
    roots.Place("UserVst3", BRIDGEHOST_SPLIT_PROBE);
    // The temporary is built and destroyed within the statement, before the baseline is taken, so
    // threads that stay for the whole process are not counted as left over.
    BridgeHost_Parameters{}; // whatever the process starts once
    const size_t before = ThreadCount();
    std::vector<std::unique_ptr<BridgeHost_Parameters>> instances;
    for (int i = 0; i < 10; ++i)
    {
        instances.push_back(std::make_unique<BridgeHost_Parameters>());
        ASSERT_NE(instances.back()->GetFakeHost(), nullptr);
    }
    // Each of the ten once, in a mixed order, so no instance may rely on an older or a newer one
    // still being there.
    for (size_t i : {3u, 0u, 9u, 5u, 1u, 8u, 2u, 7u, 4u, 6u})
        instances[i].reset();
    // A thread that has been joined can linger in the task list for a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits in short steps and gives up at the deadline. A thread that really stays then fails the
    // comparison below instead of hanging the test.
    while (ThreadCount() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ThreadCount(), before);
}

} // namespace
