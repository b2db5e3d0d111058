// The fader handle on sliders built by the real builder road: its size from the image, the
// image and shape errors, glow, the handle band for hits and jumps, the stepped sensitivity,
// the release position, the popup anchor, the colour slots and what it paints.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithFader.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds each slider afresh from a line of XML and reaches its fader feature. The usual slider is
// 20 wide and 200 high, so a handle of size s travels 200 - s pixels and its top lies at (1 -
// value) x (200 - s).
class FaderFeature : public test::SliderFeatureFixture
{
protected:
    void SetUp() override
    {
        SliderFeatureFixture::SetUp();
        // The two images share their height but not their width, so a vertical and a horizontal
        // fader get different sizes from the first, and the second does not match it as a hover
        // image.
        WritePng(mTree.Path("handle.png"), 24, 60, juce::Colours::red);
        WritePng(mTree.Path("wide.png"), 30, 60, juce::Colours::green);
    }
    /// A fader of 20 x 200 (vertical) on the recording parameter 200; the bare view paints nothing itself.
    std::string Fader(const std::string& attributes, const std::string& view = "slider")
    {
        // Unbounded dragging is switched off for every fader built here. The text returned is the
        // build's error, empty on success.
        return Build("<" + view + R"( title="s" x="0" y="0" w="20" h="200" param="200" unbounded-drag="0" type="fader" )" +
                     attributes + "/>");
    }
    // Valid for the slider of the latest build only, so it is asked for again after each one.
    WithFader& Feature() { return FeatureOf<WithFader>(); }
};

// The size is the image's extent along the travel: its height of 60 on a vertical fader, its width
// of 24 on a horizontal one.
TEST_F(FaderFeature, TheHandleSizeComesFromTheImageAlongTheTravel)
{
    for (const char* view : {"softbar", "softknob"})
    {
        ASSERT_EQ(Fader(R"(fader-image="handle.png")", view), "") << view;
        EXPECT_FLOAT_EQ(Feature().mSize, 60.0f) << view;
        ASSERT_EQ(Fader(R"(fader-image="handle.png" horizontal="1")", view), "") << view;
        EXPECT_FLOAT_EQ(Feature().mSize, 24.0f) << view;
    }
    // A hover image of another size is refused unless the size is given.
    EXPECT_NE(Fader(R"(fader-image="handle.png" fader-image-hover="wide.png")")
                  .find("The sizes of images fader-image and fader-image-hover do not match"),
              std::string::npos);
    // A given size wins over the images, so there is nothing left for them to disagree about.
    ASSERT_EQ(Fader(R"(fader-image="handle.png" fader-image-hover="wide.png" fader-size="12")"), "");
    EXPECT_FLOAT_EQ(Feature().mSize, 12.0f);
}

TEST_F(FaderFeature, EveryConfigurationErrorHasItsTextAndLocation)
{
    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithFader:";
    struct Case
    {
        const char* attributes;
        std::string error;
    };
    // The checks run in an order that shows here: the unknown shape is reported although the size
    // is fine, and a hover or disabled image is refused for want of a main image even when its own
    // file exists.
    for (const Case& c : {
             Case{R"(fader-size="10" fader-shape="square")",
                  "s: Fader shape square doesn't exist." + at + "49)"},
             Case{"", "Fader s needs a fader-image or a fader-size" + at + "100)"},
             Case{R"(fader-image="missing.png")", "Fader image missing.png doesn't exist." + at + "96)"},
             Case{R"(fader-size="10" fader-image-hover="handle.png")",
                  "Fader s needs a fader-image to have a fader-image-hover" + at + "109)"},
             Case{R"(fader-size="10" fader-image-disabled="handle.png")",
                  "Fader s needs a fader-image to have a fader-image-disabled" + at + "109)"},
             Case{R"(fader-image="handle.png" fader-image-disabled="gone.png")",
                  "Fader hover image gone.png doesn't exists." + at + "111)"},
             Case{R"(fader-image="handle.png" fader-image-hover="wide.png")",
                  "The sizes of images fader-image and fader-image-hover do not match" + at + "128)"},
             Case{R"(fader-size="10" fader-with-text="1" fader-with-static-text="1")",
                  "s: cannot have both fader-display-text and fader-display-static-text." + at + "179)"},
         })
    {
        // The returned text is only checked not to be empty; the exact message is read from the
        // builder. It ends in a source name and a number, which have to follow any change of the
        // message.
        EXPECT_NE(Fader(c.attributes), "") << c.attributes;
        EXPECT_EQ(mBuilder->GetLastErrorMessage(), c.error) << c.attributes;
    }
}

TEST_F(FaderFeature, GlowSizeSwitchesTheGlowOnUnlessTheFlagSaysOtherwise)
{
    struct Case
    {
        const char* attributes;
        bool glow;
        float size;
    };
    // A size alone switches the glow on, a flag alone keeps the default size of 17, and an
    // explicit flag of 0 wins over the size, which is still stored.
    for (const Case& c : {Case{"", false, 17.0f}, Case{R"(fader-glow-size="10")", true, 10.0f},
                          Case{R"(fader-glow-size="10" fader-glow="0")", false, 10.0f},
                          Case{R"(fader-glow="1")", true, 17.0f}})
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="10" )") + c.attributes), "") << c.attributes;
        EXPECT_EQ(Feature().mGlow, c.glow) << c.attributes;
        EXPECT_FLOAT_EQ(Feature().mGlowSize, c.size) << c.attributes;
    }
}

// Without a colour the fill is transparent, so the handle has nothing to show and nothing to hit,
// although its size is set.
TEST_F(FaderFeature, ATransparentHandleWithoutImageIsNeitherDrawnNorHit)
{
    ASSERT_EQ(Fader(R"(fader-size="20" enable-hit-test="1")"), "");
    SetValue(200, 0.5f);
    const juce::Image image = Paint();
    for (int y = 0; y < 200; y += 5)
        EXPECT_EQ(image.getPixelAt(10, y).getAlpha(), 0) << y;
    for (int y = 0; y < 200; y += 5)
        EXPECT_FALSE(Feature().HitTest(10, y)) << y;

    // With a colour, only the band hits and the handle is painted there.
    ASSERT_EQ(Fader(R"(fader-size="20" fader-color="ffff0000" enable-hit-test="1" fader-hit-box-expand="4")"), "");
    SetValue(200, 0.5f);
    EXPECT_TRUE(Feature().HitTest(10, 100));
    EXPECT_TRUE(Feature().HitTest(10, 88));  // the band grown by 4: 88 .. 112
    // At 0.5 a handle of 20 lies on rows 90 to 110. The expansion of 4 is shared between the two
    // ends, so the band begins at 90 - 2 = 88 and row 87 is outside.
    EXPECT_FALSE(Feature().HitTest(10, 87));
    EXPECT_EQ(Paint().getPixelAt(10, 100), juce::Colour(0xffff0000u));
    // Row 80 lies beyond the handle, and the bare view paints nothing there, so the image stays
    // transparent.
    EXPECT_EQ(Paint().getPixelAt(10, 80).getAlpha(), 0);
}

