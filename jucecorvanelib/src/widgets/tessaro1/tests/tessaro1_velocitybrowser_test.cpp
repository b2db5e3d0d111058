// The velocity-curve files and the browsable velocity editor on real files: the ".vel" text and
// its reader's number rules, the listing of the factory and user folders, loads with their
// gestures and refusals, the menu with its current-entry mark and delete cross, and Save As.

#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/Tessaro1Fakes.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/VelocityBrowserFixture.h"
#include "jucecorvanelib/src/widgets/tessaro1/VelocityCurveFile.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Points = VelocityCurvePoints;
using Rows = std::vector<std::string>;

const std::string kThreePoints = CurveText({{"0.000000", "0.000000"}, {"0.500000", "0.250000"}, {"1.000000", "1.000000"}});

// ---- the file ---------------------------------------------------------------------------------

TEST(VelocityCurveText, IsTheDeclarationAndOnePointPerLineInFixedNotation)
{
    EXPECT_EQ(VelocityCurveToText({{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}}), kThreePoints);
    EXPECT_EQ(VelocityCurveToText({{0.1234567f, 1.0f / 3.0f}}), CurveText({{"0.123457", "0.333333"}}));
}

TEST(VelocityCurveText, CoordinatesFollowTheStofRulesAndAreClamped)
{
    struct Case
    {
        const char* text;
        std::optional<float> value; // none: refused
    };
    const Case cases[] = {
        {"0.25", 0.25f},   {"  0.5", 0.5f},    {"0.75abc", 0.75f}, {"-0.5", 0.0f},  {"1.7", 1.0f},
        {"nan", 1.0f},     {"+.5", 0.5f},      {"1e-1", 0.1f},     {"0x1p-2", 0.25f},
        {"abc", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases)
    {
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

    WriteWholeFile(mUser / "Mine.vel", kThreePoints);
    editor->RefreshCurveList();
    EXPECT_TRUE(editor->GetCurveNames().empty()) << "no factory folder: no list at all";

    for (const char* other : {"Soft.VEL", "Soft.xml", "Soft", "Soft.vel.bak"})
        WriteWholeFile(mFactory / other, kThreePoints);
    fs::create_directories(mFactory / "Folder.vel");
    WriteWholeFile(mFactory / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "Soft.vel", kThreePoints);
    WriteWholeFile(mUser / "L\u00e9g\u00e8re.vel", kThreePoints); // names are UTF-8 all the way
    editor->RefreshCurveList();
    std::vector<std::pair<std::string, bool>> listed;
    for (std::size_t i = 0; i < editor->GetCurveNames().size(); ++i)
        listed.emplace_back(editor->GetCurveNames()[i], editor->GetUserCurveFlags()[i]);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], std::make_pair(std::string("Soft"), false)) << "factory curves first";
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed[1], std::make_pair(std::string("L\u00e9g\u00e8re"), true));
    EXPECT_EQ(listed[2], std::make_pair(std::string("Mine"), true));
    EXPECT_EQ(listed[3], std::make_pair(std::string("Soft"), true)) << "the same name in both folders";

    MenuScript menus;
    int accented = 0;
    menus.mSteps = {[&](const juce::PopupMenu& menu) {
        for (int id = 2; id <= 4; ++id)
            if (MenuScript::Item(menu, id)->getName() == juce::String::fromUTF8("L\u00e9g\u00e8re"))
                accented = id;
        return MenuScript::PressAt(accented, 0.95f, accented)(menu);
    }};
    ClickList(*editor);
    ASSERT_EQ(menus.mShown.size(), 2u);
    const Rows& rows = menus.mShown[0];
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "[Velocity Curve Presets]");
    EXPECT_EQ(rows[1], "1 Soft");
    EXPECT_EQ(rows[5], "-");
    EXPECT_EQ(rows[6], "5 Save As");
    EXPECT_NE(accented, 0);
    EXPECT_FALSE(fs::exists(mUser / "L\u00e9g\u00e8re.vel")) << "deleted by its cross";
    EXPECT_EQ(menus.mShown[1].size(), 6u);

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
    ASSERT_TRUE(curve.IsModifiedSinceLoad());

    editor->LoadProfile("Wild", false, 0);
    EXPECT_EQ(curve.GetPoints(), (Points{{0.0f, 1.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}}));
    EXPECT_FALSE(curve.IsModifiedSinceLoad());
    EXPECT_EQ(editor->GetCurrentCurveName(), "Wild");
    EXPECT_EQ(editor->GetSelectedIndex(), 0);

    ExpectBracketed(Journal());
    std::vector<std::string> gestures;
    for (const std::string& line : Journal())
        if (line.rfind("create", 0) != 0 && line.rfind("destroy", 0) != 0)
            gestures.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    std::vector<std::string> expected;
    for (const int id : {500, 600, 601, 602, 603, 604, 605})
        for (const char* verb : {"begin ", "set ", "end "})
            expected.push_back(verb + std::to_string(id));
    EXPECT_EQ(gestures, expected) << "the count, then x and y of each point";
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
    WriteWholeFile(mFactory / "Good.vel", kThreePoints);
    editor->LoadProfile("Good", false, 3);
    const Points before = editor->GetCurveEditor()->GetPoints();
    ASSERT_EQ(before.size(), 3u);

    for (const Case& c : cases)
    {
        LogCapture log({"gui"});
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
                EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), 0xFF527AA2u);
            }
            marks.push_back(current);
            return result;
        };
    };
    const int hard = editor->GetCurveNames()[0] == "Hard" ? 1 : 2;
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
    curve.mouseDown(MouseOn(curve, empty, empty));
    curve.mouseUp(MouseOn(curve, empty, empty));
    ASSERT_EQ(curve.GetNumPoints(), 3);
    ClickList(*editor);

    std::vector<bool> marked(2, false);
    marked[static_cast<std::size_t>(hard - 1)] = true;
    EXPECT_EQ(marks, (std::vector<std::vector<bool>>{{false, false}, marked, marked, {false, false}}));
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
    const int itemHeight = static_cast<int>(static_cast<float>(2 * builtHeight) * (52.0f / static_cast<float>(builtHeight)));
    std::vector<std::pair<int, int>> idealSizes;
    MenuScript menus;
    menus.mSteps = {[&](const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (juce::PopupMenu::CustomComponent* custom = it.getItem().customComponent.get())
            {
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
    Journal().clear();

    MenuScript menus;
    DialogScript dialogs;
    menus.mSteps = {
        MenuScript::PressAt(2, 0.95f, 0), // pressed on the cross, released outside the menu
    };
    ClickList(*editor);
    EXPECT_TRUE(fs::exists(mUser / "Mine.vel"));
    ASSERT_EQ(menus.mShown.size(), 1u) << "the menu closes";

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
    const std::size_t shownBefore = menus.mShown.size();
    ClickList(*editor);
    EXPECT_FALSE(fs::exists(mUser / "Mine.vel"));
    EXPECT_TRUE(fs::exists(elsewhere));
    ASSERT_EQ(menus.mShown.size(), shownBefore + 2);
    EXPECT_EQ(menus.mShown[shownBefore], (Rows{"[Velocity Curve Presets]", "1 Soft", "2 Mine x", "-", "3 Save As"}));
    EXPECT_EQ(menus.mShown[shownBefore + 1], (Rows{"[Velocity Curve Presets]", "1 Soft", "-", "2 Save As"}));
    EXPECT_EQ(dialogs.mShown, 1) << "Save As opened the dialog";
    EXPECT_EQ(editor->GetCurrentCurveName(), "Mine") << "a delete loads nothing";

    // A listed file that went meanwhile: nothing removed anywhere, the entry stays.
    WriteWholeFile(mUser / "Gone.vel", kThreePoints);
    menus.mSteps.push_back([&](const juce::PopupMenu& menu) {
        fs::remove(mUser / "Gone.vel");
        return MenuScript::PressAt(2, 0.95f, 2)(menu);
    });
    const std::size_t shownThen = menus.mShown.size();
    ClickList(*editor);
    ASSERT_EQ(menus.mShown.size(), shownThen + 2);
    EXPECT_EQ(menus.mShown[shownThen + 1], (Rows{"[Velocity Curve Presets]", "1 Soft", "2 Gone x", "-", "3 Save As"}));
    EXPECT_TRUE(fs::exists(elsewhere));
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
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("| error   |") != std::string::npos &&
                                           line.find("Velocity curve name refused (separators, \"..\" or control "
                                                     "characters): \"..\"") != std::string::npos;
                                }),
                  1);
    }
    ASSERT_EQ(errors.size(), 7u);
    for (std::size_t i = 1; i + 1 < errors.size(); ++i)
        EXPECT_NE(errors[i].find("Please"), std::string::npos) << "refusal " << i << ": " << errors[i];
    EXPECT_EQ(ReadWholeFile(mUser / "Soft.vel"), kThreePoints) << "byte for byte";
    std::vector<std::string> written;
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
    EXPECT_EQ(ReadWholeFile(mUser / "Soft.vel"), CurveText({{"0.000000", "0.000000"}, {"1.000000", "0.500000"}}));
    EXPECT_EQ(editor->GetCurrentCurveName(), "Hard") << "a save changes neither name nor mark";
}

TEST_F(VelocityBrowserTest, AMissingChildLogsItsNameAndLeavesTheEditorInert)
{
    std::string curve = "<velocitycurveeditor title=\"curves Editor\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">";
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
        LogCapture log({"gui"});
        BrowsableVelocityEditor* editor = Build(gui(c.children));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetCurveEditor(), nullptr);
        EXPECT_EQ(editor->GetListButton(), nullptr);
        std::size_t naming = 0;
        for (const std::string& line : log.Lines())
            naming += line.find(c.missing) != std::string::npos && line.find("browsablevelocityeditor") != std::string::npos;
        EXPECT_EQ(naming, 1u) << c.missing;
        MenuScript menus;
        editor->ShowCurveMenu();
        editor->LoadProfile("Soft", false, 0);
        EXPECT_TRUE(menus.mShown.empty());
        EXPECT_EQ(editor->GetSelectedIndex(), -1);
        mRootComponent->DeleteAllChildren();
    }
}

} // namespace
