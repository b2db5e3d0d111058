// The second-generation sample and bank lists, built by the real builder over temporary sample
// roots with a recording owner: rows, wildcards, the selection and the cued pre-selection, the
// keys, clicks and double clicks, the layout, the separators and the user-folder list.

#include "helpers/SampleBrowserGui.h"

#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowserList.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleFolderExplorer.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "platform/linux/KnownFolders.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include "basictools/tests/helpers/LogCapture.h"

#include "basictools/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

namespace Corvane::JuceCorvaneLib
{
namespace
{

namespace fs = std::filesystem;

// Stands in for the browser as owner of the lists and turns each callback into a line of text, so
// a test can press keys or click rows and compare the calls in order. The first fixture builds a
// single list in a zoomable component and fills it from temporary folders; the second reuses that
// for the list whose folders open in place. The owner carries nothing out: no file is removed and
// no parameter is written. Any follow-up, such as a refill, is therefore made by the test itself.
class RecordingOwner : public NewSampleList::Owner, public NewSampleBankList::Owner
{
public:
    void FocusBankList() override { mCalls.push_back("focus"); }
    // The folder is dropped and the depth kept: /t/S/b.wav at depth 0 becomes "load b.wav 0". A
    // clearing load would have "clear" in front of the depth.
    void LoadSample(const std::string& path, bool clear, std::int64_t depth) override
    {
        mCalls.push_back("load " + fs::path(path).filename().string() + (clear ? " clear" : "") + " " +
                         std::to_string(depth));
    }
    // The depth is not recorded for a cue, so a wrong depth in a cue call would go unnoticed here.
    void CueSample(const std::string& path, std::int64_t) override
    {
        mCalls.push_back("cue " + fs::path(path).filename().string());
    }
    // Keeps the full path, unlike load and cue, because a removal has to name the exact file.
    void RemoveSample(const std::string& path) override { mCalls.push_back("remove " + path); }
    void CloseBrowser(const std::string&) override { mCalls.push_back("close"); }
    // A user bank gets no suffix, so "bank Mine" and "bank Mine factory" tell apart two banks of
    // the same name.
    void BankSelected(const std::string& name, bool factory) override
    {
        mCalls.push_back("bank " + name + (factory ? " factory" : ""));
    }
    void RemoveBank(const std::string& name) override { mCalls.push_back("remove bank " + name); }
    void MoveToSampleList() override { mCalls.push_back("move"); }

    // Grows until a test clears it; most comparisons are preceded by a clear for that reason.
    std::vector<std::string> mCalls;
};

// The labels as shown, which leave out folders and usually the extension. Two rows with different
// keys can therefore give the same text.
std::vector<std::string> Texts(const NewSampleBrowserList& list)
{
    std::vector<std::string> texts;
    for (const auto& item : list.GetItems())
        texts.push_back(item->GetText());
    return texts;
}

class NewListsTest : public ::testing::Test
{
protected:
    /// A list `tag` named "l" (200 wide) in a zoomable component, beside the message popup.
    template <class List>
    List& Build(const std::string& tag, const std::string& attributes)
    {
        // The zoomable parent names the list in attached_comp and is 300 high; the scrolling tests
        // rely on that view. The extra attributes are pasted as they are after the fixed ones, so
        // they must not repeat one of those.
        const std::string error = mGui.BuildComponents(
            R"(<zoomablecomponent title="z" attached_comp="l" x="0" y="0" w="200" h="300" zooming="0"><)" + tag +
            R"( title="l" x="0" y="0" w="200" h="300" text-color="#ffc0c0c0" )" + attributes +
            "/></zoomablecomponent>");
        EXPECT_EQ(error, "");
        auto& list = dynamic_cast<List&>(*mGui.mBuilder->FindComponent("l"));
        // The list reports to nobody until the owner is set, so this comes before any key or
        // click.
        list.SetOwner(&mOwner);
        return list;
    }
    // Fills the list from folder S. The three flags of Populate are, in order: read the folder
    // even if it is already shown, lock the rows, and put the default sample in front.
    NewSampleList& Samples(const std::string& attributes = "")
    {
        NewSampleList& list = Build<NewSampleList>("newsamplelist", attributes);
        list.Populate(mGui.mTree.Path("S"), true, false, false);
        return list;
    }
    // Also checks that the key was accepted. For a key the list should refuse, tests call
    // keyPressed directly.
    void Press(NewSampleBrowserList& list, int key) { EXPECT_TRUE(list.keyPressed(juce::KeyPress(key))); }

    test::SampleBrowserGui mGui;
    RecordingOwner mOwner;
};

TEST_F(NewListsTest, SampleRowsFollowTheWildcardInByteOrder)
{
    for (const char* file : {"S/Pad.WAV", "S/kick.wav", "S/Bass.wav", "S/notes.txt", "S/loop.aif", "S/noext"})
        mGui.mTree.Touch(file);
    // A folder whose name matches the wildcard; it appears in none of the expected rows because
    // this list shows files alone.
    mGui.mTree.MakeDir("S/Loops.wav");
    // Byte order puts capitals first, hence Pad before kick. Extensions match regardless of case,
    // in the file name as well as in the wildcard. An empty piece, in the middle as in
    // "*.wav;;*.aif" or at the end as in "*.wav;", lets in files without an extension, which is
    // how noext gets listed.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {"Bass", "Pad", "kick"}},
        {R"(wildcard="*.wav;;*.aif")", {"Bass", "Pad", "kick", "loop", "noext"}},
        {R"(wildcard="*.wav;")", {"Bass", "Pad", "kick", "noext"}},
        {R"(wildcard="*.WAV;*.aif")", {"Bass", "Pad", "kick", "loop"}},
    };
    for (const auto& [attributes, rows] : cases)
    {
        SCOPED_TRACE(attributes);
        NewSampleList& list = Samples(attributes);
        EXPECT_EQ(Texts(list), rows);
        EXPECT_EQ(list.GetItem(0)->getHeight(), 30) << "an item height of 0 gives 30";
        // The list is one row taller than its content: three rows of 30 give 120.
        EXPECT_EQ(list.getHeight(), 30 * static_cast<int>(rows.size() + 1));
    }

    // 0 rows: one row height; a missing folder empties the list and keeps its height.
    NewSampleList& list = Samples();
    mGui.mTree.MakeDir("Empty");
    list.Populate(mGui.mTree.Path("Empty"), false, false, false);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.getHeight(), 30);
    list.Populate(mGui.mTree.Path("S"), false, false, false);
    // An empty folder resets the height to one row, but a missing one leaves the height of the
    // previous fill: three rows gave 120, and 120 stays although no row is left.
    list.Populate(mGui.mTree.Path("Missing"), false, false, false);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.getHeight(), 120);
}

TEST_F(NewListsTest, RowsBuiltBeforeTheFirstLayoutKeepTheirExtension)
{
    for (const char* file : {"S/kick.wav", "S/Bass.wav"})
        mGui.mTree.Touch(file);
    // A list made outside a GUI build is not laid out before its first fill.
    const XmlDocument xml("<newsamplelist/>", false, "list");
    // Run for its side effect: it sets up the builder whose shared data the list below needs.
    ASSERT_EQ(mGui.BuildComponents(""), "");
    // Created directly and so not part of a component tree; the test owns the list and has to
    // delete it.
    std::unique_ptr<NewSampleList> owned(NewSampleList::Create(xml.GetFirstNode(), "l", mGui.mBuilder->GetShared()));
    NewSampleList& list = *owned;
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Bass.wav", "kick.wav"}));
    // The first size given to the list is its first layout. The rows that already exist keep their
    // labels with extension; the change shows in rows built afterwards.
    list.setSize(200, 100);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Bass.wav", "kick.wav"})) << "a layout keeps the labels";
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Bass", "kick"})) << "rows built after the first layout";
}

TEST_F(NewListsTest, AnUnreadableFolderIsLoggedAndListsNothing)
{
    // Root ignores the permission bits, so the folder would be listed and the failure never
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: every folder can be listed";
    mGui.mTree.Touch("S/a.wav");
    NewSampleList& list = Samples();
    ASSERT_EQ(list.GetItems().size(), 1u);
    LogCapture log({"sample"});
    ::chmod(mGui.mTree.Path("S").c_str(), 0);
    // The mode has to be restored right after this call, or the temporary folder could not be
    // listed for its clean-up. Catching an exception here keeps the test from leaving before that.
    EXPECT_NO_THROW(list.Populate(mGui.mTree.Path("S"), true, false, false));
    ::chmod(mGui.mTree.Path("S").c_str(), 0755);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_TRUE(log.Contains("sample")) << "the failure is logged";
}

