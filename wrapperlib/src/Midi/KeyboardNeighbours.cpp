#include "wrapperlib/src/Midi/KeyboardNeighbours.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"

#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{

FilterInfo ToFilterInfo(const JuceCorvaneLib::PresetBrowserController::BrowseTexts& texts)
{
    FilterInfo info;
    info.name = texts.item;
    info.category = texts.title;
    info.third = texts.extra;
    info.current = texts.isCurrent ? 1 : 0;
    return info;
}
} // namespace

JuceCorvaneLib::PresetBrowserController& KeyboardBrowserAdapter::Browser() const
{
    if (mBrowser == nullptr)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    return *mBrowser;
}

void KeyboardBrowserAdapter::NotOffered(const char* operation)
{
    if (mLogged.insert(operation).second)
        CLog::GetInstance().Log("controllers", CLog::kNotice,
                                std::string("The preset browser offers no ") + operation + "; the default answer is used");
}

JuceCorvaneLib::PresetDataId KeyboardBrowserAdapter::GetBrowsedPresetId(int offset)
{
    auto& browser = Browser();
    return offset == 0 ? browser.GetFocusedPresetId() : browser.StepFocusedPreset(offset, 0.0f);
}

FilterInfo KeyboardBrowserAdapter::BrowseStep(int steps, float fraction, bool filterMode)
{
    return ToFilterInfo(Browser().OnBrowseTurn(JuceCorvaneLib::EncoderMove{steps, fraction}, filterMode));
}

FilterInfo KeyboardBrowserAdapter::GetCurrentEntry(bool)
{
    return ToFilterInfo(Browser().GetBrowseTexts());
}

JuceCorvaneLib::PresetDataId KeyboardBrowserAdapter::ResetBrowsing()
{
    JuceCorvaneLib::PresetDataId current;
    Browser().LeaveBrowseMode(current, false);
    return current;
}

FilterInfo KeyboardBrowserAdapter::ApplyBrowsedFilter()
{
    return ToFilterInfo(Browser().OnBrowsePress(JuceCorvaneLib::EncoderMove{}, true));
}

void KeyboardBrowserAdapter::LoadBrowsedEntry() { Browser().LoadFocusedPreset(); }

void KeyboardBrowserAdapter::GoBackOneFilterLevel() { Browser().BrowseUp(false); }

void KeyboardBrowserAdapter::ClearFilters(bool withGenre)
{
    // The keyboard's genres are the browser's characteristics list.
    auto& browser = Browser();
    const std::vector<std::string> genres =
        withGenre ? std::vector<std::string>() : browser.characteristics.GetSelectedNames();
    browser.SetSearchText({});
    browser.ClearAllFilters(true);
    if (!genres.empty())
        browser.characteristics.SetSelectedNames(genres, true);
}

void KeyboardBrowserAdapter::SetCurrentFilterCategory(int category) { Browser().SetCurrentFilterCategory(category); }

void KeyboardBrowserAdapter::SelectFilterCategory3() { Browser().SetCurrentFilterCategory(3); }

void KeyboardBrowserAdapter::SetCategoryLabel(const std::string&)
{
    Browser();
    NotOffered("category label");
}

void KeyboardBrowserAdapter::RefreshFilterView() { Browser().RefreshActiveFilters(); }

bool KeyboardBrowserAdapter::IsPlaylistActive() { return Browser().IsLivePlaylistActive(); }

bool KeyboardBrowserAdapter::IsFilterBrowsing() { return Browser().IsHardwareBrowsing(); }

bool KeyboardBrowserAdapter::HasFilterListFlag()
{
    // The first, second and sixth controller-keyboard state flags.
    const bool* flags = Browser().keyboardFlags;
    return flags[0] || flags[1] || flags[5];
}

int KeyboardBrowserAdapter::GetFilterNavigationKind()
{
    // The category of the browse node being walked; 0 while none is.
    const JuceCorvaneLib::BrowseNode* node = Browser().GetCurrentBrowseNode();
    return node != nullptr ? node->category : 0;
}

