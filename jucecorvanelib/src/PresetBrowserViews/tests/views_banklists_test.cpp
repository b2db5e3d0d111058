// The bank lists on the browser page over a real preset library: which banks offer a menu and
// which items, the bank image's import and removal, and deleting and renaming through the
// browser controller.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledBank.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

// Builds the browser page with the image bank list over the fixture's library. Imports go through
// a replaced chooser, so no window opens, and the results are read back from the library, the
// popups and the images folder.
class BankLists : public BrowserPageGui
{
protected:
    fs::path images = mTree.MakeDir("images");

    void SetUp() override
    {
        library->SetPackImagesFolder(images);
        ASSERT_EQ(BuildPage("", "", DefaultHeader(), "smartfilledbankimage"), "");
    }
    SmartFilledBankImage& Banks() { return Find<SmartFilledBankImage>("List Packs Filter"); }
    // Walks the top level of the menu in display order, without sub-menus. A separator would
    // appear as id 0, so comparing the whole list also rules out unexpected separators.
    static std::vector<int> Ids(const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            ids.push_back(it.getItem().itemID);
        return ids;
    }
    /// An image whose red channel is its column.
    static juce::File WriteImage(const fs::path& path, int width, int height)
    {
        // The red value wraps at 256: in a 300 wide image, columns 256 to 299 repeat the reds 0 to
        // 43. Red 50 still occurs in column 50 alone, which lets the crop test identify its left
        // edge.
        juce::Image image(juce::Image::ARGB, width, height, true);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x), 0, 0));
        const juce::File file(path.string());
        // A FileOutputStream appends to a file that already exists, so the path must be new or
        // removed beforehand. The stream is flushed and closed when it goes out of scope on
        // return.
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
        return file;
    }
    void Import(const std::string& bank, const juce::File& file)
    {
        // The replaced chooser answers at once with the given file, so the import has run by the
        // time this helper returns. It stays on the list until another one is set.
        Banks().SetImageChooser([file](std::function<void(const juce::File&)> chosen) { chosen(file); });
        Banks().RunMenuChoice(SmartFilledBankImage::kImportImage, bank);
    }
    std::vector<std::string> UserBanks() { return library->ListPackNames(1); }
    // Takes a zero-based index, while the component names count from one: index 0 looks for
    // "MessagePopup Buttons 1". Null if there is no such component or it is of another type.
    DeclarativeUI::SmartComponent* PopupButton(int index, const std::string& popup = "MessagePopup")
    {
        return dynamic_cast<DeclarativeUI::SmartComponent*>(
            mBuilder->FindComponent(popup + " Buttons " + std::to_string(index + 1)));
    }
    // Gives a placeholder text for a missing button, so that a comparison fails with a readable
    // message instead of dereferencing null.
    std::string PopupButtonText(int index)
    {
        DeclarativeUI::SmartComponent* button = PopupButton(index);
        return button != nullptr ? button->GetText() : "(no button)";
    }
};

TEST_F(BankLists, FactoryBanksOfferNoMenuAndEveryOtherBankOffersItsDeletion)
{
    // The ids are compared as a complete, ordered list, so an extra item or a changed order fails
    // as well as a missing one.
    struct Case
    {
        const char* bank;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"Factory", {}},
        {"Vintage Factory", {}},
        {"Sonarium Factory", {}},
        {"factory", {1}}, // no user bank: its deletion only, which the controller refuses
        {"Bank A", {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        // Sound design mode must make no difference: the same ids are expected with it off and on,
        // for factory and user banks alike.
        for (const bool soundDesign : {false, true})
        {
            manager.soundDesign = soundDesign;
            EXPECT_EQ(Ids(Banks().BuildMenu(c.bank)), c.ids) << c.bank << (soundDesign ? " in sound design" : "");
        }
    }
    manager.soundDesign = false;
    EXPECT_EQ(Banks().getHelpText(), ": preset bank. Navigate through banks with Tab, Press Enter to select "
                                     "one or Escape to stop browsing.");
    // Storing an image is what adds the fifth item; the same bank had only ids 1 to 4 in the table
    // above.
    Import("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    EXPECT_EQ(Ids(Banks().BuildMenu("Bank A")), (std::vector<int>{1, 2, 3, 4, 5})) << "an image to delete";
    std::vector<std::string> texts;
    // The menu needs a name here because the iterator refers to its items and would outlive a
    // temporary.
    const juce::PopupMenu menu = Banks().BuildMenu("Bank A");
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.push_back(it.getItem().text.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Delete bank Bank A", "Rename bank Bank A", "Export bank Bank A",
                                               "Import image", "Delete image"}));
}

