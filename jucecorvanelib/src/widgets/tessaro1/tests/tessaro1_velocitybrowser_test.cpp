// The velocity-curve files and the browsable velocity editor on real files: the ".vel" text and
// its reader's number rules, the listing of the factory and user folders, loads with their
// gestures and refusals, the menu with its current-entry mark and delete cross, and Save As.

#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/DrawRecorder.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/Tessaro1Fakes.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/VelocityBrowserFixture.h"
#include "jucecorvanelib/src/widgets/tessaro1/VelocityCurveFile.h"

#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"
#include "jucecorvanelib/src/graphics/OnColour.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Points = VelocityCurvePoints;
using Rows = std::vector<std::string>;

// The coordinates are spelled with six decimals, just as VelocityCurveToText writes them, so a
// file loaded from this text and saved again can be compared byte for byte.
const std::string kThreePoints = CurveText({{"0.000000", "0.000000"}, {"0.500000", "0.250000"}, {"1.000000", "1.000000"}});

/// The id of the menu's entry named `name`; 0 when there is none.
int IdOf(const juce::PopupMenu& menu, const std::string& name)
{
    // Curve entries have consecutive ids from 1, so the walk ends at the first id without a curve
    // item. "Save As" has the id after the last curve but is no VelocityCurvePopupItem, so it ends
    // the walk as well.
    for (int id = 1; VelocityCurvePopupItem* item = MenuScript::Item(menu, id); ++id)
        if (item->getName().toStdString() == name)
            return id;
    return 0;
}

// ---- the file ---------------------------------------------------------------------------------

TEST(VelocityCurveText, IsTheDeclarationAndOnePointPerLineInFixedNotation)
{
    EXPECT_EQ(VelocityCurveToText({{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}}), kThreePoints);
    // The sixth decimal is rounded, not cut: 0.1234567 becomes 0.123457, where truncation would
    // give 0.123456.
    EXPECT_EQ(VelocityCurveToText({{0.1234567f, 1.0f / 3.0f}}), CurveText({{"0.123457", "0.333333"}}));
}

TEST(VelocityCurveText, CoordinatesFollowTheStofRulesAndAreClamped)
{
    struct Case
    {
        const char* text;
        std::optional<float> value; // none: refused
    };
    // As with std::stof, leading blanks and trailing text are ignored and exponents and hex floats
    // are read. A finite value outside 0 to 1 is clamped, so -0.5 gives 0 and 1.7 gives 1, and nan
    // ends at 1. Text without a number is refused, and so is 1e999, which overflows a float:
    // overflow is an error, not a large value to clamp.
    const Case cases[] = {
        {"0.25", 0.25f},   {"  0.5", 0.5f},    {"0.75abc", 0.75f}, {"-0.5", 0.0f},  {"1.7", 1.0f},
        {"nan", 1.0f},     {"+.5", 0.5f},      {"1e-1", 0.1f},     {"0x1p-2", 0.25f},
        {"abc", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases)
    {
        // This asks whether a value is present, not whether it is nonzero, so "-0.5" with its
        // expected 0 is still checked as a success.
        if (c.value)
            EXPECT_FLOAT_EQ(ParseVelocityCurveCoordinate(c.text), *c.value) << '"' << c.text << '"';
        else
            EXPECT_THROW(ParseVelocityCurveCoordinate(c.text), CException) << '"' << c.text << '"';
    }
}

// ---- the editor on real folders ---------------------------------------------------------------

TEST_F(VelocityBrowserTest, ListsFactoryCurvesThenTheUsersOnlyWhenTheFactoryFolderExists)
{
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetBrowserTextColour(), juce::Colour(0xFFFFCC00u));
    EXPECT_EQ(editor->GetBrowserHoverColour(), juce::Colour(0xFF306090u));

    // At this point a user curve exists but the factory folder does not, and that alone keeps the
    // list empty.
    WriteWholeFile(mUser / "Mine.vel", kThreePoints);
    editor->RefreshCurveList();
    EXPECT_TRUE(editor->GetCurveNames().empty()) << "no factory folder: no list at all";

    // None of these may be listed: the extension must be exactly ".vel", in lower case and at the
    // very end of the name.
    for (const char* other : {"Soft.VEL", "Soft.xml", "Soft", "Soft.vel.bak"})
        WriteWholeFile(mFactory / other, kThreePoints);
    // A folder whose name ends in ".vel" must be left out too; the name alone does not make an
    // entry.
    fs::create_directories(mFactory / "Folder.vel");
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "L\u00e9g\u00e8re.vel", kThreePoints); // names are UTF-8 all the way
    editor->RefreshCurveList();
    // Names and user flags are parallel lists with one index per curve. Pairing them lets the sort
    // below move a name together with its flag.
    std::vector<std::pair<std::string, bool>> listed;
    for (std::size_t i = 0; i < editor->GetCurveNames().size(); ++i)
        listed.emplace_back(editor->GetCurveNames()[i], editor->GetUserCurveFlags()[i]);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], std::make_pair(std::string("Soft"), false)) << "factory curves first";
    // A folder is read in no fixed order, so the user part is sorted before it is compared. The
    // factory entry at index 0 stays out of the sort, because its place in front is what the check
    // above is about.
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed[1], std::make_pair(std::string("L\u00e9g\u00e8re"), true));
    EXPECT_EQ(listed[2], std::make_pair(std::string("Mine"), true));
    EXPECT_EQ(listed[3], std::make_pair(std::string("Soft"), true)) << "the same name in both folders";

    MenuScript menus;
    int accented = 0;
    // The accented curve's id is looked up while the menu is open, since the order of the user's
    // curves is not fixed. Id 1 is the factory's Soft, which leaves 2 to 4 for the three user
    // curves. The press lands at 95 % of the entry's width, on its cross, and the menu answers
    // with the same entry, which deletes the file.
    menus.mSteps = {[&](const juce::PopupMenu& menu) {
        for (int id = 2; id <= 4; ++id)
            if (MenuScript::Item(menu, id)->getName() == juce::String::fromUTF8("L\u00e9g\u00e8re"))
                accented = id;
        return MenuScript::PressAt(accented, 0.95f, accented)(menu);
    }};
    ClickList(*editor);
    // Two showings come from one click: the first takes the press on the cross, and the second
    // follows the deletion.
    ASSERT_EQ(menus.mShown.size(), 2u);
    const Rows& rows = menus.mShown[0];
    // Seven rows are the title, four curves, the separator and "Save As", whose id 5 follows the
    // last curve's. After the deletion six rows remain.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "[Velocity Curve Presets]");
    EXPECT_EQ(rows[1], "1 Soft");
    EXPECT_EQ(rows[5], "-");
    EXPECT_EQ(rows[6], "5 Save As");
    EXPECT_NE(accented, 0);
    EXPECT_FALSE(fs::exists(mUser / "L\u00e9g\u00e8re.vel")) << "deleted by its cross";
    EXPECT_EQ(menus.mShown[1].size(), 6u);

    // Two user files are still on disk, yet without the factory folder no curve is listed and
    // "Save As" moves up to id 1. RefreshCurveList is not called here, so the click itself reads
    // the folders again.
    fs::remove_all(mFactory);
    ClickList(*editor);
    EXPECT_EQ(menus.mShown.back(), (Rows{"[Velocity Curve Presets]", "-", "1 Save As"}));
}

