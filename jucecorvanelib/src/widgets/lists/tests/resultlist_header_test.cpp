// The result-list header over a small concrete header built by the real builder: its column
// children, the sort glyphs and direction, the option menu, the label components and what it
// paints.

#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FixtureResultListHeader;

namespace
{

const juce::Colour kHeaderBackground(0xFF202020);
const juce::Colour kOwnText(0xFFFFFFFF);
const juce::Colour kGrey(0xFF808080);

struct HeaderLog : ResultListHeader::IListener
{
    std::vector<std::string> events;
    void OnColumnOptionChanged(int column, int option, bool byUser) override
    {
        events.push_back("option " + std::to_string(column) + " " + std::to_string(option) + (byUser ? " user" : ""));
    }
    void OnSortChanged(int column, int option, bool descending) override
    {
        events.push_back("sort " + std::to_string(column) + " " + std::to_string(option) +
                         (descending ? " descending" : " ascending"));
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

/// Answers the option menu with a chosen item id, recording the items it was shown.
struct MenuAnswer
{
    int answer = 0;
    int shown = 0;
    std::vector<std::string> items; ///< text, "*" appended when ticked
    MenuRunner::Shower previous;

    MenuAnswer()
    {
        previous = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                std::function<void(int)> done) {
            ++shown;
            items.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.push_back(it.getItem().text.toStdString() + (it.getItem().isTicked ? "*" : ""));
            done(answer);
        });
    }
    ~MenuAnswer() { MenuRunner::SetShower(std::move(previous)); }
};

class ResultListHeaderTest : public test::ResultListBuilderFixture
{
protected:

    /// The header "H", 200 x 40: a label component for column 1, sort buttons for both columns
    /// and a select button for column 2; `changes` alter its attributes.
    FixtureResultListHeader& BuildHeader(const std::map<std::string, std::string>& changes = {})
    {
        std::map<std::string, std::string> attributes = test::FixtureStyleAttributes();
        attributes.insert({{"title", "H"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "40"},
                           {"bg-color", "#FF202020"}, {"text-color", "#FFFFFFFF"}});
        for (const auto& [name, value] : changes)
            attributes[name] = value;
        const std::string button = " y='22' w='16' h='16' icon-text='&#xF0D7;' icon-fontsize='16'/>";
        const std::string children = "<smartcomponent title='H Header Component 1' x='40' y='20' w='50' h='20'/>"
                                     "<icon-button title='H Sort Button 1' x='100'" + button +
                                     "<icon-button title='H Sort Button 2' x='180'" + button +
                                     "<button title='H Sel Button 2' x='160' y='24' w='12' h='12'/>";
        EXPECT_TRUE(Build(test::FixtureElement("fixture-resultlist-header", attributes, children)))
            << mBuilder->GetLastError();
        auto* header = dynamic_cast<FixtureResultListHeader*>(mBuilder->FindComponent("H"));
        if (header == nullptr)
            throw std::runtime_error("no header");
        header->AddListener(&mLog);
        return *header;
    }
    Button& Child(const std::string& name) { return *dynamic_cast<Button*>(mBuilder->FindComponent(name)); }
    /// A real press and release on the component.
    static void Click(juce::Component& c)
    {
        const juce::Point<float> at(3.0f, 3.0f);
        c.mouseDown(MouseOn(c, at, at));
        c.mouseUp(MouseOn(c, at, at));
    }
    static juce::Image Snapshot(juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds(), true); }

    HeaderLog mLog;
};

