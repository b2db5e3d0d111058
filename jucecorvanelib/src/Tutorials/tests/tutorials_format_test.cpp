// The tutorial file's tables, list attributes, the "focus" rule, the templates of a new
// tutorial and a new step, and the names of backups, exports and step presets.

#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/xml/XmlPrinter.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

using Names = std::vector<std::string>;

TEST(TutoFormat, StyleSlotAndConditionTablesInBothDirections)
{
    // Each pair is checked both ways, so a name and its number must stay in step when the table
    // changes.
    const std::pair<const char*, std::int32_t> styles[] = {
        {"title", 0}, {"header", 1}, {"body", 2},  {"header2", 3},   {"body2", 4},        {"header3", 5},
        {"body3", 6}, {"tips", 7},   {"image", 8}, {"maintitle", 9}, {"above-header", 10}};
    for (const auto& [name, number] : styles)
    {
        EXPECT_EQ(FindTutoStyle(name), number) << name;
        // Must stop the test on null, because the next check dereferences the pointer.
        ASSERT_NE(FindTutoStyleName(number), nullptr) << number;
        EXPECT_EQ(*FindTutoStyleName(number), name);
    }
    // Lookup is case-sensitive, and an unknown name gives nullopt rather than a default style.
    EXPECT_EQ(FindTutoStyle("Title"), std::nullopt);
    EXPECT_EQ(FindTutoStyle(""), std::nullopt);
    // 11 is the first number past the table and -1 lies below it; both give null instead of
    // reading out of range.
    EXPECT_EQ(FindTutoStyleName(11), nullptr);
    EXPECT_EQ(FindTutoStyleName(-1), nullptr);

    EXPECT_EQ(FindTutoSlot("SwitchOn"), 1);
    EXPECT_EQ(FindTutoSlot("SwitchOff"), 2);
    EXPECT_EQ(FindTutoSlot("switchon"), std::nullopt);
    EXPECT_EQ(*FindTutoSlotName(1), "SwitchOn");
    EXPECT_EQ(*FindTutoSlotName(2), "SwitchOff");
    // Slot numbers start at 1, so 0 names no slot.
    EXPECT_EQ(FindTutoSlotName(0), nullptr);

    // No condition is a valid value of its own, while an unknown spelling such as "Next" gives
    // nullopt, so a caller can tell the two apart.
    EXPECT_EQ(FindTutoCondition("next"), kTutoConditionNext);
    EXPECT_EQ(FindTutoCondition(""), kTutoConditionNone);
    EXPECT_EQ(FindTutoCondition("Next"), std::nullopt);
}

TEST(TutoFormat, ListsKeepEmptyNamesWhenReadAndSkipThemWhenWritten)
{
    // Each ";" separates two names, so ";a;" with two separators gives three names. Spaces are
    // kept: the second knob is read as " Knob B".
    EXPECT_EQ(SplitTutoList(""), Names({""}));
    EXPECT_EQ(SplitTutoList("a"), Names({"a"}));
    EXPECT_EQ(SplitTutoList("a;;b"), Names({"a", "", "b"}));
    EXPECT_EQ(SplitTutoList(";a;"), Names({"", "a", ""}));
    EXPECT_EQ(SplitTutoList("Knob A; Knob B"), Names({"Knob A", " Knob B"}));

    EXPECT_EQ(JoinTutoList({}), "");
    EXPECT_EQ(JoinTutoList({""}), "");
    // Reading and writing are not exact inverses: "a;;b" splits into three names but is joined
    // again as "a;b".
    EXPECT_EQ(JoinTutoList({"", "a", "", "b", ""}), "a;b");
}

