// The widget editor's previews over the plug-in's preset manager: it hands the previewer the
// controller's builders.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"
#include "jucecorvanelib/src/debug/widgeteditor/tests/helpers/WidgetEditorFixture.h"

#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Presets/tests/helpers/presets/PresetsTestController.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;

namespace
{

class PresetManagerPreviewTest : public test::WidgetEditorFixture
{
protected:
    PresetManagerPreviewTest() { mPreview.setSize(200, 100); }

    DeclarativeUI::SmartComponent mPreview{"preview"};
};

/// The plug-in controller's side of the preset manager: its main builder and new ones.
class BuilderController : public WrapperLib::PresetsTesting::PresetsTestController
{
public:
    DeclarativeUI::UIBuilder* GetMainGuiBuilder() const override { return mMain; }
    DeclarativeUI::UIBuilder* CreateGuiBuilder(std::uint32_t slot, DeclarativeUI::SmartComponent* root) override
    {
        mSlot = slot;
        return new test::WidgetTestBuilder(root);
    }

    DeclarativeUI::UIBuilder* mMain = nullptr;
    std::uint32_t mSlot = 99;
};

TEST_F(PresetManagerPreviewTest, ThePluginPresetManagerHandsOverItsControllersBuilders)
{
    BuilderController controller;
    controller.mMain = mContext.mMain.get();
    {
        WrapperLib::PresetManager manager(&controller);
        controller.SetManager(&manager);
        EXPECT_EQ(manager.GetUIBuilder(), mContext.mMain.get());
        WidgetPreviewer previewer(&manager, &mPreview);
        previewer.ShowPreview(R"(<smartcomponent title="red" x="MARGIN" y="0" w="20" h="20"/>)", {}, {});
        EXPECT_EQ(controller.mSlot, 0u);
        ASSERT_NE(previewer.GetPreviewBuilder(), nullptr);
        EXPECT_NE(previewer.GetPreviewBuilder()->FindComponent("red"), nullptr);
        controller.SetManager(nullptr);
    }
    WrapperLib::PresetManager alone(nullptr);
    EXPECT_EQ(alone.GetUIBuilder(), nullptr);
    EXPECT_EQ(alone.CreateUIBuilder(0, &mPreview), nullptr);
}

/// A main builder that answers the NKS pages request as told.
class NksPagesBuilder : public test::WidgetTestBuilder
{
public:
    using test::WidgetTestBuilder::WidgetTestBuilder;
    bool ShowNksPages() override
    {
        ++mRequests;
        return mWritten;
    }

    int mRequests = 0;
    bool mWritten = true;
};

TEST_F(PresetManagerPreviewTest, NksPagesAreAskedOfTheControllersMainBuilder)
{
    NksPagesBuilder builder(&mPreview);
    BuilderController controller;
    WrapperLib::PresetManager manager(&controller);
    EXPECT_FALSE(manager.DumpNKSPages()) << "no main builder yet";
    controller.mMain = &builder;
    EXPECT_TRUE(manager.DumpNKSPages());
    builder.mWritten = false;
    EXPECT_FALSE(manager.DumpNKSPages());
    EXPECT_EQ(builder.mRequests, 2);
    EXPECT_FALSE(WrapperLib::PresetManager(nullptr).DumpNKSPages());
}

} // namespace
