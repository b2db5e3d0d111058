// MIDI configurations: MIDI learn with its exclusivity rules, the lookup of an incoming
// controller through the current and fallback configurations, and configuration switches.
#include "helpers/midi/TestAssignmentManager.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <tuple>

using namespace Corvane::WrapperLib;
using Corvane::WrapperLib::MidiTest::StateText;
using Corvane::WrapperLib::MidiTest::TestAssignmentManager;

namespace
{
constexpr int kFirstParam = 5;
constexpr int kSecondParam = 6;

/// Records the assignment notifications.
class Recorder : public MidiConfigManager::IListener
{
public:
    using Assignment = std::tuple<int, int, int, float, float, bool>;
    void OnMidiConfigChanged() override { ++configChanges; }
    void OnSelectedParamChanged(int, bool) override {}
    void OnParamAssignmentChanged(int paramId, int cc, int channel, float min, float max, bool fallback) override
    {
        assignments.emplace_back(paramId, cc, channel, min, max, fallback);
    }
    void OnMinMaxChanged(int, int, float, float, bool) override {}
    void OnRelativeChanged(int, bool) override {}
    void OnFallbackMidiConfigChanged() override { ++fallbackChanges; }

    std::vector<Assignment> assignments;
    int configChanges = 0;
    int fallbackChanges = 0;
};

MidiAssignmentConfig MakeConfig(const std::string& name, bool factory)
{
    MidiAssignmentConfig config;
    config.SetName(name);
    config.mFactory = factory;
    return config;
}

class MidiConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { manager->AddListener(&recorder); }
    void TearDown() override { manager->RemoveListener(&recorder); }

    /// Installs a fallback configuration and makes it current.
    void UseFallback(MidiAssignmentConfig config)
    {
        const MidiConfigId id{config.GetName(), true};
        manager->StoreMidiConfig(id, config, true);
        manager->SetCurrentFallbackMidiConfigName(id.name);
    }

    std::unique_ptr<TestAssignmentManager> manager = std::make_unique<TestAssignmentManager>();
    Recorder recorder;
};
} // namespace

