/*
 * Shows the playlists as a column of entries and turns clicks, context-menu choices, slots and
 * drops into calls on the playlist controller, which holds the list and the name of the current
 * playlist. Rebuild creates the entries from the controller's list; UpdateChildrenBounds then
 * places them and refreshes which one is lit. Popups can stay open after the call that opened
 * them, so their callbacks hold a SafePointer and a copy of the name instead of an entry. Presets
 * dragged over an entry open its playlist after a short hover, and dropping them there adds them
 * to it. A separate button creates playlists, either empty or filled with selected or dropped
 * presets.
 */
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistsMenu.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsDrag.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cmath>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;
using DeclarativeUI::SmartComponent;

namespace
{

/// Where the export chooser starts: the user's documents folder, else the home folder.
juce::File ExportFolder()
{
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

} // namespace

// ---- the menu -----------------------------------------------------------------------------------

PlaylistsMenu::PlaylistsMenu(const std::string& name, IPresetManager* presetManager, IPlaylistController* controller)
    : UserPresetsViewBase(name), mController(controller), mPresetManager(presetManager)
{
    mDrawSeparators = false;
    if (mController == nullptr)
        return;
    // Registered before ReloadPlaylists, so the controller already knows this menu when the list
    // is read again. It is a raw pointer, which the destructor has to clear.
    mController->menu = this;
    if (!mController->currentPlaylistName.empty())
    {
        EmitOpenPlaylistsView();
        // InitAfterAllGUILoaded reads this flag to emit the signal again and to restore the
        // current entry once the GUI is loaded.
        mController->playlistShown = true;
    }
    mController->ReloadPlaylists();
}

PlaylistsMenu::~PlaylistsMenu()
{
    stopTimer();
    // The lifetime test comes before the controller is touched. The pointer is cleared only while
    // it still names this menu, because a newer menu may have registered itself in the meantime.
    if (mController != nullptr && IsControllerAlive() && mController->menu == this)
        mController->menu = nullptr;
}

// The unique_ptr frees the menu if reading the attributes throws; on success the caller receives
// ownership.
PlaylistsMenu* PlaylistsMenu::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    PresetBrowserController& browser = RequireBrowserController(shared);
    auto menu = std::make_unique<PlaylistsMenu>(name, browser.GetPresetManager(), browser.GetPlaylistController());
    menu->SetControllerLifetime(browser.GetLifetime());
    ReadAttributes(*menu, element, shared);
    menu->mIcon = Button::GetIconAttribute(element, shared);
    menu->mHasIcon = true;
    return menu.release();
}

void PlaylistsMenu::InitAfterAllGUILoaded()
{
    UserPresetsViewBase::InitAfterAllGUILoaded();
    setVisible(true);
    if (mController == nullptr)
        return;
    Rebuild(true);
    if (mController->playlistShown)
    {
        EmitOpenPlaylistsView();
        mController->SetSelectedEntry(mController->currentEntry, false);
    }
}

// With `recreate` the entries are deleted and built again from the controller's list, so pointers
// to old entries must not be used afterwards. Without it the entries stay and only their layout
// and look are refreshed.
void PlaylistsMenu::Rebuild(bool recreate)
{
    if (recreate)
    {
        ClearItems();
        // An index into the old list may mean another playlist in the new one, so the explicit
        // selection goes with the old entries.
        mExplicitSelection = -1;
        if (mController != nullptr)
            for (const PlaylistInfo& playlist : mController->playlists)
            {
                // The item count grows with each AddItem below, so the entries are named
                // "_Item_0", "_Item_1" and so on. Each entry keeps its playlist's name, which the
                // context menu and the drops use later.
                auto item = std::make_unique<PlaylistDetailComponent>(
                    ADrawable::GetName() + "_Item_" + std::to_string(GetItemCount()), playlist.name, playlist.index);
                item->SetText(playlist.name);
                if (!item->Text().GetEllipsize())
                {
                    item->Text().SetEllipsize(true);
                    item->repaint();
                }
                if (mHasIcon)
                    item->SetIconAttributes(mIcon);
                AddItem(std::move(item));
            }
    }
    UpdateChildrenBounds();
}

