/*
 * Shows the current playlist as a column of song header rows and preset rows, built one per
 * controller entry, so a row number is also an index into the controller's entries. Clicks and
 * keys edit a set of selected rows, a focus row and a selection kind; menus, prompts and drags
 * read these three and turn them into controller calls. RefreshItemStates copies the selection to
 * the controller and so has to follow a change to it. A drag fills the controller's copy buffer
 * when it starts, and the drop reads it back. Prompts and posted calls run later, so they hold
 * safe pointers and fetch the controller again.
 */
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsDrag.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;
using DeclarativeUI::SmartComponent;

// ---- rows ---------------------------------------------------------------------------------------

void PresetsDetailComponent::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const TextDrawable& text = Text();
    // The left inset of the text is mirrored on the right. With a usable width of 360 and a number
    // column of 60, each text column gets 100: the name starts 60 after the inset, the type name
    // 160 after it, and the last 100 stay empty.
    const int x = static_cast<int>(text.GetBounds().getX());
    const int w = getWidth() - 2 * x;
    const int h = getHeight();
    const juce::Font font = text.GetFontObject();
    juce::Font plain = font;
    plain.setItalic(false);
    // Measured from a fixed sample, not from this row's number, so the columns line up across rows
    // that share a font and scale.
    const int n = font.getStringWidth("9999") + static_cast<int>(20.0f * GetScale());
    const int third = (w - n) / 3;
    const juce::Justification justification(text.GetJustification());
    g.setFont(font);
    g.setColour(greyColour);
    // The stored index counts from zero and the shown number from one.
    g.drawText(juce::String(preset.index + 1), x, 0, n, h, justification, true);
    g.setFont(plain);
    g.setColour(text.GetTextColour());
    g.drawText(Utf8ToJuce(preset.name), x + n, 0, third, h, justification, true);
    g.setColour(greyColour);
    g.drawText(Utf8ToJuce(preset.typeName), x + n + third, 0, third, h, justification, true);
}

// ---- the view -----------------------------------------------------------------------------------

PlaylistComponent::PlaylistComponent(const std::string& name, IPlaylistController* controller)
    : UserPresetsViewBase(name), mController(controller)
{
    setWantsKeyboardFocus(true);
    if (mController != nullptr)
        mController->AddView(this);
}

// Asks Controller() and not the stored pointer, because it can return null; there is then nothing
// to unregister from.
PlaylistComponent::~PlaylistComponent()
{
    if (IPlaylistController* controller = Controller())
        controller->RemoveView(this);
}

// The lifetime is handed over before the attributes are read, so later Controller() calls can rely
// on it. The unique_ptr frees the view if reading throws; on success the caller receives
// ownership.
PlaylistComponent* PlaylistComponent::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    PresetBrowserController& browser = RequireBrowserController(shared);
    auto view = std::make_unique<PlaylistComponent>(name, browser.GetPlaylistController());
    view->SetControllerLifetime(browser.GetLifetime());
    ReadAttributes(*view, element, shared);
    return view.release();
}

// Looks up the companion components by names built from this view's own name, which works only
// once the whole interface exists. The zoomable is fetched as required, while the two labels may
// be absent and stay null, so their users test for that.
void PlaylistComponent::InitAfterAllGUILoaded()
{
    UserPresetsViewBase::InitAfterAllGUILoaded();
    setVisible(true);
    if (mShared != nullptr)
    {
        const std::string name = ADrawable::GetName();
        mZoomable = mShared->GetRequiredComponentAs<ZoomableComponent>(name + " Zoomable", "playlistcomponent", "");
        const auto find = [this](const std::string& label) -> SmartComponent* {
            const auto it = mShared->mComponents.find(label);
            return it == mShared->mComponents.end() ? nullptr : it->second;
        };
        mNameLabel = find(name + " Current Playlist Name");
        mInfoLabel = find(name + " Current Playlist Info");
    }
    if (Controller() != nullptr)
    {
        Rebuild();
    }
}

// Tells the kinds apart by the class of the row widget. A null item fails the cast as well and so
// counts as not being a song.
bool PlaylistComponent::IsSongRow(int row) const
{
    return dynamic_cast<const SongDetailComponent*>(GetItem(static_cast<std::size_t>(row))) != nullptr;
}

// Defers work until the current event handler has returned, and drops it if the view is gone by
// then. Actions that may replace the rows go this way, so a row is not destroyed while its own
// mouse or menu callback is still running.
void PlaylistComponent::PostGuardedCall(std::function<void(PlaylistComponent&)> call)
{
    JuceCorvaneLib::PostWhileAlive(this, [call = std::move(call)](PlaylistComponent& view) {
        view.Guarded([&] { call(view); });
    });
}

void PlaylistComponent::Rebuild()
{
    // Clearing comes before the controller test, so a view that has lost its controller ends up
    // empty instead of showing old rows.
    ClearItems();
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    if (mNameLabel != nullptr)
    {
        mNameLabel->SetText(controller->currentPlaylistName);
        mNameLabel->repaint();
    }
    if (mInfoLabel != nullptr)
    {
        mInfoLabel->SetText(controller->GetCurrentPlaylistInfo());
        mInfoLabel->repaint();
    }
    for (const PlaylistEntry& entry : controller->entries)
    {
        // The count is read before the row is added, so it equals the index of the new row: the
        // first one ends in "_Item_0". Every entry must yield exactly one row, or row numbers and
        // entry indices drift apart.
        const std::string name = ADrawable::GetName() + "_Item_" + std::to_string(GetItemCount());
        if (entry.isSongHeader)
        {
            auto row = std::make_unique<SongDetailComponent>(name, entry.song);
            row->SetText(entry.song.name);
            AddItem(std::move(row));
        }
        else
        {
            AddItem(std::make_unique<PresetsDetailComponent>(name, entry.preset, juce::Colour(mTextGreyColour)));
        }
    }
    // Toggle marks and selection states are set on row widgets, so these calls have to wait until
    // the rows exist.
    CurrentEntryChanged(controller->currentEntry);
    RefreshItemStates();
    UpdateChildrenBounds();
}

