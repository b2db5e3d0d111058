// The store's pack tiles, built by the real builder on a store controller: the creation check,
// the price display over the price columns and action states, the controls cloned from the
// templates (once per item), the download marks, the action states, the hover mark and the
// progress bar.

#include "jucecorvanelib/src/SoundStore/views/PurchasablePacksFilter.h"

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/SoundStore/PackInfoFile.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/StoreViewsGui.h"
#include "jucecorvanelib/src/graphics/FilledDrawable.h"
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;

// These drawables go inside the list's element, and the tests look them up by title on every tile.
// The colours differ on purpose of the checks: red for "Sound Bank Price 1", grey for the baseline
// and white for the list's own text, so a test can tell which source a colour was taken from. The
// x of 0 for the delimiter and the count matters too: any greater x was set by the price layout.
const std::string kDrawables =
    "<graphics>"
    "<drawable title=\"Sound Bank Name\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" text-color=\"#FFFFFFFF\"/>"
    "<drawable title=\"Sound Bank Baseline\" x=\"0\" y=\"10\" w=\"100\" h=\"10\" text-color=\"#FF808080\"/>"
    "<drawable title=\"Sound Bank Price 1\" x=\"0\" y=\"20\" w=\"100\" h=\"10\" text-color=\"#FFFF0000\"/>"
    "<drawable title=\"Sound Bank Price 2\" x=\"0\" y=\"20\" w=\"100\" h=\"10\" text-color=\"#FFFFFFFF\"/>"
    "<line title=\"Sound Bank Price Strikethrough\" x=\"0\" y=\"20\" w=\"100\" h=\"10\"/>"
    "<drawable title=\"Sound Bank Price Delimiter\" x=\"0\" y=\"20\" w=\"10\" h=\"10\" text=\"-\"/>"
    "<drawable title=\"Sound Bank Count\" x=\"0\" y=\"20\" w=\"60\" h=\"10\"/>"
    "<drawable title=\"Sound Bank Play\" x=\"0\" y=\"30\" w=\"20\" h=\"10\" text=\"P\"/>"
    "<drawable title=\"Sound Bank New Icon\" x=\"20\" y=\"30\" w=\"20\" h=\"10\" text=\"N\"/>"
    "</graphics>";

// A template belongs to a list through its title, which begins with the list's. Several values are
// checked later on the clones or on the templates: the place (50, 40, 10, 10) of the remove
// button, the radius 4 and thickness 2 of the bar, the active look of the download button and the
// text switched off on the downloaded mark.
const std::string kTemplates =
    "<button title=\"Sound Banks List Action Template\" x=\"0\" y=\"40\" w=\"40\" h=\"10\" text=\"A\"/>"
    "<button title=\"Sound Banks List Delete Template\" x=\"50\" y=\"40\" w=\"10\" h=\"10\" text=\"x\"/>"
    "<button title=\"Sound Banks List Download Template\" x=\"60\" y=\"40\" w=\"10\" h=\"10\" text=\"d\" "
    "text-active=\"D\" text-color-active=\"#FF00FF00\" bg-active-color=\"#FF0000FF\"/>"
    "<component title=\"Sound Banks List Downloaded Template\" x=\"70\" y=\"40\" w=\"10\" h=\"10\" text=\"ok\" "
    "text-display=\"0\"/>"
    "<circularstatusbar title=\"Sound Banks List Status Bar Template\" x=\"80\" y=\"40\" w=\"10\" h=\"10\" "
    "radius=\"4\" thickness=\"2\"/>"
    "<spinner title=\"Sound Banks List Busy Template\" x=\"90\" y=\"40\" w=\"10\" h=\"10\" period=\"0.5\"/>";

// Gives kTemplates with the titles of another list, so "Sound Banks List Delete Template" becomes
// "Store Cart List Delete Template" for "Store Cart List".
std::string Templates(const std::string& list)
{
    std::string text = kTemplates;
    // The search goes on behind the inserted title. Starting again at the same place would never
    // end when the title is "Sound Banks List" itself, the default. The 16 below is the length of
    // that text.
    for (std::size_t at = text.find("Sound Banks List"); at != std::string::npos;
         at = text.find("Sound Banks List", at + list.size()))
        text.replace(at, 16, list);
    return text;
}

// Prices are texts, as the store shows them. A pack counts as reduced here when price and base
// differ, as in 19.99 and 29.99. ComputeHash comes last, so that it runs on the finished pack; a
// field set after it would not be covered.
PresetPackInfo Pack(std::int32_t id, const std::string& name, const std::string& price, const std::string& base,
                    std::uint8_t isFree = 0, std::uint8_t currentlyFree = 0)
{
    PresetPackInfo pack = Testing::MakePack(id, name);
    pack.mPrice = price;
    pack.mBasePrice = base;
    pack.mIsFree = isFree;
    pack.mIsCurrentlyFree = currentlyFree;
    pack.mPresetCount = 12;
    pack.ComputeHash();
    return pack;
}

