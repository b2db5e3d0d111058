// The parameter-less slider base through a small subclass that keeps the value: vertical drags
// at 0.01 per pixel within the range, and the four bar forms.

#include "jucecorvanelib/src/widgets/sliders/IUncontrolledSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class KeptValueSlider : public IUncontrolledSlider
{
public:
    KeptValueSlider(bool bipolar, int orientation) : IUncontrolledSlider("bar")
    {
        mBipolar = bipolar;
        mOrientation = orientation;
        mBarColour = juce::Colour(0xFF00FF00u);
        setBounds(0, 0, 200, 100);
    }
    float GetValue() override { return mStoredValue; }
    void SetValue(float value) override { mStoredValue = value; }
    void Set(float value) { mStoredValue = value; }
};

/// Keeps the base's own bar colour.
class DefaultColourSlider : public IUncontrolledSlider
{
public:
    DefaultColourSlider() : IUncontrolledSlider("bar") { setBounds(0, 0, 200, 100); }
    float GetValue() override { return mStoredValue; }
    void SetValue(float value) override { mStoredValue = value; }
};

/// Counts every press, drag and release the component reports.
class EventCounter : public ISmartComponentListener
{
public:
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
    int mEvents = 0;
};

juce::Image Painted(SmartComponent& slider)
{
    juce::Image image(juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    slider.DrawComponent(g);
    return image;
}

class UncontrolledSlider : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(UncontrolledSlider, VerticalDragsMoveAHundredthPerPixelWithinTheRange)
{
    KeptValueSlider slider(false, 0);
    slider.Set(0.2f);
    slider.mouseDown(MouseOn(slider, {10, 90}, {10, 90}));
    slider.mouseDrag(MouseOn(slider, {10, 40}, {10, 90}));
    EXPECT_NEAR(slider.GetValue(), 0.7f, 1e-6f);
    slider.mouseDrag(MouseOn(slider, {10, -40}, {10, 90}));
    EXPECT_EQ(slider.GetValue(), 1.0f);
    slider.mouseUp(MouseOn(slider, {10, -40}, {10, 90}));

    // Each press starts from the value the subclass holds then.
    slider.Set(0.0f);
    slider.mouseDown(MouseOn(slider, {10, 10}, {10, 10}));
    slider.mouseDrag(MouseOn(slider, {10, 60}, {10, 10}));
    EXPECT_EQ(slider.GetValue(), 0.0f);
    slider.mouseUp(MouseOn(slider, {10, 60}, {10, 10}));

    KeptValueSlider bipolar(true, 0);
    bipolar.mouseDown(MouseOn(bipolar, {10, 10}, {10, 10}));
    bipolar.mouseDrag(MouseOn(bipolar, {10, 60}, {10, 10}));
    EXPECT_NEAR(bipolar.GetValue(), -0.5f, 1e-6f);
    bipolar.mouseDrag(MouseOn(bipolar, {10, 400}, {10, 10}));
    EXPECT_EQ(bipolar.GetValue(), -1.0f);
    // No drag without a press.
    bipolar.mouseUp(MouseOn(bipolar, {10, 400}, {10, 10}));
    bipolar.mouseDrag(MouseOn(bipolar, {10, 0}, {10, 400}));
    EXPECT_EQ(bipolar.GetValue(), -1.0f);

    // A value that is not a number drags as the floor.
    for (const bool isBipolar : {false, true})
    {
        KeptValueSlider broken(isBipolar, 0);
        broken.Set(std::numeric_limits<float>::quiet_NaN());
        broken.mouseDown(MouseOn(broken, {10, 50}, {10, 50}));
        broken.mouseDrag(MouseOn(broken, {10, 40}, {10, 50}));
        EXPECT_EQ(broken.GetValue(), isBipolar ? -1.0f : 0.0f) << isBipolar;
    }
}

TEST_F(UncontrolledSlider, BarsGrowFromTheStartOrTheCentre)
{
    // The slider is 200 x 100; each case names the first and last filled pixel along the bar's
    // axis (x for orientation 0, y otherwise), across the middle of the other axis.
    struct Case
    {
        bool bipolar;
        int orientation;
        float value;
        int first;
        int last;
    };
    const Case cases[] = {
        {true, 0, -0.5f, 50, 99},  {true, 0, 0.5f, 100, 149}, {false, 0, 0.25f, 0, 49},
        {false, 1, 0.25f, 75, 99}, {true, 1, 0.5f, 25, 49},   {true, 1, -0.5f, 50, 74},
    };
    for (const Case& c : cases)
    {
        KeptValueSlider slider(c.bipolar, c.orientation);
        slider.Set(c.value);
        juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            slider.DrawComponent(g);
        }
        const auto filled = [&](int along) {
            const juce::Colour pixel = c.orientation == 0 ? image.getPixelAt(along, 50) : image.getPixelAt(100, along);
            return pixel.getGreen() == 255;
        };
        const int end = c.orientation == 0 ? 200 : 100;
        for (int along = 0; along < end; ++along)
            EXPECT_EQ(filled(along), along >= c.first && along <= c.last)
                << c.bipolar << " " << c.orientation << " " << c.value << " at " << along;
    }
}

