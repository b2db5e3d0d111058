// The product's controller builds every GUI with the product's builder, on the main root, as
// the builder of slot 0; the bundle's GUI on the controller follows what the host sets.

#include "product/RivozController.h"
#include "product/RivozUIBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#if defined(HAMMERCORE_LIBRARY) && defined(TESSARO_BUNDLE_DATA_DIR)
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/resources/Resources.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#endif

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using namespace Corvane::Product;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;

namespace
{
struct Release
{
    void operator()(RivozController* controller) const { controller->release(); }
};

TEST(RivozControllerGui, EveryGuiIsTheProductBuildersOnTheMainRoot)
{
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    EXPECT_EQ(controller->GetMainUIBuilder(), nullptr);
    SmartComponent root("root");
    SmartComponent slotView("slot view");
    controller->SetRootGuiComponent(&root);

    controller->CreateSlotUIBuilder(0, "", &root);
    const auto* first = dynamic_cast<RivozUIBuilder*>(controller->GetMainUIBuilder());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRootComponent(), &root);

    // A slot's views: still the main builder, on the main root, looking up its own slot.
    controller->CreateSlotUIBuilder(1, "ignored", &slotView);
    const auto* second = dynamic_cast<RivozUIBuilder*>(controller->GetMainUIBuilder());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRootComponent(), &root);
    EXPECT_EQ(second->GetPartSlot(), 1u);
    EXPECT_EQ(second->GetController(), controller.get());
    EXPECT_EQ(controller->GetSlotUIBuilder(1), nullptr);
}

#if defined(HAMMERCORE_LIBRARY) && defined(TESSARO_BUNDLE_DATA_DIR)
class ProductGuiOnTheController : public Corvane::WrapperLib::ControllerTesting::HostedTest
{
};

TEST_F(ProductGuiOnTheController, TheReverbRoomLabelNamesTheRoomTheHostSets)
{
    using namespace Corvane::WrapperLib::ControllerTesting;
    const juce::ScopedJuceInitialiser_GUI juce;
    ProductTree::Get();
    // The bundle's own GUI document and images, as the plug-in finds them.
    Corvane::Resources::GetInstance().AddNewResourcesPath(TESSARO_BUNDLE_DATA_DIR "/");
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(controller->BuildGui(false)) << controller->GetMainUIBuilder()->GetLastError();
        SmartComponent* label = controller->GetMainUIBuilder()->FindComponent("Reverb Room Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "Room 5") << "the description's default room once the GUI is built";
        const auto room = static_cast<Steinberg::Vst::ParamID>(ProductParamId("ConvoReverbWrapper_Impulse"));
        ASSERT_EQ(controller->setParamNormalized(room, 0.0), Steinberg::kResultOk);
        EXPECT_EQ(label->GetText(), "Room 1");
        ASSERT_EQ(controller->setParamNormalized(room, 1.0), Steinberg::kResultOk);
        EXPECT_EQ(label->GetText(), "Room 13");
    }
    controller->terminate();
}
#endif
} // namespace
