// The tutorial overlays' OpenGL layers on a virtual X display (Mesa's software rasteriser on the
// build machines), read back over a white OpenGL background: the player's dimmed area is black
// at alpha 100 over it, its holes keep it and their outline is drawn in the focus colour; the
// editor's zone overlay dims at alpha 125 and outlines its zones in red.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace juce::gl;

namespace
{

/// An OpenGL element that fills its whole viewport with opaque white, leaving the blending
/// state as it found it.
struct WhiteBackground : SmartComponent
{
    WhiteBackground() : SmartComponent("Background") { SetOpenGLRendered(true); }
    void RenderOpenGL() override
    {
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, vp[2], 0.0, vp[3], -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRectf(0.0f, 0.0f, static_cast<float>(vp[2]), static_cast<float>(vp[3]));
        glPopAttrib();
    }
};

class TutoOverlayDisplay : public GLTreeTest
{
protected:
    void SetUp() override
    {
        GLTreeTest::SetUp();
        if (IsSkipped())
            return;
        // The badges' font and the shaders that draw the overlay's own image.
        UseTreeWithShippedFonts(mTree);
        std::filesystem::copy(std::filesystem::path(SourceResources()) / "shaders", mTree.Path("shaders"),
                              std::filesystem::copy_options::recursive);
        auto* background = new WhiteBackground;
        background->setBounds(root.getLocalBounds());
        root.addAndMakeVisible(background);
        root.AddChild(background);
        mShared.mRootComponent = &root;
        mOverlay = new TutoFocusComponent("Tutorial_Focus", mShared);
        mOverlay->setBounds(root.getLocalBounds());
        root.addAndMakeVisible(mOverlay);
        root.AddChild(mOverlay);
        mOverlay->AttachToParentRenderState();
        mOverlay->UpdateAfterChildrenLoading();
    }

    /// An outline lies on an edge, on one side or the other: whether `colour` shows within two
    /// pixels of `edge`, across it.
    bool ColourNear(juce::Colour colour, juce::Point<int> edge, juce::Point<int> across)
    {
        for (int d = -2; d <= 2; ++d)
            if (ColourIs(Pixel(edge.x + d * across.x, edge.y + d * across.y), colour, 8))
                return true;
        return false;
    }

    TempTree mTree;
    SShared mShared;
    TutoFocusComponent* mOverlay = nullptr;
};

TEST_F(TutoOverlayDisplay, TheUnderlayDimsOutsideTheHolesAndOutlinesThemInTheFocusColour)
{
    TutoZone zone("", {100, 60, 120, 80});
    zone.Scale(1.0f);
    mOverlay->mZones = {zone};
    mOverlay->UpdateFocusGeometry();
    root.NewOpenGLContextCreated();
    RenderTree();

    // Black at alpha 100 over white: 255 * (1 - 100 / 255) = 155 on every channel.
    const juce::Colour dimmed(155, 155, 155);
    for (const juce::Point<int> p : {juce::Point<int>(20, 20), {300, 220}, {160, 30}, {60, 100}, {160, 200}})
        EXPECT_TRUE(ColourIs(Pixel(p.x, p.y), dimmed, 4)) << p.toString();
    for (const juce::Point<int> p : {juce::Point<int>(160, 100), {110, 70}, {210, 130}})
        EXPECT_TRUE(ColourIs(Pixel(p.x, p.y), juce::Colours::white)) << "inside the hole at " << p.toString();

    // The 3-pixel band around the hole, on each side.
    const juce::Colour focus(0xFFFFFF00u); // the default focus colour, opaque yellow
    EXPECT_TRUE(ColourNear(focus, {100, 100}, {1, 0})) << "left edge";
    EXPECT_TRUE(ColourNear(focus, {219, 100}, {1, 0})) << "right edge";
    EXPECT_TRUE(ColourNear(focus, {160, 60}, {0, 1})) << "top edge";
    EXPECT_TRUE(ColourNear(focus, {160, 139}, {0, 1})) << "bottom edge";
}

// A relayout only marks the geometry: the next frame computes it before it dims.
TEST_F(TutoOverlayDisplay, TheFrameComputesAGeometryLeftDirty)
{
    TutoZone zone("", {100, 60, 120, 80});
    zone.Scale(1.0f);
    mOverlay->mZones = {zone};
    mOverlay->UpdateChildrenBounds();
    ASSERT_TRUE(mOverlay->IsGeometryDirty());
    root.NewOpenGLContextCreated();
    RenderTree();
    EXPECT_FALSE(mOverlay->IsGeometryDirty());
    EXPECT_TRUE(ColourIs(Pixel(20, 20), juce::Colour(155, 155, 155), 4));
    EXPECT_TRUE(ColourIs(Pixel(160, 100), juce::Colours::white)) << "inside the zone's hole";
}

TEST_F(TutoOverlayDisplay, AHiddenOverlayDrawsNothing)
{
    TutoZone zone("", {100, 60, 120, 80});
    zone.Scale(1.0f);
    mOverlay->mZones = {zone};
    mOverlay->UpdateFocusGeometry();
    mOverlay->setVisible(false);
    root.NewOpenGLContextCreated();
    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(20, 20), juce::Colours::white));
}

TEST_F(TutoOverlayDisplay, TheZoneOverlayDimsAroundItsZonesAndOutlinesThemInRed)
{
    mOverlay->setVisible(false);
    auto* zones = new TutoZoneSelection("Zones");
    zones->setBounds(root.getLocalBounds());
    root.addAndMakeVisible(zones);
    root.AddChild(zones);
    TutoZone zone("1", {100, 60, 120, 80});
    zone.Scale(1.0f);
    zones->mZones = {zone};
    root.NewOpenGLContextCreated();
    RenderTree();

    // Black at alpha 125 over white: 255 * (1 - 125 / 255) = 130.
    const juce::Colour dimmed(130, 130, 130);
    for (const juce::Point<int> p : {juce::Point<int>(20, 20), {300, 220}, {160, 30}})
        EXPECT_TRUE(ColourIs(Pixel(p.x, p.y), dimmed, 4)) << p.toString();
    EXPECT_TRUE(ColourIs(Pixel(160, 100), juce::Colours::white)) << "inside the zone";
    EXPECT_TRUE(ColourNear(juce::Colours::red, {100, 100}, {1, 0})) << "left edge";
    EXPECT_TRUE(ColourNear(juce::Colours::red, {220, 100}, {1, 0})) << "right edge";
    EXPECT_TRUE(ColourNear(juce::Colours::red, {160, 60}, {0, 1})) << "top edge";
    EXPECT_TRUE(ColourNear(juce::Colours::red, {160, 140}, {0, 1})) << "bottom edge";
}

} // namespace