TEST(MidiAssignmentConfig, RangesAreStoredInStepsOfTheirResolution)
{
    MidiAssignmentConfig config;
    config.AssignCC(7, 0, kFirstParam, false, false);
    EXPECT_FLOAT_EQ(config.GetMinOfCC(7, 0), 0.0f);
    EXPECT_FLOAT_EQ(config.GetMaxOfCC(7, 0), 1.0f);
    config.SetMinMax(7, 0, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(config.GetMinOfCC(7, 0), 64.0f / 127.0f); // round(0.5 x 127) = 64
    EXPECT_FLOAT_EQ(config.GetMaxOfCC(7, 0), 13.0f / 127.0f);
    config.SetMinMax(7, 0, -3.0f, 7.0f); // limited to [0, 1]
    EXPECT_FLOAT_EQ(config.GetMinOfCC(7, 0), 0.0f);
    EXPECT_FLOAT_EQ(config.GetMaxOfCC(7, 0), 1.0f);

    config.AssignNRPN(136, 2, kSecondParam, true, true);
    config.SetNRPNMinMax(136, 2, true, 0.25f, 0.75f);
    const auto [min, max] = config.GetNRPNMinMax(136, 2, true);
    EXPECT_FLOAT_EQ(min, 4096.0f / 16383.0f); // round(0.25 x 16383) = 4096
    EXPECT_FLOAT_EQ(max, 12287.0f / 16383.0f);
    int param = 0;
    EXPECT_TRUE(config.GetParamOfNRPN(136, 2, param));
    EXPECT_EQ(param, kSecondParam);
    EXPECT_FALSE(config.GetParamOfRPN(136, 2, param)); // the RPN map is another one

    // Names are cut to 127 characters; copies keep everything.
    config.SetName(std::string(200, 'n'));
    EXPECT_EQ(config.GetName().size(), 127u);
    const MidiAssignmentConfig copy = config;
    EXPECT_EQ(copy.GetParamOfCC(7, 0), kFirstParam);
}

TEST(MidiAssignmentConfig, OutOfRangeControllersTouchNothing)
{
    MidiAssignmentConfig config;
    for (const auto& [cc, channel] : std::vector<std::pair<int, int>>{{130, 0}, {-1, 0}, {7, 16}, {7, -1}, {100000, 3}})
    {
        config.AssignCC(cc, channel, kFirstParam, false, false);
        EXPECT_FALSE(config.IsCCAssigned(cc, channel));
        EXPECT_FALSE(config.GetAssignment(cc, channel).found);
        EXPECT_EQ(config.GetParamOfCC(cc, channel), -1);
    }
    config.AssignNRPN(16384, 0, kFirstParam, false, false);
    EXPECT_TRUE(config.GetCCAssignments().empty());
    EXPECT_TRUE(config.GetRpnAssignments().empty());
    EXPECT_TRUE(config.GetParamIndex().empty());
}

TEST(MidiAssignmentConfig, IgnoreEntriesSurviveRemoval)
{
    MidiAssignmentConfig config;
    config.AssignCC(64, 0, kFirstParam, true, false);
    config.RemoveCC(64, 0);
    EXPECT_EQ(config.GetParamOfCC(64, 0), kFirstParam);
    EXPECT_TRUE(config.GetAssignment(64, 0).ignore);
}

TEST(MidiAssignmentConfig, ControllersThatDriveNothingKeepEachOther)
{
    // A controller file lists the keyboard's free controls with parameter -1: they are not one
    // parameter's controllers competing for it.
    MidiAssignmentConfig config;
    config.AssignCC(20, 0, -1, false, false);
    config.AssignCC(21, 0, -1, false, false);
    EXPECT_TRUE(config.IsCCAssigned(20, 0));
    EXPECT_TRUE(config.IsCCAssigned(21, 0));
}

// Learning CC 7 for parameter A while CC 1 already drives it.
struct ExclusivityCase
{
    const char* name;
    std::string cc1Attributes; ///< extra attributes of the CC 1 entry
    std::string cc7Entry;      ///< an entry of CC 7 present before the learn
    int cc1ParamAfter;         ///< -2: no CC 1 entry left
};

class MidiExclusivityTest : public MidiConfigTest, public ::testing::WithParamInterface<ExclusivityCase>
{
};

TEST_P(MidiExclusivityTest, LearningReplacesOrKeepsTheOtherController)
{
    const ExclusivityCase& c = GetParam();
    ASSERT_TRUE(manager->UseConfig(StateText("<assignment controller=\"1\" paramid=\"5\" channel=\"0\" " + c.cc1Attributes +
                                             "/>" + c.cc7Entry)));
    EXPECT_TRUE(manager->SetMIDICCAssigned(kFirstParam, 7, 0, false, true));
    const MidiAssignmentConfig& current = manager->GetCurrentMidiConfig(false);
    EXPECT_EQ(current.GetParamOfCC(7, 0), kFirstParam);
    if (c.cc1ParamAfter == -2)
        EXPECT_FALSE(current.IsCCAssigned(1, 0));
    else
        EXPECT_EQ(current.GetParamOfCC(1, 0), c.cc1ParamAfter);
    EXPECT_EQ(recorder.assignments, (std::vector<Recorder::Assignment>{{kFirstParam, 7, 0, 0.0f, 1.0f, false}}));
    EXPECT_EQ(manager->GetMidiAssignment(7, 0, true).paramId, kFirstParam);
    const auto expected = c.cc1ParamAfter == kFirstParam ? std::vector<std::pair<int, int>>{{1, 0}, {7, 0}}
                                                     : std::vector<std::pair<int, int>>{{7, 0}};
    EXPECT_EQ(manager->GetAssignmentsOfParam(kFirstParam, false, false), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidiExclusivityTest,
    ::testing::Values(ExclusivityCase{"Removed", "", "", -2}, ExclusivityCase{"EditableKeptEmpty", "editable=\"1\"", "", -1},
                      ExclusivityCase{"NonExclusiveLeftAlone", "non-exclusive-param-assignment=\"1\"", "", kFirstParam},
                      ExclusivityCase{"LearntOnANonExclusiveCC", "",
                                      "<assignment controller=\"7\" paramid=\"-1\" channel=\"0\" "
                                      "non-exclusive-param-assignment=\"1\"/>",
                                      kFirstParam}),
    [](const auto& info) { return info.param.name; });

TEST_F(MidiConfigTest, RemovingEveryControllerOfAParameter)
{
    // A file's later assignment of a parameter replaces an earlier one unless one of them is
    // non-exclusive: CC 3 gives way to CC 2, CC 1 stays.
    ASSERT_TRUE(manager->UseConfig(StateText(
        "<assignment controller=\"1\" paramid=\"5\" channel=\"0\" non-exclusive-param-assignment=\"1\"/>"
        "<assignment controller=\"3\" paramid=\"5\" channel=\"3\"/>"
        "<assignment controller=\"2\" paramid=\"5\" channel=\"3\"/>"
        "<assignment controller=\"4\" paramid=\"6\" channel=\"0\"/>")));
    EXPECT_FALSE(manager->GetMidiAssignment(3, 3, true).found);
    EXPECT_EQ(manager->GetAssignmentsOfParam(kFirstParam, false, false), (std::vector<std::pair<int, int>>{{1, 0}, {2, 3}}));

    // A parameter without controllers: false, no notification.
    EXPECT_FALSE(manager->SetMIDICCAssigned(99, -1, 0, false, false));
    EXPECT_TRUE(recorder.assignments.empty());

    // cc -1 removes the exclusive controllers of the parameter and keeps the non-exclusive one.
    EXPECT_TRUE(manager->SetMIDICCAssigned(kFirstParam, -1, 0, false, false));
    EXPECT_EQ(recorder.assignments, (std::vector<Recorder::Assignment>{{-1, 2, 3, 0.0f, 0.0f, false}}));
    EXPECT_EQ(manager->GetMidiAssignment(1, 0, true).paramId, kFirstParam);
    EXPECT_FALSE(manager->GetMidiAssignment(2, 3, true).found);
    EXPECT_EQ(manager->GetMidiAssignment(4, 0, true).paramId, kSecondParam);
}

struct OutOfRangeLearn
{
    int cc;
    int channel;
    const char* condition; ///< the condition the assertion names
    const char* message;   ///< the message that closes its line, without the value
};

// An out-of-range learn is refused without touching the configuration: with level except on for
// "midi" the check logs its line and throws the condition text, with logging off it answers false.
TEST_F(MidiConfigTest, OutOfRangeLearnsChangeNothing)
{
    ASSERT_TRUE(manager->UseConfig(StateText("<assignment controller=\"1\" paramid=\"5\" channel=\"0\"/>")));
    const OutOfRangeLearn cases[] = {
        {130, 0, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"},
        {-2, 0, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"}, // the learn's own check
        {7, 16, "channel < MidiAssignmentConfig::kNbChannels", "out of range channel"}};
    for (const OutOfRangeLearn& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cc) + "/" + std::to_string(c.channel));
        {
            Corvane::LogCapture log(Corvane::TempLogConfPath("midi_config_test"), {"midi"});
            try
            {
                manager->SetMIDICCAssigned(kFirstParam, c.cc, c.channel, false, false);
                ADD_FAILURE() << "no logic error thrown";
            }
            catch (const std::logic_error& e)
            {
                EXPECT_STREQ(e.what(), c.condition);
            }
            const std::string head = std::string("assert fail  => ") + c.condition + "\nat file : MidiConfigManager.cpp:";
            const std::string tail = std::string("\n") + c.message + "\n";
            const std::vector<std::string> lines = log.Lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(head) != std::string::npos && line.size() >= tail.size() &&
                       line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
            })) << "no line closing with exactly \"" << c.message << "\"";
        }
        EXPECT_FALSE(manager->SetMIDICCAssigned(kFirstParam, c.cc, c.channel, false, false));
    }
    EXPECT_TRUE(recorder.assignments.empty());
    EXPECT_EQ(manager->GetCurrentMidiConfig(false).GetParamOfCC(1, 0), kFirstParam);
    EXPECT_FALSE(manager->GetMidiAssignment(130, 0, true).found);
    EXPECT_FALSE(manager->GetMidiAssignment(1, 16, true).found);
    EXPECT_EQ(MidiConfigManager::ToControllerIndex(130, 0), -1);
    EXPECT_EQ(MidiConfigManager::ToControllerIndex(129, 15), 2079);

    // A takeover reset goes through the same check: reported, and no entry is touched.
    {
        Corvane::LogCapture log(Corvane::TempLogConfPath("midi_config_test"), {"midi"});
        EXPECT_THROW(manager->ResetTakeoverState(500, 0), std::logic_error);
        const std::vector<std::string> lines = log.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("assert fail  => inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel\nat file : "
                             "MidiConfigManager.cpp:") != std::string::npos &&
                   line.size() > 17 && line.compare(line.size() - 17, 17, "\nout of range CC\n") == 0;
        }));
    }
    EXPECT_NO_THROW(manager->ResetTakeoverState(500, 0));
}

