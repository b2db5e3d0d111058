// The bank lists on the browser page over a real preset library: which banks offer a menu and
// which items, the bank image's import and removal, and deleting and renaming through the
// browser controller.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledBank.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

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
        juce::Image image(juce::Image::ARGB, width, height, true);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x), 0, 0));
        const juce::File file(path.string());
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
        return file;
    }
    void Import(const std::string& bank, const juce::File& file)
    {
        Banks().SetImageChooser([file](std::function<void(const juce::File&)> chosen) { chosen(file); });
        Banks().RunMenuChoice(SmartFilledBankImage::kImportImage, bank);
    }
    std::vector<std::string> UserBanks() { return library->ListPackNames(1); }
};

TEST_F(BankLists, FactoryBanksOfferNoMenuAndEveryOtherBankOffersItsDeletion)
{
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
        for (const bool soundDesign : {false, true})
        {
            manager.soundDesign = soundDesign;
            EXPECT_EQ(Ids(Banks().BuildMenu(c.bank)), c.ids) << c.bank << (soundDesign ? " in sound design" : "");
        }
    }
    manager.soundDesign = false;
    EXPECT_EQ(Banks().getHelpText(), ": preset bank. Navigate through banks with Tab, Press Enter to select "
                                     "one or Escape to stop browsing.");
    Import("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    EXPECT_EQ(Ids(Banks().BuildMenu("Bank A")), (std::vector<int>{1, 2, 3, 4, 5})) << "an image to delete";
}

TEST_F(BankLists, AnImportedImageIsItsCentredSquareAndDeletingItRemovesTheFile)
{
    const fs::path stored = images / "Bank A.png";
    for (const auto& [width, height, side] : {std::tuple{300, 200, 200}, std::tuple{201, 100, 100}})
    {
        Import("Bank A", WriteImage(mTree.Path("pic" + std::to_string(width) + ".png"), width, height));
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
    Banks().StoreBankImage("../x", (images / "../x.png").generic_string(), square);
    EXPECT_FALSE(fs::exists(images.parent_path() / "x.png"));
    EXPECT_TRUE(log.Contains("No image stored for the bank \"../x\""));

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
    Import("Bank B", picture);
    EXPECT_TRUE(fs::is_directory(images / "Bank B.png")) << "an empty folder in the image's place stays";
    const fs::path linked = mTree.Path("linked.txt");
    { std::ofstream(linked) << "keep"; }
    fs::create_symlink(linked, images / "Bank A.png");
    Import("Bank A", picture);
    EXPECT_TRUE(fs::is_symlink(images / "Bank A.png"));
    EXPECT_EQ(fs::file_size(linked), 4u) << "the link's target is untouched";
    EXPECT_TRUE(log.Contains("is no file: not replaced"));

    // A failing write keeps the image that was there.
    fs::remove(images / "Bank A.png");
    Import("Bank A", picture);
    const auto before = fs::file_size(images / "Bank A.png");
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    Import("Bank A", WriteImage(mTree.Path("big.png"), 300, 200));
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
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
    std::string damaged(static_cast<const char*>(bytes.getData()), bytes.getSize());
    damaged.replace(damaged.find("IEND"), 4, "IENX");
    const juce::File bad(mTree.Path("bad.png"));
    bad.replaceWithData(damaged.data(), damaged.size());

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
        SmartFilledController gone;
        orphan.SetController(&gone);
    }
    orphan.ImportImage("Bank A", WriteImage(mTree.Path("pic.png"), 30, 20));
    EXPECT_FALSE(fs::exists(images / "Bank A.png"));
    EXPECT_TRUE(log.HasLocatedMessage("preset", CLog::kError, "ImportImage",
                                      "could not find bank image for : . error : The preset Browser "
                                      "Controller hasn't been created yet"))
        << ::testing::PrintToString(log.Lines());
}

