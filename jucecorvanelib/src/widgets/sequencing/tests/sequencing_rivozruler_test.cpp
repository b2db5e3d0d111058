// The rivoz ruler in a zoomable view: its key rows and labels, the hovered-note label that
// takes a C label's place, the drags that scroll and zoom the content, and its required view.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRuler.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

const juce::Colour kBorder{0xFFFF0000u};

class RulerGui : public PadChainGui
{
protected:
    /// A 200 x 100 view "Z" over a 200 x 1280 content holding the 40 x 1280 ruler "R" (10 pixels a note).
    /// `styles` are predefined styles; they may close their list to add constants beside it.
    RivozRuler& Make(const std::string& zoomable = "Z", const std::string& attributes = "",
                     const std::string& styles = "")
    {
        BuildOrFail("<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" attached_comp=\"Content\">"
                    "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"200\" h=\"1280\" check-bounds=\"0\">"
                    "<pianoruler title=\"R\" x=\"0\" y=\"0\" w=\"40\" h=\"1280\" check-bounds=\"0\" border-color=\"0xFFFF0000\" "
                    "zoomable-comp=\"" + zoomable + "\" " + attributes + "/></smartcomponent></zoomablecomponent>",
                    styles);
        return Find<RivozRuler>("R");
    }
    static juce::MouseEvent On(RivozRuler& ruler, juce::Point<float> at, juce::Point<float> down)
    {
        return DeclarativeUI::MouseOn(ruler, at, down);
    }
};

TEST_F(RulerGui, RowsRunFromG8DownToCMinus2AndC3SitsOnTheLowerEdgeOfNote60)
{
    RivozRuler& ruler = Make();
    EXPECT_EQ(MidiNoteName(ruler.NoteOfRow(0)), "G8");
    EXPECT_EQ(MidiNoteName(ruler.NoteOfRow(127)), "C-2");
    const juce::Image image = Draw(ruler);
    KeepWidgetSnapshot(image, "sequencing_rivozruler");
    EXPECT_EQ(image.getPixelAt(30, 5), juce::Colour(0xFFFFFFFFu)) << "G8 is white by default";
    EXPECT_EQ(image.getPixelAt(30, 15), juce::Colour(0xFF000000u)) << "F#8 is black by default";
    // Note 60 is row 67: its lower edge is y = 680, where C3 gets its label and a full line.
    EXPECT_EQ(image.getPixelAt(5, 680), kBorder);
    EXPECT_EQ(image.getPixelAt(5, 630), juce::Colour()) << "an F line covers the key half only";
    EXPECT_EQ(image.getPixelAt(30, 630), kBorder);
}

TEST_F(RulerGui, AHoveredLabelReplacesTheCLabelItMeets)
{
    RivozRuler& ruler = Make();
    ruler.SetHoveredNote(61);
    const juce::Image image = Draw(ruler);
    EXPECT_EQ(image.getPixelAt(5, 670), kBorder) << "the hovered note's line";
    EXPECT_NE(image.getPixelAt(5, 680), kBorder) << "C3's label and full line gave way";
    EXPECT_EQ(image.getPixelAt(30, 680), kBorder) << "its line over the keys stays";

    DeclarativeUI::SignalSlotEntry slot;
    ASSERT_TRUE(ruler.CreateSlot("SetHoveredNote") && ruler.GetSlot("SetHoveredNote", slot));
    boost::any_cast<std::function<void(int)>>(slot.value)(-1);
    EXPECT_EQ(ruler.GetHoveredNote(), -1);
    EXPECT_EQ(Draw(ruler).getPixelAt(5, 680), kBorder) << "C3 is back";
}

/// How many pixels of the rows y0..y1 (inclusive) over the label half x 0..19 are painted.
int PaintedLabelPixels(const juce::Image& image, int y0, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < 20; ++x)
            count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

TEST_F(RulerGui, NotesAbove127StillGetTheirNames)
{
    // Notes 12..139: the C of note 132 ends at y = 80, note 130 at y = 100.
    RivozRuler& ruler = Make("Z", "minimum-midi-note=\"12\" text-color=\"0xFFFFFFFF\"");
    EXPECT_EQ(NoteNameAnyOctave(132), "C9");
    EXPECT_EQ(ruler.NoteOfRow(0), 139);
    EXPECT_GT(PaintedLabelPixels(Draw(ruler), 62, 79), 0) << "the C9 label";
    EXPECT_EQ(PaintedLabelPixels(Draw(ruler), 82, 99), 0);
    ruler.SetHoveredNote(130);
    EXPECT_GT(PaintedLabelPixels(Draw(ruler), 82, 99), 0) << "the hovered A#8 label";
}

