// The editor's step model: reading a "screen" element (lists, the "focus" rule, texts, zones
// and their numbers, signals), the scale between file and screen rectangles, writing back in
// place, new steps and presets, a written tutorial against a golden file, and the player
// reading a written tutorial with the same steps.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/StepController.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoTestTree.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

using Names = std::vector<std::string>;
using Rect = TutoZone::Rect;

// The test picks the factor. A step keeps a pointer to its scale in mZoneSelection, so a
// FixedScale has to live as long as the step still reads or writes zones with it.
struct FixedScale : ITutoZoneScale
{
    explicit FixedScale(float value) : scale(value) {}
    float GetScale() const override { return scale; }
    float scale;
};

/// One "screen" element parsed on its own.
struct StepXml
{
    // The document owns the nodes, and a step built from Screen() points into them through
    // mElement. The tests therefore declare the StepXml before the step, so that the nodes are
    // destroyed last.
    explicit StepXml(const std::string& text) : document(text, false, "step") {}
    XmlNode* Screen() { return document.GetFirstNode(); }
    XmlDom& Dom() { return document.GetDocument(); }
    // Writes the step into its own element and prints that element. Calling it again on the same
    // step rewrites what the previous call wrote, which is how the zone tests compare several
    // states of one step. The printed text ends with a line break.
    std::string Written(StepController& step)
    {
        step.WriteComponentsAndListeners(Dom());
        return XmlNodeToString(step.mElement);
    }
    XmlDocument document;
};

std::string DataPath(const std::string& name)
{
    return std::string(TESSARO_TEST_DATA_DIR) + "/" + name;
}

// Pins where "focus" goes. With a "cond" attribute, even an empty one, it fills the listeners
// unless "listeners" is given. Without "cond" it replaces the components, even when "components"
// is present. The written element has no "focus" in any of these cases.
TEST(TutoStepController, ListsAreReadWithTheFocusRuleAndWrittenWithoutIt)
{
    struct Case
    {
        const char* screen;
        Names components;
        Names listeners;
        const char* written;
    };
    // Reading splits at each ";" and keeps empty items, while writing drops them: ";A;" is read as
    // "", "A", "" and written as "A". A list holding just one empty name still gives an empty
    // attribute. An attribute that was already there keeps its place, and a new one goes after the
    // others.
    const Case cases[] = {
        {R"(<screen components=""/>)", {""}, {}, R"(<screen components=""/>)"},
        {R"(<screen cond="next" focus="A;B" title="T"/>)", {}, {"A", "B"},
         R"(<screen cond="next" title="T" listeners="A;B"/>)"},
        {R"(<screen focus=";A;" components="C" listeners="L"/>)", {"", "A", ""}, {"L"},
         R"(<screen components="A" listeners="L"/>)"},
        {R"(<screen cond="" focus="A" listeners="L;;M"/>)", {}, {"L", "", "M"}, R"(<screen cond="" listeners="L;M"/>)"},
        {R"(<screen listeners="" cond="next"/>)", {}, {""}, R"(<screen listeners="" cond="next"/>)"},
    };
    for (const Case& c : cases)
    {
        // Constructing and writing a step both change the element, so each case parses its own
        // copy.
        StepXml xml(c.screen);
        StepController step(4, xml.Screen(), nullptr);
        EXPECT_EQ(step.mIndex, 4);
        EXPECT_EQ(step.mComponents, c.components) << c.screen;
        EXPECT_EQ(step.mListeners, c.listeners) << c.screen;
        EXPECT_EQ(xml.Written(step), std::string(c.written) + "\n") << c.screen;
    }

    // An added list goes before a "text" attribute when the element has one.
    StepXml xml(R"(<screen cond="next" title="T"/>)");
    StepController step(0, xml.Screen(), nullptr);
    // The attribute is added after the step is built, because the constructor moves "text" into a
    // block and removes it. Added earlier, it would no longer be there when the lists are written.
    AppendXmlAttribute(xml.Dom(), xml.Screen(), "text", "t");
    step.mComponents = {"K"};
    step.mListeners = {"", "L"};
    EXPECT_EQ(xml.Written(step), "<screen cond=\"next\" title=\"T\" components=\"K\" listeners=\"L\" text=\"t\"/>\n");
}

