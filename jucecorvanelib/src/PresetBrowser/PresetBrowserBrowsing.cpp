// The controller keyboard's category browsing, result stepping and the keyboard pass-throughs.
#include <algorithm>
#include <iterator>
#include <utility>

#include <juce_events/juce_events.h>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
// Drives the preset browser from a hardware keyboard: encoder turns and presses walk a tree of
// filter categories, and step commands load neighbouring presets. mCurrentNode and its cursor hold
// the position, with null meaning that no level is being browsed. Turns go through
// MoveBrowseCursor, presses through EnterBrowseNode, and BrowseUp climbs back toward the root.
// While a live playlist is shown, turns, presses and steps act mainly on the playlist controller
// instead. mHardwareBrowse decides whether previous and next load the adjacent preset or move to
// the adjacent category.
constexpr float kEncoderStepThreshold = 0.55f;
constexpr int kMaxBrowseLevels = 64;
/// JUCE's key codes of the arrow keys (the widget library is not linked here).
constexpr int kDownArrowKey = 65576;
constexpr int kUpArrowKey = 65574;

/// The child a press or a preview acts on: a list node's single child, else the child at the
/// cursor (none out of range).
BrowseNode* ChildUnderCursor(BrowseNode& node, bool clampToChildren)
{
    if (node.children.empty())
        return nullptr;
    // The cursor of a list node counts the items of its filter list, not its children, so it must
    // not be used as a child index here.
    if (node.isListNode)
        return node.children.front().get();
    const auto count = static_cast<std::int32_t>(node.children.size());
    if (node.cursor >= 0 && node.cursor < count)
        return node.children[static_cast<std::size_t>(node.cursor)].get();
    // With three children and clamping, cursor -1 gives the first child and cursor 5 the third.
    // Without clamping both give null.
    return clampToChildren ? node.children[node.cursor < 0 ? 0 : static_cast<std::size_t>(count - 1)].get() : nullptr;
}

/// The items a node offers: the available items of its list, else its children.
std::size_t OfferedItems(BrowseNode& node)
{
    // Unavailable items do not count, and a list node without a filter list offers nothing.
    // BrowseUp and EnterBrowseNode use the number to decide whether a level can be passed over.
    if (node.isListNode)
        return node.filterList ? node.filterList->GetAvailableIndices().size() : 0;
    return node.children.size();
}
} // namespace

// Null without a preset manager, and possibly with one, so each use tests the result first.
IOutputHWManager* PresetBrowserController::GetOutputManager() const
{
    return mPresetManager ? mPresetManager->GetOutputHWManager() : nullptr;
}

void PresetBrowserController::SetPresetListIndicator(float value)
{
    if (mPresetManager)
        mPresetManager->SetReservedInternalParam11(value);
}

// Whole steps pass through, and the fractions add up across calls until they are worth one more
// step. Two moves of 0.3 make 0.6, which passes 0.55, so the second returns one extra step and
// leaves -0.4 in the accumulator. One call adds or removes at most one step this way.
std::int32_t PresetBrowserController::AccumulateEncoder(EncoderMove move)
{
    mEncoderAccumulator += move.fraction;
    if (mEncoderAccumulator >= kEncoderStepThreshold)
    {
        mEncoderAccumulator -= 1.0f;
        return move.step + 1;
    }
    if (mEncoderAccumulator <= -kEncoderStepThreshold)
    {
        mEncoderAccumulator += 1.0f;
        return move.step - 1;
    }
    return move.step;
}

/// The entry before the selected one: a preset entry is selected and loaded; over a song
/// header the selection steps back to the previous preset. Nothing at the first entry.
void PresetBrowserController::SelectPlaylistEntryBefore(IPlaylistController& playlist)
{
    if (playlist.currentEntry <= 0)
        return;
    const auto before = static_cast<std::size_t>(playlist.currentEntry - 1);
    if (before < playlist.entries.size() && !playlist.entries[before].isSongHeader)
    {
        playlist.LoadEntry(static_cast<std::int32_t>(before), false);
        return;
    }
    // The selection is first moved onto the header itself, so that SelectPreviousPreset starts its
    // search from there and not from the preset after it.
    playlist.currentEntry = static_cast<std::int32_t>(before);
    playlist.SelectPreviousPreset();
}

// The menu is tested twice because the rebuild runs later: the playlist controller or its menu may
// be gone by then, even though this object is still alive.
void PresetBrowserController::PostPlaylistsMenuRefresh()
{
    if (!mPlaylistController || !mPlaylistController->menu)
        return;
    PostWhileAlive(mLifetimeReference, [this] {
        if (mPlaylistController && mPlaylistController->menu)
            mPlaylistController->menu->Rebuild(0);
    });
}

// True only when a playlist controller exists, which is why code behind this test uses
// mPlaylistController without checking it again.
bool PresetBrowserController::IsLivePlaylistActive() const
{
    return mPlaylistController && mPlaylistController->playlistShown;
}

// The texts are fetched once for both outputs, since GetBrowseTexts can move the playlist's
// highlight and a second call is not a plain read.
void PresetBrowserController::AnnounceAndShowBrowseTexts()
{
    const BrowseTexts texts = GetBrowseTexts();
    SpeakText("Browsing " + texts.title + ", " + texts.item);
    ShowBrowseTextsOnKeyboard(texts);
}

// ---------------------------------------------------------------------------------------------
// Keyboard pass-throughs and information

void PresetBrowserController::ShowCurrentPresetOnKeyboard(bool flag)
{
    if (IOutputHWManager* output = GetOutputManager())
        output->ShowCurrentPreset(flag);
}

// Parts 0 to 2 are passed on; another number is logged and leaves the keyboard's part as it was.
void PresetBrowserController::SelectKeyboardPart(std::int32_t part)
{
    if (part < 0 || part > 2)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "Cannot select the keyboard part ", part,
                                ": the parts are 0 to 2");
        return;
    }
    if (IOutputHWManager* output = GetOutputManager())
    {
        output->SelectPart(part);
    }
}

void PresetBrowserController::UpdateKeyboardPartLights()
{
    if (IOutputHWManager* output = GetOutputManager())
    {
        output->UpdatePartLights();
    }
}

void PresetBrowserController::CheckKeyboardPlaylistSelection()
{
    if (IOutputHWManager* output = GetOutputManager())
    {
        output->CheckPlaylistSelection();
    }
}

