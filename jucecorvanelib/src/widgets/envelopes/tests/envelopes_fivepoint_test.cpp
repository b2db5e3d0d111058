// The five-point envelope and the vector-mix path built from GUI documents: relative drags with
// their divisors and limits, the locked last level, the second release time, the press-long
// gestures, the diamond's placement, the mix weights, the disabled state, the tooltips, the
// click at press and the construction errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The tests also use ids from 4200, 4300 and 4400, which have no table row, so that their writes
// and gestures show up in the journal.
constexpr std::int32_t kEnv = 4000; ///< ids 4000 to 4010
constexpr std::int32_t kMix = 4100; ///< ids 4100 to 4113

class FivePointEnvelopeTest : public PadChainGui
{
protected:
    FivePointEnvelopeTest()
    {
        // In parameter order: the first point's level, then a time and a level for each of the
        // other four points, the second release time at index 9 and the switch at index 10. Many
        // expected values below are these plus a drag step.
        const float values[] = {0.2f, 0.5f, 1.0f, 0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.0f, 0.8f, 0.0f};
        for (int i = 0; i < 11; ++i)
            AddContinuous(kEnv + i, "Env", values[i]);
        // All mixer parameters start at 0, which puts its five points on the same spot; a press
        // there takes point 0.
        for (int i = 0; i < 14; ++i)
            AddContinuous(kMix + i, "Mix", 0.0f);
    }
    // Builds count parameter elements with consecutive ids. Their order in the document is the
    // parameter index the widget sees, so a shorter count cuts off the last roles.
    static std::string Params(std::int32_t first, int count)
    {
        std::string xml;
        for (int i = 0; i < count; ++i)
            xml += "<multiple_params param=\"" + std::to_string(first + i) + "\" title=\"p" + std::to_string(i) + "\"/>";
        return xml;
    }
    /// 400 x 106 pixels: a pixel is 0.01 in level; DragEnvelope takes its steps as if a pixel
    /// were 0.01 in time too.
    EnvelopeEditor& MakeEnvelope(const std::string& attributes = "", std::int32_t first = kEnv, int count = 11)
    {
        // The extra attributes are pasted into the opening tag as they are, so a caller passes
        // them in XML form.
        BuildOrFail("<envelopeeditor title=\"env\" x=\"0\" y=\"0\" w=\"400\" h=\"106\" line-color=\"#FF80C0FF\" " +
                    attributes + ">" + Params(first, count) + "</envelopeeditor>");
        return Find<EnvelopeEditor>("env");
    }
    EnvelopeMixer& MakeMixer(const std::string& attributes = "", int count = 10, std::int32_t first = kMix)
    {
        // In 117 x 117 pixels the diamond's corners lie 50 pixels from the centre at (58, 58),
        // which keeps the expected pixels whole.
        BuildOrFail("<envelopemixer title=\"mix\" x=\"0\" y=\"0\" w=\"117\" h=\"117\" line-color=\"#FFFFFFFF\" " +
                    attributes + ">" + Params(first, count) + "</envelopemixer>");
        return Find<EnvelopeMixer>("mix");
    }
    template <class Widget>
    static void DragBy(Widget& widget, juce::Point<int> from, juce::Point<float> by,
                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        Drag(widget, from.toFloat(), from.toFloat() + by, mods);
    }
    static void DragEnvelope(EnvelopeEditor& editor, int point, juce::Point<float> by,
                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // One pixel across is really 4.29 / 400 = 0.010725 in time. The factor 400 / 429 evens
        // that out, so a step of 10 moves the mouse by 9.32 pixels and the time by 0.1. Levels
        // need no factor.
        DragBy(editor, editor.ToPixel(editor.GetPoint(point)), {by.x * 400.0f / 429.0f, by.y}, mods);
    }
    float EnvValue(int index) { return Value(kEnv + index); }
    /// As Build, with the editor's message area, so the parameter tooltip manager exists.
    void BuildWithMessageArea(const std::string& elements)
    {
        // The old widgets are deleted while the builder that made them still exists; the next line
        // replaces it.
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(mPresets, nullptr, &mRoot, 0);
        // The new builder starts with a table of its own, so the rows the fixture added have to be
        // copied in again.
        for (const auto& [id, row] : mExtraRows)
            mBuilder->mTable.mRows[id] = row;
        ASSERT_TRUE(mBuilder->BuildText(
            "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><sharedcomponents><messagemanager x=\"0\" "
            "y=\"0\" w=\"1\" h=\"1\"/></sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
            elements + "</components></rootnode>"))
            << mBuilder->GetLastErrorMessage();
    }
};

/// Records which listener calls arrive, in order.
class ClickRecorder : public DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("clicked"); }
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("up"); }
    std::vector<std::string> mLog;
};

