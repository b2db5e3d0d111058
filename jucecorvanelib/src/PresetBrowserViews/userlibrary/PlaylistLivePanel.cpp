/*
 * Builds a live playlist display: a column of song rows, and beside it a list of the presets of
 * the one displayed song. The panel reads songs, entries and the current entry from the playlist
 * controller, rebuilds its rows in Refresh and hands the displayed song to the list, whose rows it
 * then listens to. Clicks, keys and slots go back to the controller, while entry changes come in
 * as toggle states, colours and text signals. Rebuilding destroys rows, so listeners come off
 * first and go back on afterwards, and work that would destroy a clicked row is posted. The
 * controller pointer is usable just while its lifetime token holds.
 */
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistLivePanel.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsViewBase.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/OnColour.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"

#include <limits>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{

constexpr int kLargestInt = std::numeric_limits<int>::max();

// The cast drops the fraction: a height of 25 at scale 1.5 gives 37.5 and so 37. Rows are stacked
// by this whole number, which keeps them free of gaps.
int ScaledItemHeight(const SmartComponent& owner, int itemHeight)
{
    return static_cast<int>(owner.GetScale() * static_cast<float>(itemHeight));
}

// The text height is 44 percent of the row height passed in, which is already scaled: a row of 50
// pixels gets a font 22 high.
juce::Font ItemFont(const SmartComponent& owner, int height)
{
    juce::Font font = owner.Text().GetFontObject();
    font.setHeight(static_cast<float>(height) * 0.44f);
    return font;
}

/// An item made in code has no bounds of its own for its drawables: they fill the item.
void FillItemWithDrawables(Button& item)
{
    for (ADrawable* drawable : {static_cast<ADrawable*>(&item), &item.HoverDrawable()})
    {
        drawable->SetBounds({});
        drawable->Text().SetBounds({});
    }
}

/// The owner's own background behind an item that is not toggled on.
void GiveOwnerBackground(const SmartComponent& owner, Button& item)
{
    item.SetOffColour(owner.Background().GetColour());
}

/// Bounds (0, 0, width, bottom) when the items reach below 0, else hidden and one pixel high.
void PlaceOrCollapse(SmartComponent& owner, int bottom)
{
    // The bottom of the last row becomes the height of the owner: three rows of 37 pixels give
    // 111. With no rows the bottom is 0 and the owner collapses.
    if (bottom > 0)
    {
        owner.setBounds(0, 0, owner.getWidth(), bottom);
        owner.setVisible(true);
    }
    else
    {
        // The collapsed owner takes its parent's width when it has one, so rows made later, which
        // copy the owner's width, do not depend on what it had before.
        const juce::Component* parent = owner.getParentComponent();
        owner.setBounds(0, 0, parent != nullptr ? parent->getWidth() : owner.getWidth(), 1);
        owner.setVisible(false);
    }
    owner.repaint();
}

} // namespace

// ---- item style ---------------------------------------------------------------------------------

void PlaylistLiveItemAttributes::ReadItemAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // The field is written just when the attribute is found, so a colour missing from both the
    // element and its style keeps its default.
    const auto colour = [&](const char* name, juce::uint32& field) {
        if (const XmlAttribute* a = FindAttribute(name, element, style))
            field = GetColourFromAttribute(a, shared).getARGB();
    };
    colour("item-text-color-active", mItemTextActiveColour);
    colour("item-text-color-inactive", mItemTextInactiveColour);
    colour("item-bg-color-active", mItemBgActiveColour);
    colour("item-hover-color", mItemHoverColour);
    mItemHeight = XMLUtils::GetAttributeInt("item-height", element, style, mItemHeight, shared.mDoubleConstants, kLargestInt);
    mItemTextX = XMLUtils::GetAttributeInt("item-text-x-pos", element, style, mItemTextX, shared.mDoubleConstants, kLargestInt);
}

