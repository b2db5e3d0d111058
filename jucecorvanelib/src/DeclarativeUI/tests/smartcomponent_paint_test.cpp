// Painting into images (no display): state drawables, override image, excluded region, effects,
// the overflow sibling and the snapshot operations.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/ElementTestTools.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// All three colours are opaque, so a pixel read back from an ARGB image equals them exactly; the
// premultiplied storage could round a translucent one.
const juce::Colour kBlue(0xFF0000FFu);
const juce::Colour kGreen(0xFF00FF00u);
const juce::Colour kRed(0xFFFF0000u);

/// A child component filled with one colour.
struct Fill : juce::Component
{
    explicit Fill(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour;
};

/// The main drawable covers the whole element (the attribute reader sets this for GUI files).
void CoverWholeArea(SmartComponent& c)
{
    // The area is read from the element's local bounds at this call, so callers give the element
    // its size first.
    c.UpdateDrawableBounds();
    c.ADrawable::SetBounds(c.getLocalBounds().toFloat());
}

class SmartComponentPaint : public ::testing::Test
{
protected:
    // Declared first, so JUCE is initialised before the shared state is built and shut down after
    // it is gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    BasicShared mShared;
};

/// The pixel that `colours` filled one over the other, in order, give in an image like the rendered ones.
juce::Colour Painted(std::initializer_list<juce::Colour> colours)
{
    // One pixel is enough because fillAll is uniform. The image starts transparent, so the result
    // depends on nothing but the colours given.
    juce::Image image(juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // Order matters, since each colour is blended over the ones before it. For {blue, #33FF0000}
    // the second has alpha 51 of 255, a fifth red over four fifths blue, and the renderer does the
    // rounding instead of a hand-computed value.
    for (const juce::Colour c : colours)
        g.fillAll(c);
    return image.getPixelAt(0, 0);
}

// The attributes are spliced into the tag as they stand, so callers supply the quotes. The XML
// lives for this call alone, while the stack is used long after it.
std::unique_ptr<ComponentFXStack> ReadStack(juce::Component& c, const std::string& attributes, BasicShared& shared)
{
    XmlFixture xml("<c " + attributes + "/>");
    return ComponentFXStack::InitFromXML(c, xml.Root(), nullptr, shared);
}

} // namespace

TEST_F(SmartComponentPaint, StateDrawableAndOverrideImage)
{
    SmartComponent panel("Panel");
    panel.setSize(40, 20);
    CoverWholeArea(panel);
    panel.SetBackgroundColour(kBlue);
    panel.DisabledDrawable().SetBackgroundColour(kGreen);
    // The disabled drawable already has its green here, but an enabled element must not show it.
    EXPECT_EQ(Render(panel).getPixelAt(10, 10), kBlue);
    panel.SetForcedHover(true); // the hover drawable inherits the main drawable's unset values
    EXPECT_EQ(Render(panel).getPixelAt(10, 10), kBlue);
    panel.SetForcedHover(false);
    // No forced hover remains at this point, so the change to green comes from the enablement
    // alone.
    panel.setEnabled(false);
    EXPECT_EQ(Render(panel).getPixelAt(10, 10), kGreen);

    // The 2x2 image has to be stretched over the 40x20 element: the points checked lie near two
    // opposite corners and in the middle. The panel is still disabled, so the override also takes
    // precedence over the disabled drawable.
    juce::Image red(juce::Image::ARGB, 2, 2, true);
    red.clear(red.getBounds(), kRed);
    panel.SetOverrideImage(red);
    const juce::Image out = Render(panel);
    for (const auto& p : {juce::Point<int>{2, 2}, {20, 10}, {37, 17}})
        EXPECT_EQ(out.getPixelAt(p.x, p.y), kRed);
}

TEST_F(SmartComponentPaint, ExcludedHalfIsLeftToTheChildren)
{
    SmartComponent panel("Panel");
    panel.setSize(40, 20);
    CoverWholeArea(panel);
    panel.SetBackgroundColour(kBlue);
    // The region is given in fractions of the element: 0.5 of a width of 40 leaves out x from 20
    // to 39 over the full height. Hence x = 5 stays blue and x = 30 is not painted at all.
    panel.SetExcludedRegion({0.5f, 0.0f, 0.5f, 1.0f});
    juce::Image out = Render(panel);
    EXPECT_EQ(out.getPixelAt(5, 10), kBlue);
    EXPECT_EQ(out.getPixelAt(30, 10).getAlpha(), 0);

    Fill child(kGreen);
    // The child fills exactly the excluded half, so the two pixels below show both painters side
    // by side.
    child.setBounds(20, 0, 20, 20);
    panel.addAndMakeVisible(child);
    out = Render(panel);
    EXPECT_EQ(out.getPixelAt(30, 10), kGreen);
    EXPECT_EQ(out.getPixelAt(5, 10), kBlue);
}

TEST_F(SmartComponentPaint, EffectStackReading)
{
    SmartComponent element("E");
    // Reading starts at fx1, so an fx2 without it gives no stack, not a stack with a gap.
    EXPECT_EQ(ReadStack(element, "fx2=\"drop-shadow\"", mShared), nullptr);
    // Reading refuses an unknown type with an error, whereas CopyTo further down logs such an
    // effect and goes on.
    ExpectLocatedText(ErrorOf([&] { ReadStack(element, "fx1=\"glow\"", mShared); }),
                      "[ComponentFXStack] Unknown fx type : glow",
                      "jucecorvanelib/src/graphics/ComponentFXStack");

    auto stack = ReadStack(element,
                           "fx1=\"drop-shadow\" fx1-drop-shadow-radius=\"3\" fx1-drop-shadow-offset=\"1,-1\" "
                           "fx2=\"inner-shadow\" fx2-inner-shadow-over-children=\"1\" fx2-use-cache=\"0\" "
                           "fx3=\"dual-inner-shadow\" fx3-dual-inner-shadow-radius=\"4\"",
                           mShared);
    // Fatal checks here, because the lines below dereference the stack and index its effects.
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->mEffects.size(), 3u);
    // The over-children attribute puts the inner shadow on layer 2; the dual shadow has no such
    // attribute and is on layer 1, and the drop shadow is on layer 0.
    EXPECT_EQ(stack->mEffects[0]->GetLayer(), 0);
    EXPECT_EQ(stack->mEffects[1]->GetLayer(), 2);
    EXPECT_FALSE(stack->mEffects[1]->UsesCache());
    // The cast to a reference throws if the third effect has another class, so a wrong type cannot
    // pass unnoticed.
    auto& dual = dynamic_cast<ComponentDualInnerShadow&>(*stack->mEffects[2]);
    EXPECT_EQ(dual.GetLayer(), 1);
    EXPECT_FLOAT_EQ(dual.mOuter.mRadius, 4.0f);
    EXPECT_FALSE(dual.mOuter.mInner);