// The "text" attribute becomes the first block, in body style, ahead of the body elements. An
// image takes its content from "path". A body without a style, with an unknown style or without
// text gives no block, so five elements yield two further blocks.
TEST(TutoStepController, TextsBecomeBlocksAndBodies)
{
    LogCapture log({"gui"});
    StepXml xml(R"(<screen title="T" text="Old" preset="\A\B"><body style="body2" text="B2"/><body text="no style"/>)"
                R"(<body style="huge" text="x"/><body style="tips"/><body style="image" path="p.png"/></screen>)");
    StepController step(0, xml.Screen(), nullptr);
    EXPECT_EQ(step.mTitle, "T");
    // The step holds the preset with forward slashes, but the attribute keeps its backslashes:
    // writing the lists does not touch it.
    EXPECT_EQ(step.mPreset, "/A/B");
    EXPECT_EQ(step.mTextBlocks,
              std::vector<StepTextBlock>({{"Old", kTutoTextBody}, {"B2", kTutoTextBody2}, {"p.png", kTutoTextImage}}));
    // Had the attribute stayed, the old text would be saved twice, once as an attribute and once
    // as the body element written for its block.
    EXPECT_EQ(FindXmlAttribute(xml.Screen(), "text"), nullptr);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning, "[StepController::StepController] Style not found : huge"));

    EXPECT_EQ(xml.Written(step), "<screen title=\"T\" preset=\"\\A\\B\">\n"
                                 "\t<body text=\"Old\" style=\"body\"/>\n"
                                 "\t<body text=\"B2\" style=\"body2\"/>\n"
                                 "\t<body path=\"p.png\" style=\"image\"/>\n"
                                 "</screen>\n");
}

// The map is keyed by the destination, so a later signal to the same component replaces the
// earlier one: Knob is read as SwitchOff, then ends as SwitchOn, stored as 1. An unknown slot is
// logged and dropped; a signal lacking its slot or its destination is dropped too.
TEST(TutoStepController, SignalsMapOneSlotPerComponent)
{
    LogCapture log({"gui"});
    StepXml xml(R"(<screen><signal dest="Knob" slot="SwitchOff"/><signal dest="Arp" slot="Blink" value="3"/>)"
                R"(<signal dest="Knob" slot="SwitchOn" value="0"/><signal dest="Pad"/><signal slot="SwitchOn"/></screen>)");
    StepController step(0, xml.Screen(), nullptr);
    EXPECT_EQ(step.mSignals, (std::map<std::string, std::int32_t>{{"Knob", 1}}));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning, "[StepController::StepController] slot not found : Blink"));

    // Signals come out in the map's name order, so Arp precedes Knob although it was added later.
    // The value read from the file is not kept: Knob had "0" and is written with "1".
    step.mSignals["Arp"] = 2;
    EXPECT_EQ(xml.Written(step), "<screen>\n"
                                 "\t<signal dest=\"Arp\" slot=\"SwitchOff\" value=\"1\"/>\n"
                                 "\t<signal dest=\"Knob\" slot=\"SwitchOn\" value=\"1\"/>\n"
                                 "</screen>\n");
}