TEST_F(NewListsTest, KeysMoveThePreSelectionAndReturnLoadsTheSelection)
{
    for (const char* file : {"S/a.wav", "S/b.wav", "S/c.wav"})
        mGui.mTree.Touch(file);
    // With cue items the arrow keys move the pre-selection and cue the row, while Return loads the
    // main selection.
    NewSampleList& list = Samples(R"(use-cue-item="1")");
    struct Step
    {
        int key;
        std::size_t preSelected;
        std::vector<std::string> calls;
    };
    // Without a pre-selected row Up goes to row 0; a second Up stays there and makes no call. Down
    // from the last row wraps to row 0. Return is accepted but calls nothing, because no main
    // selection exists yet.
    const std::vector<Step> steps{
        {juce::KeyPress::upKey, 0, {"cue a.wav"}},   {juce::KeyPress::upKey, 0, {}},
        {juce::KeyPress::downKey, 1, {"cue b.wav"}}, {juce::KeyPress::downKey, 2, {"cue c.wav"}},
        {juce::KeyPress::downKey, 0, {"cue a.wav"}}, {juce::KeyPress::returnKey, 0, {}},
        {juce::KeyPress::leftKey, 0, {"focus"}},
    };
    for (const Step& step : steps)
    {
        mOwner.mCalls.clear();
        Press(list, step.key);
        // The flags run opposite ways: false here asks for the pre-selection, while SelectByName
        // sets the pre-selection when its flag is true. Mixing them up checks the wrong mark.
        EXPECT_EQ(list.GetSelectedIndex(false), step.preSelected);
        EXPECT_EQ(mOwner.mCalls, step.calls);
    }
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    // Marks b.wav as the main selection while row 0 stays pre-selected, so the call below shows
    // which of the two Return loads.
    list.SelectByName(mGui.mTree.Path("S/b.wav"), false);
    mOwner.mCalls.clear();
    Press(list, juce::KeyPress::returnKey);
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"load b.wav 0"});

    // One row: Down from row 0 stays there.
    fs::remove(mGui.mTree.Path("S/b.wav"));
    fs::remove(mGui.mTree.Path("S/c.wav"));
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    list.SetSelectedIndex(0, false);
    // With a single row the next row and the wrapped row are the same, so the index has to stay
    // valid at 0.
    Press(list, juce::KeyPress::downKey);
    EXPECT_EQ(list.GetSelectedIndex(false), 0u);
}

TEST_F(NewListsTest, ClicksCueOrLoadAndDoubleClicksClose)
{
    mGui.mTree.Touch("S/a.wav");
    mGui.mTree.Touch("S/b.wav");
    struct Case
    {
        std::string attributes;
        std::vector<std::string> click, doubleClick;
    };
    // With cue items a click cues and a double click loads and closes. Without them the click has
    // already loaded the sample, so the double click does nothing unless
    // close-on-item-double-click is set, and then it just closes.
    const std::vector<Case> cases{
        {R"(use-cue-item="1")", {"cue b.wav"}, {"load b.wav 0", "close"}},
        {"", {"load b.wav 0"}, {}},
        {R"(close-on-item-double-click="1")", {"load b.wav 0"}, {"close"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NewSampleList& list = Samples(c.attributes);
        // Selects row 0 so that the first click lands on a row that is already selected, and the
        // second on one that is not.
        list.SelectByName(mGui.mTree.Path("S/a.wav"), false);
        mOwner.mCalls.clear();
        const juce::MouseEvent event = DeclarativeUI::MouseOn(list, {1.0f, 1.0f}, {1.0f, 1.0f});
        list.onSmartComponentClicked(list.GetItem(0), event);
        EXPECT_TRUE(mOwner.mCalls.empty()) << "the selected row does nothing";
        list.onSmartComponentClicked(list.GetItem(1), event);
        EXPECT_EQ(mOwner.mCalls, c.click);
        mOwner.mCalls.clear();
        list.onSmartComponentDoubleClicked(list.GetItem(1), event);
        EXPECT_EQ(mOwner.mCalls, c.doubleClick);
    }
}

TEST_F(NewListsTest, RemovalQuestionsAndTheDefaultRow)
{
    mGui.mTree.Touch("S/Cello A.wav");
    // Built without the Samples helper, because the default sample's name has to be known before
    // the rows are made.
    NewSampleList& list = Build<NewSampleList>("newsamplelist", "");
    list.SetDefaultSampleName("Grand");
    // Locked and with the default row. That row carries the name set above, comes before the files
    // and means "no sample", which IsClear reports.
    list.Populate(mGui.mTree.Path("S"), true, true, true);
    ASSERT_EQ(Texts(list), (std::vector<std::string>{"Grand", "Cello A"}));
    EXPECT_TRUE(list.GetItem(0)->IsClear());
    EXPECT_EQ(list.GetItem(1)->GetRemoveGlyph(), nullptr) << "locked rows have no remove glyph";
    // Filled again unlocked and without the default row, so index 0 is now Cello A and can be
    // removed.
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    list.RequestRemove(*list.GetItem(0));
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(),
              "Are you sure you want to delete sample Cello A? This will affect all presets using this sample.\n"
              "If this sample was used in the current preset, it will be removed as well.");
    EXPECT_EQ(mGui.Popup().GetTitle(), "Delete");

    // "Cancel" only closes; "Ok" asks the owner to remove the row's sample.
    MessagePopup& popup = mGui.Popup();
    mOwner.mCalls.clear();
    popup.OnButtonClicked(popup.GetButtonComponent(1));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(mOwner.mCalls.empty());
    // Cancel has closed the question for good, so it has to be asked again before Ok can be
    // pressed.
    list.RequestRemove(*list.GetItem(0));
    ASSERT_TRUE(popup.isVisible());
    popup.OnButtonClicked(popup.GetButtonComponent(0));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"remove " + mGui.mTree.Path("S/Cello A.wav")});
}

// Without "sample-icon"/"folder-icon" the rows show the sample-file and folder glyphs; the remove
// glyph is the delete glyph; "sample-type" names the row's kind in the question.
TEST_F(NewListsTest, DefaultGlyphsAndTheSampleTypeWord)
{
    mGui.mTree.Touch("S/Cello A.wav");
    NewSampleList& list = Samples(R"(sample-type="loop")");
    const auto glyph = [](char32_t code) { return juce::String::charToString(code).toStdString(); };
    ASSERT_NE(list.GetItem(0)->GetLogo(), nullptr);
    EXPECT_EQ(list.GetItem(0)->GetLogo()->GetText(), glyph(0xEA16));
    ASSERT_NE(list.GetItem(0)->GetRemoveGlyph(), nullptr);
    EXPECT_EQ(list.GetItem(0)->GetRemoveGlyph()->GetText(), glyph(0xEA0A));
    // Built by hand because the plain sample list has no folder rows. The path need not exist: the
    // row takes its look from the flags and the list's style.
    NewSampleBrowserItem folder("/x/Loops", false, false, list.GetRowStyle(), false, true, true, false);
    ASSERT_NE(folder.GetExplorerIcon(), nullptr);
    EXPECT_EQ(folder.GetExplorerIcon()->GetText(), glyph(0xE9F2));

    list.RequestRemove(*list.GetItem(0));
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(),
              "Are you sure you want to delete loop Cello A? This will affect all presets using this loop.\n"
              "If this loop was used in the current preset, it will be removed as well.");
}

// The glyph sits on a row whose background is unset (transparent): it must still take the click,
// which asks for the removal instead of loading the row's sample; hovered, it shows the text colour.
TEST_F(NewListsTest, TheRemoveGlyphTakesClicksOverATransparentRow)
{
    mGui.mTree.Touch("S/a.wav");
    NewSampleList& list = Samples();
    NewSampleBrowserItem& row = *list.GetItem(0);
    Button* glyph = row.GetRemoveGlyph();
    ASSERT_NE(glyph, nullptr);
    // Confirms the condition under test: nothing is painted behind the glyph, so a hit test that
    // depended on an opaque background would miss it.
    ASSERT_EQ(row.Background().GetColour().getAlpha(), 0);
    // The glyph is hidden until the row is hovered, and getComponentAt skips invisible components.
    glyph->setVisible(true);
    // Expressed in the list's coordinates, so the hit test goes down through the row and shows
    // that nothing lies over the glyph.
    const juce::Point<int> centre = list.getLocalPoint(glyph, glyph->getLocalBounds().getCentre());
    juce::Component* hit = list.getComponentAt(centre);
    ASSERT_EQ(hit, static_cast<juce::Component*>(glyph)) << "the glyph takes the click anywhere in its bounds";
    mOwner.mCalls.clear();
    const juce::MouseEvent event = DeclarativeUI::MouseOn(*hit, {5.0f, 5.0f}, {5.0f, 5.0f});
    // A press followed by a release on the same spot is what the button takes as a click; both are
    // sent to the component the hit test found.
    hit->mouseDown(event);
    hit->mouseUp(event);
    EXPECT_TRUE(mOwner.mCalls.empty()) << "nothing is loaded";
    EXPECT_TRUE(mGui.Popup().isVisible()) << "the removal is asked";

    // The off state is faint (alpha 26) in the list's style and at alpha 178 in a row's own colours.
    const std::vector<std::tuple<std::function<void()>, juce::Colour, int>> colours{
        {[] {}, juce::Colour(0xffc0c0c0u), 26},
        {[&] { row.SetItemTextColour(juce::Colour(0xff00ff00u)); }, juce::Colour(0xff00ff00u), 178},
    };
    for (const auto& [apply, colour, offAlpha] : colours)
    {
        apply();
        EXPECT_EQ(glyph->GetOffTextColour(), colour.withAlpha(static_cast<juce::uint8>(offAlpha)));
        EXPECT_EQ(glyph->GetHoverTextColour(), colour);
        EXPECT_EQ(glyph->HoverDrawable().Text().GetTextColour(), colour) << "the hovered glyph shows the text colour";
    }
}

