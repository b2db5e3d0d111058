// The shadow and glow decorators built from GUI documents: sizes kept per height, the shadow
// following its child's visibility and a button child's toggle state, its colour, and the
// one-child rule, checked on painted pixels.

#include "jucecorvanelib/src/widgets/decorators/Shadower.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A two-state child that is no Button (as an image button is): it tells its listeners when toggled.
class ToggleChild : public ButtonBase
{
public:
    using ButtonBase::ButtonBase;
    bool GetToggleState() const override { return mState; }
    void SetToggleState(bool state) override
    {
        mState = state;
        // The state is stored before the listeners hear of it, so one that asks GetToggleState()
        // in its callback gets the new value.
        NotifyToggled();
    }

private:
    bool mState = false;
};

// Each document is built by mBuilder into mRoot, and the tests look components up by title. A test
// that needs several documents calls Reset() between them.
class DecoratorTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    /// A fresh root and builder for the next document.
    void Reset()
    {
        // This deletes the components of the previous document, so references returned by
        // BuildShadower() or FindComponent() must not be used after a Reset().
        mRoot.DeleteAllChildren();
        mRoot.setSize(200, 200);
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&mRoot);
    }
    void TearDown() override { mRoot.DeleteAllChildren(); }

    bool Build(const std::string& body)
    {
        return mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + body +
                                   "</components></rootnode>");
    }
    // The child "C" covers 10..50 x 10..20 of the decorator; the pixel positions probed in the
    // tests are chosen from that rectangle.
    Shadower& BuildShadower(int h, const std::string& attributes = {})
    {
        const bool built = Build("<shadower title=\"S\" x=\"0\" y=\"0\" w=\"100\" h=\"" + std::to_string(h) + "\" " +
                                 attributes + "><smartcomponent title=\"C\" x=\"10\" y=\"10\" w=\"40\" h=\"10\"/></shadower>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        return *dynamic_cast<Shadower*>(mBuilder->FindComponent("S"));
    }
    /// The decorator painted alone on a transparent image.
    static juce::Image Paint(SmartComponent& c)
    {
        // The image starts cleared, and DrawComponent() is called directly, so the child is not
        // painted: a pixel with alpha above 0 comes from the decorator itself.
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        c.DrawComponent(g);
        return image;
    }

    // Declared first, so JUCE is initialised before the components below are constructed and shut
    // down after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
};

TEST_F(DecoratorTest, ShadowSizesFollowTheHeight)
{
    struct Case
    {
        int height;
        std::string attributes;
        int radius;
        juce::Point<int> offset;
        int radiusTwiceAsHigh;
    };
    // A radius that truncates to 0 draws with 1.
    const Case cases[] = {{40, "", 4, {2, 2}, 8}, {40, "radius=\"0.5\" off-x=\"3\"", 1, {3, 2}, 1}};
    // The default radius 4 at height 40 is kept as 0.1, which gives 8 at height 80; the offset 2
    // is kept as 0.05 and gives 4. In the second case 0.5 / 40 = 0.0125 gives 0.5 at height 40,
    // raised to 1, and exactly 1 at height 80.
    for (const Case& c : cases)
    {
        Shadower& s = BuildShadower(c.height, c.attributes);
        EXPECT_EQ(s.GetShadowRadius(), c.radius) << c.attributes;
        EXPECT_EQ(s.GetShadowOffset(), c.offset) << c.attributes;
        // No layout call follows: radius and offset are worked out from the current height when
        // they are asked for.
        s.setSize(100, 2 * c.height);
        EXPECT_EQ(s.GetShadowRadius(), c.radiusTwiceAsHigh) << "twice as high";
        EXPECT_EQ(s.GetShadowOffset(), c.offset * 2);
        Reset();
    }
}

TEST_F(DecoratorTest, ShadowColourAndPixels)
{
    // An alpha of 1.5 is limited to 1, which makes the colour opaque black.
    Shadower& s = BuildShadower(40, "alpha=\"1.5\" radius=\"2\" off-x=\"0\" off-y=\"4\"");
    EXPECT_EQ(s.GetShadowColour(), juce::Colour(0xFF000000u));
    // The offset moves the shadow to rows 14 to 24, so row 22 lies below the child but inside the
    // shadow, while column 90 is 40 pixels to the right of it.
    const juce::Image image = Paint(s);
    // Below the child (10..50 x 10..20), within the offset: dark; far from it: nothing.
    EXPECT_GT(image.getPixelAt(30, 22).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(90, 35).getAlpha(), 0);

    Reset();
    // -1 is limited to 0, and 0.4 of 255 is 102.
    for (const auto& [alpha, expected] : {std::pair{"-1", 0}, std::pair{"0.4", 102}})
    {
        Shadower& t = BuildShadower(40, std::string("alpha=\"") + alpha + "\"");
        EXPECT_EQ(t.GetShadowColour().getAlpha(), expected) << alpha;
        Reset();
    }
}