TEST_F(VelocityBrowserTest, ALoadClampsThePointsAndWritesEachParameterInOneGesture)
{
    // Unordered in x, out of range in both.
    WriteWholeFile(mFactory / "Wild.vel", CurveText({{"1", "1"}, {"-0.5", "1.7"}, {"0.5", " 0.25 cm"}}));
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    DeprecatedVelocityCurveEditor& curve = *editor->GetCurveEditor();
    // A curve that was not loaded from a file counts as modified; the load below resets that.
    ASSERT_TRUE(curve.IsModifiedSinceLoad());

    editor->LoadProfile("Wild", false, 0);
    // The file's points (1, 1), (-0.5, 1.7) and (0.5, " 0.25 cm") become (1, 1), (0, 1) and (0.5,
    // 0.25) by clamping and by ignoring the unit, and then come out sorted by x.
    EXPECT_EQ(curve.GetPoints(), (Points{{0.0f, 1.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}}));
    EXPECT_FALSE(curve.IsModifiedSinceLoad());
    EXPECT_EQ(editor->GetCurrentCurveName(), "Wild");
    EXPECT_EQ(editor->GetSelectedIndex(), 0);

    ExpectBracketed(Journal());
    std::vector<std::string> gestures;
    // Journal lines about creation and destruction are dropped, and the others are cut at their
    // second space, so "set 500 0.666667" becomes "set 500". A line without a second space stays
    // whole, because find then returns npos.
    for (const std::string& line : Journal())
        if (line.rfind("create", 0) != 0 && line.rfind("destroy", 0) != 0)
            gestures.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    std::vector<std::string> expected;
    // Parameter 500 holds the point count and 600 onwards hold x and y in turn, so three points
    // use 600 to 605. Each parameter gets its own begin, set and end before the next one starts,
    // and the count is written first.
    for (const int id : {500, 600, 601, 602, 603, 604, 605})
        for (const char* verb : {"begin ", "set ", "end "})
            expected.push_back(verb + std::to_string(id));
    EXPECT_EQ(gestures, expected) << "the count, then x and y of each point";
    // The count is stored as the last point's index scaled to 0 to 1. Three points have the last
    // index 2 out of a highest index of 3, which gives 2 / 3 = 0.666667.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "set 500 0.666667"), Journal().end())
        << "the last point's index, 2 of 0 to 3";
}

TEST_F(VelocityBrowserTest, RefusedFilesLeaveTheCurveAsItWas)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* logged; // null: nothing logged
    };
    // In several of these files the first point is valid and the trouble comes later, so the test
    // also shows that nothing is applied before the whole file has been read and accepted. Five
    // points are one more than the editor's four.
    const std::vector<Case> cases = {
        {"BadNumber", CurveText({{"0", "0"}, {"1", "high"}}), "not a number"},
        {"OutOfRange", CurveText({{"0", "0"}, {"1", "1e999"}}), "out of range"},
        {"TooMany", CurveText({{"0", "0"}, {"0.2", "0.2"}, {"0.4", "0.4"}, {"0.6", "0.6"}, {"1", "1"}}),
         "Velocity curve editor - Trying to load too many points"},
        {"OnePoint", CurveText({{"0.5", "0.5"}}), "at least two points"},
        {"NoPoints", "<rootnode><protection flag=\"Factory\"/></rootnode>", "at least two points"},
        {"NoRoot", "<other><velocity-curve-point x=\"0\" y=\"0\"/></other>", "no rootnode"},
        {"Broken", "<rootnode><velocity-curve-point x=\"0\"", "Failed to parse"},
        // A point without "y": abandoned without a word.
        {"NoY", "<rootnode><velocity-curve-point x=\"0\" y=\"0\"/><velocity-curve-point x=\"1\"/></rootnode>",
         nullptr},
    };
    for (const Case& c : cases)
        WriteWholeFile(mFactory / (std::string(c.name) + ".vel"), c.text);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    // This file is written after the editor was built, so LoadProfile reads the file by its name
    // and does not depend on an earlier listing.
    WriteWholeFile(mFactory / "Good.vel", kThreePoints);
    // The index 3 is stored as given by a load that succeeds. The refused loads below pass 7, so a
    // selection that still reads 3 shows that they did not get as far as storing theirs.
    editor->LoadProfile("Good", false, 3);
    const Points before = editor->GetCurveEditor()->GetPoints();
    ASSERT_EQ(before.size(), 3u);

    for (const Case& c : cases)
    {
        // A new capture for each file keeps the count of exactly one line separate from the
        // messages of the files before it.
        LogCapture log({"gui"});
        // The successful load of Good and its parameter writes are in the journal, so it is
        // emptied before each attempt; what is found afterwards belongs to the refused file.
        Journal().clear();
        editor->LoadProfile(c.name, false, 7);
        EXPECT_EQ(editor->GetCurveEditor()->GetPoints(), before) << c.name;
        EXPECT_EQ(editor->GetSelectedIndex(), 3) << c.name;
        EXPECT_TRUE(Journal().empty()) << c.name << ": nothing written";
        const std::vector<std::string> lines = log.Lines();
        if (c.logged == nullptr)
        {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find((mFactory / (std::string(c.name) + ".vel")).string()), std::string::npos)
            << "names the file: " << lines[0];
    }
    // Missing files and folders change nothing either.
    editor->LoadProfile("Absent", false, 7);
    // The second argument picks the folder. Good.vel was written to the factory folder alone, so
    // asking for the user's curve of that name finds nothing.
    editor->LoadProfile("Good", true, 7);
    EXPECT_EQ(editor->GetSelectedIndex(), 3);
}

