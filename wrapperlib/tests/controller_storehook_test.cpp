// The controller's store hook chooses the browser it creates: the plain library browser in this
// product, the store's controller for an instrument whose hook answers true.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"

#include <gtest/gtest.h>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::BaseController;

class StoreInstrumentController : public BaseController
{
public:
    bool UsesSoundStore() const override { return true; }
};

class StoreHook : public HostedTest
{
protected:
    void SetUp() override
    {
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
    }
    TempTree mKnown;
    ScopedEnv mRelocation{platform::kKnownFoldersRootVariable, mKnown.Root()};
};

TEST_F(StoreHook, TheProductMakesItsPlainBrowserAndAStoreInstrumentItsStore)
{
    {
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* browser = controller->GetBrowserController();
        EXPECT_NE(dynamic_cast<Corvane::JuceCorvaneLib::PresetLibraryController*>(browser), nullptr);
        EXPECT_EQ(dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(browser), nullptr);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    {
        ControllerPtr controller(new StoreInstrumentController());
        controller->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* store =
            dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController());
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->IsStoreOpen());
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

} // namespace
#endif