// With an image the band hits even when the fill colour is transparent.
TEST_F(FaderFeature, AnImageHandleHitsOnlyInItsBandWhateverTheColour)
{
    ASSERT_EQ(Fader(R"(fader-image="handle.png" enable-hit-test="1")"), "");
    SetValue(200, 0.5f);
    // The image gives the size, 60, so the band starts at (200 - 60) x 0.5 = 70. No colour is set,
    // which would rule out any hit for a handle without an image.
    EXPECT_TRUE(Feature().HitTest(10, 100));
    EXPECT_TRUE(Feature().HitTest(10, 71)); // the band of 60: 70 .. 130
    EXPECT_FALSE(Feature().HitTest(10, 60));
    EXPECT_FALSE(Feature().HitTest(10, 140));
}

TEST_F(FaderFeature, NegativePaddingsBecomeZero)
{
    struct Case
    {
        const char* attributes;
        int width;
        int height;
    };
    // Each padding is held at 0 on its own: a negative one does not disturb the other.
    for (const Case& c : {Case{R"(fader-padding-width="-3" fader-padding-height="-4")", 0, 0},
                          Case{R"(fader-padding-width="3" fader-padding-height="-1")", 3, 0},
                          Case{R"(fader-padding-width="-1" fader-padding-height="2")", 0, 2}})
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="10" )") + c.attributes), "") << c.attributes;
        EXPECT_EQ(Feature().mPaddingWidth, c.width) << c.attributes;
        EXPECT_EQ(Feature().mPaddingHeight, c.height) << c.attributes;
    }
}

TEST_F(FaderFeature, AClickBesideTheBandJumpsInItsOwnGestureAndAClickInsideDrags)
{
    // A band of 40 at 0.9375 of 160 pixels of travel: 10 .. 50 from the top, so y = 50 is just outside.
    ASSERT_EQ(Fader(R"(fader-size="40" fader-color="ffff0000")"), "");
    SetValue(200, 0.9375f);
    Take();
    Slider().mouseDown(At(10, 50, 10, 50));
    Slider().mouseUp(At(10, 50, 10, 50));
    // The jump sets the value of the clicked point over the whole height, 1 - 50 / 200 = 0.75, not
    // over the 160 pixels of travel. It is a complete gesture, begun and ended by itself.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 200", "set 200 0.750000 notify", "end 200"}));

    SetValue(200, 0.9375f);
    Take();
    // Row 49 is the last one inside the band; the end at 50 is excluded.
    Slider().mouseDown(At(10, 49, 10, 49));
    EXPECT_TRUE(Take().empty()) << "inside the band the press only starts a drag";
    Slider().mouseDrag(At(10, 59, 10, 49));
    Slider().mouseUp(At(10, 59, 10, 49));
    const std::vector<std::string> journal = Take();
    // A begin, one set and an end. The value set is left open, as it depends on the drag
    // sensitivity and not on the fader's jump.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal.front(), "begin 200");

    ASSERT_EQ(Fader(R"(fader-size="40" fader-color="ffff0000" jump-to-mouse="0")"), "");
    Slider().mouseDown(At(10, 50, 10, 50));
    EXPECT_TRUE(Take().empty());

    // Horizontal: the value is x over the width, the left end being 0.
    ASSERT_EQ(Build(R"(<slider title="s" x="0" y="0" w="200" h="20" param="200" unbounded-drag="0" type="fader" )"
                    R"(horizontal="1" fader-size="20" fader-color="ffff0000"/>)"),
              "");
    SetValue(200, 0.5f);
    Take();
    Slider().mouseDown(At(50, 10, 50, 10));
    Slider().mouseUp(At(50, 10, 50, 10));
    // The handle lies on columns 90 to 110, so the press at 50 is beside it and gives 50 / 200 =
    // 0.25.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 200", "set 200 0.250000 notify", "end 200"}));
}

// No jump while MIDI learn takes the mouse, nor for a parameter other than the painted one.
TEST_F(FaderFeature, NoJumpWhileLearningOrForAnotherParameter)
{
    struct Case
    {
        const char* what;
        int paramId;
        bool learning;
    };
    for (const Case& c : {Case{"learning", 200, true}, Case{"another parameter", 201, false}})
    {
        ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="fader" fader-size="40" )"
                        R"(fader-color="ffff0000"><multiple_params param="201" title="secondary"/></softbar>)"),
                  "")
            << c.what;
        SetValue(200, 0.9375f); // the band: 10 .. 50
        if (c.learning)
        {
            StartLearning(200);
        }
        Take();
        int id = c.paramId;
        // Row 100 is well outside the band of 10 to 50, so only the learning or the other
        // parameter can hold the jump back. False says that the feature has not taken the event.
        EXPECT_FALSE(Feature().OnMouseEvent(kSliderMouseDown, At(10, 100, 10, 100), id)) << c.what;
        EXPECT_TRUE(Take().empty()) << c.what;
    }
}

