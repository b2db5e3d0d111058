// A composed slider in MIDI learn mode paints its view and its features only: the learn colour
// shows where the view draws it, and a pixel outside what they draw stays empty.

#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using ComposedLearn = test::SliderFeatureFixture;

TEST_F(ComposedLearn, OnlyTheViewAndItsFeaturesPaintInLearnMode)
{
    struct NoAssignment : IMidiAssignmentLookup
    {
        std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
    } noAssignment;
    struct Case
    {
        const char* element;
        juce::Point<int> tinted;  ///< a pixel the view draws in the learn colour
        juce::Point<int> outside; ///< a pixel outside what the view and the features draw
    };
    const Case cases[] = {
        // The knob's highlight ring; its corner lies outside the ring.
        {R"(<softknob title="s" w="40" h="40" param="200" bg-color="ff00ff00"/>)", {20, 4}, {38, 38}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        ASSERT_EQ(Build(c.element), "");
        SetValue(200, 0.0f);
        const juce::Image plain = Paint();
        MidiAssignable& learn = Slider().GetMidiAssignable(200);
        learn.SetParent(&Slider());
        learn.SetConfiguration(&noAssignment);
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        ASSERT_GT(learn.GetColour().getAlpha(), 0);
        const juce::Image shown = Paint();
        EXPECT_NE(shown.getPixelAt(c.tinted.x, c.tinted.y), plain.getPixelAt(c.tinted.x, c.tinted.y))
            << "the view draws the learn colour";
        EXPECT_EQ(shown.getPixelAt(c.outside.x, c.outside.y).getARGB(), 0u) << "nothing outside the view's shape";
    }
}

} // namespace