// Stacks the visible entries from the top and fits the menu's height to them. With an item height
// of 30, a spacing of 2 and a scale of 1.5, three visible entries are 45 high and start at 0, 48
// and 96; no gap follows the last one, so the menu becomes 141 high.
void PlaylistsMenu::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float scale = GetScale();
    const int h = static_cast<int>(static_cast<float>(mItemHeight) * scale);
    int y = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        Button& item = *mItems[i];
        if (!item.isVisible())
            continue;
        item.SetTextFont(Text().GetFontObject(), true);
        PlaceItem(item, y, h);
        item.repaint();
        y += h;
        if (i + 1 < mItems.size())
            y += static_cast<int>(mItemSpacing * scale);
    }
    // An empty menu is one entry high.
    const int height = std::max(y, h);
    // A height of zero, as an empty menu with a zero scaled item height would give, is not
    // applied.
    if (height != getHeight() && height > 0)
        setSize(getWidth(), height);
    RefreshItemStates();
    repaint();
}

// A non-negative index overrides both the drop target and the current playlist in IsItemSelected;
// -1 hands the choice back to them.
void PlaylistsMenu::SetSelectedIndex(int index)
{
    if (index == mExplicitSelection)
        return;
    mExplicitSelection = index;
    RefreshItemStates();
}

void PlaylistsMenu::EmitOpenPlaylistsView()
{
    Emit(mOpenPlaylistsView);
}

// The first rule that applies decides alone: explicit selection, then drop target, then current
// playlist. With an explicit selection of 2 and a valid drop over entry 1, only entry 2 is lit.
bool PlaylistsMenu::IsItemSelected(int index) const
{
    if (mExplicitSelection >= 0)
        return index == mExplicitSelection;
    if (mDropValid)
        return index == mDropIndex;
    // The comparison is by name, so the current playlist stays lit when its position in the list
    // changes. The range test must precede the access, since the entries may not match the
    // controller's list at that moment. Once playlistShown is false, no entry is lit by this rule.
    if (mController != nullptr && mController->playlistShown && !mController->currentPlaylistName.empty() &&
        index >= 0 && static_cast<std::size_t>(index) < mController->playlists.size())
        return mController->playlists[static_cast<std::size_t>(index)].name == mController->currentPlaylistName;
    return false;
}

// An empty name leaves the current playlist as it is; the layout and the lit entry are refreshed
// either way.
void PlaylistsMenu::SelectItem(int index)
{
    if (mController == nullptr)
        return;
    const std::string name = mController->GetPlaylist(index).name;
    if (!name.empty())
        mController->SetCurrentPlaylist(name);
    UpdateChildrenBounds();
}

void PlaylistsMenu::DeletePlaylist(const std::string& name)
{
    if (mController == nullptr)
        return;
    // Copied before the delete, because the controller may change its current name while deleting.
    // The test below needs the name from before, so that the view switches to all sounds only when
    // the current playlist was the one deleted.
    const std::string current = mController->currentPlaylistName;
    mController->DeletePlaylist(name);
    if (name == current)
        Emit(mOpenAllSoundsView);
}

void PlaylistsMenu::RenamePlaylist(const std::string& oldName, const std::string& newName)
{
    std::string error;
    if (mController != nullptr && !mController->RenamePlaylist(oldName, newName, error))
        ShowMessage("Error", error);
}

// ---- clicks and the context menu ----------------------------------------------------------------

void PlaylistsMenu::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] {
        if (dynamic_cast<Button*>(component) == nullptr)
            return;
        // -1 stands for a component that is not among the entries.
        const int index = IndexOfItem(component).value_or(-1);
        // A click ends the explicit selection, so the current playlist decides again which entry
        // is lit.
        mExplicitSelection = -1;
        // The list may be rebuilt while the context menu is up, which would delete the entry; the
        // SafePointer then reads as null.
        juce::Component::SafePointer<SmartComponent> clicked(component);
        if (event.mods.isRightButtonDown())
        {
            ShowItemMenu(component);
            // The entry loses its hover look while the menu is up.
            if (clicked != nullptr)
                clicked->mouseExit(event.getEventRelativeTo(clicked.getComponent()));
        }
        else if (!event.mouseWasDraggedSinceMouseDown())
        {
            // Reached only if the mouse was not dragged since it went down, so letting go of a
            // dragged entry does not open its playlist as well.
            SelectItem(index);
        }
        RefreshItemStates();
        if (mController != nullptr)
            mController->ForwardToBrowserController();
    });
}