// Numbers follow std::stoi: leading blanks and a plus sign are accepted and trailing text is
// ignored, so "12abc" gives 12. Text without a leading number, or a value above 2147483647, throws
// out of the constructor, so one bad number fails the whole step.
TEST(TutoStepController, ZoneNumbersAreDecimalIntegersOrTheStepFails)
{
    struct Case
    {
        const char* zone;
        TutoZone expected;
        const char* error; ///< empty: read
    };
    TutoZone attached("p", {1, 2, 3, 4});
    attached.parentId = "P";
    attached.offsetY = 8;
    // "offset-y" is looked at only when the zone has a parent. Without one, "5" is ignored and the
    // offset keeps its default; with one, an empty value throws like any other bad number.
    const Case cases[] = {
        {R"(x="12abc" y=" 2" w="3" h="+4" id="a")", TutoZone("a", {12, 2, 3, 4}), ""},
        {R"(x="1" y="2" w="3" h="4" offset-y="5")", TutoZone("", {1, 2, 3, 4}), ""},
        {R"(x="1" y="2" w="3" h="4" id="p" parent="P" offset-y="8px")", attached, ""},
        {R"(x="abc" y="2" w="3" h="4")", {}, "invalid stoi argument"},
        {R"(x="1" y="2" w="3" h="2147483648")", {}, "stoi argument out of range"},
        {R"(x="1" y="2" w="3" h="4" parent="P" offset-y="")", {}, "invalid stoi argument"},
    };
    for (const Case& c : cases)
    {
        // The second zone has no "h". It is skipped without an error, which is why a readable case
        // still ends with exactly one zone.
        StepXml xml(std::string("<screen><zone ") + c.zone + "/><zone x=\"1\" y=\"2\" w=\"3\"/></screen>");
        if (*c.error != '\0')
        {
            try
            {
                StepController step(0, xml.Screen(), nullptr);
                ADD_FAILURE() << c.zone << " was read";
            }
            catch (const std::logic_error& error)
            {
                // std::invalid_argument and std::out_of_range both derive from std::logic_error,
                // so one handler covers both, and the message tells them apart.
                EXPECT_EQ(std::string(error.what()), c.error) << c.zone;
            }
            continue;
        }
        StepController step(0, xml.Screen(), nullptr);
        TutoZone expected = c.expected;
        // With no scale given, the screen rectangle equals the one in the file.
        expected.scaledBounds = expected.bounds;
        ASSERT_EQ(step.mZones.size(), 1u) << c.zone;
        EXPECT_EQ(step.mZones[0], expected) << c.zone;
    }
}

// Sizes are rounded up on the way to the screen and cut towards zero on the way back. At 1.5, a
// width of 11 becomes 16.5, so 17, and 17 / 1.5 = 11.33 is written as 11 again.
TEST(TutoStepController, ZonesScaleToTheScreenAndBack)
{
    const FixedScale oneAndHalf(1.5f);
    StepXml xml(R"(<screen><zone x="10" y="10" w="11" h="11" id="1"/></screen>)");
    StepController step(0, xml.Screen(), &oneAndHalf);
    ASSERT_EQ(step.mZones.size(), 1u);
    EXPECT_EQ(step.mZones[0].scaledBounds, Rect(15, 15, 17, 17));
    EXPECT_EQ(xml.Written(step), "<screen>\n\t<zone x=\"10\" y=\"10\" w=\"11\" h=\"11\" id=\"1\"/>\n</screen>\n");

    const FixedScale two(2.0f);
    step.mZoneSelection = &two;
    // The file values come from scaledBounds, not from bounds. At scale 2, -21 gives -10.5 and is
    // written as -10, 21 gives 10 and 3 gives 1. The offset is not scaled: -6 stays -6.
    step.mZones[0].scaledBounds = Rect(-21, 40, 21, 3);
    step.mZones[0].parentId = "Panel";
    step.mZones[0].offsetY = -6;
    EXPECT_EQ(xml.Written(step), "<screen>\n\t<zone x=\"-10\" y=\"20\" w=\"10\" h=\"1\" id=\"1\" parent=\"Panel\" "
                                 "offset-y=\"-6\"/>\n</screen>\n");

    // A scale that cannot be inverted counts as 1.
    const FixedScale zero(0.0f);
    step.mZoneSelection = &zero;
    // An empty parent name leaves out "offset-y" as well as "parent", although offsetY still holds
    // -6.
    step.mZones[0].parentId.clear();
    EXPECT_EQ(xml.Written(step), "<screen>\n\t<zone x=\"-21\" y=\"40\" w=\"21\" h=\"3\" id=\"1\"/>\n</screen>\n");

    // A zone attached to a component is written with that component's name, whatever name it
    // was read with.
    DeclarativeUI::SmartComponent anchor("Anchor");
    step.mZones[0].parentComponent = &anchor;
    step.mZones[0].offsetY = 4;
    for (const char* stale : {"", "Stale"})
    {
        step.mZones[0].parentId = stale;
        EXPECT_EQ(xml.Written(step), "<screen>\n\t<zone x=\"-21\" y=\"40\" w=\"21\" h=\"3\" id=\"1\" parent=\"Anchor\" "
                                     "offset-y=\"4\"/>\n</screen>\n")
            << "read as \"" << stale << "\"";
    }
}

