// The mouse notifications on sliders built by the real builder road: the "secondary" parameter
// takes the value at the release, the "mouse-down-param" parameter is 1 while the button is
// down; every write is a gesture of its own parameter.

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using NotifyFeatures = test::SliderFeatureFixture;

/// The journal's lines about one parameter.
std::vector<std::string> Of(const std::vector<std::string>& journal, std::int32_t id)
{
    std::vector<std::string> lines;
    // The leading space, together with the check for a following space or the line's end, matches
    // the id only as a whole word: 20 does not pick up "begin 201" or "set 201 0.700000 notify".
    const std::string suffix = " " + std::to_string(id);
    for (const std::string& line : journal)
        if (line.find(suffix + " ") != std::string::npos || line.ends_with(suffix))
            lines.push_back(line);
    return lines;
}

// The secondary is checked in the middle of the drag and again after the release, so a copy made
// too early fails just as a missing one does.
TEST_F(NotifyFeatures, TheSecondaryTakesTheValueOnceAtTheRelease)
{
    // With bounded dragging, a sensitivity of 0.01 turns each pixel upwards into 0.01 of the
    // range: from 0.2, the 50 pixels from y 100 to y 50 give 0.7.
    const std::string element = R"(<slider title="s" w="20" h="200" param="200" unbounded-drag="0" type="mouseupnotifier"
        sensitivity="0.01"><multiple_params param="201" title="secondary"/></slider>)";
    ASSERT_EQ(Build(element), "");
    SetValue(200, 0.2f);
    Param(201).mValue = 0.2f;
    // Drops the lines left by the setup, so that the journal read after the release holds the
    // mouse's writes alone.
    Take();
    Slider().mouseDown(At(10, 100, 10, 100));
    Slider().mouseDrag(At(10, 80, 10, 100));
    Slider().mouseDrag(At(10, 50, 10, 100));
    EXPECT_FLOAT_EQ(Param(201).mValue, 0.2f) << "untouched during the drag";
    Slider().mouseUp(At(10, 50, 10, 100));
    EXPECT_FLOAT_EQ(Param(201).mValue, 0.7f);
    // Taking the journal also empties it, so it is kept in a variable to be filtered for both
    // parameters.
    const std::vector<std::string> journal = Take();
    EXPECT_EQ(Of(journal, 201), (std::vector<std::string>{"begin 201", "set 201 0.700000 notify", "end 201"}));
    const std::vector<std::string> main = Of(journal, 200);
    // Guards front() and back() below, which must not be called on an empty vector.
    ASSERT_GE(main.size(), 3u);
    EXPECT_EQ(main.front(), "begin 200");
    EXPECT_EQ(main.back(), "end 200");

    // A click without movement copies too.
    Slider().mouseDown(At(10, 50, 10, 50));
    // Press and release share one position, so the value stays at 0.7 and the secondary still gets
    // a full gesture of its own.
    Slider().mouseUp(At(10, 50, 10, 50));
    EXPECT_EQ(Of(Take(), 201), (std::vector<std::string>{"begin 201", "set 201 0.700000 notify", "end 201"}));

}

TEST_F(NotifyFeatures, TheReleaseIsClaimedSoNoAutomaticResetFollows)
{
    ASSERT_EQ(Build(R"(<slider title="s" w="20" h="200" param="200" unbounded-drag="0" type="mouseupnotifier"
        sensitivity="0.01" automatic-reset-ms="100"><multiple_params param="201" title="secondary"/></slider>)"),
              "");
    SetValue(200, 0.2f);
    Gesture({10, 100}, {{10, 50}});
    // The slider asks for a reset after 100 ms, yet the timer must not even be started once the
    // release has been handled by the notifier.
    EXPECT_FALSE(Slider().GetResetTimer().isTimerRunning());
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.7f);
    EXPECT_FLOAT_EQ(Param(201).mValue, 0.7f);
    const std::vector<std::string> main = Of(Take(), 200);
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(main.back(), "end 200") << "the gesture on the dragged parameter is closed";
}