    // At scale 2 the drop shadow's area is the bounds moved by (2, -2) and grown by 6.
    GLRenderState state;
    state.mUIScale = 2.0f;
    element.SetRenderState(&state);
    // The scale applies to the effect's values and not to the bounds: offset (1, -1) becomes (2,
    // -2) and radius 3 becomes 6. So (20, 20, 40, 30) moves to (22, 18, 40, 30) and grows to (16,
    // 12, 52, 42).
    element.setBounds(20, 20, 40, 30);
    EXPECT_EQ(stack->mEffects[0]->GetEffectBounds(), juce::Rectangle<int>(16, 12, 52, 42));

    // Copying appends after the target's own effects; a class mismatch is refused with its text.
    SmartComponent other("O");
    auto target = ReadStack(other, "fx1=\"inner-shadow\"", mShared);
    // One effect is in the target and three are copied behind it, which makes the four expected
    // below.
    stack->CopyTo(other, target);
    ASSERT_EQ(target->mEffects.size(), 4u);
    EXPECT_EQ(target->mEffects[0]->GetTypeName(), "inner-shadow");
    EXPECT_EQ(target->mEffects[1]->GetTypeName(), "drop-shadow");
    EXPECT_FLOAT_EQ(dynamic_cast<ComponentDropShadow&>(*target->mEffects[1]).mShadow.mRadius, 3.0f);
    // The capture stays active to the end of the test, so the count of the unknown-type message
    // covers the CopyTo call below.
    LogCapture log({"gui"});
    // The source is a drop shadow and the target's first effect an inner shadow. The mismatch is
    // logged as an error and does not end the copy with an exception.
    stack->mEffects[0]->CopyToImpl(*target->mEffects[0]);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Trying to copy an ComponentDropShadow into a component FX that is not a ComponentDropShadow."));