// At scales whose reciprocal is not exact in a float, the written values must still be the
// screen values divided by the scale, so a zone that is read and saved keeps its numbers.
TEST(TutoStepController, ZonesKeepTheirFileNumbersAtInexactScales)
{
    struct Case
    {
        float scale;
        const char* zone;
        Rect screen;
    };
    // At 0.85 a height of 5 becomes 4.25, so 5 on the screen, and 5 / 0.85 = 5.88 is cut back to
    // 5. Because the result is cut, a quotient landing slightly below 20 would be saved as 19, so
    // the way the division is done matters.
    const Case cases[] = {
        {1.1f, R"(<zone x="30" y="40" w="10" h="5" id="1"/>)", Rect(33, 44, 11, 6)},
        {0.85f, R"(<zone x="20" y="40" w="10" h="5" id="1"/>)", Rect(17, 34, 9, 5)},
    };
    for (const Case& c : cases)
    {
        const FixedScale scale(c.scale);
        StepXml xml(std::string("<screen>") + c.zone + "</screen>");
        StepController step(0, xml.Screen(), &scale);
        ASSERT_EQ(step.mZones.size(), 1u) << c.zone;
        EXPECT_EQ(step.mZones[0].scaledBounds, c.screen) << c.zone;
        EXPECT_EQ(xml.Written(step), std::string("<screen>\n\t") + c.zone + "\n</screen>\n") << c.scale;
    }
}

// An unknown slot or style number costs just its own entry: the remaining signals and texts are
// still written, signals before texts.
TEST(TutoStepController, NumbersWithoutNamesAreDroppedWithAWarning)
{
    LogCapture log({"gui"});
    StepXml xml(R"(<screen/>)");
    StepController step(0, xml.Screen(), nullptr);
    step.mSignals = {{"Knob", 7}, {"Pad", 2}};
    step.mTextBlocks = {{"lost", 42}, {"kept", kTutoTextTips}};
    EXPECT_EQ(xml.Written(step), "<screen>\n"
                                 "\t<signal dest=\"Pad\" slot=\"SwitchOff\" value=\"1\"/>\n"
                                 "\t<body text=\"kept\" style=\"tips\"/>\n"
                                 "</screen>\n");
    EXPECT_TRUE(
        log.HasMessage("gui", CLog::kWarning, "[StepController::WriteComponentsAndListeners] Slot not found : 7"));
    EXPECT_TRUE(
        log.HasMessage("gui", CLog::kWarning, "[StepController::WriteComponentsAndListeners] Style not found : 42"));
}

