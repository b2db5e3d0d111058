// The slider tags on the builder's road: a fixture GUI built by the real builder over the test
// parameters gives composed sliders that are bound to their parameter and follow it; a slider
// element the factory refuses fails the build with the factory's text.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

TEST(SliderComposerBuilder, SliderElementsBuildBindAndFollowTheirParameter)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    SmartComponent root("root");
    root.setSize(100, 100);
    {
        // The builder is declared after the root in an inner scope, so it is destroyed first; the
        // built children must therefore be deleted while it still exists, which the last statement
        // of the scope does.
        WidgetTestBuilder builder(nullptr, nullptr, &root, 0);
        ASSERT_TRUE(builder.BuildUI(kUIBuilderData + "sliders/composer_gui.xml", "", "", false, nullptr))
            << builder.GetLastError();
        for (const char* name : {"bare", "typed", "knob"})
        {
            auto* slider = dynamic_cast<ISlider*>(builder.FindComponent(name));
            ASSERT_NE(slider, nullptr) << name;
            // Wrapping one side in std::string makes this a comparison of contents rather than of
            // two character pointers.
            EXPECT_EQ(slider->GetViewName(), name == std::string("knob") ? "softknob" : "slider");
            EXPECT_EQ(slider->GetTypeName(), "");
            EXPECT_EQ(slider->GetMainId(), kFakeContinuousId);
            EXPECT_FLOAT_EQ(slider->GetLastShownValue(), 0.25f) << "the first update shows the parameter";
        }

        // A single write to the table must reach all three sliders, since they share one parameter
        // id.
        builder.mTable.SetValue(kFakeContinuousId, 0.75f);
        for (const char* name : {"bare", "typed", "knob"})
            EXPECT_FLOAT_EQ(dynamic_cast<ISlider*>(builder.FindComponent(name))->GetLastShownValue(), 0.75f) << name;

        auto* slider = dynamic_cast<ISlider*>(builder.FindComponent("bare"));
        // The opposite direction: 0.5 set on "bare" must land in the parameter and come back out
        // to "typed", which was not touched directly.
        slider->SetNormalizedValue(0.5f);
        EXPECT_FLOAT_EQ(builder.mTable.Find(kFakeContinuousId)->mValue, 0.5f) << "the slider writes its parameter";
        EXPECT_FLOAT_EQ(dynamic_cast<ISlider*>(builder.FindComponent("typed"))->GetLastShownValue(), 0.5f);
        root.DeleteAllChildren();
    }
}

// The failure is checked from three sides: the build's return value, its error text and the
// absence of the component.
TEST(SliderComposerBuilder, ARefusedSliderElementFailsTheBuildWithTheFactorysText)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    SmartComponent root("root");
    root.setSize(100, 100);
    {
        WidgetTestBuilder builder(nullptr, nullptr, &root, 0);
        EXPECT_FALSE(builder.BuildUI(kUIBuilderData + "sliders/composer_bad_view.xml", "", "", false, nullptr));
        // A search rather than an equality test, so text placed around the factory's message does
        // not matter.
        EXPECT_NE(builder.GetLastError().find("ISlider: view unknown:'Slider'"), std::string::npos)
            << builder.GetLastError();
        EXPECT_EQ(builder.FindComponent("bad"), nullptr);
        root.DeleteAllChildren();
    }
}