void PlaylistsMenu::ShowItemMenu(SmartComponent* item)
{
    auto* entry = dynamic_cast<PlaylistDetailComponent*>(item);
    if (entry == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem(1, "Rename");
    menu.addItem(2, "Duplicate");
    menu.addItem(3, "Delete");
    if (CanExport())
        menu.addItem(4, "Export");
    // The callback works on this copy, because the entry may be gone by the time a choice is made.
    const std::string name = entry->playlistName;
    MenuRunner::Show(menu, *this, [this, name](int result) {
        Guarded([&] {
            switch (result)
            {
            case 1:
                ShowRenamePopup(name);
                break;
            case 2:
                ShowDuplicatePopup(name);
                break;
            case 3:
                ShowDeleteConfirmation(name);
                break;
            case 4:
                ExportPlaylist(name);
                break;
            // JUCE reports 0 for a menu dismissed without a choice, which ends up here.
            default:
                RefreshItemStates();
                break;
            }
        });
    });
}

void PlaylistsMenu::ShowRenamePopup(const std::string& name)
{
    if (mController == nullptr)
        return;
    TextInputPopup* popup = PrepareNamePopup(mTextInputPopup, "Rename " + mController->GetPlaylistNoun(false), name,
                                             kRenameGlyph);
    if (popup == nullptr)
        return;
    // The popup may still be open when this menu is deleted, so the callback tests the pointer
    // first. The name is captured by value: the slots pass a reference to the controller's current
    // name, which can change before the user confirms.
    juce::Component::SafePointer<PlaylistsMenu> menu(this);
    popup->SetValidateCallback([menu, name](const std::string& text) {
        if (menu != nullptr)
            menu->RenamePlaylist(name, text);
        // Closes in both cases: a refusal is reported in the message popup.
        return true;
    });
    popup->OpenPopup();
}

// The popup starts with the original's name, and the text entered becomes the name of the copy. If
// the controller refuses it, its error goes to the message popup and the input closes all the
// same.
void PlaylistsMenu::ShowDuplicatePopup(const std::string& name)
{
    if (mController == nullptr)
        return;
    TextInputPopup* popup = PrepareNamePopup(mTextInputPopup, "Duplicate " + mController->GetPlaylistNoun(false),
                                             name, kRenameGlyph);
    if (popup == nullptr)
        return;
    juce::Component::SafePointer<PlaylistsMenu> menu(this);
    popup->SetValidateCallback([menu, name](const std::string& text) {
        std::string error;
        if (menu != nullptr && menu->mController != nullptr &&
            !menu->mController->DuplicatePlaylist(name, text, error))
            menu->ShowMessage("Error", error);
        return true;
    });
    popup->OpenPopup();
}

// Nothing is deleted here: only the callback of button 0 calls DeletePlaylist, and only if the
// menu still exists by then.
void PlaylistsMenu::ShowDeleteConfirmation(const std::string& name)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    popup->SetType(IMessagePopup::kDelete);
    popup->SetMessage("Are you sure you want to delete " + name + " ?");
    popup->SetButton(1, "Cancel", true, [] { return true; }, true);
    juce::Component::SafePointer<PlaylistsMenu> menu(this);
    popup->SetButton(0, "Ok", true, [menu, name] {
        if (menu != nullptr)
            menu->DeletePlaylist(name);
        return true;
    }, true);
    popup->OpenPopup();
}

// Shows a wait message, runs the file chooser, exports, and then either closes the message or
// turns it into an error. Without a message popup the export still runs, but its outcome is not
// shown.
void PlaylistsMenu::ExportPlaylist(const std::string& name)
{
    if (mController == nullptr)
        return;
    const std::string noun = mController->GetPlaylistNoun(false);
    MessagePopup* popup = GetMessagePopup();
    if (popup != nullptr)
    {
        popup->SetType(IMessagePopup::kInfo);
        popup->SetTitle("Export " + noun);
        popup->SetMessage("Exporting, please wait . . .");
        popup->SetButton(0, "Please wait", false, [] { return true; }, true);
        popup->OpenPopup();
    }
    FileChooserRunner::Request request;
    request.mTitle = "Export " + noun + " " + name;
    request.mStart = ExportFolder().getChildFile(Utf8ToJuce(name));
    request.mPatterns = "*" + mController->GetBundleExtension();
    request.mFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    juce::Array<juce::File> results;
    juce::Component::SafePointer<PlaylistsMenu> alive(this);
    // The popup is tracked separately from the menu, since either can disappear while the chooser
    // is up.
    juce::Component::SafePointer<MessagePopup> shown(popup);
    const bool confirmed = FileChooserRunner::Run(request, results);
    // The GUI may have been rebuilt while the chooser was up.
    if (alive == nullptr)
        return;
    if (!confirmed)
    {
        if (shown != nullptr)
            shown->ClosePopup();
        return;
    }
    // A confirmed chooser without a file gives an empty path; the && below then skips the export
    // and the error message is shown.
    const std::string path = results.isEmpty() ? std::string() : results.getFirst().getFullPathName().toStdString();
    const bool ok = !path.empty() && mController->Export(name, path, name);
    if (shown == nullptr)
        return;
    if (ok)
    {
        shown->ClosePopup();
        return;
    }
    shown->SetType(IMessagePopup::kError);
    shown->SetMessage("An error occurred while exporting the bank.");
    shown->OpenPopup();
}