void PresetBrowserController::ShowPresetOnKeyboard(const PresetDataId& preset)
{
    if (IOutputHWManager* output = GetOutputManager())
        output->ShowPreset(preset);
}

// State 2 alone gives the MIDI focus; another state takes it away. The flag is kept even when no
// browser is there to show it.
void PresetBrowserController::SetLockState(std::int32_t state)
{
    midiFocus = state == 2;
    if (mBrowserView)
        mBrowserView->ShowMidiFocus(midiFocus);
}

void PresetBrowserController::OnControllerChanged(const std::string& name)
{
    midiControllerName = name;
    if (mBrowserView)
        mBrowserView->ShowMidiController(name);
}

void PresetBrowserController::OnMidiEvent()
{
    if (mBrowserView)
        mBrowserView->ShowMidiActivity();
}

void PresetBrowserController::ShowBrowseTextsOnKeyboard(const BrowseTexts& texts)
{
    if (IOutputHWManager* output = GetOutputManager())
        output->ShowBrowseTexts(texts.item, texts.title, texts.extra, texts.isCurrent);
}

// The component's visibility is set from browseOptions along with each new text. The text is
// remembered without a browser too.
void PresetBrowserController::SetInfoText(const std::string& text)
{
    if (mBrowserView)
    {
        mBrowserView->SetInfoLabel(text);
        mBrowserView->ShowInfoComponent(browseOptions.infoComponent);
    }
    mInfoText = text;
}

// ---------------------------------------------------------------------------------------------
// Browse tree

void PresetBrowserController::SetCurrentFilterCategory(std::int32_t category)
{
    mHardwareBrowse = false;
    BrowseUp(false);
    for (auto& child : mRoot.children)
    {
        if (child->category != category)
            continue;
        mCurrentNode = child.get();
        mCurrentNode->cursor = 0;
        ShowBrowseCursor();
        ClickNodeView(*mCurrentNode);
        AnnounceAndShowBrowseTexts();
        return;
    }
    CLog::GetInstance().Log("controllers", CLog::kError,
                            "PresetBrowserController.cpp:896 [SetCurrentFilterCategory] : Subvisitable not found - ",
                            category);
}

// The first source that applies wins: the live playlist, an empty result when no node is current,
// the "Back" entry, the result row on a node without children, and finally the item under the
// cursor.
PresetBrowserController::BrowseTexts PresetBrowserController::GetBrowseTexts()
{
    BrowseTexts texts;
    if (IsLivePlaylistActive())
    {
        // A playlist without a highlighted entry gets one here, so that there is a text to show.
        // The call therefore changes state.
        if (mPlaylistController->highlightedEntry < 0)
            mPlaylistController->HighlightNextPreset();
        texts.item = mPlaylistController->GetHighlightedEntryDisplayText(true);
        texts.title = mPlaylistController->GetSelectedSongName();
        return texts;
    }
    if (!mCurrentNode)
        return texts;
    texts.title = mCurrentNode->name;
    if (mCurrentNode->back)
    {
        texts.item = "Back";
        return texts;
    }
    if (mCurrentNode->children.empty() && !mCurrentNode->isListNode && browseOptions.presetsInTree)
    {
        // A row that is selected but not yet applied has precedence over the loaded one. With
        // pending row 4 and current row 2, row 4 is described and isCurrent is false.
        const std::int32_t row = mModel.pendingSelection >= 0 ? mModel.pendingSelection : mModel.currentIndex;
        if (row >= 0 && static_cast<std::size_t>(row) < mModel.results.size())
        {
            const ResultRow& result = mModel.results[static_cast<std::size_t>(row)];
            texts.item = result.preset.name;
            texts.isCurrent = row == mModel.currentIndex;
            // The marker's text comes from the output manager, so a favourite is marked only when
            // there is one.
            if (IOutputHWManager* output = GetOutputManager(); output && result.preset.isFavorite)
                texts.extra = output->GetLikedMarker();
        }
        return texts;
    }
    texts.item = mCurrentNode->ItemAtCursor();
    return texts;
}

// Starts browsing from a clean encoder position. In a live playlist the first call keeps the
// playlist and just turns keyboard browsing on; a later call, if BrowseInLiveModeHook agrees,
// closes the playlist so that the tree takes over.
void PresetBrowserController::EnterBrowseMode(EncoderMove)
{
    mEncoderAccumulator = 0.0f;
    const bool live = IsLivePlaylistActive();
    if (!live || (mHardwareBrowse && BrowseInLiveModeHook()))
    {
        if (mPlaylistController && mPlaylistController->menu)
            mPlaylistController->menu->SetHighlightedRow(-1);
        if (live)
        {
            // Cleared before the texts are built further down, because GetBrowseTexts describes
            // the playlist for as long as this flag is set.
            mPlaylistController->playlistShown = false;
            PostPlaylistsMenuRefresh();
        }
    }
    else
    {
        mHardwareBrowse = true;
        if (mPlaylistController->highlightedEntry < 0)
            mPlaylistController->HighlightNextPreset();
    }
    mHardwareBrowse = true;
    BrowseUp(true);
    AnnounceAndShowBrowseTexts();
    SetPresetListIndicator(0.0f);
}

// Ends keyboard browsing and hands the preset in focus back through out. The preset list indicator
// goes back to 1, the counterpart of the 0 set by EnterBrowseMode. In a live playlist the preset
// is not sent to the keyboard.
void PresetBrowserController::LeaveBrowseMode(PresetDataId& out, bool refreshView)
{
    mHardwareBrowse = false;
    mEncoderAccumulator = 0.0f;
    if (mCurrentNode)
    {
        // The cursor has to be taken away while the node is still current, because
        // ShowBrowseCursor works on mCurrentNode and does nothing once that is null.
        mCurrentNode->cursor = -1;
        ShowBrowseCursor();
        mCurrentNode = nullptr;
    }
    out = StepFocusedPreset(0, 0.0f);
    if (mPresetManager)
    {
        SetPresetListIndicator(1.0f);
        if (!IsLivePlaylistActive())
            ShowPresetOnKeyboard(out);
    }
    if (mBrowserView && refreshView)
    {
        mBrowserView->ShowResults();
        // The home page is stored and redrawn only when neither option panel 0 nor option panel 1
        // is active.
        if (!mBrowserView->IsOptionPanelActive(0) && !mBrowserView->IsOptionPanelActive(1))
        {
            mBrowserView->StoreHomePageState();
            mBrowserView->RefreshHomePanel();
        }
    }
}