// Expects the text bounds to be set already: it moves them sideways and keeps their top, width and
// height. Toggle states should be set afterwards, since the on colour and text colours are given
// here.
void PlaylistLiveItemAttributes::ApplyTo(Button& button, float scale) const
{
    button.SetStateTextColours(juce::Colour(mItemTextActiveColour), juce::Colour(mItemTextInactiveColour));
    // kNoColourArgb marks a style without a hover colour; the hover drawable's background and the
    // repaint on mouse activity are then left as they were.
    if (mItemHoverColour != kNoColourArgb)
    {
        button.HoverDrawable().SetBackgroundColour(juce::Colour(mItemHoverColour));
        button.SetRepaintOnMouseActivity(true);
    }
    button.SetOnColour(juce::Colour(mItemBgActiveColour));
    button.Text().SetJustification(juce::Justification::centredLeft);
    button.HoverDrawable().Text().SetJustification(juce::Justification::centredLeft);
    button.Border().SetThickness(0.0f);
    button.SetBorderFlag(false);
    const juce::Rectangle<float> text = button.Text().GetBounds();
    // The style gives the text position unscaled: 10 at scale 1.5 places the text at 15. The hover
    // text gets the same bounds, so the label does not jump when the pointer enters.
    const juce::Rectangle<float> placed(static_cast<float>(mItemTextX) * scale, text.getY(), text.getWidth(),
                                        text.getHeight());
    button.Text().SetBounds(placed);
    button.HoverDrawable().Text().SetBounds(placed);
}

// ---- the preset list ----------------------------------------------------------------------------

PlaylistLiveComponent::~PlaylistLiveComponent() = default;

// The list is held by a unique_ptr while its attributes are read, so an exception there frees it;
// after release the caller has the raw pointer. mShared is kept for the viewport lookup in
// InitAfterAllGUILoaded.
PlaylistLiveComponent* PlaylistLiveComponent::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    auto list = std::make_unique<PlaylistLiveComponent>(name);
    list->ReadItemAttributes(element, shared);
    list->mShared = &shared;
    return list.release();
}

void PlaylistLiveComponent::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // Reset before the search, so a repeated call cannot keep an old pointer. A missing mShared, a
    // missing name and a component of another type all leave it null and end in the exception
    // below.
    mContentViewport = nullptr;
    if (mShared != nullptr)
        if (const auto it = mShared->mComponents.find(kContentViewportName); it != mShared->mComponents.end())
            mContentViewport = dynamic_cast<ZoomableComponent*>(it->second);
    if (mContentViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLiveComponent(" + ADrawable::GetName() +
                             ") named " + kContentViewportName,
                         "Corvane::JuceCorvaneLib::PlaylistLiveComponent::InitAfterAllGUILoaded", __LINE__);
}

// Replaces the rows with new ones for the given song; an empty preset vector leaves the list
// collapsed. Whoever listens to the old rows must stop before this call and listen to the new ones
// after it, as the panel's Refresh does.
void PlaylistLiveComponent::SetSong(const std::string& name, int songIndex, const std::vector<PlaylistPresetInfo>& presets)
{
    mSongName = name;
    mPresets = presets;
    // Must come before the clear, while a row that is being pressed is still in mItems and can be
    // kept alive.
    KeepPressedItem(mItems, mPendingItem, PressedComponent(), nullptr);
    removeAllChildren();
    mItems.clear();
    const int h = ScaledItemHeight(*this, mItemHeight);
    int y = 0;
    for (const PlaylistPresetInfo& preset : mPresets)
    {
        // A preset without a name or a file path gets no row and takes no height, because y moves
        // on just after a row is placed.
        if (preset.name.empty() || preset.filePath.empty())
            continue;
        // The row carries the song index and the preset's own index, which the panel passes to the
        // controller on a click; the row's place on screen is not used for that.
        auto item = std::make_unique<PresetLiveComponent>(preset.name, songIndex, preset.index);
        FillItemWithDrawables(*item);
        item->setVisible(true);
        item->setBounds(0, y, getWidth(), h);
        GiveOwnerBackground(*this, *item);
        item->SetText(preset.name);
        item->SetTextFont(ItemFont(*this, h), true);
        ApplyTo(*item, GetScale());
        // After the style, so the button keeps the hover colour as its own when it turns off.
        item->SetToggleState(false);
        addAndMakeVisible(*item);
        y = item->getBottom();
        mItems.push_back(std::move(item));
    }
    ApplyHeightRule();
}

