// The tutorial list's layout (title, category headers, one line per tutorial, the routing help
// of the host) and the text display's blocks (justified texts, images at full width), in the
// player's small editor, with PNG snapshots.

#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoPlayerFixture.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Tutorials/TutoTextStyle.h"
#include "basictools/xml/XmlTools.h"

#include "jucecorvanelib/src/graphics/TextDrawable.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <iterator>
#include <stdexcept>
#include <utility>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::TutoPlayerFixture;

namespace
{

// An image needs at least one pixel each way, hence the lower bound of 1 for an empty component.
// The software image type avoids the platform's native renderer, and the black fill gives
// transparent parts a defined colour.
juce::Image Paint(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, std::max(component.getWidth(), 1), std::max(component.getHeight(), 1), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    component.paintEntireComponent(g, true);
    return image;
}

class TutoListDisplayTest : public TutoPlayerFixture
{
protected:
    TutoListComponent& List() { return Get<TutoListComponent>("Tuto_List"); }
    // Flattens the list into lines, with "# " before a header. A header counts only while it is a
    // child of the list, so a hidden one disappears from the result. Buttons are not checked that
    // way: every button held by a category is reported.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        for (const auto& category : List().GetCategories())
        {
            if (category.mHeader->getParentComponent() == &List())
                lines.push_back("# " + category.mHeader->getName().toStdString());
            for (const auto& button : category.mButtons)
                lines.push_back(button->GetText());
        }
        return lines;
    }
    // Acts as if the host had reported itemText. It needs a built mBuilder. The names are set
    // before the value, because the tests read the list straight afterwards without laying it out,
    // so the change of value itself has to bring the list up to date.
    void SetHost(const std::string& itemText)
    {
        mBuilder->mTable.mItemNames[DeclarativeUI::kFakeDiscreteId] = {"None", itemText, "x", "y"};
        // With four names, 0.3 selects the second one, which is itemText: 0.3 x 3 = 0.9 rounds to
        // 1, and 0.3 x 4 = 1.2 cuts to 1.
        mBuilder->mTable.SetValue(DeclarativeUI::kFakeDiscreteId, 0.3f);
    }
};