// Stacks the visible rows from the top at one common height; hidden rows take no space. Both the
// height and the fonts follow the current scale, so this has to run again after a change of scale.
void PlaylistComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The product is cut to whole pixels: an item height of 25 at scale 1.5 gives 37, not 37.5.
    const int h = static_cast<int>(GetScale() * static_cast<float>(mItemHeight));
    const juce::Font font = Text().GetFontObject();
    juce::Font songFont = font;
    songFont.setHeight(1.3f * Text().GetFontSize());
    int y = 0;
    for (const auto& item : mItems)
    {
        if (!item->isVisible())
            continue;
        item->SetTextFont(dynamic_cast<SongDetailComponent*>(item.get()) != nullptr ? songFont : font, true);
        PlaceItem(*item, y, h);
        y += h;
    }
    // The view is never shorter than the minimum-height component, or 10 without one. Five rows of
    // 20 beside a component 300 high give 300, which leaves free space below the rows that still
    // belongs to this view and can take a drop.
    const int height = std::max(y, mMinimumHeightComponent != nullptr ? mMinimumHeightComponent->getHeight() : 10);
    if (height != getHeight())
        setSize(getWidth(), height);
    repaint();
}

// ---- the controller's view ----------------------------------------------------------------------

void PlaylistComponent::CurrentEntryChanged(std::int32_t row)
{
    // The toggle state marks the loaded entry and is independent of the selection. A row of -1
    // equals no index, so it clears every mark.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(static_cast<int>(i) == row);
    repaint();
}

void PlaylistComponent::ShowEntry(std::int32_t row)
{
    const Button* item = GetItem(static_cast<std::size_t>(row));
    // While a drop is being handled the view is not scrolled, so entries shown by the controller
    // during the move do not pull the list away from the place of the drop.
    if (mDropInProgress || mZoomable == nullptr || item == nullptr)
    {
        return;
    }
    CentreInZoomable(*mZoomable, *item);
}

// Replaces the selection by this single row. For a row outside the list the selection becomes
// empty and the kind kNothing.
void PlaylistComponent::HighlightEntry(std::int32_t row)
{
    mSelection.clear();
    mFocusIndex = row;
    if (row >= 0 && static_cast<std::size_t>(row) < mItems.size())
    {
        mSelection.insert(row);
        mSelectionKind = IsSongRow(row) ? kSongs : kPresets;
    }
    else
    {
        mSelectionKind = kNothing;
    }
    RefreshItemStates();
}

// ---- list ---------------------------------------------------------------------------------------

void PlaylistComponent::RefreshItemStates()
{
    // The controller keeps its own copy of the selection, which goes stale if mSelection changes
    // without a call to this method.
    UserPresetsViewBase::RefreshItemStates();
    if (IPlaylistController* controller = Controller())
        controller->selectedEntries = mSelection;
}

bool PlaylistComponent::IsItemSelected(int row) const
{
    // The song header under a preset drag is painted as selected without entering mSelection, so
    // hovering never changes what a later command acts on.
    return row == mDropTarget || mSelection.count(row) != 0;
}

void PlaylistComponent::SelectItem(int row)
{
    if (IPlaylistController* controller = Controller())
        controller->LoadEntry(row, false);
}

// ---- clicks -------------------------------------------------------------------------------------

void PlaylistComponent::ApplyClick(int row, int kind, const juce::ModifierKeys& mods, bool& plain)
{
    // Shift selects from the focus row to the clicked one, in either direction, but takes only
    // rows of the kind selected before. With presets selected, focus on 1, a click on 4 and a
    // header at 3, rows 1, 2 and 4 are added. Ctrl held as well keeps the earlier selection.
    if (mods.isShiftDown() && mFocusIndex >= 0)
    {
        if (!mods.isCtrlDown())
            mSelection.clear();
        const int previousKind = mSelectionKind;
        for (int i = std::min(mFocusIndex, row); i <= std::max(mFocusIndex, row); ++i)
            if ((IsSongRow(i) ? kSongs : kPresets) == previousKind)
                mSelection.insert(i);
        mSelectionKind = kind;
        mFocusIndex = row;
    }
    else if (mods.isCtrlDown())
    {
        // A Ctrl click on a selected row takes it out and leaves no focus row. With the right
        // button the row stays in, since the menu about to open should act on it. Adding a row of
        // the other kind first empties the selection, so songs and presets do not mix here.
        if (mSelection.count(row) == 0 || mods.isRightButtonDown())
        {
            if (mSelectionKind != kind)
                mSelection.clear();
            mSelection.insert(row);
            mFocusIndex = row;
            mSelectionKind = kind;
        }
        else
        {
            mSelection.erase(row);
            mFocusIndex = -1;
        }
    }
    else if (mods.isRightButtonDown())
    {
        // An existing selection survives a right click, even on a row outside it; only the focus
        // row moves. Copy and delete later test whether the focus row is in the selection, and act
        // on that row alone if it is not.
        if (mSelection.empty())
            mSelection.insert(row);
        mFocusIndex = row;
        mSelectionKind = kind;
    }
    else
    {
        // Tells onSmartComponentClicked that no modifier or right button was involved, which is
        // its condition for loading the preset.
        plain = true;
        // A click on the one selected row keeps it (and loads it again).
        if (!(mSelection.size() < 2 && mSelection.count(row) != 0))
            mSelection = {row};
        mFocusIndex = row;
        mSelectionKind = kind;
    }
    // Keeps the kind in step with the set: an empty selection has no kind, whichever branch
    // emptied it.
    if (mSelection.empty())
        mSelectionKind = kNothing;
}

void PlaylistComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] {
        // A mouse release that ends a drag over this view also arrives as a click, and must not
        // change the selection that the drop works with.
        if (mDragHover || dynamic_cast<Button*>(component) == nullptr)
            return;
        const int row = IndexOfItem(component).value_or(-1);
        bool plain = row < 0;
        if (row >= 0)
            ApplyClick(row, IsSongRow(row) ? kSongs : kPresets, event.mods, plain);
        // Refreshed before the menu opens or a preset loads, so the controller already has the new
        // selection. Loading needs a plain click on a preset row without dragging; song headers
        // are only selected.
        RefreshItemStates();
        if (event.mods.isRightButtonDown())
            ShowItemMenu(component);
        else if (plain && dynamic_cast<PresetsDetailComponent*>(component) != nullptr &&
                 !event.mouseWasDraggedSinceMouseDown())
            SelectItem(row);
    });
}

void PlaylistComponent::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The row may be deleted by a rebuild before the posted call runs. The safe pointer is then
    // null, both casts fail and no prompt opens.
    juce::Component::SafePointer<SmartComponent> row(component);
    PostGuardedCall([row](PlaylistComponent& view) {
        if (const auto* preset = dynamic_cast<const PresetsDetailComponent*>(row.getComponent()))
            view.PromptRenamePreset(*preset);
        else if (const auto* song = dynamic_cast<const SongDetailComponent*>(row.getComponent()))
            view.PromptRenameSong(*song);
    });
}

void PlaylistComponent::EmitTooltip(const std::string& text)
{
    // The element's own "NewTooltipMessage", reached through its registry like any connection.
    DeclarativeUI::SignalSlotEntry entry;
    if (!GetSignal("NewTooltipMessage", entry))
        return;
    // The pointer form of any_cast returns null when the stored type differs, instead of throwing,
    // so a signal of another signature is passed over without an effect.
    if (auto* const* signal = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(&entry.value);
        signal != nullptr && *signal != nullptr)
        (**signal)(text);
}

void PlaylistComponent::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(component) != nullptr)
        EmitTooltip(kSongTooltip);
}

void PlaylistComponent::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(component) != nullptr)
        EmitTooltip("");
}

// ---- menus --------------------------------------------------------------------------------------

void PlaylistComponent::ShowItemMenu(SmartComponent* item)
{
    IPlaylistController* controller = Controller();
    const std::optional<int> index = IndexOfItem(item);
    if (controller == nullptr || !index)
        return;
    // The value -2 stands for nothing to paste and lies below -1, the lowest position PasteAt
    // accepts, so one comparison both greys out the entry and refuses the call.
    const int paste = controller->copyBuffer.empty() ? -2 : *index;
    const bool presets = mSelectionKind == kPresets;
    juce::PopupMenu menu;
    menu.addItem(2, "Rename", mFocusIndex >= 0);
    if (presets)
        menu.addItem(1, "Copy", !mSelection.empty());
    menu.addItem(3, "Paste", paste >= -1);
    menu.addItem(4, "Delete", !mSelection.empty());
    if (presets)
        menu.addItem(5, "Duplicate", !mSelection.empty());
    // The list can be rebuilt while the menu is open. The rename entries therefore test the row
    // again when the result comes in, and do nothing if it has gone.
    juce::Component::SafePointer<SmartComponent> row(item);
    MenuRunner::Show(menu, *this, [this, row, paste](int result) {
        Guarded([&] {
            switch (result)
            {
            case 1:
                CopyRows();
                break;
            case 2:
                if (const auto* song = dynamic_cast<const SongDetailComponent*>(row.getComponent()))
                    PromptRenameSong(*song);
                else if (const auto* preset = dynamic_cast<const PresetsDetailComponent*>(row.getComponent()))
                    PromptRenamePreset(*preset);
                break;
            case 3:
                PasteAt(paste);
                break;
            case 4:
                ConfirmDeleteRows();
                break;
            case 5:
                // Duplicating reloads the playlist and so replaces the rows; posting it lets this
                // menu callback finish first.
                if (!mSelection.empty())
                    PostGuardedCall([](PlaylistComponent& view) { view.DuplicateRows(); });
                break;
            default:
                RefreshItemStates();
                break;
            }
        });
    });
}

void PlaylistComponent::ShowPlaylistMenu()
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    // The noun comes from the controller, so the same menu fits whatever it calls its playlists.
    // Renaming, exporting and deleting are only signalled and need a listener; saving under a new
    // name is handled here.
    const std::string noun = controller->GetPlaylistNoun(false);
    juce::PopupMenu menu;
    menu.addItem(1, "Rename " + noun);
    menu.addItem(2, "Save " + noun + " As");
    menu.addItem(3, "Export " + noun);
    menu.addItem(4, "Delete " + noun);
    MenuRunner::Show(menu, *this, [this](int result) {
        Guarded([&] {
            if (result == 1)
                Emit(mRenamePlaylist);
            else if (result == 2)
                PromptSavePlaylistAs();
            else if (result == 3)
                Emit(mExportPlaylist);
            else if (result == 4)
                Emit(mDeletePlaylist);
        });
    });
}

