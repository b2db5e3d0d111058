// The film-strip slider and the digit display built by the real builder road: the frame count
// from the strip's file name, the value-to-frame curve and its table, the alpha hit test, the
// marker strip, the builder's errors, and the digit row with its sign, point and blank cells.

#include "jucecorvanelib/src/widgets/sliders/views/ImageSlider.h"
#include "jucecorvanelib/src/widgets/sliders/views/ImageTextSlider.h"

#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Frame f of the test strips is a solid colour whose red channel is f.
juce::Colour FrameColour(int frame)
{
    return juce::Colour(static_cast<juce::uint8>(frame), 40, 200);
}

class ImageSliderView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        CorvaneImageManager::DestroyInstance();
        std::vector<juce::Colour> colours;
        for (int frame = 1; frame <= 64; ++frame)
            colours.push_back(FrameColour(frame));
        PackStrip(mTree.Path("strips/.cstr"), colours, 20, 10);
        // Frames whose left half has alpha 63 and right half alpha 64.
        PackDrawnStrip(mTree.Path("alpha/.cstr"), 2, 20, 10, [](int, juce::Graphics& g) {
            g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(63)));
            g.fillRect(0, 0, 10, 10);
            g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(64)));
            g.fillRect(10, 0, 10, 10);
        });
        // Ten marker frames, 4 x 6, with a numbered first file for the marker's default size.
        std::vector<juce::Colour> markers;
        for (int frame = 1; frame <= 10; ++frame)
            markers.push_back(FrameColour(100 + frame));
        PackStrip(mTree.Path("marks/.cstr"), markers, 4, 6);
        WritePng(mTree.Path("marks/m1.png"), 4, 6, FrameColour(101));
        // A digit strip: 0-9, minus, blank, point, each 6 x 10 of its own colour.
        std::vector<juce::Colour> digits;
        for (int frame = 1; frame <= 13; ++frame)
            digits.push_back(FrameColour(frame));
        PackStrip(mTree.Path("digits/.cstr"), digits, 6, 10);
        // Strip names are found by their first numbered frame; the frames come from the strip file.
        for (const char* first : {"strips/knob_641.png", "strips/knob_+641.png", "alpha/a_21.png", "digits/d_131.png"})
            WritePng(mTree.Path(first), 2, 2, juce::Colours::black);
        mRoot.setSize(300, 200);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        CorvaneImageManager::DestroyInstance();
    }

    /// Builds one element on the continuous test parameter; false with the builder's error.
    bool Build(const std::string& element)
    {
        const std::string gui = mTree.Touch(
            "gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + element + "</components></rootnode>");
        TearDownTree();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        return mBuilder->BuildUI(gui, "", "", false, nullptr);
    }
    void TearDownTree()
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    std::string BuildError(const std::string& element)
    {
        return Build(element) ? std::string("(built)") : mBuilder->GetLastError();
    }
    template <class T>
    T& Find(const std::string& name = "s")
    {
        auto* slider = dynamic_cast<T*>(mBuilder->FindComponent(name));
        EXPECT_NE(slider, nullptr) << name;
        return *slider;
    }
    juce::Image Paint(juce::Component& slider, const std::string& snapshot)
    {
        juce::Image image(juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            dynamic_cast<SmartComponent&>(slider).DrawComponent(g);
        }
        KeepWidgetSnapshot(image, "imageslider_" + snapshot);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(ImageSliderView, FrameCountFromTheFileNameAndFramesFromTheValue)
{
    ASSERT_TRUE(Build(R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" image="strips/knob_64.png"/>)"))
        << mBuilder->GetLastError();
    ImageSlider& slider = Find<ImageSlider>();
    EXPECT_EQ(slider.GetViewName(), "imageslider");
    EXPECT_EQ(slider.GetFrameCount(), 64);
    struct Case
    {
        float value;
        int frame;
    };
    for (const Case c : {Case{0.0f, 1}, Case{0.5f, 33}, Case{1.0f, 64}, Case{0.25f, 17}})
    {
        mBuilder->mTable.SetValue(kFakeContinuousId, c.value);
        EXPECT_EQ(slider.GetCurrentFrame(), c.frame) << c.value;
        // The frame is drawn over the whole component.
        EXPECT_EQ(Paint(slider, "frame").getPixelAt(30, 15), FrameColour(c.frame)) << c.value;
    }

    // "reverse" swaps the ends; an explicit -1 derives the count like an absent one.
    ASSERT_TRUE(Build(R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" image="strips/knob_+64.png"
                         image-nb="-1" reverse="1"/>)"))
        << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    EXPECT_EQ(Find<ImageSlider>().GetFrameCount(), 64);
    EXPECT_EQ(Find<ImageSlider>().GetCurrentFrame(), 64);
}

TEST_F(ImageSliderView, TheStripSizesAnUnsizedSlider)
{
    ASSERT_TRUE(Build(R"(<imageslider title="s" x="5" y="6" param="100" image="strips/knob_64.png"/>)"))
        << mBuilder->GetLastError();
    const ImageSlider& slider = Find<ImageSlider>();
    EXPECT_EQ(slider.getBounds(), juce::Rectangle<int>(5, 6, 20, 10));
}

TEST_F(ImageSliderView, MappingTableBendsTheCurve)
{
    struct Case
    {
        const char* table;
        float value;
        int frame;
    };
    const Case cases[] = {{"0,0.5,1", 0.5f, 33}, {"0,0.8,1", 0.5f, 52}, {"0,0.8,1", 1.0f, 64}, {"0.1,1", 0.0f, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(Build(std::string(R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100"
                                          image="strips/knob_64.png" image-mapping-table=")") + c.table + "\"/>"))
            << mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, c.value);
        EXPECT_TRUE(Find<ImageSlider>().HasMappingTable());
        EXPECT_EQ(Find<ImageSlider>().GetCurrentFrame(), c.frame);
    }
}

TEST_F(ImageSliderView, BadAttributesGiveTheirErrors)
{
    const std::string at = R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" )";
    // Each message ends with the view's source and the line of its check.
    const std::string kSource = "jucecorvanelib/src/widgets/sliders/views/ImageSlider";
    struct Case
    {
        std::string attributes;
        std::string error;
    };
    const Case cases[] = {
        // The required-attribute check belongs to the XML reader, which appends its own location.
        {"", "s: Attribute (image) required not defined("},
        {R"(image="strips/knob_x64.png")", "s: Attribute (image-nb) required not defined(" + kSource + ":158)"},
        {R"(image="strips/knob.png")", "s: Attribute (image-nb) required not defined(" + kSource + ":158)"},
        {R"(image="none/knob_4.png")", "Can't find image strip none/knob_4.png for slider s(" + kSource + ":164)"},
        {R"(image="strips/knob_64.png" hover-image="none/h_4.png")",
         "Can't find (hover) image strip none/h_4.png for slider s(" + kSource + ":176)"},
        {R"(image="strips/knob_64.png" marker-image="none/m.png")",
         "s: Attribute (marker-image-nb) required not defined(" + kSource + ":197)"},
        {R"(image="strips/knob_64.png" marker-image="none/m_3.png")",
         "Can't find marker image strip none/m_3.png for slider s(" + kSource + ":203)"},
        {R"(image="strips/knob_64.png" image-mapping-table="0,1.2")",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider s(" + kSource + ":226)"},
        {R"(image="strips/knob_64.png" image-mapping-table="1,0.5")",
         "TablePotardMapping: table is not striclty increasing."},
        // Only empty pieces: the table itself refuses, before the bounds are checked.
        {R"(image="strips/knob_64.png" image-mapping-table=",")", "TablePotardMapping: empty table."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_NE(BuildError(at + c.attributes + "/>"), "(built)");
        const std::string error = mBuilder->GetLastErrorMessage();
        if (c.error.ends_with("("))
        {
            EXPECT_TRUE(error.starts_with(c.error)) << error;
        }
        else
        {
            EXPECT_EQ(error, c.error);
        }
    }
    // The table's own std::invalid_argument reaches the builder unwrapped: no location follows its text.
    EXPECT_TRUE(BuildError(at + R"(image="strips/knob_64.png" image-mapping-table="1,0.5"/>)")
                    .ends_with("TablePotardMapping: table is not striclty increasing."))
        << mBuilder->GetLastError();
    EXPECT_TRUE(BuildError(at + R"(image="strips/knob_64.png" image-mapping-table=","/>)")
                    .ends_with("TablePotardMapping: empty table."))
        << mBuilder->GetLastError();
    // A frame count beyond the int range in the file name is the standard library's range error.
    EXPECT_THROW((void)ImageSlider::FrameCountFromFileName("strips/knob_99999999999.png"), std::out_of_range);
    EXPECT_THROW((void)ImageSlider::FrameCountFromFileName("strips/knob_-99999999999.png"), std::out_of_range);
    // Through the reader it reaches the builder as it is: the library's text, no location after it.
    const std::string range = BuildError(at + R"(image="strips/knob_99999999999.png"/>)");
    std::string library;
    try
    {
        (void)ImageSlider::FrameCountFromFileName("strips/knob_99999999999.png");
    }
    catch (const std::out_of_range& e)
    {
        library = e.what();
    }
    ASSERT_FALSE(library.empty());
    EXPECT_TRUE(range.ends_with(library)) << range;
    EXPECT_EQ(range.find(kSource), std::string::npos) << range;
    EXPECT_NE(BuildError(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="100" image="none/d_13.png"/>)"),
              "(built)");
    EXPECT_EQ(mBuilder->GetLastErrorMessage(),
              "Can't find image strip none/d_13.png for slider s(jucecorvanelib/src/widgets/sliders/views/ImageTextSlider:183)");
}

TEST_F(ImageSliderView, TheFrameTakesItsColourLayersTheHoverStripAndNoFrameDrawsNothing)
{
    const std::string at = R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" image="strips/knob_64.png" )";
    ASSERT_TRUE(Build(at + R"(fg-color="FFFF0000" disable-color="FF0000FF"/>)")) << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    ImageSlider& layered = Find<ImageSlider>();
    EXPECT_EQ(Paint(layered, "fg").getPixelAt(30, 15), juce::Colour(0xFFFF0000u)); // filled within the frame's alpha
    layered.setEnabled(false);
    EXPECT_EQ(Paint(layered, "disabled").getPixelAt(30, 15), juce::Colour(0xFF0000FFu)); // the disabled layer last

    // In MIDI learn the frame is filled with the learn colour before the other layers.
    ASSERT_TRUE(Build(at + "/>")) << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    ImageSlider& learning = Find<ImageSlider>();
    MidiAssignable& learn = learning.GetMidiAssignable(learning.GetMainParamId());
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    const juce::Colour tint = learning.GetLearnColour();
    ASSERT_NE(tint.getAlpha(), 0);
    const juce::Colour tinted = Paint(learning, "learn").getPixelAt(30, 15);
    const juce::Colour expected = FrameColour(1).overlaidWith(tint);
    EXPECT_LE(std::abs(int(tinted.getRed()) - int(expected.getRed())) + std::abs(int(tinted.getGreen()) - int(expected.getGreen())) +
                  std::abs(int(tinted.getBlue()) - int(expected.getBlue())),
              4)
        << tinted.toDisplayString(true) << " != " << expected.toDisplayString(true);

    // The hover strip replaces the image while the mouse is over the slider.
    ASSERT_TRUE(Build(at + R"(hover-image="alpha/a_2.png"/>)")) << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    ImageSlider& hovered = Find<ImageSlider>();
    hovered.mouseEnter(MouseOn(hovered, {30, 15}, {30, 15}));
    EXPECT_EQ(Paint(hovered, "hovered").getPixelAt(30, 15).getAlpha(), 64);
    hovered.mouseExit(MouseOn(hovered, {30, 15}, {30, 15}));
    EXPECT_EQ(Paint(hovered, "left").getPixelAt(30, 15), FrameColour(1));
    // Entered while disabled: the hover strip shows once the slider is enabled again.
    hovered.setEnabled(false);
    hovered.mouseEnter(MouseOn(hovered, {30, 15}, {30, 15}));
    hovered.setEnabled(true);
    EXPECT_EQ(Paint(hovered, "entered_disabled").getPixelAt(30, 15).getAlpha(), 64);
    hovered.setEnabled(false);
    hovered.mouseExit(MouseOn(hovered, {30, 15}, {30, 15}));
    hovered.setEnabled(true);
    EXPECT_EQ(Paint(hovered, "left_disabled").getPixelAt(30, 15), FrameColour(1));

    // A strip of no frames shows frame 1 and draws nothing.
    ASSERT_TRUE(Build(at + R"(image-nb="0"/>)")) << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.7f);
    ImageSlider& empty = Find<ImageSlider>();
    EXPECT_EQ(empty.GetCurrentFrame(), 1);
    EXPECT_EQ(Paint(empty, "no_frames").getPixelAt(30, 15).getAlpha(), 0);
}

TEST_F(ImageSliderView, AlphaHitTestFollowsTheCurrentFrame)
{
    const std::string element =
        R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" image="alpha/a_2.png" )";
    ASSERT_TRUE(Build(element + R"(alpha-hit-test="0"/>)")) << mBuilder->GetLastError();
    EXPECT_TRUE(Find<ImageSlider>().hitTest(2, 2)); // off: everything inside hits

    ASSERT_TRUE(Build(element + R"(alpha-hit-test="1"/>)")) << mBuilder->GetLastError();
    ImageSlider& slider = Find<ImageSlider>();
    EXPECT_FALSE(slider.hitTest(2, 2));  // alpha 63
    EXPECT_TRUE(slider.hitTest(30, 2)); // alpha 64

    // The hover strip is never tested: an opaque one changes nothing while hovered.
    ASSERT_TRUE(Build(element + R"(alpha-hit-test="1" hover-image="strips/knob_64.png"/>)"))
        << mBuilder->GetLastError();
    ImageSlider& hovered = Find<ImageSlider>();
    hovered.mouseEnter(MouseOn(hovered, {2, 2}, {2, 2}));
    EXPECT_FALSE(hovered.hitTest(2, 2));

    // A frame the strip lacks counts as a hit.
    ASSERT_TRUE(Build(element + R"(alpha-hit-test="1" image-nb="4"/>)")) << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 1.0f);
    ImageSlider& missing = Find<ImageSlider>();
    ASSERT_EQ(missing.GetCurrentFrame(), 4);
    EXPECT_TRUE(missing.hitTest(2, 2));
}

TEST_F(ImageSliderView, MarkerFramesAndTheirRectangleFollowTheHeight)
{
    ASSERT_TRUE(Build(R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" image="strips/knob_64.png"
                         marker-image="marks/m.png" marker-image-nb="10" marker-x="3" marker-y="2"/>)"))
        << mBuilder->GetLastError();
    ImageSlider& slider = Find<ImageSlider>();
    EXPECT_EQ(slider.GetMarkerFrameCount(), 10);
    EXPECT_EQ(slider.GetMarkerBounds(), juce::Rectangle<int>(3, 2, 4, 6)); // size of marks/m1.png

    juce::Image image(juce::Image::ARGB, 80, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        slider.DrawMarker(g, 0.95f, juce::Colours::white, juce::Colour(0x00FFFFFFu), -1);
    }
    EXPECT_EQ(image.getPixelAt(4, 4), FrameColour(110)); // frame 10 of 10

    slider.setSize(80, 40); // twice the reference height
    EXPECT_EQ(slider.GetMarkerBounds(), juce::Rectangle<int>(6, 4, 8, 12));

    // A range repaints only the marker's rectangle.
    slider.setVisible(true); // only a visible component asks for repaints
    DeclarativeUI::RepaintCounter& areas = DeclarativeUI::RepaintCounter::InstallOn(slider);
    areas.areas.clear(); // installing repaints the whole slider
    slider.RepaintRange(0.2f, 0.8f);
    ASSERT_EQ(areas.areas.size(), 1u);
    EXPECT_EQ(areas.areas[0], juce::Rectangle<int>(6, 4, 8, 12));
}

// The marker's size: "marker-w"/"marker-h" as written, else the strip's first numbered file, whose
// extension is the file name's own (a dotted folder is not one).
TEST_F(ImageSliderView, TheMarkerSizeIsWrittenOrTakenFromItsFirstFile)
{
    std::vector<juce::Colour> markers(10, FrameColour(101));
    PackStrip(mTree.Path("v1.2/.cstr"), markers, 4, 6);
    WritePng(mTree.Path("v1.2/m1"), 4, 6, FrameColour(101));
    struct Case
    {
        const char* marker;
        const char* extra;
        juce::Rectangle<int> bounds;
    };
    for (const Case& c : {Case{"marks/m.png", R"(marker-w="8" marker-h="9")", {3, 2, 8, 9}},
                          Case{"marks/m.png", R"(marker-w="8")", {3, 2, 8, 6}},
                          Case{"v1.2/m", "", {3, 2, 4, 6}}})
    {
        SCOPED_TRACE(std::string(c.marker) + " " + c.extra);
        ASSERT_TRUE(Build(std::string(R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" )"
                                      R"(image="strips/knob_64.png" marker-image-nb="10" marker-x="3" marker-y="2" )"
                                      R"(marker-image=")") +
                          c.marker + "\" " + c.extra + "/>"))
            << mBuilder->GetLastError();
        EXPECT_EQ(Find<ImageSlider>().GetMarkerBounds(), c.bounds);
    }
}

// Painting another parameter shows that parameter's frame at once.
TEST_F(ImageSliderView, TheFrameFollowsTheParameterToPaint)
{
    ASSERT_TRUE(Build(R"(<imageslider title="s" x="0" y="0" w="40" h="20" param="100" image="strips/knob_64.png">)"
                      R"(<multiple_params param="101" title="other"/></imageslider>)"))
        << mBuilder->GetLastError();
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    mBuilder->mTable.SetValue(kFakeDiscreteId, 1.0f);
    ImageSlider& slider = Find<ImageSlider>();
    ASSERT_EQ(slider.GetCurrentFrame(), 1);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(slider, "SetParamIdxToPaint", 1));
    EXPECT_EQ(slider.GetCurrentFrame(), 64);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(slider, "SetParamIdxToPaint", 0));
    EXPECT_EQ(slider.GetCurrentFrame(), 1);
}

// Besides the slider's own repaint for a new value, the strip repaints when its frame changes and
// the digit row (or a strip of no frames) each time the painted parameter is refreshed, even at the
// value already shown. Another parameter repaints nothing.
TEST_F(ImageSliderView, ValueChangesRepaintWhatTheyShow)
{
    struct Step
    {
        std::int32_t id;
        float value;
        int repaints; ///< the count after this step
    };
    struct Case
    {
        const char* tag;
        const char* attributes;
        std::vector<Step> steps;
        int again; ///< the count after refreshing the painted parameter at the value shown
    };
    const Case cases[] = {
        // Frame 1 to 33 of 64, then 0.501 on frame 33 still.
        {"imageslider", R"(w="40" h="20" image="strips/knob_64.png")",
         {{kFakeContinuousId, 0.5f, 2}, {kFakeContinuousId, 0.501f, 3}, {kFakeDiscreteId, 1.0f, 3}},
         3},
        // No frames: every refresh of the painted parameter repaints.
        {"imageslider", R"(w="40" h="20" image="strips/knob_64.png" image-nb="0")",
         {{kFakeContinuousId, 0.5f, 2}, {kFakeContinuousId, 0.501f, 4}, {kFakeDiscreteId, 1.0f, 4}},
         5},
        // 0.501 stays on frame 7 of the 13-frame strip, but the digits change.
        {"imagetextslider", R"(w="60" h="10" image="digits/d_13.png")",
         {{kFakeContinuousId, 0.5f, 2}, {kFakeContinuousId, 0.501f, 4}, {kFakeDiscreteId, 1.0f, 4}},
         5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag) + " " + c.attributes);
        ASSERT_TRUE(Build("<" + std::string(c.tag) + R"( title="s" x="0" y="0" param="100" )" + c.attributes +
                          R"(><multiple_params param="101" title="other"/></)" + c.tag + ">"))
            << mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
        mBuilder->mTable.SetValue(kFakeDiscreteId, 0.0f);
        ImageSlider& slider = Find<ImageSlider>();
        slider.setVisible(true);
        RepaintCounter& repaints = RepaintCounter::InstallOn(slider);
        repaints.count = 0;
        for (const Step& step : c.steps)
        {
            mBuilder->mTable.SetValue(step.id, step.value);
            EXPECT_EQ(repaints.count, step.repaints) << step.id << " := " << step.value;
        }
        slider.UpdateViewFromModel(kFakeContinuousId);
        EXPECT_EQ(repaints.count, c.again) << "refreshed at the value shown";
    }
}

TEST_F(ImageSliderView, DigitRowCells)
{
    const int b = ImageTextSlider::kBlankFrame, m = ImageTextSlider::kMinusFrame;
    struct Case
    {
        const char* extra;
        float range; // the parameter's values run from -range to range
        float value;
        std::vector<int> frames;
        bool point;
        std::int64_t pointCell;
    };
    const Case cases[] = {
        {"", 10.0f, 1.5f, {b, 2, 6}, true, 2},
        {"", 10.0f, -1.5f, {m, 2, 6}, true, 2},
        {"", 100.0f, 12.34f, {b, 2, 3}, false, 0},
        {"", 10.0f, 0.0f, {b, m, b}, false, 0},
        {R"(display-zero-with-minus-sign="0")", 10.0f, 0.0f, {b, 1, 1}, true, 2},
        {"", 10.0f, 7.0f, {b, 8, 1}, true, 2},
        {R"(signed-digits="0")", 10.0f, -1.5f, {2, 6, 1}, true, 1},
        // An explicit precision of 1: "1.5" right-aligned, where the default fills the cells ("1.50").
        {R"(signed-digits="0" float-precision="1")", 10.0f, 1.5f, {b, 2, 6}, true, 2},
        {R"(nb-digits="1" signed-digits="0")", 10.0f, 7.0f, {8}, false, 0},
        // More decimals asked than there are cells: the point sits one cell left of the row.
        {R"(float-precision="4")", 10.0f, 1.5f, {b, 2, 6}, true, -1},
        // Halves round away from zero: 0.125 shows as "0.13".
        {R"(signed-digits="0")", 0.5f, 0.125f, {1, 2, 4}, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.extra) + " " + std::to_string(c.value));
        // Parameter 7 is a recording one, whose mapping the test sets.
        ASSERT_TRUE(Build(std::string(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="7"
                                          image="digits/d_13.png" )") + c.extra + "/>"))
            << mBuilder->GetLastError();
        ImageTextSlider& slider = Find<ImageTextSlider>();
        auto& controller = static_cast<RecordingController&>(slider.GetParameterControllerAt(0));
        controller.mMapping.SetRange(-c.range, c.range);
        controller.mValue = controller.mMapping.ToNormalized(c.value);
        const DigitRow row = slider.ComputeDigitRow();
        EXPECT_EQ(row.mFrames, c.frames);
        EXPECT_EQ(row.mPoint, c.point);
        if (c.point)
        {
            EXPECT_EQ(row.mPointCell, c.pointCell);
        }
    }
}

TEST_F(ImageSliderView, DigitCountOutsideTheUnsignedRangeFailsTheBuild)
{
    // Read as written: a negative or too large count is refused, never wrapped round to a huge one.
    const std::string at =
        R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="100" image="digits/d_13.png" )";
    struct Case
    {
        const char* digits;
        std::string error;
    };
    const Case cases[] = {
        {"-1", "attribute nb-digits too big: -1.000000 (max 18446744073709551615)"},
        {"18446744073709551616", "attribute nb-digits too big: 18446744073709551616.000000 (max 18446744073709551615)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.digits);
        EXPECT_NE(BuildError(at + "nb-digits=\"" + c.digits + "\"/>").find(c.error + "(jucecorvanelib/src/Utils/XMLUtils:"),
                  std::string::npos)
            << mBuilder->GetLastError();
    }
    ASSERT_TRUE(Build(at + R"(nb-digits="5.7"/>)")) << mBuilder->GetLastError();
    EXPECT_EQ(Find<ImageTextSlider>().mDigitCount, 5u);
}

TEST_F(ImageSliderView, ADigitCountAboveWhatCanBeDrawnIsLoggedOnceAndPaintsNothing)
{
    // The count stays as written; a row of a trillion cells is never built, so the paint cannot run out of memory.
    const std::string kTooMany = "imagetextslider s: nb-digits 1000000000000 is more cells than a digit row can draw "
                                 "(at most 256); nothing is drawn";
    struct Case
    {
        const char* digits;
        std::uint64_t count;
        bool drawn;
    };
    const Case cases[] = {{"1000000000000", 1000000000000u, false}, {"256", 256u, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.digits);
        LogCapture log({"gui"});
        ASSERT_TRUE(Build(std::string(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="7" )") +
                          R"(image="digits/d_13.png" nb-digits=")" + c.digits + "\"/>"))
            << mBuilder->GetLastError();
        ImageTextSlider& slider = Find<ImageTextSlider>();
        EXPECT_EQ(slider.mDigitCount, c.count);
        auto& controller = static_cast<RecordingController&>(slider.GetParameterControllerAt(0));
        controller.mMapping.SetRange(-10.0f, 10.0f);
        // 0 takes the single-minus row, 1.5 the padded row: both are sized by the count.
        for (const float value : {0.0f, 1.5f})
        {
            controller.mValue = controller.mMapping.ToNormalized(value);
            juce::Image image;
            ASSERT_NO_THROW(image = Paint(slider, "huge_count")) << value;
            int painted = 0;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    painted += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(painted > 0, c.drawn) << value;
        }
        const std::vector<std::string> lines = log.Lines();
        const auto logged = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("| error ") != std::string::npos && line.find(kTooMany) != std::string::npos;
        });
        EXPECT_EQ(logged, c.drawn ? 0 : 1);
    }
}

