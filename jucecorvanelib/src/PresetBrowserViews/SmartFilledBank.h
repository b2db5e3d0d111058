#pragma once

// The browser's bank lists: a filter list of banks whose user banks have a context menu to
// delete or rename the bank, export it, and give it a square image or remove that image. The
// work on files and rows is the browser controller's. Message thread only.

#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"

#include <functional>
#include <string>

namespace juce
{
class File;
class Image;
}

namespace Corvane::JuceCorvaneLib
{

class EditableButton;
class MessagePopup;
class PresetLibraryController;

template <class T> class ISmartFilledBank : public T
{
public:
    /// Asks for one image file and hands it over (a default file when dismissed); the test seam
    /// of the native chooser.
    using ImageChooser = std::function<void(std::function<void(const juce::File&)> chosen)>;

    enum MenuItem : int
    {
        kDeleteBank = 1,
        kRenameBank,
        kExportBank,
        kImportImage,
        kDeleteImage,
    };
    static constexpr int kBankNameLength = 24;
    static constexpr const char* kBankNameCharacters = kAllowedNameCharacters.data();

    using T::T;

    /// "Factory", "Vintage Factory" and the preset library's factory bank.
    static bool IsFactoryBank(const std::string& name);

    /// A right click on a bank item opens its menu; other clicks go to the list.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// The confirmation's "Ok": the pending bank to the controller; false without one.
    bool OnDeleteBankConfirmed();
    /// The rename popup's "Ok": the change checked, then the controller renames; a refusal is
    /// shown. False without a controller.
    bool OnRenameBankConfirmed(const std::string& oldName, const std::string& newName);
    void ShowOperationCanceled(const std::string& text);
    /// Writes `image` as the bank's image, or removes the image when it is not valid, then
    /// refreshes. A bank name that is no single path component touches nothing.
    void StoreBankImage(const std::string& bank, const std::string& imagePath, const juce::Image& image);
    /// Shown once an image has been stored at `imagePath`.
    virtual void OnBankImageChanged(const std::string& imagePath) = 0;

    /// The menu of a bank item: empty for factory banks and before the list has its controller;
    /// only the deletion when the controller has no browser controller or the bank is no user bank.
    juce::PopupMenu BuildMenu(const std::string& bank);
    /// `clicked`: the name of the clicked item, which the logs name (the bank's when empty).
    void RunMenuChoice(int id, const std::string& bank, const std::string& clicked = {});
    /// Imports `file` as the bank's image: its centred square.
    void ImportImage(const std::string& bank, const juce::File& file);
    const std::string& GetPendingBank() const noexcept { return mPendingBank; }
    void SetImageChooser(ImageChooser chooser) { mChooseImage = std::move(chooser); }

private:
    PresetLibraryController* Library() const;
    MessagePopup* Popup() const;

    std::string mPendingBank;
    ImageChooser mChooseImage;
};

/// The "smartfilledbanklist" element: a bank list of plain items.
class SmartFilledBankList : public ISmartFilledBank<SmartFilledComponent>
{
public:
    using ISmartFilledBank<SmartFilledComponent>::ISmartFilledBank;
    static SmartFilledBankList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    void OnBankImageChanged(const std::string& imagePath) override;
};

/// The "smartfilledbankimage" element: a bank list whose items show the bank's image.
class SmartFilledBankImage : public ISmartFilledBank<SmartFilledWithImage>
{
public:
    static constexpr const char* kHelpText =
        ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop browsing.";

    using ISmartFilledBank<SmartFilledWithImage>::ISmartFilledBank;
    static SmartFilledBankImage* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    void OnBankImageChanged(const std::string& imagePath) override;
    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching) override;
    /// The list itself is ignored by assistive technology, whatever its keyboard navigation.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace Corvane::JuceCorvaneLib
