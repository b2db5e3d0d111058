// MIDI configuration files in temporary trees: the factory, user and controller files, their
// exact saved form, imports and exports, the state text, and hostile inputs.
#include "helpers/midi/TestAssignmentManager.h"

#include "helpers/DescriptionFixture.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/HostileXml.h"
#include "basictools/tests/SmallStackThread.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Midi/MidiConfigPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace Corvane::WrapperLib;
using Corvane::WrapperLib::MidiTest::StateText;
using Corvane::WrapperLib::MidiTest::TestAssignmentManager;

namespace
{
namespace fs = std::filesystem;

// Wraps a fragment in the root element with version 2, so that the tests write only the part that
// matters to them.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n" + body + "</rootnode>\n";
}

/// A document as the system writes it (the printer ends the document with an empty line).
std::string Saved(const std::string& body)
{
    return Document(body) + "\n";
}

// Reads the whole file as bytes, so comparisons with Saved also cover tabs, line ends and the
// order of attributes.
std::string Read(const std::string& path)
{
    return Corvane::ReadFileToString(path);
}

// Gives each test its own temporary tree with an install folder and a per-user data folder, so
// that loads and saves never reach the real ones. The manager is built anew for each test; a
// second manager inside a test stands for the next start of the program.
class MidiFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resources folder is set before the manager is built, so the manager never sees a
        // folder left by another test.
        Corvane::Resources::GetInstance().SetResourcesFolder(tree.MakeDir("install/resources"));
        manager = std::make_unique<TestAssignmentManager>();
    }
    // Resources is one instance for the whole process, so the temporary folder must not stay set
    // for the tests that follow.
    void TearDown() override { Corvane::Resources::GetInstance().SetResourcesFolder(""); }

    // Returns the full path of the file written, which the tests pass on to the loaders and look
    // for in log messages.
    std::string Write(const std::string& relative, const std::string& content) const { return tree.Touch(relative, content); }
    std::string Factory(const std::string& body) const { return Write("install/resources/plugin.prefmidi.xml", Document(body)); }
    std::string User(const std::string& body) const { return Write(UserRelative(), Document(body)); }
    // The path contains the product name, which comes from Resources, so it is built at each call
    // and not kept as a constant.
    static std::string UserRelative()
    {
        return "kf/ProgramData/Corvane/" + Corvane::Resources::GetInstance().GetProductName() + "/tmp/plugin.prefmidi.xml";
    }
    /// Names and factory flags of the user list, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Factory names come first and user names after them, each with its prefix, so one
        // comparison covers names, flags and order.
        for (const bool factory : {true, false})
            for (const std::string& name : manager->GetMidiConfigNames(factory))
                names.push_back((factory ? "F:" : "U:") + name);
        return names;
    }

    // The order of these members matters: the environment override takes its path from the tree,
    // so the tree is built before it and destroyed after it.
    TempTree tree;
    // Redirects the per-user folders into the tree for the life of the fixture. Without it a save
    // would write into the data of the user who runs the tests.
    ScopedEnv folders{"TESSARO_KNOWN_FOLDERS_ROOT", tree.Path("kf")};
    // Captures the two channels whose messages the tests compare. It is declared before the
    // manager, so it also outlives it.
    Corvane::LogCapture log{Corvane::TempLogConfPath("midi_files_test"), {"midi", "description"}};
    std::unique_ptr<TestAssignmentManager> manager;
};
} // namespace

TEST_F(MidiFilesTest, FactoryFileNamesItsConfigurationsAfterTheLayouts)
{
    // Three ways of naming are covered: "Default" is taken as "Generic", "Dorvel" is kept as it
    // is, and a configuration without a name becomes "Empty", even though this one holds an
    // assignment.
    Factory("<midiconfig name=\"Default\"><assignment controller=\"7\" paramid=\"17\" channel=\"0\"/></midiconfig>\n"
            "<midiconfig name=\"Dorvel\"/>\n<midiconfig><assignment controller=\"9\" paramid=\"1\"/></midiconfig>\n");
    EXPECT_TRUE(manager->LoadAllMIDIConfigs(true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"F:Generic", "F:Dorvel", "F:Empty"}));
    EXPECT_EQ(manager->GetMidiConfig({"Generic", true}).GetParamOfCC(7, 0), 17);
    EXPECT_FALSE(log.Contains("Error"));

    // Any other name ends the load; what was stored before stays.
    auto other = std::make_unique<TestAssignmentManager>();
    // The order shows where the load ends: "Virelo" comes before the unknown "Mine" and is kept,
    // while "Generic" comes after it and is not stored, although its name is valid.
    const std::string path = Factory("<midiconfig name=\"Virelo\"/><midiconfig name=\"Mine\"/><midiconfig name=\"Generic\"/>");
    EXPECT_FALSE(other->LoadMIDIConfigs(path, true));
    EXPECT_TRUE(log.Contains("The factory midi config Mine is not recognized as one of the expected layout"));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "LoadMIDIConfigs", "Failed to load factory MIDI Config on file " + path));
    EXPECT_EQ(other->GetMidiConfigNames(true), (std::vector<std::string>{"Virelo"}));
}