// A stepped parameter gets 0.5 / height for each pixel: 0.5 / 200 = 0.0025. The rule holds only
// for a plain drag on a vertical fader that has steps, does not follow the mouse and has a height.
TEST_F(FaderFeature, SteppedVerticalFadersMoveHalfTheRangeOverTheHeight)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="fader" fader-size="10"/>)",
                    [](WidgetTestBuilder& b) { b.mParameters.mItemCounts[200] = 5; }),
              "");
    EXPECT_FLOAT_EQ(Slider().GetEffectiveSensitivity(At(0, 0, 0, 0), 200), 0.0025f);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    // For the fine drag the feature answers that it has no opinion, and the slider then falls back
    // on its own sensitivity.
    EXPECT_FLOAT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, ctrl), 200), kNoDragSensitivity);
    EXPECT_NE(Slider().GetEffectiveSensitivity(At(0, 0, 0, 0, ctrl), 200), 0.0025f);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, right), 200), kNoDragSensitivity) << "right button";

    // Continuous, horizontal or following the mouse: the slider's own.
    struct Case
    {
        const char* attributes;
        int items;
    };
    // Each case takes away one condition of the rule: the steps, the vertical direction, or the
    // handle not following the mouse.
    for (const Case& c : {Case{"", 0}, Case{R"(horizontal="1")", 5}, Case{R"(follow-mouse="1")", 5}})
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="fader" )"
                                    R"(fader-size="10" )") +
                            c.attributes + "/>",
                        [&c](WidgetTestBuilder& b) { b.mParameters.mItemCounts[200] = c.items; }),
                  "")
            << c.attributes;
        EXPECT_FLOAT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0), 200), kNoDragSensitivity)
            << c.attributes << " with " << c.items << " steps";
    }

    // Laid out with no height: the slider's own, not an infinite one.
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="fader" fader-size="10"/>)",
                    [](WidgetTestBuilder& b) { b.mParameters.mItemCounts[200] = 5; }),
              "");
    // The height is taken at the time of the question, so a resize after the build counts.
    Slider().setSize(20, 0);
    EXPECT_FLOAT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0), 200), kNoDragSensitivity);
}

TEST_F(FaderFeature, TheReleasePositionFollowsTheAutomaticReset)
{
    struct Case
    {
        const char* attributes;
        DragReleasePos position;
    };
    // Without an explicit attribute the release position follows the automatic reset; an explicit
    // one wins.
    for (const Case& c : {Case{"", DragReleasePos::Value}, Case{R"(automatic-reset-ms="100")", DragReleasePos::Middle},
                          Case{R"(drag-release-pos="click")", DragReleasePos::Click}})
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="10" )") + c.attributes), "") << c.attributes;
        EXPECT_EQ(Slider().mDragReleasePos, c.position) << c.attributes;
    }

    // Forced: "value" for the press ("middle" with an automatic reset), back at the release.
    for (const Case& c : {Case{"", DragReleasePos::Value}, Case{R"(automatic-reset-ms="100")", DragReleasePos::Middle}})
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="10" drag-release-pos="click" fader-force-drag-release-pos="1" )") +
                        c.attributes),
                  "")
            << c.attributes;
        // The position is replaced at the press and put back at the release, so the check between
        // the two is the only moment at which the forced one can be seen.
        Slider().mouseDown(At(10, 100, 10, 100));
        EXPECT_EQ(Slider().mDragReleasePos, c.position) << c.attributes;
        Slider().mouseUp(At(10, 100, 10, 100));
        EXPECT_EQ(Slider().mDragReleasePos, DragReleasePos::Click) << c.attributes;
    }

    // While the view itself is hovered (the modulation amount under the mouse) nothing is forced.
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="modfader" fader-size="10"
                        drag-release-pos="click" fader-force-drag-release-pos="1">)"
                    R"(<multiple_params param="205" title="mod-amount"/></softbar>)"),
              "");
    // The modulation has to be shown before the mouse moves; the move then makes the view hovered.
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 1));
    Slider().mouseMove(At(10, 100, 10, 100));
    // Without the hover the press would force the position as above, and the checks below would
    // fail for the wrong reason.
    ASSERT_TRUE(Slider().IsViewHovered());
    Slider().mouseDown(At(10, 100, 10, 100));
    EXPECT_EQ(Slider().mDragReleasePos, DragReleasePos::Click);
    Slider().mouseUp(At(10, 100, 10, 100));
    EXPECT_EQ(Slider().mDragReleasePos, DragReleasePos::Click);
}

TEST_F(FaderFeature, ThePopupIsAnchoredAtTheHandleWithTracking)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="200" h="20" param="200" horizontal="1" type="fader" fader-size="20"
                        fader-padding-width="2" fader-tooltip-tracking="1"/>)"),
              "");
    SetValue(200, 0.5f);
    // The handle's right end is 90 + 20 = 110; less the padding of 2 it gives 108, at half the
    // height of 20.
    EXPECT_EQ(Slider().GetPopupPosition(), juce::Point<int>(108, 10)); // band 90 .. 110, less the padding

    ASSERT_EQ(Fader(R"(fader-size="20")"), "");
    EXPECT_EQ(Feature().GetPopupPosition(), kUnsetPopupPosition);
    // The qualified call runs the base class's version directly, so this shows that the slider
    // falls back on it when the feature leaves the position unset.
    EXPECT_EQ(Slider().GetPopupPosition(), Slider().SmartComponent::GetPopupPosition());
}

TEST_F(FaderFeature, ColourSlotsTakeHexadecimalTextAndKeepTheColourOnBadText)
{
    ASSERT_EQ(Fader(R"(fader-size="10" fader-color="ff112233")"), "");
    // JUCE drops the repaints of an invisible component, so the counter would stay at 0.
    Slider().setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(Slider());
    // The counter is cleared for each call, and exactly one repaint is expected even where the
    // text is refused and nothing changes.
    const auto call = [&](const char* slot, const char* text) {
        repaints.count = 0;
        EXPECT_TRUE(CallSlot<void(const std::string&)>(Slider(), slot, std::string(text))) << slot;
        EXPECT_EQ(repaints.count, 1) << slot << " " << text << ": repainted once";
    };
    struct Case
    {
        const char* slot;
        const char* text;
        // Points at the field of the feature that the slot writes.
        juce::Colour WithFader::*member;
        juce::uint32 expected;
    };
    // The cases run on one slider and build on each other: the bad text keeps the colour of the
    // build, and the empty text keeps the green set just before it, so their order matters.
    // Hexadecimal digits are read up to the first other character, which is why the text with
    // letters behind it still gives a colour.
    for (const Case& c : {Case{"SetFaderColor", "zz", &WithFader::mColour, 0xff112233u},
                          Case{"SetFaderColor", "ff00ff00", &WithFader::mColour, 0xff00ff00u},
                          Case{"SetFaderColor", "", &WithFader::mColour, 0xff00ff00u},
                          Case{"SetFaderHoverColor", "80ffffff", &WithFader::mHoverColour, 0x80ffffffu},
                          Case{"SetFaderBorderColor", "ff0000ffjunk", &WithFader::mBorderColour, 0xff0000ffu},
                          Case{"SetFaderHoverBorderColor", "-", &WithFader::mHoverBorderColour, 0x00000000u}})
    {
        call(c.slot, c.text);
        EXPECT_EQ((Feature().*c.member).getARGB(), c.expected) << c.slot << " " << c.text;
    }
    // An image slot with a file that does not exist keeps the handle as it was.
    call("SetFaderImage", "nowhere.png");
    // The slot still repaints for the missing file, but it stores no image.
    EXPECT_FALSE(Slider().GetImage(WithFader::kImageKey).isValid());
    call("SetFaderImage", "handle.png");
    EXPECT_TRUE(Slider().GetImage(WithFader::kImageKey).isValid());
    // Only the repaint matters for these two: the fader was built without a main image, so the
    // hover and disabled slots do not store theirs.
    call("SetFaderImageHover", "handle.png");
    call("SetFaderImageDisabled", "handle.png");
}

