// A fixture page with one of each stand-alone slider tag, the joystick and the scale editor,
// built together by the real builder road and painted (the PNG is kept for a look by eye).

#include "jucecorvanelib/src/widgets/sliders/DoubleSlider.h"
#include "jucecorvanelib/src/widgets/sliders/HoverableSlider.h"
#include "jucecorvanelib/src/widgets/sliders/Joystick.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"
#include "jucecorvanelib/src/widgets/sliders/Scales.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FrameColour;

namespace
{

// Builds one page holding all the slider tags from markup, then checks it in three passes:
// classes, note buttons, painted pixels. Parameter rows come first, since the markup refers to
// them by number, and the build must succeed before any component is looked up by title. Model
// values changed after the build reach the pad through an explicit view update, and only then is
// the root painted.
class StandAlonePage : public test::StandAloneFixture
{
};

TEST_F(StandAlonePage, EveryTagBuildsAndDraws)
{
    // The value is a 12-bit mask scaled to 0..1 by 4095. 2741 is binary 101010110101, so bits 0,
    // 2, 4, 5, 7, 9 and 11 are set, the major scale. Bit 2 (D) is set and bit 1 is clear, which
    // the two toggle checks below rely on.
    mRows[200] = {FakeParameter::Kind::Discrete, "ScaleData", 4096, 2741.0f / 4095.0f, 0.0f, {}};
    std::string keys;
    // Keys are 18 wide at a step of 20, so the last one spans 220 to 238 and fits the 240 wide
    // parent.
    for (int i = 0; i < 12; ++i)
        keys += "<button title=\"keys_" + std::string(kScaleNoteNames[i]) + "\" x=\"" + std::to_string(20 * i) +
                R"(" y="0" w="18" h="30" bg-color="FF505050"/>)";
    const std::string page =
        R"(<knob title="knob" x="10" y="10" w="60" h="60" param="100" image="knob/knob_64.png"/>
           <fader title="fader" x="80" y="10" w="30" h="120" param="100" style="kVerticalFaderAndBar"
                  image="img/cursor.png" bg-color="FF303848" fg-color="FF40C0E0"/>
           <double_knob title="double" x="120" y="10" w="60" h="60" param="7" image="knob/knob_64.png">
               <multiple_params param="8"/></double_knob>
           <double_fader title="doublefader" x="190" y="10" w="120" h="20" param="7" style="kHorizontalBar"
                  bg-color="FF303848" fg-color="FFE0C040"><multiple_params param="8"/></double_fader>
           <hoverable_knob title="hover" x="320" y="10" w="60" h="60" param="100" image="small/k_8.png"
                  hover-image="big/h_8.png"/>
           <joystick title="pad" x="10" y="140" w="98" h="98" param="7" image="pad/pad_49.png">
               <multiple_params param="8"/></joystick>
           <scales title="keys" x="120" y="140" w="240" h="30"><multiple_params title="user-scale-data" param="200"/>)" +
        keys + "</scales>";
    ASSERT_TRUE(Build(page)) << mBuilder->GetLastError();
    // The cast gives null both for a title that was not found and for a component of another
    // class, so one check covers both.
    EXPECT_NE(dynamic_cast<DoubleSlider*>(mBuilder->FindComponent("double")), nullptr);
    EXPECT_NE(dynamic_cast<DoubleSlider*>(mBuilder->FindComponent("doublefader")), nullptr);
    EXPECT_NE(dynamic_cast<HoverableSlider*>(mBuilder->FindComponent("hover")), nullptr);
    Joystick& pad = Find<Joystick>("pad");
    // Both axis records are set before the single update, which names only parameter 7.
    Rec(pad, 0).mValue = 0.9f;
    Rec(pad, 1).mValue = 0.9f;
    pad.UpdateViewFromModel(7);
    Scales& scales = Find<Scales>("keys");
    EXPECT_TRUE(scales.GetNoteButton(2)->GetToggleState()) << "D is in Major";
    EXPECT_FALSE(scales.GetNoteButton(1)->GetToggleState());

    const juce::Image image = mRoot.createComponentSnapshot(juce::Rectangle<int>(0, 0, 400, 260), false);
    KeepWidgetSnapshot(image, "standalone_sliders_page");
    // Pixels are in root coordinates: (40, 40) is the centre of the 60 x 60 knob placed at (10,
    // 10). The pad starts at (10, 140), so (59, 159) lies 49 right and 19 down inside it.
    EXPECT_EQ(image.getPixelAt(40, 40), FrameColour(17)) << "the knob at 0.25 of 64 frames";
    EXPECT_EQ(image.getPixelAt(59, 159), FrameColour(7)) << "the pad's top right cell";
}

} // namespace
