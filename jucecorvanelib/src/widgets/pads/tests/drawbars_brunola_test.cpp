// The organ drawbars built from a GUI document: nine bars and their images, placement with the
// perspective drift, the nearest bar and the Ctrl lock, one gesture per press on every bar, and
// the frozen row of a count mismatch.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/pads/BrunolaWaveDrawer.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::WritePng;

// Fixture for drawers built over a temporary set of images and a chosen number of parameters.
class DrawbarTest : public PadChainGui
{
protected:
    // The images are written before any document is built, because a drawer whose image cannot be
    // found is refused.
    DrawbarTest()
    {
        // The strip "images/bar.png" and its frames "images/bar1.png" ... "images/bar9.png".
        WritePng(mTree.Path("images/bar.png"), 20, 100, juce::Colour(0xFF000000u));
        // The red part is 20 times the frame number, so a pixel tells which frame was drawn: bar 4
        // has red 80. The largest, 180, still fits in eight bits.
        for (int k = 1; k <= 9; ++k)
            WritePng(mTree.Path("images/bar" + std::to_string(k) + ".png"), 20, 100,
                     juce::Colour(static_cast<juce::uint8>(20 * k), 200, 0));
    }
    /// A 300 x 200 drawer over `params` ids from `first`.
    BrunolaWaveDrawer& Drawer(int bars, int params, std::int32_t first = 900)
    {
        // The numbers of bars and parameters are separate arguments, so that a drawer with a
        // mismatch can be built too.
        std::string list;
        for (int i = 0; i < params; ++i)
        {
            // Ids from 1000 up are left alone here; the gesture test declares its own with
            // RecordGestures. The others start at 0 and have the default 0.75, and the
            // double-click test needs these two to differ.
            if (first < 1000)
                AddContinuous(first + i, "Drawbar " + std::to_string(i + 1), 0.0f, 0.75f);
            list += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
        }
        BuildOrFail("<brunola-wavedrawer title=\"db\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" image=\"images/bar.png\" nb-sliders=\"" +
                    std::to_string(bars) + "\">" + list + "</brunola-wavedrawer>");
        return Find<BrunolaWaveDrawer>("db");
    }
};

TEST_F(DrawbarTest, NineBarsTakeTheirImagesAndStandWhereTheValuesPutThem)
{
    BrunolaWaveDrawer& drawer = Drawer(9, 9);
    // Left edges without drift. They fit a distance of 98 / 3 = 32.67 per bar, rounded: the second
    // is 33, the third 65 and the fourth 98.
    const int baseX[] = {0, 33, 65, 98, 131, 163, 196, 229, 261};
    for (int k = 0; k < 9; ++k)
    {
        DeclarativeUI::SmartComponent* bar = drawer.GetBar(k);
        ASSERT_NE(bar, nullptr) << k;
        EXPECT_EQ(bar->getName(), "dbSlider" + juce::String(k + 1));
        EXPECT_TRUE(bar->GetImagePath("bg-image").ends_with("images/bar.png[" + std::to_string(k + 1) + "]"));
        // At value 0 a bar is 100 down and its x grows by the factor 1.015, then loses its
        // fraction: 98 becomes 99.47 and is placed at 99. The first bar, at 0, cannot drift.
        EXPECT_EQ(bar->getPosition(), juce::Point<int>(static_cast<int>(1.015f * static_cast<float>(baseX[k])), 100))
            << "value 0: pulled down and drifted right";
    }
    // The value changes from the model's side and not by the mouse, so this checks that the bar
    // follows its parameter.
    SetFromModel(903, 1.0f);
    EXPECT_EQ(drawer.GetBar(3)->getPosition(), juce::Point<int>(98, 0)) << "value 1: at the top, no drift";
    const juce::Image image = Paint(drawer);
    KeepWidgetSnapshot(image, "drawbars");
    // Frame 4 is expected here, red 80 and green 200. The point is 7 pixels inside the bar, away
    // from its edges.
    EXPECT_EQ(image.getPixelAt(105, 5).getARGB(), juce::Colour(80, 200, 0).getARGB()) << "bar 4 at the top";
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0) << "bar 1 is pulled down";
}