TEST_F(FaderFeature, ImageNameEntriesAreWritableCopiedTexts)
{
    ASSERT_EQ(Fader(R"(fader-size="10")"), "");
    const AttributesDescription& description = Slider().GetAttributesDescription();
    for (const char* entry : {"fader-image", "fader-image-hover", "fader-image-disabled", "bg-image",
                              "bg-image-hover", "disable-bg-image"})
    {
        const AttributeInfo& info = description.GetAttributeInfo(entry);
        EXPECT_EQ(info.mType, AttributeType::String) << entry;
        EXPECT_EQ(info.mFlags, AttributeInfo::kImagePath) << entry << ": an image name, copied and writable";
        // The default has to be a text the value owns, not a view of characters held elsewhere.
        EXPECT_EQ(info.mDefault.GetIndex(), AttributeValue::kOwnedText) << entry;
        EXPECT_TRUE(info.mDefault.ToStringView().empty()) << entry;
    }
}

/// Channel by channel within one step of rounding.
bool FaderNear(juce::Colour a, juce::Colour b)
{
    // Blending rounds to whole steps, so a difference of up to 2 out of 255 is accepted in each
    // channel, alpha included.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue()) &&
           close(a.getAlpha(), b.getAlpha());
}

/// A MIDI configuration without assignments.
struct FaderNoAssignment : IMidiAssignmentLookup
{
    std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
};

// The handle is 60 long in all cases, from the image or from the attribute, so at 0.5 its centre
// lies at row 100, where the pixel is read. Each state changes the slider and returns the colour
// that pixel should then have.
TEST_F(FaderFeature, TheHandleShowsLearnHoverAndDisabledStates)
{
    WritePng(mTree.Path("hover.png"), 24, 60, juce::Colours::yellow);
    WritePng(mTree.Path("off.png"), 24, 60, juce::Colours::blue);
    const juce::Colour red(0xffff0000u);
    const juce::Colour dim(0x800000ffu);
    const std::string image = R"(fader-image="handle.png" )";
    const std::string shape = R"(fader-size="60" fader-color="ffff0000" )";
    const std::string images = image + R"(fader-image-hover="hover.png" fader-image-disabled="off.png" )";
    // The overlay is given the address of this object, and the fixture's slider lives longer than
    // the test's body; a plain local would leave a dangling pointer behind.
    static FaderNoAssignment noAssignment;
    // Each state returns the colour expected at the handle's centre.
    const auto learn = [](ISlider& slider, juce::Colour under) {
        MidiAssignable& overlay = slider.GetMidiAssignable(200);
        overlay.SetConfiguration(&noAssignment);
        overlay.SetParent(&slider);
        overlay.GetKinds().mMidiAssignable = true;
        overlay.GetMarks().mLearnMode = true;
        // A transparent overlay would make the expected colour equal to the plain handle, and the
        // case would pass without any overlay being painted.
        EXPECT_NE(overlay.GetColour().getAlpha(), 0);
        return under.overlaidWith(overlay.GetColour());
    };
    const auto disable = [](ISlider& slider, juce::Colour shown) {
        slider.setEnabled(false);
        return shown;
    };
    const auto hover = [](ISlider& slider, juce::Colour shown) {
        slider.SetForcedHover(true);
        return shown;
    };
    struct Case
    {
        const char* what;
        std::string attributes;
        // Run only after the build and the value, on the slider of that case. The functions hold
        // references to the locals above, which outlive the loop.
        std::function<juce::Colour(ISlider&)> state;
    };
    for (const Case& c : {
             Case{"image in learn", image, [&](ISlider& s) { return learn(s, red); }},
             Case{"shape in learn", shape, [&](ISlider& s) { return learn(s, red); }},
             Case{"disabled image", images + R"(disable-color="800000ff")",
                  [&](ISlider& s) { return disable(s, juce::Colours::blue); }},
             Case{"image tinted when disabled", image + R"(disable-color="800000ff")",
                  [&](ISlider& s) { return disable(s, red.overlaidWith(dim)); }},
             Case{"shape tinted when disabled", shape + R"(disable-color="800000ff")",
                  [&](ISlider& s) { return disable(s, red.overlaidWith(dim)); }},
             Case{"hover image", images, [&](ISlider& s) { return hover(s, juce::Colours::yellow); }},
             Case{"hover colour", shape + R"(fader-hover-color="ff00ff00")",
                  [&](ISlider& s) { return hover(s, juce::Colour(0xff00ff00u)); }},
         })
    {
        ASSERT_EQ(Fader(c.attributes), "") << c.what;
        SetValue(200, 0.5f);
        // The state must be applied before the painting below, as this call is what disables,
        // hovers or starts the learning.
        const juce::Colour expected = c.state(Slider());
        const juce::Colour pixel = Paint().getPixelAt(10, 100);
        EXPECT_TRUE(FaderNear(pixel, expected)) << c.what << ": " << pixel.toString() << " not " << expected.toString();
    }
}

// A disabled glowing handle is tinted over its glow too: the tint grows by the glow size.
TEST_F(FaderFeature, TheDisabledTintCoversTheGlow)
{
    const juce::Colour dim(0x800000ffu);
    // The handle's 70 to 130 grows by the glow of 10 to 60 to 140 for the tint.
    ASSERT_EQ(Fader(R"(fader-size="60" fader-color="ffff0000" fader-glow-size="10" disable-color="800000ff")"), "");
    SetValue(200, 0.5f);
    // The band is 70 .. 130; 65 is in the glow only, 55 is beyond it.
    const juce::Image enabled = Paint();
    Slider().setEnabled(false);
    const juce::Image disabled = Paint();
    for (const int y : {65, 100})
    {
        // The glow's strength at a given row is not fixed here, so the expected colour is the
        // enabled painting itself with the tint laid over it.
        const juce::Colour expected = enabled.getPixelAt(10, y).overlaidWith(dim);
        EXPECT_TRUE(FaderNear(disabled.getPixelAt(10, y), expected))
            << y << ": " << disabled.getPixelAt(10, y).toString() << " not " << expected.toString();
    }
    EXPECT_TRUE(FaderNear(disabled.getPixelAt(10, 55), enabled.getPixelAt(10, 55))) << "beyond the glow";
}