TEST_F(DecoratorTest, ShadowFollowsVisibilityAndToggleState)
{
    Shadower& s = BuildShadower(40, "off-x=\"0\" off-y=\"4\"");
    SmartComponent* child = mBuilder->FindComponent("C");
    EXPECT_TRUE(s.IsShadowShown());
    // Nothing is called on the decorator here; it has to learn of the change as a listener of its
    // child.
    child->setVisible(false);
    EXPECT_FALSE(s.IsShadowShown());
    EXPECT_EQ(Paint(s).getPixelAt(30, 22).getAlpha(), 0) << "a hidden child casts no shadow";
    child->setVisible(true);
    EXPECT_TRUE(s.IsShadowShown());

    // A button child: shadow always (mode 0), while off (mode 1), while on (any other mode); any
    // other two-state child casts its shadow whatever its state.
    struct Case
    {
        const char* mode;
        bool button;
        bool whenOff;
        bool whenOn;
    };
    for (const Case& c : {Case{"0", true, true, true}, Case{"1", true, true, false}, Case{"2", true, false, true},
                          Case{"1", false, true, true}, Case{"2", false, true, true}})
    {
        SCOPED_TRACE(std::string(c.mode) + (c.button ? " button" : " other child"));
        // Create() reads the settings alone. The bounds, the child and the final
        // UpdateAfterChildrenLoading(), which come from the builder when a document is loaded, are
        // supplied by hand below.
        const XmlFixture xml(std::string("<shadower toggle-mode=\"") + c.mode + "\" off-x=\"0\" off-y=\"4\"/>");
        std::unique_ptr<Shadower> shadower(Shadower::Create(xml.Root(), "T", mBuilder->GetShared()));
        // The height must be set before UpdateAfterChildrenLoading(), which divides the pixel
        // sizes by it: off-y 4 becomes 0.1.
        shadower->setBounds(0, 0, 100, 40);
        ButtonBase* button = c.button ? static_cast<ButtonBase*>(new Button("B", true)) : new ToggleChild("B");
        button->setBounds(10, 10, 40, 10);
        // The child is entered twice: as a JUCE child component and, by AddChild(), in the
        // SmartComponent's own records.
        shadower->addAndMakeVisible(button);
        shadower->AddChild(button);
        shadower->UpdateAfterChildrenLoading();
        EXPECT_EQ(shadower->IsShadowShown(), c.whenOff);
        button->SetToggleState(true);
        EXPECT_EQ(shadower->IsShadowShown(), c.whenOn);
        // The painted result must agree with the flag, so DrawComponent() is checked as well as
        // IsShadowShown().
        EXPECT_EQ(Paint(*shadower).getPixelAt(30, 22).getAlpha() > 0, c.whenOn) << "pixels";
        button->SetToggleState(false);
        EXPECT_EQ(shadower->IsShadowShown(), c.whenOff);

        // The fractions and the mark that they are fractions must be copied together. A copy that
        // took 0.1 for pixels would report a vertical offset of 0 instead of 4.
        Shadower copy(*shadower);
        copy.setSize(100, 40);
        EXPECT_EQ(copy.GetShadowOffset(), shadower->GetShadowOffset()) << "the copy keeps the settings";
    }
}

TEST_F(DecoratorTest, AClippedShadowLeavesTheChildsRectangleEmpty)
{
    // The second value is a bound and a switch: 200 asks for an alpha above 200 inside the child,
    // 0 asks for exactly none.
    for (const auto& [clip, insideAlpha] : {std::pair{"0", 200}, std::pair{"1", 0}})
    {
        Shadower& s = BuildShadower(40, std::string("alpha=\"1.5\" radius=\"2\" off-x=\"0\" off-y=\"4\" clip-shadow=\"") +
                                            clip + "\"");
        const juce::Image image = Paint(s);
        // Inside the child (10..50 x 10..20) and under it, where the offset shadow lies.
        if (insideAlpha == 0)
        {
            EXPECT_EQ(image.getPixelAt(30, 17).getAlpha(), 0) << "clip-shadow " << clip;
        }
        else
        {
            EXPECT_GT(image.getPixelAt(30, 17).getAlpha(), insideAlpha) << "clip-shadow " << clip;
        }
        EXPECT_GT(image.getPixelAt(30, 22).getAlpha(), 200) << "below the child the shadow stays";
        Reset();
    }
}

