// On a virtual X display with OpenGL: an OpenGL-drawn element inside the component a zoomable
// viewport shows is drawn by the OpenGL pass where it is scrolled to, clipped to the viewport.

#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class ZoomableOpenGL : public GLTreeTest
{
};

TEST_F(ZoomableOpenGL, TheAttachedComponentsOpenGLLayerScrollsAndIsClippedToTheViewport)
{
    Resources::GetInstance().SetResourcesFolder(SourceResources());
    test::WidgetTestBuilder builder(&root);
    // The viewport shows x 0..200 of a 400 px row; the OpenGL element sits at 150..250 of it.
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="320" h="240">
        <zoomablecomponent title="Z" x="20" y="20" w="200" h="100" attached_comp="Row" show-scrollbar="false">
          <smartcomponent title="Row" x="0" y="0" w="400" h="100" check-bounds="0" is-resizing="0">
            <opengl-smartcomponent title="Drawn" x="150" y="0" w="100" h="100" bg-color="#FF0000FF"
                                   is-resizing="0"/>
          </smartcomponent>
        </zoomablecomponent></components></rootnode>)"))
        << builder.GetLastError();
    auto* zoomable = dynamic_cast<ZoomableComponent*>(builder.FindComponent("Z"));
    ASSERT_NE(zoomable, nullptr);
    root.NewOpenGLContextCreated();

    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(20 + 160, 70), juce::Colours::blue)) << "drawn where the row shows it";
    EXPECT_TRUE(ColourIs(Pixel(20 + 120, 70), juce::Colours::black));
    EXPECT_TRUE(ColourIs(Pixel(20 + 205, 70), juce::Colours::black)) << "clipped at the viewport's edge";

    zoomable->GetViewport().setViewPosition(100, 0);
    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(20 + 60, 70), juce::Colours::blue)) << "scrolled with the row";
    EXPECT_TRUE(ColourIs(Pixel(20 + 160, 70), juce::Colours::black));
    EXPECT_TRUE(ColourIs(Pixel(20 + 40, 70), juce::Colours::black));
    root.DeleteAllChildren();
}

// The attached component lives in the viewport, not among the zoomable's own children: the
// zoomable passes a context's end on to it, and draws its other OpenGL children beside it.
TEST_F(ZoomableOpenGL, TheContextsEndReachesTheAttachedComponentAndSiblingsAreDrawn)
{
    Resources::GetInstance().SetResourcesFolder(SourceResources());
    test::WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="320" h="240">
        <zoomablecomponent title="Z" x="20" y="20" w="200" h="100" attached_comp="Row" show-scrollbar="false">
          <smartcomponent title="Row" x="0" y="0" w="400" h="100" check-bounds="0" is-resizing="0">
            <opengl-smartcomponent title="Drawn" x="0" y="0" w="100" h="100" bg-color="#FF0000FF"
                                   is-resizing="0"/>
          </smartcomponent>
          <opengl-smartcomponent title="Side" x="150" y="0" w="40" h="40" bg-color="#FF00FF00"
                                 is-resizing="0"/>
        </zoomablecomponent></components></rootnode>)"))
        << builder.GetLastError();
    auto* drawn = dynamic_cast<OpenGLRenderedSmartComponent*>(builder.FindComponent("Drawn"));
    ASSERT_NE(drawn, nullptr);
    root.NewOpenGLContextCreated();
    ASSERT_NE(drawn->GetCachedTexture(), nullptr);

    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(20 + 50, 20 + 50), juce::Colours::blue)) << "the attached component's element";
    EXPECT_TRUE(ColourIs(Pixel(20 + 170, 20 + 20), juce::Colour(0xFF00FF00))) << "the sibling beside the viewport";
    EXPECT_TRUE(ColourIs(Pixel(20 + 170, 20 + 60), juce::Colours::black)) << "the sibling's own area only";

    ASSERT_TRUE(mSurface->RenderFrame([this] { root.OpenGLContextClosing(); }));
    GLTestSurface::Pump(20);
    EXPECT_EQ(drawn->GetCachedTexture(), nullptr) << "the closing reaches the attached component's element";
    root.DeleteAllChildren();
}

} // namespace
