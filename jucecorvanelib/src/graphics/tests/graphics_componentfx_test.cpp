/*
 * Builds component effects and checks what they draw or read by probing pixels and fields. One
 * test reads a dual inner shadow from XML into a ComponentFXStack, draws it on an image and
 * samples alpha at chosen points. Another runs ReadStateColours over a table of node and style
 * pairs. The last paints a small counting effect twice per case, so that the number of drawings
 * and the shade left on the image tell whether the cached image was used.
 */
#include "jucecorvanelib/src/graphics/ADrawable.h"
#include "jucecorvanelib/src/graphics/ComponentFXStack.h"
#include "jucecorvanelib/src/graphics/IComponentFX.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// A component whose shape is its drawable's (0, 0, 100, 60), as a smart component's is.
struct ShapedComponent : juce::Component, ADrawable
{
    explicit ShapedComponent(const std::string& attributes)
    {
        // Area and bounds are set by hand because the XML is then read with its last argument
        // false, which leaves the bounds out of the reading. The lower-case setBounds further down
        // is JUCE's own and places the component in its parent.
        SetArea({0, 0, 100, 60});
        SetBounds({0, 0, 100, 60});
        XmlFixture xml("<e " + attributes + "/>");
        InitFromXML(xml.Root(), nullptr, mShared, "", false);
        setBounds(20, 20, 100, 60);
    }
    BasicShared mShared;
};

} // namespace

// Border shape (10, 10, 80, 40) inside the shape (0, 0, 100, 60); radius 6. The inner shadow
// darkens the shape's rim, the outer one the band just outside the border shape, and nothing
// reaches outside the shape or the middle.
TEST(ComponentEffects, DualInnerShadowDrawsInsideTheShapeAndAroundTheBorderShape)
{
    // Declared before the component so that it is destroyed after it: JUCE must stay initialised
    // for the whole life of a GUI object.
    const juce::ScopedJuceInitialiser_GUI juce;
    ShapedComponent component("border-thickness='10' border-color='#000000'");
    // Both ways of computing the shadow must meet the same thresholds; the value goes into each
    // pixel message to tell which one failed.
    for (const char* approximate : {"1", "0"})
    {
        XmlFixture fx(
            std::string("<e fx1='dual-inner-shadow' fx1-dual-inner-shadow-color='#000000' "
                        "fx1-dual-inner-shadow-radius='6' fx1-dual-inner-shadow-allow-approximation='") +
            approximate + "'/>");
        const auto stack = ComponentFXStack::InitFromXML(component, fx.Root(), nullptr, component.mShared);
        ASSERT_NE(stack, nullptr);
        ASSERT_EQ(stack->mEffects.size(), 1u);
        // A borrowed pointer: the stack keeps ownership, so it has to outlive the drawing below.
        auto* dual = dynamic_cast<ComponentDualInnerShadow*>(stack->mEffects.front().get());
        ASSERT_NE(dual, nullptr);
        // One set of attributes feeds two shadows. They differ in the mInner flag, while colour,
        // radius and offset must agree.
        EXPECT_TRUE(dual->mInner.mInner);
        EXPECT_FALSE(dual->mOuter.mInner);
        EXPECT_TRUE(dual->mOuter.mEnabled);
        EXPECT_EQ(dual->mOuter.mColour, dual->mInner.mColour);
        EXPECT_EQ(dual->mOuter.mRadius, 6.0f);
        EXPECT_EQ(dual->mOuter.mOffset, dual->mInner.mOffset);

        // 140 by 100 is the shape plus a margin of 20 on each side, so paint spilling over the
        // shape lands on readable pixels instead of being cut off at the image's edge.
        juce::Image image(juce::Image::ARGB, 140, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.setOrigin({20, 20});
            dual->DrawEffect(g);
        }
        // Takes the component's coordinates and adds the origin set above: (-3, 30) reads image
        // pixel (17, 50).
        const auto alpha = [&image](int x, int y) { return image.getPixelAt(x + 20, y + 20).getAlpha(); };
        for (const auto& [x, y] : {std::pair{1, 30}, {98, 30}, {50, 1}, {50, 58}}) // the shape's rim
            EXPECT_GT(alpha(x, y), 60) << approximate << ": " << x << "," << y;
        for (const auto& [x, y] :
             {std::pair{8, 30}, {91, 30}, {50, 8}, {50, 51}}) // just outside the border shape
            EXPECT_GT(alpha(x, y), 20) << approximate << ": " << x << "," << y;
        for (const auto& [x, y] : {std::pair{-3, 30}, {102, 30}, {50, -3}, {12, 30}, {50, 12}, {50, 30}})
            EXPECT_EQ(alpha(x, y), 0) << approximate << ": " << x << "," << y;
    }
}

