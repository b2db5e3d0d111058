// The switch at the end of a slider's travel, built by the real builder road: turned on by
// pushing past the end, off by dragging back, a click or a double-click; its end, its on value,
// the model's on value moving the painted one, and its tooltip rows.

#include "jucecorvanelib/src/widgets/sliders/features/WithSwitch.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class SwitchFeature : public test::SliderFeatureFixture
{
protected:
    void SetUp() override
    {
        SliderFeatureFixture::SetUp();
        WritePng(mTree.Path("switch.png"), 10, 10, juce::Colours::blue);
    }
    std::string Switch(const std::string& attributes)
    {
        return Build(R"(<slider title="s" w="20" h="200" param="200" unbounded-drag="0" type="switch" switch-img="switch.png" )" +
                     attributes + R"(><multiple_params param="201" title="Switch"/></slider>)");
    }
    WithSwitch& Feature() { return FeatureOf<WithSwitch>(); }
};

TEST_F(SwitchFeature, PushingPastTheEndTurnsItOnAndDraggingBackTurnsItOff)
{
    ASSERT_EQ(Switch(""), "");
    EXPECT_FLOAT_EQ(Feature().mSwitchSensitivity, 0.15f);
    SetValue(200, 0.1f);
    Slider().mouseDown(At(10, 100, 10, 100));
    Slider().mouseDrag(At(10, 130, 10, 100)); // 30 px at 0.004: down to 0
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.0f);
    Slider().mouseDrag(At(10, 165, 10, 100)); // 35 px past the end: 0.14, not yet
    EXPECT_FALSE(Feature().mIsOn);
    Slider().mouseDrag(At(10, 170, 10, 100)); // 40 px: 0.16
    EXPECT_TRUE(Feature().mIsOn);
    EXPECT_FLOAT_EQ(Param(201).mValue, 1.0f);
    EXPECT_EQ(Slider().GetDisplayMode(), 1);
    EXPECT_EQ(Paint().getPixelAt(10, 190), juce::Colours::blue) << "the switch image fills the component";

    Slider().mouseDrag(At(10, 140, 10, 100)); // 30 px back: 0.12, still on
    EXPECT_TRUE(Feature().mIsOn);
    Slider().mouseDrag(At(10, 125, 10, 100)); // 45 px back: off, the value stays at 0
    EXPECT_FALSE(Feature().mIsOn);
    EXPECT_FLOAT_EQ(Param(201).mValue, 0.0f);
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.0f);
    Slider().mouseUp(At(10, 125, 10, 100));
    EXPECT_EQ(Slider().GetDisplayMode(), 0);
}

TEST_F(SwitchFeature, AClickOrADoubleClickTurnsItOff)
{
    ASSERT_EQ(Switch(""), "");
    SetValue(201, 1.0f);
    EXPECT_TRUE(Feature().mIsOn);
    Take();
    Slider().mouseDown(At(10, 100, 10, 100));
    Slider().mouseUp(At(10, 100, 10, 100));
    EXPECT_FALSE(Feature().mIsOn);
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 201", "set 201 0.000000 notify", "end 201"}));

    SetValue(201, 1.0f);
    Take();
    Slider().mouseDoubleClick(At(10, 100, 10, 100));
    EXPECT_FALSE(Feature().mIsOn);
    // The switch goes off, then the slider's own double-click resets its value.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 201", "set 201 0.000000 notify", "end 201", "begin 200",
                                                "set 200 0.500000 notify", "end 200"}));

    // A click writes the off value whether or not it was on.
    Slider().mouseDown(At(10, 100, 10, 100));
    Slider().mouseUp(At(10, 100, 10, 100));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 201", "set 201 0.000000 notify", "end 201"}));
}

TEST_F(SwitchFeature, PushingPastTheMaximumTurnsItOnWithSwitchOnMax)
{
    ASSERT_EQ(Switch(R"(switch-on-max="1")"), "");
    SetValue(200, 0.9f);
    Slider().mouseDown(At(10, 100, 10, 100));
    Slider().mouseDrag(At(10, 70, 10, 100)); // 30 px up at 0.004: up to 1
    EXPECT_FLOAT_EQ(Param(200).mValue, 1.0f);
    EXPECT_FALSE(Feature().mIsOn);
    Slider().mouseDrag(At(10, 30, 10, 100)); // 40 px past the end: 0.16
    EXPECT_TRUE(Feature().mIsOn);
    EXPECT_FLOAT_EQ(Param(201).mValue, 1.0f);
    Slider().mouseUp(At(10, 30, 10, 100));
}