std::optional<std::string> KeyboardBrowserAdapter::GetCurrentFilterNodeName()
{
    const JuceCorvaneLib::BrowseNode* node = Browser().GetCurrentBrowseNode();
    if (node == nullptr)
        return std::nullopt;
    return node->name;
}

int KeyboardBrowserAdapter::GetPartBeingAdded()
{
    // This instrument's browser never adds or replaces a part.
    Browser();
    return 0;
}

void KeyboardBrowserAdapter::SetKeyboardSettingsMode(bool)
{
    // The browser keeps no state for either mode; it must exist all the same.
    Browser();
}

void KeyboardBrowserAdapter::SetEditPresetMode(bool)
{
    Browser();
}

bool KeyboardBrowserAdapter::SetEditedPart(int)
{
    // Nothing in this browser depends on the edited part.
    Browser();
    return true;
}

bool KeyboardBrowserAdapter::LoadPresetFromPath(bool flag, int slot, const std::string& path, int loadMode, bool)
{
    return Browser().LoadPresetFromPath(flag, slot, path, loadMode);
}

std::string KeyboardBrowserAdapter::GetTypeName(int32_t typeIndex)
{
    auto& browser = Browser();
    if (typeIndex < 0 || typeIndex >= static_cast<int32_t>(JuceCorvaneLib::kInstrumentCount))
        return {};
    return browser.GetInstrumentNameOfIndex(typeIndex);
}

std::string KeyboardBrowserAdapter::GetPresetPath(const JuceCorvaneLib::PresetDataId& id)
{
    return Browser().GetPresetFilePath(id).string();
}

bool KeyboardBrowserAdapter::HasCurrentResult()
{
    const auto& model = Browser().GetModel();
    return model.currentIndex >= 0 && static_cast<std::size_t>(model.currentIndex) < model.results.size();
}

int KeyboardBrowserAdapter::GetResultCount() { return static_cast<int>(Browser().GetModel().results.size()); }

void KeyboardBrowserAdapter::SelectFirstResult() { Browser().SelectFirstResult(); }

void KeyboardBrowserAdapter::SetCurrentPresetFavorite(bool liked) { Browser().SetCurrentPresetFavorite(liked); }

void KeyboardBrowserAdapter::OpenLikedOrExplorePage(bool liked)
{
    JuceCorvaneLib::IPresetBrowserView* view = Browser().GetBrowserView();
    if (view == nullptr)
        return;
    if (liked)
    {
        view->OpenGuiPageLiked();
        return;
    }
    view->StoreHomePageState();
    view->OpenGuiPageExplore();
}

std::optional<std::vector<std::string>> KeyboardBrowserAdapter::GetFilterNames(int source, const std::string& type)
{
    JuceCorvaneLib::PresetBrowserController& browser = Browser();
    switch (source)
    {
    case 0:
        return browser.types.items;
    case 1:
        return browser.subtypes.GetSubtypesOf(type);
    case 2:
        return browser.variations.items;
    case 3:
        return browser.characteristics.items;
    case 4:
        return browser.banks.items;
    default:
        return std::nullopt;
    }
}

void KeyboardBrowserAdapter::RefreshResults() { Browser().RefreshResults(true, true); }

std::optional<std::vector<std::string>> KeyboardBrowserAdapter::GetPlaylistNames()
{
    const JuceCorvaneLib::IPlaylistController* playlists = Browser().GetPlaylistController();
    if (playlists == nullptr)
        return std::nullopt;
    std::vector<std::string> names;
    for (const JuceCorvaneLib::PlaylistInfo& playlist : playlists->playlists)
        names.push_back(playlist.name);
    return names;
}

const JuceCorvaneLib::IPlaylistController* KeyboardBrowserAdapter::GetPlaylistController()
{
    return Browser().GetPlaylistController();
}