TEST_F(ResultListHeaderTest, SortButtonsFlipTheGlyphAndSelectTheirColumn)
{
    FixtureResultListHeader& header = BuildHeader();
    Button& sort1 = Child("H Sort Button 1");
    Button& sort2 = Child("H Sort Button 2");
    ASSERT_EQ(header.GetColumns()[0].mSortButton, &sort1);
    EXPECT_EQ(header.GetColumns()[1].mSelectButton, &Child("H Sel Button 2"));
    EXPECT_EQ(header.GetColumns()[1].mHeaderComponent, nullptr);
    EXPECT_EQ(header.GetSelectedColumn(), 0u);
    EXPECT_EQ(header.GetWidthAtLoad(), 200.0f);

    const std::string down = juce::String::charToString(juce::juce_wchar(0xF0D7)).toStdString();
    const std::string up = juce::String::charToString(juce::juce_wchar(0xF0D8)).toStdString();
    Click(sort1);
    EXPECT_EQ(sort1.GetIcon().mText, up);
    Click(sort1);
    EXPECT_EQ(sort1.GetIcon().mText, down);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"sort 0 0 descending", "sort 0 0 ascending"}));

    // Another column's sort button keeps that column's direction and selects it.
    Click(sort2);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"sort 1 0 ascending"}));
    EXPECT_EQ(header.GetSelectedColumn(), 1u);
    EXPECT_EQ(sort2.GetIcon().mText, down);
    EXPECT_EQ(sort2.Text().GetTextColour(), kOwnText);
    EXPECT_EQ(sort1.Text().GetTextColour(), kGrey);

    // The sort button of a column with a label component shows only while it is selected; one
    // without a label component always shows.
    EXPECT_FALSE(sort1.isVisible());
    EXPECT_TRUE(sort2.isVisible());
    header.SetSelectedColumn(0);
    EXPECT_TRUE(sort1.isVisible());
    EXPECT_TRUE(sort2.isVisible());
    header.SetSelectedColumn(2);
    EXPECT_EQ(header.GetSelectedColumn(), 0u) << "outside the columns: nothing";

    // The glyphs as drawn: the descending caret points up, the ascending one down.
    // The lit width of the glyph's first row against its last: a caret pointing down is wide at
    // the top, one pointing up at the bottom.
    const auto topMinusBottom = [](const juce::Image& image) {
        std::vector<int> widths;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            int lit = 0;
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
            if (lit > 0)
                widths.push_back(lit);
        }
        return widths.size() < 2 ? 0 : widths.front() - widths.back();
    };
    const juce::Image ascending = Snapshot(sort1);
    KeepWidgetSnapshot(ascending.rescaled(48, 48, juce::Graphics::lowResamplingQuality), "resultlist_sort_glyph_up");
    Click(sort1);
    const juce::Image descending = Snapshot(sort1);
    KeepWidgetSnapshot(descending.rescaled(48, 48, juce::Graphics::lowResamplingQuality), "resultlist_sort_glyph");
    EXPECT_GT(topMinusBottom(ascending), 2) << "ascending: the caret points down";
    EXPECT_LT(topMinusBottom(descending), -2) << "descending: the caret points up";
}

// A sort button shows its column's direction after every click, whatever text it was given:
// a column that is not selected keeps its direction and still gets its glyph.
TEST_F(ResultListHeaderTest, EverySortClickShowsTheColumnsDirection)
{
    BuildHeader();
    Button& sort1 = Child("H Sort Button 1");
    Button& sort2 = Child("H Sort Button 2");
    const std::string down = juce::String::charToString(juce::juce_wchar(0xF0D7)).toStdString();
    const std::string up = juce::String::charToString(juce::juce_wchar(0xF0D8)).toStdString();
    Click(sort1); // column 0 descending
    sort2.SetIconText("x");
    Click(sort2);
    EXPECT_EQ(sort2.GetIcon().mText, down) << "column 1 ascending, unchanged";
    sort1.SetIconText("");
    ASSERT_FALSE(sort1.GetIcon().mShown);
    Click(sort1);
    EXPECT_EQ(sort1.GetIcon().mText, up) << "column 0 kept its descending direction";
    EXPECT_TRUE(sort1.GetIcon().mShown);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"sort 0 0 descending", "sort 1 0 ascending", "sort 0 0 descending"}));
}