TEST_F(MidiFilesTest, AssignmentsAreReadWithTheirRules)
{
    // Each line uses its own controller number, so every rule can be checked separately. The
    // errors fall into two groups: some only log and keep the assignment, others log and drop it.
    const std::string path = User(
        "<midiconfig name=\"Mine\" factory=\"0\">\n"
        "  <assignment controller=\"0\" paramid=\"1\" channel=\"0\"/>\n"
        "  <assignment controller=\"121\" paramid=\"2\" channel=\"0\"/>\n"
        "  <assignment controller=\"5\" nrpn=\"3\" paramid=\"3\" channel=\"0\"/>\n"
        "  <assignment controller=\"6\" paramid=\"4\" min=\"-0.5\" max=\"3\" channel=\"1\" isrelative=\"1\"/>\n"
        "  <assignment controller=\"8\" paramid=\"5\" channel=\"2\" takeover=\"scale\" ignore=\"1\" onlyifchanged=\"true\"/>\n"
        "  <assignment controller=\"9\" paramid=\"6\" channel=\"2\" takeover=\"sideways\"/>\n"
        "  <assignment controller=\"10\" param=\"Volume\" channel=\"2\"/>\n"
        "  <assignment controller=\"11\" param=\"Volume\" paramid=\"7\" channel=\"2\"/>\n"
        "  <assignment nrpn=\"200\" rpn=\"100\" paramid=\"8\" channel=\"3\" min=\"0.5\"/>\n"
        "  <assignment rpn=\"0\" paramid=\"9\" channel=\"3\"/>\n"
        "</midiconfig>\n<defaultmidiconfig deprecated=\"1\" name=\"Mine\" factory=\"0\"/>\n");
    ASSERT_TRUE(manager->LoadMIDIConfigs(path, false));
    const MidiAssignmentConfig& mine = manager->GetMidiConfig({"Mine", false});
    // CC 0 and CC 121 are logged as errors because they are reserved, but both stay assigned; the
    // message is a warning in effect.
    EXPECT_EQ(mine.GetParamOfCC(0, 0), 1);
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", " Error : CC 0 is used internally for playlist/song selection. Please use another CC"));
    EXPECT_EQ(mine.GetParamOfCC(121, 0), 2);
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another CC."));
    // An entry with both a controller and an NRPN number is dropped as a whole, so neither of the
    // two is chosen for it.
    EXPECT_FALSE(mine.IsCCAssigned(5, 0));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", " Error : We cannot have CC and RPN/NRPN assigned to the same param"));
    const MidiCCAssignment ranged = mine.GetAssignment(6, 1);
    // The limits are clamped to 0 to 1: -0.5 becomes 0 and 3 becomes 1.
    EXPECT_EQ(ranged.min, 0.0f);
    EXPECT_EQ(ranged.max, 1.0f);
    EXPECT_TRUE(ranged.isRelative);
    const MidiCCAssignment scaled = mine.GetAssignment(8, 2);
    // The text "scale" is stored as takeover mode 2. A word that is not known, such as "sideways",
    // drops the whole assignment instead of falling back to a default mode.
    EXPECT_EQ(scaled.takeoverMode, 2);
    EXPECT_TRUE(scaled.ignore);
    EXPECT_TRUE(scaled.onlyIfChanged);
    EXPECT_FALSE(mine.IsCCAssigned(9, 2));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", " Unknown takeover mode : sideways"));
    // This kind of load is given no function to turn a name into an id, so an entry with only
    // "param" cannot be used. Controller files are loaded with such a function and do accept
    // names.
    EXPECT_FALSE(mine.IsCCAssigned(10, 2));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", "Can't use a param name in that context. Please use paramid instead."));
    EXPECT_FALSE(mine.IsCCAssigned(11, 2));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", " Can't have both 'param' and 'paramid' attributes."));
    int param = 0;
    EXPECT_TRUE(mine.GetParamOfNRPN(200, 3, param)); // "nrpn" wins over "rpn"
    EXPECT_EQ(param, 8);
    // NRPN limits are kept in 14-bit steps. 0.5 times 16383 is 8191.5, which becomes step 8192, so
    // the stored value is about 0.500031 and not exactly 0.5.
    EXPECT_FLOAT_EQ(mine.GetNRPNMinMax(200, 3, true).first, 8192.0f / 16383.0f);
    EXPECT_FALSE(mine.GetParamOfRPN(100, 3, param));
    // RPN 0 is a valid number. It must not be mistaken for an entry that has none.
    EXPECT_TRUE(mine.GetParamOfRPN(0, 3, param));
    // The user file's default configuration became current.
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Mine");
    // The identity of a configuration is its name together with the factory flag, so the default
    // has to match in both.
    EXPECT_EQ(manager->GetDefaultConfigId(), (MidiConfigId{"Mine", false}));
}

TEST_F(MidiFilesTest, ControllerFilesResolveNamesAndKeepTheUsersEditableValues)
{
    // Stands in for the parameter table: it knows one name and answers -1 for the rest, which the
    // loader reads as an unknown parameter.
    const ParamIdOfName resolver = [](const std::string& name) { return name == "Volume" ? 17 : -1; };
    // The first file includes a second one by a path relative to its own folder and names its
    // default configuration. "Nothing" is a name the resolver does not know, so CC 22 stays
    // without a parameter.
    const std::string controllers = Write(
        "description/controllers/controllers.prefmidi.xml",
        Document("<include controllers=\"more/dorvel.xml\"/>\n"
                 "<midiconfig name=\"Virelo 3\" readonly=\"1\"><assignment controller=\"21\" param=\"Volume\" "
                 "channel=\"0\" editable=\"1\"/><assignment controller=\"22\" param=\"Nothing\" channel=\"0\"/></midiconfig>\n"
                 "<defaultmidiconfig name=\"Virelo 3\"/>\n"));
    Write("description/controllers/more/dorvel.xml",
          Document("<midiconfig name=\"Dorvel mk3\"><assignment controller=\"70\" paramid=\"16\" channel=\"0\" "
                   "editable=\"1\"/><assignment nrpn=\"5\" paramid=\"3\" channel=\"0\" editable=\"1\"/></midiconfig>"));
    // The last argument tells the two kinds of file apart: false loads the configurations of the
    // controllers, true lays the values of the user over their editable entries.
    ASSERT_TRUE(manager->LoadFallbackMIDIConfigs(controllers, resolver, false));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "GetMidiConfigsFromXmlDocument", "Can't load param name Nothing"));
    EXPECT_TRUE(manager->IsFallbackMidiConfigExisting("Dorvel mk3"));
    EXPECT_EQ(manager->GetCurrentFallbackMidiConfigName(), "Virelo 3");
    EXPECT_TRUE(manager->GetCurrentMidiConfig(true).mReadOnly);
    // The last argument of GetMidiAssignment lets the lookup include the current controller
    // configuration. No user configuration assigns CC 21 here, so the 17 comes from the controller
    // file.
    EXPECT_EQ(manager->GetMidiAssignment(21, 0, true).paramId, 17);

    // The user learns on the editable control; the save keeps only editable entries.
    ASSERT_TRUE(manager->SetMIDICCAssigned(18, 21, 0, true, false));
    ASSERT_TRUE(manager->SaveAllMIDIConfigs());
    const std::string userControllers = GetUserControllerMidiConfigFile();
    // Compared byte for byte. CC 21 is saved by id with the learned value 18, the name "Volume" is
    // gone, and CC 22 is left out because it is not editable. The including file's own
    // configuration comes before the included one.
    EXPECT_EQ(Read(userControllers),
              Saved("\t<midiconfig name=\"Virelo 3\" factory=\"1\">\n"
                       "\t\t<assignment controller=\"21\" paramid=\"18\" channel=\"0\" editable=\"1\"/>\n"
                       "\t</midiconfig>\n"
                       "\t<midiconfig name=\"Dorvel mk3\" factory=\"1\">\n"
                       "\t\t<assignment controller=\"70\" paramid=\"16\" channel=\"0\" editable=\"1\"/>\n"
                       "\t\t<assignment nrpn=\"5\" paramid=\"3\" channel=\"0\" editable=\"1\"/>\n"
                       "\t</midiconfig>\n"));

    // A fresh instance: the controller file, then the user's values over its editable entries.
    auto fresh = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(fresh->LoadFallbackMIDIConfigs(controllers, resolver, false));
    // The value learned above is not in the controller file, so this instance still has 17 until
    // the user file is read over it. That is why the two files must be loaded in this order.
    EXPECT_EQ(fresh->GetMidiAssignment(21, 0, true).paramId, 17);
    ASSERT_TRUE(fresh->LoadFallbackMIDIConfigs(userControllers, resolver, true));
    EXPECT_EQ(fresh->GetMidiAssignment(21, 0, true).paramId, 18);
    // CC 22 had a name that could not be resolved, and the user file does not bring it back.
    EXPECT_EQ(fresh->GetCurrentMidiConfig(true).GetParamOfCC(22, 0), -1);
}