TEST_F(TutoListDisplayTest, AFontSizeIsAnIntegerExpressionOverTheNumberConstants)
{
    DeclarativeUI::SShared shared;
    shared.mDoubleConstants = {{"SIZE", 12.0}};
    struct Case
    {
        const char* fontsize;
        float size;
        const char* error; ///< empty: read
    };
    // "SIZE + 2" is 12 + 2 = 14. The next two cases sit on either side of the largest 32-bit
    // integer. As floats both are 2147483648, so the limit has to be checked before the value is
    // converted to float.
    for (const Case& c : {Case{"SIZE + 2", 14.0f, ""}, Case{"2147483647", 2147483647.0f, ""},
                          Case{"2147483648", 0.0f, "attribute fontsize too big: 2147483648 (max 2147483647)"}})
    {
        // The element points into this document, so the document has to stay alive until the
        // styles are read.
        const std::unique_ptr<XmlDocument> document = ParseXmlString(
            std::string(R"(<display><body font="DejaVu Sans" fontsize=")") + c.fontsize +
                R"(" text-color="#FF80FF80" text-y="2"/></display>)",
            true);
        const XmlNode* element = document->GetFirstNode();
        if (*c.error == '\0')
        {
            EXPECT_EQ(ReadTutoTextStyles(element, shared, false)[kTutoTextBody].mFontSize, c.size) << c.fontsize;
            continue;
        }
        try
        {
            ReadTutoTextStyles(element, shared, false);
            ADD_FAILURE() << c.fontsize << " was read";
        }
        catch (const std::exception& error)
        {
            // The message is searched rather than compared, so the reader may put more context
            // around it.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST_F(TutoListDisplayTest, StylesAreReadPerKindAndEachRequiredAttributeIsNeeded)
{
    DeclarativeUI::SShared shared;
    shared.mDoubleConstants = {{"UP", 1.0}};
    const std::vector<std::pair<std::string, std::string>> attributes = {
        {"font", "DejaVu Sans"}, {"fontsize", "14"}, {"text-color", "#FFC0C0C0"}, {"text-y", "4"}, {"text-x", "3"}};
    // Builds a header element without the named attribute; an empty name leaves nothing out. The
    // styles are returned by value, after which the document is gone, so they must not refer back
    // to it.
    const auto read = [&](const std::string& left_out, bool withTextX)
    {
        std::string header = "<header uppercase=\"UP\"";
        for (const auto& [name, value] : attributes)
            if (name != left_out)
                header += " " + name + "=\"" + value + "\"";
        const std::unique_ptr<XmlDocument> document = ParseXmlString("<display>" + header + "/></display>", true);
        return ReadTutoTextStyles(document->GetFirstNode(), shared, withTextX);
    };

    const TutoTextStyles styles = read("", true);
    const TutoTextStyle& header = styles[kTutoTextHeader];
    EXPECT_EQ(header.mFontSize, 14.0f);
    EXPECT_EQ(header.mColour, juce::Colour(0xFFC0C0C0u));
    EXPECT_EQ(header.mTextY, 4.0f);
    EXPECT_EQ(header.mTextX, 3.0f);
    EXPECT_TRUE(header.mUppercase) << "\"uppercase\" through a number constant";
    // The document has no body element, so the body entry has to equal a default-constructed
    // style.
    const TutoTextStyle defaults;
    EXPECT_EQ(styles[kTutoTextBody].mFontSize, defaults.mFontSize) << "a kind without its element keeps its defaults";
    EXPECT_EQ(styles[kTutoTextBody].mTextY, defaults.mTextY);

    // Each attribute is left out in turn while the other four stay, so an exception can be traced
    // to that one attribute.
    for (const auto& [name, value] : attributes)
        EXPECT_THROW(read(name, true), std::exception) << name << " left out";
    // The omission that threw in the loop passes when withTextX is false, and the indent stays 0.
    EXPECT_EQ(read("text-x", false)[kTutoTextHeader].mTextX, 0.0f) << "\"text-x\" is read only when asked for";
}

// A block's kind is a plain 32-bit number that selects a style. The first value past the table and
// -1 test both ends: each has to throw instead of reading outside the table.
TEST_F(TutoListDisplayTest, ABlockOfAKindOutsideTheTableThrows)
{
    WriteTutorial("1_Alpha", R"(<screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    auto& display = Get<TutoTextDisplay>("Tutorial_TextDisplay");
    // A display block is {kind, text}, the reverse of the step model's StepTextBlock, which is
    // {text, kind}.
    display.mBlocks = {{static_cast<std::int32_t>(kTutoTextKindCount), "x"}};
    EXPECT_THROW(display.LayoutTextBlocks(), std::out_of_range);
    display.mBlocks = {{-1, "x"}};
    EXPECT_THROW(display.LayoutTextBlocks(), std::out_of_range);
}

TEST_F(TutoListDisplayTest, WithoutCategoriesTheLinesFollowTheTitleWithTheCategoryGap)
{
    WriteTutorial("1_Alpha", R"(<screen cond="next"/>)");
    WriteTutorial("2_Beta", R"(<screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    // The number prefix of the file name is not shown. There is no "# " line either: tutorials
    // without a category still sit in one, at index 0, but its header is not a child of the list.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "Beta"}));
    const TutoListComponent& list = List();
    const SmartComponent& title = *list.GetTitle();
    EXPECT_EQ(title.GetText(), "Explore The Instrument");
    EXPECT_EQ(title.getX(), 2) << "the main title's text-x";
    const Button& first = *list.GetCategories()[0].mButtons[0];
    const Button& second = *list.GetCategories()[0].mButtons[1];
    EXPECT_EQ(first.getY(), title.getHeight() + 6) << "title, then its text-y";
    EXPECT_EQ(first.getX(), 5);
    EXPECT_EQ(second.getY(), first.getBottom() + 2) << "the body's text-y";
    // The last line is followed by its own gap of 2, then by the category's gap of 2 x 4 = 8. The
    // height therefore ends 10 pixels below the last button.
    EXPECT_EQ(list.getHeight(), second.getBottom() + 2 + 8) << "the category's gap, twice the header's text-y";
    KeepWidgetSnapshot(Paint(List()), "tuto_list_plain");
}

TEST_F(TutoListDisplayTest, EntriesTakeTheListsBackgroundAndTheBodyColour)
{
    WriteTutorial("1_Alpha", R"(<screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoListComponent& list = List();
    const juce::Colour background(0xFF203040u);
    list.SetBackgroundColour(background);
    // Tutorials that name no category are held under "Main Panel", so this call refills the
    // existing category and the count below stays 1. SetCategory takes the tutorial's full name,
    // prefix included, not the text shown.
    list.SetCategory("Main Panel", {"1_Alpha"});
    list.LayoutList();
    ASSERT_EQ(list.GetCategories().size(), 1u);
    ASSERT_EQ(list.GetCategories()[0].mButtons.size(), 1u);
    const Button& entry = *list.GetCategories()[0].mButtons[0];
    // The on and off backgrounds are the same, so the button's state shows in its text alone.
    EXPECT_EQ(entry.GetOnColour(), background);
    EXPECT_EQ(entry.GetOffColour(), background);
    const juce::Colour body(0xFF80FF80u);
    EXPECT_EQ(entry.GetOffTextColour(), body);
    // 204 is 80% of 255: the "on" text is the body colour made slightly transparent.
    EXPECT_EQ(entry.GetOnTextColour(), body.withAlpha(static_cast<juce::uint8>(204)));
}

TEST_F(TutoListDisplayTest, TheRoutingHelpShowsOnlyTheHostsTutorial)
{
    struct Case
    {
        std::vector<std::string> helps;
        std::string host;
        std::vector<std::string> shown;
    };
    // The host matches when its text contains the tutorial's name, so a longer text with a version
    // and edition still matches. With no match, "Unknown Host" is shown. If that tutorial is
    // missing too, the category has nothing to show and its header goes as well.
    const Case cases[] = {
        {{"Ableton Live", "Unknown Host"}, "Ableton Live 12 Suite", {"# Basics", "Intro", "# Routing Help", "Ableton Live"}},
        {{"Ableton Live", "Unknown Host"}, "Reaper", {"# Basics", "Intro", "# Routing Help", "Unknown Host"}},
        {{"Unknown Host"}, "Ableton Live", {"# Basics", "Intro", "# Routing Help", "Unknown Host"}},
        {{"Ableton Live"}, "Reaper", {"# Basics", "Intro"}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index++);
        // Tutorials are files on disk, so those of the previous case would otherwise be read again
        // by the next Build().
        std::filesystem::remove_all(mTree.Path(kTutorialsSubfolder));
        WriteTutorial("1_Intro", R"(<category title="Basics"/><screen cond="next"/>)");
        for (const std::string& help : c.helps)
            WriteTutorial(help, R"(<category title="Routing Help"/><screen cond="next"/>)");
        ASSERT_TRUE(Build()) << mBuilder->GetLastError();
        SetHost(c.host);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_GE(List().getHeight(), 1);
    }
    // The snapshot is taken after the loop, so it shows the last case, in which the routing help
    // is absent.
    KeepWidgetSnapshot(Paint(List()), "tuto_list_categories");
}

TEST_F(TutoListDisplayTest, ACategoryFilledAgainKeepsItsPlaceAndLongTitlesWrap)
{
    WriteTutorial("1_Intro", R"(<category title="Basics"/><screen cond="next"/>)");
    WriteTutorial("2_Sound", R"(<category title="Sound"/><screen cond="next"/>)");
    WriteTutorial("3_A title long enough to need three or four lines in the list",
                  R"(<category title="Sound"/><screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    // The category's content is replaced, not extended: "Intro" leaves "Basics", which remains
    // first. "2_Sound" then stands in two categories at once, as filling one does not take the
    // tutorial out of the other.
    List().SetCategory("Basics", {"2_Sound"});
    List().LayoutList();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"# Basics", "Sound", "# Sound", "Sound",
                                                 "A title long enough to need three or four lines in the list"}));
    // Index 1 is "Sound". Its first button has a one-line title, which serves as the measure for
    // the wrapped one.
    const auto& buttons = List().GetCategories()[1].mButtons;
    EXPECT_GE(buttons[1]->getHeight(), 2 * buttons[0]->getHeight()) << "a wrapped line is taller";
    KeepWidgetSnapshot(Paint(List()), "tuto_list_wrapped");
}

// With categories, each header takes its own line (header style: text-x 3, text-y 4, upper case)
// before its tutorials; the GUI scale s multiplies every size, indent and gap, and the texts
// are measured in the list's width divided by s.
TEST_F(TutoListDisplayTest, HeadersAndTheGuiScaleShapeTheList)
{
    WriteTutorial("1_Intro", R"(<category title="Basics"/><screen cond="next"/>)");
    WriteTutorial("2_Sound", R"(<category title="Basics"/><screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoListComponent& list = List();
    ASSERT_EQ(list.GetCategories().size(), 1u);
    ASSERT_EQ(list.GetCategories()[0].mButtons.size(), 2u);
    // These references are used again after the second LayoutList(), so a new layout has to move
    // the existing header and buttons rather than create new ones.
    const SmartComponent& header = *list.GetCategories()[0].mHeader;
    const Button& first = *list.GetCategories()[0].mButtons[0];
    const Button& second = *list.GetCategories()[0].mButtons[1];

    // The height is compared with itself here, so this line checks the position and the width of
    // 200; the next line checks that there is a height at all.
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(3, list.GetTitle()->getBottom() + 6, 200, header.getHeight()));
    EXPECT_GT(header.getHeight(), 0);
    EXPECT_EQ(first.getY(), header.getBottom() + 4) << "the header's text-y";
    EXPECT_EQ(header.Text().GetCaseMode(), TextDrawable::kUpperCase);
    EXPECT_EQ(header.Text().GetDisplayText(), "BASICS");
    EXPECT_EQ(first.Text().GetCaseMode(), TextDrawable::kCaseNone) << "the body style is not upper case";
    EXPECT_EQ(list.GetTitle()->Text().GetCaseMode(), TextDrawable::kCaseNone);
    EXPECT_EQ(list.GetTitle()->Text().GetTextColour(), juce::Colour(0xFFFFFFFFu)) << "the title style's colour";
    EXPECT_EQ(header.Text().GetTextColour(), juce::Colour(0xFFC0C0C0u)) << "the header style's colour";
    EXPECT_EQ(header.Text().GetJustification(), juce::Justification::left);
    // The heights are copied as numbers, since the objects themselves change size in the layout
    // below.
    const int titleHeight = list.GetTitle()->getHeight();
    const int headerHeight = header.getHeight();
    const int lineHeight = first.getHeight();

    // At scale 2 over twice the width the texts are measured in the same 200 unscaled pixels.
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    list.SetRenderState(&state);
    // The width is doubled along with the scale so that 400 / 2 = 200 and the lines break at the
    // same places. Without this the texts could wrap differently and the heights would not
    // compare.
    list.setSize(400, list.getHeight());
    list.LayoutList();
    const SmartComponent& title = *list.GetTitle();
    EXPECT_EQ(title.getX(), 4) << "2 x text-x 2";
    // The height may be one pixel more than double, because a fraction lost at scale 1 can count
    // at scale 2. For example, 23.6 cut to 23 becomes 47.2 cut to 47, which is 2 x 23 + 1. The
    // header and the lines get the same margin.
    EXPECT_GE(title.getHeight(), 2 * titleHeight);
    EXPECT_LE(title.getHeight(), 2 * titleHeight + 1);
    EXPECT_FLOAT_EQ(title.Text().GetFontSize(), 40.0f);
    EXPECT_EQ(header.getX(), 6);
    EXPECT_EQ(header.getY(), title.getHeight() + 12);
    EXPECT_GE(header.getHeight(), 2 * headerHeight);
    EXPECT_LE(header.getHeight(), 2 * headerHeight + 1);
    EXPECT_FLOAT_EQ(header.Text().GetFontSize(), 28.0f);
    EXPECT_EQ(first.getX(), 10);
    EXPECT_EQ(first.getY(), header.getBottom() + 8);
    EXPECT_GE(first.getHeight(), 2 * lineHeight);
    EXPECT_LE(first.getHeight(), 2 * lineHeight + 1);
    EXPECT_FLOAT_EQ(first.Text().GetFontSize(), 24.0f);
    EXPECT_EQ(second.getY(), first.getBottom() + 4);
    EXPECT_EQ(list.getHeight(), second.getBottom() + 4 + 16) << "the category's gap, 2 x 4 x 2";
    // The list keeps a pointer to the state, which is a local and is destroyed before the
    // fixture's list.
    list.SetRenderState(nullptr);
}

// A text-box control that is deleted is forgotten by the list; the others stay.
TEST_F(TutoListDisplayTest, ADeletedTextBoxControlIsForgotten)
{
    WriteTutorial("1_Intro", R"(<screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoListComponent& list = List();
    // Plain functions rather than member-function pointers: GCC 12's AddressSanitizer build
    // called the wrong getter through a table of those.
    using Getter = SmartComponent* (*)(const TutoListComponent&);
    const std::pair<const char*, Getter> controls[] = {
        {"tuto_TextBox_Next", [](const TutoListComponent& l) { return l.GetNextButton(); }},
        {"tuto_TextBox_Prev", [](const TutoListComponent& l) { return l.GetPrevButton(); }},
        {"tuto_TextBox_Close", [](const TutoListComponent& l) { return l.GetCloseButton(); }},
    };
    // The controls are deleted one after another from the same list, so each round starts with the
    // earlier ones already gone.
    for (std::size_t i = 0; i < std::size(controls); ++i)
    {
        SCOPED_TRACE(controls[i].first);
        SmartComponent* control = mBuilder->FindComponent(controls[i].first);
        ASSERT_NE(control, nullptr);
        // Confirms that the list knew this control beforehand; otherwise the null check after the
        // deletion would prove nothing.
        ASSERT_EQ(controls[i].second(list), control);
        auto* box = dynamic_cast<SmartComponent*>(control->getParentComponent());
        ASSERT_NE(box, nullptr);
        // The shared table is cleared of the name before the control is deleted, so that a lookup
        // by name cannot reach a deleted component.
        mBuilder->GetShared().mComponents.erase(controls[i].first);
        box->DeleteChild(control);
        EXPECT_EQ(controls[i].second(list), nullptr);
        // Only the later controls are checked, as the earlier ones were deleted in previous rounds
        // and are null by now.
        for (std::size_t j = i + 1; j < std::size(controls); ++j)
            EXPECT_NE(controls[j].second(list), nullptr) << controls[j].first;
    }
}

// The display at scale 2: fonts of twice the size, measured in the display's own width, twice
// the gaps; a header block is in upper case.
TEST_F(TutoListDisplayTest, TextBlocksScaleWithTheGui)
{
    WriteTutorial("1_Intro", R"(<screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoTextDisplay& display = Get<TutoTextDisplay>("Tutorial_TextDisplay");
    display.mBlocks = {{kTutoTextHeader, "Step"},
                       {kTutoTextBody, "A body text long enough to wrap over a few lines of the display, justified."},
                       {kTutoTextTips, "Tip"}};
    display.LayoutTextBlocks();
    ASSERT_EQ(display.GetNumChildRecords(), 3);
    EXPECT_EQ(display.GetChildAt(0)->Text().GetCaseMode(), TextDrawable::kUpperCase);
    EXPECT_EQ(display.GetChildAt(1)->Text().GetCaseMode(), TextDrawable::kCaseNone);
    // Copied as a number because the next layout replaces the child records. That is also why the
    // children are fetched again afterwards.
    const int bodyHeight = display.GetChildAt(1)->getHeight();
    EXPECT_EQ(display.GetChildAt(2)->getY(), display.GetChildAt(1)->getBottom() + 2);

    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    display.SetRenderState(&state);
    display.LayoutTextBlocks();
    // Still three: a second layout replaces the texts instead of adding to them.
    ASSERT_EQ(display.GetNumChildRecords(), 3);
    const SmartComponent& body = *display.GetChildAt(1);
    const SmartComponent& tip = *display.GetChildAt(2);
    // Unlike the list test, the width is not doubled along with the scale. Text of twice the size
    // has to fit the same 180 pixels and may take more lines, so the height below has a lower
    // bound only.
    EXPECT_EQ(body.getWidth(), 180);
    EXPECT_FLOAT_EQ(body.Text().GetFontSize(), 24.0f);
    EXPECT_FLOAT_EQ(tip.Text().GetFontSize(), 20.0f);
    EXPECT_GE(body.getHeight(), 2 * bodyHeight) << "twice the line height, over as many lines or more";
    EXPECT_EQ(body.getY(), display.GetChildAt(0)->getBottom() + 8) << "2 x the header's text-y 4";
    EXPECT_EQ(tip.getY(), body.getBottom() + 4) << "2 x the body's text-y 2";
    // The last block's gap counts towards the height: 2 x the tips' text-y 3.
    EXPECT_EQ(display.getHeight(), tip.getBottom() + 6);
    display.SetRenderState(nullptr);
}

TEST_F(TutoListDisplayTest, TextBlocksAreJustifiedAndImagesTakeTheWidth)
{
    WriteTutorial("1_Intro", R"(<screen cond="next"/>)");
    {
        // The inner block closes the output stream, so the picture is completely on disk before
        // Build() and the layout run.
        juce::Image picture(juce::Image::RGB, 90, 45, true);
        juce::Graphics(picture).fillAll(juce::Colours::orange);
        std::filesystem::create_directories(mTree.Path("bitmap/tutorials"));
        juce::FileOutputStream out(juce::File(mTree.Path("bitmap/tutorials/pic.png")));
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoTextDisplay& display = Get<TutoTextDisplay>("Tutorial_TextDisplay");
    display.mBlocks = {{kTutoTextBody, "A body text long enough to wrap over a few lines of the display, justified."},
                       {kTutoTextImage, "pic.png"},
                       {kTutoTextTips, "Tip"},
                       {kTutoTextImage, "missing.png"}};
    display.LayoutTextBlocks();
    ASSERT_EQ(display.GetNumChildRecords(), 4);
    const SmartComponent& body = *display.GetChildAt(0);
    const SmartComponent& image = *display.GetChildAt(1);
    const SmartComponent& tip = *display.GetChildAt(2);
    // The name is made of the kind and the block's index, so the image that follows ends in 1.
    EXPECT_EQ(body.getName(), "TutoTextDisplay_body_0");
    EXPECT_EQ(body.Text().GetJustification(), 64);
    EXPECT_GT(body.getHeight(), 20) << "several lines";
    EXPECT_EQ(image.getName(), "TutoTextDisplay_image_1");
    EXPECT_EQ(image.getY(), body.getBottom() + 2);
    EXPECT_EQ(image.getWidth(), 180);
    // The 90 x 45 picture is stretched to the width of 180, a factor of 2, so its height is 45 x 2
    // = 90.
    EXPECT_EQ(image.getHeight(), 90) << "the image's aspect at the display's width";
    EXPECT_EQ(tip.getY(), image.getBottom()) << "no gap after an image";
    // The block still gets its child record, so child indices keep matching block indices.
    EXPECT_EQ(display.GetChildAt(3)->getHeight(), 0) << "an image that does not load takes no height";
    EXPECT_TRUE(mLog.Contains("Tutorials - Image missing.png could not be loaded"));
    // The missing image adds neither height nor gap, so the display ends where the tip and its gap
    // of 3 end.
    EXPECT_EQ(display.getHeight(), tip.getBottom() + 3);
    KeepWidgetSnapshot(Paint(display), "tuto_text_display");

    // An empty block list leaves the previous children in place, so clearing mBlocks and laying
    // out again does not blank the display.
    display.mBlocks.clear();
    display.LayoutTextBlocks();
    EXPECT_EQ(display.GetNumChildRecords(), 4) << "an empty step keeps the texts";
}

} // namespace