TEST_F(NewListsTest, TheLineUnderTheLastRowShowsItsSelection)
{
    for (const char* file : {"S/a.wav", "S/b.wav", "S/c.wav"})
        mGui.mTree.Touch(file);
    // With a border, a line is drawn at the bottom of each row. Three rows of 30 put the last one
    // at y 90, inside the list's 120 pixels of height.
    NewSampleList& list = Samples(R"(border="1" border-thickness="2" text-color-selected="#ff00ff00")");
    list.SelectByName(mGui.mTree.Path("S/c.wav"), false);
    // Cleared to transparent, so an alpha of 0 in the checks below means that nothing was drawn
    // there.
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        // Kept in a scope of its own so that drawing has finished before the pixels are read.
        juce::Graphics g(image);
        list.DrawComponent(g);
    }
    EXPECT_EQ(image.getPixelAt(10, 90).getGreen(), 255) << "the line under the selected last row";
    EXPECT_EQ(image.getPixelAt(10, 90).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(10, 30).getAlpha(), 26) << "a faint separator";
    EXPECT_EQ(image.getPixelAt(10, 15).getAlpha(), 0) << "nothing inside a row";
}

TEST_F(NewListsTest, WithoutHighlightTheLastLineStaysFaint)
{
    for (const char* file : {"S/a.wav", "S/b.wav", "S/c.wav"})
        mGui.mTree.Touch(file);
    NewSampleList& list =
        Samples(R"(border="1" border-thickness="2" text-color-selected="#ff00ff00" highlight-last-line="0")");
    // The same row is selected as in the previous test, so the differing pixel is due to
    // highlight-last-line alone.
    list.SelectByName(mGui.mTree.Path("S/c.wav"), false);
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(image);
        list.DrawComponent(g);
    }
    EXPECT_EQ(image.getPixelAt(10, 90).getAlpha(), 26) << "the separator colour under the selected last row";
}

TEST_F(NewListsTest, TheIconFlagAndTheSelectedColourSlots)
{
    EXPECT_TRUE(Samples().GetRowStyle().mDisplayIcon);
    EXPECT_FALSE(Samples(R"(display-icon="0")").GetRowStyle().mDisplayIcon);

    struct Row
    {
        const char* slot;
        // A pointer to member lets one loop check each slot against the style field it is meant to
        // change.
        juce::Colour RowStyle::*field;
    };
    const Row rows[] = {{"SetTextColorSelected", &RowStyle::mSelectedTextColour},
                        {"SetBorderColorSelected", &RowStyle::mSelectedBorderColour},
                        {"SetBgColorSelected", &RowStyle::mSelectedBackgroundColour}};
    NewSampleList& list = Samples();
    // Registered with the builder's shared data, which is where a "${...}" text in a slot call has
    // to find it.
    mGui.mBuilder->GetShared().AddColorConstant("SlotAccent", juce::Colour(0xff0a0b0cu), false);
    // Each text goes through the full colour syntax with the GUI constants; malformed text keeps the colour.
    const std::pair<const char*, juce::uint32> texts[] = {
        {"#ff123456", 0xff123456u}, {"${SlotAccent}", 0xff0a0b0cu}, {"not a colour", 0xff0a0b0cu}};
    LogCapture log({"gui"});
    for (const Row& row : rows)
    {
        for (const auto& [text, argb] : texts)
        {
            SCOPED_TRACE(std::string(row.slot) + " " + text);
            ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(list, row.slot, std::string(text)));
            EXPECT_EQ(list.GetRowStyle().*row.field, juce::Colour(argb));
        }
        // The log keeps the messages of all the slots, so the slot's name is looked for to tie the
        // message to this one.
        EXPECT_TRUE(log.Contains(std::string(row.slot) + ": ")) << "the malformed text is logged";
    }
}

TEST_F(NewListsTest, PopulatingTheCurrentFolderAgainNeedsForce)
{
    mGui.mTree.Touch("S/a.wav");
    NewSampleList& list = Samples();
    // Added after the list was filled, so its row appears as soon as the folder is really read
    // again.
    mGui.mTree.Touch("S/b.wav");
    list.Populate(mGui.mTree.Path("S"), false, false, false);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"a"}) << "the same folder without force keeps its rows";
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
}