TEST_F(MidiFilesTest, UserSaveWritesOnlyTheUsersAssignments)
{
    Factory("<midiconfig name=\"Generic\"><assignment controller=\"7\" paramid=\"17\" channel=\"0\"/></midiconfig>");
    // Each entry tests one omission of the save: a parameter of -1, takeover with its two flags,
    // and an RPN number. Two controller defaults follow, one of them for a controller that is not
    // known.
    User("<midiconfig name=\"Mine\">"
         "<assignment controller=\"3\" paramid=\"-1\" channel=\"0\" editable=\"1\"/>"
         "<assignment controller=\"129\" paramid=\"2\" channel=\"15\" takeover=\"hook\" ignore=\"1\" onlyifchanged=\"1\"/>"
         "<assignment controller=\"4\" paramid=\"1\" channel=\"0\" min=\"0.25\" max=\"0.5\" isrelative=\"1\" "
         "non-exclusive-param-assignment=\"1\"/>"
         "<assignment rpn=\"4\" paramid=\"9\" channel=\"0\"/>"
         "</midiconfig>"
         "<defaultconfigcontrollers midicontrollername=\"Virelo 3\" config=\"Mine\"/>"
         "<defaultconfigcontrollers midicontrollername=\"Mystery\" config=\"Other\"/>"
         "<defaultmidiconfig name=\"Mine\" factory=\"0\"/>");
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "KnownMidiControllerIndexOrFirst", "Unknown midi controller name required Mystery"));
    // A known controller keeps its own place, 12 for this one. An unknown name falls back to place
    // 0, so "Other" ends up as the default of the generic controller.
    EXPECT_EQ(manager->GetControllerDefaultConfigNames()[12], "Mine");
    EXPECT_EQ(manager->GetControllerDefaultConfigNames()[0], "Other");
    ASSERT_TRUE(manager->SaveAllMIDIConfigs());
    // Limits of a CC are kept in 7-bit steps: 0.25 times 127 is 31.75, which becomes 32, and
    // 32/127 prints as 0.251969; 0.5 becomes 64/127, or 0.503937. The factory configuration is not
    // written, and the assignments are sorted by controller number, so 4 comes before 129.
    EXPECT_EQ(Read(GetUserMidiConfigFile()),
              Saved("\t<defaultmidiconfig deprecated=\"1\" name=\"Mine\" factory=\"0\"/>\n"
                       "\t<defaultconfigcontrollers midicontrollername=\"Generic MIDI Controller\" config=\"Other\"/>\n"
                       "\t<defaultconfigcontrollers midicontrollername=\"Virelo 3\" config=\"Mine\"/>\n"
                       "\t<midiconfig name=\"Mine\" factory=\"0\">\n"
                       "\t\t<assignment controller=\"4\" paramid=\"1\" isrelative=\"1\" min=\"0.251969\" max=\"0.503937\" channel=\"0\"/>\n"
                       "\t\t<assignment controller=\"129\" paramid=\"2\" channel=\"15\"/>\n"
                       "\t</midiconfig>\n"));

    // Read back, the file gives the same configuration (less what the user file does not keep).
    auto fresh = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(fresh->LoadAllMIDIConfigs(true));
    EXPECT_EQ(fresh->GetCurrentMidiConfigName(), "Mine");
    const MidiCCAssignment ranged = fresh->GetMidiAssignment(4, 0, false);
    // Exact equality is right here. The limits already lie on a step when they are saved, and the
    // six printed digits lead back to the same step: 0.251969 times 127 is again 32.
    EXPECT_EQ(ranged.min, manager->GetMidiAssignment(4, 0, false).min);
    EXPECT_EQ(ranged.max, manager->GetMidiAssignment(4, 0, false).max);
    EXPECT_EQ(fresh->GetControllerDefaultConfigNames(), manager->GetControllerDefaultConfigNames());

    // Deleting the configuration forgets it for the controller too.
    manager->DeleteMidiConfig({"Mine", false});
    // Deleting clears the name wherever a controller referred to it, so no default points to a
    // configuration that is gone. As "Mine" was also current, the current configuration becomes
    // "Empty".
    EXPECT_EQ(manager->GetControllerDefaultConfigNames()[12], "");
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Empty");
}