TEST_F(RulerGui, DragsScrollDownAndZoomRightInAndLeftOut)
{
    RivozRuler& ruler = Make();
    DeclarativeUI::SmartComponent& content = *ruler.GetZoomable()->GetAttachedComponent();
    content.setTopLeftPosition(0, -100);
    const juce::Point<float> p(20.0f, 200.0f);
    ruler.mouseDown(On(ruler, p, p));
    ruler.mouseDrag(On(ruler, p + juce::Point<float>(0.0f, 10.0f), p));
    EXPECT_EQ(content.getY(), -90);

    const struct
    {
        float dx;
        float factor;
    } zooms[] = {{10.0f, 1.1f}, {-10.0f, 0.9f}};
    for (const auto& zoom : zooms)
    {
        const int before = content.getHeight();
        const juce::Point<float> at(20.0f, 200.0f);
        ruler.mouseDown(On(ruler, at, at));
        ruler.mouseDrag(On(ruler, at + juce::Point<float>(zoom.dx, 0.0f), at));
        EXPECT_EQ(content.getHeight(), static_cast<int>(static_cast<float>(before) * zoom.factor)) << zoom.dx;
    }
}

TEST_F(RulerGui, TheZoomableViewMustExistAndBeOne)
{
    const auto gui = [](const char* zoomable) {
        return std::string("<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
                           "<pianoruler title=\"R\" x=\"0\" y=\"0\" w=\"40\" h=\"100\" zoomable-comp=\"") +
               zoomable + "\"/></smartcomponent>";
    };
    const auto message = [this](const std::string& xml) {
        const std::string error = Build(xml);
        return error.substr(0, error.find('('));
    };
    EXPECT_EQ(message(gui("Content")), "Mandatory component Content has wrong type.");
    EXPECT_EQ(message(gui("Nowhere")), "Mandatory component Nowhere not found.");
}

TEST_F(RulerGui, TheAttributesSetTheRangeTheColoursAndTheZoomCap)
{
    RivozRuler& ruler = Make("Z", "nb-notes=\"64\" max-zoom=\"1.05\" white-keys-color=\"0xFF00FF00\" "
                                  "black-keys-color=\"0xFF0000FF\"");
    // 64 notes of 20 pixels: D#3 (black) on top, then D3.
    EXPECT_EQ(ruler.NoteOfRow(0), 63);
    const juce::Image image = Draw(ruler);
    EXPECT_EQ(image.getPixelAt(30, 5), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(image.getPixelAt(30, 25), juce::Colour(0xFF00FF00u));

    // A drag 10 pixels right asks for 1.1 but the content stops at 1.05 times its declared height.
    DeclarativeUI::SmartComponent& content = *ruler.GetZoomable()->GetAttachedComponent();
    for (int drag = 0; drag < 2; ++drag)
    {
        const juce::Point<float> at(20.0f, 200.0f);
        ruler.mouseDown(On(ruler, at, at));
        ruler.mouseDrag(On(ruler, at + juce::Point<float>(10.0f, 0.0f), at));
        EXPECT_EQ(content.getHeight(), 1344) << drag;
    }
}

/// `text` as the ruler labels it above line y: its font, centred and bottom-aligned in the left
/// half, over transparent black of the ruler's size.
juce::Image LabelAt(const RivozRuler& ruler, const std::string& text, int y, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, ruler.getWidth(), ruler.getHeight(), true, juce::SoftwareImageType());
    const juce::Font font = ruler.Text().GetFont();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    const int h = juce::roundToInt(glyphs.getBoundingBox(0, -1, true).getHeight());
    juce::Graphics g(image);
    g.setFont(font);
    g.setColour(colour);
    g.drawText(text, juce::Rectangle<int>(0, y - (h + 1), ruler.getWidth() / 2, h + 1),
               juce::Justification::centredBottom, true);
    return image;
}

/// How many pixels of the left half, rows y0..y1 (inclusive), differ between two images.
int LabelDifferences(const juce::Image& drawn, const juce::Image& expected, int y0, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < drawn.getWidth() / 2; ++x)
            count += drawn.getPixelAt(x, y) == expected.getPixelAt(x, y) ? 0 : 1;
    return count;
}

// The labels show their note's name, in the text colour (the hovered one at alpha 204), centred
// in the left half and sitting on their line; the rows above the line hold only the label.
TEST_F(RulerGui, LabelsShowTheirNoteCentredOnTheirLine)
{
    const juce::Colour text(0xFF20C040u);
    RivozRuler& ruler = Make("Z", "text-color=\"0xFF20C040\"");
    ruler.SetHoveredNote(64); // E3: its row ends at y 640
    const juce::Image drawn = Draw(ruler);
    struct Case
    {
        const char* name;
        int y;
        juce::Colour colour;
    } cases[] = {{"C3", 680, text}, {"C8", 80, text}, {"E3", 640, text.withAlpha(static_cast<std::uint8_t>(204))}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const juce::Image expected = LabelAt(ruler, c.name, c.y, c.colour);
        ASSERT_GT(PaintedLabelPixels(expected, c.y - 20, c.y - 1), 0);
        EXPECT_EQ(LabelDifferences(drawn, expected, c.y - 20, c.y - 1), 0);
    }
}