// The list's own look reaches every row at layout: justification (centred when the list sets
// none), text size, hover background, border, corners, the text area after the list's inset and
// the icon and before the remove glyph, the right margin (3.1 % of the width when not given) and the gap.
TEST_F(NewListsTest, RowsTakeTheListsLookAndLayout)
{
    mGui.mTree.Touch("S/a.wav");
    mGui.mTree.Touch("S/b.wav");
    struct Case
    {
        std::string attributes;
        juce::Rectangle<int> second;
        int justification;
        float fontSize;
        juce::Rectangle<float> textArea;
    };
    // In a list 200 wide the default margin of 3.1 % is 6.2, leaving rows of 194. The glyph takes
    // 30 and the text starts at 12 beside the icon: 194 - 30 - 12 = 152. With a margin of 10 the
    // row is 190 and the text 148; a gap of 5 moves the second row to 35. Without the icon the
    // text starts at 0 and is 164 wide.
    const std::vector<Case> cases{
        {"", {0, 30, 194, 30}, 36, 14.0f, {12.0f, 0.0f, 152.0f, 30.0f}},
        {R"(item-padding-x="10" item-padding-y="5" text-justify="12" fontsize="20")", {0, 35, 190, 30}, 12, 20.0f,
         {12.0f, 0.0f, 148.0f, 30.0f}},
        {R"(display-icon="0")", {0, 30, 194, 30}, 36, 14.0f, {0.0f, 0.0f, 164.0f, 30.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NewSampleList& list = Samples(c.attributes);
        NewSampleBrowserItem& row = *list.GetItem(1);
        EXPECT_EQ(row.getBounds(), c.second);
        EXPECT_EQ(row.Text().GetJustification(), c.justification);
        EXPECT_FLOAT_EQ(row.Text().GetFontSize(), c.fontSize);
        EXPECT_EQ(row.Text().GetBounds(), c.textArea);
        ASSERT_NE(row.GetRemoveGlyph(), nullptr);
        // The remove glyph is a square as high as the row, set against the right edge: in a row
        // 194 wide it starts at 164.
        EXPECT_EQ(row.GetRemoveGlyph()->getBounds(), juce::Rectangle<int>(c.second.getWidth() - 30, 0, 30, 30));
        EXPECT_FLOAT_EQ(row.GetRemoveGlyph()->Text().GetFontSize(), 18.0f) << "0.6 of the row height";
        // With display-icon set to 0 there is no logo at all, so its checks apply to the other
        // cases.
        if (DeclarativeUI::SmartComponent* logo = row.GetLogo())
        {
            EXPECT_EQ(logo->getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
            EXPECT_FLOAT_EQ(logo->Text().GetFontSize(), 18.0f);
        }
    }

    // The left edge of the list's text area insets every row's text, read again at each layout:
    // the text moves in and loses that much width.
    for (const auto& [attributes, textArea] :
         {std::pair<std::string, juce::Rectangle<float>>{"", {19.0f, 0.0f, 145.0f, 30.0f}},
          std::pair<std::string, juce::Rectangle<float>>{R"(display-icon="0")", {7.0f, 0.0f, 157.0f, 30.0f}}})
    {
        SCOPED_TRACE(attributes);
        NewSampleList& list = Samples(attributes);
        // Moves just the list's own drawing area 7 to the right, not the component, and then asks
        // for a new layout. A text from 12 with width 152 becomes 19 and 145, and one from 0 with
        // width 164 becomes 7 and 157, so its right edge stays put.
        list.ADrawable::SetBounds({7.0f, 0.0f, static_cast<float>(list.getWidth()), static_cast<float>(list.getHeight())});
        list.UpdateChildrenBounds();
        EXPECT_EQ(list.GetItem(1)->Text().GetBounds(), textArea);
    }

    // Each attribute has a value that can be recognised on the row; the row is never styled
    // directly.
    NewSampleList& list = Samples(R"(hover-bg-color="#ff555555" border="1" border-thickness="2" )"
                                  R"(rounded-corners-size="4")");
    NewSampleBrowserItem& row = *list.GetItem(0);
    EXPECT_EQ(row.HoverDrawable().Background().GetColour(), juce::Colour(0xff555555u));
    EXPECT_TRUE(row.GetBorderFlag());
    EXPECT_FLOAT_EQ(row.Border().GetThickness(), 2.0f);
    EXPECT_FLOAT_EQ(row.GetRoundedCornersSize(), 4.0f);
}

// The sample glyph and the folder glyph come from the list's attributes: a file row shows the
// sample glyph as its logo, a folder row of an explorer list the folder glyph, with the closed
// folder icon beside it, half a row further in; a row's text colour leaves that icon alone.
TEST_F(NewListsTest, RowGlyphsAndTheExplorerIcons)
{
    mGui.mTree.Touch("S/a.wav");
    NewSampleList& list = Samples(R"(sample-icon="s" folder-icon="f")");
    ASSERT_NE(list.GetItem(0)->GetLogo(), nullptr);
    EXPECT_EQ(list.GetItem(0)->GetLogo()->GetText(), "s");
    // A plain list has no folder icon, and the accessor answers with null, not with an empty icon.
    EXPECT_EQ(list.GetItem(0)->GetFolderIcon(), nullptr);

    struct Case
    {
        bool folder;
        std::string explorerText, folderText;
        int explorerX;
    };
    // The folder's glyph is moved in by 15, half of the 30-high row, to make room for the arrow. A
    // file row also has the arrow component, but with empty text, and its own glyph starts at 0.
    const Case cases[] = {{true, "f", Glyphs::GlyphText(Glyphs::kFolderClosed), 15}, {false, "s", "", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder ? "folder row" : "file row");
        NewSampleBrowserItem row("/x/Loops", false, false, list.GetRowStyle(), false, c.folder, true, false);
        // A row built by hand has no list to lay it out; setting its bounds places the icons that
        // are measured below.
        row.setBounds(0, 0, 200, 30);
        EXPECT_EQ(row.GetRemoveGlyph(), nullptr) << "explorer rows are never removed";
        EXPECT_EQ(row.GetLogo(), nullptr);
        ASSERT_NE(row.GetExplorerIcon(), nullptr);
        ASSERT_NE(row.GetFolderIcon(), nullptr);
        EXPECT_EQ(row.GetExplorerIcon()->GetText(), c.explorerText);
        EXPECT_EQ(row.GetFolderIcon()->GetText(), c.folderText);
        EXPECT_EQ(row.GetExplorerIcon()->getBounds(), juce::Rectangle<int>(c.explorerX, 0, 30, 30));
        EXPECT_FLOAT_EQ(row.GetExplorerIcon()->Text().GetFontSize(), 18.0f);
        EXPECT_EQ(row.GetFolderIcon()->getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
        EXPECT_FLOAT_EQ(row.GetFolderIcon()->Text().GetFontSize(), 12.0f) << "0.4 of the row height";
        // Given a colour of its own before the row's colour changes, so a row that passed its
        // colour on to this icon would turn it from blue to green.
        row.GetFolderIcon()->SetTextColour(juce::Colour(0xff0000ffu));
        row.SetItemTextColour(juce::Colour(0xff00ff00u));
        EXPECT_EQ(row.GetExplorerIcon()->Text().GetTextColour(), juce::Colour(0xff00ff00u));
        EXPECT_EQ(row.GetFolderIcon()->Text().GetTextColour(), juce::Colour(0xff0000ffu));
    }
}

TEST_F(NewListsTest, LockedRowsGetTheRemoveGlyphInSoundDesignMode)
{
    mGui.mTree.Touch("S/a.wav");
    // Points the known folders into the temporary tree for the length of this test, so a marker on
    // the machine itself cannot affect the result.
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, mGui.mTree.Path("known")};
    // The marker is read once per resources instance; a fresh one keeps the test's resources folder.
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    for (const char* marker : {"0", "1"})
    {
        SCOPED_TRACE(std::string("sound-design marker ") + marker);
        // Dropped in each round, or the second marker would never be read: the instance of the
        // first round already has its answer.
        Resources::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(resources);
        // Written after the new instance was created in the line above. That is early enough,
        // since the marker is not looked up until the rows are built.
        mGui.mTree.Touch(std::string("known/ProgramData/Corvane/") + kSoundDesignMarker, marker);
        NewSampleList& list = Build<NewSampleList>("newsamplelist", "");
        list.Populate(mGui.mTree.Path("S"), true, true, false);
        // The rows are filled as locked, which normally denies them the glyph; marker "1" lifts
        // that and "0" does not.
        EXPECT_EQ(list.GetItem(0)->GetRemoveGlyph() != nullptr, marker[0] == '1');
    }
    // Leaves a fresh instance with the original resources folder, so later tests see neither the
    // marker nor a default folder.
    Resources::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(resources);
}

// Hovering a row opens its remove glyph; leaving closes it.
TEST_F(NewListsTest, HoveringARowShowsItsRemoveGlyph)
{
    // Gives access to the protected hover handlers. Naming them through a derived type satisfies
    // the access check, and the resulting pointers still apply to an ordinary row, so no
    // HoverOpener is ever created.
    struct HoverOpener : NewSampleBrowserItem
    {
        static void Set(NewSampleBrowserItem& row, bool over, const juce::MouseEvent& event)
        {
            (row.*(over ? &HoverOpener::MouseEnteredGroup : &HoverOpener::MouseExitedGroup))(event);
        }
    };
    mGui.mTree.Touch("S/a.wav");
    NewSampleList& list = Samples();
    NewSampleBrowserItem& row = *list.GetItem(0);
    ASSERT_NE(row.GetRemoveGlyph(), nullptr);
    EXPECT_FALSE(row.GetRemoveGlyph()->isVisible());
    const juce::MouseEvent event = DeclarativeUI::MouseOn(row, {5.0f, 5.0f}, {5.0f, 5.0f});
    // Entering a second time shows that leaving did not disable the glyph for good.
    for (const bool over : {true, false, true})
    {
        HoverOpener::Set(row, over, event);
        EXPECT_EQ(row.GetRemoveGlyph()->isVisible(), over);
        EXPECT_EQ(row.IsHovered(), over);
    }
}

TEST_F(NewListsTest, AThinBorderDrawsNoSeparators)
{
    for (const char* file : {"S/a.wav", "S/b.wav"})
        mGui.mTree.Touch(file);
    // The border is switched on but is thinner than one pixel. The lines checked below are the
    // top, the boundary between the two rows and the bottom of the last row.
    NewSampleList& list = Samples(R"(border="1" border-thickness="0.5")");
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(image);
        list.DrawComponent(g);
    }
    for (const int y : {0, 30, 60})
        EXPECT_EQ(image.getPixelAt(10, y).getAlpha(), 0) << "line at " << y;
}

// Twenty rows of 30 in a 300-high view: a click reveals the row (half a row of margin), showing
// the list reveals the selected row with three rows of margin.
TEST_F(NewListsTest, ClicksAndShowingScrollTheRowIntoView)
{
    // The names all have two digits, so byte order equals numeric order and row 15 is 25.wav.
    for (int i = 10; i < 30; ++i)
        mGui.mTree.Touch("S/" + std::to_string(i) + ".wav");
    NewSampleList& list = Samples();
    // Twenty rows and the extra row height: 21 times 30.
    ASSERT_EQ(list.getHeight(), 630);
    auto& viewport = dynamic_cast<ZoomableComponent&>(*mGui.mBuilder->FindComponent("z")).GetViewport();
    const juce::MouseEvent event = DeclarativeUI::MouseOn(list, {1.0f, 1.0f}, {1.0f, 1.0f});
    // Read from the viewport instead of assuming 300, so the expected positions hold even if part
    // of the height is taken up.
    const int view = viewport.getViewHeight();
    // Row 15 covers 450 to 480, so its centre is 465. Adding the margin of 15 puts the row's
    // bottom edge exactly at the bottom of the view.
    list.onSmartComponentClicked(list.GetItem(15), event);
    EXPECT_EQ(viewport.getViewPositionY(), 465 + 15 - view) << "row centre 465 kept 15 above the bottom";
    // Scrolled back to the top so that showing the list has to move the view again; otherwise the
    // position left by the click could hide a missing scroll.
    viewport.setViewPosition(0, 0);
    list.SelectByName(mGui.mTree.Path("S/25.wav"), false);
    list.ShowingStateChanged(true);
    EXPECT_EQ(viewport.getViewPositionY(), 450 + 90 - view) << "row top 450 kept 90 above the bottom";
}

// Taking the focus on a click remembers whether the list wanted it (flag on and enabled);
// losing the focus gives that back.
TEST_F(NewListsTest, AClickTakesTheFocusAndLosingItRestoresTheFlag)
{
    mGui.mTree.Touch("S/a.wav");
    NewSampleList& list = Samples();
    const juce::MouseEvent event = DeclarativeUI::MouseOn(list, {1.0f, 1.0f}, {1.0f, 1.0f});
    // The order is: wants the focus, is enabled, and what is left after the focus is lost. In the
    // last case the list counts as not wanting the focus while disabled, so false is remembered
    // although its flag was set.
    const std::tuple<bool, bool, bool> cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const auto& [wants, enabled, restored] : cases)
    {
        SCOPED_TRACE(std::to_string(wants) + std::to_string(enabled));
        list.setWantsKeyboardFocus(wants);
        list.setEnabled(enabled);
        list.onSmartComponentClicked(list.GetItem(0), event);
        // JUCE reports a disabled component as not wanting the focus, so after the click the
        // answer is the enabled state.
        EXPECT_EQ(list.getWantsKeyboardFocus(), enabled);
        list.focusLost(juce::Component::focusChangedDirectly);
        // Enabled again before the check, because a disabled list would answer false whatever its
        // flag had been restored to.
        list.setEnabled(true);
        EXPECT_EQ(list.getWantsKeyboardFocus(), restored);
    }
}

// The colours each selection call gives: the selection recolours text, border (unless cued
// items show the pre-selection there), background and hover; the pre-selection only the border.
TEST_F(NewListsTest, SelectionAndPreSelectionColours)
{
    for (const char* file : {"S/a.wav", "S/b.wav"})
        mGui.mTree.Touch(file);
    // No two of these colours are equal, so a value that ends up in the wrong place is noticed.
    const std::string colours = R"(text-color-selected="#ff00ff00" border-color="#ff111111" )"
                                R"(border-color-selected="#ff222222" bg-color="#ff333333" )"
                                R"(bg-color-selected="#ff444444" hover-bg-color="#ff555555" )";
    // The order is text, border, background, hover background; the two expected vectors below
    // follow it.
    const auto look = [](NewSampleBrowserItem& row) {
        return std::vector<juce::uint32>{row.Text().GetTextColour().getARGB(), row.Border().GetColour().getARGB(),
                                         row.Background().GetColour().getARGB(),
                                         row.HoverDrawable().Background().GetColour().getARGB()};
    };
    const std::vector<juce::uint32> normal{0xffc0c0c0u, 0xff111111u, 0xff333333u, 0xff555555u};
    // Background and hover share one value: a selected row takes the selected background for both,
    // so hovering it changes nothing.
    const std::vector<juce::uint32> selected{0xff00ff00u, 0xff222222u, 0xff444444u, 0xff444444u};

    NewSampleList& list = Samples(colours);
    list.SelectByName(mGui.mTree.Path("S/b.wav"), false);
    EXPECT_EQ(look(*list.GetItem(0)), normal);
    EXPECT_EQ(look(*list.GetItem(1)), selected);
    // Pre-selecting row 0 moves the selected border away from row 1, while row 1 keeps the text
    // colour of the main selection. From here the two marks are on different rows.
    list.SelectByName(mGui.mTree.Path("S/a.wav"), true);
    EXPECT_EQ(list.GetItem(0)->Border().GetColour().getARGB(), 0xff222222u) << "the pre-selected border";
    EXPECT_EQ(list.GetItem(1)->Border().GetColour().getARGB(), 0xff111111u);
    EXPECT_EQ(list.GetItem(1)->Text().GetTextColour().getARGB(), 0xff00ff00u) << "the selection keeps its text";
    list.ClearSelection();
    EXPECT_EQ(look(*list.GetItem(1)), normal);
    EXPECT_EQ(list.GetSelectedIndex(false), 0u) << "clearing keeps the pre-selection";

    // The same calls in the other order with cue items on: the main selection on row 0 now leaves
    // the borders alone, so the selected border stays with the cued row 1.
    NewSampleList& cued = Samples(colours + R"(use-cue-item="1")");
    cued.SelectByName(mGui.mTree.Path("S/b.wav"), true);
    cued.SelectByName(mGui.mTree.Path("S/a.wav"), false);
    EXPECT_EQ(cued.GetItem(0)->Border().GetColour().getARGB(), 0xff111111u) << "the borders stay the cue's";
    EXPECT_EQ(cued.GetItem(1)->Border().GetColour().getARGB(), 0xff222222u);
    EXPECT_EQ(cued.GetItem(0)->Text().GetTextColour().getARGB(), 0xff00ff00u);

    for (const char* folder : {"Factory/F1", "Factory/F2"})
        mGui.mTree.MakeDir(folder);
    NewSampleBankList& banks = Build<NewSampleBankList>("newsamplebanklist", colours);
    // Set before the fill, which places this bank after the factory rows; rows 0 and 1 are
    // therefore F1 and F2.
    banks.SetDefaultUserBank("Mine");
    banks.Populate(mGui.mTree.Root(), true, false, false);
    banks.SelectByName("F2", false);
    EXPECT_EQ(look(*banks.GetItem(0)), normal);
    EXPECT_EQ(look(*banks.GetItem(1)), selected);
    banks.ClearSelection();
    EXPECT_EQ(look(*banks.GetItem(1)), normal);
    EXPECT_EQ(banks.GetSelectedIndex(true), NewSampleBrowserList::kNone);
}

// Stepping from the selection (or the pre-selection) activates the target row and marks it.
TEST_F(NewListsTest, SelectByStepActivatesAndMarksTheTargetRow)
{
    for (const char* file : {"S/a.wav", "S/b.wav", "S/c.wav"})
        mGui.mTree.Touch(file);
    NewSampleList& list = Samples(R"(use-cue-item="1")");
    constexpr std::size_t none = NewSampleBrowserList::kNone;
    // "main" chooses what is activated and marked: true loads, false cues. "which" chooses the
    // mark the step starts from, selection or pre-selection.
    struct Case
    {
        std::size_t start;
        long step;
        bool main, which;
        std::vector<std::string> calls;
        std::size_t marked;
    };
    // Without a start row the count begins just before row 0, so a step of 2 gives row 1 and 3
    // gives row 2, while -1 gives row 0. At row 0 a step of -1 stays and makes no call. Past the
    // end the start matters: two steps from row 1 wrap to row 0, but three steps from row 0 stop
    // at the last row.
    const std::vector<Case> cases{
        {none, 2, true, true, {"load b.wav 0"}, 1},   {none, -1, true, true, {"load a.wav 0"}, 0},
        {0, 3, true, true, {"load c.wav 0"}, 2},      {0, 1, true, true, {"load b.wav 0"}, 1},
        {0, -1, true, true, {}, 0},                   {1, 2, true, true, {"load a.wav 0"}, 0},
        {2, -1, true, true, {"load b.wav 0"}, 1},     {none, 3, false, false, {"cue c.wav"}, 2},
        {1, 1, false, false, {"cue c.wav"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + " step " + std::to_string(c.step));
        // Sets the starting mark anew for each case, since the step before it has moved the marks.
        list.SetSelectedIndex(c.start, c.which);
        mOwner.mCalls.clear();
        list.SelectByStep(c.step, c.main, c.which);
        EXPECT_EQ(mOwner.mCalls, c.calls);
        EXPECT_EQ(list.GetSelectedIndex(c.main), c.marked);
    }
}

TEST_F(NewListsTest, TheListNeedsThePopupAndAZoomableParent)
{
    // Placed at the top level, so its parent is not a zoomable component; the error names the list
    // by its title.
    const std::string list = R"(<newsamplelist title="l" x="0" y="0" w="200" h="300"/>)";
    EXPECT_NE(mGui.BuildComponents(list).find("Parent of SampleBrowserList \"l\" should be a zoomablecomponent"),
              std::string::npos);
    // The parent is right this time, and the final false leaves out the message popup, so the
    // build gets as far as the check for it.
    const std::string error = mGui.BuildComponents(
        R"(<zoomablecomponent title="z" attached_comp="l" x="0" y="0" w="200" h="300" zooming="0">)" + list +
            "</zoomablecomponent>",
        false);
    EXPECT_NE(error.find("Mandatory component MessagePopup not found"), std::string::npos) << error;
}

// Declared bank-row sizes replace the defaults; a padding of 0 counts as declared.
TEST_F(NewListsTest, BankRowSizesFromTheAttributes)
{
    for (const char* folder : {"Factory/A", "Factory/B"})
        mGui.mTree.MakeDir(folder);
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> second;
        int height;
    };
    // A margin of 10 leaves 190 of the 200 pixels, and a gap of 5 puts the second row at 35 and
    // makes the height 35 times 3, for two rows and one extra. Declared zeros give the full width
    // and rows that touch.
    const Case cases[] = {
        {R"(item-height="30" item-padding-x="10" item-padding-y="5")", {0, 35, 190, 30}, 35 * 3},
        {R"(item-height="30" item-padding-x="0" item-padding-y="0")", {0, 30, 200, 30}, 30 * 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NewSampleBankList& list = Build<NewSampleBankList>("newsamplebanklist", c.attributes);
        // No default user bank was set and there is no User folder, so the list holds the two
        // factory banks alone.
        list.Populate(mGui.mTree.Root(), true, false, false);
        ASSERT_EQ(Texts(list), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(list.GetItem(1)->getBounds(), c.second);
        EXPECT_EQ(list.getHeight(), c.height);
    }
}

TEST_F(NewListsTest, BankRowsLayoutAndKeys)
{
    // B10 and B2 show that the order goes by bytes and not by number: "1" comes before "2", so B10
    // is first.
    for (const char* folder : {"Factory/Strings", "Factory/Brass", "Factory/B10", "Factory/B2", "User/Mine"})
        mGui.mTree.MakeDir(folder);
    NewSampleBankList& list = Build<NewSampleBankList>("newsamplebanklist", R"(ignore-banks="Brass")");
    // No such folder exists yet. The fill creates it under User and lists it before Mine, although
    // it is empty.
    list.SetDefaultUserBank("My Bank");
    list.Populate(mGui.mTree.Root(), true, false, false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"B10", "B2", "Strings", "My Bank", "Mine"}));
    EXPECT_TRUE(fs::is_directory(mGui.mTree.Path("User/My Bank")));
    // One step is 34 plus 6, so the second row starts at 40. Five rows and one extra step give the
    // height of 240.
    EXPECT_EQ(list.GetItem(1)->getBounds(), juce::Rectangle<int>(0, 40, 184, 34)) << "34 high, 184 wide, gap 6";
    EXPECT_EQ(list.getHeight(), 40 * 6);
    // Row 0 is a factory bank and cannot be removed from the list; row 4 is the user bank Mine,
    // which can.
    EXPECT_EQ(list.GetItem(0)->GetRemoveGlyph(), nullptr);
    EXPECT_NE(list.GetItem(4)->GetRemoveGlyph(), nullptr);

    // Up without a selection takes the first row, Up again stays there silently, and Down goes on
    // to the second. Unlike cue items in a sample list, each move announces the bank at once.
    const std::vector<std::pair<int, std::string>> keys{{juce::KeyPress::upKey, "bank B10 factory"},
                                                        {juce::KeyPress::upKey, ""},
                                                        {juce::KeyPress::downKey, "bank B2 factory"}};
    for (const auto& [key, call] : keys)
    {
        mOwner.mCalls.clear();
        Press(list, key);
        EXPECT_EQ(mOwner.mCalls, call.empty() ? std::vector<std::string>{} : std::vector<std::string>{call});
    }
    // Placed on the last row, so that Down has to wrap. Right then hands over to the sample list
    // and does not move the selection.
    list.SetSelectedIndex(4, true);
    mOwner.mCalls.clear();
    Press(list, juce::KeyPress::downKey);
    Press(list, juce::KeyPress::rightKey);
    EXPECT_EQ(mOwner.mCalls, (std::vector<std::string>{"bank B10 factory", "move"})) << "the last row wraps";

    list.RequestRemove(*list.GetItem(4));
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(),
              "Are you sure you want to delete bank Mine? All presets using samples coming from this bank will be "
              "affected.\nIf any samples of this bank were used in the current preset, they will be removed from "
              "their slots.");
}

