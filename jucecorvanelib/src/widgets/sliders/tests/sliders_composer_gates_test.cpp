// The views' gates in front of the features' mouse handling: a text slider pressed on its value
// text, a knob's centre with and without "features-intercept-center"; and the order of the
// discretisation's own checks.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderComposer.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithDiscretization.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"
#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Records the mouse events it is offered; on a move it points at parameter 101 (a ring feature).
class GateProbe : public SliderFeature
{
public:
    // Returns false for every type, so the probe listens without claiming an event. It writes
    // paramId on a move only; on a press, drag or release the caller's id stays as it came in,
    // which the knob test relies on.
    bool OnMouseEvent(int type, const juce::MouseEvent&, int& paramId)
    {
        mOffered.push_back(type);
        if (type == kSliderMouseMove)
        {
            paramId = 101;
        }
        return false;
    }
    std::vector<int> mOffered;
};

// Gives SliderComposer the keyword it asks of a bundle. The string is a function-local static, so
// the returned reference stays valid after the call.
struct GateBundle
{
    static const std::string& Keyword() noexcept
    {
        static const std::string keyword = "gateprobe";
        return keyword;
    }
};

using GatedText = SliderComposer<TextSlider, GateBundle, GateProbe>;
using GatedKnob = SliderComposer<SoftKnob, GateBundle, GateProbe>;

class ComposerGates : public ::testing::Test
{
protected:
    static ISliderAttribute Settings()
    {
        ISliderAttribute settings;
        settings.mUnboundedDrag = false; // no cursor to hide without a display
        return settings;
    }
    // Declared before mGenerator, so JUCE is up before the generator is built and is shut down
    // only after it is gone. The sliders are locals of the test bodies and are destroyed before
    // both.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingGenerator mGenerator;
};

TEST_F(ComposerGates, APressOnTheValueTextKeepsTheFeaturesOutUntilAPressElsewhere)
{
    GatedText slider("text", Settings(), &mGenerator, {100});
    slider.setSize(200, 40);
    slider.Text().SetBounds(slider.getLocalBounds().toFloat());
    // The cast holds because mGenerator is a RecordingGenerator. The value goes into the
    // controller first and UpdateViewFromModel(100) then brings it to the view; the text bounds
    // measured below depend on the text this produces.
    static_cast<RecordingController&>(slider.GetParameterControllerAt(0)).mValue = 0.5f;
    slider.UpdateViewFromModel(100);
    ASSERT_FALSE(slider.Text().GetDisplayText().empty());
    const juce::Rectangle<float> text = slider.Text().GetTextBounds(slider.Text().GetDisplayText(), true);
    ASSERT_FALSE(text.isEmpty());
    const juce::Point<float> onText = text.getCentre();
    const juce::Point<float> beside(1.0f, 1.0f);
    ASSERT_FALSE(text.contains(beside));

    // The last argument stays at the press point while the position moves 5 pixels up, so the drag
    // is still one that began on the text.
    slider.mouseDown(MouseOn(slider, onText, onText));
    slider.mouseDrag(MouseOn(slider, onText.translated(0.0f, -5.0f), onText));
    // Read before the release, since the gate closed by the press has to hold for the whole drag.
    EXPECT_FALSE(slider.CanFeaturesTakeMouse());
    EXPECT_EQ(slider.mOffered, std::vector<int>{}) << "neither the press nor the drag reaches a feature";
    slider.mouseUp(MouseOn(slider, onText.translated(0.0f, -5.0f), onText));

    // Drops whatever the release may have added, so the list below holds the second gesture alone.
    slider.mOffered.clear();
    slider.mouseDown(MouseOn(slider, beside, beside));
    EXPECT_TRUE(slider.CanFeaturesTakeMouse());
    slider.mouseDrag(MouseOn(slider, beside.translated(0.0f, 5.0f), beside));
    EXPECT_EQ(slider.mOffered, (std::vector<int>{kSliderMouseDown, kSliderMouseDrag}));
    slider.mouseUp(MouseOn(slider, beside.translated(0.0f, 5.0f), beside));
}

TEST_F(ComposerGates, InTheKnobsCentreTheFeaturesAreAskedOnlyWhenTheyInterceptIt)
{
    // A new knob in each pass keeps hover and press state from leaking from one setting into the
    // other.
    for (const bool intercept : {false, true})
    {
        SCOPED_TRACE(intercept);
        GatedKnob knob("knob", Settings(), &mGenerator, {100, 101});
        knob.setSize(100, 100);
        knob.GetSettings().mCenterColoursSet = true;
        knob.GetSettings().mFeaturesInterceptCenter = intercept;
        const juce::Point<float> centre(50.0f, 50.0f);
        // The move comes first because it sets the hover zone. Zone 0 is the centre here, and the
        // gate is read while the pointer rests there.
        knob.mouseMove(MouseOn(knob, centre, centre));
        ASSERT_EQ(knob.GetHoverZone(), 0);
        EXPECT_EQ(knob.CanFeaturesTakeMouse(), intercept);

        knob.mOffered.clear();
        // Starts at the ring's 101, not 100: the probe leaves the id alone on a press, so ending
        // at 100 proves the knob itself put the main parameter back. Starting at 100 would pass
        // even if nothing had been written.
        std::int32_t id = 101;
        EXPECT_FALSE(knob.HandleMouseEvent(kSliderMouseDown, MouseOn(knob, centre, centre), id));
        EXPECT_EQ(knob.mOffered, intercept ? std::vector<int>{kSliderMouseDown} : std::vector<int>{});
        EXPECT_EQ(id, 100) << "the centre stays the main parameter's";
    }
}

using DiscretizationOrder = test::SliderFeatureFixture;

TEST_F(DiscretizationOrder, AStillDragKeepsItsValueBeforeTheStepCountIsLookedAt)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="discretized" steps="1"/>)"), "");
    // A non-owning view of the built slider; null would mean that the element was composed without
    // the discretisation.
    auto* discretization = dynamic_cast<WithDiscretization*>(&Slider());
    ASSERT_NE(discretization, nullptr);
    // The feature's own answer: the slider's would fall back to the base's for "no opinion".
    const AdjustedValue still = discretization->AdjustValue(0.3f, 0.0f, 200);
    // A movement of 0.0 hands back 0.3 untouched and asks for no restart, even with steps at 1. If
    // the step count were examined first, that setting could decide the answer instead.
    EXPECT_FLOAT_EQ(still.mValue, 0.3f);
    EXPECT_FALSE(still.mRestart);
}

} // namespace