// Each of the index's three checks names its own condition and message. A negative cc or channel
// passes the first two and is caught by the last one, on the index it gives.
TEST(MidiConfigManagerIndex, EachCheckNamesItsOwnCondition)
{
    const char* const indexCondition = "result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers";
    const OutOfRangeLearn cases[] = {
        {130, 0, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"},
        {7, 16, "channel < MidiAssignmentConfig::kNbChannels", "out of range channel"},
        {-2, 0, indexCondition, "out of range controller index"},
        {5, -1, indexCondition, "out of range controller index"}};
    for (const OutOfRangeLearn& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cc) + "/" + std::to_string(c.channel));
        {
            Corvane::LogCapture log(Corvane::TempLogConfPath("midi_config_test"), {"midi"});
            try
            {
                MidiConfigManager::ToControllerIndex(c.cc, c.channel);
                ADD_FAILURE() << "no logic error thrown";
            }
            catch (const std::logic_error& e)
            {
                EXPECT_STREQ(e.what(), c.condition);
            }
            const std::string head = std::string("assert fail  => ") + c.condition + "\nat file : MidiConfigManager.cpp:";
            const std::string tail = std::string("\n") + c.message + "\n";
            const std::vector<std::string> lines = log.Lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(head) != std::string::npos && line.size() >= tail.size() &&
                       line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
            })) << "no line closing with exactly \"" << c.message << "\"";
        }
        EXPECT_EQ(MidiConfigManager::ToControllerIndex(c.cc, c.channel), -1);
    }
}