TEST_F(MidiFilesTest, StateTextSelectsAnEqualStoredConfigurationElseBecomesTheCurrentOne)
{
    // The limit 0.5 is stored as a 7-bit step and printed with six digits, so the comparison below
    // also shows that the state text finds its equal after such rounding.
    User("<midiconfig name=\"Mine\"><assignment controller=\"4\" paramid=\"1\" channel=\"0\" max=\"0.5\"/></midiconfig>"
         "<midiconfig name=\"Other\"/>");
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    manager->SetCurrentMidiConfigName({"Mine", false});
    const std::string state = manager->GetCurrentMidiConfigAsXml();
    EXPECT_NE(state.find("<midiconfig name=\"Mine\" factory=\"0\">"), std::string::npos);

    // Moves away first; otherwise finding "Mine" current afterwards would prove nothing.
    manager->SetCurrentMidiConfigName({"Other", false});
    ASSERT_TRUE(manager->SetCurrentMidiConfigFromXml(state));
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Mine");
    // Selecting a stored configuration is not an edit, so it does not count as modified.
    EXPECT_FALSE(manager->GetCurrentMidiConfig(false).mModified);

    // Not equal to any stored configuration: a modified current one of that name.
    ASSERT_TRUE(manager->SetCurrentMidiConfigFromXml(StateText("<assignment controller=\"4\" paramid=\"2\" channel=\"0\"/>")));
    // The configuration in the text is named "Test" and no stored one equals it. It becomes
    // current without being stored, and the modified flag is what marks it as unsaved.
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Test");
    EXPECT_TRUE(manager->GetCurrentMidiConfig(false).mModified);
    EXPECT_EQ(manager->GetMidiAssignment(4, 0, true).paramId, 2);
    // Round trip of the state text itself.
    const std::string again = manager->GetCurrentMidiConfigAsXml();
    // An instance with nothing stored has no equal to select, so the text itself has to carry
    // everything that the second writing needs.
    auto fresh = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(fresh->SetCurrentMidiConfigFromXml(again));
    EXPECT_EQ(fresh->GetCurrentMidiConfigAsXml(), again);

    // Broken texts: refused, nothing changes.
    for (const std::string& broken : {std::string(), std::string("<rootnode><midiconfig"), std::string("<rootnode/>"),
                                      std::string(5 * 1024 * 1024, ' ')})
        EXPECT_FALSE(manager->SetCurrentMidiConfigFromXml(broken));
    // A refused text must leave both the name and the assignments as they were. Checking only the
    // name would miss a configuration emptied halfway.
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Test");
    EXPECT_EQ(manager->GetMidiAssignment(4, 0, true).paramId, 2);
}

// A document the writer cannot print (a name that is not UTF-8) is refused with its path and the
// writer's reason, and no file is left behind.
TEST_F(MidiFilesTest, AConfigurationTheWriterCannotPrintIsLoggedAndNotWritten)
{
    const std::string path = tree.Path("broken.prefmidi.xml");
    // The byte 0xFF can never occur in UTF-8. The name given to an export goes straight to the
    // writer, unlike a name read from a file, which is repaired on the way in.
    EXPECT_FALSE(manager->ExportCurrentMIDIConfigOnFile(path, "Bad \xff name"));
    EXPECT_TRUE(log.Contains("[XML] Error on write midi config file " + path + " : "));
    // The document is refused before the target exists, so a failed export cannot leave an empty
    // or half-written file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MidiFilesTest, ImportsGetAFreeNameAndExportsWriteTheCurrentConfiguration)
{
    ASSERT_TRUE(manager->SetCurrentMidiConfigFromXml(StateText("<assignment controller=\"4\" paramid=\"1\" channel=\"0\"/>")));
    const std::string exported = tree.Path("export.prefmidi.xml");
    // The name given here goes into the file in place of "Test", the name of the current
    // configuration.
    ASSERT_TRUE(manager->ExportCurrentMIDIConfigOnFile(exported, "Shared"));
    EXPECT_EQ(Read(exported), Saved("\t<midiconfig name=\"Shared\" factory=\"0\">\n"
                                       "\t\t<assignment controller=\"4\" paramid=\"1\" channel=\"0\"/>\n"
                                       "\t</midiconfig>\n"));

    // Filled beforehand, so the check after the import proves that the call set it.
    std::string imported = "x";
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(exported, imported));
    EXPECT_EQ(imported, "Shared");
    // The same file a second time: "Shared" is taken, so a number is added and the first import
    // stays untouched.
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(exported, imported));
    EXPECT_EQ(imported, "Shared_1");
    EXPECT_EQ(manager->GetMidiConfig({"Shared_1", false}).GetParamOfCC(4, 0), 1);

    // One file may bring several configurations. The factory flag of "A" is not followed, because
    // an import creates user configurations only.
    const std::string two = Write("two.xml", Document("<midiconfig name=\"A\" factory=\"1\"/><midiconfig name=\"B\"/>"));
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(two, imported));
    EXPECT_EQ(imported, "");
    EXPECT_TRUE(manager->IsMidiConfigExisting({"A", false})); // imported as a user configuration

    // A taken name too long to extend is refused: nothing is replaced.
    const std::string longName(100, 'L');
    // A name of 100 characters is accepted while it is free. The limit matters only when a suffix
    // would have to be added.
    const std::string first = Write("long.xml", Document("<midiconfig name=\"" + longName +
                                                         "\"><assignment controller=\"1\" paramid=\"1\" channel=\"0\"/></midiconfig>"));
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(first, imported));
    const std::string second = Write("long2.xml", Document("<midiconfig name=\"" + longName +
                                                           "\"><assignment controller=\"1\" paramid=\"2\" channel=\"0\"/></midiconfig>"));
    // Counted before the refused import. The count shows that nothing was added, and parameter 1,
    // where the second file has 2, shows that nothing was replaced.
    const int count = manager->GetNbMidiConfigs();
    EXPECT_FALSE(manager->ImportMIDIConfigFromFile(second, imported));
    EXPECT_TRUE(log.Contains("is taken and too long for a new one"));
    EXPECT_EQ(manager->GetNbMidiConfigs(), count);
    EXPECT_EQ(manager->GetMidiConfig({longName, false}).GetParamOfCC(1, 0), 1);

    EXPECT_FALSE(manager->ImportMIDIConfigFromFile(tree.Path("missing.xml"), imported));
    EXPECT_TRUE(log.Contains(" Error on opening XML file : filename_plug_prefmidi = " + tree.Path("missing.xml")));
}

TEST_F(MidiFilesTest, FilesGoToTheUsersDataFolder)
{
    // The product folder beside the resources cannot be created (its parent is a file): the
    // files go to the per-user data folder all the same.
    const std::string blocked = Write("blocked", "a file");
    // A folder cannot be made below a plain file, so any attempt to use a place beside the
    // resources would fail. The save must succeed without it.
    Corvane::Resources::GetInstance().SetResourcesFolder(blocked + "/resources");
    ASSERT_TRUE(manager->SetCurrentMidiConfigFromXml(StateText("<assignment controller=\"4\" paramid=\"1\" channel=\"0\"/>")));
    // A configuration set from a state text is only current. It is stored first so that the save
    // has a user configuration to write.
    manager->StoreCurrentMidiConfigIfModified(false);
    ASSERT_TRUE(manager->SaveAllMIDIConfigs());
    EXPECT_EQ(GetUserMidiConfigFile(), tree.Path(UserRelative()));
    EXPECT_TRUE(fs::is_regular_file(GetUserMidiConfigFile()));
    EXPECT_TRUE(fs::is_regular_file(GetUserControllerMidiConfigFile()));

    // The per-user folder itself cannot be made: a logged failure, nothing thrown.
    TempTree other;
    // Here the plain file stands where the folder in the data path has to be, so creating the
    // folder fails at that level.
    other.Touch("kf/ProgramData/Corvane", "a file");
    // This override hides the one of the fixture until the end of the test. It is declared after
    // its tree, so the variable is set back before the tree is removed.
    ScopedEnv moved("TESSARO_KNOWN_FOLDERS_ROOT", other.Path("kf"));
    EXPECT_FALSE(manager->SaveAllMIDIConfigs());
    EXPECT_TRUE(log.Contains("Cannot create the folder of "));
}