    // An effect of a type the copy does not know is logged and skipped; the others are copied.
    struct UnknownFX : IComponentFX
    {
        using IComponentFX::IComponentFX;
        juce::Rectangle<int> GetEffectBounds() const override { return {}; }
        std::string GetTypeName() const override { return "glow"; }
        void DrawEffect(juce::Graphics&) override {}
        void CopyToImpl(IComponentFX&) const override {}
    };
    // Put between known effects, so that skipping it must not stop the loop: of four effects three
    // arrive, and the inner shadow moves up from index 2 to 1.
    stack->mEffects.insert(stack->mEffects.begin() + 1, std::make_unique<UnknownFX>(element));
    SmartComponent third("T");
    // The target starts out null, so CopyTo has to create the stack itself.
    std::unique_ptr<ComponentFXStack> copied;
    stack->CopyTo(third, copied);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->mEffects.size(), 3u);
    EXPECT_EQ(copied->mEffects[1]->GetTypeName(), "inner-shadow");
    EXPECT_EQ(log.CountMessage("gui", CLog::kError,
                               "Trying to copy unknown FX type :glow. Maybe you forgot to add it to the "
                               "ComponentFXStack::CopyTo() method."),
              1u);
}

TEST_F(SmartComponentPaint, EffectCacheLastsUntilAMove)
{
    SmartComponent element("E");
    element.setBounds(10, 10, 40, 30);
    auto stack = ReadStack(element, "fx1=\"drop-shadow\" fx1-drop-shadow-radius=\"4\"", mShared);
    IComponentFX& fx = *stack->mEffects[0];
    juce::Image image(juce::Image::ARGB, 60, 50, true);
    juce::Graphics g(image);
    // The area is relative to the element: its 40x30 grown by 5 on each side, which gives a
    // negative origin.
    fx.Paint(g, {-5, -5, 50, 40});
    EXPECT_TRUE(fx.HasCachedImage());
    // One pixel of width is enough. The stack was not handed to the element with SetEffects, yet
    // the effect's cache still follows the element's size.
    element.setSize(41, 30); // a resize keeps nothing
    EXPECT_FALSE(fx.HasCachedImage());
    // Painting again fills the cache; without it the check after the move would pass on a cache
    // that was already empty.
    fx.Paint(g, {-5, -5, 50, 40});
    element.setTopLeftPosition(12, 10);
    EXPECT_FALSE(fx.HasCachedImage());
}

