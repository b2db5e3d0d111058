/*
 * Shows preset search results as a list with a heart and a featured icon drawn beside the text,
 * and turns clicks, keys, drags and a context menu into preset actions. Two parallel sequences are
 * indexed by the same row number: the display rows in mRows and the model's results, so a
 * selection of rows is translated by GetSelection into file paths and tags before anything is done
 * to the presets. Changes of tags and playlists and the deletion of presets go through the browser
 * controller, while liking changes the row here and is then reported to listeners. Signals and
 * base class handlers can lead to the list being destroyed, so several methods hold a SafePointer
 * and test it before touching members again.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/PresetBrowserViews/ControllerMenuView.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetMenuAdditions.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <optional>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The icon font's text of the GUI's icon `codePoint`.
juce::String Glyph(char32_t codePoint)
{
    return Utf8ToJuce(Glyphs::GlyphText(codePoint));
}

/// The file name of a path, with either separator.
std::string FileNameOf(std::string path)
{
    // Backslashes are turned into slashes first, so one search serves both styles: "Bank\Lead.x"
    // becomes "Bank/Lead.x" and gives "Lead.x". A path without a separator comes back whole, and
    // one that ends in a separator gives an empty name.
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A swatch of the tag's colour for its menu item.
std::unique_ptr<juce::Drawable> Swatch(const std::string& colour)
{
    // The image is a 12 by 12 square; a tag without a colour gets grey, so the hex parser is not
    // handed an empty string.
    auto swatch = std::make_unique<juce::DrawableRectangle>();
    swatch->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 12.0f, 12.0f)));
    swatch->setFill(colour.empty() ? juce::Colours::grey : ColourFromHexString(colour));
    return swatch;
}

/// Whether the menu holds an item that can be chosen (in itself or in a submenu).
bool HasEnabledItem(const juce::PopupMenu& menu)
{
    // The iterator descends into submenus, so an item that merely opens a submenu is not counted
    // itself: an enabled parent whose children are all disabled still yields false. Callers use
    // this to leave out submenus in which nothing could be chosen.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().isEnabled && it.getItem().subMenu == nullptr && !it.getItem().isSeparator)
            return true;
    return false;
}

} // namespace

// Keeps plain pointers to the controller and to its model and owns neither, so the controller has
// to outlive this object.
PresetsResultListController::PresetsResultListController(PresetBrowserController& controller)
    : mBrowserController(&controller), mModel(&controller.GetModel())
{
}

// ---- construction -------------------------------------------------------------------------------

PresetsResultList::PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> controller,
                                     const ResultListAttributes& style, int layoutMode)
    : ResultList(name, style, this), mController(std::move(controller)), mLayoutMode(layoutMode)
{
    // Both switches are set before any row exists; dragging leads to StartDrag and a right click
    // to ShowContextMenu.
    mDragEnabled = true;
    mRightClickEnabled = true;
    RegisterSignal<void()>("StartDraggingPreset", &mStartDraggingPreset);
    RegisterSignal<void()>("StartDraggingPresetRestricted", &mStartDraggingPresetRestricted);
    RegisterSignal<void(int)>("StartDraggingPresetList", &mStartDraggingPresetList);
    RegisterSignal<void()>("PresetDropped", &mPresetDropped);
    RegisterSignal<void()>("OpenRecommendation", &mOpenRecommendation);
    RegisterSignal<void()>("EscapePressed", &mEscapePressed);
    RegisterSignal<void()>("CreateNewPlaylist", &mCreateNewPlaylist);
    RegisterSignal<void(const std::string&)>("NbPresetsChanged", &mNbPresetsChanged);
    // The same name serves as a signal and as a slot. Calling the slot runs OpenRecommendation(),
    // which emits the signal and then scrolls to the selection.
    RegisterSlot<void()>("OpenRecommendation", [this] { OpenRecommendation(); });
    SetLayout(layoutMode);
}

PresetsResultList::~PresetsResultList() = default;

// Mode 0 gives one centred column, mode 1 two and every other value three, the later ones aligned
// left. Widths and insets are fractions, not pixels.
void PresetsResultList::SetLayout(int layoutMode)
{
    struct Shape
    {
        float width, inset;
        int justification;
    };
    std::vector<Shape> shapes;
    if (layoutMode == 0)
        shapes = {{1.0f, 0.0f, juce::Justification::centred}};
    else if (layoutMode == 1)
        shapes = {{0.64f, 0.11f, juce::Justification::centredLeft}, {0.5f, 0.04f, juce::Justification::centredLeft}};
    else
        shapes = {{0.36f, 0.07f, juce::Justification::centredLeft},
                  {0.30f, 0.02f, juce::Justification::centredLeft},
                  {0.30f, 0.02f, juce::Justification::centredLeft}};
    // Every column starts again from its default state, so positions worked out for an earlier
    // layout are dropped and have to be computed anew before drawing or hit tests use them.
    mColumns.assign(shapes.size(), ResultListColumn());
    for (std::size_t k = 0; k < shapes.size(); ++k)
    {
        mColumns[k].mRelativeWidth = shapes[k].width;
        mColumns[k].mRelativeInset = shapes[k].inset;
        mColumns[k].mJustification = shapes[k].justification;
    }
}

PresetBrowserResultList* PresetBrowserResultList::Create(const XmlNode* element, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    // The name-only attribute is tested first, so it wins when both display attributes are set;
    // with neither, the mode stays 2 and three columns are shown.
    const ResultListAttributes style = ReadResultListStyle(element, name, shared);
    const XmlNode* styleNode = shared.GetStyleNode(element);
    int mode = 2;
    if (GetOptionalBoolAttribute("display-only-preset-name", element, styleNode, false))
        mode = 0;
    else if (GetOptionalBoolAttribute("display-only-two-columns", element, styleNode, false))
        mode = 1;
    PresetBrowserController& controller = RequireBrowserController(shared);
    // The unique_ptr owns the list while the attributes are read, so an exception on the way
    // destroys it. The final release() hands ownership to the caller.
    auto list = std::make_unique<PresetBrowserResultList>(
        name, std::make_unique<PresetsResultListController>(controller), style, mode);
    list->SetFavoriteX(XMLUtils::GetAttributeInt("favorite-x", element, styleNode, -1, INT_MAX));
    list->repaint();
    list->SetUsesPlaylists(shared.IsUsingPlaylists());
    list->SetFeaturedOffsetX(XMLUtils::GetAttributeInt("featured-icon-middle-offset-x", element, styleNode,
                                                       kDefaultFeaturedOffsetX, INT_MAX));
    list->SetSharedContext(&shared);
    return list.release();
}

void PresetBrowserResultList::ShowAndFocus()
{
    // The order matters: JUCE gives keyboard focus to a component that is showing, so a request
    // made while the list is still hidden would have no effect.
    setVisible(true);
    grabKeyboardFocus();
}

void PresetsResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    // Without a shared context the popups are not set up and mTextInputPopup is not fetched here;
    // the count text is emitted either way, so labels bound to it get a first value.
    if (mShared != nullptr)
    {
        PopupsHelper::Init(*mShared);
        mTextInputPopup = PopupsHelper::GetTextInputPopup();
    }
    EmitCountText();
}

// ---- rows ---------------------------------------------------------------------------------------

std::string PresetsResultList::CountText(int rows)
{
    // The plural starts at two: 0 gives "0 preset", 1 gives "1 preset" and 2 gives "2 presets".
    return std::to_string(rows) + " preset" + (rows >= 2 ? "s" : "");
}

// Row k must describe the model's result k, because GetSelection and GetPresetIdOfRow look presets
// up in the model by row number. Replacing the rows without the matching results would make
// actions hit other presets than those displayed.
void PresetsResultList::SetRows(std::vector<SBrowserRow> rows)
{
    mRows = std::move(rows);
    RowsChanged();
}

// Refreshes the display before the count goes out, so receivers of the count find the list already
// showing the new rows.
void PresetsResultList::RowsChanged()
{
    ShowChangedRows();
    EmitCountText();
}

// Rows outside the results and results without a name or pack are skipped, so there may be fewer
// paths than rows, or none; callers test for empty paths. The tags are the union over the presets:
// one tagged A and another tagged A and B give A and B, which says that at least one preset has
// the tag, not that all do.
PresetSelection PresetsResultList::GetSelection(const std::vector<int>& rows) const
{
    PresetSelection selection;
    PresetBrowserModel& model = mController->GetModel();
    for (const int row : rows)
    {
        if (row < 0 || static_cast<std::size_t>(row) >= model.results.size())
            continue;
        const ResultRow& result = model.results[static_cast<std::size_t>(row)];
        if (result.preset.name.empty() || result.preset.pack.empty())
            continue;
        selection.paths.push_back(result.filePath);
        for (std::string& tag : model.GetTagsOfPreset(result.filePath))
            selection.tags.insert(std::move(tag));
    }
    return selection;
}

// A row outside the results gives a default-constructed identity instead of an error.
PresetDataId PresetsResultList::GetPresetIdOfRow(int row) const
{
    const PresetBrowserModel& model = mController->GetModel();
    if (row < 0 || static_cast<std::size_t>(row) >= model.results.size())
        return {};
    return model.results[static_cast<std::size_t>(row)].preset;
}

void PresetsResultList::SetRowsLiked(const std::vector<int>& rows, bool liked)
{
    // Keyed by row, so a row listed twice is reported once, with its state after the change.
    // Invalid rows are left out, yet the listeners are still called if nothing remains.
    std::map<int, SBrowserRow> changed;
    for (const int row : rows)
        if (IsValidRow(row))
        {
            mRows[static_cast<std::size_t>(row)].liked = liked;
            changed[row] = mRows[static_cast<std::size_t>(row)];
        }
    // The loop runs over a copy of the listener set, because a callback that adds or removes
    // listeners would otherwise invalidate the iteration. The cast picks out the listeners that
    // implement this class's own interface; the others are passed over.
    for (ResultList::IListener* listener : std::set<ResultList::IListener*>(mListeners))
        if (auto* presets = dynamic_cast<IListener*>(listener))
            presets->OnLikedChanged(changed);
}

// ---- geometry and drawing -----------------------------------------------------------------------

int PresetsResultList::GetHeartCentreX() const
{
    // The heart sits in the middle of the gap between the first column's left edge and its text.
    // With a width of 500, a padding of 0.02 and a gap of 44, the centre is 10 + 22 = 32.
    const int padding = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    if (mColumns.empty())
        return padding;
    return padding + (mColumns[0].mTextX - mColumns[0].mX) / 2;
}

int PresetsResultList::GetFeaturedLeftX() const
{
    const int padding = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    const int width = mColumns.empty() ? 0 : mColumns[0].mWidth;
    // Gives the left edge of a square one row high, whose centre lies at the end of the first
    // column less the scaled offset. With width 300, padding 10, row height 30, scale 2 and offset
    // 5, the edge is 300 + 10 - 15 - 10 = 285 and the centre 300.
    return width + padding - GetRowHeight() / 2 - static_cast<int>(GetScale() * static_cast<float>(mFeaturedOffsetX));
}

// The clickable strip is about half a row height wide, narrower than the square the heart is drawn
// in, and both limits are excluded. A row height of 24 and a centre of 32 accept x from 27 to 37.
// Only x is tested, so the caller must establish the row.
bool PresetsResultList::IsInHeartZone(int x) const
{
    const int half = GetRowHeight() / 4;
    const int centre = GetHeartCentreX();
    return x > centre - half && x < centre + half;
}

int PresetsResultList::GetColumnWidth(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= mColumns.size())
        return 0;
    // Takes one row height, the side of an icon's square, off the base width. An unknown column
    // has already returned 0, so the subtraction cannot make that case negative.
    return ResultList::GetColumnWidth(column) - GetRowHeight();
}

void PresetsResultList::DrawComponent(juce::Graphics& g)
{
    // The base class draws first, so the icons end up on top of its row backgrounds and text.
    ResultList::DrawComponent(g);
    if (!mLoaded)
        return;
    const int rowHeight = GetRowHeight();
    const float fontSize = static_cast<float>(getWidth()) * GetFontSize();
    // Icons are drawn 1.3 times the text size, which itself follows the list width: 400 pixels at
    // a relative size of 0.035 give 14 for text and 18.2 for icons.
    const juce::Font font = mGlyphFont.Get().withHeight(1.3f * fontSize);
    g.setFont(font);
    const int heartX = GetHeartCentreX() - rowHeight / 2;
    const int featuredX = GetFeaturedLeftX();
    // The end is exclusive and capped at the number of rows, and the start is raised to 0, so
    // visible positions beyond the data do not index mRows.
    const int last = std::min(GetLastVisibleRow(), NumRows());
    for (int row = std::max(GetFirstVisibleRow(), 0); row < last; ++row)
    {
        const SBrowserRow& entry = mRows[static_cast<std::size_t>(row)];
        juce::Colour colour = Text().GetTextColour();
        if (IsSelected(row))
            colour = mActiveTextColour;
        else if (row == mHoverRow || row == mHighlightedRow)
            colour = mHoverTextColour;
        const int y = row * rowHeight;
        // Selection outranks hover and highlight in the colour chosen above. The featured icon
        // shows on every featured row, whereas an unliked heart appears just on the hovered row,
        // half hidden by its alpha, as a hint that it can be clicked.
        if (entry.featured)
        {
            g.setColour(colour);
            g.drawText(Glyph(Glyphs::kFeatured), juce::Rectangle<int>(featuredX, y, rowHeight, rowHeight),
                       juce::Justification::centred, false);
        }
        const juce::Rectangle<int> heart(heartX, y, rowHeight, rowHeight);
        if (entry.liked)
        {
            g.setColour(colour);
            g.drawText(Glyph(Glyphs::kLiked), heart, juce::Justification::centred, false);
        }
        else if (row == mHoverRow)
        {
            g.setColour(mHoverTextColour.withAlpha(kHoverHeartAlpha));
            g.drawText(Glyph(Glyphs::kNotLiked), heart, juce::Justification::centred, false);
        }
    }
}

// ---- clicks -------------------------------------------------------------------------------------

void PresetsResultList::mouseUp(const juce::MouseEvent& event)
{
    // A finished drag is handled before the other cases, so releasing the button over a heart or
    // with the right button does not also like a preset or open the menu.
    if (mDragStarted)
    {
        mPresetDropped();
        if (afterDrop)
        {
            // The list may be gone (a GUI rebuild) before the message arrives.
            PostWhileAlive(this, [](PresetsResultList& list) {
                // Exchanging the function for an empty one before calling it makes it run once,
                // and lets the action itself store a new one without having it wiped afterwards.
                if (const std::function<void()> action = std::exchange(list.afterDrop, {}))
                    action();
            });
        }
        ResultList::mouseUp(event);
        return;
    }
    if (event.mods.isRightButtonDown() && !IsEffectInstrument(mProductInstrumentId))
    {
        // The base handler is not called here; ShowContextMenu calls it itself when the clicked
        // row must first become selected.
        ShowContextMenu(event);
        return;
    }
    if (IsInHeartZone(event.x))
    {
        // The lock is held while the base class processes the click, so that clicking a heart
        // leaves the selection as it is. HandleRowClick releases it early when it handles the
        // heart; the reset after the call covers the other paths, provided the list still exists.
        mSelectionLocked = true;
        const juce::Component::SafePointer<PresetsResultList> self(this);
        ResultList::mouseUp(event);
        if (self != nullptr)
            mSelectionLocked = false;
        return;
    }
    ResultList::mouseUp(event);
}

void PresetsResultList::HandleRowClick(int clickType, int row, int x, juce::ModifierKeys mods)
{
    if (!IsValidRow(row))
        return;
    // An effect product has no context menu: its right-button release is an ordinary click.
    const bool heartClick = clickType != kRightClick || IsEffectInstrument(mProductInstrumentId);
    if (heartClick && IsInHeartZone(x))
    {
        // A heart on a selected row acts on the whole selection, one on an unselected row on that
        // row alone. The clicked row decides the new state: with rows 2 (liked) and 5 (not liked)
        // selected, clicking the heart of 5 likes both, and clicking that of 2 unlikes both.
        std::vector<int> rows{row};
        if (IsSelected(row))
            rows = mSelection;
        const bool liked = !mRows[static_cast<std::size_t>(row)].liked;
        // Unlocked before the listeners run, so a listener that changes the selection in response
        // is not blocked.
        mSelectionLocked = false;
        SetRowsLiked(rows, liked);
        return;
    }
    ResultList::HandleRowClick(clickType, row, x, mods);
}

// ---- keys ---------------------------------------------------------------------------------------

bool PresetsResultList::keyPressed(const juce::KeyPress& key)
{
    PresetBrowserController& controller = mController->GetBrowserController();
    // The controller sees every key first, and a key it accepts goes no further.
    if (controller.OnKeyboardButton(key.getKeyCode()))
        return true;
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.isKeyCode(juce::KeyPress::escapeKey) && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        mEscapePressed();
        return ResultList::keyPressed(key);
    }
    const int code = key.getKeyCode();
    // The shortcuts for tags and likes need the command modifier without Alt and at least one
    // selected row, which is also what makes front() below valid.
    const bool command = mods.isCommandDown() && !mods.isAltDown() && !mSelection.empty();
    int digit = 0;
    if (code >= '1' && code <= '9')
        digit = code - '0';
    else if (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9)
        digit = code - juce::KeyPress::numberPad0;
    // Digits count tags from one, so command and 3 toggles tags[2]. The key is consumed even if
    // there are fewer tags. Zero leaves digit at 0 and falls through to the base class.
    if (command && digit > 0)
    {
        const std::vector<TagRecord> tags = mController->GetModel().GetTags(false);
        if (static_cast<std::size_t>(digit - 1) < tags.size())
            ToggleTag(tags[static_cast<std::size_t>(digit - 1)].name, GetSelection(mSelection));
        return true;
    }
    if (command && (code == 'L' || code == 'l'))
    {
        // The first selected row decides for all: if it is liked, every selected row becomes
        // unliked, otherwise every one becomes liked.
        const int first = mSelection.front();
        SetRowsLiked(mSelection, IsValidRow(first) && !mRows[static_cast<std::size_t>(first)].liked);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::deleteKey))
    {
        // Delete takes presets out of the tag being browsed and leaves their files alone. With no
        // tag selected, or with the liked entry, which is not an ordinary tag, the key goes on to
        // the base class.
        const std::string& tag = controller.GetTags().selected;
        if (!tag.empty() && tag != TagsListModel::kLikedSelection)
        {
            ToggleTag(tag, GetSelection(mSelection));
            return true;
        }
    }
    return ResultList::keyPressed(key);
}

void PresetsResultList::ToggleTag(const std::string& tag, const PresetSelection& selection)
{
    if (selection.paths.empty())
        return;
    PresetBrowserController& controller = mController->GetBrowserController();
    // One tagged preset is enough to make this a removal for all. With three presets of which one
    // has the tag, the first call removes it and a second call adds it to all three.
    const bool remove = selection.tags.count(tag) != 0;
    std::string names;
    for (const std::string& path : selection.paths)
        names += (names.empty() ? "" : ", ") + FileNameOf(path);
    // The spoken text uses file names, for example "Preset a.x, b.x added to tag Bass", and the
    // direction is settled before the tags change.
    controller.SpeakText("Preset " + names + " " + (remove ? "removed from" : "added to") + " tag " + tag);
    if (remove)
        controller.GetTags().RemovePresetsFromTag(selection.paths, tag);
    else
        controller.GetTags().AddPresetsToTag(selection.paths, tag);
}

// ---- context menu -------------------------------------------------------------------------------

void PresetsResultList::ShowContextMenu(const juce::MouseEvent& event)
{
    // A click below the last row gives NumRows() at most, one past the end; IsValidRow and
    // GetSelection both reject it, so no menu opens for empty space when at most one row is
    // selected.
    const int row = std::clamp(GetRowAtY(event.y), 0, NumRows());
    std::vector<int> target;
    std::optional<std::int32_t> passedRow;
    // With at most one selected row the menu targets the row under the pointer; with several it
    // targets the selection, and passedRow stays empty, which tells BuildRowMenu that no single
    // row is meant.
    if (mSelection.size() <= 1)
    {
        target = {row};
        passedRow = row;
    }
    else
        target = mSelection;
    // A right click on an unselected row first goes through as a normal click so that the row can
    // be selected, and the target is then read again. The lock is lifted for that click and put
    // back afterwards.
    if (IsValidRow(row) && !mRows[static_cast<std::size_t>(row)].texts[0].empty() && !IsSelected(row))
    {
        const bool locked = std::exchange(mSelectionLocked, false);
        const juce::Component::SafePointer<PresetsResultList> self(this);
        ResultList::mouseUp(event);
        if (self == nullptr)
            return;
        mSelectionLocked = locked;
        target = mSelection;
    }
    const PresetSelection selection = GetSelection(target);
    if (selection.paths.empty())
        return;

    PresetBrowserController& controller = mController->GetBrowserController();
    PresetBrowserModel& model = mController->GetModel();
    IPresetManager* manager = controller.GetPresetManager();
    juce::PopupMenu menu;
    const bool soundDesign = manager != nullptr && manager->IsSoundDesignMode();
    // A single factory preset with playlistPreset 0 in the target withholds the delete item for
    // all of it, unless the manager is in sound design mode.
    const bool deletable = std::all_of(target.begin(), target.end(), [this](int r) {
        const PresetDataId id = GetPresetIdOfRow(r);
        return !(id.isFactory && id.playlistPreset == 0);
    });
    if (deletable || soundDesign)
    {
        menu.addItem("Delete Preset", [list = juce::Component::SafePointer<PresetsResultList>(this), selection] {
            if (list != nullptr)
                list->ConfirmDelete(selection);
        });
        menu.addSeparator();
    }
    const std::vector<TagRecord> tags = model.GetTags(false);
    // The disabled heading takes ID 1 and tag k takes k + 2, because JUCE reserves 0 for a menu
    // closed without a choice. The callback below subtracts 2 again.
    menu.addItem(1, "Tags...", false, false);
    for (std::size_t k = 0; k < tags.size(); ++k)
    {
        juce::PopupMenu::Item item(Utf8ToJuce(tags[k].displayName));
        item.itemID = static_cast<int>(k) + 2;
        // Ticked when at least one target preset has the tag, which matches ToggleTag: choosing a
        // ticked tag removes it from all of them.
        item.isTicked = selection.tags.count(tags[k].name) != 0;
        item.image = Swatch(tags[k].color);
        menu.addItem(std::move(item));
    }
    if (mUsesPlaylists)
    {
        juce::PopupMenu playlists;
        const std::vector<std::string> names = model.GetPlaylistNames(std::to_string(kProductInstrumentId));
        // Each item keeps its own copy of the paths and looks the playlist controller up when
        // chosen, since there may be none.
        for (const std::string& name : names)
            playlists.addItem(Utf8ToJuce(name), [&controller, paths = selection.paths, name] {
                if (IPlaylistController* playlist = controller.GetPlaylistController())
                    playlist->AddPresets(paths, name, -1);
            });
        if (!names.empty())
            playlists.addSeparator();
        playlists.addItem("+ New Playlist", [list = juce::Component::SafePointer<PresetsResultList>(this)] {
            if (list != nullptr)
                list->mCreateNewPlaylist();
        });
        menu.addSubMenu("Add To Playlist", playlists);
    }
    const ControllerMenu rowMenu = controller.BuildRowMenu(passedRow);
    if (const juce::PopupMenu sub = ToPopupMenu(rowMenu.entries); HasEnabledItem(sub))
        menu.addSubMenu(Utf8ToJuce(rowMenu.name), sub);
    AddBanksMenu(menu, selection.paths);

    MenuRunner::Show(menu, *this, [this, selection](int result) {
        // Results below 2 are not tags. For the rest, result 4 means index 2, checked against the
        // tag list as it is now.
        if (result < 2)
            return;
        const std::vector<TagRecord> fresh = mController->GetModel().GetTags(false);
        const auto index = static_cast<std::size_t>(result - 2);
        if (index < fresh.size())
            ToggleTag(fresh[index].name, selection);
    });
}

void PresetsResultList::AddBanksMenu(juce::PopupMenu& menu, const std::vector<std::string>& paths)
{
    // The banks submenus exist just for a library controller; with any other kind the menu stays
    // as it was.
    auto* library = dynamic_cast<PresetLibraryController*>(&mController->GetBrowserController());
    if (library == nullptr)
        return;
    PresetMenuAdditions additions = BuildBanksMenu(paths, *library, mTextInputPopup);
    if (HasEnabledItem(additions.menu))
        menu.addSubMenu(additions.title, additions.menu);
    if (additions.flag)
    {
        menu.addSeparator();
    }
    for (const auto& [title, submenu] : additions.submenus)
    {
        if (HasEnabledItem(submenu))
        {
            menu.addSubMenu(title, submenu);
        }
    }
}

void PresetsResultList::ConfirmDelete(const PresetSelection& selection)
{
    // Nothing is deleted without a question: with no message popup the method returns. One preset
    // gives the title "Delete Preset", three give "Delete Presets" and "delete 3 presets?".
    const std::size_t count = selection.paths.size();
    MessagePopup* popup = GetMessagePopup();
    if (count == 0 || popup == nullptr)
        return;
    const std::string plural = count >= 2 ? "s" : "";
    popup->SetType(DeclarativeUI::IMessagePopup::kDelete);
    popup->SetTitle("Delete Preset" + plural);
    popup->SetMessage("Are you sure you want to delete " + std::to_string(count) + " preset" + plural + "?");
    PresetBrowserController* controller = &mController->GetBrowserController();
    popup->SetButton(0, "Ok", true, [controller] {
        if (auto* library = dynamic_cast<PresetLibraryController*>(controller))
            library->DeleteSelectedPresets();
        return true;
    }, true);
    popup->SetButton(1, "Cancel", true, [] { return true; }, true);
    popup->OpenPopup();
}

// ---- dragging -----------------------------------------------------------------------------------

void PresetsResultList::StartDrag(juce::DragAndDropContainer& container, const juce::Image& image,
                                  juce::Point<int> offset)
{
    const std::vector<int>& dragged = GetDraggedRows();
    // A row whose first cell is empty has no preset to offer, so no drag starts.
    if (dragged.empty() || Rows().GetCellText(dragged.front(), 0).empty())
        return;
    container.startDragging(Utf8ToJuce(GetDragDescription()), this, juce::ScaledImage(image), false, &offset);
    const juce::Component::SafePointer<PresetsResultList> self(this);
    mStartDraggingPresetList(static_cast<int>(dragged.size()));
    // The self test must come first, because `dragged` is a reference obtained from the list and
    // may dangle once a handler has destroyed it. The two single-preset signals follow when
    // exactly one valid row is dragged.
    if (self == nullptr || dragged.size() != 1 || !IsValidRow(dragged.front()))
        return;
    mStartDraggingPreset();
    if (self != nullptr)
        mStartDraggingPresetRestricted();
}

// Answers for the first dragged row even if several are dragged; no drag, or a row outside the
// results, gives an empty string.
std::string PresetsResultList::GetDraggedPresetPath() const
{
    const std::vector<int>& dragged = GetDraggedRows();
    if (dragged.empty())
        return {};
    const PresetBrowserModel& model = mController->GetModel();
    const int row = dragged.front();
    if (row < 0 || static_cast<std::size_t>(row) >= model.results.size())
        return {};
    return mController->GetModel().GetPresetFilePath(model.results[static_cast<std::size_t>(row)].preset, true);
}

std::vector<IPresetDragSource::PresetAndPath> PresetsResultList::ReadDraggedPresets() const
{
    std::vector<PresetAndPath> presets;
    const PresetSelection selection = GetSelection(GetDraggedRows());
    // Files are read from disk here, one per path. An unreadable one is logged and skipped, so the
    // result can be shorter than the drag, and each preset is paired with its path for that
    // reason.
    for (const std::string& path : selection.paths)
    {
        PresetData preset;
        if (PresetData::ReadPresetFile(std::filesystem::u8path(path), preset, 3))
            presets.emplace_back(std::move(preset), path);
        else
            CLog::GetInstance().Log("internal", CLog::kError, "Preset " + path + " could not be read");
    }
    return presets;
}

// ---- focus, accessibility, recommendation -------------------------------------------------------

void PresetsResultList::focusGained(FocusChangeType cause)
{
    // The title is renewed before the base handler runs, so it already names the current tag and
    // count or the selected preset when focus is processed.
    UpdateAccessibleTitle(mController->GetBrowserController().GetTags().GetSelectedDisplayName(), false);
    SmartComponent::focusGained(cause);
    EmitCountText();
}

void PresetsResultList::UpdateAccessibleTitle(const std::string& prefix, bool force)
{
    const bool notify = hasKeyboardFocus(false);
    if (mSelection.empty())
    {
        // Without a selection the title describes the list: prefix "Bass" and 12 rows give "Bass
        // presets, 12 presets found".
        const std::string title =
            (prefix.empty() ? std::string() : prefix + " presets, ") + std::to_string(NumRows()) + " presets found";
        SetAccessibilityTexts(title, getHelpText().toStdString(), "", notify);
        return;
    }
    // With several rows selected, the last entry of the selection is the one described, and the
    // prefix is ignored. Unless forced, an unchanged title is not set again, so the same text is
    // not announced twice.
    const int last = mSelection.back();
    if (!IsValidRow(last))
        return;
    const SBrowserRow& row = mRows[static_cast<std::size_t>(last)];
    const std::string text = row.texts[0] + (row.liked ? ", liked" : "");
    if (force || Utf8ToJuce(text) != getTitle())
        SetAccessibilityTexts(text, "", "", notify);
}

void PresetsResultList::OpenRecommendation()
{
    if (mDragStarted)
        return;
    // The signal goes out before scrolling, so a selection changed by its handlers is the one
    // whose first row is brought to the top of the view.
    mOpenRecommendation();
    if (!mSelection.empty() && GetScroller() != nullptr)
    {
        juce::Viewport& viewport = GetScroller()->GetViewport();
        viewport.setViewPosition(0, GetRowY(mSelection.front()));
    }
}

} // namespace Corvane::JuceCorvaneLib