TEST_F(UncontrolledSlider, TheBarLiesOverTheBackgroundAndUnderTheBorderInItsDefaultColour)
{
    DefaultColourSlider slider;
    slider.SetValue(0.5f); // the bar covers x 0..99
    slider.UpdateDrawableBounds();
    slider.ADrawable::SetBounds(slider.getLocalBounds().toFloat());
    slider.SetBackgroundColour(juce::Colour(0xFF0000FFu));
    slider.SetBorderFlag(true);
    slider.SetBorderColour(juce::Colour(0xFFFF0000u));
    slider.Border().SetThickness(4.0f);
    const juce::Image image = Painted(slider);
    EXPECT_EQ(image.getPixelAt(50, 50), juce::Colour(0xFF00FFFFu)); // the bar, over the background
    EXPECT_EQ(image.getPixelAt(150, 50), juce::Colour(0xFF0000FFu)); // the background beside it
    EXPECT_EQ(image.getPixelAt(1, 50), juce::Colour(0xFFFF0000u)); // the border, over the bar
}

TEST_F(UncontrolledSlider, TheTextLiesOverTheBar)
{
    DefaultColourSlider slider;
    slider.SetValue(1.0f); // the cyan bar covers the whole component
    slider.UpdateDrawableBounds();
    slider.ADrawable::SetBounds(slider.getLocalBounds().toFloat());
    slider.SetText("MMM");
    slider.Text().SetBounds(slider.getLocalBounds().toFloat());
    slider.SetTextColour(juce::Colour(0xFFFF0000u));
    slider.Text().SetFontSize(60.0f);
    const juce::Image image = Painted(slider);
    int textPixels = 0; // cyan has no red: any red comes from the text drawn last
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt(x, y).getRed() > 200)
            {
                ++textPixels;
            }
        }
    EXPECT_GT(textPixels, 50);
    EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xFF00FFFFu)); // the bar beside the text
}

TEST_F(UncontrolledSlider, ADisabledSliderStillDragsAndListenersSeeNoPress)
{
    KeptValueSlider slider(false, 0);
    EventCounter listener;
    slider.AddListener(&listener);
    for (const bool enabled : {true, false})
    {
        slider.setEnabled(enabled);
        slider.Set(0.2f);
        slider.mouseDown(MouseOn(slider, {10, 90}, {10, 90}));
        slider.mouseDrag(MouseOn(slider, {10, 40}, {10, 90}));
        slider.mouseUp(MouseOn(slider, {10, 40}, {10, 90}));
        EXPECT_NEAR(slider.GetValue(), 0.7f, 1e-6f) << enabled;
    }
    EXPECT_EQ(listener.mEvents, 0);
}

} // namespace