TEST_F(ResultListHeaderTest, OptionMenu)
{
    FixtureResultListHeader& header = BuildHeader();
    Button& select = Child("H Sel Button 2");
    MenuAnswer menu;

    // Another column's option: the option, then that column becomes the sort column.
    menu.answer = 3;
    Click(select);
    EXPECT_EQ(menu.items, (std::vector<std::string>{"BANK*", "TYPE", "DESIGNER"}));
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"option 1 2 user", "sort 1 2 ascending"}));
    EXPECT_EQ(header.GetColumns()[1].mLabel, "DESIGNER");
    EXPECT_EQ(header.GetSelectedColumn(), 1u);

    // The selected column's option: only the option.
    menu.answer = 2;
    Click(select);
    EXPECT_EQ(menu.items, (std::vector<std::string>{"BANK", "TYPE", "DESIGNER*"}));
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"option 1 1 user"}));
    EXPECT_EQ(header.GetColumns()[1].mOptionIndex, 1u);

    // A dismissed menu changes nothing; a column with one option shows none.
    menu.answer = 0;
    Click(select);
    EXPECT_TRUE(mLog.Take().empty());
    EXPECT_EQ(header.GetColumns()[1].mLabel, "TYPE");
    header.UseOneOption();
    const int shown = menu.shown;
    Click(select);
    EXPECT_EQ(menu.shown, shown);
    EXPECT_TRUE(mLog.Take().empty());
}

TEST_F(ResultListHeaderTest, LabelComponentSortsAndHighlights)
{
    FixtureResultListHeader& header = BuildHeader();
    SmartComponent& label = *mBuilder->FindComponent("H Header Component 1");
    Click(Child("H Sort Button 2"));
    mLog.Take();
    EXPECT_EQ(label.Text().GetTextColour(), kGrey);

    // Not the selected column: it becomes it, reporting what it shows, then the sort.
    Click(label);
    EXPECT_EQ(header.GetSelectedColumn(), 0u);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"option 0 0 user", "sort 0 0 ascending"}));
    // The selected column: the direction flips, with the glyph of its sort button.
    Click(label);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"sort 0 0 descending"}));
    EXPECT_EQ(Child("H Sort Button 1").GetIcon().mText,
              juce::String::charToString(juce::juce_wchar(0xF0D8)).toStdString());

    // Hover: the header's text colour, back to grey on exit unless selected.
    header.SetSelectedColumn(1);
    label.mouseEnter(MouseOn(label, {1, 1}, {1, 1}, {}));
    EXPECT_EQ(label.Text().GetTextColour(), kOwnText);
    label.mouseExit(MouseOn(label, {1, 1}, {1, 1}, {}));
    EXPECT_EQ(label.Text().GetTextColour(), kGrey);

    // The header hands the label to the component when it paints.
    Snapshot(header);
    EXPECT_EQ(label.GetText(), "NAME");
}

TEST_F(ResultListHeaderTest, PaintsTitleBandLabelsAndBar)
{
    FixtureResultListHeader& header = BuildHeader({{"padding-x", "0.05"}});
    const juce::Image plain = Snapshot(header);
    // Without a title the labels fill the whole height: column 2's label (not selected) in the
    // header colour, somewhere in the upper half too.
    bool labelInUpperHalf = false;
    for (int y = 0; y < 20 && !labelInUpperHalf; ++y)
        for (int x = 130; x < 180; ++x)
            labelInUpperHalf = labelInUpperHalf || plain.getPixelAt(x, y).getBrightness() > 0.3f;
    EXPECT_TRUE(labelInUpperHalf);
    // The bar 4 pixels above the bottom, from the padding on.
    EXPECT_EQ(plain.getPixelAt(10, 36), juce::Colour(0xFF00FF00));
    EXPECT_EQ(plain.getPixelAt(9, 36), kHeaderBackground);
    EXPECT_EQ(plain.getPixelAt(175, 35), kHeaderBackground);

    header.SetTitles("Results", "");
    const juce::Image titled = Snapshot(header);
    KeepWidgetSnapshot(titled, "resultlist_header");
    int titlePixels = 0;
    long long titleRows = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const juce::Colour c = titled.getPixelAt(x, y);
            const bool lit = c.getBrightness() > 0.3f && c != juce::Colour(0xFF00FF00);
            if (x > 130 && lit)
            {
                EXPECT_GE(y, 20) << "labels below the title band, at " << x << "," << y;
            }
            if (x < 60 && y < 20 && lit)
            {
                ++titlePixels;
                titleRows += y;
            }
        }
    ASSERT_GT(titlePixels, 10);
    const double titleMiddle = static_cast<double>(titleRows) / titlePixels;
    EXPECT_GT(titleMiddle, 10.0) << "the title is centred between a quarter and half of the height";
    EXPECT_LT(titleMiddle, 20.0);
}