TEST_F(SmartComponentPaint, DropShadowOutsideTheElementViaOverflowSibling)
{
    SmartComponent parent("Parent");
    parent.setSize(100, 100);
    parent.setVisible(true);
    auto* element = new SmartComponent("E");
    element->setBounds(30, 30, 40, 40);
    CoverWholeArea(*element);
    element->SetBackgroundColour(kBlue);
    parent.addAndMakeVisible(element);
    parent.AddChild(element);
    // The element already has its parent here, and the sibling that paints outside its bounds must
    // exist as soon as the effects are set.
    element->SetEffects(ReadStack(*element, "fx1=\"drop-shadow\" fx1-drop-shadow-radius=\"6\" "
                                            "fx1-drop-shadow-color=\"FF000000\"", mShared));
    PaintOverflowProxy* proxy = element->GetPaintOverflowProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->getParentComponent(), &parent);
    // JUCE paints children in index order, so the place just below the element puts the shadow
    // behind it.
    EXPECT_EQ(parent.getIndexOfChildComponent(proxy), parent.getIndexOfChildComponent(element) - 1);
    EXPECT_EQ(proxy->getBounds(), element->GetPaintBounds());

    const juce::Image out = Render(parent);
    // The element covers x from 30 to 69, so 72 lies outside it but within reach of the radius of
    // 6; (95, 95) is too far away.
    EXPECT_GT(out.getPixelAt(72, 50).getAlpha(), 0); // just right of the element
    EXPECT_EQ(out.getPixelAt(50, 50), kBlue);
    EXPECT_EQ(out.getPixelAt(95, 95).getAlpha(), 0);

    // A sibling repainting the area next to the element: the shadow is painted again there.
    Fill sibling(juce::Colours::transparentBlack);
    // It covers x from 70 to 89 and is transparent, so any alpha found at (72, 50) comes from the
    // shadow. Only this area is rendered, which is what a repaint of the sibling alone would ask
    // for.
    sibling.setBounds(70, 30, 20, 40);
    parent.addAndMakeVisible(sibling);
    EXPECT_GT(Render(parent, sibling.getBounds()).getPixelAt(72, 50).getAlpha(), 0);

    // The sibling takes no clicks; it follows the element.
    EXPECT_GT(Render(parent).getPixelAt(50, 72).getAlpha(), 0);
    // The pixel below the element is painted by the sibling, yet the hit test passes through it to
    // the parent.
    EXPECT_EQ(parent.getComponentAt(50, 72), &parent);
    element->setTopLeftPosition(20, 20);
    EXPECT_EQ(proxy->getBounds(), element->GetPaintBounds());
    element->setVisible(false);
    EXPECT_FALSE(proxy->isVisible());
    element->SetEffects(nullptr);
    EXPECT_EQ(element->GetPaintOverflowProxy(), nullptr);
    // The old pointer serves as an address to look up among the children and is not dereferenced.
    EXPECT_EQ(parent.getIndexOfChildComponent(proxy), -1);
}

namespace
{
// Counts the calls and then forwards them, so the walk through the tree goes on as it would
// without the counter.
struct CountingCompat : CompatComponent
{
    void UpdateSnapshots() override
    {
        ++calls;
        CompatComponent::UpdateSnapshots();
    }
    int calls = 0;
};
} // namespace

TEST_F(SmartComponentPaint, SnapshotOperationsThroughPlainComponents)
{
    juce::Component root;
    juce::Component plain;
    CountingCompat shown, hidden;
    root.addAndMakeVisible(plain);
    plain.addAndMakeVisible(shown);
    // Added without being made visible, which is why the walk must leave it out.
    plain.addChildComponent(hidden);
    // The walk has to pass through two components that are not CompatComponents before it reaches
    // the counting ones.
    UpdateSnapshotsOf(root);
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(hidden.calls, 0);
    EXPECT_FALSE(IsSnapshotShownOf(&shown));
    // A component of plain JUCE class has no overflow and no clip of its own, so the helpers fall
    // back to its bounds and to no path.
    EXPECT_EQ(GetPaintBoundsOf(plain), plain.getBounds());
    EXPECT_FALSE(GetChildrenClipPathOf(plain).has_value());

    SmartComponent top("Top");
    top.setSize(20, 20);
    auto* below = new SmartComponent("Below");
    below->setSize(10, 10);
    top.addAndMakeVisible(below);
    top.AddChild(below);
    top.SetSnapshotShown(true);
    // The flag travels down while painting, so each change needs a render before the child can
    // report it. The child also needs a size, as JUCE does not paint an empty one.
    Render(top);
    EXPECT_TRUE(below->IsSnapshotShown()); // learnt at its last paint
    top.SetSnapshotShown(false);
    Render(top);
    EXPECT_FALSE(below->IsSnapshotShown());
}