// Adds a list built from the drawables and templates above to the store views' fixture, and
// registers it in the fixture's page, through which the controller reaches it. The page holds
// plain pointers to lists the GUI owns, so a test that builds more than once lets the store forget
// its views and takes the old list out of the page or overwrites it.
class PackTilesTest : public test::StoreViewsGui
{
protected:
    // This hides the base class's Build, so a test that wants other elements has to call
    // StoreViewsGui::Build by its full name. It returns the build error, empty on success, and
    // expects nothing itself, which lets the refusal test read the message.
    std::string Build(IPresetManager* presetManager, const std::string& listAttributes = "",
                      const std::string& list = "Sound Banks List")
    {
        return StoreViewsGui::Build(
            presetManager,
            "<purchasablepacksfilter title=\"" + list + "\" x=\"0\" y=\"0\" w=\"400\" h=\"60\" item-h=\"60\" "
            "elem-by-row=\"2\" text-color=\"#FFFFFFFF\" notification-color=\"#FF00FF00\" " +
                listAttributes + ">" + kDrawables + Templates(list) + "</purchasablepacksfilter>");
    }

    // Builds the list and brings it to the state most checks start from: registered in the page,
    // packs in the catalogue, store open, lists refreshed. The returned reference holds until the
    // next build, which deletes the GUI.
    PurchasablePacksFilter& BuildTiles(const std::vector<PresetPackInfo>& packs,
                                       const std::string& list = "Sound Banks List")
    {
        const std::string error = Build(&manager, "", list);
        EXPECT_EQ(error, "");
        auto* tiles = dynamic_cast<PurchasablePacksFilter*>(mBuilder->FindComponent(list));
        if (tiles == nullptr)
            throw std::runtime_error("no tiles: " + error);
        // The list goes into the page before the page is handed to the controller and the lists
        // are refreshed; a list entered later would get its tiles only at the next refresh.
        if (list == "Store Cart List")
            page.cart = tiles;
        else
            page.lists[list] = tiles;
        mStore->UpdatePurchasablePacks(packs);
        mStore->setStoreComponent(&page);
        mStore->SetStoreOpened(true);
        mStore->RefreshStoreLists(true);
        return *tiles;
    }

    // Finds a tile by its pack's name, so the tests need not know the list's order. It throws when
    // there is none, which GoogleTest reports as a failure, and so callers get a reference without
    // a null check.
    static EditableButton& Tile(PurchasablePacksFilter& tiles, const std::string& name)
    {
        for (std::size_t i = 0; i < tiles.GetItemCount(); ++i)
            if (tiles.GetItem(i)->GetText() == name)
                return *tiles.GetItem(i);
        throw std::runtime_error("no tile " + name);
    }
    // The type is part of the search: a drawable with the right name but another type is passed
    // over and ends in the throw. DrawableLine is asked for where the strikethrough's points or
    // colour are read.
    template <class D = ADrawable> static D& Drawable(const DeclarativeUI::SmartComponent& item, const std::string& name)
    {
        for (int i = 0; i < item.GetNumExtraDrawables(); ++i)
            if (auto* d = dynamic_cast<D*>(item.GetExtraDrawable(i)); d != nullptr && d->GetName() == name)
                return *d;
        throw std::runtime_error("no drawable " + name);
    }
    /// Shows the prices of the pack in an action state that offers a price (0, add to cart).
    void ShowPrices(PurchasablePacksFilter& tiles, const std::string& name, std::int32_t state = 0)
    {
        // The state is changed in a copy of the store's record. It has to be: a pack that is not
        // installed is in state 2, for which the tile shows no price at all.
        PresetPackShortInfo record = mStore->GetPresetPackShortInfo(name);
        record.mActionState = state;
        tiles.ShowPackTilePrices(Tile(tiles, name), record);
    }

};

TEST_F(PackTilesTest, WithoutAStoreControllerTheListIsRefused)
{
    Testing::RecordingPresetManager plain;
    // A manager whose controller is no store and no manager at all must be refused with the same
    // message. The casts give both entries of the braced list one type.
    for (IPresetManager* presetManager : {static_cast<IPresetManager*>(&plain), static_cast<IPresetManager*>(nullptr)})
        ExpectLocatedText(Build(presetManager), "Can't use PurchasablePacksFilter if there's no SoundStoreController !",
                          "jucecorvanelib/src/SoundStore/PurchasablePacksFilter");
}