// A stored image tells the list, which refreshes its controller's views; a removed one refreshes
// them directly and tells nobody.
TEST_F(BankLists, AStoredImageIsAnnouncedAndARemovedOneOnlyRefreshes)
{
    struct CountingController : SmartFilledController
    {
        int refreshes = 0;
        void RefreshViews() override { ++refreshes; }
    } controller;
    controller.owner = library;
    struct WatchedBankList : SmartFilledBankList
    {
        using SmartFilledBankList::SmartFilledBankList;
        std::vector<std::string> changed;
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
    EXPECT_EQ(controller.refreshes, 2);
}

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
        c.list->SetKeyboardNavigation(c.navigation);
        const std::unique_ptr<juce::AccessibilityHandler> handler = c.list->createAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->getRole(), c.role);
    }
}

TEST_F(BankLists, ARightClickOnABankItemRunsItsMenuAndLogsTheClickedItem)
{
    EditableButton* item = nullptr;
    for (std::size_t i = 0; i < Banks().GetItemCount(); ++i)
        if (Banks().GetItem(i)->GetText() == "Bank B")
            item = Banks().GetItem(i);
    ASSERT_NE(item, nullptr);
    const MenuRunner::Shower previous = MenuRunner::SetShower(
        [](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            done(SmartFilledBankImage::kDeleteBank);
        });
    LogCapture log({"gui"});
    Banks().onSmartComponentClicked(item, MouseOn(*item, {2, 2}, {2, 2}, juce::ModifierKeys::rightButtonModifier));
    MenuRunner::SetShower(previous);
    EXPECT_EQ(Banks().GetPendingBank(), "Bank B");
    EXPECT_TRUE(log.Contains("Right-Click - Delete " + item->getName().toStdString())) << item->getName();
}

TEST_F(BankLists, DeletingAndRenamingGoThroughTheBrowserController)
{
    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteBank, "Bank B");
    EXPECT_EQ(Banks().GetPendingBank(), "Bank B");
    EXPECT_NE(Popup().GetMessageComponent()->GetText().find("delete bank Bank B ?"), std::string::npos);
    ClickPopupButton(0);
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank A"});

    Banks().RunMenuChoice(SmartFilledBankImage::kRenameBank, "Bank A");
    auto& input = Find<TextInputPopup>("TextInputPopup");
    EXPECT_EQ(input.GetTextEntry()->GetText(), "Bank A");
    juce::TextEditor& editor = input.GetTextEntry()->GetEditor();
    editor.setText("");
    editor.insertTextAtCaret(juce::String(std::string(25, 'a')) + "/");
    EXPECT_EQ(editor.getText().length(), 24) << "24 characters at most, none outside the bank alphabet";
    EXPECT_TRUE(Banks().ApplyBankRename("Bank A", "Bank C"));
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});

    EXPECT_TRUE(Banks().ApplyBankRename("Bank C", "Factory"));
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "This bank name is not allowed.");
    ClickPopupButton(0);

    // An empty name is refused with its validity text; the bank stays.
    EXPECT_TRUE(Banks().ApplyBankRename("Bank C", ""));
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});
    EXPECT_EQ(Popup().GetTitle(), "Operation canceled");
    EXPECT_FALSE(Popup().GetMessageComponent()->GetText().empty());
    EXPECT_NE(Popup().GetMessageComponent()->GetText(), "This bank name is not allowed.");
    ClickPopupButton(0);

    // Deleting "Factory" is refused by the controller, but the confirmation still closes.
    Banks().RunMenuChoice(SmartFilledBankImage::kDeleteBank, "Factory");
    EXPECT_TRUE(Banks().DeleteBankConfirmed());
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});

    SmartFilledBankList unbound("Unbound", FilledItemInfo{});
    EXPECT_FALSE(unbound.DeleteBankConfirmed());
    EXPECT_FALSE(unbound.ApplyBankRename("Bank C", "Bank D"));
    EXPECT_TRUE(unbound.BuildMenu("Bank C").getNumItems() == 0);
    EXPECT_EQ(UserBanks(), std::vector<std::string>{"Bank C"});
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