void PlaylistLiveComponent::ApplyHeightRule()
{
    PlaceOrCollapse(*this, mItems.empty() ? 0 : mItems.back()->getBottom());
}

// Recomputes the row backgrounds from the toggle states alone, which also wipes a highlight that
// the panel painted over one of them.
void PlaylistLiveComponent::RefreshItemColours()
{
    for (const auto& item : mItems)
    {
        item->Background().SetColour(item->GetToggleState() ? item->GetOnColour() : Background().GetColour());
        item->repaint();
    }
}

void PlaylistLiveComponent::UpdateChildrenBounds()
{
    for (const auto& item : mItems)
        item->UpdateChildrenBounds();
    SmartComponent::UpdateChildrenBounds();
    // Comes last, so the height is taken from the rows after they and the base class have been
    // laid out.
    ApplyHeightRule();
}

// ---- the panel ----------------------------------------------------------------------------------

namespace
{

// Throws std::runtime_error for a null manager, for a manager without a browser controller and for
// one of another type, so the reference returned is usable at once.
PresetBrowserController& BrowserControllerOf(IPresetManager* manager)
{
    auto* controller =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->FindPresetBrowserController()) : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *controller;
}

} // namespace

PlaylistLivePanel::PlaylistLivePanel(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager)
{
    // This throws for a null manager, which is why mPresetManager can be used below without a
    // check. Registering as listener comes last, so a constructor that throws here leaves no
    // registration behind.
    PresetBrowserController& browser = BrowserControllerOf(presetManager);
    mController = browser.GetPlaylistController();
    mLifetime = browser.GetLifetime();
    // Without keyboard focus the up and down keys would not reach keyPressed.
    setWantsKeyboardFocus(true);
    mPresetManager->AddListener(this);
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    mPresetManager->RemoveListener(this);
    if (IPlaylistController* controller = Controller())
        controller->RemoveView(this);
    if (mMenuButton != nullptr)
        mMenuButton->RemoveListener(this);
    // The preset rows belong to the list, not to the panel, so they can outlive it and must not
    // keep it as a listener. This needs mLiveComponent, which onSmartComponentDeleted sets to null
    // if the list goes first.
    ForgetLiveComponentItems();
    if (mLiveComponent != nullptr)
        mLiveComponent->RemoveListener(this);
    for (const auto& item : mSongItems)
        item->RemoveListener(this);
}

PlaylistLivePanel* PlaylistLivePanel::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    IPresetManager* manager =
        shared.mParameterControllerGenerator != nullptr ? shared.mParameterControllerGenerator->GetPresetManager() : nullptr;
    auto panel = std::make_unique<PlaylistLivePanel>(name, manager);
    panel->ReadItemAttributes(element, shared);
    panel->mShared = &shared;
    return panel.release();
}

// mController is a plain pointer that dangles once the browser controller is gone, so the methods
// here fetch it through this check and handle null. Fetch it again in code that runs later instead
// of capturing it.
IPlaylistController* PlaylistLivePanel::Controller() const
{
    return mLifetime.get() != nullptr ? mController : nullptr;
}

void PlaylistLivePanel::Guarded(const std::function<void()>& body)
{
    RunGuarded(ADrawable::GetName(), body);
}

void PlaylistLivePanel::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    setVisible(true);
    SShared* shared = mShared;
    if (shared == nullptr)
        return;
    constexpr const char* kContext = "liveplaylistpanel";
    // The components are looked up before AddView, so the pointers are set by the time the
    // controller can call this view.
    mSongViewport = shared->GetRequiredComponentAs<ZoomableComponent>(kSongViewportName, kContext, "");
    mLiveComponent = shared->GetRequiredComponentAs<PlaylistLiveComponent>(kLiveComponentName, kContext, "");
    mLiveComponent->AddListener(this);
    mMenuButton = shared->GetRequiredComponentAs<SmartComponent>(kMenuButtonName, kContext, "");
    mMenuButton->AddListener(this);
    IPlaylistController* controller = Controller();
    // mRegistered keeps a second initialisation from adding the view to the controller twice.
    if (controller != nullptr && !mRegistered)
    {
        controller->AddView(this);
        mRegistered = true;
    }
}