// Entering or leaving repaints only when the hover look differs from the plain one.
TEST_F(FaderFeature, EnterAndExitRepaintOnlyWhenTheHoverLookDiffers)
{
    struct Case
    {
        const char* attributes;
        bool repaints;
    };
    // The hover fill follows the handle's colour when it is not given, but the hover border does
    // not: it stays transparent, so a border colour alone makes the two looks differ.
    for (const Case& c : {
             Case{R"(fader-color="ffff0000")", false}, // the hover colour defaults to the handle's
             Case{R"(fader-color="ffff0000" fader-hover-color="ffff0000")", false},
             Case{R"(fader-color="ffff0000" fader-hover-color="ff00ff00")", true},
             Case{R"(fader-color="ffff0000" fader-border-color="ff0000ff")", true},
         })
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="20" )") + c.attributes), "") << c.attributes;
        Slider().setVisible(true);
        auto* spy = new DeclarativeUI::RepaintCounter;
        Slider().setCachedComponentImage(spy); // owned by the component
        // Cleared after the installation, so that only the repaints of the event below are
        // counted.
        spy->count = 0;
        int id = 200;
        // The event goes straight to the feature, so repaints by other parts of the slider cannot
        // blur the count. The feature looks at the event without taking it.
        EXPECT_FALSE(Feature().OnMouseEvent(kSliderEnterExit, At(5, 5, 5, 5), id)) << c.attributes;
        EXPECT_EQ(spy->count > 0, c.repaints) << c.attributes;
    }
}