// ---- prompts ------------------------------------------------------------------------------------

namespace
{

/// Opens the popup; OK runs `change`, which returns false with an error text for a refusal
/// shown in the message popup. The popup closes either way.
void OpenNamePrompt(PlaylistComponent& view, TextInputPopup* popup,
                    std::function<bool(PlaylistComponent&, const std::string&, std::string&)> change)
{
    if (popup == nullptr)
        return;
    // The popup can stay open longer than the view exists, so its callback must not hold a plain
    // reference.
    juce::Component::SafePointer<PlaylistComponent> alive(&view);
    popup->SetValidateCallback([alive, change = std::move(change)](const std::string& text) {
        std::string error;
        // The change functions use mController without testing it, so the controller has to be
        // checked here first. If the view or controller has gone, nothing is changed and the popup
        // simply closes.
        if (alive != nullptr && alive->GetController() != nullptr && !change(*alive, text, error))
            alive->ShowMessage("Error", error);
        return true;
    });
    popup->OpenPopup();
}

} // namespace

void PlaylistComponent::PromptNewSong()
{
    IPlaylistController* controller = Controller();
    // A song is added to a playlist by name, so there is nothing to add it to while no playlist is
    // current.
    if (controller == nullptr || controller->currentPlaylistName.empty())
        return;
    OpenNamePrompt(*this,
                   PrepareNamePopup(mTextInputPopup, "New " + controller->GetSongNoun(false),
                                    controller->GetNewSongName(), kNewGlyph),
                   [](PlaylistComponent& view, const std::string& text, std::string& error) {
                       std::string song = text;
                       return view.mController->AddSong(view.mController->currentPlaylistName, song, error, true);
                   });
}

// The popup starts with the current name, and OK copies the playlist that is current at that
// moment, not necessarily the one shown when the prompt opened.
void PlaylistComponent::PromptSavePlaylistAs()
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    OpenNamePrompt(*this,
                   PrepareNamePopup(mTextInputPopup, "Save " + controller->GetPlaylistNoun(false) + " As",
                                    controller->currentPlaylistName, kNewGlyph),
                   [](PlaylistComponent& view, const std::string& text, std::string& error) {
                       return view.mController->DuplicatePlaylist(view.mController->currentPlaylistName, text, error);
                   });
}

void PlaylistComponent::PromptRenameSong(const SongDetailComponent& row)
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    // Copied because the callback runs after this method has returned, when the row it refers to
    // may already have been deleted.
    const std::string old = row.song.name;
    OpenNamePrompt(*this,
                   PrepareNamePopup(mTextInputPopup, "Rename " + controller->GetSongNoun(false), old, kRenameGlyph),
                   [old](PlaylistComponent& view, const std::string& text, std::string& error) {
                       return view.mController->RenameSong(view.mController->currentPlaylistName, old, text, error);
                   });
}

void PlaylistComponent::PromptRenamePreset(const PresetsDetailComponent& row)
{
    if (Controller() == nullptr)
        return;
    const std::string old = row.preset.name;
    const std::string uuid = row.preset.uuid;
    OpenNamePrompt(*this, PrepareNamePopup(mTextInputPopup, "Rename " + GetPresetNoun(false), old, kRenameGlyph),
                   [old, uuid](PlaylistComponent& view, const std::string& text, std::string& error) {
                       IPlaylistController& controller = *view.mController;
                       // After a successful rename the signal goes out only if the loaded entry is
                       // the renamed preset, recognised by its uuid. The loaded index is checked
                       // against the list again because it can be -1 and the rename may have
                       // changed the entries.
                       if (!controller.RenamePreset(controller.currentPlaylistName, old, uuid, text, error))
                           return false;
                       const int current = controller.currentEntry;
                       if (current >= 0 && static_cast<std::size_t>(current) < controller.entries.size())
                       {
                           const PlaylistEntry& entry = controller.entries[static_cast<std::size_t>(current)];
                           if (!entry.isSongHeader && entry.preset.uuid == uuid)
                               Emit(view.mRenamePresetDone, text);
                       }
                       return true;
                   });
}

// ---- deleting -----------------------------------------------------------------------------------

void PlaylistComponent::ConfirmDeleteRows()
{
    IPlaylistController* controller = Controller();
    MessagePopup* popup = GetMessagePopup();
    if (controller == nullptr || popup == nullptr || mSelection.empty())
        return;
    // Counts the whole selection if the focus row belongs to it, otherwise just the focus row.
    // With rows 2, 3 and 5 selected, a focus on 3 gives three and a focus on 7 gives one.
    const int count = mSelection.count(mFocusIndex) != 0 ? static_cast<int>(mSelection.size()) : 1;
    const std::string noun =
        mSelectionKind == kPresets ? GetPresetNoun(count > 1) : controller->GetSongNoun(count > 1);
    popup->SetType(IMessagePopup::kDelete);
    popup->SetMessage("Are you sure you want to delete " + std::to_string(count) + " " + noun + " ?\n");
    popup->SetButton(1, "Cancel", true, [] { return true; }, true);
    juce::Component::SafePointer<PlaylistComponent> view(this);
    // The count shown in the question is captured, so DeleteRows picks between selection and focus
    // row by the same decision the user confirmed.
    popup->SetButton(0, "Ok", true, [view, count] {
        if (view != nullptr)
            view->Guarded([&] { view->DeleteRows(count); });
        return true;
    }, true);
    popup->OpenPopup();
}