TEST_F(VelocityBrowserTest, TheCurrentEntryIsMarkedUntilAPointIsAdded)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mFactory / "Hard.vel", CurveText({{"0", "0"}, {"1", "0.5"}}));
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    DeprecatedVelocityCurveEditor& curve = *editor->GetCurveEditor();
    MenuScript menus;
    std::vector<std::vector<bool>> marks;
    // Builds a menu step that notes which entries are marked and then answers with the given id.
    // The result is captured by value because the parameter is gone once this function returns,
    // while the step runs later, when the menu opens.
    const auto record = [&](int result) {
        return [&, result](const juce::PopupMenu& menu) {
            std::vector<bool> current;
            for (int id = 1; VelocityCurvePopupItem* item = MenuScript::Item(menu, id); ++id)
            {
                current.push_back(item->IsCurrent());
                if (!item->IsCurrent())
                    continue;
                // The hover colour a sixth of the way to white, the name in the browser's colour.
                EXPECT_EQ(item->Background().GetColour(), juce::Colour(0xFF527AA2u));
                EXPECT_EQ(item->GetNameColour(), juce::Colour(0xFFFFCC00u));
                juce::Image image(juce::Image::ARGB, item->getWidth(), item->getHeight(), true);
                juce::Graphics g(image);
                item->DrawComponent(g);
                KeepSnapshot(image, "velocity_curve_current_entry");
                // The pixel near the top left corner lies clear of the name, which starts at 0.09
                // of the width, so it shows the background alone.
                EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), 0xFF527AA2u);
            }
            marks.push_back(current);
            return result;
        };
    };
    // The two factory files may be listed in either order, so Hard's id is worked out from the
    // list: its index plus one.
    const int hard = editor->GetCurveNames()[0] == "Hard" ? 1 : 2;
    // The first step chooses Hard and the other three answer 0, which closes the menu without a
    // choice. Each step notes the marks before its answer takes effect.
    menus.mSteps = {record(hard), record(0), record(0), record(0)};

    ClickList(*editor);
    ASSERT_EQ(editor->GetCurrentCurveName(), "Hard");
    EXPECT_EQ(curve.GetPoints(), (Points{{0.0f, 0.0f}, {1.0f, 0.5f}}));
    ClickList(*editor);

    // Dragging a point keeps the mark.
    auto* point = curve.GetPoint(1);
    const juce::Point<float> at(5.0f, 5.0f);
    point->mouseDown(MouseOn(*point, at, at));
    point->mouseDrag(MouseOn(*point, at + juce::Point<float>(0.0f, 10.0f), at));
    point->mouseUp(MouseOn(*point, at + juce::Point<float>(0.0f, 10.0f), at));
    ClickList(*editor);

    // A point added on the empty area clears it.
    const juce::Point<float> empty(100.0f, 20.0f);
    // A press and release at the same place on the curve's free area adds a point. The count of 3
    // is asserted first, because the last menu would prove nothing if no point had been added.
    curve.mouseDown(MouseOn(curve, empty, empty));
    curve.mouseUp(MouseOn(curve, empty, empty));
    ASSERT_EQ(curve.GetNumPoints(), 3);
    ClickList(*editor);

    // Hard is expected to be marked in the second and third menu. In the first it is not loaded
    // yet, and in the fourth the added point has removed the mark.
    std::vector<bool> marked(2, false);
    marked[static_cast<std::size_t>(hard - 1)] = true;
    EXPECT_EQ(marks, (std::vector<std::vector<bool>>{{false, false}, marked, marked, {false, false}}));
}

