// The product's controller builds every GUI with the product's builder, on the main root, as
// the builder of slot 0.

#include "product/RivozController.h"
#include "product/RivozUIBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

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
} // namespace