void PlaylistLivePanel::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Row heights, fonts and text positions depend on the scale and the panel width, so a new
    // layout rebuilds the rows instead of moving them.
    Refresh();
}

// Turns a flat entry number into song index and position in that song, or {-1, -1} for a header or
// a number out of range. With the entries header, preset, preset, header, preset, entry 4 gives
// {1, 0} and entry 3 gives {-1, -1}. Entry 0 is refused too: a preset follows its song's header,
// so it cannot come first.
std::pair<int, int> PlaylistLivePanel::SongAndPositionOf(std::int32_t entry) const
{
    const IPlaylistController* controller = Controller();
    if (controller == nullptr || entry <= 0 || static_cast<std::size_t>(entry) >= controller->entries.size())
        return {-1, -1};
    const PlaylistEntry& row = controller->entries[static_cast<std::size_t>(entry)];
    if (row.isSongHeader)
        return {-1, -1};
    return {row.preset.songIndex, row.preset.index};
}

void PlaylistLivePanel::ForgetLiveComponentItems()
{
    if (mLiveComponent == nullptr)
        return;
    for (std::size_t i = 0; i < mLiveComponent->GetItemCount(); ++i)
        mLiveComponent->GetItem(i)->RemoveListener(this);
}

// ---- rebuilding ---------------------------------------------------------------------------------

void PlaylistLivePanel::Refresh()
{
    IPlaylistController* controller = Controller();
    // Placing the panel below lays it out again, which asks for this rebuild once more.
    if (controller == nullptr || mRefreshing)
        return;
    // The setter restores the flag when the method is left, by an exception as well, so a failed
    // rebuild does not block later ones.
    const juce::ScopedValueSetter<bool> refreshing(mRefreshing, true);
    for (const auto& item : mSongItems)
        item->RemoveListener(this);
    // SetSong below destroys these rows, so the panel has to leave them while they still exist.
    ForgetLiveComponentItems();
    KeepPressedItem(mSongItems, mPendingItem, PressedComponent(), this);
    removeAllChildren();
    mSongItems.clear();

    const int h = ScaledItemHeight(*this, mItemHeight);
    int y = 0;
    for (const PlaylistSong& song : controller->songs)
    {
        auto item = std::make_unique<PlaylistLiveItem>(song.name);
        FillItemWithDrawables(*item);
        item->setVisible(true);
        item->setBounds(0, y, getWidth(), h);
        GiveOwnerBackground(*this, *item);
        const juce::Rectangle<float> text = item->Text().GetBounds();
        // ApplyTo keeps the text height it finds, so the full row height has to be set before it
        // is called.
        item->Text().SetBounds(text.withHeight(static_cast<float>(h)));
        item->SetTextFont(ItemFont(*this, h), true);
        ApplyTo(*item, GetScale());
        item->SetToggleState(song.index == mDisplayedSong);
        item->SetText(song.name);
        item->AddListener(this);
        addAndMakeVisible(*item);
        y = item->getBottom();
        mSongItems.push_back(std::move(item));
    }

    if (mLiveComponent != nullptr)
    {
        // The displayed index can be -1, or too large after songs were removed: index 3 with three
        // songs left is out of range. The list is then emptied and the song name sent as an empty
        // text, while mDisplayedSong keeps its value.
        if (mDisplayedSong < 0 || static_cast<std::size_t>(mDisplayedSong) >= controller->songs.size())
        {
            mLiveComponent->SetSong("", -1, {});
            Emit(mSongNameChanged, std::string());
        }
        else
        {
            const PlaylistSong& song = controller->songs[static_cast<std::size_t>(mDisplayedSong)];
            mLiveComponent->SetSong(song.name, song.index, song.presets);
            Emit(mSongNameChanged, song.name);
            if (mHighlightPending)
            {
                // HighlightEntry raises the flag again when its entry lies in a song that is not
                // displayed. Clearing it after the call means that a waiting highlight is tried
                // once and then dropped.
                HighlightEntry(controller->highlightedEntry);
                mHighlightPending = false;
            }
        }
        for (std::size_t i = 0; i < mLiveComponent->GetItemCount(); ++i)
            mLiveComponent->GetItem(i)->AddListener(this);
    }
    // The new preset rows start turned off, so the current one is toggled here, after SetSong has
    // made them.
    CurrentEntryChanged(controller->currentEntry);
    PlaceOrCollapse(*this, y);
}