TEST_F(PackTilesTest, PricesFollowTheirColumnsAndTheListsFreeFlag)
{
    // One pack for each way a price can be shown: reduced, at its regular price, free for now, and
    // free outright. Gift keeps a price of 9.99 to show that the free flag wins over it.
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "Reduced", "19.99", "29.99"), Pack(2, "Regular", "9.99", "9.99"),
                                                Pack(3, "Gift", "9.99", "29.99", 0, 1), Pack(4, "Free", "0", "0", 1)});
    ASSERT_EQ(tiles.GetItemCount(), 4u);
    struct Case
    {
        const char* pack;
        const char* p1;
        const char* p2;
        bool struck;
    };
    // With two prices the current one goes to Price 1 and the regular one, struck, to Price 2:
    // Reduced gives "19.99" and "29.99". With a single price Price 2 holds it and Price 1 stays
    // empty, as for Regular.
    for (const Case& c : {Case{"Reduced", "19.99", "29.99", true}, Case{"Regular", "", "9.99", false},
                          Case{"Gift", "Free", "29.99", true}, Case{"Free", "", "Free", false}})
    {
        EditableButton& tile = Tile(tiles, c.pack);
        // Gift is shown in state 8, in the cart, the others in state 0, so both states are covered
        // as ones that show a price.
        ShowPrices(tiles, c.pack, std::string(c.pack) == "Gift" ? 8 : 0);
        const std::string p1 = Drawable(tile, "Sound Bank Price 1").GetText();
        // The current price stands right of the struck regular price: padded with spaces.
        EXPECT_EQ(p1.substr(p1.find_first_not_of(' ') == std::string::npos ? p1.size() : p1.find_first_not_of(' ')),
                  c.p1)
            << c.pack;
        // Longer than the bare price means padded. For Regular both are empty, 0 > 0 is false, and
        // no padding is expected.
        EXPECT_EQ(c.struck, p1.size() > std::string(c.p1).size()) << c.pack << " padding";
        EXPECT_EQ(Drawable(tile, "Sound Bank Price 2").GetText(), c.p2) << c.pack;
        auto& line = Drawable<DrawableLine>(tile, "Sound Bank Price Strikethrough");
        // The line always stays among the tile's drawables; it is hidden by a colour with alpha 0.
        EXPECT_EQ(line.GetColour().getAlpha() != 0, c.struck) << c.pack;
        EXPECT_EQ(Drawable(tile, "Sound Bank Name").GetText(), c.pack);
        // The item draws no text of its own; the tile's texts are drawn.
        EXPECT_FALSE(tile.GetTextDisplay()) << c.pack;
        for (const char* text : {"Sound Bank Name", "Sound Bank Count", "Sound Bank Price 2"})
            EXPECT_TRUE(Drawable(tile, text).GetTextDisplay()) << c.pack << " " << text;
        EXPECT_EQ(Drawable(tile, "Sound Bank Count").GetText(), "12 presets");
        EXPECT_EQ(Drawable(tile, "Sound Bank Baseline").GetText(), std::string(c.pack) + " baseline");
    }
    // The store offers not-installed packs for installation (state 2): no price until then.
    EXPECT_EQ(mStore->GetPresetPackShortInfo("Regular").mActionState, 2);
    ShowPrices(tiles, "Regular", 2);
    EXPECT_EQ(Drawable(Tile(tiles, "Regular"), "Sound Bank Price 2").GetText(), "");
    EXPECT_EQ(Drawable(Tile(tiles, "Regular"), "Sound Bank Price Delimiter").GetText(), "") << "no price, no delimiter";
    // Back to state 0, because the places checked next follow from a price text that is shown.
    ShowPrices(tiles, "Regular");
    // Delimiter and count follow the shown price text.
    EditableButton& regular = Tile(tiles, "Regular");
    // The delimiter and the count are both authored at x 0, so these two checks prove that the
    // layout moved them: first the price, then the delimiter, then the count.
    EXPECT_GT(Drawable(regular, "Sound Bank Price Delimiter").GetBounds().getX(), 0.0f);
    EXPECT_GT(Drawable(regular, "Sound Bank Count").GetBounds().getX(),
              Drawable(regular, "Sound Bank Price Delimiter").GetBounds().getX());

    // The free list's views show no price label for free packs.
    tiles.ShowFreeLabel(false);
    // The flag is followed by a new price display, since it is the display that writes the texts.
    // "Free" in Price 2 becomes an empty text.
    ShowPrices(tiles, "Free");
    EXPECT_EQ(Drawable(Tile(tiles, "Free"), "Sound Bank Price 2").GetText(), "");

    // Busy or unavailable packs show no price, whatever their columns hold.
    for (const std::int32_t state : {2, 3, 5})
    {
        // The tile last showed 19.99 and 29.99, so the empty texts prove that old prices are
        // cleared, not just left unwritten.
        PresetPackShortInfo record = mStore->GetPresetPackShortInfo("Reduced");
        record.mActionState = state;
        tiles.ShowPackTilePrices(Tile(tiles, "Reduced"), record);
        EXPECT_EQ(Drawable(Tile(tiles, "Reduced"), "Sound Bank Price 1").GetText(), "") << state;
        EXPECT_EQ(Drawable(Tile(tiles, "Reduced"), "Sound Bank Price 2").GetText(), "") << state;
    }
}

TEST_F(PackTilesTest, TheStruckPriceIsPaddedWithSpacesOfThePriceFont)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "Reduced", "19.99", "29.99")});
    EditableButton& tile = Tile(tiles, "Reduced");
    ADrawable& p1 = Drawable(tile, "Sound Bank Price 1");
    const ADrawable& p2 = Drawable(tile, "Sound Bank Price 2");
    ShowPrices(tiles, "Reduced");
    // Fewest spaces whose running width exceeds the struck price's width plus one space.
    const float w = std::ceil(p2.Text().GetFont().getStringWidthFloat("29.99"));
    const float s = std::ceil(p1.Text().GetFont().getStringWidthFloat(" "));
    ASSERT_GT(s, 0.0f);
    const std::string padded = p1.GetText();
    const std::size_t spaces = padded.find_first_not_of(' ');
    ASSERT_NE(spaces, std::string::npos);
    EXPECT_EQ(padded.substr(spaces), "19.99");
    // These two bounds fix the count exactly. If w were 30 and s were 4, the limit would be 34:
    // nine spaces make 36, which exceeds it, and eight make 32, which does not.
    EXPECT_GT(static_cast<float>(spaces) * s, w + s);
    EXPECT_LE(static_cast<float>(spaces - 1) * s, w + s);
    const auto& line = Drawable<DrawableLine>(tile, "Sound Bank Price Strikethrough");

    // A price font whose space has no width cannot pad: the price is shown unpadded, still struck.
    p1.Text().SetFont(p1.Text().GetFontObject().withHorizontalScale(0.0f));
    // Makes sure the scaled font really gives a space of width 0. With such a space no number of
    // them could exceed the struck price's width, so counting up to it would not end.
    ASSERT_EQ(p1.Text().GetFont().getStringWidthFloat(" "), 0.0f);
    ShowPrices(tiles, "Reduced");
    EXPECT_EQ(p1.GetText(), "19.99");
    EXPECT_NE(line.GetColour().getAlpha(), 0);
}