TEST_F(MidiFilesTest, HostileInputsAreRefusedAndNothingIsLost)
{
    const std::string good = "<midiconfig name=\"Mine\"><assignment controller=\"4\" paramid=\"1\" channel=\"0\"/></midiconfig>"
                             "<defaultmidiconfig name=\"Mine\" factory=\"0\"/>";
    // Kept because the copy set aside at the end of the test is looked for beside this path.
    const std::string userPath = User(good);
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    // The list after a good load is the reference: each refused file below must leave it exactly
    // the same.
    const auto names = Names();

    // The faulty include comes before a well-formed configuration. "Half" must not appear
    // afterwards, so an error anywhere refuses the whole file and not just the faulty element.
    const std::string noTarget = Write("inner/notarget.xml", Document("<include/><midiconfig name=\"Half\"/>"));
    // The text is cut off inside a tag, so it fails in the parser, while the other file parses and
    // fails only when its attributes are read.
    const std::string malformed = Write("malformed.xml", "<rootnode><midiconfig name=\"M\"");
    {
        std::string imported;
        EXPECT_FALSE(manager->ImportMIDIConfigFromFile(malformed, imported));
    }
    for (const std::string& path : {noTarget, malformed})
    {
        // The same file goes through both loaders, since user files and controller files enter by
        // different methods and each must leave the current state alone.
        EXPECT_FALSE(manager->LoadMIDIConfigs(path, false)) << path;
        EXPECT_FALSE(manager->LoadFallbackMIDIConfigs(path, ParamIdOfName(), false)) << path;
        EXPECT_EQ(Names(), names) << path;
        EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Mine");
        EXPECT_EQ(manager->GetMidiAssignment(4, 0, true).paramId, 1);
    }
    // The message gives the path and then the reason, which is what lets a user find the faulty
    // element.
    EXPECT_TRUE(log.Contains("[XML] Error on parse midi config file " + noTarget + " : Attribute (controllers) required not defined"));
    EXPECT_TRUE(log.Contains("[XML] Error on parse midi config file " + malformed));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "LoadFallbackMIDIConfigs",
                                      "Failed to load controller MIDI Config on file " + noTarget));

    // A broken user file is kept aside before anything can overwrite it.
    Write(UserRelative(), "<rootnode><midiconfig name=\"Mine\"");
    auto fresh = std::make_unique<TestAssignmentManager>();
    // The failed load has to come before the save: it is what tells this instance that the file on
    // disk is broken. The save then succeeds, and the old bytes are found unchanged under the
    // added ending.
    EXPECT_FALSE(fresh->LoadAllMIDIConfigs(true));
    ASSERT_TRUE(fresh->SaveAllMIDIConfigs());
    EXPECT_EQ(Read(userPath + ".broken"), "<rootnode><midiconfig name=\"Mine\"");
}

// Sizes and counts are not limits: what a file holds is read whole. An include is the including
// file's folder, "/", then its text, also when that text leaves the folder or is absolute.
TEST_F(MidiFilesTest, LargeCrowdedFilesAndIncludesOutsideTheFolderAreRead)
{
    std::string crowded;
    // Controllers run from 1 to 127 and parameters from 0 to 126 in step, so the many repeated
    // entries always agree: controller n gets parameter n - 1. That is why CC 127 must give 126
    // whichever entry wins.
    for (int i = 0; i < 100000; ++i)
        crowded += "<assignment controller=\"" + std::to_string(1 + i % 127) + "\" paramid=\"" + std::to_string(i % 127) +
                   "\" channel=\"0\"/>";
    std::string configurations;
    for (int i = 0; i < 1100; ++i)
        configurations += "<midiconfig name=\"C" + std::to_string(i) + "\"/>";
    // Five megabytes of blanks between the tags: a large file with almost nothing in it, which
    // shows that the size alone does not refuse it.
    const std::string padding(5 * 1024 * 1024, ' ');
    std::string imported = "x";
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(
        Write("crowded.xml", Document("<midiconfig name=\"Crowded\">" + crowded + "</midiconfig>")), imported));
    EXPECT_EQ(imported, "Crowded");
    EXPECT_EQ(manager->GetMidiConfig({"Crowded", false}).GetParamOfCC(127, 0), 126);
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(Write("many.xml", Document(configurations)), imported));
    EXPECT_EQ(imported, "");
    // The 1100 configurations of the second file and "Crowded" from the first one. None was
    // dropped or renamed.
    EXPECT_EQ(manager->GetMidiConfigNames(false).size(), 1101u);
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(
        Write("huge.xml", Document("<midiconfig name=\"Huge\">" + padding + "</midiconfig>")), imported));
    EXPECT_EQ(imported, "Huge");
    // The state text takes the same padding. The blanks refused in the state text test were of the
    // same size, but held no document.
    ASSERT_TRUE(manager->SetCurrentMidiConfigFromXml(
        Document("<midiconfig name=\"Big\">" + padding + "<assignment controller=\"4\" paramid=\"2\" channel=\"0\"/></midiconfig>")));
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "Big");
    EXPECT_EQ(manager->GetMidiAssignment(4, 0, false).paramId, 2);

    Write("secret.xml", Document("<midiconfig name=\"Secret\"/>"));
    Write("inner/twice.xml", Document("<midiconfig name=\"Twice\"><assignment controller=\"5\" paramid=\"3\" channel=\"0\"/></midiconfig>"));
    // Covers the includes that could go wrong: a path that leaves the folder, an absolute one, the
    // same file twice, the file itself and one that does not exist. None of them may make the load
    // fail or run without end.
    const std::string top = Write("inner/top.xml", Document("<include controllers=\"../secret.xml\"/>"
                                                            "<include controllers=\"" + tree.Path("secret.xml") + "\"/>"
                                                            "<include controllers=\"twice.xml\"/><include controllers=\"twice.xml\"/>"
                                                            "<include controllers=\"top.xml\"/><include controllers=\"missing.xml\"/>"
                                                            "<midiconfig name=\"Top\"/>"));
    ASSERT_TRUE(manager->LoadFallbackMIDIConfigs(top, ParamIdOfName(), false));
    // This one comes from the "../" include. The absolute path is appended to the folder of the
    // including file, so it leads to a place inside the tree where nothing was written.
    EXPECT_TRUE(manager->IsFallbackMidiConfigExisting("Secret"));
    EXPECT_TRUE(manager->IsFallbackMidiConfigExisting("Top"));
    EXPECT_EQ(manager->GetFallbackMidiConfig("Twice").GetParamOfCC(5, 0), 3);
}