TEST_F(BankLists, AnImportedImageIsItsCentredSquareAndDeletingItRemovesTheFile)
{
    const fs::path stored = images / "Bank A.png";
    // The square takes the shorter side and starts at half the difference, rounded down: (300 -
    // 200) / 2 = 50 and (201 - 100) / 2 = 50, from 50.5. The second round also shows that an
    // import replaces the bank's earlier image.
    for (const auto& [width, height, side] : {std::tuple{300, 200, 200}, std::tuple{201, 100, 100}})
    {
        Import("Bank A", WriteImage(mTree.Path("pic" + std::to_string(width) + ".png"), width, height));
        // Decoded straight from the file and not through an image cache, so the second round
        // cannot be answered with the first round's picture.
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(stored.string()));
        ASSERT_TRUE(image.isValid()) << width;
        EXPECT_EQ(image.getWidth(), side);
        EXPECT_EQ(image.getHeight(), side);
        EXPECT_EQ(image.getPixelAt(0, 0).getRed(), 50) << "the square starts at x 50";
    }
    EXPECT_EQ(library->GetBankImagePath("Bank A"), stored) << "where the controller moves and deletes it";

    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteImage, "Bank A");
    EXPECT_FALSE(fs::exists(stored));
}

TEST_F(BankLists, ABankImageNeverLeavesItsFolderNorRemovesWhatIsNoFile)
{
    LogCapture log({"preset"});
    const juce::Image square(juce::Image::ARGB, 4, 4, true);
    // Calls the storing step directly with a bank name that climbs out of the folder. The path
    // resolves to x.png beside the images folder, which is the place checked next.
    Banks().StoreBankImage("../x", (images / "../x.png").generic_string(), square);
    EXPECT_FALSE(fs::exists(images.parent_path() / "x.png"));
    EXPECT_TRUE(log.Contains("No image stored for the bank \"../x\""));

    // Makes a folder with the very name the bank's image would have, and gives it content.
    // Deleting the image must leave both alone.
    fs::create_directories(images / "Bank B.png" / "inside");
    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteImage, "Bank B");
    EXPECT_TRUE(fs::exists(images / "Bank B.png" / "inside")) << "a folder in the image's place stays";
}

TEST_F(BankLists, AnImportNeverReplacesWhatIsNoFileAndKeepsTheOldImageWhenTheWriteFails)
{
    LogCapture log({"preset"});
    const juce::File picture = WriteImage(mTree.Path("pic.png"), 30, 20);

    // An empty folder and a link standing where the image goes both stay as they are.
    fs::create_directories(images / "Bank B.png");
    // The empty folder is the harder case: unlike a filled one, a plain file removal or rename
    // could succeed in clearing it away.
    Import("Bank B", picture);
    EXPECT_TRUE(fs::is_directory(images / "Bank B.png")) << "an empty folder in the image's place stays";
    const fs::path linked = mTree.Path("linked.txt");
    { std::ofstream(linked) << "keep"; }
    // The link has the name of Bank A's image and points to a text file outside the images folder.
    // Writing through it would change that file, replacing it would lose the link; both are
    // checked.
    fs::create_symlink(linked, images / "Bank A.png");
    Import("Bank A", picture);
    EXPECT_TRUE(fs::is_symlink(images / "Bank A.png"));
    // "keep" is four bytes long, so any other size means that the import wrote through the link.
    EXPECT_EQ(fs::file_size(linked), 4u) << "the link's target is untouched";
    EXPECT_TRUE(log.Contains("is no file: not replaced"));

    // A failing write keeps the image that was there.
    fs::remove(images / "Bank A.png");
    // With the link gone the import succeeds and stores a 20 x 20 square from the 30 x 20 picture.
    // This is the old image that the failing write must preserve.
    Import("Bank A", picture);
    const auto before = fs::file_size(images / "Bank A.png");
    // Forces the next atomic writes to report a failed rename. It has to be set back to kDone
    // right after the import, or later writes would fail too.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    Import("Bank A", WriteImage(mTree.Path("big.png"), 300, 200));
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    // The refused picture is 300 x 200 and would have given a square of 200, so a width of 20
    // identifies the old image.
    EXPECT_EQ(juce::ImageFileFormat::loadFrom(juce::File((images / "Bank A.png").string())).getWidth(), 20);
    EXPECT_EQ(fs::file_size(images / "Bank A.png"), before);
    EXPECT_TRUE(log.Contains("could not write the bank image"));
}