TEST_F(PackTilesTest, TheRemoveButtonFollowsItsParentsWidthSinceTheGuiWasLoaded)
{
    struct Case
    {
        // The first two numbers are the parent's width when the GUI was loaded and when the tile
        // is made; their quotient scales the template. From 400 to 600 the factor is 1.5, so x 50
        // becomes 75 and width 10 becomes 15. From 0 there is no quotient, and the bounds stay as
        // they are.
        int loadedWidth;
        int currentWidth;
        juce::Rectangle<int> bounds;
    };
    // The template sits at (50, 40, 10, 10) in the list; a parent that had no width at load
    // leaves the list's scale.
    for (const Case& c : {Case{400, 400, {50, 40, 10, 10}}, Case{400, 800, {100, 80, 20, 20}},
                          Case{400, 600, {75, 60, 15, 15}}, Case{0, 400, {50, 40, 10, 10}}})
    {
        PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99")});
        ASSERT_NE(tiles.GetTemplate(PurchasablePacksFilter::kDelete), nullptr);
        juce::Component* parent = tiles.GetTemplate(PurchasablePacksFilter::kDelete)->getParentComponent();
        ASSERT_NE(parent, nullptr);
        // The order counts: the width set before InitAfterAllGUILoaded is the loaded one, and the
        // width set after it is the current one.
        parent->setSize(c.loadedWidth, parent->getHeight());
        tiles.InitAfterAllGUILoaded();
        parent->setSize(c.currentWidth, parent->getHeight());
        // One got its controls when the tiles were built, before the widths were changed. Two is a
        // new tile whose controls are cloned now, at the current width, so the check reads its
        // button.
        mStore->UpdatePurchasablePacks({Pack(1, "One", "9.99", "9.99"), Pack(2, "Two", "9.99", "9.99")});
        mStore->RefreshStoreLists(true);
        auto* remove = Tile(tiles, "Two").GetChild("Two delete", false);
        ASSERT_NE(remove, nullptr) << c.loadedWidth << " " << c.currentWidth;
        // The tile's layout keeps its controls' vertical place: the horizontal extent shows the factor.
        EXPECT_EQ(remove->getX(), c.bounds.getX()) << c.loadedWidth << " " << c.currentWidth;
        EXPECT_EQ(remove->getWidth(), c.bounds.getWidth()) << c.loadedWidth << " " << c.currentWidth;
        // The next pass deletes this GUI, so the store and the page must let go of the list first.
        mStore->ForgetStoreViews();
        page.lists.erase("Sound Banks List");
    }
}

TEST_F(PackTilesTest, TemplatesAreClonedOncePerTileAndShowTheActionState)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99"), Pack(2, "Two", "9.99", "9.99")});
    // The busy template is left out of this check; its clone is the subject of the test after this
    // one.
    for (int which = 0; which < PurchasablePacksFilter::kTemplateCount; ++which)
        if (which != PurchasablePacksFilter::kBusy)
        {
            ASSERT_NE(tiles.GetTemplate(static_cast<PurchasablePacksFilter::Template>(which)), nullptr) << which;
            EXPECT_FALSE(tiles.GetTemplate(static_cast<PurchasablePacksFilter::Template>(which))->isVisible());
        }
    EditableButton& one = Tile(tiles, "One");
    // A clone is a child of the tile named after the pack and its role, here "One action". The
    // tests find all controls by such names.
    auto* action = dynamic_cast<PurchasablePacksFilter::IndexedButton*>(one.GetChild("One action", false));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetKind(), 0);
    EXPECT_EQ(action->getBounds(), juce::Rectangle<int>(0, 40, 40, 10));
    EXPECT_EQ(action->GetText(), "Unavailable") << "state 2 until the pack is installed";
    EXPECT_FALSE(action->isEnabled());
    ASSERT_NE(one.GetChild("One download", false), nullptr);
    EXPECT_TRUE(one.GetChild("One download", false)->isVisible()) << "not installed: the download button";
    EXPECT_FALSE(one.GetChild("One downloaded", false)->isVisible());
    EXPECT_FALSE(one.GetChild("One progress", false)->isVisible());

    // Both calls below lay the tiles out again. An unchanged count of children shows that existing
    // controls were found by the tile and not cloned anew.
    const int children = one.getNumChildComponents();
    tiles.UpdateChildrenBounds();
    mStore->RefreshStoreLists(true);
    EXPECT_EQ(one.getNumChildComponents(), children) << "no second set of controls";

    struct Case
    {
        std::int32_t state;
        const char* text;
        bool enabled;
        bool visible;
    };
    // State 0 is the one that can be clicked. States 3, 6 and 8 show a text on a disabled button,
    // and 4, 9 and -1 hide it. A null text marks the hidden states, where text and enabling are
    // not compared.
    for (const Case& c : {Case{0, "Add to Cart", true, true}, Case{3, "Installed", false, true},
                          Case{6, "Syncing...", false, true}, Case{8, "In Cart", false, true},
                          Case{4, nullptr, false, false}, Case{9, nullptr, false, false}, Case{-1, nullptr, false, false}})
    {
        // The state is given to the tile directly, so the pack's state in the store stays 2
        // throughout the loop.
        tiles.ShowPackTileState(0, c.state, "One", false);
        EXPECT_EQ(action->isVisible(), c.visible) << c.state;
        if (c.text != nullptr)
        {
            EXPECT_EQ(action->GetText(), c.text) << c.state;
            EXPECT_EQ(action->isEnabled(), c.enabled) << c.state;
        }
    }

    // Progress: 0 hides the bar, 0.5 shows it half filled.
    auto* bar = dynamic_cast<CircularStatusBar*>(one.GetChild("One progress", false));
    ASSERT_NE(bar, nullptr);
    tiles.SetPackTileProgress("One", 0.5f);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_DOUBLE_EQ(bar->GetValue(), 0.5);
    tiles.SetPackTileProgress("One", 0.0f);
    EXPECT_FALSE(bar->isVisible());

    // A pack being downloaded: the download button stays on and disabled.
    mStore->SetPackDownloading(1, true);
    // The download is entered in the store first, and the refresh then makes the tile take it
    // over; the tile is addressed by its index, 0 for the single-row position of One.
    tiles.RefreshPackTileDownload(0);
    auto* download = dynamic_cast<Button*>(one.GetChild("One download", false));
    EXPECT_TRUE(download->GetToggleState());
    EXPECT_FALSE(download->isEnabled());
    // The template's toggle-state look came with the clone.
    EXPECT_EQ(download->GetText(), "D");
    // This colour, the "D" and the background are the template's active look. They can be read
    // here because the download has switched the button's toggle state on; switched off, the text
    // would be "d".
    EXPECT_EQ(download->Text().GetTextColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(download->Background().GetColour().getARGB(), 0xFF0000FFu);
}