// Each case builds a new editor and starts from the fixture's values. Point numbers in the table
// count from 0, while the texts count from 1. Up raises a level and right lengthens a time.
TEST_F(FivePointEnvelopeTest, DragsMoveTheirOwnTimeAndLevelWithinTheLimits)
{
    // Ten pixels are 0.1 in a normal drag, so 0.5 becomes 0.6, and 0.02 in a fine one, so 0.5
    // becomes 0.52. The clamped case asks for 3.5 and -2 and gets 1 and 0. With mouse-precision 1
    // the step keeps its size but turns round, so 0.5 becomes 0.4.
    const struct
    {
        const char* what;
        std::string attributes;
        int point;
        juce::Point<float> by;     ///< pixels
        juce::ModifierKeys mods;
        int timeIndex, levelIndex; ///< -1: not written
        float time, level;
    } cases[] = {
        {"point 1 only has a level", "", 0, {10, -10}, juce::ModifierKeys::leftButtonModifier, -1, 0, 0.0f, 0.3f},
        {"a segment time", "", 1, {10, 0}, juce::ModifierKeys::leftButtonModifier, 1, 2, 0.6f, 1.0f},
        {"clamped", "", 1, {300, 300}, juce::ModifierKeys::leftButtonModifier, 1, 2, 1.0f, 0.0f},
        {"fine-tune with Ctrl", "", 1, {10, 0},
         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), 1, 2, 0.52f, 1.0f},
        {"fine-tune with the right button", "", 3, {0, 10}, juce::ModifierKeys::rightButtonModifier, 5, 6, 0.5f, 0.58f},
        {"a positive divisor goes against the mouse", "mouse-precision=\"1\"", 1, {10, 0},
         juce::ModifierKeys::leftButtonModifier, 1, 2, 0.4f, 1.0f},
        {"y5-locked keeps the last level", "y5-locked=\"1\"", 4, {10, -20}, juce::ModifierKeys::leftButtonModifier, 7, 8,
         0.6f, 0.0f},
        {"the last point unlocked", "", 4, {10, -20}, juce::ModifierKeys::leftButtonModifier, 7, 8, 0.6f, 0.2f},
    };
    for (const auto& c : cases)
    {
        EnvelopeEditor& editor = MakeEnvelope(c.attributes);
        DragEnvelope(editor, c.point, c.by, c.mods);
        // The first point has no time parameter, so its case checks the level alone.
        if (c.timeIndex >= 0)
        {
            EXPECT_NEAR(EnvValue(c.timeIndex), c.time, 1e-4f) << c.what;
        }
        EXPECT_NEAR(EnvValue(c.levelIndex), c.level, 1e-4f) << c.what;
        // The release must drop the selection, whichever point was dragged.
        EXPECT_EQ(editor.GetSelected(), -1) << c.what;
    }

    EnvelopeEditor& editor = MakeEnvelope();
    // A point's x is built up from the segment times before it, so making one segment longer by
    // 0.1 shifts the last point by 0.1 while the other time parameters stay as they are.
    const float last = editor.GetPoint(4).x;
    DragEnvelope(editor, 1, {10, 0});
    EXPECT_NEAR(editor.GetPoint(4).x, last + 0.1f, 1e-4f) << "every later point moves with it";
    EXPECT_NEAR(EnvValue(3), 0.5f, 1e-6f) << "the next segment keeps its time";
}

// The switch at index 10 chooses which parameter supplies the last segment's time: index 7 when it
// is 0, index 9 when it is 1.
TEST_F(FivePointEnvelopeTest, TheSwitchTakesTheReleaseTimeFromItsSecondSource)
{
    EnvelopeEditor& editor = MakeEnvelope();
    // The last summand is the release time: 0.5 from index 7 makes 2.2, and after the switch 0.8
    // from index 9 makes 2.5. The other two summands do not depend on the switch.
    EXPECT_NEAR(editor.GetPoint(4).x, 1.5f + 0.2f + 0.5f, 1e-5f);
    SetFromModel(kEnv + 10, 1.0f);
    EXPECT_NEAR(editor.GetPoint(4).x, 1.5f + 0.2f + 0.8f, 1e-5f);
    // The drag begins at the displayed 0.8 and adds 0.1, so index 7 receives 0.9. Index 9 keeps
    // 0.8 and is still the one shown, hence x stays at 2.5.
    DragEnvelope(editor, 4, {10, 0});
    EXPECT_NEAR(EnvValue(7), 0.9f, 1e-4f) << "the drag starts from the time shown and writes the first source";
    EXPECT_NEAR(EnvValue(9), 0.8f, 1e-6f);
    EXPECT_NEAR(editor.GetPoint(4).x, 2.5f, 1e-5f) << "which does not move the point";
}