TEST_F(SwitchFeature, AWheelDragTurnsItOnAtTheEndOrOffAwayFromIt)
{
    struct Case
    {
        bool on;
        float value;
        int y; ///< the wheel-drag position; the press was at 100
        bool handled;
        bool onAfter;
    };
    for (const Case& c : {Case{false, 0.0f, 110, true, true}, Case{false, 0.0f, 90, false, false},
                          Case{false, 0.3f, 110, false, false}, Case{true, 0.5f, 90, true, false},
                          Case{true, 0.0f, 90, false, true}})
    {
        const std::string context = std::string(c.on ? "on" : "off") + " at " + std::to_string(c.value) +
                                    " y=" + std::to_string(c.y);
        ASSERT_EQ(Switch(""), "");
        SetValue(201, c.on ? 1.0f : 0.0f);
        SetValue(200, c.value);
        Slider().mouseDown(At(10, 100, 10, 100));
        int id = 200;
        EXPECT_EQ(Slider().HandleMouseEvent(kSliderWheelDrag, At(10, c.y, 10, 100), id), c.handled) << context;
        EXPECT_EQ(Feature().mIsOn, c.onAfter) << context;
        EXPECT_FLOAT_EQ(Param(201).mValue, c.onAfter ? 1.0f : 0.0f) << context;
    }
}

TEST_F(SwitchFeature, TheEndTheOnValueAndTheModelsOnValue)
{
    struct Case
    {
        const char* attributes;
        bool onMin;
        float onValue;
        float offValue;
    };
    for (const Case& c : {Case{"", true, 1.0f, 0.0f}, Case{R"(switch-on-max="1")", false, 1.0f, 0.0f},
                          Case{R"(switch-on-max="0")", true, 1.0f, 0.0f}, Case{R"(switch-on-min="0")", false, 1.0f, 0.0f},
                          Case{R"(switch-on-state="0.5")", true, 0.5f, 1.0f}})
    {
        ASSERT_EQ(Switch(c.attributes), "") << c.attributes;
        EXPECT_EQ(Feature().mOnMin, c.onMin) << c.attributes;
        EXPECT_FLOAT_EQ(Feature().mOnValue, c.onValue) << c.attributes;
        EXPECT_FLOAT_EQ(Feature().mOffValue, c.offValue) << c.attributes;
    }
    // The description's setter takes the value as a flag.
    SetAttribute(Slider(), "switch-on-state", AttributeValue(0.5));
    EXPECT_FLOAT_EQ(Feature().mOnValue, 1.0f);
    EXPECT_FLOAT_EQ(Feature().mOffValue, 0.0f);

    // The on value from outside moves the painted value to the switch end.
    ASSERT_EQ(Switch(R"(switch-on-max="1")"), "");
    SetValue(200, 0.3f);
    SetValue(201, 1.0f);
    EXPECT_FLOAT_EQ(Param(200).mValue, 1.0f);
    EXPECT_EQ(Slider().GetDisplayMode(), 1);
    EXPECT_EQ(Slider().GetAttributesDescription().GetAttributeInfo("switch-img").mFlags,
              AttributeInfo::kImagePath);

    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithSwitch:";
    struct Error
    {
        const char* element;
        std::string text;
    };
    for (
        const Error& e : {
            Error{
                R"(<slider title="s" param="200" type="switch" switch-on-min="1" switch-on-max="1"><multiple_params param="201" title="Switch"/></slider>)",
                "Can't have both switch-on-min & switch-on-max in Switch Slider s" + at + "34)"},
            Error{R"(<slider title="s" param="200" type="switch"/>)",
                  "Can't find switch parameter for component s" + at + "50)"},
            Error{
                R"(<slider title="s" param="200" type="switch" switch-img="none.png"><multiple_params param="201" title="Switch"/></slider>)",
                "Can't find switch image none.png for component s" + at + "26)"},
        })
        EXPECT_EQ(BuildError(e.element), e.text) << e.element;
}

TEST_F(SwitchFeature, TheTooltipsLastRowTellsTheState)
{
    struct Case
    {
        const char* attributes;
        float switchValue;
        const char* lastRow; ///< null: the slider's own row
    };
    std::optional<std::size_t> rowCount;
    for (const Case& c : {Case{R"(tooltip-on="On" tooltip-off="Off")", 1.0f, "On"},
                          Case{R"(tooltip-on="On" tooltip-off="Off")", 0.0f, "Off"},
                          Case{R"(tooltip-on="On")", 0.0f, nullptr},
                          // Reversed, the stored 0 is the displayed 1: on.
                          Case{R"(reverse="1" tooltip-on="On" tooltip-off="Off")", 0.0f, "On"},
                          Case{R"(reverse="1" tooltip-on="On" tooltip-off="Off")", 1.0f, "Off"}})
    {
        ASSERT_EQ(Switch(c.attributes), "") << c.attributes;
        Param(201).mValue = c.switchValue;
        std::vector<ParamInfoRow> rows;
        Slider().FillParamInfoList(rows);
        ASSERT_FALSE(rows.empty());
        // The switch's row takes the place of the last one: the count is the slider's own.
        if (!rowCount)
        {
            rowCount = rows.size();
        }
        EXPECT_EQ(rows.size(), *rowCount) << c.attributes;
        if (c.lastRow != nullptr)
        {
            EXPECT_EQ(rows.back().mValueText, c.lastRow) << c.attributes;
            EXPECT_EQ(rows.back().mParamId, 201) << c.attributes;
            EXPECT_EQ(rows.back().mTooltipName, "P201") << c.attributes;
        }
        else
        {
            EXPECT_EQ(rows.back().mParamId, 200) << c.attributes;
        }
    }
}

} // namespace
