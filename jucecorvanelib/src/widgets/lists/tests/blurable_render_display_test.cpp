// The blurable container on a virtual X display with OpenGL: the captured content drawn through
// the product's blur shaders spreads a sharp edge along the blurred axes only.

#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"

#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/CompatComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Black with a white top-left quarter: a sharp vertical edge at x = 100 and a horizontal one
/// at y = 50.
struct Quarter : SmartComponent
{
    Quarter() : SmartComponent("Quarter") {}
    void DrawComponent(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        g.fillRect(0, 0, 100, 50);
    }
};

class BlurableRender : public GLTreeTest
{
protected:
    static constexpr int kX = 20;
    static constexpr int kY = 20;

    void SetUp() override
    {
        GLTreeTest::SetUp();
        if (IsSkipped())
            return;
        Resources::GetInstance().SetResourcesFolder(SourceResources());
        panel = new BlurableComponent("Panel");
        panel->setBounds(kX, kY, 200, 100);
        root.addAndMakeVisible(panel);
        root.AddChild(panel);
        panel->AttachToParentRenderState();
        auto* content = new Quarter();
        content->setBounds(panel->getLocalBounds());
        panel->addAndMakeVisible(content);
        panel->AddChild(content);
    }

    /// The grey level on the surface at a point of the panel.
    int Grey(int x, int y) { return Pixel(kX + x, kY + y).getGreen(); }
    static bool Spread(int level) { return level > 20 && level < 235; }

    BlurableComponent* panel = nullptr;
};

TEST_F(BlurableRender, EachModeSpreadsTheEdgesAlongItsAxesOnly)
{
    RenderTree();
    EXPECT_EQ(Grey(50, 25), 0) << "nothing is drawn without blur";

    struct Case
    {
        BlurableComponent::BlurMode mode;
        bool acrossX, acrossY;
        const char* name;
    };
    for (const Case& c : {Case{BlurableComponent::kHorizontal, true, false, "blurable_horizontal"},
                          Case{BlurableComponent::kVertical, false, true, "blurable_vertical"},
                          Case{BlurableComponent::kBoth, true, true, "blurable_both"}})
    {
        SCOPED_TRACE(c.name);
        panel->SetBlurMode(c.mode, 16.0f);
        UpdateSnapshotsOf(root);
        ASSERT_TRUE(panel->GetCapturedImage().isValid());
        RenderTree();

        // Far from both edges the content keeps its colours.
        EXPECT_GT(Grey(30, 15), 235);
        EXPECT_LT(Grey(170, 85), 20);
        // Two pixels either side of the vertical edge, half way down the white quarter.
        EXPECT_EQ(Spread(Grey(98, 20)), c.acrossX) << Grey(98, 20);
        EXPECT_EQ(Spread(Grey(102, 20)), c.acrossX) << Grey(102, 20);
        // Two pixels either side of the horizontal edge, half way across it.
        EXPECT_EQ(Spread(Grey(30, 48)), c.acrossY) << Grey(30, 48);
        EXPECT_EQ(Spread(Grey(30, 52)), c.acrossY) << Grey(30, 52);
        // The blur darkens the white side and lightens the black one.
        if (c.acrossX)
        {
            EXPECT_GT(Grey(98, 20), Grey(102, 20));
        }

        juce::Image shot(juce::Image::ARGB, 200, 100, true);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                shot.setPixelAt(x, y, Pixel(kX + x, kY + y).withAlpha(std::uint8_t{255}));
        KeepWidgetSnapshot(shot, c.name);
        panel->EndBlur();
    }
    RenderTree();
    EXPECT_EQ(Grey(98, 20), 0) << "no blurred image once the slide ended";
}

// The context closing takes the blur's source texture and, in both directions, the texture of
// its first pass with it.
TEST_F(BlurableRender, TheClosingContextTakesTheBlurTexturesWithIt)
{
    const auto textures = [] {
        int alive = 0;
        for (GLuint id = 1; id < 512; ++id)
            alive += juce::gl::glIsTexture(id) == juce::gl::GL_TRUE ? 1 : 0;
        return alive;
    };
    struct Case
    {
        BlurableComponent::BlurMode mode;
        int textures;
    };
    for (const Case c : {Case{BlurableComponent::kHorizontal, 1}, Case{BlurableComponent::kBoth, 2}})
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        panel->SetBlurMode(c.mode, 16.0f);
        UpdateSnapshotsOf(root);
        int before = 0;
        int after = 0;
        RenderTree([&] {
            before = textures();
            panel->OpenGLContextClosing();
            after = textures();
        });
        EXPECT_EQ(before - after, c.textures);
        panel->EndBlur();
    }
}

} // namespace