// Checks that one press with several moves is one gesture, so that a host would see a single edit
// and not one for each mouse move.
TEST_F(FivePointEnvelopeTest, APressHoldsOneGesturePerParameterOfThePoint)
{
    RecordGestures();
    EnvelopeEditor& editor = MakeEnvelope("", 4200);
    // Throws away what building the editor recorded, so the journal read later holds this press
    // alone.
    TakeGestures();
    const juce::Point<int> p = editor.ToPixel(editor.GetPoint(1)); // all at 0: the first point wins
    // The events are sent one by one because the test needs three moves within a single press.
    // Each event carries the press position along with its own.
    editor.mouseDown(At(editor, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.x),
                        static_cast<float>(p.y)));
    for (int step = 1; step <= 3; ++step)
        editor.mouseDrag(At(editor, static_cast<float>(p.x), static_cast<float>(p.y - 5 * step), static_cast<float>(p.x),
                            static_cast<float>(p.y)));
    editor.mouseUp(At(editor, static_cast<float>(p.x), static_cast<float>(p.y - 15), static_cast<float>(p.x),
                      static_cast<float>(p.y)));
    const Journal journal = TakeGestures();
    // At least a begin, three writes and an end. The checks on the first and last entries then
    // show that the writes lie inside the gesture.
    ASSERT_GE(journal.size(), 5u);
    EXPECT_EQ(journal.front(), "begin 4200");
    EXPECT_EQ(journal.back(), "end 4200");
    // A second begin would mean that a move had opened the gesture again.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 4200"), 1);
}

// The unit square is shown as a diamond: (0, 0) is the left corner, (1, 0) the top and (1, 1) the
// right. In pixels, x is 8 + 50 * (X + Y) and y is 58 - 50 * (X - Y). The 14 parameters are five
// coordinate pairs and four weights.
TEST_F(FivePointEnvelopeTest, TheMixerDiamondAndItsWeights)
{
    EnvelopeMixer& mixer = MakeMixer("compute-coeff=\"1\"", 14);
    const struct
    {
        juce::Point<float> model;
        juce::Point<int> pixel;
    } places[] = {{{0.5f, 0.5f}, {58, 58}}, {{1.0f, 0.0f}, {58, 8}}, {{0.0f, 0.0f}, {8, 58}}, {{1.0f, 1.0f}, {108, 58}}};
    for (const auto& p : places)
        EXPECT_EQ(mixer.ModelToView(p.model), p.pixel) << p.model.x << "," << p.model.y;

    // Point 0 at the left corner, dragged to the top: X = 1, Y = 0.
    DragBy(mixer, mixer.ModelToView(mixer.GetPoint(0)), {60.0f, -60.0f});
    // The drag ends at (68, -2), which would be X = 1.2 and Y = 0; X is limited to 1, the top
    // corner.
    EXPECT_NEAR(Value(kMix), 1.0f, 1e-3f);
    EXPECT_NEAR(Value(kMix + 1), 0.0f, 1e-3f);
    // At a corner one weight takes everything: the second one is 1 and the sum of 1 leaves nothing
    // for the others.
    const float weights[] = {Value(kMix + 10), Value(kMix + 11), Value(kMix + 12), Value(kMix + 13)};
    EXPECT_NEAR(weights[1], 1.0f, 1e-3f);
    EXPECT_NEAR(weights[0] + weights[1] + weights[2] + weights[3], 1.0f, 1e-5f);

    // From the top corner to pixel (38, 38), which is X = 0.5 and Y = 0.1. Inside the diamond the
    // weights are shared out, but the sum must hold.
    DragBy(mixer, mixer.ModelToView(mixer.GetPoint(0)), {-20.0f, 30.0f});
    EXPECT_NEAR(Value(kMix + 10) + Value(kMix + 11) + Value(kMix + 12) + Value(kMix + 13), 1.0f, 1e-5f);

    const juce::Image image = DrawWidget(mixer);
    KeepWidgetSnapshot(image, "envelopemixer");
    // Point 0 was moved and point 1 is still at the left corner, so the first segment has a length
    // and its middle pixel can be sampled.
    const juce::Point<int> a = mixer.ModelToView(mixer.GetPoint(0));
    const juce::Point<int> b = mixer.ModelToView(mixer.GetPoint(1));
    EXPECT_GT(image.getPixelAt((a.x + b.x) / 2, (a.y + b.y) / 2).getAlpha(), 0) << "the first segment";
    EXPECT_EQ(image.getPixelAt(100, 100).getAlpha(), 0) << "nothing outside the path";
}