TEST_F(BankLists, ADamagedPictureIsRefusedAndTheBankKeepsItsImage)
{
    LogCapture log({"gui"});
    const juce::File picture = WriteImage(mTree.Path("pic.png"), 30, 20);
    Import("Bank A", picture);
    const fs::path stored = images / "Bank A.png";
    const auto before = fs::file_size(stored);
    juce::MemoryBlock bytes;
    picture.loadFileAsData(bytes);
    // The size is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    std::string damaged(static_cast<const char*>(bytes.getData()), bytes.getSize());
    // Renames the PNG's closing chunk, four bytes for four, so the file keeps its length and its
    // picture data and only its structure is broken.
    damaged.replace(damaged.find("IEND"), 4, "IENX");
    const juce::File bad(mTree.Path("bad.png"));
    bad.replaceWithData(damaged.data(), damaged.size());

    // The refusal is visible in two places: the stored file keeps its size, and the "gui" log
    // names the refused file by its full path.
    Import("Bank A", bad);
    EXPECT_EQ(fs::file_size(stored), before);
    EXPECT_TRUE(log.Contains("Image refused: the PNG data of " + bad.getFullPathName().toStdString() + " is damaged"));
}

TEST_F(BankLists, AnImageThatCannotBeImportedIsLoggedWithTheImagePath)
{
    LogCapture log({"preset"});
    // A list that outlives its controller cannot reach the bank's image.
    SmartFilledBankList orphan("Orphan", FilledItemInfo{});
    {
        // The controller dies at the end of this block while the list lives on, so the list must
        // notice that it has gone and not use the old pointer.
        SmartFilledController gone;
        orphan.SetController(&gone);
    }
    orphan.ImportImage("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    EXPECT_FALSE(fs::exists(images / "Bank A.png"));
    // No path stands between ": " and ". error" in the expected text: without a controller there
    // is nothing to work out the image's path from. The check also covers the log channel, the
    // level and the reporting function.
    EXPECT_TRUE(log.HasLocatedMessage("preset", CLog::kError, "ImportImage",
                                      "could not find bank image for : . error : The preset Browser "
                                      "Controller hasn't been created yet"))
        << ::testing::PrintToString(log.Lines());
}

// A stored image tells the list, which refreshes its controller's views; a removed one refreshes
// them directly and tells nobody.
TEST_F(BankLists, AStoredImageIsAnnouncedAndARemovedOneOnlyRefreshes)
{
    // Counts the refreshes and does not call the base method, so the numbers below come from the
    // list under test alone. It is declared before the list and therefore outlives it.
    struct CountingController : SmartFilledController
    {
        int refreshes = 0;
        void RefreshViews() override { ++refreshes; }
    } controller;
    // The list reaches the library, and with it the images folder, through the controller's owner.
    // It must be set before the import.
    controller.owner = library;
    struct WatchedBankList : SmartFilledBankList
    {
        using SmartFilledBankList::SmartFilledBankList;
        std::vector<std::string> changed;
        // Records the path and then hands on to the real method. That call does the refresh after
        // an import, so without it the count of 1 below would not be reached.
        void OnBankImageChanged(const std::string& imagePath) override
        {
            changed.push_back(imagePath);
            SmartFilledBankList::OnBankImageChanged(imagePath);
        }
    } list("Watched", FilledItemInfo{});
    list.SetController(&controller);
    const std::string stored = (images / "Bank A.png").generic_string();

    list.ImportImage("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    EXPECT_EQ(list.changed, std::vector<std::string>{stored});
    EXPECT_EQ(controller.refreshes, 1) << "the list refreshes its views for the new image";

    list.RunMenuChoice(SmartFilledBankList::kDeleteImage, "Bank A");
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_EQ(list.changed.size(), 1u) << "a removal is not announced";
    // One refresh from the import and one from the removal. As the list of announcements still has
    // one entry, the second did not come through OnBankImageChanged.
    EXPECT_EQ(controller.refreshes, 2);
}

// The image list takes a changed bank image into the image cache afresh and refreshes its views.
TEST_F(BankLists, TheImageListReloadsAChangedBankImageAndRefreshes)
{
    struct CountingController : SmartFilledController
    {
        int refreshes = 0;
        void RefreshViews() override { ++refreshes; }
    } controller;
    controller.owner = library;
    SmartFilledBankImage list("Watched", FilledItemInfo{}, SmartFilledWithImage::ImageAttributes{});
    list.SetController(&controller);
    const std::string stored = (images / "Bank A.png").generic_string();
    CorvaneImageManager& cache = CorvaneImageManager::GetInstance();

    list.ImportImage("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    // The 30 x 20 picture is stored as a square of 20. The width serves as the mark that tells
    // this image from the 40 wide one written below.
    EXPECT_EQ(cache.GetCachedImage(stored).getWidth(), 20) << "the stored square is in the cache";
    EXPECT_EQ(controller.refreshes, 1);

    // As a store does: the old image leaves the caches before the change is announced.
    fs::remove(images / "Bank A.png");
    // The old file had to be removed first, since WriteImage would append to it and the decoder
    // would still find the first picture.
    WriteImage(images / "Bank A.png", 40, 40);
    // The picture can be held in two places, the image manager and JUCE's own cache. Both have to
    // let go, or the reload could return the 20 wide image again.
    cache.RemoveImage(stored);
    juce::ImageCache::releaseUnusedImages();
    list.OnBankImageChanged(stored);
    EXPECT_EQ(cache.GetCachedImage(stored).getWidth(), 40) << "read again from the file";
    EXPECT_EQ(controller.refreshes, 2);
    // The image manager is shared by the whole process, so the entry is dropped before the test
    // ends.
    cache.RemoveImage(stored);
}

// The plain list changes its role with keyboard navigation, button with it and ignored without.
// The image list must stay ignored in both states, so it has two rows with the same role.
TEST_F(BankLists, TheBankImageListIsIgnoredByAccessibilityWhateverItsNavigation)
{
    SmartFilledBankList plain("Plain", FilledItemInfo{});
    struct Case
    {
        SimpleFilledComponent* list;
        bool navigation;
        juce::AccessibilityRole role;
    };
    const Case cases[] = {
        {&plain, true, juce::AccessibilityRole::button},
        {&plain, false, juce::AccessibilityRole::ignored},
        {&Banks(), true, juce::AccessibilityRole::ignored},
        {&Banks(), false, juce::AccessibilityRole::ignored},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list->getName() + (c.navigation ? " with" : " without") + " keyboard navigation");
        // Must come before the handler is made: an accessibility handler gets its role on
        // construction and does not change it later.
        c.list->SetKeyboardNavigation(c.navigation);
        // Called directly because JUCE's getAccessibilityHandler needs a component in a native
        // window, which this page does not have.
        const std::unique_ptr<juce::AccessibilityHandler> handler = c.list->createAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->getRole(), c.role);
    }
}

TEST_F(BankLists, ARightClickOnABankItemRunsItsMenuAndLogsTheClickedItem)
{
    EditableButton* item = nullptr;
    // Bank items are found by their text. Their component names are different, and it is the
    // component name that the log line below must contain.
    for (std::size_t i = 0; i < Banks().GetItemCount(); ++i)
        if (Banks().GetItem(i)->GetText() == "Bank B")
            item = Banks().GetItem(i);
    ASSERT_NE(item, nullptr);
    // Stands in for the menu window: it picks the delete item at once, within the click. The
    // previous shower is kept and put back, as the setting is static and would reach other tests.
    const MenuRunner::Shower previous = MenuRunner::SetShower(
        [](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            done(SmartFilledBankImage::kDeleteBank);
        });
    LogCapture log({"gui"});
    Banks().onSmartComponentClicked(item, MouseOn(*item, {2, 2}, {2, 2}, juce::ModifierKeys::rightButtonModifier));
    MenuRunner::SetShower(previous);
    // The choice only marks the bank as pending. Its deletion waits for the confirmation, which
    // this test does not give.
    EXPECT_EQ(Banks().GetPendingBank(), "Bank B");
    EXPECT_TRUE(log.Contains("Right-Click - Delete " + item->getName().toStdString())) << item->getName();
}

TEST_F(BankLists, TheMenuItemsCarryTheirIconsInTheIconFont)
{
    TempTree fonts;
    UseTreeWithShippedFonts(fonts, true);
    BaseLookAndFeel look("banks");
    Banks().setLookAndFeel(&look);
    // An image must exist, or the menu would lack its delete image item and the list would be one
    // icon short.
    Import("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    // Compared as an ordered list, so the icons must match both their ids and their places in the
    // menu.
    const std::vector<std::pair<int, char32_t>> expected = {{SmartFilledBankImage::kDeleteBank, Glyphs::kDelete},
                                                            {SmartFilledBankImage::kRenameBank, 0xE9FE},
                                                            {SmartFilledBankImage::kExportBank, 0xEA1A},
                                                            {SmartFilledBankImage::kImportImage, 0xEA1B},
                                                            {SmartFilledBankImage::kDeleteImage, 0xEA0A}};
    std::vector<std::pair<int, char32_t>> icons;
    const juce::PopupMenu menu = Banks().BuildMenu("Bank A");
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto* icon = dynamic_cast<const juce::DrawableText*>(it.getItem().image.get());
        ASSERT_NE(icon, nullptr) << it.getItem().text;
        EXPECT_EQ(icon->getFont().getTypefaceName(), Glyphs::IconFont().getTypefaceName()) << it.getItem().text;
        // Guards the check above: if the icon font were missing, both sides of that comparison
        // could fall back to the same default typeface and still agree.
        EXPECT_NE(icon->getFont().getTypefaceName(), juce::Font().getTypefaceName()) << "Corvane.ttf is loaded";
        EXPECT_EQ(icon->getText().length(), 1) << it.getItem().text;
        icons.emplace_back(it.getItem().itemID, static_cast<char32_t>(icon->getText()[0]));
    }
    EXPECT_EQ(icons, expected);
    // The look-and-feel is a local object, so the list has to release it before the end of the
    // test. The resources folder is global and is set back for the same reason.
    Banks().setLookAndFeel(nullptr);
    Resources::GetInstance().SetResourcesFolder("");
}

TEST_F(BankLists, TheExportAndTheImageImportLogTheClickedItem)
{
    // This chooser never answers, so the import's log line must be written when the item is chosen
    // and not when a file arrives.
    Banks().SetImageChooser([](std::function<void(const juce::File&)>) {});
    const std::pair<int, const char*> cases[] = {{SmartFilledBankImage::kExportBank, "Right-Click - Export "},
                                                 {SmartFilledBankImage::kImportImage,
                                                  "Right-Click - Import Pack Image "}};
    for (const auto& [id, text] : cases)
    {
        // A new capture for each item, so that the line of one choice cannot satisfy the check for
        // the other.
        LogCapture log({"gui"});
        // The third argument is the clicked item's name, and the log shows it in place of the
        // bank. Without it the bank's name is logged, as the deletion of "Bank B" in the next test
        // shows.
        Banks().RunMenuChoice(id, "Bank A", "List Packs Filter item 0");
        EXPECT_TRUE(
            log.HasLocatedMessage("gui", CLog::kInfo, "RunMenuChoice", std::string(text) + "List Packs Filter item 0"))
            << text << ::testing::PrintToString(log.Lines());
    }
}

// Without the browser controller a user bank still offers its deletion; the confirmation's "Ok"
// then refuses and the question stays open.
TEST_F(BankLists, AControllerWithoutItsBrowserOffersTheDeletionWhoseConfirmationStaysOpen)
{
    SmartFilledController* controller = Banks().GetController();
    ASSERT_NE(controller, nullptr);
    PresetBrowserController* owner = controller->owner;
    // Takes away the browser controller while the list keeps its own controller. Of the usual four
    // items only the deletion is left, since it alone is offered without the owner.
    controller->owner = nullptr;
    EXPECT_EQ(Ids(Banks().BuildMenu("Bank B")), std::vector<int>{SmartFilledBankImage::kDeleteBank});
    LogCapture log({"gui"});
    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteBank, "Bank B");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kInfo, "RunMenuChoice", "Right-Click - Delete Bank B"));
    EXPECT_EQ(Banks().GetPendingBank(), "Bank B");
    ASSERT_TRUE(Popup().isVisible());
    ClickPopupButton(0);
    EXPECT_TRUE(Popup().isVisible()) << "Ok refuses without the browser controller";
    // Put back before the test ends, so that the page is taken down in the state in which it was
    // built.
    controller->owner = owner;
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Bank A", "Bank B"}));

    // The choice is logged before the popup is looked for.
    SmartFilledBankList unbound("Unbound", FilledItemInfo{});
    // This list has neither controller nor popup. The log line and the pending bank must still
    // appear, which fixes them as the first steps of the choice.
    unbound.RunMenuChoice(SmartFilledBankList::kDeleteBank, "Bank C");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kInfo, "RunMenuChoice", "Right-Click - Delete Bank C"));
    EXPECT_EQ(unbound.GetPendingBank(), "Bank C");
}