bool PlaylistComponent::DeleteRows(int count)
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return true;
    std::set<std::int32_t> rows;
    // A count above one means the selection, and one means the focus row. Rows outside the list,
    // such as a focus of -1, are dropped; if none is left, neither the playlist nor the view
    // changes.
    for (const int row : count > 1 ? mSelection : std::set<int>{mFocusIndex})
        if (row >= 0 && static_cast<std::size_t>(row) < mItems.size())
            rows.insert(row);
    if (rows.empty())
        return true;
    if (mSelectionKind == kPresets)
    {
        controller->DeletePresets(rows);
    }
    else
    {
        // Songs are deleted as songs, so the selected rows are first translated into the songs
        // they belong to. The index is then cleaned, since presets of those songs may no longer be
        // in use.
        controller->DeleteSongs(controller->currentPlaylistName, controller->GetSongsOfEntries(rows));
        if (controller->browser != nullptr)
            controller->browser->GetIndex().CleanUnusedEntries(true);
    }
    controller->ReloadCurrentPlaylist();
    return true;
}

void PlaylistComponent::SelectCurrentPresetForDeletion()
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    // With a loaded preset the selection is replaced by its row; otherwise the existing selection
    // is deleted. If the uuid is not found the selection stays empty and ConfirmDeleteRows returns
    // without asking.
    if (!controller->currentUuid.empty())
    {
        mSelection.clear();
        mSelectionKind = kPresets;
        // Row 0 is left out of the search, as in GetDraggedPresetPath and ReadDraggedPresets,
        // which do not read a preset from it either.
        for (std::size_t i = 1; i < controller->entries.size(); ++i)
        {
            const PlaylistEntry& entry = controller->entries[i];
            if (!entry.isSongHeader && entry.preset.uuid == controller->currentUuid)
            {
                mSelection.insert(static_cast<int>(i));
                mFocusIndex = static_cast<int>(i);
                break;
            }
        }
    }
    ConfirmDeleteRows();
}

// ---- copy, paste, duplicate ---------------------------------------------------------------------

void PlaylistComponent::CopyRows()
{
    // Follows the same rule as deletion: the whole selection if it contains the focus row,
    // otherwise the focus row alone.
    if (IPlaylistController* controller = Controller())
        controller->CopyEntries(mSelection.count(mFocusIndex) != 0 ? std::set<std::int32_t>(mSelection.begin(),
                                                                                            mSelection.end())
                                                                   : std::set<std::int32_t>{mFocusIndex});
}

void PlaylistComponent::PasteAt(int index)
{
    // Refuses -2, which the row menu uses for an empty copy buffer, while -1 remains a valid
    // position. The paste itself is posted, and the view reloads only if the controller reports
    // success.
    if (index < -1)
        return;
    PostGuardedCall([index](PlaylistComponent& view) {
        IPlaylistController* controller = view.Controller();
        if (controller != nullptr && controller->PasteCopiedElements(index, ""))
            controller->ReloadCurrentPlaylist();
    });
}

void PlaylistComponent::DuplicateRows()
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr || mSelection.empty())
        return;
    // Goes through the copy buffer, so whatever was copied before is replaced. The set is ordered,
    // so its last element is the lowest selected row on screen: rows 2 and 5 are pasted with index
    // 5.
    CopyRows();
    if (controller->PasteCopiedElements(*mSelection.rbegin(), ""))
        controller->ReloadCurrentPlaylist();
}

// ---- keys ---------------------------------------------------------------------------------------

bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    // Set inside the guarded body and returned at the end. False tells JUCE the key was not
    // handled, so it can be offered to parent components.
    bool used = false;
    Guarded([&] {
        IPlaylistController* controller = Controller();
        if (controller == nullptr)
            return;
        const int current = controller->currentEntry;
        if (key.getKeyCode() == juce::KeyPress::downKey)
        {
            if (current != -1)
            {
                controller->SelectNextPreset();
                used = true;
            }
            return;
        }
        if (key.getKeyCode() == juce::KeyPress::upKey)
        {
            if (current == -1)
                return;
            // Allowing the current index to equal the entry count is fine here, because only the
            // entry before it is read.
            if (current > 0 && static_cast<std::size_t>(current) <= controller->entries.size())
            {
                // A header cannot be loaded, so the current entry is moved onto it and the
                // controller searches upwards from there. With entry 4 loaded and a header at 3,
                // the search starts from 3; if entry 3 is a preset, it is loaded directly.
                if (controller->entries[static_cast<std::size_t>(current - 1)].isSongHeader)
                {
                    controller->currentEntry = current - 1;
                    controller->SelectPreviousPreset();
                }
                else
                {
                    controller->LoadEntry(current - 1, false);
                }
            }
            used = true;
            return;
        }
        // The keys below act on selected rows, so without a selection they are reported as unused.
        // The arrow keys above do not need one.
        if (mSelection.empty())
            return;
        const juce::ModifierKeys mods = key.getModifiers();
        if (key.getKeyCode() == juce::KeyPress::deleteKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
            !mods.isAltDown())
        {
            ConfirmDeleteRows();
            used = true;
            return;
        }
        if (!mods.isCtrlDown())
            return;
        // With Ctrl held the text character may be a control code instead of the letter, so the
        // key code is compared too. Both are put in upper case so that Shift or Caps Lock makes no
        // difference.
        const juce::juce_wchar c = juce::CharacterFunctions::toUpperCase(key.getTextCharacter());
        const int code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
        const auto is = [&](char letter) { return c == letter || code == letter; };
        if (is('C'))
            CopyRows();
        else if (is('V'))
            PasteAt(*mSelection.rbegin());
        else if (is('D'))
            PostGuardedCall([](PlaylistComponent& view) { view.DuplicateRows(); });
        else
            return;
        used = true;
    });
    return used;
}