// ---- dragging entries ---------------------------------------------------------------------------

void PlaylistsMenu::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] {
        // Smaller movements count as an unsteady click and start no drag.
        if (event.getDistanceFromDragStart() < kDragThreshold)
            return;
        auto* item = dynamic_cast<Button*>(component);
        juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        // Drag events keep arriving while a drag is running, so the last test prevents a second
        // one from starting.
        if (item == nullptr || container == nullptr || container->isDragAndDropActive())
            return;
        const std::optional<int> index = IndexOfItem(item);
        if (!index)
            return;
        // mFocusIndex remembers which entry is being dragged; itemDropped hands it to MovePlaylist
        // as the playlist to move.
        mSelection = {*index};
        mFocusIndex = *index;
        RefreshItemStates();
        // At least one pixel each way, because JUCE does not allow an image without an area.
        juce::Image image(juce::Image::ARGB, std::max(1, item->getWidth()), std::max(1, item->getHeight()), true);
        {
            juce::Graphics g(image);
            item->DrawComponent(g);
        }
        image.multiplyAllAlphas(0.7f);
        const juce::Point<int> at = event.getEventRelativeTo(item).getPosition();
        // Grabbed at (20, 5) in an entry 30 high, the offset is (-20, -35): the image keeps the
        // entry's left edge and lies above the pointer, leaving the insertion line below it in
        // view.
        const juce::Point<int> offset(-at.x, -(at.y + item->getHeight()));
        // The source is the menu and not the entry; the drop methods recognise a reordering drag
        // by comparing the source with `this`.
        container->startDragging(kMenuDragDescription, this, juce::ScaledImage(image), false, &offset);
    });
}

// Gives the entry after which a dragged playlist would land, with -1 for the place before the
// first. For entry 2 at y 60 with a height of 30, y 75 gives 2 and y 74 gives 1; the upper half of
// entry 0 gives -1.
int PlaylistsMenu::GetInsertionIndex(juce::Point<int> p) const
{
    bool inBand = false;
    const int i = ItemBandAt(p, inBand);
    if (!inBand)
        return i;
    const Button& item = *mItems[static_cast<std::size_t>(i)];
    return p.y >= item.getY() + item.getHeight() / 2 ? i : i - 1;
}

// Only a point inside an entry counts. The gaps between entries and the space below them give
// nullopt, unlike GetInsertionIndex, which always returns a number.
std::optional<int> PlaylistsMenu::PlaylistItemAt(juce::Point<int> position) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (dynamic_cast<const PlaylistDetailComponent*>(mItems[i].get()) != nullptr &&
            mItems[i]->getBounds().contains(position))
            return static_cast<int>(i);
    return std::nullopt;
}

// JUCE sends the enter, move and drop calls below only after a true result here. A source that
// carries no presets is turned away.
bool PlaylistsMenu::isInterestedInDragSource(const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return true;
    const IPresetDragSource* source = PresetDragSourceOf(details);
    return source != nullptr && DraggedPresetCount(*source) > 0;
}

void PlaylistsMenu::itemDragEnter(const SourceDetails&)
{
    mDropIndex = 0;
    mDropValid = false;
    RefreshItemStates();
}

