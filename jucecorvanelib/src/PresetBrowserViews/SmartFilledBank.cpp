// The bank lists' context menu and its actions.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledBank.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;
using DeclarativeUI::SmartComponent;

namespace
{
namespace fs = std::filesystem;

// Shows a context menu on a right-clicked bank item and carries out its choices: delete, rename,
// export, and storing or removing a square PNG image. The click runs through BuildMenu to
// RunMenuChoice, which goes on through popups, the toolbar or StoreBankImage. The browser
// controller is looked up again at each step rather than kept, and callbacks that act on the list
// later hold a SafePointer to it, since it may be gone by then. The bank to delete waits in
// mPendingBank, while rename and image import carry the bank name in their callbacks.
bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void ChooseImageFile(std::function<void(const juce::File&)> chosen)
{
    // launchAsync returns at once, so the callback captures the shared pointer to keep the chooser
    // alive until the dialog has ended.
    auto chooser = std::make_shared<juce::FileChooser>("Import png Image", juce::File(), "*.png");
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [chooser, chosen](const juce::FileChooser& done) {
                             // A dismissed dialog gives no results, and `chosen` is then not
                             // called at all.
                             const juce::Array<juce::File> files = done.getResults();
                             if (!files.isEmpty())
                                 chosen(files.getFirst());
                         });
}

/// A menu item with its icon, one glyph of the icon font.
juce::PopupMenu::Item IconItem(juce::Component& list, int id, const std::string& text, char32_t glyph)
{
    juce::PopupMenu::Item item(Utf8ToJuce(text));
    item.itemID = id;
    // Under another look and feel the item keeps its text and gets no icon.
    if (dynamic_cast<BaseLookAndFeel*>(&list.getLookAndFeel()) != nullptr)
    {
        // The icon is optional: an exception while it is built is logged and the item still goes
        // into the menu.
        try
        {
            auto icon = std::make_unique<juce::DrawableText>();
            icon->setText(Utf8ToJuce(Glyphs::GlyphText(glyph)));
            icon->setFont(Glyphs::IconFont().withHeight(20.0f), true);
            icon->setJustification(juce::Justification::centred);
            icon->setColour(list.findColour(juce::PopupMenu::textColourId));
            // The three points are the top left, top right and bottom left corners, which makes a
            // 20 by 20 square, as high as the font.
            icon->setBoundingBox(juce::Parallelogram<float>({0.0f, 0.0f}, {20.0f, 0.0f}, {0.0f, 20.0f}));
            item.image = std::move(icon);
        }
        catch (const std::exception& e)
        {
            CLOG("gui", CLog::kWarning, "A bank menu item without its icon: ", e.what());
        }
    }
    return item;
}

/// Removes a regular file at `path`; anything else there stays (false).
bool RemoveRegularFile(const fs::path& path)
{
    std::error_code error;
    // symlink_status looks at a link itself and not at its target, so a link to a regular file is
    // refused below like a folder is.
    const fs::file_status status = fs::symlink_status(path, error);
    // Nothing at the path counts as success, because the wanted state is already reached.
    if (!fs::exists(status))
        return true;
    if (!fs::is_regular_file(status))
    {
        CLOG("preset", CLog::kError, "The bank image ", path.generic_string(), " is no file: left as it is");
        return false;
    }
    // remove returns false without an error when the file vanished after the check above; that
    // still counts as removed, and only a real error gives false.
    return fs::remove(path, error) || !error;
}

/// Writes `image` as PNG at `path` through an atomic write; a folder, link or other non-file
/// standing there is refused (false, logged) and left as it is.
bool WritePng(const fs::path& path, const juce::Image& image)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A link fails this test even when it points to a regular file, so the write does not go
    // through it.
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        CLOG("preset", CLog::kError, "The bank image ", path.generic_string(), " is no file: not replaced");
        return false;
    }
    // The PNG is encoded in memory first, so a failed encoding returns before the file on disk is
    // touched.
    juce::MemoryOutputStream stream;
    if (!juce::PNGImageFormat().writeImageToStream(image, stream))
        return false;
    // The view points into the stream's own buffer, which holds binary data with zero bytes; the
    // length must therefore be passed along, and the stream must live until the write returns.
    return WriteFileAtomically(path.string(),
                               std::string_view(static_cast<const char*>(stream.getData()), stream.getDataSize()));
}
} // namespace

template <class T> bool ISmartFilledBank<T>::IsFactoryBank(const std::string& name)
{
    return IsMainFactoryBank(name) || name == kVintageFactoryBankName || name == kLibraryFactoryBankName;
}