// Every fallback load also reads the instrument's own file in the shared folder.
TEST_F(MidiFilesTest, FallbackLoadsReadTheInstrumentControllerFile)
{
    // The folder exists but holds no file yet. The first load must succeed without it, so the file
    // of the instrument is optional.
    tree.MakeDir("kf/ProgramData/Corvane/Shared/controllers");
    const std::string controllers = Write("description/controllers/controllers.prefmidi.xml",
                                          Document("<midiconfig name=\"Pad\"/>"));
    ASSERT_TRUE(manager->LoadFallbackMIDIConfigs(controllers, ParamIdOfName(), false));
    EXPECT_FALSE(manager->IsFallbackMidiConfigExisting("Instrument"));

    // Checked before the file is written, so a change of the path fails here and not later as a
    // configuration that was not found.
    ASSERT_EQ(GetInstrumentControllerMidiConfigFile(), tree.Path("kf/ProgramData/Corvane/Shared/controllers/Tessaro3.xml"));
    Write("kf/ProgramData/Corvane/Shared/controllers/Tessaro3.xml",
          Document("<midiconfig name=\"Instrument\"><assignment controller=\"30\" paramid=\"4\" channel=\"0\" editable=\"1\"/></midiconfig>"));
    // The same manager loads again and now finds the new file: the shared folder is looked at on
    // each load and not only at the first.
    ASSERT_TRUE(manager->LoadFallbackMIDIConfigs(controllers, ParamIdOfName(), false));
    EXPECT_TRUE(manager->IsFallbackMidiConfigExisting("Instrument"));
    EXPECT_TRUE(manager->IsFallbackMidiConfigExisting("Pad"));
    EXPECT_EQ(manager->GetFallbackMidiConfig("Instrument").GetParamOfCC(30, 0), 4);
}

// The user file never brings its own "Empty" factory configuration: only the factory file's.
TEST_F(MidiFilesTest, TheUserFileSkipsTheEmptyFactoryConfiguration)
{
    // Two configurations share the name and differ only in the flag. The factory one is skipped
    // and the user one is kept, so the rule depends on the pair and not on the name.
    User("<midiconfig name=\"Empty\" factory=\"1\"><assignment controller=\"4\" paramid=\"1\" channel=\"0\"/></midiconfig>"
         "<midiconfig name=\"Empty\" factory=\"0\"><assignment controller=\"5\" paramid=\"2\" channel=\"0\"/></midiconfig>"
         "<defaultconfigcontrollers midicontrollername=\"\" config=\"Mine\"/>");
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    EXPECT_FALSE(manager->IsMidiConfigExisting({"Empty", true}));
    EXPECT_EQ(manager->GetMidiConfig({"Empty", false}).GetParamOfCC(5, 0), 2);
    // An empty controller name stands for the first known controller, silently.
    EXPECT_EQ(manager->GetControllerDefaultConfigNames()[0], "Mine");
    EXPECT_FALSE(log.Contains("Unknown midi controller name required"));

    Factory("<midiconfig name=\"Generic\"/>");
    auto fresh = std::make_unique<TestAssignmentManager>();
    // The user file is still on disk and still tries to give the factory configuration an
    // assignment of CC 4. The empty list shows that it has no effect when a factory file is loaded
    // too.
    ASSERT_TRUE(fresh->LoadAllMIDIConfigs(true));
    EXPECT_TRUE(fresh->GetMidiConfig({"Empty", true}).GetCCAssignments().empty());
}

// Saving one configuration reads the file first, so that what it holds is written back with it;
// the answer tells whether the configuration was there before.
TEST_F(MidiFilesTest, SavingOneConfigurationKeepsTheFilesOthers)
{
    // Only the file knows "Disk"; this manager has loaded nothing. If the save did not read the
    // file first, that configuration would be lost.
    const std::string path = User("<midiconfig name=\"Disk\"><assignment controller=\"4\" paramid=\"1\" channel=\"0\"/></midiconfig>");
    MidiAssignmentConfig config;
    config.SetName("New");
    config.AssignCC(6, 0, 3, false, false);
    // False is not a failure here: it says that "New" did not exist before. The configuration is
    // stored, becomes current and is written all the same.
    EXPECT_FALSE(manager->SaveMidiConfig(config, path, false));
    EXPECT_EQ(manager->GetCurrentMidiConfigName(), "New");
    EXPECT_EQ(manager->GetMidiConfig({"New", false}).GetParamOfCC(6, 0), 3);
    // What the file held comes first and the new configuration after it. No default was ever
    // chosen, yet the line for it is written.
    EXPECT_EQ(Read(path), Saved("\t<defaultmidiconfig deprecated=\"1\" name=\"\" factory=\"0\"/>\n"
                                "\t<midiconfig name=\"Disk\" factory=\"0\">\n"
                                "\t\t<assignment controller=\"4\" paramid=\"1\" channel=\"0\"/>\n"
                                "\t</midiconfig>\n"
                                "\t<midiconfig name=\"New\" factory=\"0\">\n"
                                "\t\t<assignment controller=\"6\" paramid=\"3\" channel=\"0\"/>\n"
                                "\t</midiconfig>\n"));
    // The same call again: the configuration is there by now, so the answer changes although the
    // work is the same.
    EXPECT_TRUE(manager->SaveMidiConfig(config, path, false));

    // A file not there yet: the reload says so, and the save writes it.
    const std::string fresh = tree.Path("fresh.prefmidi.xml");
    // The answer is not looked at, since it speaks of the configuration and not of the file. The
    // log and the file on disk are what count here.
    manager->SaveMidiConfig(config, fresh, false);
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "OpenMidiXmlFile",
                                      " Error on opening XML file : filename_plug_prefmidi = " + fresh));
    EXPECT_NE(Read(fresh).find("<midiconfig name=\"New\" factory=\"0\">"), std::string::npos);

    // A file that cannot be written: said with its path.
    Write("blocker", "a file");
    const std::string blocked = tree.Path("blocker/plugin.prefmidi.xml");
    // SaveMIDIConfigs does report the write in its answer, unlike SaveMidiConfig, which answers
    // whether the configuration existed.
    EXPECT_FALSE(manager->SaveMIDIConfigs(blocked, false));
    EXPECT_TRUE(log.HasLocatedMessage("midi", Corvane::CLog::kError, "WriteConfigs",
                                      " Failed to save midi config pref on file " + blocked));
}