TEST(TutoStepController, NewStepsAndPresets)
{
    XmlDom document;
    // This constructor creates a "screen" element from the document's memory but attaches it
    // nowhere. Until the caller inserts it into the tree, saving the document would not include
    // the step.
    StepController step(3, document, nullptr);
    EXPECT_EQ(step.mIndex, 3);
    EXPECT_EQ(step.mTitle, "No Title");
    EXPECT_TRUE(step.mPreset.empty());
    ASSERT_NE(step.mElement, nullptr);
    EXPECT_EQ(step.mElement->parent(), nullptr);

    // Clearing a preset adds no attribute where there was none. Where one exists, as in the loaded
    // step below, it stays in its place with an empty value.
    step.SetPreset("", document);
    EXPECT_EQ(FindXmlAttribute(step.mElement, "preset"), nullptr);
    step.WriteComponentsAndListeners(document);
    EXPECT_EQ(XmlNodeToString(step.mElement), "<screen cond=\"next\" components=\"\" title=\"No Title\"/>\n");

    // SetPreset changes the element at once, without a call to WriteComponentsAndListeners. The
    // step number goes into the path as given, with no shift from a zero-based index.
    step.SetPreset(GetStepPresetValue("Intro", 4), document);
    EXPECT_EQ(step.mPreset, "/Tessaro3/Tutorials/Intro_Step4");
    EXPECT_EQ(XmlNodeToString(step.mElement),
              "<screen cond=\"next\" components=\"\" title=\"No Title\" preset=\"/Tessaro3/Tutorials/Intro_Step4\"/>\n");

    StepXml xml(R"(<screen preset="/old" title="T"/>)");
    StepController loaded(0, xml.Screen(), nullptr);
    loaded.SetPreset("", xml.Dom());
    EXPECT_EQ(XmlNodeToString(xml.Screen()), "<screen preset=\"\" title=\"T\"/>\n");
}

/// Reads every "screen" of the document into steps and writes them back.
void RewriteSteps(XmlNode* root, XmlDom& document, const ITutoZoneScale& scale)
{
    // All screens are read before the first is written, so no element changes while the siblings
    // are being walked. Only direct children of the root are visited, and their indices start at
    // 0.
    std::vector<StepController> steps;
    std::int32_t index = 0;
    for (XmlNode* screen = root->first_node("screen"); screen != nullptr; screen = screen->next_sibling("screen"))
        steps.emplace_back(index++, screen, &scale);
    for (StepController& step : steps)
        step.WriteComponentsAndListeners(document);
}

TEST(TutoStepController, WrittenTutorialMatchesTheGoldenFile)
{
    LogCapture log({"gui"});
    TempTree tree;
    XmlDom document;
    std::string text;
    XmlNode* root = LoadXmlRootNode(DataPath("step_source.xml"), document, text);
    ASSERT_NE(root, nullptr);
    const FixedScale scale(1.5f);
    RewriteSteps(root, document, scale);

    const std::string written = tree.Path("written.xml");
    ASSERT_TRUE(SaveXmlFile(written, &document));
    // Whole files are compared, so a change in attribute order, indentation or rounding shows up
    // here, as does any change to content outside the screens. A deliberate change of the written
    // format needs a new golden file.
    EXPECT_EQ(ReadFileToString(written), ReadFileToString(DataPath("step_written.xml")));
}

TEST(TutoStepController, PlayerReadsAWrittenTutorialWithTheSameSteps)
{
    TutoTestTree tree;
    tree.mTree.Touch("resources/preset/Tessaro3/Tutorials/Trip_Step1");
    std::filesystem::copy_file(DataPath("roundtrip_source.xml"), tree.mFolder + "/Trip.xml");

    XmlDom document;
    std::string text;
    XmlNode* root = LoadXmlRootNode(tree.mFolder + "/Trip.xml", document, text);
    ASSERT_NE(root, nullptr);
    const FixedScale scale(1.5f);
    RewriteSteps(root, document, scale);
    // The rewritten copy goes next to its source, so a single tree.Read() parses both with the
    // player's own reader.
    ASSERT_TRUE(SaveXmlFile(tree.mFolder + "/Trip_Written.xml", &document));

    const std::vector<TutoInfo> catalogue = tree.Read();
    ASSERT_EQ(GetTutoNames(catalogue), Names({"Trip", "Trip_Written"}));
    // These counts keep the comparison below from passing on two empty step lists.
    ASSERT_EQ(catalogue[0].mSteps.size(), 2u);
    EXPECT_EQ(catalogue[0].mSteps[0].mSignals.size(), 3u);
    EXPECT_EQ(catalogue[0].mSteps[0].mScreen.mZones.size(), 2u);
    EXPECT_EQ(catalogue[1].mSteps, catalogue[0].mSteps);
    EXPECT_EQ(catalogue[1].mCategory, catalogue[0].mCategory);
}

} // namespace