TEST_F(ImageSliderView, CellsShareTheSpanAndThePointSitsBetweenThem)
{
    ASSERT_TRUE(Build(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="7" image="digits/d_13.png"/>)"))
        << mBuilder->GetLastError();
    ImageTextSlider& slider = Find<ImageTextSlider>();
    auto& controller = static_cast<RecordingController&>(slider.GetParameterControllerAt(0));
    controller.mMapping.SetRange(-10.0f, 10.0f);
    controller.mValue = controller.mMapping.ToNormalized(1.5f); // blank, "1", "5" and the point before cell 2
    const juce::Image image = Paint(slider, "digits_three_cells");
    // Cells of 6 at x = 4 + (51 - 6) * i / 2: 4, 26 and 49; the point at 2 * 51 / 3 - 3 + 4 = 35.
    struct Case
    {
        int x;
        int frame;
    };
    for (const Case c : {Case{5, ImageTextSlider::kBlankFrame}, Case{27, 2}, Case{50, 6},
                         Case{36, ImageTextSlider::kPointFrame}})
    {
        EXPECT_EQ(image.getPixelAt(c.x, 5), FrameColour(c.frame)) << c.x;
    }
    EXPECT_EQ(image.getPixelAt(33, 5).getAlpha(), 0); // between the second cell and the point

    // Half the width for the span: cells at x = 15 + (30 - 6) * i / 2: 15, 27 and 39; the point at
    // 2 * 30 / 3 - 3 + 15 = 32.
    ASSERT_TRUE(Build(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="7" image="digits/d_13.png")"
                      R"( image-horizontal-spacing="0.5"/>)"))
        << mBuilder->GetLastError();
    ImageTextSlider& narrow = Find<ImageTextSlider>();
    auto& narrowController = static_cast<RecordingController&>(narrow.GetParameterControllerAt(0));
    narrowController.mMapping.SetRange(-10.0f, 10.0f);
    narrowController.mValue = narrowController.mMapping.ToNormalized(1.5f);
    const juce::Image half = Paint(narrow, "digits_half_spacing");
    for (const Case c : {Case{16, ImageTextSlider::kBlankFrame}, Case{28, 2}, Case{40, 6},
                         Case{36, ImageTextSlider::kPointFrame}})
    {
        EXPECT_EQ(half.getPixelAt(c.x, 5), FrameColour(c.frame)) << c.x;
    }
    EXPECT_EQ(half.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(half.getPixelAt(50, 5).getAlpha(), 0);

    // A precision of 4 puts the point at cell -1: at -1 * 30 / 3 - 3 + 15 = 2, left of the cells.
    ASSERT_TRUE(Build(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="7" image="digits/d_13.png")"
                      R"( image-horizontal-spacing="0.5" float-precision="4"/>)"))
        << mBuilder->GetLastError();
    ImageTextSlider& precise = Find<ImageTextSlider>();
    auto& preciseController = static_cast<RecordingController&>(precise.GetParameterControllerAt(0));
    preciseController.mMapping.SetRange(-10.0f, 10.0f);
    preciseController.mValue = preciseController.mMapping.ToNormalized(1.5f);
    const juce::Image left = Paint(precise, "digits_point_left_of_the_row");
    EXPECT_EQ(left.getPixelAt(4, 5), FrameColour(ImageTextSlider::kPointFrame));
    EXPECT_EQ(left.getPixelAt(16, 5), FrameColour(ImageTextSlider::kBlankFrame));
}