TEST_F(VelocityBrowserTest, EntriesDrawTheNameAndAUserEntrysCrossAtTheirSizesAndColours)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "Mine.vel", kThreePoints);
    WriteWholeFile(mUser / "Used.vel", kThreePoints);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    const std::vector<std::string>& names = editor->GetCurveNames();
    // The user's files are listed in no fixed order, so the index passed to LoadProfile is looked
    // up. Name, user flag and index then all belong to the same entry, the one drawn as current
    // below.
    const auto used = std::find(names.begin(), names.end(), "Used");
    ASSERT_NE(used, names.end());
    editor->LoadProfile("Used", true, static_cast<int>(used - names.begin()));
    const juce::Font buttonFont = editor->GetListButton()->Text().GetFontObject();
    // A precondition for the font size check further down: if both heights were equal, an entry
    // that took pixels for points would pass unnoticed.
    ASSERT_NE(buttonFont.getHeightInPoints(), buttonFont.getHeight()) << "points and pixels must differ here";

    // 211 wide: the name from trunc(0.09 w) = 18, the cross centred in [trunc(0.9 w), + trunc(0.1 w)) = [189, 210).
    constexpr int kW = 211;
    constexpr int kH = 52;
    struct Case
    {
        const char* name;
        bool highlighted; // under the mouse
        juce::uint32 colour;
        bool cross;
    };
    // Being under the mouse and being the current entry both switch the name to the browser's text
    // colour. The cross depends on the user flag alone and takes the same colour as the name, as
    // the glyph loop below checks.
    const Case cases[] = {
        {"Soft", false, 0xFFEEEEEEu, false}, // the list button's own text colour
        {"Soft", true, 0xFFFFCC00u, false},  // the browser's text colour
        {"Mine", false, 0xFFEEEEEEu, true},
        {"Used", false, 0xFFFFCC00u, true}, // the current entry
    };
    MenuScript menus;
    menus.mSteps = {[&](const juce::PopupMenu& menu) {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (c.highlighted ? " highlighted" : ""));
            VelocityCurvePopupItem* item = MenuScript::Item(menu, IdOf(menu, c.name));
            // Inside this lambda the checks are EXPECT followed by a test for null, since gtest's
            // ASSERT macros return without a value and the step has to return an int.
            EXPECT_NE(item, nullptr);
            if (item == nullptr)
                continue;
            EXPECT_FLOAT_EQ(item->Text().GetFontSize(), buttonFont.getHeightInPoints());
            // The menu wraps the item in its own custom component, and that parent holds the
            // highlighted state. The item reads it there when it draws, so the highlight is set on
            // the parent and not on the item.
            auto* entry = dynamic_cast<juce::PopupMenu::CustomComponent*>(item->getParentComponent());
            EXPECT_NE(entry, nullptr);
            if (entry == nullptr)
                continue;
            entry->setHighlighted(c.highlighted);
            entry->setSize(kW, kH);
            item->setSize(kW, kH);
            juce::Image image(juce::Image::ARGB, kW, kH, true);
            DrawRecorder recorder(image);
            {
                // The inner block ends the Graphics object before the recorded glyphs are read.
                juce::Graphics g(recorder);
                item->DrawComponent(g);
            }
            // Soft is drawn twice in the same open menu, so the highlight is taken back before the
            // next case.
            entry->setHighlighted(false);
            std::vector<DrawRecorder::Glyph> name;
            std::vector<DrawRecorder::Glyph> cross;
            // Glyphs are told apart by font height: at 52 high the name is drawn at 0.55 * 52 =
            // 28.6 and the cross at 0.7 * 52 = 36.4. Any other height is a failure, so nothing
            // else may be drawn as text.
            for (const DrawRecorder::Glyph& glyph : recorder.mGlyphs)
            {
                EXPECT_EQ(glyph.mColour, juce::Colour(c.colour));
                if (std::abs(glyph.mFont.getHeight() - 0.55f * kH) < 0.01f)
                    name.push_back(glyph);
                else if (std::abs(glyph.mFont.getHeight() - 0.7f * kH) < 0.01f)
                    cross.push_back(glyph);
                else
                    ADD_FAILURE() << "a glyph " << glyph.mFont.getHeight() << " high";
            }
            // The names are plain ASCII, so one glyph is expected for each byte.
            EXPECT_EQ(name.size(), std::strlen(c.name));
            if (name.empty())
                continue;
            EXPECT_FLOAT_EQ(name[0].mOrigin.x, 18.0f) << "left-aligned at trunc(0.09 w)";
            const juce::Font nameFont = name[0].mFont;
            // A glyph's origin lies on the baseline. Centring puts the top of the line at half the
            // free height, and the ascent leads from there down to the baseline.
            EXPECT_NEAR(name[0].mOrigin.y, (kH - nameFont.getHeight()) / 2.0f + nameFont.getAscent(), 0.5f)
                << "vertically centred";
            EXPECT_EQ(cross.size(), c.cross ? 1u : 0u);
            if (cross.empty())
                continue;
            const juce::Font crossFont = cross[0].mFont;
            const float advance = crossFont.getStringWidthFloat(Utf8ToJuce(Glyphs::GlyphText(Glyphs::kClose)));
            // The origin is the glyph's left edge, so half its advance is added to get its centre.
            // The box starts at 189 and is 21 wide, so that centre should be at 199.5.
            EXPECT_NEAR(cross[0].mOrigin.x + advance / 2.0f, 189.0f + 21.0f / 2.0f, 0.5f);
            EXPECT_NEAR(cross[0].mOrigin.y, (kH - crossFont.getHeight()) / 2.0f + crossFont.getAscent(), 0.5f);
        }
        return 0;
    }};
    ClickList(*editor);
    // The checks above sit in the menu step and would be skipped without a sound if no menu
    // opened, so the showing itself is asserted.
    ASSERT_EQ(menus.mShown.size(), 1u);
}

TEST(VelocityCurvePopupEntries, TheUndefinedHoverColourGivesNoHoverBackground)
{
    // These tests use no fixture, so JUCE's GUI side is started here, before the first component
    // is made, and is shut down at the end of the scope.
    juce::ScopedJuceInitialiser_GUI juceInit;
    // One exact value stands for "no colour". Other fully transparent colours, such as 0x00000000,
    // are real colours and do give a hover background, so a test on alpha alone would be wrong.
    const juce::uint32 cases[] = {kUnsetColourArgb, 0x00000000u, 0x00FFFFFEu, 0xFF306090u};
    for (const juce::uint32 hover : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(static_cast<int>(hover)).toStdString());
        const bool expected = hover != kUnsetColourArgb;
        VelocityCurvePopup popup("/nowhere", juce::Font(14.0f), juce::Colours::white, juce::Colour(hover),
                                 juce::Colours::yellow, 20);
        popup.AddCurveItem(1, "Soft", false, false);
        VelocityCurvePopupItem* item = popup.GetItem(1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->HoverDrawable().Background().HasOwnColour(), expected);
        if (expected)
        {
            EXPECT_EQ(item->HoverDrawable().Background().GetColour(), juce::Colour(hover));
        }
        // An item without a hover background looks the same with and without the mouse, so it does
        // not ask to be repainted for it.
        EXPECT_EQ(item->RepaintsOnMouseActivity(), expected);
    }
}