// A bank click brings its row into view (the row's bottom at the view's bottom) and takes the
// keyboard focus, which losing it gives back.
TEST_F(NewListsTest, ABankClickRevealsItsRowAndTakesTheFocus)
{
    // Ten banks, B10 to B19, fill rows 0 to 9. At 40 per row the last one starts at 360 and ends
    // at 394, below the first 300 pixels.
    for (int i = 10; i < 20; ++i)
        mGui.mTree.MakeDir("Factory/B" + std::to_string(i));
    NewSampleBankList& list = Build<NewSampleBankList>("newsamplebanklist", "");
    list.SetDefaultUserBank("Mine");
    list.Populate(mGui.mTree.Root(), true, false, false);
    NewSampleBrowserItem& last = *list.GetItem(9);
    ASSERT_EQ(last.GetText(), "B19");
    ASSERT_EQ(last.getBounds(), juce::Rectangle<int>(0, 360, 184, 34));
    auto& viewport = dynamic_cast<ZoomableComponent&>(*mGui.mBuilder->FindComponent("z")).GetViewport();
    // Off before the click, so the test can tell taking the focus, which turns it on, from giving
    // it back, which turns it off again.
    list.setWantsKeyboardFocus(false);
    mOwner.mCalls.clear();
    list.onSmartComponentClicked(&last, DeclarativeUI::MouseOn(list, {1.0f, 1.0f}, {1.0f, 1.0f}));
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"bank B19 factory"});
    // Here the row's bottom edge meets the bottom of the view with no margin added, unlike a click
    // in the sample list.
    EXPECT_EQ(viewport.getViewPositionY(), 394 - viewport.getViewHeight());
    EXPECT_TRUE(list.getWantsKeyboardFocus());
    list.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(list.getWantsKeyboardFocus());
}