TEST_F(ImageSliderView, DigitTextRulesAndTheSingleCellLayout)
{
    ASSERT_TRUE(Build(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="100" image="digits/d_13.png"/>)"))
        << mBuilder->GetLastError();
    ImageTextSlider& slider = Find<ImageTextSlider>();
    const int b = ImageTextSlider::kBlankFrame;
    // 12.34 on three signed cells: two digits, no room for the point.
    EXPECT_EQ(slider.CellsOf("12", false, false, 0).mFrames, (std::vector<int>{b, 2, 3}));
    // Characters that are not digits show as blank cells, never as other frames.
    EXPECT_EQ(slider.CellsOf("1a", false, false, 0).mFrames, (std::vector<int>{b, 2, b}));

    // One cell sits in the middle of the row; none draws nothing.
    slider.mDigitCount = 1;
    slider.mSignedDigits = false;
    slider.mZeroWithMinusSign = false;
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    const juce::Image one = Paint(slider, "digits_one_cell");
    // Digit "0" (frame 1), 6 x 10 at full height, centred in the 51-pixel span from x = 4.
    const int x = 4 + (51 - 6) / 2;
    EXPECT_EQ(one.getPixelAt(x + 1, 5), FrameColour(1));
    EXPECT_EQ(one.getPixelAt(x - 2, 5).getAlpha(), 0);
    slider.mDigitCount = 0;
    const juce::Image none = Paint(slider, "digits_no_cell");
    EXPECT_EQ(none.getPixelAt(x + 1, 5).getAlpha(), 0);
}

TEST_F(ImageSliderView, ADiscreteItemNamedZeroCountsAsZero)
{
    const int b = ImageTextSlider::kBlankFrame, m = ImageTextSlider::kMinusFrame;
    struct Case
    {
        int item;
        bool minusForZero;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {0, true, {b, m, b}},
        {0, false, {b, b, 1}},
        {1, true, {b, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.item) + (c.minusForZero ? " minus" : ""));
        ASSERT_TRUE(Build(R"(<imagetextslider title="s" x="0" y="0" w="60" h="10" param="7" image="digits/d_13.png"/>)"))
            << mBuilder->GetLastError();
        ImageTextSlider& slider = Find<ImageTextSlider>();
        auto& controller = static_cast<RecordingController&>(slider.GetParameterControllerAt(0));
        controller.mItemCount = 2;
        controller.mItemNames = {"0", "10"};
        controller.mItemIndex = c.item;
        slider.mZeroWithMinusSign = c.minusForZero;
        const DigitRow row = slider.ComputeDigitRow();
        EXPECT_EQ(row.mFrames, c.frames);
        EXPECT_FALSE(row.mPoint);
    }
}

TEST_F(ImageSliderView, FrameAndMarkerEntriesStoreAndRepaintOnChange)
{
    ASSERT_TRUE(Build(R"(<imageslider title="s" x="0" y="0" w="20" h="10" param="100" image="strips/knob_64.png"/>)"))
        << mBuilder->GetLastError();
    ImageSlider& slider = Find<ImageSlider>();
    RepaintCounter& repaints = RepaintCounter::InstallOn(slider);
    const char* entries[] = {"image-nb", "marker-image-nb", "marker-x", "marker-y", "marker-w", "marker-h"};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(entries[i]);
        repaints.count = 0;
        DeclarativeUI::SetAttribute(slider, entries[i], AttributeValue(10 + i));
        EXPECT_EQ(repaints.count, 1);
        DeclarativeUI::SetAttribute(slider, entries[i], AttributeValue(10 + i));
        EXPECT_EQ(repaints.count, 1) << "the same value again";
    }
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(static_cast<int>(DeclarativeUI::GetAttribute(slider, entries[i])), 10 + i) << entries[i];
    }
    EXPECT_EQ(slider.GetFrameCount(), 10);
    EXPECT_EQ(slider.GetMarkerFrameCount(), 11);
}

TEST_F(ImageSliderView, TheMinusFrameSetsTheDigitHeightAndTheCursorFollowsTheEnabledState)
{
    // The 10-pixel minus frame in a 40-pixel slider: digits take a quarter of the height.
    ASSERT_TRUE(Build(R"(<imagetextslider title="s" x="0" y="0" w="60" h="40" param="7" image="digits/d_13.png"/>)"))
        << mBuilder->GetLastError();
    ImageTextSlider& slider = Find<ImageTextSlider>();
    EXPECT_FLOAT_EQ(slider.mDigitHeightRatio, 0.25f);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    slider.setEnabled(false);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    slider.setEnabled(true);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}

} // namespace