TEST_F(SmartComponentPaint, ClipChildrenKeepsCornersClearAndBorderDrawn)
{
    SmartComponent element("E");
    element.setBounds(0, 0, 40, 40);
    element.setVisible(true);
    XmlFixture xml("<c rounded-corners-size=\"12\" border-color=\"FFFF0000\" border-thickness=\"2\"/>");
    element.InitFromXML(xml.Root(), nullptr, mShared, "", false);
    CoverWholeArea(element);
    Fill child(kGreen);
    // The child covers the corners too, so a clear corner pixel can come from nothing but the
    // clipping.
    child.setBounds(element.getLocalBounds());
    element.addAndMakeVisible(child);

    // Turning clipping on moves the existing children into a host component, which is why the
    // child's parent changes.
    element.SetClipChildren(true, false);
    ASSERT_NE(element.GetClipChildrenHost(), nullptr);
    EXPECT_EQ(child.getParentComponent(), element.GetClipChildrenHost());
    const juce::Image out = Render(element);
    EXPECT_EQ(out.getPixelAt(0, 0).getAlpha(), 0); // beyond the rounded corner
    EXPECT_EQ(out.getPixelAt(20, 20), kGreen);
    // The border runs along the corner arc, where children are clipped: still painted.
    bool borderAtCorner = false;
    // With a radius of 12 the arc crosses the diagonal about 3.5 pixels in, so the scan must meet
    // the border. The child is pure green, so red above 128 can only come from the border, even
    // where it is smoothed.
    for (int i = 0; i < 12; ++i)
        borderAtCorner = borderAtCorner || out.getPixelAt(i, i).getRed() > 128;
    EXPECT_TRUE(borderAtCorner);
    // Clicks still reach the child; later children go into the host as well.
    EXPECT_EQ(element.getComponentAt(20, 20), &child);
    Fill late(kRed);
    element.addAndMakeVisible(late);
    EXPECT_EQ(late.getParentComponent(), element.GetClipChildrenHost());
    // Both children return to the element itself. The late one never got a size and paints
    // nothing, so the corner turns green, not red.
    element.SetClipChildren(false, false);
    EXPECT_EQ(child.getParentComponent(), &element);
    EXPECT_EQ(late.getParentComponent(), &element);
    EXPECT_EQ(Render(element).getPixelAt(0, 0), kGreen);
    // The fills are locals of this test and are unlinked before they go out of scope.
    element.removeAllChildren();
}

TEST_F(SmartComponentPaint, SelectionHighlightIsDrawnOverTheChildren)
{
    SmartComponent panel("Panel");
    panel.setSize(40, 40);
    CoverWholeArea(panel);
    panel.SetBackgroundColour(kBlue);
    Fill child(kGreen);
    child.setBounds(10, 10, 20, 20);
    panel.addAndMakeVisible(child);
    // The reference state: x = 1 lies where the outline will come, and the child covers 10 to 29
    // in both directions.
    EXPECT_EQ(Render(panel).getPixelAt(1, 20), kBlue);
    EXPECT_EQ(Render(panel).getPixelAt(20, 20), kGreen);

    panel.SetSelectionHighlight(true);
    const juce::Image out = Render(panel);
    // an opaque red outline 3 wide along the edge, #33FF0000 over the rest
    for (const auto& p : {juce::Point<int>{0, 20}, {2, 20}, {20, 39}})
        EXPECT_EQ(out.getPixelAt(p.x, p.y), kRed) << p.toString();
    // Just inside the outline, which takes x from 0 to 2. The expected blend is computed by
    // filling the same colours in the same order, so both sides round alike.
    EXPECT_EQ(out.getPixelAt(4, 20), Painted({kBlue, juce::Colour(0x33FF0000u)}));
    EXPECT_EQ(out.getPixelAt(20, 20), Painted({kGreen, juce::Colour(0x33FF0000u)})) << "over the child";
}