// Entries of this menu only move the insertion line. Dragged presets light the entry under the
// pointer and start the hover timer.
void PlaylistsMenu::itemDragMove(const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
    {
        const int index = GetInsertionIndex(details.localPosition);
        if (index >= static_cast<int>(GetItemCount()))
            HideDraggingLine();
        else if (index < 0)
            ShowDraggingLine(0);
        else
            ShowDraggingLine(mItems[static_cast<std::size_t>(index)]->getBottom());
        return;
    }
    const std::optional<int> index = PlaylistItemAt(details.localPosition);
    if (!index)
    {
        // Off the entries, the pending hover must not open the last one, and a drop must not land
        // in it.
        stopTimer();
        mDropValid = false;
        RefreshItemStates();
        return;
    }
    // The hover has already opened this playlist; starting the timer again would reopen it at each
    // pause of the pointer.
    if (mHoverOpenedValid && mHoverOpenedIndex == *index)
        return;
    mDropIndex = *index;
    mDropValid = true;
    RefreshItemStates();
    // The timer callback receives no drag details, so the source is kept here. itemDropped also
    // compares it with the source being dropped.
    mDragSource = PresetDragSourceOf(details);
    // Fires 400 ms after the last move over an entry.
    startTimer(kHoverOpenMs);
    SetSourceCursor(details, true);
}

void PlaylistsMenu::itemDragExit(const SourceDetails& details)
{
    stopTimer();
    SetSourceCursor(details, false);
    // Also forgets the playlist opened by hovering, so a drag that comes back can open it again.
    ResetDrop();
}

void PlaylistsMenu::timerCallback()
{
    // JUCE timers repeat until stopped; this makes the hover fire once.
    stopTimer();
    if (!mDropValid || mDragSource == nullptr)
        return;
    mHoverOpenedIndex = mDropIndex;
    mHoverOpenedValid = true;
    Guarded([this] { SelectItem(mDropIndex); });
}

void PlaylistsMenu::itemDropped(const SourceDetails& details)
{
    stopTimer();
    SetSourceCursor(details, false);
    // The next drag may then open the same playlist by hovering.
    mHoverOpenedValid = false;
    if (details.sourceComponent.get() == this)
    {
        HideDraggingLine();
        Guarded([&] {
            if (mController != nullptr)
                mController->MovePlaylist(mFocusIndex, GetInsertionIndex(details.localPosition));
        });
        return;
    }
    IPresetDragSource* source = PresetDragSourceOf(details);
    // Presets are accepted only if the last move was over an entry and came from this same source.
    if (mDropValid && mDragSource != nullptr && source == mDragSource && mController != nullptr)
        Guarded([&] { DropPresets(details, *source); });
    mDropValid = false;
    RefreshItemStates();
}

// The drag's description selects the way in: a drag from the playlist view pastes the elements
// that view has copied, while search results are added by their file paths. mDropIndex must be
// valid, which itemDropped has checked; other descriptions do nothing.
void PlaylistsMenu::DropPresets(const SourceDetails& details, IPresetDragSource& source)
{
    auto* entry = dynamic_cast<PlaylistDetailComponent*>(GetItem(static_cast<std::size_t>(mDropIndex)));
    const std::string description = details.description.toString().toStdString();
    if (description == kPlaylistDragDescription)
    {
        // Only the playlist view copies the elements that are pasted here.
        if (dynamic_cast<const PlaylistComponent*>(details.sourceComponent.get()) == nullptr)
        {
            return;
        }
        const std::string target = mController->GetPlaylist(mDropIndex).name;
        std::vector<PlaylistSong> songs;
        mController->LoadSongs(target, songs);
        if (songs.empty())
        {
            // Presets need a song to land in.
            std::string song = mController->GetNewSongName();
            std::string error;
            if (!mController->AddSong(target, song, error, true))
                ShowMessage("Error", error);
        }
        if (entry != nullptr)
        {
            mController->PasteCopiedElements(-2, target);
            // The notice is sent only when the target is the current playlist, whose contents have
            // just changed.
            if (target == mController->currentPlaylistName)
                mController->OnPlaylistChanged(target);
        }
    }
    else if (description == kResultDragDescription && entry != nullptr)
    {
        mController->AddPresets(DraggedPresetPaths(source), entry->playlistName, -1);
    }
}

// Runs when a drag leaves the menu and from the "DragEnded" slot. A hover timer that is still
// running finds mDropValid false and opens nothing.
void PlaylistsMenu::ResetDrop()
{
    HideDraggingLine();
    mDropIndex = 0;
    mDropValid = false;
    mHoverOpenedIndex = 0;
    mHoverOpenedValid = false;
    RefreshItemStates();
}

// ---- signals and slots --------------------------------------------------------------------------