// ---- dragging rows out --------------------------------------------------------------------------

void PlaylistComponent::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] { StartRowDrag(component, event); });
}

void PlaylistComponent::StartRowDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    // Halves round to the even neighbour (the default rounding mode).
    const double distance = std::nearbyint(event.position.getDistanceFrom(event.mouseDownPosition));
    auto* row = dynamic_cast<Button*>(component);
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    IPlaylistController* controller = Controller();
    // Small movements during a click must not start a drag, and drag events keep coming while one
    // is active, so a running drag is not started again.
    if (distance <= kDragDistance || row == nullptr || container == nullptr || container->isDragAndDropActive() ||
        controller == nullptr)
        return;
    const std::optional<int> index = IndexOfItem(row);
    if (!index)
        return;
    // Dragging a row outside the selection selects it first, so what is dragged is always what is
    // highlighted. Ctrl keeps the rows selected before.
    if (mSelection.count(*index) == 0)
    {
        if (!event.mods.isCtrlDown())
            mSelection.clear();
        mSelection.insert(*index);
        mFocusIndex = *index;
        mSelectionKind = IsSongRow(*index) ? kSongs : kPresets;
        RefreshItemStates();
    }
    // Drops what an earlier drag had prepared; DropsPresets would otherwise treat this drag as an
    // insertion of presets instead of a move of rows.
    preparedPresets.clear();
    preparedAreDragged = false;
    // The copy buffer is filled now because the drop and the preset count read it later. The
    // playlist name is kept with it, so the drop can tell whether another playlist has become
    // current in between.
    controller->CopyEntries(std::set<std::int32_t>(mSelection.begin(), mSelection.end()));
    mDragSourcePlaylist = controller->currentPlaylistName;

    int rowTop = 0;
    const juce::Image image = MakeDragImage(*index, rowTop);
    const juce::Point<int> at = event.getEventRelativeTo(row).getPosition();
    // Places the image so that the grabbed point stays under the pointer. Gripped at (12, 5) in a
    // row that starts 40 down the image, the offset is (-12, -45).
    const juce::Point<int> offset(-at.x, -(rowTop + at.y));
    container->startDragging(kDragDescription, this, juce::ScaledImage(image), false, &offset);
}

juce::Image PlaylistComponent::MakeDragImage(int draggedRow, int& rowTop) const
{
    const std::vector<int> selected(mSelection.begin(), mSelection.end());
    const auto dragged = std::find(selected.begin(), selected.end(), draggedRow);
    const int k = static_cast<int>(dragged - selected.begin());
    // With ten rows selected and room for four, dragging the seventh (k = 6) paints positions 3 to
    // 6, and dragging the second gives -2, raised to 0. A row outside the selection has k = 10,
    // which gives 7 and is lowered to 6.
    const int count = std::min(static_cast<int>(selected.size()), ResultList::kMaxDragImageRows);
    // The painted window keeps the dragged row in it, and stays in the selection for a row
    // outside it.
    const int first = std::clamp(k - count + 1, 0, static_cast<int>(selected.size()) - count);
    const Button* draggedItem = GetItem(static_cast<std::size_t>(draggedRow));
    // The heights are summed in a pass of their own because the image needs its size before
    // anything is painted. Both dimensions are at least 1, so the image stays valid even when no
    // row is found.
    int height = 0;
    for (int i = first; i < first + count; ++i)
        if (const Button* item = GetItem(static_cast<std::size_t>(selected[static_cast<std::size_t>(i)])))
            height += item->getHeight();
    juce::Image image(juce::Image::ARGB, std::max(1, draggedItem != nullptr ? draggedItem->getWidth() : 1),
                      std::max(1, height), true);
    juce::Graphics g(image);
    int y = 0;
    rowTop = 0;
    for (int i = first; i < first + count; ++i)
    {
        Button* item = GetItem(static_cast<std::size_t>(selected[static_cast<std::size_t>(i)]));
        if (item == nullptr)
            continue;
        if (item == draggedItem)
            rowTop = y;
        // Restores origin and clip after each row; without it the offsets would add up and later
        // rows would be clipped away.
        const juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, y);
        g.reduceClipRegion(0, 0, item->getWidth(), item->getHeight());
        item->DrawComponent(g);
        y += item->getHeight();
    }
    image.multiplyAllAlphas(0.7f);
    return image;
}

std::size_t PlaylistComponent::GetDraggedPresetCount() const
{
    const IPlaylistController* controller = Controller();
    // Relies on StartRowDrag having filled the copy buffer with the selected rows. Dragged songs
    // count as no presets.
    return controller != nullptr && mSelectionKind == kPresets ? controller->copyBuffer.size() : 0;
}

// Gives the path of the topmost selected row only, even when several are dragged. The result is
// empty if nothing is dragged or the row is 0 or past the entries.
std::string PlaylistComponent::GetDraggedPresetPath() const
{
    const std::size_t count = preparedAreDragged ? preparedPresets.size() : GetDraggedPresetCount();
    const IPlaylistController* controller = Controller();
    if (count == 0 || controller == nullptr || mSelection.empty())
        return {};
    const int row = *mSelection.begin();
    if (row <= 0 || static_cast<std::size_t>(row) >= controller->entries.size())
        return {};
    return controller->entries[static_cast<std::size_t>(row)].preset.filePath;
}

