// The parameter light: nothing before its first update (the model's value once loaded), the
// two-rectangle drawing and the faded image, the value signal, and the error of a missing image.

#include "jucecorvanelib/src/widgets/lists/Led.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

constexpr juce::uint32 kBack = 0xFF102030u;
constexpr juce::uint32 kLight = 0xFF40E060u;

class LedTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mBuilder->mParams[7] = test::ButtonTestParam(0, 0.0f, "Light");
    }
    Led& BuildLed(const std::string& attributes)
    {
        Reset();
        if (!Build("<led title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" param=\"7\" bg-color=\"#FF102030\" "
                   "fg-color=\"#FF40E060\" " +
                   attributes + "/>"))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<Led>("L");
    }
};

TEST_F(LedTest, DrawsNothingBeforeItsFirstUpdateThenTheBackgroundAndTheInnerLight)
{
    {
        Led unloaded("U", mBuilder.get(), 7); // bound to this builder's model: gone before the next build
        unloaded.setSize(20, 10);
        unloaded.SetBackgroundColour(juce::Colour(kBack));
        EXPECT_EQ(Render(unloaded).getPixelAt(10, 5).getAlpha(), 0) << "not updated yet";
        unloaded.UpdateAfterChildrenLoading();
        EXPECT_EQ(Render(unloaded).getPixelAt(10, 5).getARGB(), kBack) << "loading reads the model: unlit";
    }

    Led& led = BuildLed("");
    mBuilder->SetFromElsewhere(7, 0.5f);
    const juce::Image image = Render(led);
    KeepWidgetSnapshot(image, "led_half");
    // The inner rectangle starts at 15 % of the width (3 px) on every side: (3, 3) 14 x 4.
    const juce::Colour inner = juce::Colour(kBack).overlaidWith(juce::Colour(kLight).withAlpha(std::uint8_t{128}));
    struct Case
    {
        int x, y;
        juce::uint32 expected;
    };
    for (const Case& c : {Case{0, 0, kBack}, Case{2, 5, kBack}, Case{10, 2, kBack}, Case{17, 5, kBack},
                          Case{10, 7, kBack}, Case{3, 3, inner.getARGB()}, Case{16, 6, inner.getARGB()},
                          Case{10, 5, inner.getARGB()}})
        EXPECT_EQ(image.getPixelAt(c.x, c.y).getARGB(), c.expected) << c.x << "," << c.y;

    struct Level
    {
        float value;
        juce::uint32 expected;
    };
    for (const Level& l : {Level{0.0f, kBack}, Level{1.0f, kLight}})
    {
        mBuilder->SetFromElsewhere(7, l.value);
        EXPECT_EQ(Render(led).getPixelAt(10, 5).getARGB(), l.expected) << l.value;
    }
}

TEST_F(LedTest, AnImageIsFadedByTheValue)
{
    juce::Image lamp(juce::Image::ARGB, 4, 4, true);
    lamp.clear(lamp.getBounds(), juce::Colour(0xFFFF0000u));
    {
        juce::FileOutputStream out(juce::File(Path("lamp.png")));
        juce::PNGImageFormat().writeImageToStream(lamp, out);
    }
    {
        Led unloaded("U", mBuilder.get(), 7);
        unloaded.setSize(20, 10);
        ASSERT_TRUE(unloaded.SetImagePath("image", "lamp.png", true));
        EXPECT_EQ(Render(unloaded).getPixelAt(10, 5).getAlpha(), 0) << "an image too waits for the first update";
    }
    Led& led = BuildLed("image=\"lamp.png\"");
    mBuilder->SetFromElsewhere(7, 0.0f + 1e-6f);
    const juce::Colour under = Render(led).getPixelAt(10, 5);
    mBuilder->SetFromElsewhere(7, 1.0f);
    EXPECT_EQ(Render(led).getPixelAt(10, 5).getARGB(), 0xFFFF0000u);
    mBuilder->SetFromElsewhere(7, 0.5f);
    const juce::Colour half = Render(led).getPixelAt(10, 5);
    EXPECT_NEAR(half.getRed(), (under.getRed() + 255) / 2, 3);
    EXPECT_NEAR(half.getGreen(), under.getGreen() / 2, 3);
}

TEST_F(LedTest, EmitsTheValueAtEachUpdate)
{
    Led& led = BuildLed("");
    std::vector<double> values;
    auto connection =
        test::ListenTo<void(double)>(led, "ParameterValueChanged", [&](double v) { values.push_back(v); });
    mBuilder->SetFromElsewhere(7, 0.25f);
    mBuilder->SetFromElsewhere(7, 1.0f);
    EXPECT_EQ(values, (std::vector<double>{0.25, 1.0}));
}

TEST_F(LedTest, AMissingImageFailsTheCreation)
{
    const std::string error = BuildError("<led title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" param=\"7\" "
                                         "image=\"nowhere.png\"/>");
    EXPECT_NE(error.find("Can't find image nowhere.png for Led L"), std::string::npos) << error;
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "Can't find image nowhere.png for Led L", "Led::Create");
}

} // namespace