// Several segments may be flagged at once through the slots, but one alone is drawn highlighted:
// the flagged one with the lowest number.
TEST_F(FivePointEnvelopeTest, OnlyTheLowestHighlightedMixerSegmentTakesTheHighlightColour)
{
    EnvelopeMixer& mixer = MakeMixer("hl-line-color=\"#FFFF0000\"");
    // Three segments run along the diamond's sides and the fourth from a corner to the centre.
    // Their middles lie apart, so each sampled pixel belongs to one segment.
    const float xy[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f}; // the square's corners, the centre
    for (int i = 0; i < 10; ++i)
        SetFromModel(kMix + i, xy[i]);
    // Slot names count from 1 and the expected index from 0: with segments 3 and 2 flagged the
    // answer is 1, for segment 2. The third case clears segment 2 again, so segment 3 takes over.
    // The order of the calls does not matter.
    const struct
    {
        std::vector<const char*> slots;
        int highlighted; ///< segment 0 to 3; -1: none
    } cases[] = {
        {{}, -1},
        {{"segment-3-hl", "segment-2-hl"}, 1},
        {{"segment-2-hl", "segment-3-hl", "segment-2-no-hl"}, 2},
        {{"segment-4-hl", "segment-1-hl"}, 0},
    };
    for (const auto& c : cases)
    {
        // The cases share one mixer, so the flags of the previous case are cleared first.
        for (int k = 1; k <= 4; ++k)
            ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(mixer, "segment-" + std::to_string(k) + "-no-hl"));
        for (const char* slot : c.slots)
            ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(mixer, slot));
        const juce::Image image = DrawWidget(mixer);
        for (int k = 0; k < 4; ++k)
        {
            const juce::Point<int> a = mixer.ModelToView(mixer.GetPoint(k));
            const juce::Point<int> b = mixer.ModelToView(mixer.GetPoint(k + 1));
            const juce::Colour pixel = image.getPixelAt((a.x + b.x) / 2, (a.y + b.y) / 2);
            ASSERT_GT(pixel.getAlpha(), 0) << "segment " << k;
            // The highlight is pure red and the normal line white, so a green value of 0
            // identifies the highlighted segment even where the pixel is partly transparent.
            EXPECT_EQ(pixel.getGreen() == 0, k == c.highlighted) << "segment " << k << ", case " << c.highlighted;
        }
    }
}

// Each mixer point shows its own image at the size the first image had against the mixer at
// load: the selected point its "Off" file (2k), the others their "On" file (2k + 1). The first
// image is 24 x 12, the others 6 x 6 and drawn at 24 x 12 too.
TEST_F(FivePointEnvelopeTest, MixerPointsShowTheirImagesAtTheLoadedRelativeSize)
{
    // The position in this list is the image number used below: 2k for a point's Off file and 2k +
    // 1 for its On file.
    const char* const names[] = {"0Off", "0On", "1Off", "1On", "2Off", "2On", "3Off", "3On", "4Off", "4On"};
    // Red tells the images apart in steps of 20, from 10 to 190, and blue is 200 in all of them,
    // so blue alone shows whether any image covers a pixel.
    const auto colourOf = [](int image)
    { return juce::Colour::fromRGB(static_cast<juce::uint8>(10 + 20 * image), 100, 200); };
    for (int i = 0; i < 10; ++i)
    {
        juce::Image png(juce::Image::ARGB, i == 0 ? 24 : 6, i == 0 ? 12 : 6, true);
        juce::Graphics(png).fillAll(colourOf(i));
        juce::FileOutputStream out(juce::File(mTree.Path(std::string("images/pt") + names[i] + ".png")));
        juce::PNGImageFormat().writeImageToStream(png, out);
    }
    // One point on each corner and one in the centre, so the images do not cover one another at
    // the sampled pixels. The values are set before the mixer is built.
    const float places[5][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}};
    for (int k = 0; k < 5; ++k)
    {
        AddContinuous(kMix + 2 * k, "Mix", places[k][0]);
        AddContinuous(kMix + 2 * k + 1, "Mix", places[k][1]);
    }
    EnvelopeMixer& mixer = MakeMixer(R"(img-path="images/pt")");
    const auto expectImage = [&](const juce::Image& image, int point, int expected)
    {
        const juce::Point<int> c = mixer.ModelToView(mixer.GetPoint(point));
        const std::string what = "point " + std::to_string(point) + ", image " + std::to_string(expected);
        EXPECT_NEAR(image.getPixelAt(c.x, c.y).getRed(), colourOf(expected).getRed(), 2) << what;
        // An image drawn at 24 x 12 reaches 12 pixels sideways and 6 down, so 9 pixels sideways is
        // inside and 9 down is outside. A 6 x 6 image at its own size would reach just 3. The side
        // step goes towards the middle because the left corner has 8 pixels beside it.
        const int inward = c.x < mixer.getWidth() / 2 ? 9 : -9;
        EXPECT_NEAR(image.getPixelAt(c.x + inward, c.y).getRed(), colourOf(expected).getRed(), 2)
            << what << ", 9 px in";
        EXPECT_NE(image.getPixelAt(c.x, c.y + 9).getBlue(), 200) << what << ": 12 px high only";
    };
    const juce::Image idle = DrawWidget(mixer);
    // With nothing selected, each point shows its On image, number 2k + 1.
    for (int k = 0; k < 5; ++k)
        expectImage(idle, k, 2 * k + 1);
    const juce::Point<int> at = mixer.ModelToView(mixer.GetPoint(2));
    mixer.mouseDown(At(mixer, static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.x),
                       static_cast<float>(at.y)));
    // Drawn between press and release, because the selected image is shown only while the point is
    // held.
    const juce::Image pressed = DrawWidget(mixer);
    mixer.mouseUp(At(mixer, static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.x),
                     static_cast<float>(at.y)));
    // Point 2 changes from image 5 to image 4, while its neighbours keep their On images 3 and 7.
    expectImage(pressed, 2, 4);
    expectImage(pressed, 1, 3);
    expectImage(pressed, 3, 7);
}