std::vector<IPresetDragSource::PresetAndPath> PlaylistComponent::ReadDraggedPresets() const
{
    // Presets that cannot be read are logged and skipped, so the result may be shorter than the
    // selection. Each one is returned with its path, so callers need not match them up by
    // position.
    std::vector<PresetAndPath> presets;
    const IPlaylistController* controller = Controller();
    if (controller == nullptr || mSelectionKind != kPresets)
        return presets;
    for (const int row : mSelection)
    {
        // Row 0 and a row past the list are read as an empty path: it fails and is logged like a header's.
        const bool hasEntry = row > 0 && static_cast<std::size_t>(row) < controller->entries.size();
        const std::string path = hasEntry ? controller->entries[static_cast<std::size_t>(row)].preset.filePath : "";
        PresetData preset;
        if (!path.empty() && PresetData::ReadPresetFile(std::filesystem::u8path(path), preset, 3))
            presets.emplace_back(std::move(preset), path);
        else
            CLog::GetInstance().Log("playlists", CLog::kError, "Preset " + path + " could not be read");
    }
    return presets;
}

// ---- dropping -----------------------------------------------------------------------------------

int PlaylistComponent::GetRowAt(juce::Point<int> position, bool songMode) const
{
    bool inBand = false;
    int i = ItemBandAt(position, inBand);
    if (!inBand)
        return i;
    const Button& row = *mItems[static_cast<std::size_t>(i)];
    // A drop goes below the returned row, so the upper half of a row means the row before it. For
    // row 3 at y 60 with height 20, y 65 gives 2 and y 75 gives 3.
    if (position.y < row.getY() + row.getHeight() / 2 && i > 0)
        --i;
    // The first row has no row before it, so for songs the top half of a row height at the top of
    // the view gives -1, a position before everything.
    if (songMode && mSelectionKind == kSongs && position.y < row.getHeight() / 2)
        --i;
    return i;
}

// Finds the row by the song's index and not by its name. Returns -1 when no header carries that
// index.
int PlaylistComponent::HeaderRowOf(std::int32_t songIndex) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (const auto* header = dynamic_cast<const SongDetailComponent*>(mItems[i].get());
            header != nullptr && header->song.index == songIndex)
            return static_cast<int>(i);
    return -1;
}

int PlaylistComponent::GetDropIndex(juce::Point<int> position) const
{
    const int r = GetRowAt(position, true);
    if (r < -1)
        return -2;
    const IPlaylistController* controller = Controller();
    // Presets may land between any two rows, and the last row already marks the end of the list,
    // so these cases keep the plain row. The rest is for songs, which must not be dropped into the
    // middle of another song.
    if (mSelectionKind != kSongs || !mDragHover || r == static_cast<int>(mItems.size()) - 1 || controller == nullptr)
        return r;
    // Songs dragged over the view land on the nearer boundary of the song under the pointer.
    int b = HeaderRowOf(controller->GetSongOfEntry(r).index);
    for (std::size_t i = 0; b < 0 && i < mItems.size(); ++i)
        if (IsSongRow(static_cast<int>(i)))
            b = static_cast<int>(i);
    if (b < 0)
        return r;
    int n = b;
    for (std::size_t i = static_cast<std::size_t>(b) + 1; i < mItems.size(); ++i)
        if (IsSongRow(static_cast<int>(i)))
        {
            n = static_cast<int>(i);
            break;
        }
    // With headers at row 2 (y 40) and row 6 (y 120), y 60 is 20 from the first and 60 from the
    // second, giving 1, just above the song. At y 100 the distances swap and the result is 5, the
    // song's last row. A tie goes to the later boundary.
    const int d1 = position.y - mItems[static_cast<std::size_t>(b)]->getY();
    const int d2 = mItems[static_cast<std::size_t>(n)]->getY() - position.y;
    return d2 > d1 ? b - 1 : n - 1;
}

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // Rows of this view can always be dropped on it. From elsewhere only preset sources are taken,
    // except those with the description StartRowDrag uses, so rows dragged out of another such
    // view are refused.
    if (details.sourceComponent.get() == this)
        return true;
    return PresetDragSourceOf(details) != nullptr && details.description.toString() != kDragDescription;
}

bool PlaylistComponent::DropsPresets(const SourceDetails& details) const
{
    // True means new presets are inserted, false that this view's own rows are moved. A drag from
    // this view with prepared presets counts as an insertion.
    return details.sourceComponent.get() != this || preparedAreDragged;
}

void PlaylistComponent::ShowPresetDropTarget(juce::Point<int> position)
{
    const int i = GetRowAt(position, true);
    const IPlaylistController* controller = Controller();
    // The header of the song that would receive the presets is highlighted, while the line marks
    // the exact place: the top of the next row, or the bottom of the last one.
    mDropTarget = i >= 0 && controller != nullptr ? HeaderRowOf(controller->GetSongOfEntry(i).index) : -1;
    RefreshItemStates();
    if (i < 0)
    {
        mDropTarget = -1;
        HideDraggingLine();
    }
    else if (const Button* next = GetItem(static_cast<std::size_t>(i) + 1))
    {
        ShowDraggingLine(next->getY());
    }
    else if (!mItems.empty())
    {
        ShowDraggingLine(mItems.back()->getBottom());
    }
    repaint();
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    Guarded([&] {
        // Set before the position is worked out, since GetDropIndex snaps songs to song boundaries
        // only while this flag is on.
        mDragHover = true;
        const juce::Point<int> position = details.localPosition;
        if (DropsPresets(details))
        {
            ShowPresetDropTarget(position);
        }
        else
        {
            // Three ranges matter: -2 is no valid place and hides the line, -1 draws it at the
            // very top, and a row number draws it below that row.
            const int i = GetDropIndex(position);
            if (i < -1)
                HideDraggingLine();
            else if (i < 0)
                ShowDraggingLine(0);
            else if (const Button* row = GetItem(static_cast<std::size_t>(i)))
                ShowDraggingLine(row->getBottom());
        }
        if (mZoomable != nullptr)
            mZoomable->OnChildDraggedY(mZoomable->getLocalPoint(this, position).y);
    });
}