// The arrows size is the glyph's point height: a letter in a plain font covers as much ink as the
// same letter drawn at that point height on its own.
TEST_F(FaderFeature, ArrowsSizeIsThePointHeightOfTheGlyph)
{
    const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The measurement needs a known font, so the test is skipped where the font is not installed;
    // otherwise it is copied to where the slider's resources are looked up.
    if (!std::filesystem::exists(font))
    {
        GTEST_SKIP() << "no DejaVuSans.ttf on this machine";
    }
    std::filesystem::create_directories(mTree.Path("fonts"));
    std::filesystem::copy_file(font, mTree.Path("fonts/DejaVuSans.ttf"));
    ASSERT_EQ(Fader(R"(fader-size="20" fader-color="00000000" fader-display-arrows="1" fader-arrows-color="ff00ff00" )"
                    R"(fader-arrows-font="DejaVuSans.ttf" fader-arrows-size="16" fader-arrow-next-icon="I" )"
                    R"(fader-arrow-prev-icon="I")"),
              "");
    SetValue(200, 0.5f);
    // Sums the green of the first rows. The handle is transparent and the arrows are green, so the
    // sum measures the arrows alone, soft edges included.
    const auto ink = [](const juce::Image& image, int rows) {
        int sum = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                sum += image.getPixelAt(x, y).getGreen();
            }
        return sum;
    };
    // The handle begins at row 90, so the rows above it hold the next arrow only; the previous one
    // is below the handle.
    const int drawn = ink(Paint(), 90);

    juce::Image reference(juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    {
        juce::Graphics g(reference);
        g.setColour(juce::Colour(0xff00ff00u));
        g.setFont(AFont::GetInstance().GetFont("DejaVuSans.ttf").withPointHeight(16.0f));
        g.drawText("I", 10, 10, 40, 40, juce::Justification::left, false);
    }
    const int expected = ink(reference, 60);
    // Without this, a reference that painted nothing would match a slider that painted nothing.
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(drawn, expected, expected / 10) << "ink of the next arrow";

    // Horizontal: the previous glyph left of the handle, the next one right of it, none on it.
    ASSERT_EQ(Build(R"(<slider title="s" x="0" y="0" w="200" h="20" param="200" unbounded-drag="0" type="fader" )"
                    R"(horizontal="1" fader-size="20" fader-color="00000000" fader-display-arrows="1" )"
                    R"(fader-arrows-color="ff00ff00" fader-arrows-font="DejaVuSans.ttf" fader-arrows-size="16" )"
                    R"(fader-arrow-next-icon="I" fader-arrow-prev-icon="I"/>)"),
              "");
    SetValue(200, 0.5f);
    // Asked of the slider, so the split into columns follows the bounds it really uses: left of
    // the handle, on it and right of it, with each column counted once.
    const juce::Rectangle<float> handle = Slider().GetSpanBounds(0.5f, 20.0f);
    const juce::Image horizontal = Paint();
    int left = 0;
    int on = 0;
    int right = 0;
    for (int y = 0; y < horizontal.getHeight(); ++y)
        for (int x = 0; x < horizontal.getWidth(); ++x)
        {
            const int green = horizontal.getPixelAt(x, y).getGreen();
            const float column = static_cast<float>(x);
            left += column < handle.getX() ? green : 0;
            right += column >= handle.getRight() ? green : 0;
            on += column >= handle.getX() && column < handle.getRight() ? green : 0;
        }
    EXPECT_NEAR(left, expected, expected / 10) << "previous arrow";
    EXPECT_NEAR(right, expected, expected / 10) << "next arrow";
    EXPECT_EQ(on, 0);

    // Placement with spacing 5 and padding 2: the previous glyph ("I") on the decreasing side, the next
    // one ("II") on the increasing side, each box where it belongs, pixel for pixel.
    const juce::Font arrows = AFont::GetInstance().GetFont("DejaVuSans.ttf").withPointHeight(16.0f);
    // Both icons are measured in the very font they are painted with. They differ in width, so a
    // swapped pair or a box sized for the wrong one shows up.
    const int h = juce::roundToInt(arrows.getHeight());
    const float wN = arrows.getStringWidthFloat("II");
    const float wP = arrows.getStringWidthFloat("I");
    for (const bool across : {false, true})
    {
        SCOPED_TRACE(across ? "horizontal" : "vertical");
        ASSERT_EQ(Build(std::string(R"(<slider title="s" x="0" y="0" param="200" unbounded-drag="0" type="fader" )") +
                        (across ? R"(w="200" h="20" horizontal="1" )" : R"(w="20" h="200" )") +
                        R"(fader-size="20" fader-color="00000000" fader-display-arrows="1" fader-arrows-color="ff00ff00" )"
                        R"(fader-arrows-font="DejaVuSans.ttf" fader-arrows-size="16" fader-arrow-next-icon="II" )"
                        R"(fader-arrow-prev-icon="I" fader-arrows-spacing="5" fader-padding-width="2" )"
                        R"(fader-padding-height="2"/>)"),
                  "");
        SetValue(200, 0.5f);
        const juce::Rectangle<float> r = Slider().GetSpanBounds(0.5f, 20.0f);
        juce::Rectangle<int> prevBox;
        juce::Rectangle<int> nextBox;
        if (across)
        {
            const int y = juce::roundToInt(r.getCentreY() - arrows.getHeight() / 2.0f);
            // The padding of 2 draws the glyph towards the handle and the spacing of 5 pushes it
            // away, so it ends 3 pixels to the left of the handle.
            prevBox = {juce::roundToInt(r.getX() - wP + 2.0f - 5.0f), y, juce::roundToInt(wP), h};
            nextBox = {juce::roundToInt(r.getRight() - 2.0f + 5.0f), y, juce::roundToInt(wN), h};
        }
        else
        {
            // On a vertical fader both boxes are centred by the width of the next icon and have
            // that width; the previous icon's own width is not used.
            const int x = juce::roundToInt(r.getCentreX() - wN / 2.0f);
            prevBox = {x, juce::roundToInt(r.getBottom() - 2.0f + 5.0f), juce::roundToInt(wN), h};
            nextBox = {x, juce::roundToInt(r.getY() - static_cast<float>(h) + 2.0f - 5.0f), juce::roundToInt(wN), h};
        }
        const juce::Image painted = Paint();
        // The same size and the same software renderer as the painting, which is what makes an
        // exact comparison of pixels possible.
        juce::Image wanted(juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(wanted);
            g.setColour(juce::Colour(0xff00ff00u));
            g.setFont(arrows);
            g.drawText("I", prevBox, juce::Justification::left, false);
            g.drawText("II", nextBox, juce::Justification::left, false);
        }
        // Two empty images would also agree in every pixel, so the wanted one must hold some ink.
        ASSERT_GT(ink(wanted, wanted.getHeight()), 0);
        int differing = 0;
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
            {
                differing += painted.getPixelAt(x, y) != wanted.getPixelAt(x, y) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
    }
}

// The handle's decorations, each seen at one pixel of a 20 x 20 red handle on rows 90 to 110.
TEST_F(FaderFeature, TheHandleDecorationsArePainted)
{
    const auto red = [](juce::Colour p) { return p == juce::Colour(0xffff0000u); };
    const auto blue = [](juce::Colour p) { return p == juce::Colour(0xff0000ffu); };
    const auto green = [](juce::Colour p) { return p == juce::Colour(0xff00ff00u); };
    // Blended or softened pixels have no exact colour, so for those only the stronger channel is
    // checked; the plain red, blue and green checks are exact.
    const auto bluish = [](juce::Colour p) { return p.getAlpha() > 0 && p.getBlue() > p.getRed(); };
    const auto reddish = [](juce::Colour p) { return p.getAlpha() > 0 && p.getRed() > p.getBlue(); };
    const auto notRed = [](juce::Colour p) { return p != juce::Colour(0xffff0000u); };
    struct Case
    {
        const char* what;
        const char* attributes;
        bool hovered;
        // Where the pixel is read, in the slider's coordinates: the handle's corner is (0, 90) and
        // its centre (10, 100).
        juce::Point<int> at;
        std::function<bool(juce::Colour)> matches;
    };
    // Each pixel is chosen to tell the decoration from its absence. Column 3 lies inside an
    // outline of 2 but under one of 4; row 85 is covered only when the ratio of 2 stretches the
    // handle to rows 80 to 120; rows 112 and 113 lie below the handle, where only a glow or a
    // shadow can reach. For the circle, row 93 is 7 from the centre and so in the ring.
    for (const Case& c : {
             Case{"outline", R"(fader-border-thickness="2" fader-border-color="ff0000ff")", false, {0, 100}, blue},
             Case{"inside the outline", R"(fader-border-thickness="2" fader-border-color="ff0000ff")", false, {3, 100},
                  red},
             Case{"hover outline", R"(fader-border-thickness="2" fader-border-color="ff0000ff" )"
                                   R"(fader-hover-border-thickness="4" fader-hover-border-color="ff00ff00")",
                  true, {3, 100}, green},
             Case{"hover size", R"(fader-hover-size-ratio="2")", true, {10, 85}, red},
             Case{"rounded corner", R"(fader-corners-size="6")", false, {0, 90}, notRed},
             Case{"square corner", "", false, {0, 90}, red},
             Case{"shadow", R"(fader-shadow-size="4" fader-shadow-color="ff0000ff" fader-shadow-y="6")", false,
                  {10, 113}, bluish},
             Case{"glow", R"(fader-glow="1" fader-glow-size="6")", false, {10, 112}, reddish},
             // A circle of diameter 20 outlined by 4: the ring lies 6 to 10 from the centre (10, 100).
             Case{"circle outline", R"(fader-shape="circle" fader-border-thickness="4" fader-border-color="ff0000ff")",
                  false, {10, 93}, bluish},
             Case{"no moustache-box outline",
                  R"(fader-shape="moustache-box" fader-border-thickness="4" fader-border-color="ff0000ff")", false,
                  {6, 91}, red},
         })
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="20" fader-color="ffff0000" )") + c.attributes), "") << c.what;
        SetValue(200, 0.5f);
        // Set in every case, with false as well, so the plain looks do not depend on where the
        // mouse happens to be.
        Slider().SetForcedHover(c.hovered);
        const juce::Colour pixel = Paint().getPixelAt(c.at.x, c.at.y);
        EXPECT_TRUE(c.matches(pixel)) << c.what << ": " << pixel.toString();
    }
}

// The handle carries the parameter's value text or the slider's own text, in the text's colour.
TEST_F(FaderFeature, TheHandleWritesTheValueOrTheSlidersText)
{
    struct Case
    {
        const char* attributes;
        const char* ownText;
        bool written;
    };
    // The first case gives the slider a text but no flag, and the last the flag but no text:
    // neither may write anything, and the value's text must not stand in for the missing one.
    for (const Case& c : {
             Case{"", "8", false},
             Case{R"(fader-with-text="1")", "", true},
             Case{R"(fader-with-static-text="1")", "8", true},
             Case{R"(fader-with-static-text="1")", "", false}, // the own text, not the value's
         })
    {
        SCOPED_TRACE(std::string(c.attributes) + " own text '" + c.ownText + "'");
        ASSERT_EQ(Fader(std::string(R"(fader-size="20" fader-color="ffff0000" text-color="ff0000ff" )") + c.attributes),
                  "");
        Slider().SetText(c.ownText);
        SetValue(200, 0.5f);
        const juce::Image image = Paint();
        bool blue = false;
        // The handle's red has no blue in it, so a single pixel with some blue on these rows can
        // only come from the text.
        for (int y = 90; y < 110; ++y)
            for (int x = 0; x < 20; ++x)
                blue = blue || image.getPixelAt(x, y).getBlue() > 0;
        EXPECT_EQ(blue, c.written);
    }
}

