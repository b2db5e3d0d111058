// A fixture page with one bar slider per slider feature, built together by the real builder
// road and painted (the PNG is kept for a look by eye).

#include "jucecorvanelib/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

struct PageSlider
{
    // Serves both as the type attribute in the built page and as the name the finished slider must
    // report.
    const char* type;
    // Pasted directly behind the closing quote of the type attribute, so a text that is not empty
    // has to start with a space.
    std::string attributes;
    std::string children;
};

// Shared by the rows that need a handle size and colour; the leading space separates it from the
// attribute before it.
const char* const kFader = R"( fader-size="8" fader-color="ffe0e0e0")";

class SliderFeaturesPage : public test::SliderFeatureFixture
{
};

TEST_F(SliderFeaturesPage, OneSliderPerFeatureBuildsAndDraws)
{
    const std::vector<PageSlider> sliders = {
        {"fader", kFader, ""},
        {"double", R"( show-both-params="1" secondary-color="ff40c0ff")",
         R"(<multiple_params param="201" title="secondary"/>)"},
        {"modulation", R"( mod-assign-always-on="1")",
         R"(<multiple_params param="205" title="mod-amount"/>)"},
        {"feedback", R"( feedback-color="ffff4040")", R"(<multiple_params param="206" title="feedback"/>)"},
        {"ghost", R"( ghost-color="80ffffff")", ""},
        {"magnetic", "", R"(<magnet-values norm-values="0.5"/>)"},
        {"hiddenandvarying", R"( positive-color="ff40ff40" negative-color="ffff4040")", ""},
        {"mapped_sensitivity", "", ""},
        {"constrained", "", R"(<multiple_params param="201" title="constrain-upper"/>)"},
        {"customreset", R"( custom-reset-value="0.25")", ""},
        {"switch", "", R"(<multiple_params param="209" title="Switch"/>)"},
        {"discretized", R"( steps="5")", ""},
        {"highlight", R"( highlight-color="ffffff00")",
         R"(<multiple_params param="203" title="highlighted-region"/>)"},
        {"mouseupnotifier", "", R"(<multiple_params param="201" title="secondary"/>)"},
        {"mousedownparam", "", R"(<multiple_params param="201" title="mouse-down-param"/>)"},
        {"randomfader", kFader, ""},
        {"radomfaderandtooltip", kFader, ""},
        {"parametersum", "",
         R"(<multiple_params param="201" title="sum-base"/><multiple_params param="202" title="sum-offset"/>)"},
        {"autofade", "", ""},
        {"autofold", kFader, ""},
    };
    std::string page;
    for (std::size_t i = 0; i < sliders.size(); ++i)
    {
        // Two columns, filled row by row: slider 5 lands at x 205, y 82. The last of the twenty
        // ends at x 385, y 352, inside the 400 by 380 snapshot; more rows need a taller one.
        const int x = 10 + static_cast<int>(i % 2) * 195;
        const int y = 10 + static_cast<int>(i / 2) * 36;
        // The index also makes the title, by which the slider is found again, and the main
        // parameter, 300 to 319, which keeps clear of the 2xx ids in the children.
        page += std::string(R"(<softbar title="s)") + std::to_string(i) + R"(" x=")" + std::to_string(x) +
                R"(" y=")" + std::to_string(y) +
                R"(" w="180" h="18" horizontal="1" bg-color="ff303848" fg-color="ff4080a0" param=")" +
                std::to_string(300 + i) + R"(" type=")" + sliders[i].type + "\"" + sliders[i].attributes +
                ">" + sliders[i].children + "</softbar>";
    }
    // Parameter 203 gets 8 bytes of data, room for the two floats copied into it below; both sizes
    // must change together.
    ASSERT_EQ(Build(page, [](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }), "");

    for (std::size_t i = 0; i < sliders.size(); ++i)
    {
        ISlider& slider = Slider("s" + std::to_string(i));
        EXPECT_EQ(slider.GetTypeName(), sliders[i].type);
        const std::int32_t main = static_cast<std::int32_t>(300 + i);
        // Rises from 0.2 for the first slider to 0.77 for the last, so neighbouring bars differ
        // and all stay within 0 to 1. A controller of another class makes the reference cast throw
        // and the test fail.
        dynamic_cast<RecordingController&>(slider.GetParameterController(main)).mValue =
            0.2f + 0.03f * static_cast<float>(i);
        // The quotes around the id match it as a complete attribute value, and the search limits
        // the access to sliders whose children name that parameter.
        for (const std::int32_t other : {201, 205, 206})
            if (sliders[i].children.find("\"" + std::to_string(other) + "\"") != std::string::npos)
                dynamic_cast<RecordingController&>(slider.GetParameterController(other)).mValue = 0.75f;
        if (dynamic_cast<WithHighlightedRegion*>(&slider) != nullptr)
        {
            const std::array<float, 2> ends{0.5f, 0.8f};
            // The region's two ends, 0.5 and 0.8, travel as raw floats in the parameter's data
            // instead of its value.
            std::memcpy(dynamic_cast<RecordingController&>(slider.GetParameterController(203)).mData.data(),
                        ends.data(), sizeof(ends));
        }
        // The values were stored straight into the controllers, so the view is brought up to date
        // here, before the snapshot.
        slider.UpdateViewFromAllParams();
        slider.SetGhostValue(0.0f, 0.9f);
    }
    const juce::Image image = mRoot.createComponentSnapshot(juce::Rectangle<int>(0, 0, 400, 380), false);
    KeepWidgetSnapshot(image, "slider_features_page");
    // Only the existence of the image is tested; its pixels are not compared, so a drawing change
    // has to be judged from the kept picture.
    EXPECT_TRUE(image.isValid());
}

} // namespace