// "display-title" off hides the title and the second title, but a title still moves the labels
// below the title band: the band depends only on whether there is a title.
TEST_F(ResultListHeaderTest, DisplayTitleOffDrawsNoTitleLine)
{
    struct Case
    {
        const char* displayTitle;
        bool titleDrawn;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}})
    {
        NewBuilder();
        FixtureResultListHeader& header = BuildHeader({{"display-title", c.displayTitle}});
        header.SetTitles("Results", "MORE");
        const juce::Image image = Snapshot(header);
        int titlePixels = 0;
        bool labelDrawn = false;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
            {
                const juce::Colour colour = image.getPixelAt(x, y);
                if (y < 20 && colour != kHeaderBackground)
                {
                    ++titlePixels;
                }
                if (x > 130 && x < 160 && y < 34 && colour.getBrightness() > 0.3f)
                {
                    labelDrawn = true;
                }
            }
        EXPECT_EQ(titlePixels > 10, c.titleDrawn) << "display-title " << c.displayTitle << ": " << titlePixels;
        EXPECT_TRUE(labelDrawn) << "display-title " << c.displayTitle;
    }
}

// A label the header draws itself is in the header's own text colour while its column is the
// selected one, else in the header colour (neither is the grey of the sort buttons).
TEST_F(ResultListHeaderTest, ALabelItDrawsIsInTheOwnColourOnlyWhenSelected)
{
    FixtureResultListHeader& header = BuildHeader();
    struct Case
    {
        std::size_t selected;
        juce::uint8 red; // the header colour 0xFF909090, the own text colour 0xFFFFFFFF
    };
    const Case cases[] = {{0, 0x90}, {1, 0xFF}, {0, 0x90}};
    for (const Case& c : cases)
    {
        header.SetSelectedColumn(c.selected);
        const juce::Image image = Snapshot(header);
        // Column 2's label box, short of the separator, its buttons and the bar.
        juce::uint8 brightest = 0;
        for (int y = 0; y < 34; ++y)
            for (int x = 121; x < 160; ++x)
                brightest = std::max(brightest, image.getPixelAt(x, y).getRed());
        EXPECT_EQ(brightest, c.red) << "selected column " << c.selected;
    }
}