TEST_F(NewListsTest, BankRowsOfASubfolderKeepTheSelectedRow)
{
    for (const char* folder : {"Factory/Sub/F1", "Factory/Sub/Mine", "Factory/Top", "User/Sub/U1"})
        mGui.mTree.MakeDir(folder);
    NewSampleBankList& list = Build<NewSampleBankList>("newsamplebanklist", "");
    // The factory and the user banks are both read from this subfolder, so Factory/Top is left
    // out. Set before the fill, as it decides which folders are read.
    list.SetBankSubfolder("Sub");
    list.SetDefaultUserBank("Mine");
    list.Populate(mGui.mTree.Root(), true, false, false);
    // The two rows called Mine are different banks: the first is the factory folder, the second
    // the default user bank that the fill has just created.
    ASSERT_EQ(Texts(list), (std::vector<std::string>{"F1", "Mine", "Mine", "U1"}));
    EXPECT_TRUE(fs::is_directory(mGui.mTree.Path("User/Sub/Mine"))) << "the default user bank, in the subfolder";

    // A factory bank named like the default user bank is announced as a user bank.
    const std::vector<std::pair<std::size_t, std::string>> clicks{{0, "bank F1 factory"}, {1, "bank Mine"}};
    for (const auto& [row, call] : clicks)
    {
        mOwner.mCalls.clear();
        list.ItemClicked(list.GetItem(row), true);
        EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{call});
        EXPECT_EQ(list.GetSelectedRow(), list.GetItem(row));
    }

    list.SelectByName("U1", true);
    EXPECT_EQ(list.GetSelectedRow(), list.GetItem(3));
    // The refill makes new row objects. A U1 row exists again, but the remembered one is gone, so
    // null is the right answer and a kept pointer would dangle.
    list.Populate(mGui.mTree.Root(), true, false, false);
    EXPECT_EQ(list.GetSelectedRow(), nullptr) << "a row the refill dropped is forgotten";
}

TEST_F(NewListsTest, TheUserFolderListReadsTheRegisteredFolders)
{
    NewSampleBankList& list = Build<NewSampleBankList>("newsamplebanklist", "");
    // Makes the list read the registered folders instead of the Factory and User banks; without it
    // the two registrations below would not show up.
    list.SetFactoryList(false);
    const std::string root = mGui.mTree.Root();
    // Registration takes the path as text: neither folder exists on disk, and both still get a
    // row.
    ASSERT_TRUE(SampleBrowserFiles::RegisterUserFolder(root, "/d/Loops"));
    ASSERT_TRUE(SampleBrowserFiles::RegisterUserFolder(root, "/e/Kits"));
    list.Populate(root, true, false, false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Loops", "Kits"})) << "in registration order";
    // The row shows the last folder of the path, but its key is the whole path. The key is what
    // the owner receives, so folders of the same name in different places stay distinct.
    EXPECT_EQ(list.GetItem(0)->GetKey(), "/d/Loops");
    mOwner.mCalls.clear();
    list.ItemClicked(list.GetItem(1), true);
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"bank /e/Kits"});

    // A registered folder's row asks for its removal through its glyph.
    Button* glyph = list.GetItem(0)->GetRemoveGlyph();
    ASSERT_NE(glyph, nullptr);
    // No mouse hovers the row, so the glyph has to be made visible by hand.
    glyph->setVisible(true);
    const juce::MouseEvent press = DeclarativeUI::MouseOn(*glyph, {5.0f, 5.0f}, {5.0f, 5.0f});
    glyph->mouseDown(press);
    glyph->mouseUp(press);
    ASSERT_TRUE(mGui.Popup().isVisible());
    mOwner.mCalls.clear();
    // Button 0 is Ok. The owner is told just then, not when the question appears.
    mGui.Popup().OnButtonClicked(mGui.Popup().GetButtonComponent(0));
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"remove bank /d/Loops"});

    LogCapture log({"internal"});
    // The stream is a temporary: it is closed at the end of this statement, so the text is on disk
    // before the list reads it. It replaces the file the registrations wrote.
    std::ofstream(mGui.mTree.Path(SampleBrowserFiles::kUserFolderFileName)) << "not xml at all";
    list.Populate(root, true, false, false);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_TRUE(log.Contains("Cannot parse folder_explorer_path.xml file. File is corupted."));
}