TEST_F(DecoratorTest, OneChildOnly)
{
    for (const auto& [tag, extra, message] :
         {std::tuple{"shadower", "", "Shadower component D must have only one child."},
          std::tuple{"glower", "glow-thickness=\"4\" glow-color=\"#FFFF0000\"", "Glower component D must have only one child."}})
    {
        EXPECT_FALSE(Build(std::string("<") + tag + " title=\"D\" x=\"0\" y=\"0\" w=\"50\" h=\"40\" " + extra +
                           "><smartcomponent title=\"A\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/><smartcomponent title=\"B\" "
                           "x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></" + tag + ">"));
        const std::string error = mBuilder->GetLastError();
        // The text is compared from the message on, whatever stands before it. The assertion has
        // to come before substr(), which throws when given npos.
        const std::size_t start = error.find(message);
        ASSERT_NE(start, std::string::npos) << error;
        // The expected location is directly under widgets, without the decorators directory.
        ExpectLocatedText(error.substr(start), message, std::string("jucecorvanelib/src/widgets/") +
                                                              (std::string(tag) == "shadower" ? "Shadower" : "Glower"));
        Reset();
    }
    // With exactly one child the one-child rule is met, so the absent attributes are what makes
    // this build fail.
    EXPECT_FALSE(Build("<glower title=\"G\" x=\"0\" y=\"0\" w=\"50\" h=\"40\"><smartcomponent title=\"A\" x=\"0\" "
                       "y=\"0\" w=\"5\" h=\"5\"/></glower>"))
        << "glow-thickness and glow-color are required";
}

TEST_F(DecoratorTest, GlowRoundsTheChildsCornersByItsMask)
{
    // "t" is the mask of the top side (1).
    ASSERT_TRUE(Build("<glower title=\"G\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" glow-thickness=\"4\" glow-color=\"#FFFF0000\">"
                      "<smartcomponent title=\"A\" x=\"10\" y=\"10\" w=\"60\" h=\"20\" rounded-corners=\"t\" "
                      "rounded-corners-size=\"8\"/></glower>"))
        << mBuilder->GetLastError();
    auto& glower = *dynamic_cast<Glower*>(mBuilder->FindComponent("G"));
    const juce::Path path = glower.GetGlowPath();
    // With a radius of 8 the arc's centre is (18, 18). The probe is 7.5 pixels from it on both
    // axes, about 10.6 in all, and so outside the curve; in a square corner the same point would
    // be inside.
    EXPECT_FALSE(path.contains(10.5f, 10.5f)) << "top-left rounded";
    EXPECT_FALSE(path.contains(69.5f, 10.5f)) << "top-right rounded";
    EXPECT_TRUE(path.contains(10.5f, 29.5f)) << "bottom-left square";
    EXPECT_TRUE(path.contains(69.5f, 29.5f)) << "bottom-right square";
    EXPECT_GT(Paint(glower).getPixelAt(40, 9).getAlpha(), 0) << "the glow outside the outline";
}

TEST_F(DecoratorTest, TheGlowIsAFractionOfTheHeightAndGrowsWithIt)
{
    ASSERT_TRUE(Build("<glower title=\"G\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" glow-thickness=\"4\" glow-color=\"#FFFF0000\">"
                      "<smartcomponent title=\"A\" x=\"10\" y=\"10\" w=\"60\" h=\"20\"/></glower>"))
        << mBuilder->GetLastError();
    auto& glower = *dynamic_cast<Glower*>(mBuilder->FindComponent("G"));
    const DeclarativeUI::SmartComponent& child = *glower.GetChildAt(0);
    // How far the glow reaches above the child, in column 40.
    const auto reach = [&] {
        const juce::Image image = Paint(glower);
        int rows = 0;
        for (int y = child.getY() - 1; y >= 0 && image.getPixelAt(40, y).getAlpha() > 0; --y)
            ++rows;
        return rows;
    };
    const int at40 = reach();
    EXPECT_GT(at40, 0);
    EXPECT_LT(at40, child.getY()) << "4 pixels of glow at 40 high stay clear of the edge";
    // The thickness is kept as 4 / 40 = 0.1, which is 16 pixels at height 160.
    // UpdateChildrenBounds() brings the child to the new size before the glow around it is
    // measured.
    glower.setSize(100, 160);
    glower.UpdateChildrenBounds();
    EXPECT_GT(reach(), at40) << "four times the height, a wider glow";
}

} // namespace