// Gives null in two cases that callers treat alike: the list has no controller yet, or the
// controller's owner is not a PresetLibraryController. BuildMenu alone tells them apart.
template <class T> PresetLibraryController* ISmartFilledBank<T>::Library() const
{
    const SmartFilledController* controller = T::GetController();
    return controller != nullptr ? dynamic_cast<PresetLibraryController*>(controller->owner) : nullptr;
}

template <class T> MessagePopup* ISmartFilledBank<T>::Popup() const
{
    return dynamic_cast<MessagePopup*>(T::mMessagePopup);
}

template <class T>
void ISmartFilledBank<T>::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
    {
        T::onSmartComponentClicked(component, event);
        return;
    }
    // A right click on anything but an EditableButton ends here and is not passed on to the base
    // list.
    auto* item = dynamic_cast<EditableButton*>(component);
    if (item == nullptr)
        return;
    const std::string bank = item->GetText();
    const std::string clicked = item->getName().toStdString();
    const juce::PopupMenu menu = BuildMenu(bank);
    // An empty menu, as for a factory bank, is not opened; the right click is still used up.
    if (menu.getNumItems() == 0)
        return;
    // The choice comes back through a callback, when the list may have been deleted. The two names
    // are captured by value, so they do not depend on the item still showing the same bank.
    const juce::Component::SafePointer<juce::Component> self(this);
    MenuRunner::Show(menu, *item,
                     [self, bank, clicked](int id) {
                         if (auto* list = dynamic_cast<ISmartFilledBank*>(self.getComponent()))
                             list->RunMenuChoice(id, bank, clicked);
                     },
                     juce::PopupMenu::Options().withTargetComponent(item).withMinimumWidth(item->getWidth()));
}

// Builds the menu in stages: nothing for a factory bank, the deletion alone for a bank the library
// does not list, and rename, export and image import on top for a listed one.
template <class T> juce::PopupMenu ISmartFilledBank<T>::BuildMenu(const std::string& bank)
{
    juce::PopupMenu menu;
    if (IsFactoryBank(bank))
        return menu;
    PresetLibraryController* library = nullptr;
    try
    {
        // A missing list controller gives an empty menu, whereas a controller without a library
        // still gives the deletion further down.
        if (T::GetController() == nullptr)
        {
            CLOG("gui", CLog::kError, T::GetName(), ": no bank menu before the list has its controller");
            return menu;
        }
        library = Library();
    }
    catch (const std::exception& e)
    {
        CLOG("gui", CLog::kError, T::GetName(), ": no bank menu, ", e.what());
        return menu;
    }
    // Every bank but the factory ones offers its deletion, with or without the browser
    // controller: the controller refuses a bank it does not know and the factory bank itself,
    // and without it the confirmation stays open.
    menu.addItem(IconItem(*this, kDeleteBank, "Delete bank " + bank, Glyphs::kDelete));
    if (library == nullptr || !Contains(library->ListPackNames(1), bank))
    {
        return menu;
    }
    menu.addItem(IconItem(*this, kRenameBank, "Rename bank " + bank, Glyphs::kPencil));
    menu.addItem(IconItem(*this, kExportBank, "Export bank " + bank, Glyphs::kExport));
    menu.addItem(IconItem(*this, kImportImage, "Import image", Glyphs::kImportImage));
    std::error_code error;
    // "Delete image" appears only while the file exists. The overload with an error code makes a
    // failed check count as absent instead of throwing.
    if (const auto image = library->GetBankImagePath(bank); image && fs::exists(*image, error))
        menu.addItem(IconItem(*this, kDeleteImage, "Delete image", Glyphs::kDelete));
    return menu;
}