TEST(VelocityCurvePopupEntries, ANameTooLongForNineTenthsOfTheWidthEndsInAnEllipsis)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // 211 wide: the name's box runs from trunc(0.09 w) = 18 over trunc(0.9 w) = 189, to 207.
    constexpr int kW = 211;
    constexpr int kH = 40;
    constexpr float kBoxWidth = 189.0f;
    constexpr float kBoxRight = 18.0f + kBoxWidth;
    struct Case
    {
        std::size_t letters;
        bool cut;
    };
    // Four letters fit into the box and eighty do not. All letters are the same, so each has the
    // same width and the space left can be judged by one letter.
    const Case cases[] = {{4, false}, {80, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.letters) + " letters");
        VelocityCurvePopup popup("/nowhere", juce::Font(14.0f), juce::Colours::white,
                                 juce::Colour(kUnsetColourArgb), juce::Colours::yellow, kH);
        popup.AddCurveItem(1, std::string(c.letters, 'e'), true, false);
        VelocityCurvePopupItem* item = popup.GetItem(1);
        ASSERT_NE(item, nullptr);
        item->setSize(kW, kH);
        juce::Image image(juce::Image::ARGB, kW, kH, true);
        DrawRecorder recorder(image);
        {
            juce::Graphics g(recorder);
            item->DrawComponent(g);
        }
        std::vector<DrawRecorder::Glyph> name;
        for (const DrawRecorder::Glyph& glyph : recorder.mGlyphs)
        {
            if (std::abs(glyph.mFont.getHeight() - 0.55f * kH) < 0.01f)
                name.push_back(glyph);
        }
        // The cut name needs at least one letter and three dots. This also keeps the unsigned
        // subtraction of 3 below from wrapping around.
        ASSERT_GE(name.size(), 4u);
        juce::Array<int> codes;
        juce::Array<float> xs;
        // The offsets hold one more value than there are glyphs, the last being the end of the
        // text. So xs[1] is the width of "e", and xs[2] - xs[1] that of the dot.
        name[0].mFont.getGlyphPositions("e.", codes, xs);
        ASSERT_EQ(codes.size(), 2);
        const float letter = xs[1];
        const float dot = xs[2] - xs[1];
        // The entry is 211 - 189 = 22 pixels wider than the name's box. A letter narrower than
        // that makes a name fitted to the whole entry visibly longer, so the checks on the right
        // edge can tell the two widths apart.
        ASSERT_LT(letter, kW - kBoxWidth) << "a box as wide as the entry would hold another letter";
        if (!c.cut)
        {
            EXPECT_EQ(name.size(), c.letters);
            for (const DrawRecorder::Glyph& glyph : name)
                EXPECT_EQ(glyph.mCode, codes[0]);
            continue;
        }
        // The ellipsis is drawn as three separate dots, not as one character, so the last three
        // glyphs are dots and those before them are the letters that were kept.
        const std::size_t kept = name.size() - 3;
        ASSERT_LT(kept, c.letters);
        for (std::size_t i = 0; i < name.size(); ++i)
            EXPECT_EQ(name[i].mCode, i < kept ? codes[0] : codes[1]) << "glyph " << i;
        const float right = name.back().mOrigin.x + dot;
        EXPECT_LE(right, kBoxRight + 0.5f) << "the ellipsis ends inside the box";
        // Less than one letter's width may stay free before the box's end at 207, with half a
        // pixel of tolerance. Otherwise one more letter would have fitted and the name was cut too
        // early.
        EXPECT_GT(right, kBoxRight - letter - 0.5f) << "the box is filled up to its end";
    }
}

TEST_F(VelocityBrowserTest, EntriesLeaveTheirWidthToTheMenuAndTakeTheItemHeight)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "Mine.vel", kThreePoints);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    // Built 100 high, the entries are 52 high; they follow the editor's height.
    const int builtHeight = editor->getHeight();
    editor->setSize(editor->getWidth(), 2 * builtHeight);
    // With the editor built 100 high and doubled to 200, the entry height is 200 * 52 / 100 = 104.
    const int itemHeight = static_cast<int>(static_cast<float>(2 * builtHeight) * (52.0f / static_cast<float>(builtHeight)));
    std::vector<std::pair<int, int>> idealSizes;
    MenuScript menus;
    menus.mSteps = {[&](const juce::PopupMenu& menu) {
        // Title, separator and "Save As" have no custom component, so just the curve entries are
        // measured.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (juce::PopupMenu::CustomComponent* custom = it.getItem().customComponent.get())
            {
                // Both values start at -1, which no expected size equals, so a size that
                // getIdealSize leaves unset would show in the comparison.
                int width = -1, height = -1;
                custom->getIdealSize(width, height);
                idealSizes.emplace_back(width, height);
            }
        return 0;
    }};
    ClickList(*editor);
    ASSERT_EQ(menus.mOptions.size(), 1u);
    const juce::PopupMenu::Options& options = menus.mOptions[0];
    EXPECT_EQ(options.getTargetComponent(), editor->GetListButton());
    // The options are compared with freshly made ones, so the test states that these settings are
    // left alone without repeating JUCE's own default numbers.
    const juce::PopupMenu::Options defaults;
    EXPECT_EQ(options.getMinimumWidth(), defaults.getMinimumWidth()) << "default width";
    EXPECT_EQ(options.getStandardItemHeight(), defaults.getStandardItemHeight());
    EXPECT_EQ(options.getMinimumNumColumns(), defaults.getMinimumNumColumns());
    EXPECT_EQ(options.getMaximumNumColumns(), defaults.getMaximumNumColumns());
    // The ideal width is the unsized entry's own: the menu's column decides, not the list button.
    EXPECT_EQ(idealSizes, (std::vector<std::pair<int, int>>(2, {0, itemHeight})));
}