// ---- following the controller -------------------------------------------------------------------

void PlaylistLivePanel::CurrentEntryChanged(std::int32_t)
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    // The argument is ignored and the entry read from the controller, so that Refresh, the
    // controller and a preset change all work from the same current value.
    const std::int32_t current = controller->currentEntry;
    const int song = controller->GetSongOfEntry(current).index;
    const int position = SongAndPositionOf(current).second;
    std::string presetName;
    if (mLiveComponent != nullptr)
    {
        // All rows are turned off first, so at most one is on afterwards, and none when the
        // current entry lies in another song.
        for (std::size_t i = 0; i < mLiveComponent->GetItemCount(); ++i)
            if (mLiveComponent->GetItem(i)->GetToggleState())
                mLiveComponent->GetItem(i)->SetToggleState(false);
        if (song != mDisplayedSong || position == -1)
        {
            Emit(mPresetCommentsChanged, std::string());
        }
        else
        {
            if (PresetLiveComponent* item = mLiveComponent->GetItem(static_cast<std::size_t>(position)))
                item->SetToggleState(true);
            // A position other than -1 means that SongAndPositionOf has already checked this index
            // against the entries, so no further range check is needed.
            presetName = controller->entries[static_cast<std::size_t>(current)].preset.name;
            // The comment comes from the preset being edited, not from the playlist entry, whose
            // data supplies the name.
            const std::string comment =
                mPresetManager != nullptr ? mPresetManager->GetEditedPreset().id.comment : std::string();
            Emit(mPresetCommentsChanged, comment);
        }
    }
    Emit(mPresetNameChanged, presetName);
    const std::string songName = mDisplayedSong >= 0 && static_cast<std::size_t>(mDisplayedSong) < controller->songs.size()
                                     ? controller->songs[static_cast<std::size_t>(mDisplayedSong)].name
                                     : std::string();
    // The song is the displayed one, while the preset name is empty unless the current entry
    // belongs to it: "Intro : Pad" becomes "Intro : " when another song is playing.
    Emit(mSongPresetNameChanged, songName + " : " + presetName);
}

// The preset being edited can change while the current entry stays the same; running the update
// again sends its comment anew.
void PlaylistLivePanel::OnCurrentPresetChanged()
{
    if (IPlaylistController* controller = Controller())
        CurrentEntryChanged(controller->currentEntry);
}

void PlaylistLivePanel::ShowEntry(std::int32_t entry)
{
    if (mSongViewport == nullptr)
        return;
    // Headers and invalid entries give song -1 and end here. The song is also checked against the
    // rows of the last rebuild.
    const auto [song, position] = SongAndPositionOf(entry);
    if (song < 0 || static_cast<std::size_t>(song) >= mSongItems.size())
        return;
    // The bindings are copied into new captures because C++17 lambdas cannot capture structured
    // bindings directly. The panel may be gone or rebuilt before this runs, so the rows are looked
    // up inside the call and not captured.
    PostWhileAlive(this, [song = song, position = position](PlaylistLivePanel& panel) {
        panel.Guarded([&] {
            // The switch comes before the row lookups, because Refresh replaces the song rows and
            // the preset rows.
            if (song != panel.mDisplayedSong)
            {
                panel.mDisplayedSong = song;
                panel.Refresh();
            }
            if (panel.mSongViewport != nullptr)
                if (const PlaylistLiveItem* item = panel.GetSongItem(static_cast<std::size_t>(song)))
                    CentreInZoomable(*panel.mSongViewport, *item);
            PlaylistLiveComponent* list = panel.mLiveComponent;
            if (position >= 0 && list != nullptr && list->GetContentViewport() != nullptr)
                if (const PresetLiveComponent* item = list->GetItem(static_cast<std::size_t>(position)))
                    CentreInZoomable(*list->GetContentViewport(), *item);
        });
    });
}