// A fallback save writes the editable NRPN entries, then the editable RPN entries; a user
// controller file read back gives them, with their "sendrpnbyaction" read from the file.
TEST_F(MidiFilesTest, FallbackSavesWriteNrpnThenRpnEntries)
{
    // The RPN entry comes before the NRPN one on purpose, so that the order in the saved file
    // shows the rule of the writer. The last entry is not editable and must not be saved.
    const std::string controllers = Write(
        "description/controllers/controllers.prefmidi.xml",
        Document("<midiconfig name=\"Pad\"><assignment rpn=\"2\" paramid=\"5\" channel=\"1\" editable=\"1\" sendrpnbyaction=\"1\"/>"
                 "<assignment nrpn=\"9\" paramid=\"6\" channel=\"0\" max=\"0.5\" editable=\"1\"/>"
                 "<assignment rpn=\"3\" paramid=\"7\" channel=\"0\"/></midiconfig><defaultmidiconfig name=\"Pad\"/>"));
    ASSERT_TRUE(manager->LoadFallbackMIDIConfigs(controllers, ParamIdOfName(), false));
    const MidiAssignmentConfig& pad = manager->GetFallbackMidiConfig("Pad");
    // The key joins the number and the channel, so the channel has to match too: RPN 2 is on
    // channel 1 and RPN 3 on channel 0.
    EXPECT_TRUE(pad.GetRpnAssignments().at(MidiAssignmentConfig::ToRpnKey(2, 1)).sendRpnByAction);
    EXPECT_FALSE(pad.GetRpnAssignments().at(MidiAssignmentConfig::ToRpnKey(3, 0)).sendRpnByAction);
    const std::string saved = tree.Path("saved.prefmidi.xml");
    ASSERT_TRUE(manager->SaveMIDIConfigs(saved, true));
    // The NRPN entry now comes first. Its limit shows the 14-bit step: 0.5 becomes 8192/16383,
    // printed as 0.500031. The "sendrpnbyaction" attribute is read but not written.
    EXPECT_EQ(Read(saved), Saved("\t<midiconfig name=\"Pad\" factory=\"1\">\n"
                                 "\t\t<assignment nrpn=\"9\" paramid=\"6\" max=\"0.500031\" channel=\"0\" editable=\"1\"/>\n"
                                 "\t\t<assignment rpn=\"2\" paramid=\"5\" channel=\"1\" editable=\"1\"/>\n"
                                 "\t</midiconfig>\n"));
}

// A character reference can put into a name a character that the file itself could not hold. The
// names have to survive reading, saving and reading again.
TEST_F(MidiFilesTest, ACharacterReferenceToNulKeepsBothUserConfigurationsThroughASave)
{
    // "&#0;" once made a NUL that the save printed and the next read stopped at: both lost.
    User("<midiconfig name=\"Mi&#0;ne\"><assignment controller=\"4\" paramid=\"1\" channel=\"0\"/></midiconfig>"
         "<midiconfig name=\"Two&#x1;\"><assignment controller=\"5\" paramid=\"2\" channel=\"0\"/></midiconfig>"
         "<defaultmidiconfig name=\"Mine\" factory=\"0\"/>");
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    // The NUL is left out, which turns the first name into "Mine" and so lets the default line
    // find it. The character 1 is kept as it is.
    const std::vector<std::string> expected{"Mine", "Two\x01"};
    EXPECT_EQ(manager->GetMidiConfigNames(false), expected);
    ASSERT_TRUE(manager->SaveAllMIDIConfigs());
    // A single NUL in the saved file would be enough to end the next read early, so the whole file
    // is searched for one.
    EXPECT_EQ(Read(GetUserMidiConfigFile()).find('\0'), std::string::npos);
    auto fresh = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(fresh->LoadAllMIDIConfigs(true));
    EXPECT_EQ(fresh->GetMidiConfigNames(false), expected);
    EXPECT_EQ(fresh->GetCurrentMidiConfigName(), "Mine");
    EXPECT_EQ(fresh->GetMidiAssignment(4, 0, true).paramId, 1);
}