// Acts only during keyboard browsing on a node with a filter list. The focus is removed before the
// lists are updated, and with no current node the next turn begins again at the types category.
void PresetBrowserController::ClearKeyboardBrowseSelection()
{
    if (!mHardwareBrowse || !mCurrentNode || !mCurrentNode->filterList)
        return;
    mCurrentNode->cursor = -1;
    mCurrentNode->filterList->SetFocusedIndex(-1, 0.0f);
    UpdateSmartFilledControllers(false);
    mCurrentNode = nullptr;
}

PresetBrowserController::BrowseTexts PresetBrowserController::OnBrowseTurn(EncoderMove move, bool wrap)
{
    const std::int32_t step = AccumulateEncoder(move);
    if (IsLivePlaylistActive())
    {
        IPlaylistController& playlist = *mPlaylistController;
        // With a single song, or on a node without children, turning moves between presets;
        // otherwise it moves between songs.
        if (static_cast<std::int32_t>(playlist.songs.size()) == 1 || (mCurrentNode && mCurrentNode->children.empty()))
        {
            if (step >= 1)
                playlist.HighlightNextPreset();
            else
                playlist.HighlightPreviousPreset();
        }
        else if (step > 0)
            playlist.SelectNextSong();
        else if (step < 0)
            playlist.SelectPreviousSong();
        SpeakText(playlist.GetSelectedSongName());
        return {playlist.GetHighlightedEntryDisplayText(true), playlist.GetSelectedSongName(), {}, false};
    }
    // Called for a step of 0 as well, so that the list's focus follows the fraction collected so
    // far. OnBrowseStepped is kept for whole steps.
    MoveBrowseCursor(step, 1, wrap);
    if (step != 0)
        OnBrowseStepped();
    BrowseTexts texts = GetBrowseTexts();
    SpeakText(texts.item);
    return texts;
}

// In a live playlist a press loads the highlighted entry and leaves the tree alone. Otherwise it
// enters the item under the cursor and returns the texts of the node reached.
PresetBrowserController::BrowseTexts PresetBrowserController::OnBrowsePress(EncoderMove, bool apply)
{
    if (IsLivePlaylistActive())
    {
        IPlaylistController& playlist = *mPlaylistController;
        playlist.LoadHighlightedEntry();
        return {playlist.GetHighlightedEntryDisplayText(true), playlist.GetSelectedSongName(), {}, false};
    }
    EnterBrowseNode(1, apply);
    BrowseTexts texts = GetBrowseTexts();
    // The first result is loaded only below the top categories, that is, when the node's parent
    // exists and is not the root. The texts were taken before, so they describe the state prior to
    // this load.
    if (browseOptions.firstResultOnPress && mCurrentNode && mCurrentNode->parent &&
        mCurrentNode->parent->name != kBrowseTreeRootName)
        SelectFirstResult();
    return texts;
}

void PresetBrowserController::BrowseSoundBanks()
{
    SetCurrentFilterCategory(kBrowseSoundBanks);
}

void PresetBrowserController::BrowseFromRoot()
{
    BrowseUp(true);
    ShowBrowseTextsOnKeyboard(GetBrowseTexts());
}

// Climbs one level, or more when levels are passed over. With resetMode it also goes back to
// browsing mode 0, selects the current preset's row again and clears the filters. Reaching the
// root, or starting without a current node, ends in the top-level handling after the loop.
void PresetBrowserController::BrowseUp(bool resetMode)
{
    // Levels that skip mode passes over repeat the step; the tree is shallow, the cap guards.
    for (int level = 0; level < kMaxBrowseLevels; ++level)
    {
        if (resetMode)
        {
            mModel.browsingMode = 0;
            SelectResultByPath(mModel.currentPath);
            ClearAllFilters(true);
        }
        mEncoderAccumulator = 0.0f;
        if (mCurrentNode)
        {
            mCurrentNode = mCurrentNode->parent;
            if (mCurrentNode)
                ClickNodeView(*mCurrentNode);
        }
        ShowBrowseCursor();
        if (!mCurrentNode || mCurrentNode == &mRoot)
            break;
        // A parent with a filter list is entered again so that its selection is applied anew.
        // Climbing from the results to a subtypes node under a types list, for example, steps on
        // to the types node, and EnterBrowseNode applies the type under its cursor and returns to
        // the subtypes. Mode 3 keeps that call from passing over a short list and descending
        // straight back.
        if (mCurrentNode->parent && mCurrentNode->parent->filterList)
        {
            mCurrentNode = mCurrentNode->parent;
            EnterBrowseNode(3, true);
        }
        else
        {
            OnBrowseLevelChanged(3);
        }
        // A level that is not to be skipped, or that offers more than one item, ends the climb.
        // Otherwise the loop goes on, and from then on each pass resets mode and filters, even if
        // the caller asked for neither.
        if (!mCurrentNode || mCurrentNode->skipMode == 0 || OfferedItems(*mCurrentNode) > 1)
            return;
        resetMode = true;
    }
    mCurrentNode = &mRoot;
    // Showing the cursor at -1 removes the highlight from the root's children. It is then set to 0
    // without being shown, so that entering the root picks the first child.
    mRoot.cursor = -1;
    ShowBrowseCursor();
    mRoot.cursor = 0;
    IOutputHWManager* output = GetOutputManager();
    // The first category is entered at once when there is no preset manager, or when the output
    // manager does not stay at the top level. With a manager but no output manager, browsing rests
    // on the root.
    if (!mPresetManager || (output && !output->StaysAtTopLevel()))
        EnterBrowseNode(3, true);
}

