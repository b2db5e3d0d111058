// The pack information viewer, built by the real builder on a store controller: its required
// constants and controller, the texts of a pack (price, bullet and count, parents), the pack
// image with its default, the action states and the progress bar.

#include "jucecorvanelib/src/SoundStore/views/PackInfoViewer.h"

#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/StoreViewsGui.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{
namespace
{

// Shows packs in the pack information viewer and reads the result back from its child parts, which
// are found by title. Packs reach the viewer in two ways: handed over directly by the test, or
// fetched from the store when one of the viewer's named slots is called. The pack's action state
// decides whether a price is shown, what the button says and whether the busy indicator replaces
// it. For the slots the store needs its packs, has to be open and must have a pack selected first.
// The titles in this markup are therefore part of what is tested, and the positions serve as the
// starting point for the layout checks.
const std::string kViewer =
    "<pack-info-viewer title=\"Pack Info Viewer\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
    "<label title=\"Pack Info Name\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
    "<label title=\"Pack Info Description\" x=\"0\" y=\"20\" w=\"200\" h=\"20\"/>"
    "<label title=\"Pack Info Price\" x=\"10\" y=\"40\" w=\"100\" h=\"20\"/>"
    "<label title=\"Pack Info Count\" x=\"0\" y=\"60\" w=\"100\" h=\"20\"/>"
    "<component title=\"Pack Info Icon\" x=\"0\" y=\"80\" w=\"40\" h=\"40\"/>"
    "<label title=\"Pack Info Instruments\" x=\"0\" y=\"120\" w=\"200\" h=\"20\"/>"
    "<simplefilledcomponent title=\"Pack Info Inst Icons\" x=\"0\" y=\"140\" w=\"200\" h=\"20\" item-h=\"20\"/>"
    "<button title=\"Pack Action Button\" x=\"0\" y=\"200\" w=\"100\" h=\"20\" text=\"A\"/>"
    "<component title=\"Pack Action Busy\" x=\"120\" y=\"200\" w=\"20\" h=\"20\"/>"
    "<progressbar title=\"Pack Status Bar\" x=\"0\" y=\"240\" w=\"100\" h=\"10\"/>"
    "</pack-info-viewer>";

class PackViewerTest : public test::StoreViewsGui
{
protected:
    // Returns the builder's error text, for GUIs that are meant to fail. It hides the base class's
    // function of the same name, so a test that wants other constants has to call
    // StoreViewsGui::Build by its full name.
    std::string Build(IPresetManager* presetManager, bool constants = true)
    {
        return StoreViewsGui::Build(presetManager, kViewer,
                                    constants ? std::map<std::string, std::string>{{"STORE_FONT", "DejaVu Sans"},
                                                                                   {"STORE_BOLD_FONT", "DejaVu Sans Bold"}}
                                              : std::map<std::string, std::string>{});
    }
    PackInfoViewer& BuildViewer()
    {
        return BuildView<PackInfoViewer>(kViewer, "Pack Info Viewer",
                                         {{"STORE_FONT", "DejaVu Sans"}, {"STORE_BOLD_FONT", "DejaVu Sans Bold"}});
    }
};

TEST_F(PackViewerTest, BadGuisGiveTheirErrors)
{
    // With no constants the error names STORE_FONT; with that one given it names STORE_BOLD_FONT.
    // Each is thus required on its own.
    EXPECT_NE(Build(&manager, false).find("String constant is missing : STORE_FONT"), std::string::npos);
    EXPECT_NE(StoreViewsGui::Build(&manager, kViewer, {{"STORE_FONT", "DejaVu Sans"}})
                  .find("String constant is missing : STORE_BOLD_FONT"),
              std::string::npos);
    // The constants are complete here, so the error can only come from the manager, which is not a
    // store controller.
    Testing::RecordingPresetManager plain;
    ExpectLocatedText(Build(&plain), "Can't use PackInfoViewer if there's no SoundStoreController !",
                      "jucecorvanelib/src/SoundStore/PackInfoViewer");
}

TEST_F(PackViewerTest, PriceCountParentsAndImage)
{
    PackInfoViewer& viewer = BuildViewer();
    EXPECT_EQ(viewer.GetStyle().font, "DejaVu Sans");
    EXPECT_EQ(viewer.GetStyle().boldFont, "DejaVu Sans Bold");
    PresetPackInfo pack = Testing::MakePack(7, "Seven");
    pack.mPrice = "9.99";
    pack.mPresetCount = 1;
    // A parent in one of the maker's product groups is named but shows no image.
    pack.mParents = {{21, "Alpha"}, {22, "Beta"}, {23, "Keyboard"}};
    manager.keyboardProducts = {23};
    const std::string icons = tree.MakeDir("icons");
    // One byte is enough because the test compares image paths, not pixels. The temporary stream
    // closes at the end of this statement, so the file is complete before the viewer looks for it.
    std::ofstream(icons + "/default.png") << "x";
    pack.mIconsFolder = icons;
    // Both states, "Add to cart" and "In cart", belong to a pack not yet bought, so both show the
    // price.
    for (const std::int32_t state : {0, 8})
    {
        pack.mActionState = state;
        viewer.SetPackInfo(pack);
        EXPECT_EQ(Part("Pack Info Price").GetText(), "9.99") << state;
        // The bytes are the UTF-8 form of the bullet, which sets the count off from the price. One
        // preset gives the singular; 12 further down gives "Sounds".
        EXPECT_EQ(Part("Pack Info Count").GetText(), "\xE2\x80\xA2 1 Sound") << state;
    }
    // The count follows the measured price text, not the 100 px wide label. If the text were 27.3
    // px wide, it would round up to 28 and the count would start at 10 + 28 + 8 = 46.
    const float w = std::ceil(Part("Pack Info Price").Text().GetFont().getStringWidthFloat("9.99"));
    EXPECT_EQ(Part("Pack Info Count").getX(), static_cast<int>(10.0f + w + 8.0f)) << "8 px after the price";
    EXPECT_EQ(Part("Pack Info Name").GetText(), "Seven");
    EXPECT_EQ(Part("Pack Info Description").GetText(), "Seven description");
    EXPECT_EQ(Part("Pack Info Instruments").GetText(), "Alpha, Beta, Keyboard");
    auto& parents = dynamic_cast<SimpleFilledComponent&>(Part("Pack Info Inst Icons"));
    // Neither 21.png nor 22.png was written to the folder: the viewer forms these paths from
    // folder and product id without asking whether the file exists.
    EXPECT_EQ(parents.GetAllNames(), (std::vector<std::string>{icons + "/21.png", icons + "/22.png"}));
    // The folder holds no image of the pack's own, so the default one is taken.
    EXPECT_NE(Part("Pack Info Icon").GetImagePath("bg-image").find("default.png"), std::string::npos);

    // Installed (no price): the count without the bullet; busy states show no price either.
    pack.mPresetCount = 12;
    // mPrice is still "9.99", so it is the state alone that empties the price.
    pack.mActionState = 3;
    viewer.SetPackInfo(pack);
    EXPECT_EQ(Part("Pack Info Price").GetText(), "");
    EXPECT_EQ(Part("Pack Info Count").GetText(), "12 Sounds");
    pack.mActionState = 0;
    // The free flag wins over mPrice, which still holds "9.99".
    pack.mIsCurrentlyFree = 1;
    viewer.SetPackInfo(pack);
    EXPECT_EQ(Part("Pack Info Price").GetText(), "Free");
    // Without any image in the icons folder the pack image goes.
    std::filesystem::remove(icons + "/default.png");
    // The folder is now empty, so there is neither an image for product 8 nor a default, and the
    // image shown before must not stay on for this pack.
    pack.mProductId = 8;
    viewer.SetPackInfo(pack);
    EXPECT_EQ(Part("Pack Info Icon").GetImagePath("bg-image"), "");
}

TEST_F(PackViewerTest, ActionStatesAndProgress)
{
    PackInfoViewer& viewer = BuildViewer();
    auto& button = dynamic_cast<Button&>(Part("Pack Action Button"));
    struct Case
    {
        std::int32_t state;
        const char* text;
        bool enabled;
    };
    // The states run one after the other on the same viewer, so each also has to undo the one
    // before: "Installed" disables the button that "Install" had enabled.
    for (const Case& c : {Case{0, "Add to cart", true}, Case{2, "Install", true}, Case{3, "Installed", false},
                          Case{6, "Syncing...", false}, Case{8, "In cart", false}, Case{5, "In cart", true}})
    {
        viewer.SetPackState(c.state);
        EXPECT_TRUE(button.isVisible()) << c.state;
        EXPECT_EQ(button.GetText(), c.text) << c.state;
        EXPECT_EQ(button.isEnabled(), c.enabled) << c.state;
        EXPECT_FALSE(Part("Pack Action Busy").isVisible()) << c.state;
    }
    // State 4 swaps the two parts: the button goes and the busy indicator takes over.
    viewer.SetPackState(4);
    EXPECT_FALSE(button.isVisible());
    EXPECT_TRUE(Part("Pack Action Busy").isVisible());

    ASSERT_TRUE(viewer.HasProgressBar());
    // Setting a progress is enough to make the bar visible; no separate call shows it.
    viewer.SetDownloadProgress(0.5f);
    auto& bar = dynamic_cast<IStatusBar&>(Part("Pack Status Bar"));
    EXPECT_TRUE(bar.isVisible());
    // 0.5 has an exact binary form, so it survives the step from float to double; a value such as
    // 0.1f would fail this comparison.
    EXPECT_DOUBLE_EQ(bar.GetValue(), 0.5);
    viewer.HideProgressBar();
    EXPECT_FALSE(bar.isVisible());
}

// Calls a slot by its name, as a signal connection would. Signature has to be spelled out and
// match the stored std::function exactly, because any_cast throws on any other type. A failed
// ASSERT leaves only this helper; the calling test goes on.
template <class Signature, class... Args> void CallViewerSlot(PackInfoViewer& viewer, const std::string& name, Args... args)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(viewer.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<Signature>>(entry.value)(args...);
}

TEST_F(PackViewerTest, ItsSlotsShowTheCurrentPackAndItsButtonActsOnIt)
{
    PackInfoViewer& viewer = BuildViewer();
    PresetPackInfo seven = Testing::MakePack(7, "Seven");
    seven.mPrice = "$ 9.99";
    // The order matters: the pack has to be in the store before it can be selected by name, and
    // the check of GetCurrentPack below makes sure that the selection arrived.
    mStore->UpdatePurchasablePacks({seven});
    mStore->SetStoreOpened(true);
    mStore->packsList.SetSelectedNames({"Seven"}, true);
    ASSERT_EQ(mStore->GetCurrentPack().mName, "Seven");
    mStore->SetPackState(7, 0);

    // Another pack is shown first, so the name "Seven" can only appear if the slot fetched the
    // store's current pack.
    viewer.SetPackInfo(Testing::MakePack(8, "Other"));
    CallViewerSlot<void(int)>(viewer, "UpdatePackInfo", 0);
    EXPECT_EQ(Part("Pack Info Name").GetText(), "Seven");
    EXPECT_EQ(Part("Pack Info Price").GetText(), "$ 9.99") << "phase 1, state 0";

    // Installed (phase 8): no price even in state 0, told through the state slot.
    mStore->SetCurrentPackPhase(8);
    CallViewerSlot<void()>(viewer, "PackStateChanged");
    EXPECT_EQ(Part("Pack Info Price").GetText(), "");
    // With the price gone the bullet goes too, and a count of 0 takes the singular form.
    EXPECT_EQ(Part("Pack Info Count").GetText(), "0 Sound");

    // The action button in state 0 puts the pack in the cart.
    mStore->SetPackState(7, 0);
    // What the button does depends on the state, hence the reset to 0 just before. The result is
    // read from the store's cart, which proves that the click went through to the controller.
    SimulateClick(Part("Pack Action Button"));
    EXPECT_EQ(mStore->GetPacksInCart(), std::vector<std::int32_t>{7});
}

TEST_F(PackViewerTest, ParentImagesSitAboveTheBusyIndicator)
{
    PackInfoViewer& viewer = BuildViewer();
    PresetPackInfo pack = Testing::MakePack(7, "Seven");
    pack.mParents = {{21, "Alpha"}};
    viewer.SetPackInfo(pack);
    DeclarativeUI::SmartComponent& busy = Part("Pack Action Busy");
    DeclarativeUI::SmartComponent& parents = Part("Pack Info Inst Icons");
    // The cast cuts off the fraction: a scale of 1.25 gives 12.5 and so 12 px. At scale 1 the
    // images move from their declared x 0 to the indicator's x 120, and their bottom edge lies at
    // 200 - 10 = 190.
    const int gap = static_cast<int>(10.0f * viewer.GetScale());
    EXPECT_EQ(parents.getX(), busy.getX());
    EXPECT_EQ(parents.getBottom(), busy.getY() - gap);
}

TEST_F(PackViewerTest, WithoutAnIconsFolderThePackImageStays)
{
    PackInfoViewer& viewer = BuildViewer();
    const std::string icons = tree.MakeDir("icons");
    std::ofstream(icons + "/default.png") << "x";
    PresetPackInfo pack = Testing::MakePack(7, "Seven");
    pack.mIconsFolder = icons;
    viewer.SetPackInfo(pack);
    const std::string shown = Part("Pack Info Icon").GetImagePath("bg-image");
    // Without this check two empty paths would also compare equal at the end.
    ASSERT_NE(shown, "");
    // An empty folder path means "leave the image alone", unlike a folder that exists but has no
    // image in it, which clears the picture.
    pack.mIconsFolder.clear();
    viewer.SetPackInfo(pack);
    EXPECT_EQ(Part("Pack Info Icon").GetImagePath("bg-image"), shown);
}

// A viewer without a price part shows the count alone, where it was declared and without the
// bullet, whatever the pack costs; the baseline and the short description get their texts.
TEST_F(PackViewerTest, WithoutAPriceTheCountStandsAloneAndTheBaselineAndShortTextAreFilled)
{
    // Only three of the parts are declared, so the viewer has to cope with the missing ones, the
    // price, button and icon among them.
    PackInfoViewer& viewer = BuildView<PackInfoViewer>(
        "<pack-info-viewer title=\"Pack Info Viewer\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
        "<label title=\"Pack Info Baseline\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
        "<label title=\"Pack Info Description Short\" x=\"0\" y=\"20\" w=\"200\" h=\"20\"/>"
        "<label title=\"Pack Info Count\" x=\"30\" y=\"60\" w=\"100\" h=\"20\"/>"
        "</pack-info-viewer>",
        "Pack Info Viewer", {{"STORE_FONT", "DejaVu Sans"}, {"STORE_BOLD_FONT", "DejaVu Sans Bold"}});
    PresetPackInfo pack = Testing::MakePack(7, "Seven");
    pack.mPrice = "9.99";
    for (const auto& [count, text] : {std::pair{1, "1 Sound"}, std::pair{12, "12 Sounds"}})
    {
        pack.mPresetCount = count;
        // State 0 with a price is the case that would bring the bullet and move the count if there
        // were a price label.
        pack.mActionState = 0;
        viewer.SetPackInfo(pack);
        EXPECT_EQ(Part("Pack Info Count").GetText(), text);
        EXPECT_EQ(Part("Pack Info Count").getX(), 30);
    }
    EXPECT_EQ(Part("Pack Info Baseline").GetText(), "Seven baseline");
    // The short description gets the same text as the long one does in the full viewer.
    EXPECT_EQ(Part("Pack Info Description Short").GetText(), "Seven description");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