// ---- the folder explorer ------------------------------------------------------------------------

class FolderExplorerTest : public NewListsTest
{
protected:
    // At the top level the rows are the folders Bass and Drums, then the files A and b, capitals
    // first. Drums holds the folder Kicks and the file Snare, which gives the tests two levels to
    // open.
    void SetUp() override
    {
        for (const char* file : {"S/b.wav", "S/A.wav", "S/Bass/bass.wav", "S/Drums/Snare.wav", "S/Drums/Kicks/k1.wav",
                                 "S/Drums/Kicks/k2.wav"})
            mGui.mTree.Touch(file);
    }
    SampleFolderExplorer& Explorer(const std::string& attributes = "")
    {
        // The explorer look is switched on before the fill, because rows get their icons when they
        // are made.
        SampleFolderExplorer& explorer = Build<SampleFolderExplorer>("samplefolderexplorer", attributes);
        explorer.SetExplorer(true);
        explorer.Populate(mGui.mTree.Path("S"), true, false, false);
        return explorer;
    }
    // One dot for each level: Kicks inside Drums is ".Kicks" and k1 inside Kicks is "..k1", so one
    // comparison covers labels, order and depth.
    static std::vector<std::string> Rows(const NewSampleBrowserList& list)
    {
        std::vector<std::string> rows;
        for (const auto& item : list.GetItems())
            rows.push_back(std::string(static_cast<std::size_t>(item->GetDepth()), '.') + item->GetText());
        return rows;
    }
    // Finds the first row with this label. The search is repeated for each use, because opening,
    // closing or refilling replaces rows and an older reference could dangle. If none matches, the
    // test is marked as failed and goes on with row 0, which requires a list that is not empty.
    NewSampleBrowserItem& Row(const NewSampleBrowserList& list, const std::string& text)
    {
        for (const auto& item : list.GetItems())
            if (item->GetText() == text)
                return *item;
        ADD_FAILURE() << text;
        return *list.GetItem(0);
    }
};

TEST_F(FolderExplorerTest, FoldersOpenInPlaceAndReopenAfterARefill)
{
    SampleFolderExplorer& explorer = Explorer();
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", "A", "b"}));
    EXPECT_NE(explorer.GetItem(1)->GetFolderIcon(), nullptr);
    EXPECT_EQ(explorer.GetItem(1)->GetRemoveGlyph(), nullptr) << "no removal in the explorer look";

    // Reads the row anew each time, so it always reports the icon of the row now in the list.
    const auto icon = [&](const char* name) { return Row(explorer, name).GetFolderIcon()->GetText(); };
    const std::string closed = juce::String::charToString(0xEA48).toStdString();
    const std::string open = juce::String::charToString(0xEA46).toStdString();
    EXPECT_EQ(icon("Drums"), closed);
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", ".Kicks", ".Snare", "A", "b"}));
    EXPECT_EQ(icon("Drums"), open) << "an open folder shows the open glyph";
    EXPECT_EQ(icon("Bass"), closed);
    // Kicks is at depth 1 and moves in by one offset, 20 by default; rows at depth 0 start at 0.
    EXPECT_EQ(Row(explorer, "Kicks").getX(), 20) << "one level indented by the default offset";
    // Two rows were inserted, making six, and the list keeps its extra row height: seven times 30.
    EXPECT_EQ(explorer.getHeight(), 30 * 7);
    explorer.ItemClicked(&Row(explorer, "Kicks"), false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", ".Kicks", "..k1", "..k2", ".Snare", "A", "b"}));
    // The chain of open folders from the top down, as names and not as paths. The refill below
    // follows it to open the same folders again.
    EXPECT_EQ(explorer.GetExpandedPath(), (std::vector<std::string>{"Drums", "Kicks"}));

    explorer.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", ".Kicks", "..k1", "..k2", ".Snare", "A", "b"}))
        << "the chain is reopened after a refill";

    // A second click closes the folder: k1 and k2 go, while Snare, which belongs to Drums, stays.
    explorer.ItemClicked(&Row(explorer, "Kicks"), false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", ".Kicks", ".Snare", "A", "b"}));
    EXPECT_EQ(icon("Kicks"), closed) << "a closed folder shows the closed glyph again";
    explorer.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", ".Kicks", ".Snare", "A", "b"}))
        << "after Kicks was closed only Drums is reopened";
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", "A", "b"})) << "exactly its rows go";
    explorer.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", "A", "b"}));
}

TEST_F(FolderExplorerTest, WithoutTheExplorerLookFolderRowsShowTheirLockAsALogo)
{
    SampleFolderExplorer& explorer = Build<SampleFolderExplorer>("samplefolderexplorer", "");
    explorer.SetExplorer(false);
    // Filled as locked with the explorer look off. The folder rows then have a logo that tells
    // their lock state and neither arrow nor remove glyph.
    explorer.Populate(mGui.mTree.Path("S"), true, true, false);
    const std::string featured = juce::String::charToString(0xE900).toStdString();
    const std::string user = juce::String::charToString(0xEA82).toStdString();
    NewSampleBrowserItem& drums = Row(explorer, "Drums");
    ASSERT_NE(drums.GetLogo(), nullptr);
    EXPECT_EQ(drums.GetLogo()->GetText(), featured) << "a locked folder";
    EXPECT_EQ(drums.GetFolderIcon(), nullptr) << "no arrow";
    EXPECT_EQ(drums.GetRemoveGlyph(), nullptr);
    // Rows made by opening a folder do not inherit its lock. Kicks therefore shows the user glyph
    // and can be removed, although Drums around it is locked.
    explorer.ItemClicked(&drums, false);
    NewSampleBrowserItem& kicks = Row(explorer, "Kicks");
    EXPECT_FALSE(kicks.IsLocked()) << "rows inserted by opening are never locked";
    ASSERT_NE(kicks.GetLogo(), nullptr);
    EXPECT_EQ(kicks.GetLogo()->GetText(), user);
    EXPECT_NE(kicks.GetRemoveGlyph(), nullptr);
}

TEST_F(FolderExplorerTest, TheFolderOffsetIndentsEachLevelUpToTheLargestDouble)
{
    SampleFolderExplorer& explorer = Explorer(R"(folder-item-offsetx="35")");
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    EXPECT_EQ(Row(explorer, "Kicks").getX(), 35);
    // Any finite double is accepted; beyond the largest double the reader's error stands. An
    // indent beyond the pixel range is held at its largest value, and the row keeps no width.
    for (const char* accepted : {"10^301", "10^308"})
    {
        SCOPED_TRACE(accepted);
        // The attribute is read as an expression, so 10^308 is a power and still a finite double.
        SampleFolderExplorer& wide = Explorer(std::string(R"(folder-item-offsetx=")") + accepted + "\"");
        wide.ItemClicked(&Row(wide, "Drums"), false);
        // One level times such an offset does not fit an int, so the position is held at the
        // largest one. The row then starts far beyond the list's 200 pixels and has no width left.
        // Drums at depth 0 stays at 0 whatever the offset.
        EXPECT_EQ(Row(wide, "Kicks").getX(), INT32_MAX);
        EXPECT_EQ(Row(wide, "Kicks").getWidth(), 0);
        EXPECT_EQ(Row(wide, "Drums").getX(), 0);
    }
}

TEST_F(FolderExplorerTest, TheKeysMoveACursorOfTheirOwn)
{
    SampleFolderExplorer& explorer = Explorer();
    // Without a click there is no cursor, and the key is passed on instead of starting at row 0 as
    // the plain list does.
    EXPECT_FALSE(explorer.keyPressed(juce::KeyPress(juce::KeyPress::downKey))) << "before the first click";
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    mOwner.mCalls.clear();
    struct Step
    {
        int key;
        std::size_t cursor;
        std::vector<std::string> calls;
    };
    // Rows: Bass, Drums, .Kicks, .Snare, A, b; the cursor is on Drums.
    const std::vector<Step> steps{
        {juce::KeyPress::downKey, 2, {}},
        {juce::KeyPress::downKey, 3, {"cue Snare.wav"}},
        {juce::KeyPress::upKey, 2, {}},
        {juce::KeyPress::rightKey, 2, {}},
        {juce::KeyPress::leftKey, 2, {}},
        {juce::KeyPress::upKey, 1, {}},
        {juce::KeyPress::upKey, 0, {}},
        {juce::KeyPress::upKey, 0, {}},
        {juce::KeyPress::leftKey, 0, {"focus"}},
    };
    for (const Step& step : steps)
    {
        mOwner.mCalls.clear();
        Press(explorer, step.key);
        EXPECT_EQ(explorer.GetCurrentIndex(), step.cursor);
        EXPECT_EQ(mOwner.mCalls, step.calls);
    }
    EXPECT_FALSE(explorer.keyPressed(juce::KeyPress('x')));

    // Return on a file row loads the pre-selected Snare.wav and moves the cursor to it.
    explorer.SelectByName(mGui.mTree.Path("S/Drums/Snare.wav"), true);
    explorer.ItemClicked(&Row(explorer, "A"), true);
    mOwner.mCalls.clear();
    Press(explorer, juce::KeyPress::returnKey);
    // The depth is 1 because Snare lies one folder below the listed one.
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"load Snare.wav 1"});
    EXPECT_EQ(explorer.GetCurrentIndex(), explorer.GetSelectedIndex(true));
    EXPECT_EQ(explorer.GetItem(explorer.GetCurrentIndex())->GetText(), "Snare");
}