TEST_F(PackTilesTest, ClonesTurnDrawAndShowAsTheirTemplates)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99")});
    EditableButton& one = Tile(tiles, "One");

    // A bar of the default radius 0 would draw no arc at all.
    auto* bar = dynamic_cast<CircularStatusBar*>(one.GetChild("One progress", false));
    ASSERT_NE(bar, nullptr);
    // The 4 and 2 stand in kTemplates. They have to be copied to the clone, because a status bar
    // built without them would have its default values.
    EXPECT_FLOAT_EQ(bar->GetRadius(), 4.0f);
    EXPECT_FLOAT_EQ(bar->GetThickness(), 2.0f);

    auto* busy = dynamic_cast<Spinner*>(one.GetChild("One busy", false));
    auto* busyTemplate = dynamic_cast<Spinner*>(tiles.GetTemplate(PurchasablePacksFilter::kBusy));
    ASSERT_NE(busy, nullptr);
    ASSERT_NE(busyTemplate, nullptr);
    EXPECT_FLOAT_EQ(busy->GetStep(), busyTemplate->GetStep()) << "half a second per turn, as declared";

    EXPECT_FALSE(one.GetChild("One downloaded", false)->GetTextDisplay()) << "the template draws no text";

    // State 4: the busy indicator instead of the action button.
    auto* action = one.GetChild("One action", false);
    // States 4 and 0 are given one after the other, so the test also sees the indicator go away
    // again when the pack leaves the busy state.
    tiles.ShowPackTileState(0, 4, "One", false);
    EXPECT_FALSE(action->isVisible());
    EXPECT_TRUE(busy->isVisible());
    tiles.ShowPackTileState(0, 0, "One", false);
    EXPECT_FALSE(busy->isVisible());
}

// A reduced pack: the current price in the list's text colour, the struck regular price and its
// line in the price colour ("Sound Bank Price 1"'s own), the line running from its left end over
// the regular price's width at the middle of that price. A pack at its regular price leaves the
// line transparent.
TEST_F(PackTilesTest, TheStruckPriceAndItsLineTakeThePriceColour)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "Reduced", "19.99", "29.99"), Pack(2, "Regular", "9.99", "9.99")});
    EditableButton& reduced = Tile(tiles, "Reduced");
    ShowPrices(tiles, "Reduced");
    const ADrawable& p1 = Drawable(reduced, "Sound Bank Price 1");
    const ADrawable& p2 = Drawable(reduced, "Sound Bank Price 2");
    // The two drawables trade colours when a price is struck: Price 1 is authored red but shows
    // the current price in the list's white, and Price 2 is authored white but shows the regular
    // price in Price 1's red.
    EXPECT_EQ(p1.Text().GetTextColour().getARGB(), 0xFFFFFFFFu) << "the list's text colour";
    EXPECT_EQ(p2.Text().GetTextColour().getARGB(), 0xFFFF0000u) << "the price colour";
    const auto& line = Drawable<DrawableLine>(reduced, "Sound Bank Price Strikethrough");
    EXPECT_EQ(line.GetColour().getARGB(), 0xFFFF0000u);
    // The line's points are fractions of the area it is drawn in.
    const juce::Rectangle<float> area = GetInheritedArea(line);
    ASSERT_GT(area.getWidth(), 0.0f);
    // The four numbers are the start's x and y and the end's x and y. Each is multiplied by the
    // area's width or height before it is compared with a length in pixels.
    const DrawableLine::Points points = line.GetLinePoints();
    const float w = std::ceil(p2.Text().GetFont().getStringWidthFloat("29.99"));
    // Half the height below the top of the regular price: with the authored y 20 and height 10
    // that is 25. Start and end share it, so the line is level.
    const float middle = p2.GetBounds().getY() + p2.GetBounds().getHeight() / 2.0f;
    EXPECT_NEAR(points[0] * area.getWidth(), 0.0f, 0.01f) << "from its own left end";
    EXPECT_NEAR((points[2] - points[0]) * area.getWidth(), w, 0.01f) << "over the regular price";
    EXPECT_NEAR(points[1] * area.getHeight(), middle, 0.01f);
    EXPECT_NEAR(points[3] * area.getHeight(), middle, 0.01f);

    ShowPrices(tiles, "Regular");
    EditableButton& regular = Tile(tiles, "Regular");
    EXPECT_EQ(Drawable(regular, "Sound Bank Price 2").Text().GetTextColour().getARGB(), 0xFFFFFFFFu);
    // White with alpha 0. The whole value is compared, so the colour part has to match as well as
    // the transparency.
    EXPECT_EQ(Drawable<DrawableLine>(regular, "Sound Bank Price Strikethrough").GetColour().getARGB(), 0x00FFFFFFu);
}