// Moves within the current level, or leaves it when a backward step finds nothing before the
// cursor. On a node without children it steps through the results or climbs out, depending on
// presetsInTree.
void PresetBrowserController::MoveBrowseCursor(std::int32_t step, std::int32_t mode, bool wrap)
{
    if (!mCurrentNode)
    {
        mCurrentNode = &mRoot;
        // With no current node the turn only opens the types category; its step is not applied. If
        // the tree has no such category, BrowseUp chooses the starting place.
        const auto types = std::find_if(mRoot.children.begin(), mRoot.children.end(),
                                        [](const auto& child) { return child->category == kBrowseTypes; });
        if (types != mRoot.children.end())
        {
            mRoot.cursor = static_cast<std::int32_t>(types - mRoot.children.begin());
            EnterBrowseNode(mode, true);
        }
        else
        {
            BrowseUp(true);
        }
        return;
    }
    BrowseNode& node = *mCurrentNode;
    if (!node.children.empty())
    {
        std::int32_t index = node.cursor;
        // In a list the next available item is taken, so unavailable ones are jumped over.
        // Elsewhere the index is clamped: with four children and the cursor at 3, a step of 2
        // stays at 3.
        if (node.isListNode)
            index = node.filterList ? node.filterList->GetNextAvailableIndex(node.cursor, step, wrap) : node.cursor;
        else
            index = std::clamp<std::int32_t>(node.cursor + step, 0, static_cast<std::int32_t>(node.children.size()) - 1);
        // A backward step that does not move, or that starts without a cursor, means the start of
        // the level was reached. The options are tried in order: show a back entry, stay put, or
        // leave the level. The first two apply to subtypes only.
        if (step < 0 && (index == node.cursor || node.cursor == -1))
        {
            if (browseOptions.backEntry && node.category == kBrowseSubtypes)
            {
                // While this is set, GetBrowseTexts shows "Back" and the next press climbs up. An
                // ordinary cursor move clears it again.
                node.back = true;
                node.cursor = -1;
                return;
            }
            if (browseOptions.stayAtStart && node.category == kBrowseSubtypes)
                return;
            if (!browseOptions.presetsInTree)
            {
                // Types sit at the top, so leaving them ends at no node at all, and the next turn
                // opens them afresh.
                if (node.category == kBrowseTypes)
                    mCurrentNode = nullptr;
                else
                    BrowseUp(true);
                return;
            }
        }
        node.back = false;
        node.cursor = index;
        ClickNodeView(node);
        ShowBrowseCursor();
        return;
    }
    if (browseOptions.presetsInTree)
    {
        StepFocusedPreset(step, 0.0f);
        return;
    }
    // Turning on a results node leaves it. If that lands on the subtypes, one more climb follows.
    BrowseUp(true);
    if (mCurrentNode && mCurrentNode->category == kBrowseSubtypes)
        BrowseUp(true);
}

// Applies or previews the item under the cursor and moves to the matching child. Mode 0 leaves out
// the level-changed notification, and mode 3 leaves out the automatic pass over short lists. On a
// back entry it climbs instead.
void PresetBrowserController::EnterBrowseNode(std::int32_t mode, bool apply)
{
    if (!mCurrentNode)
        return;
    if (mCurrentNode->back)
    {
        mCurrentNode->back = false;
        BrowseUp(true);
        return;
    }
    mEncoderAccumulator = 0.0f;
    // Read before the preview, which can change the filters and with them what the cursor points
    // at. The name is needed afterwards for the child node and for the playlist.
    const std::string item = mCurrentNode->ItemAtCursor();
    PreviewBrowseNode(apply);
    // The preview clicks views and loads presets, so the current node is tested again and the
    // reference is taken only now.
    if (!mCurrentNode)
        return;
    BrowseNode& node = *mCurrentNode;
    if (browseOptions.subtypeSelectsType)
    {
        // With this option a node whose child holds the results is not left. For subtypes, the
        // type to select is the node's own name, which it received when it was entered from the
        // types list.
        const BrowseNode* child = ChildUnderCursor(node, true);
        if (child && child->category == kBrowseResults)
        {
            if (node.category == kBrowseSubtypes)
            {
                types.SetSelectedNames({node.name}, false);
                if (!browseOptions.presetsInTree)
                {
                    mHardwareBrowse = false;
                    if (mBrowserView)
                        mBrowserView->ShowResults();
                }
            }
            return;
        }
    }
    if (!node.children.empty())
    {
        // A cursor outside the children enters the first one.
        BrowseNode* next = ChildUnderCursor(node, false);
        if (!next)
            next = node.children.front().get();
        // The child takes the name of the chosen item: entering "Bass" in a list makes "Bass" the
        // title that GetBrowseTexts shows one level down.
        if (node.isListNode)
            next->name = item;
        mCurrentNode = next;
        // A node without children is the results level, so the result list is shown here instead
        // of a cursor.
        if (next->children.empty())
        {
            StepFocusedPreset(0, 0.0f);
            if (mBrowserView)
                mBrowserView->ShowResults();
            if (IOutputHWManager* output = GetOutputManager())
                output->SetResultsShown(false);
        }
        else
        {
            // A list starts at its first available item, which need not be item 0: if items 2 and
            // 5 are available, the cursor goes to 2. Nodes without this flag keep the cursor from
            // the last visit.
            if (next->resetOnEntry)
            {
                std::int32_t first = 0;
                if (next->isListNode && next->filterList)
                {
                    const std::vector<std::int32_t> available = next->filterList->GetAvailableIndices();
                    first = available.empty() ? 0 : available.front();
                }
                next->cursor = first;
            }
            ShowBrowseCursor();
            // Skip mode 1 passes over a list with exactly one item and applies it. Skip mode 2
            // also passes over an empty list and applies nothing. Mode 3 is excluded so that
            // climbing up does not lead straight back down.
            if (mode != 3 && next->isListNode && next->skipMode != 0)
            {
                const std::size_t offered = OfferedItems(*next);
                if (offered == 1 && next->skipMode == 1)
                    EnterBrowseNode(1, true);
                else if (offered <= 1 && next->skipMode == 2)
                    EnterBrowseNode(1, false);
            }
        }
    }
    if (mode != 0)
        OnBrowseLevelChanged(mode);
    // The node is read again from mCurrentNode, since the nested calls above may have gone further
    // down.
    if (mCurrentNode && mCurrentNode->category == kBrowsePlaylist && mPlaylistController)
        mPlaylistController->SetCurrentPlaylist(item);
}