// The rename popup's "Ok" closes it whatever the outcome; a refusal shows in the message popup.
TEST_F(BankLists, TheRenamePopupClosesOnOkEvenWhenTheRenameIsRefused)
{
    auto& input = Find<TextInputPopup>("TextInputPopup");
    const struct
    {
        const char* name;
        std::vector<std::string> banks;
        // Says whether the message popup must be showing after Ok. The refused case comes first
        // because it leaves "Bank A" in place for the second one to rename.
        bool refused;
    } cases[] = {{"Factory", {"Bank A", "Bank B"}, true}, {"Bank C", {"Bank B", "Bank C"}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The refusal leaves the message popup open. Without closing it here, the accepted rename
        // would seem to have been refused too.
        Popup().ClosePopup();
        Banks().RunMenuChoice(SmartFilledBankImage::kRenameBank, "Bank A");
        ASSERT_TRUE(input.isVisible());
        EXPECT_EQ(input.GetTitle(), "Please choose a new name for this bank :");
        EXPECT_EQ(input.GetTitleIconComponent()->GetText(), Glyphs::GlyphText(0xE9FE));
        input.GetTextEntry()->GetEditor().setText(c.name);
        // Index 0 is the Ok button of the rename popup. The popup's name must be given, because
        // the helper looks in the message popup by default.
        input.OnButtonClicked(PopupButton(0, "TextInputPopup"));
        EXPECT_FALSE(input.isVisible()) << "Ok closes the rename popup";
        std::vector<std::string> banks = UserBanks();
        // Sorted so that the comparison does not depend on where the library lists a renamed bank.
        std::sort(banks.begin(), banks.end());
        EXPECT_EQ(banks, c.banks);
        EXPECT_EQ(Popup().isVisible(), c.refused);
        if (c.refused)
        {
            EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
        }
    }
}

TEST_F(BankLists, DeletingAndRenamingGoThroughTheBrowserController)
{
    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteBank, "Bank B");
    EXPECT_EQ(Banks().GetPendingBank(), "Bank B");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
              "Are you sure you want to delete bank Bank B ? This will delete any presets it contains. This "
              "process cannot be undone.");
    EXPECT_EQ(Popup().GetTitle(), "Delete") << "the Delete kind";
    EXPECT_EQ(Popup().GetTitleIconComponent()->GetText(), Glyphs::GlyphText(Glyphs::kDelete));
    EXPECT_EQ(PopupButtonText(0), "Ok");
    EXPECT_EQ(PopupButtonText(1), "Cancel");
    // Ok is what deletes the bank; the menu choice above only opened the question.
    ClickPopupButton(0);
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank A"});

    Banks().RunMenuChoice(SmartFilledBankImage::kRenameBank, "Bank A");
    auto& input = Find<TextInputPopup>("TextInputPopup");
    EXPECT_EQ(input.GetTextEntry()->GetText(), "Bank A");
    juce::TextEditor& editor = input.GetTextEntry()->GetEditor();
    editor.setText("");
    // Inserted at the caret because JUCE applies the input filter there and not in setText. Of the
    // 26 characters offered, 25 letters and a slash, 24 are kept.
    editor.insertTextAtCaret(juce::String(std::string(25, 'a')) + "/");
    EXPECT_EQ(editor.getText().length(), 24) << "24 characters at most, none outside the bank alphabet";
    // Calls the popup's confirmation step directly. Its return value tells whether the popup may
    // close, not whether the rename succeeded: the refused names below return true as well.
    EXPECT_TRUE(Banks().OnRenameBankConfirmed("Bank A", "Bank C"));
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});

    EXPECT_TRUE(Banks().OnRenameBankConfirmed("Bank C", "Factory"));
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "This bank name is not allowed.");
    EXPECT_EQ(Popup().GetTitleIconComponent()->GetText(), Glyphs::GlyphText(0xE90E)) << "the Info kind";
    EXPECT_EQ(PopupButtonText(0), "Ok");
    // The second button still exists in the shared popup and is only hidden, so the lookup must
    // not be expected to give null.
    EXPECT_FALSE(PopupButton(1)->isVisible()) << "the Info kind's single button";
    ClickPopupButton(0);
    EXPECT_FALSE(Popup().isVisible()) << "its Ok closes";

    // An empty name is refused with its validity text; the bank stays.
    EXPECT_TRUE(Banks().OnRenameBankConfirmed("Bank C", ""));
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "This bank name cannot be empty.");
    ClickPopupButton(0);

    // Deleting "Factory" is refused by the controller, but the confirmation still closes.
    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteBank, "Factory");
    // Confirms the pending bank, which the menu choice above set to "Factory". True again means
    // that the question may close, while the bank list is unchanged.
    EXPECT_TRUE(Banks().OnDeleteBankConfirmed());
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});

    SmartFilledBankList unbound("Unbound", FilledItemInfo{});
    // Without a controller both confirmations return false, the value that keeps a popup open, and
    // the menu is empty.
    EXPECT_FALSE(unbound.OnDeleteBankConfirmed());
    EXPECT_FALSE(unbound.OnRenameBankConfirmed("Bank C", "Bank D"));
    EXPECT_TRUE(unbound.BuildMenu("Bank C").getNumItems() == 0);
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});
}