// The second title starts a quarter of the content width in (not counting the padding), in
// the active text colour and at the title's size, in the font of the labels.
TEST_F(ResultListHeaderTest, TheSecondTitleStartsAQuarterIn)
{
    FixtureResultListHeader& header =
        BuildHeader({{"padding-x", "0.1"}, {"fontsize-title", "24"}, {"fontsize", "8"}});
    header.SetTitles("T", "MORE");
    const juce::Image image = Snapshot(header);
    KeepWidgetSnapshot(image, "resultlist_header_second_title");
    int left = image.getWidth();
    int top = image.getHeight();
    int bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            if (c.getRed() < 100 && c.getGreen() > 150 && c.getBlue() > 150) // text-active-color
            {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GE(left, 40) << "int(160 x 0.25)";
    EXPECT_LE(left, 43);
    EXPECT_GE(bottom - top, 12) << "the title's 24 points, not the labels' 8";
}

// Every column but the first is separated by a line of the background colour down the label
// band, over the labels; the title band is left whole.
TEST_F(ResultListHeaderTest, SeparatorsCutTheLabelBandOnly)
{
    struct Columns : FixtureResultListHeader
    {
        static std::vector<ResultListColumn>& Of(ResultListHeader& header)
        {
            return header.*(&Columns::mColumns);
        }
    };
    FixtureResultListHeader& header = BuildHeader();
    // Column 2 (from x 120) gets a label that starts well inside column 1.
    ResultListColumn& second = Columns::Of(header)[1];
    second.mLabel = "MMMMMMMMMMMMMMMM";
    second.mRelativeInset = -0.3f;
    header.UpdateChildrenBounds();
    ASSERT_EQ(second.mX, 120);
    const auto lit = [](const juce::Image& image, int fromX, int toX, int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.3f)
                    return true;
        return false;
    };
    struct Case
    {
        const char* title;
        int labelTop; // m: the label band starts here
    };
    for (const Case& c : {Case{"", 0}, Case{"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 20}})
    {
        header.SetTitles(c.title, "");
        const juce::Image image = Snapshot(header);
        EXPECT_TRUE(lit(image, 110, 120, c.labelTop, 36) && lit(image, 121, 131, c.labelTop, 36))
            << "the label runs across x 120";
        for (int y = c.labelTop; y < 36; ++y)
        {
            EXPECT_EQ(image.getPixelAt(120, y), kHeaderBackground) << "title \"" << c.title << "\", y " << y;
        }
        if (c.labelTop > 0)
        {
            EXPECT_TRUE(lit(image, 120, 121, 10, 20)) << "the title is not cut";
        }
    }
}

// The header leaves the children it listened to: a child that outlives it reports its clicks
// to nobody.
TEST_F(ResultListHeaderTest, AChildThatOutlivesTheHeaderReachesNobody)
{
    FixtureResultListHeader& header = BuildHeader();
    MenuAnswer menu;
    menu.answer = 2;
    std::unique_ptr<SmartComponent> select = header.DetachChild("H Sel Button 2", true);
    ASSERT_NE(select, nullptr);
    auto* parent = dynamic_cast<SmartComponent*>(header.getParentComponent());
    ASSERT_NE(parent, nullptr);
    parent->DeleteChild(&header);
    Click(*select);
    EXPECT_EQ(menu.shown, 0);
    EXPECT_TRUE(mLog.Take().empty());
}

// Column children deleted before the header: the columns go on without them, and the header
// draws column 1's label itself once its label component is gone.
TEST_F(ResultListHeaderTest, ColumnChildrenDeletedBeforeTheHeaderAreForgotten)
{
    FixtureResultListHeader& header = BuildHeader();
    for (const char* name : {"H Header Component 1", "H Sort Button 2", "H Sel Button 2"})
    {
        std::unique_ptr<SmartComponent> child = header.DetachChild(name, true);
        ASSERT_NE(child, nullptr) << name;
    }
    EXPECT_EQ(header.GetColumns()[0].mHeaderComponent, nullptr);
    EXPECT_EQ(header.GetColumns()[1].mSortButton, nullptr);
    EXPECT_EQ(header.GetColumns()[1].mSelectButton, nullptr);

    header.SetSelectedColumn(1);
    header.SetSelectedColumn(0);
    const juce::Image image = Snapshot(header);
    bool labelDrawn = false;
    for (int y = 0; y < 34 && !labelDrawn; ++y)
        for (int x = 0; x < 95; ++x)
            labelDrawn = labelDrawn || image.getPixelAt(x, y).getBrightness() > 0.3f;
    EXPECT_TRUE(labelDrawn) << "column 1's label, drawn by the header";
}

TEST_F(ResultListHeaderTest, SlotsAndStyleErrors)
{
    FixtureResultListHeader& header = BuildHeader();
    SignalSlotEntry slot;
    // Each slot recolours its text; a text that is no hex number gives the transparent default.
    header.SetTitles("Results", "More");
    const auto redInTitleBand = [&](int fromX, int toX) {
        const juce::Image image = Snapshot(header);
        int red = 0;
        for (int y = 10; y < 20; ++y)
            for (int x = fromX; x < toX; ++x)
            {
                const juce::Colour c = image.getPixelAt(x, y);
                red += c.getRed() > 150 && c.getGreen() < 80 && c.getBlue() < 80 ? 1 : 0;
            }
        return red;
    };
    struct SlotCase
    {
        const char* slot;
        int fromX; // where its text is drawn: the title from the left, the second one from a quarter
        int toX;
    };
    for (const SlotCase& c : {SlotCase{"SetTitleColor", 0, 40}, SlotCase{"SetTextActiveColor", 50, 100}})
    {
        ASSERT_TRUE(header.GetSlot(c.slot, slot)) << c.slot;
        const auto set = boost::any_cast<std::function<void(const std::string&)>>(slot.value);
        set("FFFF0000");
        EXPECT_GT(redInTitleBand(c.fromX, c.toX), 5) << c.slot;
        set("not a colour");
        EXPECT_EQ(redInTitleBand(c.fromX, c.toX), 0) << c.slot;
    }
    for (const char* missing : {"fontsize-title", "font", "text-color-grey"})
    {
        std::map<std::string, std::string> attributes = test::FixtureStyleAttributes();
        attributes.erase(missing);
        attributes.insert({{"title", "H"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "40"}});
        NewBuilder();
        EXPECT_FALSE(Build(test::FixtureElement("fixture-resultlist-header", attributes)));
        EXPECT_NE(mBuilder->GetLastError().find(std::string("H: Attribute (") + missing + ") required not defined"),
                  std::string::npos)
            << mBuilder->GetLastError();
    }
}


// A child under one of the button names that is no button counts as absent: the column has no
// such button, and a click on the child shows no menu and reports nothing.
TEST_F(ResultListHeaderTest, AChildUnderAButtonNameThatIsNoButtonIsIgnored)
{
    struct PlainChildCase
    {
        const char* name;
        std::size_t column;
        bool sort; ///< the column's sort button, else its select button
    };
    for (const PlainChildCase& c : {PlainChildCase{"H Sort Button 1", 0, true}, PlainChildCase{"H Sel Button 2", 1, false}})
    {
        SCOPED_TRACE(c.name);
        NewBuilder();
        std::map<std::string, std::string> attributes = test::FixtureStyleAttributes();
        attributes.insert({{"title", "H"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "40"}});
        const std::string plain = std::string("<smartcomponent title='") + c.name + "' x='100' y='22' w='16' h='16'/>";
        const std::string children = "<smartcomponent title='H Header Component 1' x='40' y='20' w='50' h='20'/>" + plain;
        ASSERT_TRUE(Build(test::FixtureElement("fixture-resultlist-header", attributes, children)))
            << mBuilder->GetLastError();
        auto* header = dynamic_cast<FixtureResultListHeader*>(mBuilder->FindComponent("H"));
        ASSERT_NE(header, nullptr);
        header->AddListener(&mLog);
        SmartComponent* child = mBuilder->FindComponent(c.name);
        ASSERT_NE(child, nullptr);
        const ResultListColumn& column = header->GetColumns()[c.column];
        const Button* button = c.sort ? column.mSortButton : column.mSelectButton;
        EXPECT_EQ(button, nullptr);
        if (button != nullptr)
        {
            continue; // the header would treat the child as a button
        }
        MenuAnswer menu;
        menu.answer = 2;
        Click(*child);
        EXPECT_EQ(menu.shown, 0);
        EXPECT_TRUE(mLog.Take().empty());
        EXPECT_EQ(header->GetSelectedColumn(), 0u);
    }
}

} // namespace

TEST_F(ResultListHeaderTest, TheOptionMenuIsShownAttachedToTheSelectButton)
{
    BuildHeader();
    Button& select = Child("H Sel Button 2");
    std::vector<juce::Component*> targets;
    MenuRunner::Shower previous = MenuRunner::SetShower(
        [&targets](const juce::PopupMenu&, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
            targets.push_back(options.getTargetComponent());
            done(0);
        });
    Click(select);
    MenuRunner::SetShower(std::move(previous));
    EXPECT_EQ(targets, (std::vector<juce::Component*>{&select}));
}