// Requires a current node; EnterBrowseNode checks that before calling. On a node without children
// it loads the focused preset if presets are part of the tree, and otherwise does nothing.
void PresetBrowserController::PreviewBrowseNode(bool apply)
{
    BrowseNode& node = *mCurrentNode;
    if (node.children.empty())
    {
        if (browseOptions.presetsInTree)
            LoadFocusedPreset();
        return;
    }
    if (&node == &mRoot && mBrowserView && !mBrowserView->IsAllSoundsSelected())
        mBrowserView->RefreshHomePanel();
    // The child is determined before the selection is applied, so changes to the filters cannot
    // alter which child is acted on.
    BrowseNode* child = ChildUnderCursor(node, false);
    if (apply)
        ApplyBrowseSelection();
    if (!child)
        return;
    // A child with a view is activated by a simulated click. Liked sounds and tags without a view
    // switch the browsing mode directly, to 1 and 2.
    if (child->view)
    {
        ClickNodeView(*child);
    }
    else if (child->category == kBrowseLikedSounds)
    {
        SetBrowseMode(1, true);
    }
    else if (child->category == kBrowseTag)
    {
        // The chosen tag is stored first, because the refresh or mode change below depends on it.
        // The tree shows display names, so the name is translated back.
        mTags->selected = mModel.GetTagNameFromDisplayName(child->name);
        mTags->PostViewRefresh();
        // Another tag while the tag mode is on: the mode does not change, the results must.
        if (mModel.browsingMode == 2)
            RefreshResults(true, true);
        else
            SetBrowseMode(2, true);
    }
}

// Does nothing on a node without a filter list. Otherwise the item under the cursor replaces the
// existing filters, since they are cleared before it is selected.
void PresetBrowserController::ApplyBrowseSelection()
{
    if (!mCurrentNode || !mCurrentNode->filterList)
        return;
    SmartFilledController& list = *mCurrentNode->filterList;
    const std::string item = mCurrentNode->ItemAtCursor();
    // The "all" entry of a list that has one is not a name to filter by, so the selection is left
    // alone and just the active-filter display is refreshed.
    if (!(list.showAll && item == SmartFilledController::kAll))
    {
        ClearAllFilters(false);
        list.SetSelectedNames({item}, true);
    }
    RefreshActiveFilters();
}

// Goes from one category's results directly to those of its neighbour. From the results of a
// subtype it climbs to the subtypes, moves the cursor by the step and enters the next subtype.
void PresetBrowserController::BrowseBackFromResults(std::int32_t step)
{
    if (mCurrentNode && mCurrentNode->parent)
    {
        mCurrentNode->cursor = -1;
        ShowBrowseCursor();
        mCurrentNode = mCurrentNode->parent;
        BrowseNode* grandparent = mCurrentNode->parent;
        if (grandparent && grandparent->filterList)
        {
            // ApplyBrowseSelection works on mCurrentNode, so the grandparent takes that place for
            // the call. This puts its filter back, for instance the type above the subtypes,
            // before the cursor moves.
            BrowseNode* parent = mCurrentNode;
            mCurrentNode = grandparent;
            ApplyBrowseSelection();
            mCurrentNode = parent;
        }
    }
    MoveBrowseCursor(step, 0, true);
    EnterBrowseNode(2, true);
}

// Brings the highlights in line with the current node's cursor. Tag and playlist highlights are
// removed first and set again only if the cursor is on one, so none is left over from an earlier
// position. A cursor of -1 highlights nothing.
void PresetBrowserController::ShowBrowseCursor()
{
    if (!mCurrentNode)
        return;
    BrowseNode& node = *mCurrentNode;
    if (mTags->view)
        mTags->view->ClearHighlightedTag();
    if (mPlaylistController && mPlaylistController->menu)
        mPlaylistController->menu->SetHighlightedRow(-1);
    // The list also receives the collected fraction of a turn, so its focus can be shown between
    // two items.
    if (node.filterList)
        node.filterList->SetFocusedIndex(node.cursor, mEncoderAccumulator);
    const auto highlight = [](IBrowseNodeView& view, bool on) {
        view.SetHighlighted(on);
        if (on)
            view.MouseEnter();
        else
            view.MouseExit();
    };
    // A list node has a single child, whose view is highlighted only while the cursor is on the
    // first item.
    if (node.isListNode)
    {
        if (!node.children.empty() && node.children.front()->view)
            highlight(*node.children.front()->view, node.cursor == 0);
    }
    else
    {
        for (std::size_t i = 0; i < node.children.size(); ++i)
        {
            BrowseNode& child = *node.children[i];
            const bool atCursor = static_cast<std::int32_t>(i) == node.cursor;
            // Tags have no view of their own in the tree; the shared tag view highlights them by
            // name.
            if (child.view)
                highlight(*child.view, atCursor);
            else if (atCursor && child.category == kBrowseTag && mTags->view)
                mTags->view->HighlightTag(child.name);
        }
    }
    // The -1 needs its own test because converted to std::size_t it becomes a huge number and
    // would fail the comparison. It is passed on to clear the row.
    if (node.category == kBrowseMyPlaylists && mPlaylistController && mPlaylistController->menu &&
        (node.cursor == -1 || static_cast<std::size_t>(node.cursor) < node.children.size()))
        mPlaylistController->menu->SetHighlightedRow(node.cursor);
}

// Imitates a full mouse click so that the view's own handling does the work. A view that is
// already on is left alone, because another click could switch it off.
void PresetBrowserController::ClickNodeView(BrowseNode& node)
{
    if (!node.view || node.view->IsToggledOn())
        return;
    node.view->SetHighlighted(true);
    node.view->MouseDown();
    node.view->MouseUp();
    node.view->SetHighlighted(false);
}