void PlaylistLivePanel::HighlightEntry(std::int32_t entry)
{
    const auto [song, position] = SongAndPositionOf(entry);
    if (mLiveComponent == nullptr)
        return;
    // Runs before the entry is checked, so a header or an invalid entry simply removes the old
    // highlight.
    mLiveComponent->RefreshItemColours();
    if (song == -1 || position == -1)
        return;
    // The entry's own rows do not exist yet; the flag makes Refresh apply the controller's
    // highlighted entry once a song has been put in the list.
    if (song != mDisplayedSong)
        mHighlightPending = true;
    if (PresetLiveComponent* item = mLiveComponent->GetItem(static_cast<std::size_t>(position)))
    {
        const juce::uint32 hover = mLiveComponent->mItemHoverColour;
        // The current preset keeps its on colour, so a highlight never hides which row is playing.
        item->Background().SetColour(item->GetToggleState() ? item->GetOnColour() : juce::Colour(hover));
        item->repaint();
    }
}

// ---- stepping -----------------------------------------------------------------------------------

void PlaylistLivePanel::SelectPreviousPreset()
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    const std::int32_t current = controller->currentEntry;
    // Just the entry before the current one is read, so a current value equal to the number of
    // entries is still in range, while 0 has nothing before it.
    if (current <= 0 || static_cast<std::size_t>(current) > controller->entries.size())
        return;
    if (controller->entries[static_cast<std::size_t>(current - 1)].isSongHeader)
    {
        // A header cannot be loaded, so the controller is put on it and steps back from there.
        // With headers at 0 and 3, entry 4 takes this path, while entry 2 loads entry 1 directly.
        controller->currentEntry = current - 1;
        controller->SelectPreviousPreset();
    }
    else
    {
        controller->LoadEntry(current - 1, false);
    }
}

void PlaylistLivePanel::ShowSong(int song, bool load)
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr)
        return;
    // Loads the song's first preset, unless the current entry is already in that song, so showing
    // the playing song again does not restart it at its top. It comes before Refresh, which reads
    // the current entry to toggle a row.
    if (load && song != controller->GetSongOfEntry(controller->currentEntry).index)
        controller->SelectPresetInSong(song, 0, false);
    if (song != mDisplayedSong)
    {
        mDisplayedSong = song;
        Refresh();
    }
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // Returning false lets JUCE offer the key to the parent components, so shortcuts with a
    // modifier are not swallowed here.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        Guarded([this] { SelectPreviousPreset(); });
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        Guarded([this] {
            if (IPlaylistController* controller = Controller())
                controller->SelectNextPreset();
        });
        return true;
    }
    return false;
}

// ---- clicks -------------------------------------------------------------------------------------

void PlaylistLivePanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    Guarded([&] {
        IPlaylistController* controller = Controller();
        if (controller == nullptr)
            return;
        // The null test matters because mMenuButton is null after its deletion, and a null
        // component would then match it.
        if (component != nullptr && component == mMenuButton)
        {
            ShowPlaylistMenu();
            return;
        }
        if (const auto* preset = dynamic_cast<const PresetLiveComponent*>(component))
        {
            controller->SelectPresetInSong(preset->songIndex, preset->presetPosition, false);
            return;
        }
        // Refresh makes one row per song in the controller's order, so the row's index k is also
        // the song index.
        for (std::size_t k = 0; k < mSongItems.size(); ++k)
            if (mSongItems[k].get() == component)
            {
                // ShowSong can rebuild the rows and destroy the one whose click is still being
                // handled, so it is posted to run after the click.
                PostWhileAlive(this, [song = static_cast<int>(k)](PlaylistLivePanel& panel) {
                    panel.Guarded([&] { panel.ShowSong(song, true); });
                });
                return;
            }
    });
}