// More rows than MIDI has notes would make every paint loop that often: the count is held at
// 128 with a logged error.
TEST_F(RulerGui, MoreThan128NotesAreLoggedAndHeldAt128)
{
    LogCapture log({"gui"});
    RivozRuler& ruler = Make("Z", "nb-notes=\"2147483647\"");
    EXPECT_TRUE(log.Contains("Ruler R: nb-notes 2147483647 is more than 128, 128 notes are shown"));
    EXPECT_EQ(ruler.NoteOfRow(0), 127);
    const juce::Image image = Draw(ruler);
    EXPECT_EQ(image.getPixelAt(30, 15), juce::Colour(0xFF000000u)) << "rows of 10 pixels: F#8 is black";
    EXPECT_EQ(image.getPixelAt(5, 680), kBorder) << "C3's line";
}

// A lowest note at the int maximum puts the top rows beyond it: they keep their place in the
// octave and their names, and a hovered note far below draws off the ruler.
TEST_F(RulerGui, NotesBeyondTheIntMaximumKeepTheirOctaveAndName)
{
    RivozRuler& ruler = Make("Z", "minimum-midi-note=\"2147483647\" text-color=\"0xFFFFFFFF\"");
    EXPECT_EQ(ruler.NoteOfRow(0), std::int64_t{INT_MAX} + 127);
    const juce::Image plain = Draw(ruler);
    // INT_MAX + 127 is a D (white), then C# (black); the C below it ends at y 30.
    EXPECT_EQ(plain.getPixelAt(30, 5), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(plain.getPixelAt(30, 15), juce::Colour(0xFF000000u));
    EXPECT_EQ(plain.getPixelAt(5, 30), kBorder);
    EXPECT_EQ(LabelDifferences(plain, LabelAt(ruler, "C178956979", 30, juce::Colour(0xFFFFFFFFu)), 11, 29), 0);
    ruler.SetHoveredNote(0);
    const juce::Image hovered = Draw(ruler);
    EXPECT_EQ(LabelDifferences(hovered, plain, 0, hovered.getHeight() - 1), 0);
}

TEST_F(RulerGui, AnEvenDragScrollsAndAZoomKeepsThePointUnderThePointer)
{
    RivozRuler& ruler = Make();
    DeclarativeUI::SmartComponent& content = *ruler.GetZoomable()->GetAttachedComponent();
    content.setTopLeftPosition(0, -100);
    const juce::Point<float> at(20.0f, 200.0f);
    ruler.mouseDown(On(ruler, at, at));
    ruler.mouseDrag(On(ruler, at + juce::Point<float>(10.0f, 10.0f), at)); // |dx| = |dy|: a scroll
    EXPECT_EQ(content.getY(), -90);
    EXPECT_EQ(content.getHeight(), 1280);

    // 10 right at ruler y 200, with the content at -90: the anchor is 110 in the view, so
    // the content grows by 128 and moves up by (110 + 90) x 0.1.
    ruler.mouseDown(On(ruler, at, at));
    ruler.mouseDrag(On(ruler, at + juce::Point<float>(10.0f, 0.0f), at));
    EXPECT_EQ(content.getHeight(), 1408);
    EXPECT_EQ(content.getY(), -110);
}

// The pointer over the ruler is the dragging hand, the sign that a drag scrolls or zooms.
TEST_F(RulerGui, ThePointerOverTheRulerIsTheDraggingHand)
{
    using Cursor = juce::MouseCursor;
    ASSERT_NE(Cursor(Cursor::DraggingHandCursor), Cursor(Cursor::NormalCursor)) << "cursors are told apart";
    EXPECT_EQ(Make().getMouseCursor(), Cursor(Cursor::DraggingHandCursor));
}

// The view's name expands string constants; the attributes fall back to the style node.
TEST_F(RulerGui, TheViewNameTakesConstantsAndTheAttributesComeFromTheStyle)
{
    const std::string styles = "<predefined-style title=\"keys\" nb-notes=\"64\" white-keys-color=\"0xFF00FF00\" "
                               "black-keys-color=\"0xFF0000FF\"/></predefined-styles>"
                               "<constants><string name=\"view\" value=\"Z\"/></constants><predefined-styles>";
    RivozRuler& ruler = Make("${view}", "predefined-style=\"keys\"", styles);
    EXPECT_EQ(ruler.GetZoomable(), &Find<ZoomableComponent>("Z"));
    EXPECT_EQ(ruler.NoteOfRow(0), 63);
    const juce::Image image = Draw(ruler);
    EXPECT_EQ(image.getPixelAt(30, 5), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(image.getPixelAt(30, 25), juce::Colour(0xFF00FF00u));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