// Runs the choice `id` for `bank`. `clicked` serves the log lines only; the actions themselves use
// `bank`.
template <class T> void ISmartFilledBank<T>::RunMenuChoice(int id, const std::string& bank, const std::string& clicked)
{
    const std::string& logged = clicked.empty() ? bank : clicked;
    // Without the browser controller only the deletion and the rename can start; their popups'
    // actions then refuse.
    PresetLibraryController* library = Library();
    const std::optional<fs::path> image = library != nullptr ? library->GetBankImagePath(bank) : std::nullopt;
    // Without a library or a path for the bank this stays empty, and StoreBankImage then refuses
    // to do anything.
    const std::string imagePath = image ? image->generic_string() : std::string();
    switch (id)
    {
    case kDeleteBank:
        CLOG("gui", CLog::kInfo, "Right-Click - Delete ", logged);
        // The confirmation's button does not carry the name; OnDeleteBankConfirmed reads it from
        // here. It must be set before the popup opens, and a later delete choice overwrites it.
        mPendingBank = bank;
        if (MessagePopup* popup = Popup())
        {
            popup->SetType(IMessagePopup::kDelete);
            popup->SetMessage("Are you sure you want to delete bank " + bank +
                              " ? This will delete any presets it contains. This process cannot be undone.");
            const juce::Component::SafePointer<juce::Component> self(this);
            // The returned value tells the popup whether it may close, so a deletion that could
            // not start returns false.
            popup->SetButton(0, "Ok", true, [self] {
                auto* list = dynamic_cast<ISmartFilledBank*>(self.getComponent());
                return list != nullptr && list->OnDeleteBankConfirmed();
            }, true);
            popup->SetButton(1, "Cancel", true, [] { return true; }, true);
            popup->OpenPopup();
        }
        break;
    case kRenameBank:
        if (TextInputPopup* popup = T::mTextInputPopup)
        {
            popup->SetMessage("");
            popup->SetTitle("Please choose a new name for this bank :");
            popup->SetTitleIcon(Glyphs::GlyphText(Glyphs::kPencil));
            if (TextBox* entry = popup->GetTextEntry())
            {
                // The entry starts with the current name, so a small correction needs no retyping;
                // the restriction limits input to 24 characters from the allowed set.
                entry->SetTextBoxText(bank);
                entry->SetInputRestriction(kBankNameLength, kBankNameCharacters);
            }
            const juce::Component::SafePointer<juce::Component> self(this);
            // The old name is captured here and does not use mPendingBank, so a rename and a
            // pending deletion cannot mix up their banks. The callback returns true either way, as
            // a refused name is reported in the message popup.
            popup->SetValidateCallback([self, bank](const std::string& name) {
                if (auto* list = dynamic_cast<ISmartFilledBank*>(self.getComponent()))
                    list->OnRenameBankConfirmed(bank, name);
                return true;
            });
            popup->SetCancelCallback({});
            popup->SetButton(1, "Cancel", true, {}, true);
            popup->OpenPopup();
        }
        break;
    case kExportBank:
        CLOG("gui", CLog::kInfo, "Right-Click - Export ", logged);
        // The export is the toolbar's work; without a library or a toolbar of this type only the
        // log line remains.
        if (library != nullptr)
        {
            if (auto* toolbar = dynamic_cast<BrowserToolbarPreset*>(library->GetToolbar()))
            {
                toolbar->ExportBank(bank);
            }
        }
        break;
    case kImportImage:
        CLOG("gui", CLog::kInfo, "Right-Click - Import Pack Image ", logged);
        {
            // A chooser set through SetImageChooser takes precedence over the native dialog.
            // Either may answer late, hence the SafePointer.
            const juce::Component::SafePointer<juce::Component> self(this);
            (mChooseImage ? mChooseImage : ChooseImageFile)([self, bank](const juce::File& file) {
                if (auto* list = dynamic_cast<ISmartFilledBank*>(self.getComponent()))
                    list->ImportImage(bank, file);
            });
        }
        break;
    case kDeleteImage:
        // A default-constructed image is invalid, which StoreBankImage takes as the request to
        // remove the file.
        StoreBankImage(bank, imagePath, juce::Image());
        break;
    // Ids outside the enum, such as 0, change nothing.
    default:
        break;
    }
}

template <class T> void ISmartFilledBank<T>::ImportImage(const std::string& bank, const juce::File& file)
{
    // Declared outside the try block so that the catch can name the path; it is still empty if the
    // failure came before the path was known.
    std::string imagePath;
    try
    {
        PresetLibraryController* library = Library();
        const std::optional<fs::path> image = library != nullptr ? library->GetBankImagePath(bank) : std::nullopt;
        imagePath = image ? image->generic_string() : std::string();
        const std::string source = file.getFullPathName().toStdString();
        const juce::Image loaded = CorvaneImageManager::DecodeImage(ReadFileToString(source), source);
        // The shorter side gives the square: 300 by 200 pixels give a side of 200 cut from (50,
        // 0). An image that could not be decoded gives 0, and the bank keeps the image it has.
        const int side = loaded.isValid() ? std::min(loaded.getWidth(), loaded.getHeight()) : 0;
        if (side <= 0)
            return;
        // getClippedImage only refers to a section of the loaded pixels; createCopy gives the
        // square pixel data of its own. An odd difference is halved downwards, so 301 by 200 also
        // starts at 50 and loses one more pixel on the right.
        const juce::Image square = loaded.getClippedImage(
            {(loaded.getWidth() - side) / 2, (loaded.getHeight() - side) / 2, side, side}).createCopy();
        StoreBankImage(bank, imagePath, square);
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "could not find bank image for : ", imagePath, ". error : ", e.what());
    }
}