void PlaylistComponent::EndDragHover()
{
    // Reset before the refresh, because IsItemSelected reads it and would leave the header
    // highlighted.
    mDropTarget = -1;
    RefreshItemStates();
    HideDraggingLine();
    mDragHover = false;
    repaint();
}

void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    Guarded([&] { EndDragHover(); });
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    // Keeps ShowEntry from scrolling while the controller changes and reloads the list below.
    mDropInProgress = true;
    Guarded([&] {
        Emit(mItemDropped);
        if (DropsPresets(details))
        {
            if (IPresetDragSource* source = PresetDragSourceOf(details))
                InsertDroppedPresets(details.localPosition, *source);
        }
        else
        {
            const int i = GetDropIndex(details.localPosition);
            if (i >= -1)
                MoveDraggedRows(i);
        }
        // Comes after the move because it clears mDragHover; the drop index has to be computed
        // with the flag still set to match the line the user last saw.
        EndDragHover();
        setMouseCursor(juce::MouseCursor::NormalCursor);
    });
    mDropInProgress = false;
}

void PlaylistComponent::MoveDraggedRows(int index)
{
    IPlaylistController* controller = Controller();
    if (index < -1 || controller == nullptr)
        return;
    if (mSelectionKind == kPresets)
    {
        // If the playlist has changed since the drag began, the rows are not in this one, so the
        // copied entries are pasted. Otherwise the same presets are moved, with any song headers
        // in the buffer left out.
        if (controller->currentPlaylistName != mDragSourcePlaylist)
        {
            controller->PasteCopiedElements(index, "");
        }
        else
        {
            std::vector<PlaylistPresetInfo> moved;
            for (const PlaylistEntry& entry : controller->copyBuffer)
                if (!entry.isSongHeader)
                    moved.push_back(entry.preset);
            controller->MovePresets(controller->currentPlaylistName, controller->entries, moved, index);
        }
    }
    else
    {
        // Songs are placed relative to other songs, so both the dragged rows and the drop row are
        // translated from entries into songs first.
        const PlaylistSong target = controller->GetSongOfEntry(index);
        controller->MoveSongs(controller->currentPlaylistName, controller->songs,
                              controller->GetSongsOfEntries(std::set<std::int32_t>(mSelection.begin(), mSelection.end())),
                              target.index);
    }
    if (controller->copyPresetsIntoPlaylist)
        controller->ReloadCurrentPlaylist();
}

void PlaylistComponent::InsertDroppedPresets(juce::Point<int> position, IPresetDragSource& source)
{
    const int i = GetDropIndex(position);
    IPlaylistController* controller = Controller();
    if (i < -1 || controller == nullptr)
        return;
    const std::vector<std::string> paths = DraggedPresetPaths(source);
    const std::string playlist = controller->currentPlaylistName;
    // Works in two steps: the presets are appended, then that many from the end are moved to the
    // drop position. Three paths dropped at row 4 become a move of the last 3 to 4. The playlist
    // name is copied so that both calls address the same list.
    controller->AddPresets(paths, playlist, -1);
    controller->MoveLastPresets(playlist, static_cast<std::int32_t>(paths.size()), i);
}

// ---- signals and slots --------------------------------------------------------------------------

bool PlaylistComponent::CreateSignal(const std::string& name)
{
    if (name == "ItemDropped")
        return RegisterOwnedSignal(name, mItemDropped);
    if (name == "RenamePresetDone")
        return RegisterOwnedSignal(name, mRenamePresetDone);
    if (name == "ExportPlaylist")
        return RegisterOwnedSignal(name, mExportPlaylist);
    if (name == "RenamePlaylist")
        return RegisterOwnedSignal(name, mRenamePlaylist);
    if (name == "DeletePlaylist")
        return RegisterOwnedSignal(name, mDeletePlaylist);
    // Names not handled here go to the base class, so its own signals stay available on this view.
    return UserPresetsViewBase::CreateSignal(name);
}

bool PlaylistComponent::CreateSlot(const std::string& name)
{
    // The registered function runs long after this call, so it captures the object and the member
    // pointer by value; the reference to the name is used only while registering. Every slot made
    // here runs inside the guard.
    const auto slot = [this, &name](void (PlaylistComponent::*action)()) {
        RegisterSlot<void()>(name, [this, action] { Guarded([this, action] { (this->*action)(); }); });
        return true;
    };
    if (name == "DeleteSelectedPresets")
        return slot(&PlaylistComponent::SelectCurrentPresetForDeletion);
    if (name == "CreateNewSong")
        return slot(&PlaylistComponent::PromptNewSong);
    if (name == "PlaylistMenuClicked")
        return slot(&PlaylistComponent::ShowPlaylistMenu);
    return UserPresetsViewBase::CreateSlot(name);
}

} // namespace Corvane::JuceCorvaneLib