// Just the position changes; neither the filters nor the highlights are touched.
void PresetBrowserController::StepOutOfSubtypesNode()
{
    if (mCurrentNode && mCurrentNode->category == kBrowseSubtypes)
        mCurrentNode = mCurrentNode->parent;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PresetBrowserController::LoadFocusedPreset()
{
    if (IsLivePlaylistActive())
    {
        mPlaylistController->LoadHighlightedEntry();
        return;
    }
    LoadCurrentResultSafely();
}

// From a playlist entry only the name, type, subtype and instrument fields are filled in; the
// others keep their defaults, so the result is no full record. From the results a pending row has
// precedence over the current one, and with neither the first row is used. An empty result list
// gives a default identity.
PresetDataId PresetBrowserController::GetFocusedPresetId() const
{
    if (IsLivePlaylistActive())
    {
        PresetDataId id;
        const std::int32_t index = mPlaylistController->highlightedEntry;
        if (index <= 0 || static_cast<std::size_t>(index) >= mPlaylistController->entries.size())
            return id;
        const PlaylistPresetInfo& info = mPlaylistController->entries[static_cast<std::size_t>(index)].preset;
        id.name = info.name;
        id.type = info.typeName;
        id.subtype = info.subtypeName;
        id.instrumentId = info.instrumentKey;
        id.instrumentPart1 = info.instrumentKeyPart1;
        id.instrumentPart2 = info.instrumentKeyPart2;
        return id;
    }
    std::int32_t row = mModel.pendingSelection >= 0 ? mModel.pendingSelection : mModel.currentIndex;
    if (row < 0)
        row = 0;
    if (static_cast<std::size_t>(row) >= mModel.results.size())
        return {};
    return mModel.results[static_cast<std::size_t>(row)].preset;
}

// Keyboard browsing changes what a step means: songs instead of entries in a playlist with more
// than one song, and categories instead of presets elsewhere. force demands the plain preset step
// in both cases.
void PresetBrowserController::SelectPreviousPreset(bool force)
{
    if (IsLivePlaylistActive())
    {
        IPlaylistController& playlist = *mPlaylistController;
        if (mHardwareBrowse && !force && static_cast<std::int32_t>(playlist.songs.size()) > 1)
        {
            playlist.SelectAdjacentSong(false);
        }
        else
        {
            SelectPlaylistEntryBefore(playlist);
        }
        // The selected entry may still be outside the list after the step, so it is checked before
        // the view is told.
        if (playlist.currentEntry >= 0 && static_cast<std::size_t>(playlist.currentEntry) < playlist.entries.size())
        {
            playlist.SetSelectedEntry(playlist.currentEntry, false);
        }
        return;
    }
    if (!mHardwareBrowse || force)
        LoadPresetAtOffset(-1);
    else
        BrowseBackFromResults(-1);
}

// Makes the same choice between songs, entries, presets and categories as SelectPreviousPreset, in
// the other direction.
void PresetBrowserController::SelectNextPreset(bool force)
{
    if (IsLivePlaylistActive())
    {
        IPlaylistController& playlist = *mPlaylistController;
        if (!mHardwareBrowse || force || static_cast<std::int32_t>(playlist.songs.size()) < 2)
            playlist.SelectNextPreset();
        else
            playlist.SelectAdjacentSong(true);
        playlist.SetSelectedEntry(playlist.currentEntry, false);
        return;
    }
    if (!mHardwareBrowse || force)
        LoadPresetAtOffset(1);
    else
        BrowseBackFromResults(1);
}

// Returns the current row after the step, or -1 when there was nothing to step to or the live
// playlist took the step. It starts over at row 0 when no preset is current or the current one is
// not among the results.
std::int32_t PresetBrowserController::StepToNextResult(bool wrap)
{
    if (IsLivePlaylistActive() && GetLiveStepMode() == 0)
    {
        mPlaylistController->SelectNextPreset();
        return -1;
    }
    const auto count = static_cast<std::int32_t>(mModel.results.size());
    const auto startOver = [this] {
        mModel.SelectNextResult(0);
        if (mBrowserView)
            mBrowserView->ShowSelectedRow(0, IsSelectionNotifyEnabled());
        return 0;
    };
    if (mModel.currentPreset.name.empty() && count > 0)
        return startOver();
    // The row is looked up by the preset itself, with the remembered index as an additional
    // argument, since the result list may have changed since that index was set.
    const std::int32_t i = mModel.FindResultIndex(mModel.currentPreset, mModel.currentIndex);
    if (i == -1)
        return count > 0 ? startOver() : -1;
    std::int32_t j = i + 1;
    // With five results and the current one at row 4, j becomes 5. With wrap that turns into row
    // 0; without it the method returns -1 and the selection stays.
    if (j == count)
    {
        if (!wrap)
            return -1;
        j = 0;
    }
    mModel.SelectNextResult(j);
    if (mBrowserView)
        mBrowserView->ShowSelectedRow(j, IsSelectionNotifyEnabled());
    return mModel.currentIndex;
}

// In contrast to StepToNextResult, a shown live playlist takes the step whatever GetLiveStepMode
// returns.
std::int32_t PresetBrowserController::StepToPreviousResult(bool wrap)
{
    if (IsLivePlaylistActive())
    {
        IPlaylistController& playlist = *mPlaylistController;
        SelectPlaylistEntryBefore(playlist);
        return -1;
    }
    const auto count = static_cast<std::int32_t>(mModel.results.size());
    if (mModel.currentPreset.name.empty() && count > 0)
    {
        mModel.SelectPreviousResult(0);
        return 0;
    }
    const std::int32_t i = mModel.FindResultIndex(mModel.currentPreset, mModel.currentIndex);
    if (i < 0)
    {
        if (count == 0)
            return -1;
        mModel.SelectPreviousResult(0);
        if (mBrowserView)
            mBrowserView->ShowSelectedRow(0, IsSelectionNotifyEnabled());
        return 0;
    }
    if (i >= count)
        return -1;
    std::int32_t j = i - 1;
    // With five results, stepping back from row 0 with wrap leads to row 4.
    if (j < 0 && wrap)
        j = count - 1;
    mModel.SelectPreviousResult(j);
    if (mBrowserView)
        mBrowserView->ShowSelectedRow(j, IsSelectionNotifyEnabled());
    return mModel.currentIndex;
}

// Choosing the category already in force switches it off: current 3 and category 3 give 0, which
// leaves the filters cleared, while current 3 and category 5 give 5. Categories 1 to 8 select a
// type, and 9 selects the multi entry of the variations.
bool PresetBrowserController::SelectInstrumentCategory(std::int32_t current, std::int32_t category)
{
    const std::int32_t chosen = current != 0 && current == category ? 0 : category;
    if (mBrowserView)
    {
        mBrowserView->ClearSearchField();
        mBrowserView->CloseActiveFiltersDisplay();
        mBrowserView->ResetColumnHeaders();
        mBrowserView->Refresh();
    }
    // The playlist has to be closed before a category takes effect, since a shown playlist takes
    // over the steps and the browse texts.
    if (IsLivePlaylistActive())
    {
        mPlaylistController->playlistShown = false;
        PostPlaylistsMenuRefresh();
        if (mBrowserView)
        {
            mBrowserView->Refresh();
            mBrowserView->StoreHomePageState();
        }
    }
    ClearAllFilters(false);
    // The category number is the index, so 5 gives "Bass". Index 0 is null and is never read
    // because the test below begins at 1. The names have to match items of the types list.
    static constexpr const char* kCategoryTypes[] = {nullptr,   "Rivoz",    "Electric Rivoz", "Organ", "Pad",
                                                     "Bass",    "Lead",     "Sequence",       "Keys"};
    if (chosen >= 1 && chosen <= 8)
        types.SetSelectedNames({kCategoryTypes[chosen]}, false);
    else if (chosen == 9)
        variations.SetSelectedNames({kMultiItemName}, false);
    // Read back from the lists, so what is spoken is what was really selected. With no single name
    // nothing is said.
    const std::vector<std::string> selectedTypes = types.GetSelectedNames();
    const std::vector<std::string> selectedVariations = variations.GetSelectedNames();
    if (selectedTypes.size() == 1)
        SpeakText("Select " + selectedTypes.front());
    else if (selectedVariations.size() == 1)
        SpeakText("Select " + selectedVariations.front());
    // The results are rebuilt before LoadPresetAtOffset is called, so that the load works with the
    // new filter and not with the old list.
    Refresh(nullptr);
    RefreshActiveFilters();
    if (mPresetManager)
        mPresetManager->SetReservedInternalParam12Index(static_cast<float>(chosen));
    LoadPresetAtOffset(0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Result selection

void PresetBrowserController::SelectFirstResult()
{
    if (mModel.results.empty())
        return;
    // The flag covers just this load. The row is only marked as pending here; LoadFocusedPreset
    // does the loading.
    mSuppressViewRefresh = true;
    mModel.pendingSelection = 0;
    LoadFocusedPreset();
    mSuppressViewRefresh = false;
}

// A path that is not among the results clears the selection and returns false, so no old row stays
// marked.
bool PresetBrowserController::SelectResultByPath(const std::string& path)
{
    const auto found = std::find_if(mModel.results.begin(), mModel.results.end(),
                                    [&](const ResultRow& row) { return row.filePath == path; });
    if (found == mModel.results.end())
    {
        ClearResultSelection();
        return false;
    }
    SelectResultRow(*found, path);
    return true;
}

// The index is determined from the path, not from the row passed in, and is -1 when the list does
// not hold that path. The view then shows no selected row.
void PresetBrowserController::SelectResultRow(const ResultRow& row, const std::string& path)
{
    const auto found = std::find_if(mModel.results.begin(), mModel.results.end(),
                                    [&](const ResultRow& r) { return r.filePath == path; });
    const std::int32_t index =
        found == mModel.results.end() ? -1 : static_cast<std::int32_t>(found - mModel.results.begin());
    // The row may be an element of the list that SetCurrentPreset reads: copy it first.
    const ResultRow copy = row;
    mModel.SetCurrentPreset(copy, path, index);
    if (mBrowserView)
        mBrowserView->ShowSelectedRow(index, IsSelectionNotifyEnabled());
}

void PresetBrowserController::ClearResultSelection()
{
    mModel.ResetCurrentPreset();
    if (mBrowserView)
        mBrowserView->ShowSelectedRow(-1, IsSelectionNotifyEnabled());
}

// ---------------------------------------------------------------------------------------------
// Playlists, accessors and the questions of the views

bool PresetBrowserController::OpenPlaylistAt(std::int32_t index)
{
    if (!mPlaylistController || index < 0)
        return false;
    const std::vector<PlaylistInfo>& list = mPlaylistController->playlists;
    if (static_cast<std::size_t>(index) >= list.size())
        return false;
    mPlaylistController->SetCurrentPlaylist(list[static_cast<std::size_t>(index)].name);
    mPlaylistController->SetFirstNumberedSong(-1);
    return true;
}

bool PresetBrowserController::CanStepInSong(std::int32_t offset)
{
    if (!mPlaylistController || mPlaylistController->entries.empty())
        return false;
    return mPlaylistController->CanStepInSong(offset);
}

// The index counts songs and must lie within the list; otherwise the first numbered song stays as
// it was.
bool PresetBrowserController::SetLiveSongIndex(std::int32_t index)
{
    if (!mPlaylistController || index < 0 || index >= static_cast<std::int32_t>(mPlaylistController->songs.size()))
        return false;
    mPlaylistController->SetFirstNumberedSong(index);
    return true;
}

// Handles the arrow keys only while a live playlist is shown. The result tells whether the key was
// used, so that other keys can be handled elsewhere.
bool PresetBrowserController::OnKeyboardButton(int keyCode)
{
    if (!IsLivePlaylistActive())
        return false;
    IPlaylistController& playlist = *mPlaylistController;
    if (keyCode == kDownArrowKey)
    {
        playlist.SelectNextPreset();
        return true;
    }
    if (keyCode == kUpArrowKey)
    {
        SelectPlaylistEntryBefore(playlist);
        return true;
    }
    return false;
}

PresetDataId PresetBrowserController::GetCurrentPresetId() const
{
    return mPresetManager ? mPresetManager->GetEditedPreset().id : PresetDataId{};
}

std::string PresetBrowserController::GetInstrumentNameOfPreset(const PresetDataId& preset) const
{
    return GetInstrumentNameOfIndex(preset.instrumentId);
}

std::string PresetBrowserController::GetInstrumentNameOfIndex(std::int32_t index) const
{
    // The test keeps a negative index from turning into a huge unsigned number in the cast.
    return index < 0 ? std::string() : GetInstrumentNameForIndex(static_cast<std::uint32_t>(index));
}

bool PresetBrowserController::IsToolbarPopupShowing() const
{
    return mToolbar && (mToolbar->IsPopupShowing(0) || mToolbar->IsPopupShowing(1));
}

void PresetBrowserController::SetInfoValue(std::int32_t value)
{
    if (mBrowserView)
        mBrowserView->SetInfoValue(value);
    mInfoValue = value;
}

void PresetBrowserController::RepaintInfo()
{
    if (mBrowserView)
        mBrowserView->RepaintInfo();
}

// Marks the preset being edited, wherever the browser's selection is. If the model finds no file
// path for it, nothing happens.
void PresetBrowserController::SetCurrentPresetFavorite(bool liked)
{
    if (!mPresetManager)
        return;
    PresetDataId id = mPresetManager->GetEditedPreset().id;
    const auto& parts = mPresetManager->GetEditedPreset().parts;
    // For a container instrument in mode 0 that has parts, the mark goes to the first part and not
    // to the container.
    if (IsContainerInstrument(id.instrumentId) && id.mode == 0 && !parts.empty())
        id = parts.front();
    const std::string path = mModel.GetPresetFilePath(id, true);
    if (path.empty())
        return;
    SetFavorite(mModel.GetPresetKeyIdFromPath(path), liked, true, -1, true);
}

// Returns the new state, and also false when no row has a path. The pending selection is applied
// first, so that the path belongs to the row in focus.
bool PresetBrowserController::ToggleFavoriteOfCurrentRow()
{
    mModel.ApplyPendingSelection();
    const std::string path = mModel.currentPath;
    if (path.empty())
        return false;
    // The database row, not the result row: another instance may have changed it since.
    const bool wasLiked = GetPresetDataIdFromPath(path).isFavorite;
    const std::string key = mModel.GetPresetKeyIdFromPath(path);
    const PresetDataId current = GetCurrentPresetId();
    // Both paths are built on an empty base folder, so the comparison depends only on the
    // identities and not on where presets are stored.
    const bool isCurrent = current.GetPresetPath({}, current.isFactory) ==
                           mModel.currentPreset.GetPresetPath({}, mModel.currentPreset.isFactory);
    SetFavorite(key, !wasLiked, isCurrent, mModel.currentIndex, true);
    return !wasLiked;
}

// True for no rows and for one, and also when there is no browser.
bool PresetBrowserController::IsSingleSelection() const
{
    return !mBrowserView || mBrowserView->GetSelectedRows().size() < 2;
}

// Factory presets are protected except in sound design mode or when they belong to a playlist.
bool PresetBrowserController::CanOverwriteCurrentPreset() const
{
    if (!mPresetManager)
        return false;
    const PresetDataId& id = mPresetManager->GetEditedPreset().id;
    return mPresetManager->IsSoundDesignMode() || !id.isFactory || id.playlistPreset != 0;
}

void PresetBrowserController::NotifyBrowserUpdated()
{
    if (mBrowserView)
        mBrowserView->EmitUpdate();
}

// Passes each list the flag it already has, so the enabled state itself does not change.
void PresetBrowserController::ReapplyFilterListsEnabled()
{
    for (SmartFilledController* list :
         {static_cast<SmartFilledController*>(&characteristics), static_cast<SmartFilledController*>(&types),
          static_cast<SmartFilledController*>(&subtypes), static_cast<SmartFilledController*>(&variations),
          static_cast<SmartFilledController*>(&designers), static_cast<SmartFilledController*>(&banks), &artists,
          static_cast<SmartFilledController*>(&browserBanks)})
        list->SetEnabled(list->enabled);
}

// Modes 1 and 2, used for liked sounds and tags, leave the filter lists as they are.
void PresetBrowserController::RefilterWhenBrowsingAll()
{
    if (mModel.browsingMode == 0)
        UpdateSmartFilledControllers(true);
}

// An instrument without variation information offers none.
bool PresetBrowserController::AreVariationsOffered() const
{
    const VariationInfo* info = FindVariationInfo(kInstrumentIndex);
    return info && info->listEachVariation;
}

bool PresetBrowserController::SelectFilterByNumber(std::int32_t displayMode, std::int32_t number)
{
    if (displayMode == 0 || number < 1 || !mCurrentNode || !mCurrentNode->isListNode || !mCurrentNode->filterList)
        return false;
    SmartFilledController& list = *mCurrentNode->filterList;
    // The items the encoder steps through are the ones the pads number.
    const std::vector<std::string> offered = list.GetAvailableNames();
    // Numbers start at 1, so number 1 toggles the first offered item, and with six items 7 is
    // refused.
    if (static_cast<std::size_t>(number) > offered.size())
        return false;
    list.ToggleItem(offered[static_cast<std::size_t>(number - 1)], false, true);
    return true;
}

// Filters by the type of the preset being edited. A type that is empty or not in the list is
// ignored, so the filter in force stays.
void PresetBrowserController::FilterByCategory()
{
    if (!mPresetManager)
        return;
    const std::string type = mPresetManager->GetEditedPreset().id.type;
    if (type.empty() || std::find(types.items.begin(), types.items.end(), type) == types.items.end())
        return;
    // A press that repeats the filter in force changes nothing: no new query.
    if (types.selected.size() == 1 && *types.selected.begin() == type)
        return;
    types.SetSelectedNames({type}, true);
    RefreshActiveFilters();
}

// Builds the query that suggests names containing the typed text, limited to presets of this
// instrument that are shown in the browser. Table and column names cannot be bound as parameters,
// so they must match a listed pair; an unknown pair returns an empty statement, which callers have
// to expect.
SqlFragment PresetBrowserController::BuildNameSuggestionQuery(const std::string& table, const std::string& column,
                                                              const std::string& text) const
{
    // Only these fixed names are ever written into the statement.
    static constexpr std::pair<const char*, const char*> kPairs[] = {
        {"Types_V2", "type_v2"},
        {"Subtypes_V2", "subtype_v2"},
        {"Characteristics", "characteristic_key"},
        {"Packs", "pack"},
    };
    const auto pair = std::find_if(std::begin(kPairs), std::end(kPairs),
                                   [&](const auto& p) { return table == p.first && column == p.second; });
    if (pair == std::end(kPairs))
        return {};
    const std::string t = pair->first;
    const std::string c = pair->second;
    SqlFragment query("SELECT DISTINCT(t.name) FROM " + t + " t ");
    // A preset can have several characteristics, so these are reached through a linking table. For
    // the others the preset row holds the key itself: "Packs" with "pack" joins on pi.pack =
    // t.key_id.
    if (t == "Characteristics")
        query += "INNER JOIN Preset_Characteristics pc ON pc." + c +
                 " = t.key_id LEFT JOIN Preset_Id pi ON pi.key_id = pc.preset_key ";
    else
        query += "LEFT JOIN Preset_Id pi ON pi." + c + " = t.key_id ";
    // The conditions on pi also remove the rows that the left join fills with nulls, so a name
    // without a matching preset is not suggested.
    query.Append(SqlFragment("WHERE pi.hide_in_browser = 0 AND pi.instrument_key = ?",
                             {static_cast<std::int64_t>(kInstrumentIndex)}));
    if (const SqlFragment variation = SelectedVariationCondition(); !variation.empty())
        query.Append(SqlFragment(" AND").Append(variation));
    query.Append(SqlFragment(" AND LOWER(t.name) LIKE ?", {MakeLikePattern(text)}));
    return query;
}

} // namespace Corvane::JuceCorvaneLib