void PlaylistLivePanel::ShowPlaylistMenu()
{
    IPlaylistController* controller = Controller();
    if (controller == nullptr || mMenuButton == nullptr)
        return;
    juce::PopupMenu menu;
    std::vector<std::string> names;
    for (const PlaylistInfo& playlist : controller->playlists)
    {
        names.push_back(playlist.name);
        // Item ids start at 1 because JUCE reports 0 for a menu closed without a choice; result 3
        // therefore means names[2].
        menu.addItem(static_cast<int>(names.size()), playlist.name, true,
                     playlist.name == controller->currentPlaylistName);
    }
    juce::Component::SafePointer<PlaylistLivePanel> alive(this);
    // The menu answers later, when the panel may be deleted and the playlists changed. Hence the
    // safe pointer, the copied names and the fresh controller lookup.
    MenuRunner::Show(menu, *this, [alive, names](int result) {
        if (alive == nullptr || result < 1 || static_cast<std::size_t>(result) > names.size())
            return;
        alive->Guarded([&] {
            IPlaylistController* chosen = alive->Controller();
            const std::string& name = names[static_cast<std::size_t>(result - 1)];
            // Choosing the ticked playlist does nothing, so the current preset is not left by
            // accident.
            if (chosen == nullptr || name == chosen->currentPlaylistName)
                return;
            chosen->SetCurrentPlaylist(name);
            chosen->SelectNextPreset();
        });
    }, juce::PopupMenu::Options().withTargetComponent(mMenuButton));
}

void PlaylistLivePanel::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr)
        return;
    if (component == mLiveComponent)
    {
        // Must come before the pointer is cleared, since it reaches the rows through
        // mLiveComponent. Song rows need no case here, as the panel owns them.
        ForgetLiveComponentItems();
        mLiveComponent = nullptr;
    }
    else if (component == mMenuButton)
    {
        mMenuButton = nullptr;
    }
}

// ---- signals and slots --------------------------------------------------------------------------

bool PlaylistLivePanel::CreateSignal(const std::string& name)
{
    // This signal is sent by Refresh; the three below are sent by CurrentEntryChanged, which
    // Refresh also runs, so a rebuild sends all four.
    if (name == "song-name-changed")
        return RegisterOwnedSignal(name, mSongNameChanged);
    if (name == "preset-name-changed")
        return RegisterOwnedSignal(name, mPresetNameChanged);
    if (name == "preset-comments-changed")
        return RegisterOwnedSignal(name, mPresetCommentsChanged);
    if (name == "song-preset-name-changed")
        return RegisterOwnedSignal(name, mSongPresetNameChanged);
    return SmartComponent::CreateSignal(name);
}

bool PlaylistLivePanel::CreateSlot(const std::string& name)
{
    // The name is captured by reference because it is needed just during this call, while the
    // action is moved into the stored slot and outlives it. Returning true lets the branches below
    // return the result directly.
    const auto slot = [this, &name](std::function<void(PlaylistLivePanel&)> action) {
        RegisterSlot<void()>(name, [this, action = std::move(action)] { Guarded([&] { action(*this); }); });
        return true;
    };
    if (name == "previous-preset")
        return slot([](PlaylistLivePanel& panel) { panel.SelectPreviousPreset(); });
    if (name == "next-preset")
        return slot([](PlaylistLivePanel& panel) {
            if (IPlaylistController* controller = panel.Controller())
                controller->SelectNextPreset();
        });
    if (name == "previous-song")
        return slot([](PlaylistLivePanel& panel) {
            // Does nothing at the first song, or when no song is displayed and the index is -1.
            if (panel.mDisplayedSong > 0)
                panel.ShowSong(panel.mDisplayedSong - 1, true);
        });
    if (name == "next-song")
        return slot([](PlaylistLivePanel& panel) {
            const IPlaylistController* controller = panel.Controller();
            // With index -1 the cast gives the largest size_t and adding 1 wraps to 0, so the
            // first song is shown if there is one. At index 2 of three songs, 3 < 3 fails and the
            // last song stays.
            if (controller != nullptr && static_cast<std::size_t>(panel.mDisplayedSong) + 1 < controller->songs.size())
                panel.ShowSong(panel.mDisplayedSong + 1, true);
        });
    return SmartComponent::CreateSlot(name);
}

} // namespace Corvane::JuceCorvaneLib