TEST_F(FaderFeature, ShapesAndArrowsArePainted)
{
    const std::filesystem::path font = "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf";
    // The copy is optional: without the icon font the arrows are painted in the default font, and
    // the checks below only ask for some pixels of their colour.
    if (std::filesystem::exists(font))
    {
        std::filesystem::create_directories(mTree.Path("fonts"));
        std::filesystem::copy_file(font, mTree.Path("fonts/fontawesome-webfont.ttf"));
    }
    struct Case
    {
        const char* attributes;
        juce::Point<int> filled;
        juce::Point<int> empty;
    };
    // The empty points lie inside the 20 x 20 square but outside the shape: column 2 is within the
    // padding of 5, and (1, 91) is about 12.7 from the centre of a circle of radius 10. A handle
    // painted as a full square would fail on each of them.
    for (const Case& c : {
             Case{R"(fader-shape="rectangle" fader-padding-width="5")", {10, 100}, {2, 100}},
             Case{R"(fader-shape="circle")", {10, 100}, {1, 91}},
             Case{R"(fader-shape="moustache-box" fader-moustache-box-external-size="8")", {10, 100}, {2, 93}},
         })
    {
        ASSERT_EQ(Fader(std::string(R"(fader-size="20" fader-color="ffff0000" )") + c.attributes), "") << c.attributes;
        SetValue(200, 0.5f);
        const juce::Image image = Paint();
        EXPECT_EQ(image.getPixelAt(c.filled.x, c.filled.y), juce::Colour(0xffff0000u)) << c.attributes;
        EXPECT_NE(image.getPixelAt(c.empty.x, c.empty.y), juce::Colour(0xffff0000u)) << c.attributes;
    }

    // Arrows above and below the handle, in their colour.
    ASSERT_EQ(Fader(R"(fader-size="20" fader-color="ffff0000" fader-display-arrows="1" fader-arrows-color="ff00ff00")"), "");
    SetValue(200, 0.5f);
    const juce::Image image = Paint();
    int above = 0;
    int below = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // Mostly green with little red, so the soft edges of a glyph still count while the red
            // handle never does.
            if (pixel.getGreen() > 128 && pixel.getRed() < 64)
            {
                above += y < 90 ? 1 : 0;
                below += y >= 110 ? 1 : 0;
            }
        }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

// An arrows font the resources lack is said once at creation; the arrows are then painted in the
// default font, and painting never fails on it.
TEST_F(FaderFeature, AMissingArrowsFontFallsBackToTheDefaultFontOnce)
{
    // Installed before the build, because the message is written when the fader is created.
    LogCapture log({"gui"});
    const auto said = [&log] {
        const auto lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("s: font missing.ttf not available, the arrows use the default font") != std::string::npos;
        });
    };
    ASSERT_EQ(Fader(R"(fader-size="20" fader-color="00000000" fader-display-arrows="1" fader-arrows-color="ff00ff00" )"
                    R"(fader-arrows-font="missing.ttf" fader-arrow-next-icon="I" fader-arrow-prev-icon="I")"),
              "");
    EXPECT_EQ(said(), 1);
    SetValue(200, 0.5f);
    juce::Image image;
    // The paintings may not add a second message or throw; the count after them shows that the
    // lookup failure is not reported again.
    ASSERT_NO_THROW(image = Paint());
    ASSERT_NO_THROW(Paint());
    EXPECT_EQ(said(), 1);
    int green = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 20; ++x)
        {
            green += image.getPixelAt(x, y).getGreen() > 128 ? 1 : 0;
        }
    EXPECT_GT(green, 0) << "the arrows in the default font";
}

// "fader-display-arrows-hover-only" shows the arrows only while the slider is hovered.
TEST_F(FaderFeature, HoverOnlyArrowsShowWhileHovered)
{
    ASSERT_EQ(Fader(R"(fader-size="20" fader-color="00000000" fader-display-arrows-hover-only="1" )"
                    R"(fader-arrows-color="ff00ff00" fader-arrow-next-icon="I" fader-arrow-prev-icon="I")"),
              "");
    SetValue(200, 0.5f);
    // Both states are painted on the same slider, so the hover is followed at painting time and
    // not fixed at the build.
    for (const bool hovered : {false, true})
    {
        Slider().SetForcedHover(hovered);
        const juce::Image image = Paint();
        int green = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                green += image.getPixelAt(x, y).getGreen() > 128 ? 1 : 0;
            }
        EXPECT_EQ(green > 0, hovered) << (hovered ? "hovered" : "not hovered");
    }
}

// The hover ratio also applies while the handle is dragged, hovered or not.
TEST_F(FaderFeature, TheHandleGrowsWhileDragged)
{
    ASSERT_EQ(Fader(R"(fader-size="20" fader-color="ffff0000" fader-hover-size-ratio="2")"), "");
    SetValue(200, 0.5f);
    EXPECT_FLOAT_EQ(Feature().GetHandleSize(), 20.0f);
    Slider().mouseDown(At(10, 100, 10, 100));
    // A single pixel is enough: the growth comes from the drag being under way, not from its
    // length. The ratio of 2 makes 20 into 40.
    Slider().mouseDrag(At(10, 101, 10, 100));
    EXPECT_FLOAT_EQ(Feature().GetHandleSize(), 40.0f) << "while dragged";
    Slider().mouseUp(At(10, 101, 10, 100));
    EXPECT_FLOAT_EQ(Feature().GetHandleSize(), 20.0f) << "after the release";
}

