// The bank image's import with the real chooser, on a virtual X display: without a platform
// dialog JUCE shows its own chooser window, which must carry the import's title, start from no
// file and offer PNG files only. Dismissing it imports nothing.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledBank.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

// Looks at the desktop's top-level windows only and returns the first chooser found, or null. The
// tests poll it both ways: non-null once the chooser has opened, null once it has gone.
juce::FileChooserDialogBox* ChooserOnDesktop()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
        {
            return box;
        }
    }
    return nullptr;
}

// Depth-first search below the parent, which is not itself tested: each child is checked before
// its own subtree. Null means no browser at any depth.
juce::FileBrowserComponent* BrowserIn(juce::Component& parent)
{
    for (juce::Component* child : parent.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(child))
        {
            return browser;
        }
        if (juce::FileBrowserComponent* inner = BrowserIn(*child))
        {
            return inner;
        }
    }
    return nullptr;
}

class BankImageChooserOnDisplay : public OnVirtualDisplay<BrowserPageGui>
{
protected:
    fs::path images = mTree.MakeDir("images");

    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        library->SetPackImagesFolder(images);
        ASSERT_EQ(BuildPage("", "", DefaultHeader(), "smartfilledbankimage"), "");
    }
    void TearDown() override
    {
        // Cleans up when a failed ASSERT left the chooser open. Cancelling only asks the modal
        // windows to end, so messages are pumped until the window has left the desktop.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        PumpUntil([] { return ChooserOnDesktop() == nullptr; });
    }
};

TEST_F(BankImageChooserOnDisplay, ImportImageAsksForOnePngFileFromNoStartingFile)
{
    auto& banks = Find<SmartFilledBankImage>("List Packs Filter");
    // The chooser does not have to be up when this call returns, hence the polling on the next
    // line.
    banks.RunMenuChoice(SmartFilledBankImage::kImportImage, "Bank A");
    ASSERT_TRUE(PumpUntil([] { return ChooserOnDesktop() != nullptr; })) << "no chooser window on the desktop";

    juce::FileChooserDialogBox& box = *ChooserOnDesktop();
    EXPECT_EQ(box.getName().toStdString(), "Import png Image");
    juce::FileBrowserComponent* browser = BrowserIn(box);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getNumSelectedFiles(), 0) << "no file chosen in advance";
    // JUCE's browser falls back to the working directory when it is given an empty file, so this
    // root shows that no starting file was passed.
    EXPECT_EQ(browser->getRoot().getFullPathName().toStdString(),
              juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString())
        << "where an empty starting file opens";
    EXPECT_FALSE(browser->isSaveMode());

    const fs::path dir = mTree.MakeDir("offered");
    struct Case
    {
        const char* name;
        bool offered;
    };
    // "cover.png.txt" shows that the extension must end the name, and "png" that a bare name
    // without the dot is not enough.
    for (const Case& c : {Case{"cover.png", true}, Case{"cover.jpg", false}, Case{"cover.png.txt", false},
                          Case{"png", false}})
    {
        const juce::File file((dir / c.name).string());
        ASSERT_TRUE(file.create());
        EXPECT_EQ(browser->isFileSuitable(file), c.offered) << c.name;
    }

    // Result 0 is JUCE's value for a cancelled dialog. The window closes through the message loop,
    // so box must not be used after this line.
    box.exitModalState(0);
    EXPECT_TRUE(PumpUntil([] { return ChooserOnDesktop() == nullptr; })) << "the dismissed chooser stays open";
    EXPECT_FALSE(fs::exists(images / "Bank A.png")) << "a dismissed chooser imports nothing";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