struct ReportedLine
{
    int level;
    const char* function;
    const char* message;
};

// A learn, both switches and storing a working copy that its list lacks each leave their line.
TEST_F(MidiConfigTest, EditsAndSwitchesAreLogged)
{
    Corvane::LogCapture log(Corvane::TempLogConfPath("midi_config_test"), {"midi"});
    manager->SetCurrentMidiConfigName({"Mine", false}); // the list is empty: the unnamed copy stays
    ASSERT_TRUE(manager->SetMIDICCAssigned(kFirstParam, 7, 2, false, false));
    manager->SetCurrentFallbackMidiConfigName("Pads");
    manager->StoreCurrentMidiConfigIfModified(false);
    EXPECT_EQ(manager->GetNbMidiConfigs(), 1);
    const ReportedLine expected[] = {
        {Corvane::CLog::kNotice, "SetCurrentMidiConfigName", "SetCurrentMidiConfigName Mine"},
        {Corvane::CLog::kInfo, "SetMIDICCAssigned", "MidiConfigManager::SetMIDICCAssigned [CC 7,Ch2]"},
        {Corvane::CLog::kNotice, "SetCurrentFallbackMidiConfigName", "SetCurrentFallbackMidiConfigName Pads"},
        {Corvane::CLog::kWarning, "StoreCurrentMidiConfigIfModified",
         "Cannot find current midi config in list. A new one will be created."}};
    for (const ReportedLine& line : expected)
    {
        EXPECT_TRUE(log.HasLocatedMessage("midi", line.level, line.function, line.message)) << line.message;
    }
}

TEST_F(MidiConfigTest, LearningIntoAFactoryConfigurationMakesAUserOne)
{
    auto factory = MakeConfig("Generic", true);
    manager->StoreMidiConfig({"Generic", true}, factory, false);
    for (const char* name : {"Generic", "Generic_1"})
    {
        auto user = MakeConfig(name, false);
        manager->StoreMidiConfig({name, false}, user, false);
    }
    manager->SetCurrentMidiConfigName({"Generic", true});
    ASSERT_TRUE(manager->GetCurrentMidiConfig(false).mFactory);

    EXPECT_TRUE(manager->SetMIDICCAssigned(kFirstParam, 7, 0, false, false));
    const MidiAssignmentConfig& current = manager->GetCurrentMidiConfig(false);
    // "Generic" and "Generic_1" are taken: the next free name.
    EXPECT_EQ(current.GetName(), "Generic_2");
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Generic_2");
    EXPECT_FALSE(current.mFactory);
    EXPECT_TRUE(current.mModified);

    manager->StoreCurrentMidiConfigIfModified(false);
    EXPECT_EQ(manager->GetMidiConfigNames(false), (std::vector<std::string>{"Generic", "Generic_1", "Generic_2"}));
    EXPECT_EQ(manager->GetMidiConfigNames(true), (std::vector<std::string>{"Generic"}));
    EXPECT_EQ(manager->GetMidiConfig({"Generic_1", false}).GetCCAssignments().size(), 0u); // not replaced
}