TEST(ComponentEffects, StateColoursReadNormalHoverAndDisabled)
{
    XmlFixture xml("<r><e c='#ff0000' hover-c='#00ff00'/><s c='#0000ff' disable-c='#ffff00'/><n/></r>");
    const XmlNode* e = xml.Child("e");
    const XmlNode* s = xml.Child("s");
    const XmlNode* n = xml.Child("n");
    struct Case
    {
        const XmlNode* node;
        const XmlNode* style;
        juce::uint32 normal;
        bool hoverSet;
        juce::uint32 hover;
        bool disabledSet;
        juce::uint32 disabled;
    };
    // A colour found nowhere in the XML, so a field still holding it was left untouched.
    constexpr juce::uint32 kBefore = 0xFF123456u;
    const Case cases[] = {
        {e, nullptr, 0xFFFF0000u, true, 0xFF00FF00u, false, kBefore},
        {n, s, 0xFF0000FFu, false, kBefore, true, 0xFFFFFF00u},    // from the style node
        {e, s, 0xFFFF0000u, true, 0xFF00FF00u, true, 0xFFFFFF00u}, // the node before its style
        {n, nullptr, kBefore, false, kBefore, false, kBefore},     // nothing present: the colours stay
    };
    BasicShared shared;
    juce::Component owner;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // Both flags start true and the owner null, so the checks on them pass only if
        // ReadStateColours clears a flag whose attribute is absent and fills in the owner.
        StateColours colours{
            juce::Colour(kBefore), juce::Colour(kBefore), true, juce::Colour(kBefore), true, nullptr};
        ReadStateColours(colours, "c", c.node, c.style, shared, &owner);
        EXPECT_EQ(colours.mNormal.getARGB(), c.normal) << i;
        EXPECT_EQ(colours.mHoverSet, c.hoverSet) << i;
        EXPECT_EQ(colours.mHover.getARGB(), c.hover) << i;
        EXPECT_EQ(colours.mDisabledSet, c.disabledSet) << i;
        EXPECT_EQ(colours.mDisabled.getARGB(), c.disabled) << i;
        EXPECT_EQ(colours.mOwner, &owner) << i;
    }
}

namespace
{

/// An effect filling the paint area, one shade darker on each drawing.
struct CountingEffect : IComponentFX
{
    using IComponentFX::IComponentFX;
    juce::Rectangle<int> GetEffectBounds() const override { return GetOwner().getBounds(); }
    std::string GetTypeName() const override { return "counting"; }
    void DrawEffect(juce::Graphics& g) override
    {
        // Counted before the shade is worked out: the first drawing gives grey level 0.9, the
        // second 0.8.
        ++mDrawings;
        g.setColour(juce::Colour::greyLevel(1.0f - 0.1f * static_cast<float>(mDrawings)));
        g.fillAll();
    }
    void CopyToImpl(IComponentFX&) const override {}
    int mDrawings = 0;
};

} // namespace

TEST(ComponentEffects, PaintDrawsThroughTheCacheOnlyWhenOnAndCached)
{
    const struct
    {
        bool on;
        bool cached;
        int drawings;       // after two paints
        juce::uint32 shown; // by the second paint
    } cases[] = {
        {true, true, 1, juce::Colour::greyLevel(0.9f).getARGB()},
        {true, false, 2, juce::Colour::greyLevel(0.8f).getARGB()}, // redrawn on every paint
        {false, true, 0, 0u},
        {false, false, 0, 0u},
    };
    juce::Component owner;
    owner.setBounds(0, 0, 10, 10);
    for (const auto& c : cases)
    {
        CountingEffect effect(owner);
        effect.SetUseCache(c.cached);
        effect.SetOn(c.on);
        juce::Image image(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
        for (int paint = 0; paint < 2; ++paint)
        {
            // The second paint goes over the same image. The greys are opaque, so the pixel read
            // afterwards shows that paint alone: 0.9 again from the cache, 0.8 when drawn anew.
            juce::Graphics g(image);
            effect.Paint(g, {0, 0, 10, 10});
        }
        const std::string what = std::string(c.on ? "on" : "off") + (c.cached ? " cached" : " uncached");
        EXPECT_EQ(effect.mDrawings, c.drawings) << what;
        EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), c.shown) << what;
        EXPECT_EQ(effect.HasCachedImage(), c.on && c.cached) << what;
    }
}