TEST_F(VelocityBrowserTest, TheCrossDeletesOnlyTheListedUserFile)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "Mine.vel", CurveText({{"0", "0.5"}, {"1", "0.5"}}));
    // The same relative name under another resource root (the resources folder) survives.
    const fs::path elsewhere = mRoot / "bundle" / "resources" / "resources" / "vel_profiles" / "User" / "Mine.vel";
    WriteWholeFile(elsewhere, kThreePoints);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    // Cleared here so that the journal check after the first load sees that load's writes and not
    // those of building the editor.
    Journal().clear();

    MenuScript menus;
    DialogScript dialogs;
    menus.mSteps = {
        MenuScript::PressAt(2, 0.95f, 0), // pressed on the cross, released outside the menu
    };
    ClickList(*editor);
    EXPECT_TRUE(fs::exists(mUser / "Mine.vel"));
    ASSERT_EQ(menus.mShown.size(), 1u) << "the menu closes";

    // Steps are used up in order over all the clicks of this test, so each new one is added just
    // before the click that needs it. Id 1 is the factory's Soft, pressed where a user entry would
    // have its cross.
    menus.mSteps.push_back(MenuScript::PressAt(1, 0.95f, 1)); // a factory entry has no cross: it loads
    ClickList(*editor);
    EXPECT_EQ(editor->GetCurrentCurveName(), "Soft");
    EXPECT_FALSE(Journal().empty());

    menus.mSteps.push_back(MenuScript::PressAt(2, 0.90f, 2)); // short of the cross: it loads
    ClickList(*editor);
    EXPECT_EQ(editor->GetCurrentCurveName(), "Mine");
    EXPECT_TRUE(fs::exists(mUser / "Mine.vel"));

    menus.mSteps.push_back(MenuScript::PressAt(2, 0.95f, 2)); // on the cross: deleted, the menu again
    menus.mSteps.push_back(MenuScript::Choose(2));            // "Save As" is one lower now
    // Taken before the click, so that the two showings it causes, before and after the deletion,
    // can be found by index.
    const std::size_t shownBefore = menus.mShown.size();
    ClickList(*editor);
    EXPECT_FALSE(fs::exists(mUser / "Mine.vel"));
    EXPECT_TRUE(fs::exists(elsewhere));
    ASSERT_EQ(menus.mShown.size(), shownBefore + 2);
    EXPECT_EQ(menus.mShown[shownBefore], (Rows{"[Velocity Curve Presets]", "1 Soft", "2 Mine x", "-", "3 Save As"}));
    EXPECT_EQ(menus.mShown[shownBefore + 1], (Rows{"[Velocity Curve Presets]", "1 Soft", "-", "2 Save As"}));
    EXPECT_EQ(dialogs.mShown, 1) << "Save As opened the dialog";
    // The name of the loaded curve stays even though its file has just been deleted.
    EXPECT_EQ(editor->GetCurrentCurveName(), "Mine") << "a delete loads nothing";

    // A listed file that went meanwhile: nothing removed anywhere, the entry stays, nothing logged.
    WriteWholeFile(mUser / "Gone.vel", kThreePoints);
    // The file is removed after the menu has been filled but before the cross is pressed, so the
    // deletion meets a file that no longer exists.
    menus.mSteps.push_back([&](const juce::PopupMenu& menu) {
        fs::remove(mUser / "Gone.vel");
        return MenuScript::PressAt(2, 0.95f, 2)(menu);
    });
    const std::size_t shownThen = menus.mShown.size();
    {
        LogCapture log({"gui"});
        ClickList(*editor);
        // Other messages may appear; what is ruled out is a line that mentions the missing file.
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find("Gone"), std::string::npos) << line;
    }
    ASSERT_EQ(menus.mShown.size(), shownThen + 2);
    // Gone is still listed although its file has vanished, so the second menu is not built from a
    // new look at the folder. An entry leaves the list when its own file was really deleted.
    EXPECT_EQ(menus.mShown[shownThen + 1], (Rows{"[Velocity Curve Presets]", "1 Soft", "2 Gone x", "-", "3 Save As"}));
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(VelocityBrowserTest, ACrossDeletesOnlyWhenTheMenuAnswersWithItsOwnEntry)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "Mine.vel", CurveText({{"0", "0.5"}, {"1", "0.5"}}));
    WriteWholeFile(mUser / "Other.vel", CurveText({{"0", "0.25"}, {"1", "0.75"}}));
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    // Pressed on Mine's cross, released on another entry: that entry's plain choice.
    struct Case
    {
        const char* answer; // the entry the menu answers with; null: "Save As"
        const char* loaded; // null: the dialog opens
    };
    // With three curves listed, the third case answers with id 4, which is "Save As". In every
    // case the press is on Mine's cross, and Mine must survive.
    const Case cases[] = {{"Other", "Other"}, {"Soft", "Soft"}, {nullptr, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer == nullptr ? "Save As" : c.answer);
        // New scripts for each case make the counts of menus and dialogs start at zero.
        MenuScript menus;
        DialogScript dialogs;
        menus.mSteps = {[&](const juce::PopupMenu& menu) {
            // The ids of Mine and Other depend on the folder's order, so they are looked up in the
            // open menu; 4 is fixed, as it follows the three curves.
            const int answer = c.answer == nullptr ? 4 : IdOf(menu, c.answer);
            return MenuScript::PressAt(IdOf(menu, "Mine"), 0.95f, answer)(menu);
        }};
        ClickList(*editor);
        EXPECT_TRUE(fs::exists(mUser / "Mine.vel"));
        EXPECT_TRUE(fs::exists(mUser / "Other.vel"));
        EXPECT_EQ(menus.mShown.size(), 1u) << "the menu is not shown again";
        EXPECT_EQ(dialogs.mShown, c.loaded == nullptr ? 1 : 0);
        if (c.loaded != nullptr)
        {
            EXPECT_EQ(editor->GetCurrentCurveName(), c.loaded);
        }
    }
}