// A folder click makes the explorer want the keys; a handled key brings the cursor's row into view.
TEST_F(FolderExplorerTest, AFolderClickWantsTheKeysAndTheKeysScrollTheCursorIntoView)
{
    // Twenty more files make the list far longer than the view, which is 300 high.
    for (int i = 10; i < 30; ++i)
        mGui.mTree.Touch("S/" + std::to_string(i) + ".wav");
    SampleFolderExplorer& explorer = Explorer();
    auto& viewport = dynamic_cast<ZoomableComponent&>(*mGui.mBuilder->FindComponent("z")).GetViewport();
    explorer.setWantsKeyboardFocus(false);
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    EXPECT_TRUE(explorer.getWantsKeyboardFocus());
    // Back to the top, so that the scrolling seen below is caused by the keys.
    viewport.setViewPosition(0, 0);
    for (int i = 0; i < 20; ++i)
        Press(explorer, juce::KeyPress::downKey);
    // The click left the cursor on row 1, and twenty moves down take it to row 21.
    ASSERT_EQ(explorer.GetCurrentIndex(), 21u);
    EXPECT_GT(viewport.getViewPositionY(), 0) << "row 21 lies below the first 300 pixels";
    // Row 21 covers 630 to 660. This check and the next require the whole row to be inside the
    // view without fixing the exact position.
    EXPECT_LE(viewport.getViewPositionY(), 21 * 30);
    EXPECT_GE(viewport.getViewPositionY() + viewport.getViewHeight(), 22 * 30);
}

TEST_F(FolderExplorerTest, TheKeysOpenAndCloseTheFolderUnderTheCursor)
{
    SampleFolderExplorer& explorer = Explorer();
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    ASSERT_EQ(explorer.GetCurrentIndex(), 1u);
    struct Step
    {
        int key;
        std::size_t cursor;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> drumsOpen{"Bass", "Drums", ".Kicks", ".Snare", "A", "b"};
    const std::vector<std::string> kicksOpen{"Bass", "Drums", ".Kicks", "..k1", "..k2", ".Snare", "A", "b"};
    // Right just opens and Left just closes, so repeating either changes nothing, while Return
    // toggles. Closing Drums leaves four rows, and Down stays on the last of them, where the plain
    // list would wrap.
    const std::vector<Step> steps{
        {juce::KeyPress::downKey, 2, drumsOpen},
        {juce::KeyPress::rightKey, 2, kicksOpen},
        {juce::KeyPress::rightKey, 2, kicksOpen}, // already open
        {juce::KeyPress::leftKey, 2, drumsOpen},
        {juce::KeyPress::leftKey, 2, drumsOpen}, // a closed deeper folder stays
        {juce::KeyPress::returnKey, 2, kicksOpen},
        {juce::KeyPress::returnKey, 2, drumsOpen},
        {juce::KeyPress::upKey, 1, drumsOpen},
        {juce::KeyPress::returnKey, 1, {"Bass", "Drums", "A", "b"}},
        {juce::KeyPress::downKey, 2, {"Bass", "Drums", "A", "b"}},
        {juce::KeyPress::downKey, 3, {"Bass", "Drums", "A", "b"}},
        {juce::KeyPress::downKey, 3, {"Bass", "Drums", "A", "b"}}, // the last row
    };
    // Counted by index so that the trace can name the step; the steps depend on one another, so
    // the first failure is the one to look at.
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_TRUE(explorer.keyPressed(juce::KeyPress(steps[i].key)));
        EXPECT_EQ(explorer.GetCurrentIndex(), steps[i].cursor);
        EXPECT_EQ(Rows(explorer), steps[i].rows);
    }
}

TEST_F(FolderExplorerTest, OneCharacterFolderNamesAreNotRemembered)
{
    for (const char* file : {"T/X/x.wav", "T/Yy/y.wav"})
        mGui.mTree.Touch(file);
    SampleFolderExplorer& explorer = Build<SampleFolderExplorer>("samplefolderexplorer", "");
    explorer.SetExplorer(true);
    explorer.Populate(mGui.mTree.Path("T"), true, false, false);
    explorer.ItemClicked(&Row(explorer, "Yy"), false);
    EXPECT_EQ(explorer.GetExpandedPath(), (std::vector<std::string>{"Yy"}));
    // Opening X empties the remembered chain: X itself is not stored, and Yy is dropped with it.
    // Both folders stay open in the rows, so the chain and the rows no longer agree.
    explorer.ItemClicked(&Row(explorer, "X"), false);
    EXPECT_TRUE(explorer.GetExpandedPath().empty());
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"X", ".x", "Yy", ".y"}));
}

// Right on a file row activates the pre-selected row (row 0 without one) as a cue and keeps it
// pre-selected; a key that moves the cursor moves the selected border with it.
TEST_F(FolderExplorerTest, RightOnAFileRowCuesThePreSelectionAndTheBorderFollowsTheCursor)
{
    SampleFolderExplorer& explorer =
        Explorer(R"(use-cue-item="1" border-color="#ff111111" border-color-selected="#ff222222")");
    ASSERT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Drums", "A", "b"}));
    // Puts the cursor on a file row. Right behaves differently on a folder, which it would open.
    explorer.ItemClicked(&Row(explorer, "A"), true);
    explorer.SelectByName(mGui.mTree.Path("S/b.wav"), true);
    mOwner.mCalls.clear();
    Press(explorer, juce::KeyPress::rightKey);
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"cue b.wav"});
    EXPECT_EQ(explorer.GetSelectedIndex(false), 3u);
    EXPECT_EQ(explorer.GetCurrentIndex(), 3u) << "the cursor follows the activated row";

    // Takes the pre-selection away, so Right has to fall back to row 0. That row is the folder
    // Bass, and activating it opens it instead of cueing anything.
    explorer.SetSelectedIndex(NewSampleBrowserList::kNone, false);
    explorer.ItemClicked(&Row(explorer, "A"), true);
    mOwner.mCalls.clear();
    Press(explorer, juce::KeyPress::rightKey);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", ".bass", "Drums", "A", "b"})) << "row 0 opened";
    EXPECT_EQ(explorer.GetSelectedIndex(false), 0u);

    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    // Read after opening Drums. The new rows come below it, so this index stays right, and the row
    // above is the file bass inside Bass.
    const std::size_t drums = explorer.GetCurrentIndex();
    Press(explorer, juce::KeyPress::upKey);
    EXPECT_EQ(explorer.GetItem(drums - 1)->Border().GetColour(), juce::Colour(0xff222222u));
    Press(explorer, juce::KeyPress::downKey);
    // The border has to leave the old row as well as appear on the new one, or two rows would look
    // current.
    EXPECT_EQ(explorer.GetItem(drums - 1)->Border().GetColour(), juce::Colour(0xff111111u)) << "the row left behind";
    EXPECT_EQ(explorer.GetItem(drums)->Border().GetColour(), juce::Colour(0xff222222u));
}

// The folders opened before a refill are opened again, and the cursor stays where it was; a
// folder of that path that is gone ends the re-opening.
TEST_F(FolderExplorerTest, ARefillKeepsTheCursorAndStopsReopeningAtAMissingFolder)
{
    SampleFolderExplorer& explorer = Explorer();
    explorer.ItemClicked(&Row(explorer, "Drums"), false);
    explorer.ItemClicked(&Row(explorer, "Kicks"), false);
    ASSERT_EQ(explorer.GetExpandedPath(), (std::vector<std::string>{"Drums", "Kicks"}));
    // The cursor is on Kicks, row 2. After the refill the two folders are open again, so the same
    // index still means the same row and Down reaches k1.
    const std::size_t cursor = explorer.GetCurrentIndex();
    explorer.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(explorer.GetCurrentIndex(), cursor);
    mOwner.mCalls.clear();
    Press(explorer, juce::KeyPress::downKey);
    EXPECT_EQ(explorer.GetCurrentIndex(), cursor + 1);
    EXPECT_EQ(mOwner.mCalls, std::vector<std::string>{"cue k1.wav"});

    fs::remove_all(mGui.mTree.Path("S/Drums"));
    // A new top-level folder with the name of the second link in the chain. Reopening has to end
    // at the missing Drums; if it skipped that and went on, this unrelated Kicks would be opened.
    mGui.mTree.Touch("S/Kicks/x.wav");
    explorer.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"Bass", "Kicks", "A", "b"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