// The rename is checked for the current preset's instrument: another user bank's folder of that
// instrument is taken.
TEST_F(BankLists, RenamingOntoAnotherUserBanksFolderIsRefused)
{
    manager.GetEditedPreset().id.instrumentId = kProductInstrumentId; // a preset of no bank, of this product
    // True although nothing is renamed: the refusal is reported in the message popup, and both
    // banks are still listed.
    EXPECT_TRUE(Banks().OnRenameBankConfirmed("Bank A", "Bank B"));
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Bank A", "Bank B"}));
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
              "You are trying to update to an existing preset.\nOperation not permitted.");
}

// A cancel action an earlier user left on the rename popup does not run on the rename's Cancel.
TEST_F(BankLists, TheRenameCancelDropsAnEarlierCancelAction)
{
    auto& input = Find<TextInputPopup>("TextInputPopup");
    bool earlierCancel = false;
    // Plays the part of an earlier user of the shared popup. Opening the rename must replace this
    // action, or Cancel would run it.
    input.SetCancelCallback([&earlierCancel] { earlierCancel = true; });
    Banks().RunMenuChoice(SmartFilledBankImage::kRenameBank, "Bank A");
    ASSERT_TRUE(input.isVisible());
    // A new, allowed name is typed first, so a Cancel that renamed after all would show up as
    // "Bank C" in the list.
    input.GetTextEntry()->GetEditor().setText("Bank C");
    input.OnButtonClicked(PopupButton(1, "TextInputPopup"));
    EXPECT_FALSE(input.isVisible()) << "Cancel closes the rename popup";
    EXPECT_FALSE(earlierCancel) << "the earlier cancel action ran";
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Bank A", "Bank B"})) << "nothing renamed";
}