TEST_F(VelocityBrowserTest, TheSaveAsDialogHasItsMessageAndFieldSizes)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    DialogScript dialogs;
    dialogs.mAnswer = [&](CorvaneDialog& dialog) {
        const juce::Label& message = dialog.GetDescription();
        EXPECT_EQ(message.getHeight(), 50);
        // Subtracting the left margin twice states that the message has the same margin on both
        // sides, whatever the dialog's width.
        EXPECT_EQ(message.getWidth(), dialog.getWidth() - 2 * message.getX()) << "the width within the margins";
        EXPECT_EQ(dialog.GetFieldInset(), 20);
        juce::TextEditor* field = dialog.GetField(BrowsableVelocityEditor::kNameField);
        EXPECT_NE(field, nullptr);
        if (field == nullptr)
            return -1;
        EXPECT_EQ(field->getHeight(), 25);
        // Typed text stops at 32 characters, any character allowed.
        field->setText("", false);
        // insertTextAtCaret passes the text through the field's input filter as typing does, which
        // setText would skip. Fourteen times "a/." is 42 characters, of which the first 32 stay.
        // Separators and dots get through here because names are judged when Ok is pressed.
        field->insertTextAtCaret(juce::String::repeatedString("a/.", 14));
        EXPECT_EQ(field->getText(), juce::String::repeatedString("a/.", 14).substring(0, 32));
        return -1;
    };
    editor->OpenSaveAsDialog();
    EXPECT_EQ(dialogs.mShown, 1);
}

TEST_F(VelocityBrowserTest, SaveAsWritesTheCurveAndRefusesNamesThatAreNotOneFileName)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    DialogScript dialogs;
    std::vector<std::string> initialTexts;
    std::vector<std::string> errors;
    std::vector<std::string> names;
    // The answer reads `names` by reference, so each dialog tries the list set just before it was
    // opened. Every name is typed and confirmed in turn, and the message shown afterwards is kept;
    // initialTexts and errors go on growing over all the dialogs.
    dialogs.mAnswer = [&](CorvaneDialog& dialog) {
        auto& okCancel = dynamic_cast<OkCancelDialog&>(dialog);
        EXPECT_EQ(dialog.GetWindowTitle(), "Save current velocity curve");
        EXPECT_EQ(dialog.GetDescription().getText(), "Please choose a new name \nfor this velocity curve");
        juce::TextEditor* field = dialog.GetField(BrowsableVelocityEditor::kNameField);
        EXPECT_NE(field, nullptr);
        if (field == nullptr)
            return -1;
        initialTexts.push_back(field->getText().toStdString());
        for (const std::string& name : names)
        {
            field->setText(juce::String::fromUTF8(name.c_str()), false);
            okCancel.buttonClicked(okCancel.GetButton(OkCancelDialog::kOkButton));
            errors.push_back(dialog.GetDescription().getText().toStdString());
        }
        return static_cast<int>(OkCancelDialog::kOkButton);
    };

    // The first Save As: an empty field, never the internal placeholder.
    names = {"First"};
    editor->OpenSaveAsDialog();
    EXPECT_EQ(initialTexts.back(), "");
    EXPECT_TRUE(fs::exists(mUser / "First.vel")) << "the user folder made by the first save";

    editor->LoadProfile("Soft", false, 0);
    {
        LogCapture log({"gui"});
        // Each refused name keeps the dialog open; the last one is saved from the same dialog.
        names = {"..", ".", "../x", "a/b", "a\\b", "Soft"};
        editor->OpenSaveAsDialog();
        EXPECT_EQ(initialTexts.back(), "Soft") << "the loaded curve's name";
        const std::vector<std::string> lines = log.Lines();
        // The closing quote is part of the searched text, so the refusal of "../x" is not counted
        // as one of "..", and exactly one line remains.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("| error   |") != std::string::npos &&
                                           line.find("Velocity curve name refused (separators, \"..\" or control "
                                                     "characters): \"..\"") != std::string::npos;
                                }),
                  1);
    }
    // One message comes from First and six from the second dialog. Index 0 and the last index
    // belong to accepted names, so the loop covers the five refusals, 1 to 5.
    ASSERT_EQ(errors.size(), 7u);
    for (std::size_t i = 1; i + 1 < errors.size(); ++i)
        EXPECT_NE(errors[i].find("Please"), std::string::npos) << "refusal " << i << ": " << errors[i];
    EXPECT_EQ(ReadWholeFile(mUser / "Soft.vel"), kThreePoints) << "byte for byte";
    std::vector<std::string> written;
    // The whole temporary tree is walked, not just the user folder, so a file that "../x" or "a/b"
    // had placed elsewhere would turn up in the list.
    for (const auto& entry : fs::recursive_directory_iterator(mRoot))
        if (entry.is_regular_file())
            written.push_back(fs::relative(entry.path(), mRoot).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"bundle/resources/vel_profiles/Factory/Soft.vel",
                                                 fs::relative(mUser / "First.vel", mRoot).string(),
                                                 fs::relative(mUser / "Soft.vel", mRoot).string()}))
        << "nothing outside the user folder";

    // An existing file of that name is replaced.
    WriteWholeFile(mFactory / "Hard.vel", CurveText({{"0", "0"}, {"1", "0.5"}}));
    editor->LoadProfile("Hard", false, 1);
    names = {"Soft"};
    editor->OpenSaveAsDialog();
    // Hard.vel was written with "0" and "0.5", but the saved file has six decimals: the text is
    // made from the curve's points and is not a copy of the loaded file.
    EXPECT_EQ(ReadWholeFile(mUser / "Soft.vel"), CurveText({{"0.000000", "0.000000"}, {"1.000000", "0.500000"}}));
    EXPECT_EQ(editor->GetCurrentCurveName(), "Hard") << "a save changes neither name nor mark";
}