TEST_F(SmartComponentPaint, BackgroundColourFillsTheShapeOnlyWhenDisabled)
{
    SmartComponent panel("Panel");
    panel.setSize(40, 40);
    CoverWholeArea(panel);
    panel.SetRoundedCorners(15);
    panel.SetRoundedCornersSize(10.0f);
    // Each call draws into a new transparent image, so no result carries over from the call
    // before.
    const auto drawn = [&panel]
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        panel.DrawBackgroundColour(g);
        return image;
    };
    EXPECT_EQ(drawn().getPixelAt(20, 20).getAlpha(), 0) << "enabled";

    panel.setEnabled(false);
    juce::Image out = drawn();
    // The default colour is translucent, so the expected value is painted as well: storing it in
    // an ARGB image may round its channels.
    EXPECT_EQ(out.getPixelAt(20, 20), Painted({juce::Colour(0xD4555555u)})) << "the default disabled colour";
    EXPECT_EQ(out.getPixelAt(0, 0).getAlpha(), 0) << "the rounded shape";
    // Render does not include this fill, so a caller that wants it has to call
    // DrawBackgroundColour itself.
    EXPECT_EQ(Render(panel).getPixelAt(20, 20).getAlpha(), 0) << "not part of the paint sequence";

    panel.SetDisabledColour(juce::Colour(0xFF00FF00u));
    EXPECT_EQ(drawn().getPixelAt(20, 20), kGreen);
    // Alpha 0 counts as not set and leaves the shape empty; it does not bring back the default
    // colour.
    panel.SetDisabledColour(juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(drawn().getPixelAt(20, 20).getAlpha(), 0) << "the not-set colour";
}

TEST_F(SmartComponentPaint, EventDebuggingOutlinesAndNamesEveryElementButTheRootWindow)
{
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        bool marked;
    };
    // Flag value 2 must mark nothing, so the lowest bit decides and not merely a value other than
    // 0. The root window is recognised by its name and stays unmarked even with that bit set.
    for (const Case& c : {Case{"Knob", 1u, true}, Case{"Knob", 0u, false}, Case{"Knob", 2u, false},
                          Case{"RootWindow", 1u, false}})
    {
        SCOPED_TRACE(testing::Message() << c.name << ", debug flags " << c.flags);
        SmartComponent element(c.name);
        element.setSize(120, 30);
        CoverWholeArea(element);
        element.SetDebugFlags(c.flags);
        const juce::Image out = Render(element);
        const auto opaque = [&](int x, int y) { return out.getPixelAt(x, y).getAlpha() == 255; };
        // These are the middles of the four edges of the 120x30 element. No background is set, so
        // without the outline they would be transparent.
        for (const auto& edge : {juce::Point<int>{0, 15}, {119, 15}, {60, 0}, {60, 29}})
            EXPECT_EQ(opaque(edge.x, edge.y), c.marked) << "outline at " << edge.toString();
        EXPECT_EQ(out.getPixelAt(5, 15).getAlpha(), 0) << "inside the outline, away from the name";
        // The scan keeps to the middle, clear of the outline, and asks only whether anything is
        // drawn, because the exact glyph pixels depend on the font.
        int nameInk = 0; // the name, centred
        for (int y = 3; y < 27; ++y)
            for (int x = 30; x < 90; ++x)
                nameInk += out.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_EQ(nameInk > 0, c.marked);
    }
}