// A name that is not UTF-8 is repaired on its way in, so that no later save fails on it.
TEST_F(MidiFilesTest, NamesThatAreNotUtf8AreRepairedOnEveryRoadInAndSavesKeepWorking)
{
    const std::string assignment = "<assignment controller=\"4\" paramid=\"1\" channel=\"0\"/>";
    // The replacement character U+FFFD takes the place of what cannot be decoded: one for the byte
    // E9, and one for C0 80 taken together.
    const std::string cafe = "Caf\xEF\xBF\xBD \xEF\xBF\xBD"; // "Caf\xE9 \xC0\x80" repaired
    // The literal is split before the "e" because a hexadecimal escape takes every hexadecimal
    // digit that follows it. For the same reason the file text below writes that letter as an
    // escape of its own.
    const std::string mine = "Min\xEF\xBF\xBD" "e";           // "Min\xE3e" repaired

    // The user's own file, then an import, then a later configuration: every one survives a save.
    User("<midiconfig name=\"Min\xE3\x65\">" + assignment + "</midiconfig><defaultmidiconfig name=\"Min\xE3\x65\" factory=\"0\"/>");
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    // The repair happens during the load, so the name is already valid in memory and not only in
    // the next saved file.
    EXPECT_EQ(manager->GetMidiConfigNames(false), std::vector<std::string>{mine});
    std::string imported;
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(
        Write("cafe.xml", Document("<midiconfig name=\"Caf\xE9 \xC0\x80\">" + assignment + "</midiconfig>")), imported));
    EXPECT_EQ(imported, cafe);
    ASSERT_TRUE(manager->ImportMIDIConfigFromFile(Write("later.xml", Document("<midiconfig name=\"Later\"/>")), imported));
    // With one unrepaired name the writer would refuse the whole document, and all three
    // configurations would stay unsaved.
    ASSERT_TRUE(manager->SaveAllMIDIConfigs());
    auto fresh = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(fresh->LoadAllMIDIConfigs(true));
    EXPECT_EQ(fresh->GetMidiConfigNames(false), (std::vector<std::string>{mine, cafe, "Later"}));
    // The default line carries the same broken bytes as the configuration it names. Both are
    // repaired in the same way, so they still match.
    EXPECT_EQ(fresh->GetCurrentMidiConfigName(), mine);
    EXPECT_EQ(fresh->GetMidiConfig({cafe, false}).GetParamOfCC(4, 0), 1);

    // A host state: restored, written again whole by the next state save, and restored again.
    const std::string state = Document("<midiconfig name=\"Min\xE3\x65\" factory=\"0\">"
                                       "<assignment controller=\"9\" paramid=\"3\" channel=\"0\"/></midiconfig>");
    auto host = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(host->SetCurrentMidiConfigFromXml(state));
    const std::string written = host->GetCurrentMidiConfigAsXml();
    // The writer prints the replacement character as a character reference, so the state text
    // stays plain ASCII here. Reading it back gives the same name.
    EXPECT_NE(written.find("<midiconfig name=\"Min&#xfffd;e\" factory=\"0\">"), std::string::npos) << written;
    auto restored = std::make_unique<TestAssignmentManager>();
    ASSERT_TRUE(restored->SetCurrentMidiConfigFromXml(written));
    EXPECT_EQ(restored->GetCurrentMidiConfigName(), mine);
    EXPECT_EQ(restored->GetMidiAssignment(9, 0, true).paramId, 3);

    // A save that cannot write keeps its answer (the configuration existed) and says why.
    Write("blocker", "a file");
    // A copy is taken, so the configuration passed to the save does not refer to an entry that the
    // save itself may replace.
    MidiAssignmentConfig config = manager->GetMidiConfig({cafe, false});
    EXPECT_TRUE(manager->SaveMidiConfig(config, tree.Path("blocker/plugin.prefmidi.xml"), false));
    EXPECT_TRUE(log.Contains(" Failed to save midi config pref on file " + tree.Path("blocker/plugin.prefmidi.xml")));
    EXPECT_FALSE(log.Contains("was not saved"));
}

TEST_F(MidiFilesTest, DeeplyNestedMarkupIsRefusedByTheImportAndTheStateText)
{
    User("<midiconfig name=\"Mine\"><assignment controller=\"4\" paramid=\"1\" channel=\"0\"/>"
         "</midiconfig><defaultmidiconfig name=\"Mine\" factory=\"0\"/>");
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    const auto names = Names();
    for (const std::string& prefix : Corvane::test::HostileXmlPrefixes())
    {
        SCOPED_TRACE(prefix);
        const std::string text = Corvane::test::HostileXml(prefix);
        const std::string path = Write("deep.xml", text);
        // Both start as true, so the false expected below can only be the answer of the calls on
        // the other thread.
        bool imported = true;
        bool set = true;
        // The small stack makes depth matter: a parser that calls itself for each nested element
        // without a limit would run out of the 256 KB and end the process, not just fail the
        // check.
        Corvane::test::RunOnSmallStack(256 * 1024, [&] {
            std::string name;
            imported = manager->ImportMIDIConfigFromFile(path, name);
            set = manager->SetCurrentMidiConfigFromXml(text);
        });
        EXPECT_FALSE(imported);
        EXPECT_FALSE(set);
        // The refusal has to leave the stored names and the current assignment in place for each
        // kind of nesting, as the same manager is used throughout the loop.
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(manager->GetMidiAssignment(4, 0, true).paramId, 1);
    }
    // Names the reason once for the whole loop: the markup is refused by a limit on depth, not by
    // its size.
    EXPECT_TRUE(log.Contains("elements nested deeper than 256 levels"));
}

TEST_F(MidiFilesTest, TheProductsFactoryFileLoadsCleanly)
{
    const std::string resources = std::string(TESSARO_RESOURCES_DIR) + "/";
    // Leaves the temporary tree and uses the real resources of the product. The per-user folders
    // still point into the tree, so no user configuration can add to the names below.
    Corvane::Resources::GetInstance().SetResourcesFolder(resources);
    ASSERT_TRUE(manager->LoadAllMIDIConfigs(true));
    // The first letter is left out so that both "Error" and "error" are found.
    EXPECT_FALSE(log.Contains("rror"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"F:Generic", "F:Dorvel", "F:Virelo", "F:Empty"}));

    // Its parameter ids are those of the parameters its comment names.
    using namespace Corvane::WrapperLib::DescriptionTesting;
    // The processor records are the process's: read from none, given back as they were (a
    // controller of an earlier case may have recorded the product's processor already).
    const ProcessorRecordsScope records;
    // The records must be saved before they are cleared, so this call stays below the scope object
    // that puts them back at the end.
    Corvane::ProcessorDescriptors::DestroyInstance();
    // A new id gives the loader a table of its own, so parameters left by other tests in the same
    // process cannot answer for this one.
    const int32_t instrument = NextInstrumentId();
    Corvane::WrapperLib::ContentLoader loader(instrument, true, {"None", "Keyboard"});
    ASSERT_EQ(loader.Load(resources + "strikefront.xml", nullptr), Corvane::MultiThreadLoader::kLoaded);
    const auto& table = Corvane::InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(instrument));
    // These are the ids that the factory file is allowed to use. First each id is checked against
    // the name in the loaded instrument description, then each assignment of the three layouts is
    // checked against the ids.
    const std::map<int, std::string> named{{16, "Hammer Hardness"}, {17, "Master Volume"}, {18, "Ambient Mics"}, {28, "Orro_DYNAMICS"}};
    // The lookup goes from the name to the id, so a parameter that moved in the description fails
    // here, before the layouts are looked at.
    for (const auto& [id, name] : named)
        EXPECT_EQ(table.GetParamIdxFromName(name), std::optional<Corvane::ParamId>(id)) << name;
    for (const char* layout : {"Generic", "Dorvel", "Virelo"})
        for (const auto& [key, entry] : manager->GetMidiConfig({layout, true}).GetCCAssignments())
            EXPECT_EQ(named.count(entry.paramId), 1u) << layout << " " << key;
}