// The weights follow from the dragged point, so they are written without a gesture of their own
// and without notifying the views.
TEST_F(FivePointEnvelopeTest, TheMixWeightsArePlainWritesOutsideAnyGesture)
{
    RecordGestures();
    constexpr std::int32_t kFree = 4200; // outside the table: every write is journaled
    EnvelopeMixer& mixer = MakeMixer("compute-coeff=\"1\"", 14, kFree);
    TakeGestures();
    DragBy(mixer, mixer.ModelToView(mixer.GetPoint(0)), {60.0f, -60.0f});
    const Journal journal = TakeGestures();
    // Makes sure the drag had an effect; without this, a drag that missed the point would be
    // reported as a fault in the weights.
    ASSERT_NE(std::find_if(journal.begin(), journal.end(),
                           [](const std::string& line) { return line.rfind("set 4200 ", 0) == 0; }),
              journal.end())
        << "the drag wrote X0";
    for (std::int32_t id = kFree + 10; id < kFree + 14; ++id)
    {
        const std::string set = "set " + std::to_string(id) + " ";
        int writes = 0;
        for (const std::string& line : journal)
        {
            // The prefix ends in a space, so an id cannot match a longer one that starts with the
            // same digits.
            if (line.rfind(set, 0) == 0)
            {
                ++writes;
                EXPECT_EQ(line.find("notify"), std::string::npos) << line;
            }
        }
        // Exactly one write for each weight over the whole drag, and no begin for its id.
        EXPECT_EQ(writes, 1) << id;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin " + std::to_string(id)), 0) << id;
    }
}

// A drag writes its point's parameters without notifying the widget back: it re-reads its points
// itself. Every point of the editor and a mixer point, over journaled parameters.
TEST_F(FivePointEnvelopeTest, DragWritesDoNotNotifyTheWidget)
{
    constexpr std::int32_t kFreeEnv = 4300;
    constexpr std::int32_t kFreeMix = 4400;
    // Runs on the builder before the widgets exist. The values have to be there by then: with all
    // of them at 0 the points would coincide and each press would take point 0.
    mPrepareBuilder = [](WidgetTestBuilder& builder)
    {
        builder.mParameters.mRecordGestures = true;
        const float values[] = {0.2f, 0.5f, 1.0f, 0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.0f, 0.8f, 0.0f};
        for (int i = 0; i < 11; ++i)
            builder.mParameters.mValues[kFreeEnv + i] = values[i];
    };
    // Keeps the writes and drops the gesture lines, so that the notify check looks at writes
    // alone.
    const auto writes = [](const Journal& journal)
    {
        std::vector<std::string> sets;
        for (const std::string& line : journal)
            if (line.rfind("set ", 0) == 0)
                sets.push_back(line);
        return sets;
    };
    // The offsets each point must write: its time and its level, or the level alone for point 0.
    const struct
    {
        int point;
        std::vector<std::int32_t> ids; ///< offsets from the first id
    } cases[] = {{0, {0}}, {1, {1, 2}}, {2, {3, 4}}, {3, {5, 6}}, {4, {7, 8}}};
    EnvelopeEditor& editor = MakeEnvelope("", kFreeEnv, 11);
    for (const auto& c : cases)
    {
        TakeGestures();
        // The step goes right and down, so it changes time and level together. Point 4 is already
        // at level 0 and stays there, yet a write of its level is still expected.
        DragEnvelope(editor, c.point, {10.0f, 10.0f});
        const std::vector<std::string> sets = writes(TakeGestures());
        for (const std::int32_t offset : c.ids)
        {
            const std::string prefix = "set " + std::to_string(kFreeEnv + offset) + " ";
            EXPECT_TRUE(std::any_of(sets.begin(), sets.end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }))
                << "point " << c.point << " writes " << kFreeEnv + offset;
        }
        // Checks all writes of the drag, not just those of the expected ids.
        for (const std::string& line : sets)
            EXPECT_EQ(line.find("notify"), std::string::npos) << "point " << c.point << ": " << line;
    }

    EnvelopeMixer& mixer = MakeMixer("", 10, kFreeMix);
    TakeGestures();
    // Moves point 0 from the left corner to about X = 0.4 and Y = 0. Y keeps its value here, and
    // the test still expects both coordinates to be written.
    DragBy(mixer, mixer.ModelToView(mixer.GetPoint(0)), {20.0f, -20.0f});
    const std::vector<std::string> sets = writes(TakeGestures());
    for (const std::int32_t id : {kFreeMix, kFreeMix + 1})
    {
        const std::string prefix = "set " + std::to_string(id) + " ";
        EXPECT_TRUE(std::any_of(sets.begin(), sets.end(),
                                [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }))
            << id;
    }
    for (const std::string& line : sets)
        EXPECT_EQ(line.find("notify"), std::string::npos) << line;
}