// The right-click menu opens on a bank item, attached to it and at least as wide, and leaves the
// selection alone; a right-click on anything else opens nothing; a left-click selects the bank.
TEST_F(BankLists, TheRightClickMenuOpensOnlyOnABankItemAttachedToIt)
{
    EditableButton* item = nullptr;
    for (std::size_t i = 0; i < Banks().GetItemCount(); ++i)
        if (Banks().GetItem(i)->GetText() == "Bank A")
            item = Banks().GetItem(i);
    ASSERT_NE(item, nullptr);
    // Has the text and the size of the real item, so only its being no bank item can keep the menu
    // from opening.
    DeclarativeUI::SmartComponent plain("plain");
    plain.SetText("Bank A");
    plain.setSize(item->getWidth(), item->getHeight());
    struct Shown
    {
        juce::Component* target;
        int minimumWidth;
    };
    std::vector<Shown> shown;
    // Records what the menu would be attached to and never reports a choice, as when a menu is
    // dismissed. That is why no bank is pending at the end.
    const MenuRunner::Shower previous = MenuRunner::SetShower(
        [&shown](const juce::PopupMenu&, const juce::PopupMenu::Options& options, std::function<void(int)>) {
            shown.push_back({options.getTargetComponent(), options.getMinimumWidth()});
        });
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const struct
    {
        DeclarativeUI::SmartComponent* clicked;
        juce::ModifierKeys mods;
        std::size_t menus;
        std::vector<std::string> selectedAfter;
    } cases[] = {
        {item, right, 1, {}},             // the menu opens; the bank stays unselected
        {&plain, right, 0, {}},           // not a bank item: nothing
        {item, left, 0, {"Bank A"}},      // a left-click is the list's own: it selects the bank
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clicked->getName() + (c.mods.isRightButtonDown() ? " right" : " left"));
        shown.clear();
        // Clears the selection so that each row shows the effect of its own click alone.
        library->banks.SetSelectedNames({}, false);
        Banks().onSmartComponentClicked(c.clicked, MouseOn(*c.clicked, {2, 2}, {2, 2}, c.mods));
        EXPECT_EQ(library->banks.GetSelectedNames(), c.selectedAfter);
        // Must stop the test on a wrong count, because the lines below read the first entry.
        ASSERT_EQ(shown.size(), c.menus);
        if (c.menus == 1)
        {
            EXPECT_EQ(shown[0].target, item) << "attached to the clicked item";
            // An item of width 0 would make the next check worthless, since 0 is also the minimum
            // width of options that set none.
            EXPECT_GT(item->getWidth(), 0);
            EXPECT_EQ(shown[0].minimumWidth, item->getWidth()) << "at least as wide as the item";
        }
    }
    MenuRunner::SetShower(previous);
    EXPECT_EQ(Banks().GetPendingBank(), "") << "no choice made";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
