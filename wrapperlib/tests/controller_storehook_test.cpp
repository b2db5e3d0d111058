// The controller's store hook chooses the browser it creates: the plain library browser in this
// product, the store's controller for an instrument whose hook answers true.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Params/Preferences.h"

#include <string>

#include <gtest/gtest.h>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::BaseController;

// Runs real controllers from initialize to terminate and looks at what they have built in between.
// One test tells the browser's type by dynamic_cast; the other writes a preference through the
// preset manager and reads the file back with a separate Preferences object once the controller is
// gone. SetUp puts a GUI description into the product tree before either starts.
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
    // Takes its value from mKnown, which must therefore stay declared first; it is also destroyed
    // first, while mKnown still exists.
    ScopedEnv mRelocation{platform::kKnownFoldersRootVariable, mKnown.Root()};
};

TEST_F(StoreHook, TheProductMakesItsPlainBrowserAndAStoreInstrumentItsStore)
{
    {
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* browser = controller->GetBrowserController();
        EXPECT_NE(dynamic_cast<Corvane::JuceCorvaneLib::PresetLibraryController*>(browser), nullptr);
        // Needs the check before it: a null browser would pass this one.
        EXPECT_EQ(dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(browser), nullptr);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    {
        ControllerPtr controller(new StoreInstrumentController());
        // Built by hand instead of by MakeController, so the description lookup is done here,
        // before initialize.
        controller->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* store =
            dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController());
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->IsStoreOpen());
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

TEST_F(StoreHook, StorePreferencesLiveInTheSlotsPreferencesFile)
{
    constexpr const char* kViewed = "Pref_SoundStore_PacksViewedCount";
    std::string file;
    {
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        Corvane::JuceCorvaneLib::IPresetManager* presets = controller->GetPresetManager();
        ASSERT_NE(presets, nullptr);
        // Starts at a value that is never stored here, so a failed read can be seen to leave it
        // alone.
        float value = -1.0f;
        EXPECT_FALSE(presets->GetPrefValue(kViewed, value, 0));
        EXPECT_EQ(value, -1.0f);
        presets->SetPrefValue(kViewed, 3.0f, true, 0);
        EXPECT_TRUE(presets->GetPrefValue(kViewed, value, 0));
        EXPECT_EQ(value, 3.0f);
        // Sections are the instrument slots: others hold nothing and take nothing.
        presets->SetPrefValue(kViewed, 5.0f, false, 7);
        presets->SetPrefValue(kViewed, 5.0f, false, -1);
        EXPECT_FALSE(presets->GetPrefValue(kViewed, value, 7));
        EXPECT_FALSE(presets->GetPrefValue(kViewed, value, -1));
        // Copied while the controller still exists; the file is read after it has gone.
        file = controller->GetSlotInfo(0).mPreferences.GetFilePath();
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    // Saved at once: the file holds the value for the next instance.
    Corvane::WrapperLib::Preferences stored;
    // Cuts the 19-character tail: "/x/tmp/plugin.pref.xml" gives "/x/", slash included. The path
    // must end in exactly this tail.
    stored.SetResourcesFolder(file.substr(0, file.size() - std::string("tmp/plugin.pref.xml").size()));
    ASSERT_TRUE(stored.Load()) << file;
    ASSERT_EQ(stored.mGuiValues.count(kViewed), 1u);
    // A 5 here would mean that a write for section 7 or -1 had landed in slot 0.
    EXPECT_EQ(stored.mGuiValues.at(kViewed), 3.0f);
}

} // namespace
#endif