TEST_F(VelocityBrowserTest, ASaveThatCannotWriteAnswersFalseLogsOnceAndKeepsTheDialogOpen)
{
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    editor->LoadProfile("Soft", false, 0);
    struct Case
    {
        const char* mWhat;
        fs::path mBlocker; ///< a regular file for the folder, else a folder for the file
        std::string mError;
    };
    // The two cases stop the save at different steps: first the folder cannot be created because a
    // file has its name, then the folder exists but the file cannot be written because a folder
    // has its name.
    const Case cases[] = {
        {"the user folder is a file", mUser, "Cannot create the velocity curve folder " + mUser.string() + ": "},
        {"the file's name is a folder", mUser / "Mine.vel",
         "Cannot write the velocity curve file " + (mUser / "Mine.vel").string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // The first case ends with Mine.vel saved in the user folder, so everything there is
        // removed before the next obstacle is set up.
        fs::remove_all(mUser);
        if (c.mBlocker == mUser)
            WriteWholeFile(mUser, "not a folder");
        else
            fs::create_directories(c.mBlocker);
        DialogScript dialogs;
        dialogs.mAnswer = [&](CorvaneDialog& dialog) {
            auto& okCancel = dynamic_cast<OkCancelDialog&>(dialog);
            juce::TextEditor* field = dialog.GetField(BrowsableVelocityEditor::kNameField);
            EXPECT_NE(field, nullptr);
            if (field == nullptr)
                return -1;
            field->setText("Mine", false);
            {
                // Ok collects the fields and saves; a failed save leaves the dialog open.
                LogCapture log({"gui"});
                okCancel.buttonClicked(okCancel.GetButton(OkCancelDialog::kOkButton));
                // The check asks for a regular file and not just for existence, because in the
                // second case a folder of that very name is present.
                EXPECT_FALSE(fs::is_regular_file(mUser / "Mine.vel"));
                const std::vector<std::string> lines = log.Lines();
                EXPECT_EQ(lines.size(), 1u);
                for (const std::string& line : lines)
                {
                    EXPECT_NE(line.find("| error   |"), std::string::npos) << line;
                    EXPECT_NE(line.find(c.mError), std::string::npos) << line;
                }
            }
            // Still open: once the way is clear, its Ok saves.
            fs::remove_all(c.mBlocker);
            // With the obstacle gone the same dialog saves. In the first case the user folder no
            // longer exists at all, so this second attempt also has to create it.
            okCancel.buttonClicked(okCancel.GetButton(OkCancelDialog::kOkButton));
            EXPECT_EQ(ReadWholeFile(mUser / "Mine.vel"), kThreePoints);
            return static_cast<int>(OkCancelDialog::kOkButton);
        };
        editor->OpenSaveAsDialog();
        // One showing covers both the failed and the successful Ok, so the dialog was not closed
        // and opened again in between.
        EXPECT_EQ(dialogs.mShown, 1);
    }
}

TEST_F(VelocityBrowserTest, AMissingChildLogsItsNameAndLeavesTheEditorInert)
{
    std::string curve = "<velocitycurveeditor title=\"curves Editor\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">";
    // The curve editor gets 137 parameters: 1000 to 1127 for the first 128, then 500 for the point
    // count, then 600 to 607, where 471 + 129 = 600. Those last eight are x and y of up to four
    // points.
    for (int id = 0; id < 137; ++id)
        curve += "<multiple_params param=\"" + std::to_string(id < 128 ? 1000 + id : id == 128 ? 500 : 471 + id) + "\"/>";
    curve += "</velocitycurveeditor>";
    const std::string button = "<button title=\"curves List Button\" x=\"200\" y=\"0\" w=\"60\" h=\"20\"/>";
    const auto gui = [](const std::string& children) {
        return "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><browsablevelocityeditor title=\"curves\" "
               "x=\"0\" y=\"0\" w=\"260\" h=\"100\">" +
               children + "</browsablevelocityeditor></components></rootnode>";
    };
    struct Case
    {
        std::string children;
        const char* missing;
    };
    // A child can be missing in two ways: it is absent, or a component with the right title is of
    // another type. Both are reported by the title that was looked for.
    const Case cases[] = {
        {button, "curves Editor"},
        {"<smartcomponent title=\"curves Editor\" x=\"0\" y=\"0\" w=\"200\" h=\"100\"/>" + button, "curves Editor"},
        {curve, "curves List Button"},
        {curve + "<smartcomponent title=\"curves List Button\" x=\"200\" y=\"0\" w=\"60\" h=\"20\"/>",
         "curves List Button"},
    };
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    for (const Case& c : cases)
    {
        // The capture has to start before Build, because the message is logged while the editor is
        // being put together.
        LogCapture log({"gui"});
        BrowsableVelocityEditor* editor = Build(gui(c.children));
        ASSERT_NE(editor, nullptr);
        // Both pointers are null even though one of the two children is present in every case: the
        // editor takes either both or neither.
        EXPECT_EQ(editor->GetCurveEditor(), nullptr);
        EXPECT_EQ(editor->GetListButton(), nullptr);
        std::size_t naming = 0;
        // A line counts when it names both the missing child and the element that needs it. The
        // comparison adds 1 or 0, so the sum is the number of such lines.
        for (const std::string& line : log.Lines())
            naming += line.find(c.missing) != std::string::npos && line.find("browsablevelocityeditor") != std::string::npos;
        EXPECT_EQ(naming, 1u) << c.missing;
        // The script is in place before the calls, so a menu opened by mistake would be recorded
        // and fail the check below.
        MenuScript menus;
        editor->ShowCurveMenu();
        editor->LoadProfile("Soft", false, 0);
        EXPECT_TRUE(menus.mShown.empty());
        // Soft.vel exists and is valid, so the selection staying at -1 comes from the editor's own
        // state and not from a failed read.
        EXPECT_EQ(editor->GetSelectedIndex(), -1);
        // The children are deleted before the next round builds its own, so `editor` must not be
        // used after this call.
        mRootComponent->DeleteAllChildren();
    }
}

} // namespace