// A selected tile draws its name, count and baseline in the list's selected-text colour; else the
// name and count take the list's text colour and the baseline its own, which the count follows
// when the list says so.
TEST_F(PackTilesTest, SelectedTilesAndTheCountColour)
{
    struct Case
    {
        const char* attributes;
        bool selected;
        std::uint32_t name, count, baseline;
    };
    // The cases pair the two list attributes with selection. Without selection
    // "preset-count-color-as-baseline" moves the count from white to the baseline's grey; with
    // selection the blue wins for all three texts, even when that attribute is set.
    for (const Case& c : {Case{"text-color-active=\"#FF0000FF\"", false, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u},
                          Case{"text-color-active=\"#FF0000FF\"", true, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu},
                          Case{"preset-count-color-as-baseline=\"1\"", false, 0xFFFFFFFFu, 0xFF808080u, 0xFF808080u},
                          Case{"text-color-active=\"#FF0000FF\" preset-count-color-as-baseline=\"1\"", true, 0xFF0000FFu,
                               0xFF0000FFu, 0xFF0000FFu}})
    {
        SCOPED_TRACE(std::string(c.attributes) + (c.selected ? " selected" : ""));
        // The list's attributes change from case to case, which BuildTiles cannot pass on, so its
        // registering and refreshing steps are repeated here in the same order.
        ASSERT_EQ(Build(&manager, c.attributes), "");
        auto* tiles = dynamic_cast<PurchasablePacksFilter*>(mBuilder->FindComponent("Sound Banks List"));
        ASSERT_NE(tiles, nullptr);
        page.lists["Sound Banks List"] = tiles;
        mStore->UpdatePurchasablePacks({Pack(1, "One", "9.99", "9.99")});
        mStore->setStoreComponent(&page);
        mStore->SetStoreOpened(true);
        mStore->RefreshStoreLists(true);
        EditableButton& one = Tile(*tiles, "One");
        // The tile is filled by a direct call that carries the selected flag, so no pack has to be
        // selected in the store.
        tiles->FillPackTile(one, "One", c.selected);
        EXPECT_EQ(Drawable(one, "Sound Bank Name").Text().GetTextColour().getARGB(), c.name);
        EXPECT_EQ(Drawable(one, "Sound Bank Count").Text().GetTextColour().getARGB(), c.count);
        EXPECT_EQ(Drawable(one, "Sound Bank Baseline").Text().GetTextColour().getARGB(), c.baseline);
        mStore->ForgetStoreViews();
        page.lists.erase("Sound Banks List");
    }
}

// Tile buttons take clicks anywhere in their bounds.
TEST_F(PackTilesTest, TileButtonsTakeClicksAnywhereInTheirBounds)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99")});
    auto* action = Tile(tiles, "One").GetChild("One action", false);
    ASSERT_NE(action, nullptr);
    const int w = action->getWidth();
    const int h = action->getHeight();
    // The bounds include the left and top edge and leave out the right one: for a button 40 wide
    // and 10 high, (39, 9) is inside while (40, 0) and (-1, 0) are outside.
    for (const auto& [x, y, inside] : {std::tuple{0, 0, true}, std::tuple{w - 1, h - 1, true}, std::tuple{w / 2, h / 2, true},
                                       std::tuple{w, 0, false}, std::tuple{-1, 0, false}})
        EXPECT_EQ(action->hitTest(x, y), inside) << x << "," << y;
}