template <class T>
void ISmartFilledBank<T>::StoreBankImage(const std::string& bank, const std::string& imagePath, const juce::Image& image)
{
    PresetLibraryController* library = Library();
    const std::optional<fs::path> expected = library != nullptr ? library->GetBankImagePath(bank) : std::nullopt;
    // The path is worked out again from the bank name and must equal the one passed in, so only
    // the bank's own image file can be written or removed here.
    if (!expected || imagePath.empty() || fs::u8path(imagePath) != *expected)
    {
        CLOG("preset", CLog::kError, "No image stored for the bank \"", bank, "\": no bank image path for it");
        return;
    }
    const fs::path path = *expected;
    if (image.isValid())
    {
        if (!WritePng(path, image))
            CLOG("preset", CLog::kError, "could not write the bank image ", imagePath);
    }
    else
        RemoveRegularFile(path);
    // The cached pictures are dropped after the file has changed and before the views refresh.
    // With another order a redraw could bring back the old picture.
    CorvaneImageManager::GetInstance().RemoveImage(imagePath);
    juce::ImageCache::releaseUnusedImages();
    T::mImageCache.erase(bank);
    // A stored image goes to the list's own hook, which may reload it; after a removal there is
    // nothing to load, and refreshing the views is enough.
    if (image.isValid())
        OnBankImageChanged(imagePath);
    else if (SmartFilledController* controller = T::GetController())
        controller->RefreshViews();
}

template <class T> bool ISmartFilledBank<T>::OnDeleteBankConfirmed()
{
    PresetLibraryController* library = Library();
    if (library == nullptr)
        return false;
    // The name stays in mPendingBank afterwards. The true below means that the controller was
    // asked, not that the bank is gone.
    library->DeleteBank(mPendingBank);
    return true;
}

template <class T> bool ISmartFilledBank<T>::OnRenameBankConfirmed(const std::string& oldName, const std::string& newName)
{
    PresetLibraryController* library = Library();
    if (library == nullptr)
        return false;
    // The key is the id as unsigned decimal text, so 7 becomes "7" and the text never has a minus
    // sign.
    const std::string instrument = std::to_string(static_cast<std::uint32_t>(library->GetCurrentPresetId().instrumentId));
    // Both records carry the same instrument and differ only in the bank name, so the check sees
    // nothing but the change of bank.
    PresetInfo renamed;
    renamed.bankName = newName;
    renamed.instrumentKey = instrument;
    PresetInfo current;
    current.bankName = oldName;
    current.instrumentKey = instrument;
    std::string refusal;
    if (library->ValidatePresetInfoChange(renamed, current, refusal))
        library->RenameBank(oldName, newName);
    else
        ShowOperationCanceled(refusal);
    // True also after a refused name: it says that a controller was there, and the refusal has
    // been handed to ShowOperationCanceled.
    return true;
}

template <class T> void ISmartFilledBank<T>::ShowOperationCanceled(const std::string& text)
{
    // This is the popup that also asks for the deletion, so type, title, message and the first
    // button are set anew. Without a popup the text is dropped.
    MessagePopup* popup = Popup();
    if (popup == nullptr)
        return;
    popup->SetType(IMessagePopup::kInfo);
    popup->SetTitle("Operation canceled");
    popup->SetMessage(text);
    popup->SetButton(0, "Ok", true, [] { return true; }, true);
    popup->OpenPopup();
}

// The member definitions are in this source file, so each base list needs an instantiation here; a
// new one without it would fail to link.
template class ISmartFilledBank<SmartFilledComponent>;
template class ISmartFilledBank<SmartFilledWithImage>;

// ---- the two lists ----------------------------------------------------------------------------

SmartFilledBankList* SmartFilledBankList::Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    return Made(new SmartFilledBankList(name, info), shared);
}

void SmartFilledBankList::OnBankImageChanged(const std::string&)
{
    // The path is not needed, since this list reloads no picture and only has its views refreshed.
    if (SmartFilledController* controller = GetController())
        controller->RefreshViews();
}

SmartFilledBankImage* SmartFilledBankImage::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    const ImageAttributes image = ReadImageAttributes(element, shared);
    return Made(new SmartFilledBankImage(name, info, image), shared);
}

void SmartFilledBankImage::OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching)
{
    // The base updates the item first; the help text then goes on the list itself, not on the
    // item.
    SmartFilledWithImage::OnElementUpdated(item, name, selected, matching);
    setHelpText(kHelpText);
}

std::unique_ptr<juce::AccessibilityHandler> SmartFilledBankImage::createAccessibilityHandler()
{
    return CreateAccessibilityHandlerWithRole(juce::AccessibilityRole::ignored);
}

void SmartFilledBankImage::OnBankImageChanged(const std::string& imagePath)
{
    // StoreBankImage has already dropped the old picture, so the new one is loaded before the
    // refresh makes the items ask for it.
    CorvaneImageManager::GetInstance().ReloadImage(imagePath);
    if (SmartFilledController* controller = GetController())
        controller->RefreshViews();
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