TEST_F(DrawbarTest, AWiderDrawerScalesItsBarsAndFindsThemAtTheScaledPlaces)
{
    BrunolaWaveDrawer& drawer = Drawer(9, 9);
    drawer.setSize(600, 400);
    // Lays the bars out for the new size before their transform and positions are read.
    drawer.UpdateChildrenBounds();
    DeclarativeUI::SmartComponent* bar = drawer.GetBar(3);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTransform(), juce::AffineTransform::scale(2.0f)) << "600 / 300";
    // Placed in the reference frame (300 x 200), where the transform doubles it.
    EXPECT_EQ(bar->getPosition(), juce::Point<int>(static_cast<int>(1.015f * 98.0f), 100));
    // Value 1 takes away the drift, which leaves the bar on its base x of 98.
    SetFromModel(903, 1.0f);
    EXPECT_EQ(bar->getPosition(), juce::Point<int>(98, 0));
    // On screen bar 4 (base 98) stands at x 196; the pointer is compared in reference units.
    EXPECT_EQ(drawer.NearestBar({196.0f, 0.0f}), 3);
    // The pointer's 392 is divided by the scale 2 to give 196, the base of index 6. Without the
    // division the 196 above would already have found index 6 instead of 3.
    EXPECT_EQ(drawer.NearestBar({392.0f, 0.0f}), 6);
}

TEST_F(DrawbarTest, PressesMoveTheNearestBarOrTheLockedOneAsOneGestureOnEveryBar)
{
    RecordGestures();
    BrunolaWaveDrawer& drawer = Drawer(3, 3, 1900);
    bool ctrl = false;
    // The reader captures the variable by reference, so changing it below acts like pressing or
    // releasing the key, with no keyboard needed.
    drawer.SetCtrlReader([&ctrl] { return ctrl; });
    TakeGestures();
    // Bars at 0, 98 and 196.
    drawer.mouseDown(At(drawer, 100, 0, 100, 0));
    // y 250 is past the drawer's height of 200, so the value has to be held at 0 rather than go
    // below it.
    drawer.mouseDrag(At(drawer, 100, 250, 100, 0));
    drawer.mouseUp(At(drawer, 100, 250, 100, 0));
    // A press opens a gesture on all three parameters, although only one is set, because without
    // Ctrl a drag may go on to other bars. Each begin needs its end on release.
    EXPECT_EQ(TakeGestures(), (Journal{"begin 1900", "begin 1901", "begin 1902", "set 1901 1.000000 notify",
                                       "set 1901 0.000000 notify", "end 1900", "end 1901", "end 1902"}))
        << "the top gives 1, below the bottom gives 0";

    ctrl = true;
    drawer.mouseDown(At(drawer, 0, 100, 0, 100));
    // x 190 is nearest to the third bar at 196, yet the first one is written. The value is 1 - y /
    // 200, so y 100 gave 0.5 and y 50 gives 0.75.
    drawer.mouseDrag(At(drawer, 190, 50, 0, 100));
    drawer.mouseUp(At(drawer, 190, 50, 0, 100));
    EXPECT_EQ(TakeGestures(), (Journal{"begin 1900", "begin 1901", "begin 1902", "set 1900 0.500000 notify",
                                       "set 1900 0.750000 notify", "end 1900", "end 1901", "end 1902"}))
        << "Ctrl keeps the bar the press took, though the drag passes the third";
    // The lock outlasts the release and is dropped only by the next press made without Ctrl.
    EXPECT_EQ(drawer.GetLockedBar(), 0);
    ctrl = false;
    drawer.mouseDown(At(drawer, 190, 50, 190, 50));
    drawer.mouseUp(At(drawer, 190, 50, 190, 50));
    EXPECT_EQ(drawer.GetLockedBar(), -1) << "a press without Ctrl frees the lock";
}