// Takes each widget through a press while disabled, a drag that is cut off by disabling it, and an
// edit with the option to react while disabled.
TEST_F(FivePointEnvelopeTest, ADisabledEditorOrMixerLeavesItsParametersAlone)
{
    RecordGestures();
    constexpr std::int32_t kFree = 4200; // outside the table: gestures and writes are journaled
    const auto has = [](const Journal& journal, const std::string& prefix) {
        return std::any_of(journal.begin(), journal.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    const std::string set = "set " + std::to_string(kFree) + " ";
    const std::string end = "end " + std::to_string(kFree);
    // The position comes in as a callable because the first drag moves the point; the last step
    // has to ask for it again.
    const auto check = [&](auto& widget, const auto& point, juce::Point<float> by, const char* what) {
        juce::Point<float> at = point();
        const juce::Point<float> to = at + by;
        // Empties the journal so that the later checks see this widget's entries alone.
        TakeGestures();
        widget.setEnabled(false);
        widget.mouseDown(At(widget, at.x, at.y, at.x, at.y));
        EXPECT_EQ(widget.GetSelected(), -1) << what << ": a disabled press selects nothing";
        widget.setEnabled(true);
        widget.mouseDown(At(widget, at.x, at.y, at.x, at.y));
        EXPECT_GE(widget.GetSelected(), 0) << what;
        // The drag is split in two: the first half runs enabled and must write, the second half
        // disabled and must not.
        const juce::Point<float> half = (at + to) / 2.0f;
        widget.mouseDrag(At(widget, half.x, half.y, at.x, at.y));
        EXPECT_TRUE(has(TakeGestures(), set)) << what << ": enabled, the drag writes";
        widget.setEnabled(false);
        widget.mouseDrag(At(widget, to.x, to.y, at.x, at.y));
        // The release reaches a disabled widget, but a gesture left open would never end for the
        // parameter, so its end is required.
        widget.mouseUp(At(widget, to.x, to.y, at.x, at.y));
        const Journal journal = TakeGestures();
        EXPECT_FALSE(has(journal, set)) << what << ": disabled during the drag, nothing more is written";
        EXPECT_TRUE(has(journal, end)) << what << ": the release still closes the gesture the drag opened";
        EXPECT_EQ(widget.GetSelected(), -1) << what;

        // The widget is still disabled from the step above, so a write here can come only from
        // this option.
        widget.SetReactWhenDisabled(true);
        at = point();
        Drag(widget, at, at + by);
        EXPECT_TRUE(has(TakeGestures(), set)) << what << ": a widget that reacts when disabled still edits";
    };
    EnvelopeEditor& editor = MakeEnvelope("", kFree);
    // All values at 0: the first point wins.
    check(editor, [&] { return editor.ToPixel(editor.GetPoint(0)).toFloat(); }, {0.0f, -20.0f}, "editor");
    EnvelopeMixer& mixer = MakeMixer("", 10, kFree);
    check(mixer, [&] { return mixer.ModelToView(mixer.GetPoint(0)).toFloat(); }, {20.0f, -20.0f}, "mixer");
}

TEST_F(FivePointEnvelopeTest, BothJoinTheParameterTooltipsAndReportClicksAtPress)
{
    // The two widgets are placed one below the other in a single document, with the message area
    // that brings the tooltip manager into being.
    BuildWithMessageArea("<envelopeeditor title=\"env\" x=\"0\" y=\"0\" w=\"400\" h=\"106\">" + Params(kEnv, 11) +
                         "</envelopeeditor><envelopemixer title=\"mix\" x=\"0\" y=\"110\" w=\"117\" h=\"117\">" +
                         Params(kMix, 10) + "</envelopemixer>");
    const DeclarativeUI::ParamTooltipManager* tooltips = mBuilder->GetShared().mParamTooltipManager;
    ASSERT_NE(tooltips, nullptr);
    auto& editor = Find<EnvelopeEditor>("env");
    auto& mixer = Find<EnvelopeMixer>("mix");
    // Finding each widget as its own view shows that it registered with the manager during the
    // build.
    EXPECT_EQ(tooltips->FindView(&editor), &editor);
    EXPECT_EQ(tooltips->FindView(&mixer), &mixer);

    for (DeclarativeUI::SmartComponent* widget : {static_cast<DeclarativeUI::SmartComponent*>(&editor),
                                                  static_cast<DeclarativeUI::SmartComponent*>(&mixer)})
    {
        ClickRecorder recorder;
        widget->AddListener(&recorder);
        // The press at (1, 1) is away from the points of both widgets, so the click is reported
        // even when nothing is selected.
        widget->mouseDown(At(*widget, 1.0f, 1.0f, 1.0f, 1.0f));
        // Checked before the release, which proves that the click comes with the press. The
        // release then adds one entry and no second click.
        EXPECT_EQ(recorder.mLog, std::vector<std::string>{"clicked"}) << widget->getName();
        widget->mouseUp(At(*widget, 1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(recorder.mLog, (std::vector<std::string>{"clicked", "up"})) << widget->getName();
    }
}

// A press just inside the hit distance of a point takes it; just outside it takes nothing and the
// drag that follows writes nothing (the editor's distance is 0.1 in axis units, the mixer's
// the square root of 0.013).
TEST_F(FivePointEnvelopeTest, PressesBeyondTheHitDistanceSelectNothing)
{
    // One factor on either side of the limit, so a change of the distance by more than about a
    // fifth in either direction is noticed.
    const struct
    {
        float factor;
        bool hit;
    } cases[] = {{0.9f, true}, {1.2f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.factor);
        EnvelopeEditor& editor = MakeEnvelope();
        const juce::Point<int> first = editor.ToPixel(editor.GetPoint(0));
        // A level pixel is 0.01: the first point is alone below its level.
        const float below = c.factor * 10.0f;
        // 9 pixels below the point is 0.09 in level and within 0.1; 12 pixels is 0.12 and outside.
        const juce::Point<float> at(static_cast<float>(first.x), static_cast<float>(first.y) + below);
        editor.mouseDown(At(editor, at.x, at.y, at.x, at.y));
        EXPECT_EQ(editor.GetSelected(), c.hit ? 0 : -1) << "editor";
        // The move up by 30 pixels would raise the level by 0.3, so a press that took the point
        // cannot leave the value as it was.
        editor.mouseDrag(At(editor, at.x, at.y - 30.0f, at.x, at.y));
        editor.mouseUp(At(editor, at.x, at.y - 30.0f, at.x, at.y));
        // An exact comparison works because a value nobody wrote is still the 0.2 from the
        // fixture.
        EXPECT_EQ(EnvValue(0) != 0.2f, c.hit) << "editor";

        EnvelopeMixer& mixer = MakeMixer();
        const juce::Point<int> origin = mixer.ModelToView(mixer.GetPoint(0));
        const juce::Point<int> far = mixer.ModelToView({0.5f, 0.0f});
        // Measures the diamond's scale from two mapped points: (8, 58) to (33, 33) is 35.4 pixels
        // for half a unit, so about 70.7 for a whole one.
        const float perUnit = origin.toFloat().getDistanceFrom(far.toFloat()) / 0.5f;
        // The limit is about 0.114 units or 8.1 pixels, so the presses fall 7.3 and 9.7 pixels
        // above the point. Straight up will do, as the diamond is turned but scaled evenly.
        const juce::Point<float> press = origin.toFloat() + juce::Point<float>(0.0f, -1.0f) * (c.factor * std::sqrt(0.013f) * perUnit);
        mixer.mouseDown(At(mixer, press.x, press.y, press.x, press.y));
        EXPECT_EQ(mixer.GetSelected(), c.hit ? 0 : -1) << "mixer";
        mixer.mouseDrag(At(mixer, press.x + 20.0f, press.y - 20.0f, press.x, press.y));
        mixer.mouseUp(At(mixer, press.x + 20.0f, press.y - 20.0f, press.x, press.y));
        // Either coordinate may show the drag; after a miss both must still be 0.
        EXPECT_EQ(Value(kMix) != 0.0f || Value(kMix + 1) != 0.0f, c.hit) << "mixer";
    }
}

// The editor's picture: the glowing line, the fill under it fading from alpha 33 at the top edge
// to 0 at the bottom, and each point a half-transparent disc.
TEST_F(FivePointEnvelopeTest, TheEditorDrawsItsLineFillAndPoints)
{
    EnvelopeEditor& editor = MakeEnvelope();
    // Points 3 and 4 share the sustain level: a flat line at y 43 between x 98 and 144.
    ASSERT_EQ(editor.ToPixel(editor.GetPoint(2)), juce::Point<int>(98, 43));
    ASSERT_EQ(editor.ToPixel(editor.GetPoint(3)), juce::Point<int>(144, 43));
    const juce::Image image = DrawWidget(editor);
    const auto alpha = [&](int x, int y) { return static_cast<int>(image.getPixelAt(x, y).getAlpha()); };
    // Sampled halfway along the flat part, where neither point's disc reaches. Four pixels higher
    // there must be nothing at all, since the fill lies below the line.
    EXPECT_GT(alpha(120, 43), 100) << "the line";
    EXPECT_EQ(alpha(120, 39), 0) << "the glow stays within a few pixels";
    // The half pixel takes the gradient at the pixel's centre. The formula gives 14, 8 and 3 for
    // the three rows, and the tolerance of 1 allows for rounding.
    for (const int y : {60, 80, 95})
        EXPECT_NEAR(alpha(120, y), std::lround(33.0f * (1.0f - (static_cast<float>(y) + 0.5f) / 106.0f)), 1) << y;
    EXPECT_EQ(alpha(120, 105), 0);
    // Just below point 3 its disc (alpha 128) covers the fill; a little further along only the fill.
    EXPECT_GT(alpha(98, 44), 100);
    // One pixel under the line the fill alone has an alpha of about 19, well below the limit of
    // 30, so a disc or a thicker line here would fail.
    EXPECT_LT(alpha(110, 44), 30);
}

TEST_F(FivePointEnvelopeTest, ShortParameterListsFailWithTheirTexts)
{
    // Five mixer parameters end at X2, so the first one not found is Y2. With compute-coeff the
    // four weights count too, which makes 12 too few, and a word other than the accepted ones
    // fails even with all 14 given.
    const struct
    {
        std::string xml;
        std::string error;
    } cases[] = {
        {"<envelopeeditor title=\"env\" w=\"10\" h=\"10\">" + Params(kEnv, 10) + "</envelopeeditor>",
         "env : Envelope editor - 11 parameters needed, 10 given"},
        {"<envelopemixer title=\"mix\" w=\"10\" h=\"10\">" + Params(kMix, 5) + "</envelopemixer>",
         "EnvelopeMixer::Create : unable to find parameter attached to Y2"},
        {"<envelopemixer title=\"mix\" w=\"10\" h=\"10\" compute-coeff=\"1\">" + Params(kMix, 12) + "</envelopemixer>",
         "mix : Envelope mixer - compute-coeff needs 14 parameters, 12 given"},
        {"<envelopemixer title=\"mix\" w=\"10\" h=\"10\" compute-coeff=\"yes\">" + Params(kMix, 14) + "</envelopemixer>",
         "Invalid argument for attribute compute-coeff in node envelopemixer: required one of 0, false, 1, true instead of : yes"},
    };
    for (const auto& c : cases)
    {
        const std::string error = Build(c.xml);
        // Searches within the message, since it may carry more than the expected text.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    ExpectLocatedText(Build("<envelopeeditor title=\"env\" w=\"10\" h=\"10\">" + Params(kEnv, 10) + "</envelopeeditor>"),
                      "env : Envelope editor - 11 parameters needed, 10 given", "src/widgets/EnvelopeEditor");
    ExpectLocatedText(Build("<envelopemixer title=\"mix\" w=\"10\" h=\"10\">" + Params(kMix, 5) + "</envelopemixer>"),
                      "EnvelopeMixer::Create : unable to find parameter attached to Y2", "src/widgets/EnvelopeMixer");
    // An unbound id in the middle of a full list names its own position.
    std::string unbound = Params(kMix, 10);
    // Index 3 is the second point's Y, named Y1 because the points count from 0. The quotes are
    // part of the search, so exactly this id is replaced.
    const std::string y1 = "param=\"" + std::to_string(kMix + 3) + "\"";
    unbound.replace(unbound.find(y1), y1.size(), "param=\"-1\"");
    ExpectLocatedText(Build("<envelopemixer title=\"mix\" w=\"10\" h=\"10\">" + unbound + "</envelopemixer>"),
                      "EnvelopeMixer::Create : unable to find parameter attached to Y1", "src/widgets/EnvelopeMixer");
    // The first image looked for is point 0's Off file, so the message names that path although
    // none of the ten exists.
    ExpectLocatedText(Build("<envelopemixer title=\"mix\" w=\"10\" h=\"10\" img-path=\"nosuch/pt\">" + Params(kMix, 10) +
                            "</envelopemixer>"),
                      "Can't find image nosuch/pt0Off.png for envelopemixer mix", "src/widgets/EnvelopeMixer");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