// A list whose first template is the remove button's: a layout pass over a tile that has its
// controls shows a hidden remove button again instead of cloning a second set.
TEST_F(PackTilesTest, ALayoutPassShowsAHiddenRemoveButtonAgain)
{
    // The base class's Build is called by name because PackTilesTest::Build adds all the
    // templates. Here the remove button's is the only one, so it is the first control a tile gets
    // and the one by which existing controls can be recognised.
    ASSERT_EQ(StoreViewsGui::Build(&manager,
                                   "<purchasablepacksfilter title=\"Store Cart List\" x=\"0\" y=\"0\" w=\"400\" h=\"60\" "
                                   "item-h=\"60\" elem-by-row=\"2\" text-color=\"#FFFFFFFF\">" +
                                       kDrawables +
                                       "<button title=\"Store Cart List Delete Template\" x=\"50\" y=\"40\" w=\"10\" "
                                       "h=\"10\" text=\"x\"/></purchasablepacksfilter>"),
              "");
    auto* tiles = dynamic_cast<PurchasablePacksFilter*>(mBuilder->FindComponent("Store Cart List"));
    ASSERT_NE(tiles, nullptr);
    page.cart = tiles;
    mStore->UpdatePurchasablePacks({Pack(1, "One", "9.99", "9.99")});
    mStore->setStoreComponent(&page);
    mStore->SetStoreOpened(true);
    // The cart list shows what is in the cart, so the pack is added before the refresh; otherwise
    // there would be no tile to test.
    mStore->AddToCart(1);
    mStore->RefreshStoreLists(true);
    ASSERT_EQ(tiles->GetItemCount(), 1u);
    EditableButton& one = *tiles->GetItem(0);
    auto* remove = one.GetChild("One delete", false);
    ASSERT_NE(remove, nullptr);
    remove->setVisible(false);
    const int children = one.getNumChildComponents();
    // Asks for the controls of a tile that has them already. The hidden button has to come back
    // and the number of children has to stay the same: both sides of the rule are checked.
    tiles->BuildPackTileControls(0);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(one.getNumChildComponents(), children);
    mStore->ForgetStoreViews();
    page.cart = nullptr;
}

/// The library holds the factory preset "Lead" of the pack "Owned".
class InstalledTilesTest : public PackTilesTest
{
protected:
    void WriteLibrary() override { Testing::WritePresetFile(root, "Owned", "Lead", true); }
};

TEST_F(InstalledTilesTest, AnInstalledPackShowsItsMarkAndNoPriceOrDownload)
{
    // The info file is written before the tiles are built, because the pack's state is taken when
    // the catalogue is updated: with the file there it is 3, installed.
    ASSERT_TRUE(WritePackInfoFile(fs::path(mStore->GetPresetFolderPath()) / "Owned.json", {"1", false}));
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "Owned", "9.99", "9.99"), Pack(2, "Other", "9.99", "9.99")});
    ASSERT_TRUE(mStore->IsPackInstalled("Owned"));
    EditableButton& owned = Tile(tiles, "Owned");
    EXPECT_EQ(mStore->GetPresetPackShortInfo("Owned").mActionState, 3);
    // State 3 is passed on purpose, as ShowPrices otherwise uses 0, in which this pack would show
    // its 9.99.
    ShowPrices(tiles, "Owned", 3);
    EXPECT_EQ(Drawable(owned, "Sound Bank Price 1").GetText(), "");
    EXPECT_EQ(Drawable(owned, "Sound Bank Price 2").GetText(), "");
    ASSERT_NE(owned.GetChild("Owned downloaded", false), nullptr);
    EXPECT_TRUE(owned.GetChild("Owned downloaded", false)->isVisible());
    EXPECT_FALSE(owned.GetChild("Owned download", false)->isVisible());
    // The other pack, not installed, keeps its download button.
    EXPECT_TRUE(Tile(tiles, "Other").GetChild("Other download", false)->isVisible());
    EXPECT_FALSE(Tile(tiles, "Other").GetChild("Other downloaded", false)->isVisible());

    // The install gone since the catalogue was read (state 3 still), and nothing downloaded:
    // the tile says the pack is syncing.
    DeclarativeUI::SmartComponent* action = owned.GetChild("Owned action", false);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetText(), "Installed");
    // Removing the file does not change the recorded state, which the next line confirms is still
    // 3. The tile has to look at the installation itself when it is filled, and so goes from
    // "Installed" to "Syncing...".
    fs::remove(fs::path(mStore->GetPresetFolderPath()) / "Owned.json");
    ASSERT_EQ(mStore->GetPresetPackShortInfo("Owned").mActionState, 3);
    tiles.FillPackTile(owned, "Owned", false);
    EXPECT_EQ(action->GetText(), "Syncing...");
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(PackTilesTest, TileButtonsReachTheStore)
{
    // The remove button removes from the cart only in the cart list.
    for (const bool cartList : {false, true})
    {
        PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99"), Pack(2, "Two", "9.99", "9.99")},
                                                   cartList ? "Store Cart List" : "Sound Banks List");
        mStore->AddToCart(2);
        mStore->RefreshStoreLists(true);
        // The cart list holds just pack 2, at index 0, and the bank list holds both, with Two at
        // index 1. A wrong index would find no child named "Two delete" and stop at the assertion.
        const std::size_t two = tiles.GetItemCount() == 1 ? 0 : 1;
        ASSERT_LT(two, tiles.GetItemCount());
        auto* remove = tiles.GetItem(two)->GetChild("Two delete", false);
        ASSERT_NE(remove, nullptr) << cartList;
        // The click is given straight to the list's handler with the button as its source, the way
        // a click on a tile's control arrives there.
        tiles.onSmartComponentClicked(remove, DeclarativeUI::MakeDefaultMouseEvent(*remove));
        // Pack 2 is in the cart before the click, so the bank list must leave it there and the
        // cart list must take it out.
        EXPECT_EQ(mStore->PackIsInCart(2), !cartList) << cartList;
        mStore->ForgetStoreViews();
        page.cart = nullptr;
        page.lists.erase("Sound Banks List");
    }

    // The action and download buttons ask for the pack's installation: its download starts.
    // The list's own click handling runs first (the chosen item tells the browser view).
    Testing::FakePanel browser({"List Packs Filter", "List Types Filter"});
    // The controller now points to a local object, so resetBrowserComponent at the end of the test
    // has to run before the panel goes out of scope.
    mStore->setBrowserComponent(&browser);
    for (const char* control : {" action", " download"})
    {
        PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99")});
        auto* button = tiles.GetItem(0)->GetChild(std::string("One") + control, false);
        ASSERT_NE(button, nullptr);
        // Building and refreshing may already have told the panel something. Cleared here, the
        // list counts what this click alone causes, and exactly one entry is expected.
        browser.resultButton.clear();
        tiles.onSmartComponentClicked(button, DeclarativeUI::MakeDefaultMouseEvent(*button));
        EXPECT_EQ(mStore->GetPackState(1), 5) << control;
        EXPECT_EQ(browser.resultButton.size(), 1u) << control;
        // Ends the download again, so that the second control starts from a pack that is not being
        // downloaded and state 5 has to come from its own click.
        mStore->SetPackDownloading(1, false);
        mStore->ForgetStoreViews();
    }
    mStore->resetBrowserComponent();
}