TEST_F(DrawbarTest, DoubleClickResetsTheNearestBarOrWithCtrlEveryBar)
{
    struct Case
    {
        bool ctrl;
        float expected[3];
    };
    for (const Case& c : {Case{false, {0.1f, 0.75f, 0.1f}}, Case{true, {0.75f, 0.75f, 0.75f}}})
    {
        BrunolaWaveDrawer& drawer = Drawer(3, 3);
        drawer.SetCtrlReader([&c] { return c.ctrl; });
        // All bars start away from the default 0.75, so a bar that was reset can be told from one
        // left alone.
        for (int i = 0; i < 3; ++i)
            SetFromModel(900 + i, 0.1f);
        // Bars at 0, 98 and 196: the click lands on the middle one.
        drawer.mouseDoubleClick(At(drawer, 105, 150, 105, 150));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(Value(900 + i), c.expected[i]) << "ctrl " << c.ctrl << ", bar " << i;
    }
}

TEST_F(DrawbarTest, CountMismatchFreezesEveryBarAtHalfHeight)
{
    // Four bars over three parameters cannot be paired, so the drawer is still built but takes no
    // input.
    BrunolaWaveDrawer& drawer = Drawer(4, 3);
    EXPECT_TRUE(drawer.IsInactive());
    for (int k = 0; k < 4; ++k)
    {
        ASSERT_NE(drawer.GetBar(k), nullptr) << k;
        // The bars move over 100 pixels, so 50 is the place of value 0.5, although the parameters
        // themselves hold 0.
        EXPECT_EQ(drawer.GetBar(k)->getY(), 50) << k;
    }
    // Both ways of changing a value are tried, since the double click does not pass through the
    // drag.
    Drag(drawer, {5.0f, 5.0f}, {5.0f, 150.0f});
    drawer.mouseDoubleClick(At(drawer, 5, 5, 5, 5));
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Value(900 + i), 0.0f) << "the mouse changes nothing";
}

TEST_F(DrawbarTest, DocumentsWithoutImageOrCountAreRefused)
{
    // The first two documents lack a required attribute and fail in the attribute reader. The
    // later ones fail in the drawer's own checks, as the expected locations show.
    ExpectLocatedText(
        Build("<brunola-wavedrawer title=\"db\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" nb-sliders=\"2\"/>"),
        "Attribute (image) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
    ExpectLocatedText(Build("<brunola-wavedrawer title=\"db\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" "
                            "image=\"images/bar.png\"/>"),
                      "Attribute (nb-sliders) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
    // The index [1] in the message belongs to the first bar: each bar looks for its own frame.
    ExpectLocatedText(
        Build(
            "<brunola-wavedrawer title=\"db\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" image=\"images/none.png\" "
            "nb-sliders=\"1\"/>"),
        "Can't find image images/none.png[1] for brunola-wavedrawer db",
        "jucecorvanelib/src/widgets/BrunolaWaveDrawer");
    // A count no parameter list could fill is refused before any bar is made.
    ExpectLocatedText(Build("<brunola-wavedrawer title=\"db\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" "
                            "image=\"images/none.png\" nb-sliders=\"100000000\"/>"),
                      "brunola-wavedrawer db: nb-sliders 100000000 above 4096",
                      "jucecorvanelib/src/widgets/BrunolaWaveDrawer");
}

// The count is read as an expression: a word is looked up as a constant, and 9x is refused as a
// whole rather than taken as 9.
TEST_F(DrawbarTest, ACountThatIsNoNumberIsRefusedWithTheIntegerReadersMessage)
{
    const struct
    {
        const char* count;
        const char* error;
    } cases[] = {
        {"abc", "Unknown constant: abc"},
        {"9x", "Unknown character or missing operator"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        const std::string error = Build(std::string("<brunola-wavedrawer title=\"db\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" "
                                                    "image=\"images/bar.png\" nb-sliders=\"") +
                                        c.count + "\"/>");
        // Searched as a part of the text, because the full error may carry more than the reader's
        // message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