// The five arrow settings are read only when one of the two arrow flags is on.
TEST_F(FaderFeature, ArrowSettingsAreReadOnlyWithArrows)
{
    // Every setting differs from its default, so a setting that is read without a flag, or missed
    // with one, shows up.
    const std::string settings = R"(fader-size="20" fader-arrows-font="other.ttf" fader-arrows-size="30" )"
                                 R"(fader-arrows-color="ff00ff00" fader-arrow-next-icon="N" fader-arrow-prev-icon="P" )"
                                 R"(fader-arrows-spacing="4" )";
    struct Case
    {
        const char* flags;
        bool read;
    };
    for (const Case& c : {Case{"", false}, Case{R"(fader-display-arrows="1")", true},
                          Case{R"(fader-display-arrows-hover-only="1")", true}})
    {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(Fader(settings + c.flags), "");
        const WithFader& f = Feature();
        // With no flag the fields hold their own starting values. They are not always the defaults
        // that the description announces: the size is 15 here and -1 there.
        EXPECT_EQ(f.mArrowsFont, c.read ? "other.ttf" : "fontawesome-webfont.ttf");
        EXPECT_FLOAT_EQ(f.mArrowsSize, c.read ? 30.0f : 15.0f);
        EXPECT_EQ(f.mArrowsColour.getARGB(), c.read ? 0xff00ff00u : 0xffffffffu);
        EXPECT_EQ(f.mArrowNextIcon, c.read ? "N" : "");
        EXPECT_EQ(f.mArrowPrevIcon, c.read ? "P" : "");
        EXPECT_FLOAT_EQ(f.mArrowsSpacing, c.read ? 4.0f : 0.0f);
    }
}

// The hover and disabled image slots check against the main image named at creation: one set
// later through "SetFaderImage" does not let a variant in.
TEST_F(FaderFeature, VariantImageSlotsNeedTheMainImageOfCreation)
{
    WritePng(mTree.Path("hover.png"), 24, 60, juce::Colours::yellow);
    struct Case
    {
        const char* attributes;
        const char* slot;
        const char* key;
        const char* other;
        // Whether the variant is accepted, which depends on the attributes alone, since every case
        // sets the main image through its slot first.
        bool stored;
    };
    for (const Case& c : {
             Case{R"(fader-image="handle.png")", "SetFaderImageHover", WithFader::kHoverImageKey,
                  WithFader::kDisabledImageKey, true},
             Case{R"(fader-image="handle.png")", "SetFaderImageDisabled", WithFader::kDisabledImageKey,
                  WithFader::kHoverImageKey, true},
             Case{R"(fader-size="60")", "SetFaderImageHover", WithFader::kHoverImageKey, WithFader::kDisabledImageKey,
                  false},
             Case{R"(fader-size="60")", "SetFaderImageDisabled", WithFader::kDisabledImageKey,
                  WithFader::kHoverImageKey, false},
         })
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.slot);
        ASSERT_EQ(Fader(c.attributes), "");
        ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetFaderImage", std::string("handle.png")));
        // The main image is present in all four cases, so a refused variant is down to what the
        // fader was built with and not to a missing image.
        ASSERT_TRUE(Slider().GetImage(WithFader::kImageKey).isValid());
        ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), c.slot, std::string("hover.png")));
        EXPECT_EQ(Slider().GetImage(c.key).isValid(), c.stored);
        // The two variant slots must not write to each other's key.
        EXPECT_FALSE(Slider().GetImage(c.other).isValid());
        // Either from the image's height or from the attribute, the size is 60, and no slot
        // changes it.
        EXPECT_FLOAT_EQ(Feature().mSize, 60.0f);
    }
}

// The description's entries with their announced defaults and types; the attributes without an
// entry have none, and the shape entry reads the three keywords.
TEST_F(FaderFeature, TheDescriptionAnnouncesItsDefaults)
{
    ASSERT_EQ(Fader(R"(fader-size="10")"), "");
    const AttributesDescription& description = Slider().GetAttributesDescription();
    const juce::Colour transparent(0x00000000u);
    struct Case
    {
        const char* entry;
        AttributeValue value;
    };
    // The type of each literal counts as well as its value: 0, 0.0f and false stand for three
    // different attribute types, so they cannot be exchanged.
    for (const Case& c : {
             Case{"fader-size", 0.0f},
             Case{"fader-moustache-box-external-size", 0.0f},
             Case{"fader-shape", 0},
             Case{"fader-hover-size-ratio", 1.0f},
             Case{"fader-color", transparent},
             Case{"fader-border-color", transparent},
             Case{"fader-hover-border-color", transparent},
             Case{"fader-glow", false},
             Case{"fader-glow-size", 17.0f},
             Case{"fader-border-thickness", 0.0f},
             Case{"fader-hover-border-thickness", 0.0f},
             Case{"fader-corners-size", 0.0f},
             Case{"jump-to-mouse", true},
             Case{"fader-with-text", false},
             Case{"enable-hit-test", false},
             Case{"fader-padding-width", 0},
             Case{"fader-padding-height", 0},
             Case{"fader-display-arrows", false},
             Case{"fader-display-arrows-hover-only", false},
             Case{"fader-arrows-size", -1.0f},
             Case{"fader-arrows-color", juce::Colour(0xffffffffu)},
             Case{"fader-arrow-next-icon", "\xEF\x81\xB7"},
             Case{"fader-arrow-prev-icon", "\xEF\x81\xB8"},
             Case{"fader-arrows-spacing", 0.0f},
             Case{"fader-hit-box-expand", 0.0f},
         })
    {
        const AttributeInfo& info = description.GetAttributeInfo(c.entry);
        // The type is checked first and ends the test when it is wrong, as comparing values of
        // different types would say little.
        ASSERT_EQ(info.mType, AttributeTypeOf(c.value)) << c.entry;
        EXPECT_TRUE(info.mDefault == c.value) << c.entry;
    }
    for (const char* absent : {"fader-hover-color", "fader-with-static-text", "fader-shadow-color", "fader-shadow-size",
                               "fader-shadow-x", "fader-shadow-y", "fader-arrows-font", "fader-force-drag-release-pos",
                               "fader-tooltip-tracking"})
    {
        // These attributes are read from the XML without being listed in the description; giving
        // one of them an entry means moving it to the table above.
        EXPECT_THROW(description.GetAttributeInfo(absent), std::out_of_range) << absent;
    }
    const AttributeInfo& shape = description.GetAttributeInfo("fader-shape");
    ASSERT_TRUE(shape.mParser);
    EXPECT_EQ(shape.mParser("s", "rectangle").ToInt64(), 0);
    EXPECT_EQ(shape.mParser("s", "circle").ToInt64(), 1);
    EXPECT_EQ(shape.mParser("s", "moustache-box").ToInt64(), 2);
    // The parser refuses the same unknown word that fails a build, so the description lets in no
    // shape that the XML would not.
    EXPECT_THROW(shape.mParser("s", "square"), CException);
}

} // namespace