TEST_F(MidiConfigTest, SwitchingAndDeletingConfigurations)
{
    for (const char* name : {"First", "Second"})
    {
        auto config = MakeConfig(name, false);
        config.AssignCC(10, 0, name[0] == 'F' ? kFirstParam : kSecondParam, false, false);
        manager->StoreMidiConfig({name, false}, config, false);
    }
    // An unknown name takes the first configuration but reports the requested name.
    manager->SetCurrentMidiConfigName({"Missing", false});
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Missing");
    EXPECT_EQ(manager->GetMidiAssignment(10, 0, true).paramId, kFirstParam);

    manager->SetCurrentMidiConfigName({"Second", false});
    EXPECT_EQ(manager->GetMidiAssignment(10, 0, true).paramId, kSecondParam);
    manager->DeleteMidiConfig({"Second", false});
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Empty");
    EXPECT_EQ(manager->GetNbMidiConfigs(), 1);
}

TEST_F(MidiConfigTest, ControllersSelectTheirOwnConfiguration)
{
    Corvane::LogCapture log(Corvane::TempLogConfPath("midi_config_test"), {"midi"});
    for (const char* layout : {"Generic", "Dorvel", "Virelo"})
    {
        auto config = MakeConfig(layout, true);
        manager->StoreMidiConfig({layout, true}, config, false);
    }
    manager->SelectMidiConfigForController("Dorvel Marlet mk3");
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Dorvel");
    manager->SelectMidiConfigForController("Virelo 3");
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Virelo");
    manager->SelectMidiConfigForController("Unknown Box");
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Generic");
    EXPECT_TRUE(log.Contains("Unknown midi controller name required Unknown Box"));
    EXPECT_EQ(recorder.configChanges, 3);

    EXPECT_EQ(kKnownMidiControllers.size(), 16u);
    EXPECT_EQ(FindKnownMidiController("Dorvel mk3"), 4);
    for (std::string_view name : kKnownMidiControllers)
        EXPECT_GE(FindKnownMidiController(name), 0);
}

// ---- The lookup (current configuration, fallback configuration, priority) --------------------

struct LookupCase
{
    const char* name;
    std::string fallbackName; ///< "" = no fallback configuration
    bool fallbackReadOnly;
    bool fallbackHasCC;       ///< the fallback assigns CC 20 to parameter B
    bool fallbackIgnore;
    bool currentNamed;        ///< the current configuration (CC 20 to A) has a name
    bool currentHasPriority;
    bool consultFallback;
    int expectedParam;        ///< 0 with found false: "not found"
};

class MidiLookupTest : public MidiConfigTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(MidiLookupTest, AnswersFromTheRightConfiguration)
{
    const LookupCase& c = GetParam();
    auto current = MakeConfig(c.currentNamed ? "Mine" : "", false);
    current.AssignCC(20, 0, kFirstParam, false, false);
    current.SetTakeoverMode(20, 0, 2);
    manager->StoreMidiConfig({current.GetName(), false}, current, false);
    manager->SetCurrentMidiConfigName({current.GetName(), false});
    if (!c.fallbackName.empty())
    {
        auto fallback = MakeConfig(c.fallbackName, true);
        fallback.mReadOnly = c.fallbackReadOnly;
        fallback.AssignCC(21, 0, 77, false, false); // the fallback always knows some controller
        if (c.fallbackHasCC)
            fallback.AssignCC(20, 0, kSecondParam, c.fallbackIgnore, false);
        UseFallback(fallback);
    }
    manager->SetCurrentHasPriority(c.currentHasPriority);