bool PlaylistsMenu::CreateSignal(const std::string& name)
{
    if (name == "OpenPlaylistsView")
        return RegisterOwnedSignal(name, mOpenPlaylistsView);
    if (name == "OpenAllSoundsView")
        return RegisterOwnedSignal(name, mOpenAllSoundsView);
    return UserPresetsViewBase::CreateSignal(name);
}

bool PlaylistsMenu::CreateSlot(const std::string& name)
{
    // Registers the body under the requested name, wrapped in Guarded so that an exception does
    // not reach whoever fires the slot. `name` is held by reference only while CreateSlot runs;
    // the stored lambda owns the body.
    const auto slot = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, [this, body = std::move(body)] { Guarded(body); });
        return true;
    };
    // The current name is read when the slot fires, not when it is registered, so the action
    // applies to the playlist that is current at that moment.
    const auto withCurrent = [this, &slot](void (PlaylistsMenu::*action)(const std::string&)) {
        return slot([this, action] {
            if (mController != nullptr)
                (this->*action)(mController->currentPlaylistName);
        });
    };
    if (name == "ExitPlaylists")
        return slot([this] {
            if (mController == nullptr)
                return;
            mController->playlistShown = false;
            // Posted so that the refresh runs after the current call has returned, and only if the
            // menu still exists. The entries are kept; with playlistShown now false, none is lit
            // as the current playlist.
            if (mController->menu != nullptr)
                PostWhileAlive(this, [](PlaylistsMenu& menu) { menu.Rebuild(false); });
        });
    if (name == "RenameCurrentPlaylist")
        return withCurrent(&PlaylistsMenu::ShowRenamePopup);
    if (name == "DeleteCurrentPlaylist")
        return withCurrent(&PlaylistsMenu::ShowDeleteConfirmation);
    if (name == "ExportCurrentPlaylist")
        return withCurrent(&PlaylistsMenu::ExportPlaylist);
    if (name == "DragEnded")
        return slot([this] { ResetDrop(); });
    return UserPresetsViewBase::CreateSlot(name);
}

// ---- the new-playlist button --------------------------------------------------------------------

NewPlaylistButton::NewPlaylistButton(const std::string& name, IPresetManager* presetManager,
                                     IPlaylistController* controller)
    : Button(name, false), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mController(controller)
{
    // The button listens to itself, so its own clicks arrive in onSmartComponentClicked. The
    // destructor removes the listener again.
    AddListener(this);
}

NewPlaylistButton::~NewPlaylistButton()
{
    RemoveListener(this);
}

NewPlaylistButton* NewPlaylistButton::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    PresetBrowserController& browser = RequireBrowserController(shared);
    auto button = std::make_unique<NewPlaylistButton>(name, browser.GetPresetManager(), browser.GetPlaylistController());
    button->SetToggleAttributes(Button::GetToggleAttribute(element, shared));
    const XmlNode* style = shared.GetStyleNode(element);
    // The icon is read only if the element or its style sets "is-icon"; by default the button has
    // none.
    if (GetOptionalBoolAttributeOrConstant("is-icon", element, style, false, shared.mDoubleConstants))
        button->SetIconAttributes(Button::GetIconAttribute(element, shared));
    // Kept for InitAfterAllGUILoaded, which sets up the popups from it, so it has to stay valid
    // until then.
    button->mShared = &shared;
    return button.release();
}

void NewPlaylistButton::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    if (mShared != nullptr)
    {
        PopupsHelper::Init(*mShared);
        mTextInputPopup = GetTextInputPopup();
    }
    // ShowDragHover replaces the text colour during a drag and restores this one afterwards.
    mNormalTextColour = Text().GetTextColour();
    setVisible(true);
}

bool NewPlaylistButton::CreateSlot(const std::string& name)
{
    if (name == "DragEnded")
    {
        RegisterSlot<void()>(name, [this] { ShowDragHover(false); });
        return true;
    }
    if (name == "NewPlaylistFromToolbar")
    {
        RegisterSlot<void()>(name, [this] { RunGuarded(ADrawable::GetName(), [this] { NewPlaylistFromToolbar(); }); });
        return true;
    }
    return Button::CreateSlot(name);
}

void NewPlaylistButton::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&)
{
    // An empty list makes CreateNewPlaylist start the playlist with a single song.
    RunGuarded(ADrawable::GetName(), [this] { CreateNewPlaylist({}); });
}

