#pragma once

// A small GUI for the tutorial overlays over a scrolling main viewport: "Main Viewport" (300 x
// 200) shows "Pages" (600 high), beside it a plain "Side" panel, and the overlay element the test
// gives, built by the widget test builder with the tutorials' rows.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Tutorials/TutorialWidgets.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{

class TutoViewportFixture : public ::testing::Test
{
protected:
    explicit TutoViewportFixture(std::initializer_list<std::string> logChannels) : mLog(logChannels)
    {
        UseTreeWithShippedFonts(mTree);
        mRoot.setSize(400, 300);
    }
    ~TutoViewportFixture() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    /// Builds the GUI with `overlay` (an element) after the viewport; `pageChildren` go into the
    /// pages.
    bool Build(const std::string& overlay, const std::string& pageChildren = {})
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
        AddTutorialCreators(*mBuilder);
        return mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="PW" h="PH">
              <zoomablecomponent title="Main Viewport" x="0" y="0" w="300" h="200" attached_comp="Pages"
                                 zooming="0" show-scrollbar="vertical" v-scrollbar-autohide="0"
                                 scrollbar-width="10">
                <smartcomponent title="Pages" x="0" y="0" w="290" h="600" check-bounds="0">)" +
                                   pageChildren + R"(</smartcomponent>
              </zoomablecomponent>
              <smartcomponent title="Side" x="300" y="0" w="100" h="300"/>)" +
                                   overlay + "</components></rootnode>");
    }
    ZoomableComponent& Viewport()
    {
        return dynamic_cast<ZoomableComponent&>(*mBuilder->FindComponent("Main Viewport"));
    }

    TempTree mTree;
    LogCapture mLog;
    IPresetManager mManager;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test
