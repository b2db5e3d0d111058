// The root of the slots' part views: it tells its subtree once that the OpenGL context exists,
// through the first of the context notification or the first render, and a builder with the
// standard widgets creates it for the slot view root tag.

#include "jucecorvanelib/src/DeclarativeUI/SlotViewRoot.h"
#include "jucecorvanelib/src/widgets/lists/BaseViewOpenGLAdapter.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::SmartComponent;

namespace
{

struct CountingChild : SmartComponent
{
    explicit CountingChild(const std::string& name) : SmartComponent(name) {}
    void NewOpenGLContextCreated() override
    {
        ++mAnnounced;
        SmartComponent::NewOpenGLContextCreated();
    }
    int mAnnounced = 0;
};

TEST(BaseViewOpenGLAdapter, AnnouncesTheContextOnceThroughTheFirstRenderOrNotification)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Built after the context exists: the first render announces it, later renders do not.
    BaseViewOpenGLAdapter late("Slot 1 View Comp");
    EXPECT_TRUE(late.NeedsOpenGLRepaint()) << "drawn by the main GUI's OpenGL pass";
    CountingChild child("part");
    late.addAndMakeVisible(child);
    EXPECT_FALSE(late.IsContextAnnounced());
    late.RenderOpenGL();
    late.RenderOpenGL();
    EXPECT_TRUE(late.IsContextAnnounced());
    EXPECT_EQ(child.mAnnounced, 1);

    // Told first: the renders after it announce nothing more.
    BaseViewOpenGLAdapter told("Slot 2 View Comp");
    CountingChild other("part");
    told.addAndMakeVisible(other);
    told.NewOpenGLContextCreated();
    told.RenderOpenGL();
    EXPECT_EQ(other.mAnnounced, 1);
}

TEST(BaseViewOpenGLAdapter, IsTheSlotViewRootOfABuilderWithTheStandardWidgets)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    WidgetTestBuilder builder(&root);
    const DeclarativeUI::UIBuilder::WidgetCreator create = builder.FindWidgetCreator(DeclarativeUI::kSlotViewRootTag);
    ASSERT_NE(create, nullptr);
    bool buildChildren = true;
    std::unique_ptr<SmartComponent> made(create(builder, nullptr, "Slot 1 View Comp", buildChildren));
    ASSERT_NE(dynamic_cast<BaseViewOpenGLAdapter*>(made.get()), nullptr);
    EXPECT_EQ(made->getName(), "Slot 1 View Comp");
}

} // namespace