// Two or more selected rows supply their presets; otherwise the current preset is used, even if
// one row is selected. Three rows with one unreadable file give a playlist of two presets.
void NewPlaylistButton::NewPlaylistFromToolbar()
{
    auto* browser = mPresetManager != nullptr
                        ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                        : nullptr;
    // A missing preset manager also ends here, so the code below can use it without a test.
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    std::vector<std::int32_t> rows;
    if (IPresetBrowserView* view = browser->GetBrowserView(); view != nullptr && view->HasResultList())
        rows = view->GetSelectedRows();
    std::vector<std::string> presets;
    if (rows.size() >= 2)
    {
        for (const std::string& path : browser->GetModel().GetFilePaths(rows))
        {
            PresetData preset;
            // The file is read only to see whether it loads; the data is discarded and the path is
            // kept.
            if (PresetData::ReadPresetFile(std::filesystem::u8path(path), preset, 3))
                presets.push_back(path);
        }
    }
    else
    {
        const std::string path = browser->GetPresetFilePathOf(mPresetManager->GetCurrentPresetData().id, true);
        // Without a file for the current preset the list stays empty, and so does the new playlist
        // apart from its first song.
        if (!path.empty())
            presets.push_back(path);
    }
    CreateNewPlaylist(std::move(presets));
}

void NewPlaylistButton::CreateNewPlaylist(std::vector<std::string> presets)
{
    if (mController == nullptr)
        return;
    const std::string kind = mController->GetPlaylistNoun(false);
    std::string candidate;
    // Finds the lowest free number. With numbers 1 and 3 taken, the popup suggests 2.
    for (int n = 1;; ++n)
    {
        candidate = kind + " " + std::to_string(n);
        if (!mController->PlaylistExists(candidate))
            break;
    }
    TextInputPopup* popup = PrepareNamePopup(mTextInputPopup, "New " + kind, candidate, kNewGlyph);
    if (popup == nullptr)
        return;
    juce::Component::SafePointer<NewPlaylistButton> button(this);
    IPlaylistController* controller = mController;
    // The callback owns the presets, because a refused name keeps the popup open and the next
    // attempt needs the same list. The controller is used only after the button is known to exist;
    // without the button, the popup closes and nothing is created.
    popup->SetValidateCallback([button, controller, presets = std::move(presets)](const std::string& text) {
        if (button == nullptr)
            return true;
        // A copy that CreatePlaylist receives; AddSong below uses the name as that call left it.
        std::string name = text;
        std::string error;
        if (!controller->CreatePlaylist(name, error, true, presets))
        {
            button->ShowMessage("Error", error);
            return false; // stays open for another name
        }
        if (presets.empty())
        {
            // A new empty playlist starts with one song.
            std::string song = controller->GetSongNoun(false) + " 1";
            if (!controller->AddSong(name, song, error, true))
                button->ShowMessage("Error", error);
        }
        return true;
    });
    popup->OpenPopup();
}

void NewPlaylistButton::ShowDragHover(bool on)
{
    mDragHover = on;
    SetTextColour(on ? HoverDrawable().Text().GetTextColour() : mNormalTextColour);
    repaint();
}

// No preset count is checked here, unlike in the menu: dropping a source without presets asks for
// a new playlist that starts with one empty song.
bool NewPlaylistButton::isInterestedInDragSource(const SourceDetails& details)
{
    return PresetDragSourceOf(details) != nullptr;
}

void NewPlaylistButton::itemDragEnter(const SourceDetails&)
{
    ShowDragHover(true);
}

void NewPlaylistButton::itemDragMove(const SourceDetails& details)
{
    ShowDragHover(true);
    SetSourceCursor(details, true);
}

void NewPlaylistButton::itemDragExit(const SourceDetails& details)
{
    SetSourceCursor(details, false);
    mDragHover = false;
}

void NewPlaylistButton::itemDropped(const SourceDetails& details)
{
    SetSourceCursor(details, false);
    IPresetDragSource* source = PresetDragSourceOf(details);
    // The hover flag is tested before ShowDragHover clears it below. The paths are collected
    // during the drop, so the popup's later callback does not depend on the source still existing.
    if (mDragHover && source != nullptr)
        RunGuarded(ADrawable::GetName(), [&] { CreateNewPlaylist(DraggedPresetPaths(*source)); });
    ShowDragHover(false);
}

} // namespace Corvane::JuceCorvaneLib