TEST_F(PackTilesTest, TheHoverMarkFollowsTheMouse)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99")});
    EditableButton& one = Tile(tiles, "One");
    tiles.ShowHoverMark(one, true);
    EXPECT_EQ(Drawable(one, "Sound Bank Play").Text().GetTextColour().getARGB(), 0xFFFFFFFFu);
    tiles.ShowHoverMark(one, false);
    // The mark is switched off through the alpha of its colour: the white stays and only its
    // opacity goes from full to zero.
    EXPECT_EQ(Drawable(one, "Sound Bank Play").Text().GetTextColour().getARGB(), 0x00FFFFFFu);
}

TEST_F(PackTilesTest, TheMouseOverATileLightsItsMark)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99")});
    EditableButton& one = Tile(tiles, "One");
    const juce::MouseEvent event = DeclarativeUI::MakeDefaultMouseEvent(one);
    // Goes through the list's mouse handlers instead of ShowHoverMark, and looks at the border as
    // well as the text, since both must light up and go dark together.
    tiles.onSmartComponentMouseEnter(&one, event);
    EXPECT_EQ(Drawable(one, "Sound Bank Play").Text().GetTextColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(Drawable(one, "Sound Bank Play").Border().GetColour().getARGB(), 0xFFFFFFFFu);
    tiles.onSmartComponentMouseExit(&one, event);
    EXPECT_EQ(Drawable(one, "Sound Bank Play").Text().GetTextColour().getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(Drawable(one, "Sound Bank Play").Border().GetColour().getARGB(), 0x00FFFFFFu);
}

TEST_F(PackTilesTest, ANewPackShowsItsMarkInTheNotificationColour)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "One", "9.99", "9.99"), Pack(2, "Two", "9.99", "9.99")});
    // In SQL the first "=" assigns and the second compares, so is_new becomes 1 for pack 1 and 0
    // for pack 2. The refresh below brings the new values to the tiles.
    mStore->GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET is_new = product_id = 1"));
    mStore->RefreshStoreLists(true);
    EXPECT_EQ(Drawable(Tile(tiles, "One"), "Sound Bank New Icon").Text().GetTextColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(Drawable(Tile(tiles, "Two"), "Sound Bank New Icon").Text().GetTextColour().getARGB(), 0x00000000u);
}

// Calls a slot of the list by name. The signature has to be given by the caller and match the
// stored function exactly: boost::any_cast throws for any other type, even one whose arguments
// would convert. The function returns void because ASSERT_TRUE needs that, and a failed assertion
// leaves this helper, not the calling test.
template <class Signature, class... Args>
void CallTilesSlot(PurchasablePacksFilter& tiles, const std::string& name, Args... args)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(tiles.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<Signature>>(entry.value)(args...);
}

TEST_F(PackTilesTest, TheListsSearchSlotNarrowsItsPacksNewestIdFirst)
{
    PurchasablePacksFilter& tiles = BuildTiles({Pack(1, "Alpha Keys", "9.99", "9.99"), Pack(2, "Beta", "9.99", "9.99"),
                                                Pack(3, "Keys_Two", "9.99", "9.99")});
    // The search ignores case and looks inside the name: "KEYS" finds packs 1 and 3 and leaves out
    // Beta. The greater id comes first, so Keys_Two stands before Alpha Keys.
    CallTilesSlot<void(const std::string&)>(tiles, "FilterBanks", std::string("KEYS"));
    ASSERT_NE(tiles.GetController(), nullptr);
    EXPECT_EQ(tiles.GetController()->items, (std::vector<std::string>{"Keys_Two", "Alpha Keys"}));
    // In "Keys_Two" the s is followed by one character and a T, which matches. "Alpha Keys" ends
    // with its s and "Beta" has none, so one pack is left.
    CallTilesSlot<void(const std::string&)>(tiles, "FilterBanks", std::string("s_t")); // "_" stands for any character
    EXPECT_EQ(tiles.GetController()->items, (std::vector<std::string>{"Keys_Two"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