void KeyboardBrowserAdapter::SelectCurrentPlaylistEntry()
{
    if (JuceCorvaneLib::IPlaylistController* playlists = Browser().GetPlaylistController())
        playlists->EnsureValidSelection();
}

KeyboardUndoHistory::KeyboardUndoHistory(JuceCorvaneLib::IUndoSystem& undo, IMappingUndo& changes)
    : mUndo(undo), mChanges(changes)
{
    mUndo.AddListener(this);
}

KeyboardUndoHistory::~KeyboardUndoHistory() { mUndo.RemoveListener(this); }

void KeyboardUndoHistory::AddLambdaChange(std::function<void()> undo, std::function<void()> redo,
                                          const std::string& description)
{
    mChanges.AddLambdaChange(std::move(undo), std::move(redo), description);
}

void KeyboardUndoHistory::AddListener(IUndoHistory::Listener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void KeyboardUndoHistory::RemoveListener(IUndoHistory::Listener* listener) { mListeners.erase(listener); }

void KeyboardUndoHistory::OnUndoSystemChanged()
{
    // A copy: a listener may leave while it is told.
    const std::set<IUndoHistory::Listener*> listeners = mListeners;
    for (IUndoHistory::Listener* listener : listeners)
        if (mListeners.count(listener) != 0)
        {
            try
            {
                listener->OnUndoHistoryChanged();
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance().Log("controllers", CLog::kError,
                                        std::string("Undo history listener failed: ") + error.what());
            }
            catch (...)
            {
                CLog::GetInstance().Log("controllers", CLog::kError, "Undo history listener failed");
            }
        }
}

// ---- the browser's keyboard output --------------------------------------------------------------

void KeyboardBrowserOutput::ShowPreset(const JuceCorvaneLib::PresetDataId& preset)
{
    if (mOutput != nullptr)
        mOutput->OnPresetChanged(JuceCorvaneLib::PresetData(preset), false, false);
}

void KeyboardBrowserOutput::ShowCurrentPreset(bool resetBrowsing)
{
    if (mOutput != nullptr)
        mOutput->ShowCurrentPreset(resetBrowsing);
}

void KeyboardBrowserOutput::ShowBrowseTexts(const std::string& item, const std::string& title,
                                            const std::string& extra, bool isCurrent)
{
    if (mOutput != nullptr)
        mOutput->ShowBrowseItem(ToFilterInfo({item, title, extra, isCurrent}));
}

void KeyboardBrowserOutput::SelectPart(std::int32_t part)
{
    if (mOutput != nullptr)
        mOutput->SelectControlledPart(part);
}

void KeyboardBrowserOutput::UpdatePartLights()
{
    if (mOutput != nullptr)
        mOutput->UpdatePartLEDState();
}

void KeyboardBrowserOutput::CheckPlaylistSelection()
{
    if (mOutput != nullptr)
        mOutput->RefreshBrowser();
}

void KeyboardBrowserOutput::SetLikedView(bool on)
{
    if (mOutput != nullptr)
        mOutput->SetLikedMode(on);
}

void KeyboardBrowserOutput::SetResultsShown(bool)
{
    if (mOutput != nullptr)
        mOutput->OnBrowserResultsChanged();
}

std::string KeyboardBrowserOutput::GetLikedMarker() const
{
    return mOutput != nullptr ? mOutput->GetLikedMarker() : std::string();
}

void KeyboardBrowserOutput::RefreshBrowserLists()
{
    if (mOutput != nullptr)
        mOutput->RefreshSysexFilters();
}

bool KeyboardBrowserOutput::IsDisplayActive() const
{
    return mOutput != nullptr && mOutput->IsDisplayActive();
}

bool KeyboardBrowserOutput::IsEssentialKeyboard() const
{
    return mOutput != nullptr && mOutput->IsDorvelEssentialMk3();
}

bool KeyboardBrowserOutput::IsCompactKeyboard() const
{
    return mOutput != nullptr && mOutput->IsDVM3Keyboard();
}

} // namespace Corvane::WrapperLib