TEST(TutoFormat, FocusReplacesListenersOrComponentsByTheCondition)
{
    struct Case
    {
        const char* screen;
        Names components;
        Names listeners;
    };
    // With a non-empty cond, whatever its value, focus replaces the listeners; without a cond
    // attribute it replaces the components. So focus="A;B" with cond="next" gives listeners A and
    // B and keeps component C. A cond that is present but empty makes focus count for nothing. An
    // absent list attribute gives an empty list, an empty one gives a list with a single empty
    // name.
    const Case cases[] = {
        {R"(<screen/>)", {}, {}},
        {R"(<screen components="" listeners="L1;L2"/>)", {""}, {"L1", "L2"}},
        {R"(<screen cond="next" focus="A;B" components="C" listeners="L"/>)", {"C"}, {"A", "B"}},
        {R"(<screen cond="other" focus="A" listeners="L"/>)", {}, {"A"}},
        {R"(<screen focus="A;;B" components="C" listeners="L"/>)", {"A", "", "B"}, {"L"}},
        {R"(<screen cond="" focus="A" components="C" listeners="L"/>)", {"C"}, {"L"}},
    };
    for (const Case& c : cases)
    {
        const XmlFixture xml(c.screen);
        // Old contents must be gone after the call, even when the element has none of the
        // attributes.
        Names components{"stale"};
        Names listeners{"stale"};
        ReadTutoStepLists(xml.Root(), components, listeners);
        EXPECT_EQ(components, c.components) << c.screen;
        EXPECT_EQ(listeners, c.listeners) << c.screen;
    }
}

TEST(TutoFormat, NewTutorialAndNewStepTemplates)
{
    EXPECT_EQ(std::string(kNewTutorialText),
              "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>");

    XmlDom document;
    XmlNode* step = CreateTutoStepElement(document);
    // The element is created from the document but not yet placed in it; the caller has to insert
    // it where the step belongs.
    EXPECT_EQ(step->parent(), nullptr);
    EXPECT_EQ(XmlNodeToString(step), "<screen cond=\"next\" components=\"\" title=\"No Title\"/>\n");
}

TEST(TutoFormat, BackupExportAndStepPresetNames)
{
    std::tm time{};
    time.tm_mday = 5;
    // tm_mon counts from 0, so 2 is March. Day, hour, minute and second are padded to two digits,
    // as 5 becomes "05".
    time.tm_mon = 2;
    time.tm_hour = 14;
    time.tm_min = 7;
    time.tm_sec = 9;
    const std::string stamp = FormatTutoTimestamp(time);
    EXPECT_EQ(stamp, "05-March_14-07-09");
    EXPECT_EQ(GetTutoBackupFolderName(stamp), "tutorials_backup_05-March_14-07-09");
    EXPECT_EQ(GetTutoExportFolderName(stamp), "export_tutorials_05-March_14-07-09");
    EXPECT_EQ(GetTutoExportZipPath("/out/export_tutorials_x"), "/out/export_tutorials_x.zip");

    // The resource path brings its own trailing "/", whereas the file path below adds the
    // separator between folder and name itself.
    EXPECT_EQ(GetTutorialsFolder("/res/"), "/res/gui_xml/tutorials");
    EXPECT_EQ(GetTutoFilePath("/res/gui_xml/tutorials", "Intro"), "/res/gui_xml/tutorials/Intro.xml");

    // Written with "/" throughout; an older file's "\" reads as "/".
    EXPECT_EQ(GetStepPresetFolder("/data/preset"), "/data/preset/Tessaro3/Tutorials");
    EXPECT_EQ(GetStepPresetName("12_Piano", 3), "12_Piano_Step3");
    // The value begins with "/" and leaves out the preset root, so "/data/preset" followed by it
    // gives the preset's place inside the folder checked above.
    EXPECT_EQ(GetStepPresetValue("12_Piano", 3), "/Tessaro3/Tutorials/12_Piano_Step3");
    EXPECT_EQ(NormaliseTutoPresetPath("\\Tessaro3\\Tutorials\\Intro_Step1"), "/Tessaro3/Tutorials/Intro_Step1");
}

} // namespace