TEST_F(NotifyFeatures, AMissingTitledParameterFailsTheCreation)
{
    struct Case
    {
        const char* type;
        const char* error;
    };
    // Each type is built without any child element, so the lookup of its titled parameter fails;
    // the full text is compared, including the slider's title in front and the source position at
    // the end.
    for (const Case& c :
         {Case{"mouseupnotifier", "(s) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" "
                                  "(jucecorvanelib/src/widgets/sliders/features/WithNotifyOnMouseUp:27)"},
          Case{"mousedownparam", "(s) WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" "
                                 "(jucecorvanelib/src/widgets/sliders/features/WithMouseDownParam:8)"}})
    {
        EXPECT_EQ(BuildError(std::string(R"(<slider title="s" param="200" type=")") + c.type + R"("/>)"), c.error);
    }
}

TEST_F(NotifyFeatures, ADoubleClickGivesTheSecondaryTheDefaultAlsoWhenReversed)
{
    for (const char* reverse : {"0", "1"})
    {
        ASSERT_EQ(Build(std::string(R"(<slider title="s" param="200" type="mouseupnotifier" reverse=")") + reverse +
                        R"("><multiple_params param="201" title="secondary"/></slider>)"),
                  "");
        // The default differs from the current 0.9, and 1 - 0.3 is 0.7, so a value left alone or
        // mirrored by the reverse setting would both be noticed.
        Param(200).mDefault = 0.3f;
        SetValue(200, 0.9f);
        Take();
        Slider().mouseDoubleClick(At(5, 5, 5, 5));
        EXPECT_FLOAT_EQ(Param(201).mValue, 0.3f) << reverse;
        EXPECT_FLOAT_EQ(Param(200).mValue, 0.3f) << reverse << ": the slider's own reset follows";
        // The exact list also proves that the secondary is written once, although the slider's own
        // reset comes after it.
        EXPECT_EQ(Of(Take(), 201), (std::vector<std::string>{"begin 201", "set 201 0.300000 notify", "end 201"})) << reverse;
    }
}

TEST_F(NotifyFeatures, TheMouseDownParameterIsOneWhileTheButtonIsDown)
{
    struct Case
    {
        const char* reverse;
        const char* pressed;
        const char* released;
    };
    // Reversing swaps the two written values: pressed gives 0 and released gives 1.
    for (const Case& c : {Case{"0", "set 201 1.000000 notify", "set 201 0.000000 notify"},
                          Case{"1", "set 201 0.000000 notify", "set 201 1.000000 notify"}})
    {
        ASSERT_EQ(Build(std::string(R"(<slider title="s" param="200" unbounded-drag="0" type="mousedownparam" reverse=")") +
                        c.reverse + R"("><multiple_params param="201" title="mouse-down-param"/></slider>)"),
                  "");
        Slider().mouseDown(At(5, 5, 5, 5));
        // No "end 201" is expected yet, since the gesture stays open from the press to the
        // release; this call also empties the journal, which leaves only the release's lines for
        // the next check.
        EXPECT_EQ(Of(Take(), 201), (std::vector<std::string>{"begin 201", c.pressed})) << c.reverse;
        Slider().mouseUp(At(5, 5, 5, 5));
        EXPECT_EQ(Of(Take(), 201), (std::vector<std::string>{c.released, "end 201"})) << c.reverse;
    }

    // The titled parameter is the one written, wherever it stands in the list.
    ASSERT_EQ(Build(R"(<slider title="s" param="200" unbounded-drag="0" type="mousedownparam">
        <multiple_params param="202" title="other"/><multiple_params param="203" title="mouse-down-param"/></slider>)"),
              "");
    Slider().mouseDown(At(5, 5, 5, 5));
    Slider().mouseUp(At(5, 5, 5, 5));
    const std::vector<std::string> journal = Take();
    EXPECT_TRUE(Of(journal, 202).empty());
    // Four lines make one complete press and release: begin, the pressed value, the released
    // value, end.
    EXPECT_EQ(Of(journal, 203).size(), 4u);

    // A slider whose only parameter carries the title touches nothing.
    ASSERT_EQ(Build(R"(<slider title="s" param="200" unbounded-drag="0" type="mousedownparam">
        <multiple_params param="200" title="mouse-down-param"/></slider>)"),
              "");
    // The child repeats the main parameter's id 200, and the slider must hold it as a single entry
    // for the case below to mean anything.
    ASSERT_EQ(Slider().GetEntries().size(), 1u);
    Slider().mouseDown(At(5, 5, 5, 5));
    Slider().mouseUp(At(5, 5, 5, 5));
    // The whole journal is checked here, not just one id, so a gesture on the main parameter would
    // fail it too.
    EXPECT_TRUE(Take().empty());
}

} // namespace