    const MidiCCAssignment answer = manager->GetMidiAssignment(20, 0, c.consultFallback);
    EXPECT_EQ(answer.found, c.expectedParam != 0);
    if (c.expectedParam != 0)
    {
        EXPECT_EQ(answer.paramId, c.expectedParam);
    }
    EXPECT_EQ(answer.ignore, c.fallbackIgnore);
    if (answer.paramId == kFirstParam)
    {
        EXPECT_EQ(answer.takeoverMode, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidiLookupTest,
    ::testing::Values(
        LookupCase{"NoFallback", "", false, false, false, true, false, true, kFirstParam},
        LookupCase{"FallbackNotConsulted", "Dorvel mk3", true, true, false, true, false, false, kFirstParam},
        LookupCase{"SpecificFallbackWins", "Dorvel mk3", true, true, false, true, false, true, kSecondParam},
        LookupCase{"SpecificFallbackEditableWins", "Dorvel mk3", false, true, false, true, false, true, kSecondParam},
        LookupCase{"IgnoredReadsNotFound", "Dorvel mk3", true, true, true, true, false, true, 0},
        LookupCase{"ReadOnlyFallbackLacksTheCC", "Dorvel mk3", true, false, false, true, false, true, 0},
        LookupCase{"EditableFallbackLacksTheCC", "Dorvel mk3", false, false, false, true, false, true, kFirstParam},
        LookupCase{"PriorityOverReadOnly", "Dorvel mk3", true, false, false, true, true, true, kFirstParam},
        LookupCase{"PriorityOverSpecific", "Dorvel mk3", true, true, false, true, true, true, kFirstParam},
        LookupCase{"GenericFallbackUnderNamedCurrent", "Generic 9 Knobs + 9 Faders", false, true, false, true, false,
                   true, kFirstParam},
        LookupCase{"ReadOnlyGenericFallback", "Generic 9 Knobs + 9 Faders", true, true, false, true, false, true,
                   kSecondParam},
        LookupCase{"GenericFallbackUnnamedCurrent", "Default", false, true, false, false, false, true, kSecondParam}),
    [](const auto& info) { return info.param.name; });

TEST_F(MidiConfigTest, SwitchingTheFallbackWritesItsWorkingCopyBack)
{
    for (const char* name : {"Dorvel mk3", "Virelo 3"})
    {
        auto config = MakeConfig(name, true);
        config.AssignCC(30, 0, kFirstParam, false, false);
        config.SetEditable(30, 0, true);
        manager->StoreMidiConfig({name, true}, config, true);
    }
    manager->SetCurrentFallbackMidiConfigName("Dorvel mk3");
    EXPECT_EQ(recorder.fallbackChanges, 1);
    EXPECT_TRUE(manager->SetMIDICCAssigned(kSecondParam, 30, 0, true, false));
    EXPECT_TRUE(manager->GetCurrentMidiConfig(true).mModified);
    manager->SetCurrentFallbackMidiConfigName("Virelo 3");
    manager->SetCurrentFallbackMidiConfigName("Dorvel mk3");
    EXPECT_EQ(manager->GetCurrentMidiConfig(true).GetParamOfCC(30, 0), kSecondParam); // the learn was kept
    manager->SetCurrentFallbackMidiConfigName("Nobody");
    EXPECT_EQ(manager->GetCurrentFallbackMidiConfigName(), "");
    EXPECT_EQ(recorder.fallbackChanges, 4);
}

TEST(BasicMidiAssignmentManagerTest, TheManagerWithoutControllerGivesTheFixedAnswers)
{
    BasicMidiAssignmentManager& midi = BasicMidiAssignmentManager::GetInstance();
    EXPECT_FALSE(midi.IsAftertouchController(128));
    EXPECT_FALSE(midi.IsPitchBendController(129));
    EXPECT_TRUE(midi.AreDimensionsLinked(16, 130));
    EXPECT_FALSE(midi.IsMidiLearnActive());
    midi.SetMidiLearnActive(true);
    EXPECT_FALSE(midi.IsMidiLearnActive());
    EXPECT_EQ(midi.GetCurrentParamIdSelectedForMidiCCAssignment(), -1);
    midi.SetCurrentParamIdSelectedForMidiCCAssignment(3, false);
    EXPECT_EQ(midi.GetCurrentParamIdSelectedForMidiCCAssignment(), -1);
    EXPECT_EQ(midi.GetMidiLearnModeParamId(), -1);
    EXPECT_EQ(midi.GetReservedLearnParamId(), -1);
    EXPECT_EQ(midi.GetParamName(5), "");
    BasicMidiAssignmentManager::DestroyInstance();
}

// The free name starts at "_1": a factory configuration whose name only one user configuration
// has becomes "<name>_1"; with the name free, the user one keeps it.
TEST_F(MidiConfigTest, ALearnIntoAFactoryConfigurationTakesTheFirstFreeName)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {{{}, "Generic"}, {{"Generic"}, "Generic_1"}};
    for (const auto& [taken, expected] : cases)
    {
        SCOPED_TRACE(expected);
        manager = std::make_unique<TestAssignmentManager>();
        auto factory = MakeConfig("Generic", true);
        manager->StoreMidiConfig({"Generic", true}, factory, false);
        for (const std::string& name : taken)
        {
            auto user = MakeConfig(name, false);
            manager->StoreMidiConfig({name, false}, user, false);
        }
        manager->SetCurrentMidiConfigName({"Generic", true});
        EXPECT_TRUE(manager->SetMIDICCAssigned(kFirstParam, 7, 0, false, false));
        EXPECT_EQ(manager->GetCurrentMidiConfig(false).GetName(), expected);
        EXPECT_FALSE(manager->GetCurrentMidiConfig(false).mFactory);
    }
}

// A user controller file gives the editable entries their values: an editable CC it lacks is
// emptied (paramId -1, full range, flags cleared) and stays editable; an editable RPN/NRPN takes
// the source's parameter and range, or keeps its own when the source lacks it.
TEST(MidiAssignmentConfigEditable, EditableEntriesTakeTheSourcesValues)
{
    MidiAssignmentConfig target;
    target.AssignCC(7, 0, 20, false, false);
    target.AssignCC(8, 0, 21, true, false);
    target.SetMinMax(8, 0, 0.25f, 0.5f);
    target.SetRelative(8, 0, true);
    target.AssignCC(9, 0, 22, false, false); // not editable: never touched
    target.AssignNRPN(100, 0, 23, false, true);
    target.AssignNRPN(101, 0, 24, false, true);
    target.AssignNRPN(5, 1, 25, false, false);
    for (const int cc : {7, 8})
        target.SetEditable(cc, 0, true);
    target.SetNRPNEditable(100, 0, true, true);
    target.SetNRPNEditable(101, 0, true, true);
    target.SetNRPNEditable(5, 1, false, true);

    MidiAssignmentConfig source;
    source.AssignCC(7, 0, 30, false, false);
    source.AssignCC(9, 0, 31, false, false);
    source.AssignNRPN(100, 0, 32, false, true);
    source.SetNRPNMinMax(100, 0, true, 0.5f, 0.75f);
    source.AssignNRPN(5, 1, 33, false, false);

    target.UpdateEditableFrom(source);
    EXPECT_EQ(target.GetParamOfCC(7, 0), 30);
    EXPECT_EQ(target.GetParamOfCC(9, 0), 22);
    const MidiAssignmentConfig::CCEntry& emptied = target.GetCCAssignments().at(MidiAssignmentConfig::ToControllerIndex(8, 0));
    EXPECT_EQ(emptied.paramId, -1);
    EXPECT_EQ(emptied.min, 0);
    EXPECT_EQ(emptied.max, 127);
    EXPECT_FALSE(emptied.isRelative);
    EXPECT_FALSE(emptied.ignore);
    EXPECT_TRUE(emptied.editable);
    int paramId = -1;
    ASSERT_TRUE(target.GetParamOfNRPN(100, 0, paramId));
    EXPECT_EQ(paramId, 32);
    EXPECT_NEAR(target.GetNRPNMinMax(100, 0, true).first, 0.5f, 1e-4f);
    EXPECT_NEAR(target.GetNRPNMinMax(100, 0, true).second, 0.75f, 1e-4f);
    ASSERT_TRUE(target.GetParamOfNRPN(101, 0, paramId));
    EXPECT_EQ(paramId, 24);
    ASSERT_TRUE(target.GetParamOfRPN(5, 1, paramId));
    EXPECT_EQ(paramId, 33);
    // The parameter index follows the entries.
    for (const int gone : {20, 21, 23, 25})
        EXPECT_EQ(target.GetParamIndex().count(gone), 0u) << gone;
    for (const int kept : {22, 24, 30, 32, 33})
        EXPECT_EQ(target.GetParamIndex().count(kept), 1u) << kept;
}
