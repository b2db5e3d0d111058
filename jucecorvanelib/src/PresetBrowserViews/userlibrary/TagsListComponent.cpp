/*
 * Turns clicks, keys, menu choices and preset drops on the tag entries into changes of the tags
 * model, and shows the model's state in those entries. Handlers write the selected name into the
 * model and mostly ask it for a view refresh; Rebuild reads the model back, announces the
 * selection through signals and lays the entries out. Entry i stands for mModel.tags[i] and holds
 * its own copy of that tag, so the two must stay in step. Index -1 means the liked button, which
 * lives outside the list but takes part in its selection and keyboard navigation.
 */
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/TagsListComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsDrag.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <climits>
#include <set>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

// Stands in the model's selection where a tag name would otherwise be; Rebuild compares the
// selected display name with it to choose between the favourites view and the tags view.
constexpr const char* kLikedSelection = TagsListModel::kLikedSelection;

/// The colour of a tag as stored; a malformed one is logged once per text (the list repaints
/// often) and gives none.
std::optional<juce::Colour> TagColour(const std::string& text)
{
    if (const std::optional<juce::Colour> colour = ParseColourString(text))
        return colour;
    static std::set<std::string> logged; // message thread only
    if (logged.insert(text).second)
        CLog::GetInstance().Log("gui", CLog::kError, "Attribute color malformed ", text);
    return std::nullopt;
}

} // namespace

juce::Image TagsListModel::MakeTagColourImage(const std::string& colour, bool filled)
{
    // The image starts fully transparent, and that blank image is what a malformed colour returns.
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    const std::optional<juce::Colour> parsed = TagColour(colour);
    if (!parsed)
        return image;
    juce::Graphics g(image);
    g.setColour(*parsed);
    // Filled covers the whole square, not a disc. The ring's 10 pixel stroke is centred on its
    // outline, so it reaches from 10 to 90 and stays clear of the image's edges.
    if (filled)
        g.fillAll();
    else
        g.drawEllipse(15.0f, 15.0f, 70.0f, 70.0f, 10.0f);
    return image;
}

// ---- one entry ----------------------------------------------------------------------------------

TagDetailComponent::TagDetailComponent(const std::string& name, TagInfo info) : Button(name, true), tag(std::move(info))
{
    // The component name is a generated one, so the accessibility title is set to the name the
    // user sees.
    setTitle(tag.displayName);
}

void TagDetailComponent::DrawComponent(juce::Graphics& g)
{
    Button::DrawComponent(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // An empty colour still draws the dot, in whatever colour the button's own drawing left set on
    // the graphics context; a malformed colour turns the dot off.
    bool dot = true;
    if (!tag.colour.empty())
    {
        const std::optional<juce::Colour> colour = TagColour(tag.colour);
        dot = colour.has_value();
        if (colour)
            g.setColour(*colour);
    }
    if (dot)
    {
        // A third of the height serves as both the top offset and the diameter, which centres the
        // dot: a height of 30 gives a 10 pixel dot from y 10 to 20.
        const int r = getHeight() / 3;
        const juce::Rectangle<float> circle(static_cast<float>(iconX), static_cast<float>(r), static_cast<float>(r),
                                            static_cast<float>(r));
        if (current)
            g.fillEllipse(circle);
        else
            g.drawEllipse(circle, 1.0f);
    }
    if (!showSwitch)
        return;
    // The knob is the track's height less the inset on both sides. With w 200, h 40 and inset 5
    // the track spans x 160 to 184 and is 18.8 high, the knob is 8.8 wide, and its left edge is at
    // 170.2 when on and 165 when off.
    const float inset = knobInset;
    const float d = 0.47f * h - 2.0f * inset;
    g.setColour(tag.showInMenu ? switchColour : juce::Colour(0xFFC4C4C4u));
    g.fillRoundedRectangle(0.8f * w, 0.3f * h, 0.12f * w, 0.47f * h, 0.25f * h);
    g.setColour(juce::Colours::white);
    const float knobX = tag.showInMenu ? 0.8f * w + 0.12f * w - d - inset : 0.8f * w + inset;
    g.fillEllipse(knobX, 0.3f * h + inset, d, d);
}

// ---- the list -----------------------------------------------------------------------------------

TagsListComponent::TagsListComponent(const std::string& name, TagsListModel& model)
    : UserPresetsViewBase(name), mModel(model), mLifetime(model.controller.GetLifetime())
{
    mDrawSeparators = false;
    mModel.view = this;
    // A rebuilt GUI finds the selection of the one before and announces it once connected.
    if (!mModel.selected.empty())
        mModel.PostViewRefresh(false);
    mModel.Reload();
}

TagsListComponent::~TagsListComponent()
{
    // The order of the two tests matters: once the controller is gone mModel refers to nothing and
    // must not be touched. The second test keeps a list built later, which has already made itself
    // the model's view, from being unhooked by the old one.
    if (mLifetime.get() != nullptr && mModel.view == this)
        mModel.view = nullptr;
    // The liked button belongs to the browser and may be destroyed first; the safe pointer is then
    // null.
    if (mLikedEntry != nullptr)
        mLikedEntry->RemoveListener(this);
}

TagsListComponent* TagsListComponent::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    PresetBrowserController& controller = RequireBrowserController(shared);
    // Held by a unique_ptr while the attributes are read, so an exception there frees the list.
    auto list = std::make_unique<TagsListComponent>(name, controller.GetTags());
    ReadAttributes(*list, element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    list->mTagIconX = XMLUtils::GetAttributeInt("tag-icon-x", element, style, 0, INT_MAX);
    // Without the attribute the colour stays 0, which is fully transparent.
    if (const XmlAttribute* a = FindAttribute("switch-color", element, style))
        list->mSwitchColour = GetColourFromAttribute(a, shared).getARGB();
    // Ownership passes to the caller.
    return list.release();
}

void TagsListComponent::InitAfterAllGUILoaded()
{
    UserPresetsViewBase::InitAfterAllGUILoaded();
    // The button is looked up here and not in the constructor because it is another element of the
    // GUI, which has to be loaded first. Without a browser view or button the list works with its
    // tags alone.
    if (auto* browser = dynamic_cast<PresetBrowser*>(mModel.controller.GetBrowserView()))
        mLikedEntry = browser->GetLikedSoundsButton();
    if (mLikedEntry != nullptr)
    {
        // Makes the button's clicks, focus changes and arrow keys arrive in the same listener
        // methods as those of the entries.
        mLikedEntry->AddListener(this);
        mLikedEntry->setWantsKeyboardFocus(true);
    }
    setVisible(true);
    Rebuild(true);
}

void TagsListComponent::Rebuild(bool recreate)
{
    // Without recreate the existing entries stay, and just the announcement of the selection and
    // the layout below are run again.
    if (recreate)
    {
        ClearItems();
        for (const TagInfo& tag : mModel.tags)
        {
            // Entries are added in the order of the model's tags; selecting, toggling and the
            // selected state all rely on an entry's index being its tag's index. The running count
            // makes the names end in _Item_0, _Item_1 and so on.
            auto item = std::make_unique<TagDetailComponent>(ADrawable::GetName() + "_Item_" + std::to_string(GetItemCount()), tag);
            item->setDescription("Opens the " + tag.displayName + " preset tag");
            AddItem(std::move(item));
        }
    }
    const std::string text = mModel.GetSelectedDisplayName();
    if (!text.empty())
    {
        // The view is opened before the tag is announced, so the SelectTag signal reaches a view
        // that has already been asked to open.
        Emit(text == kLikedSelection ? mOpenFavoritesView : mOpenTagsView);
        Emit(mSelectTag, text);
    }
    else if (!mModel.selected.empty())
    {
        // The selected tag is no longer listed.
        mModel.selected.clear();
        mModel.PostViewRefresh(false);
        Emit(mOpenAllSoundsView);
    }
    UpdateChildrenBounds();
}

void TagsListComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float scale = GetScale();
    // Sizes are scaled first and then cut to whole pixels. With item height 30, spacing 4 and
    // scale 1.5, three visible entries start at 0, 51 and 102 and the list becomes 147 high, as no
    // spacing follows the last one. Hidden entries take no room.
    const int h = static_cast<int>(static_cast<float>(mItemHeight) * scale);
    int y = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        auto* item = dynamic_cast<TagDetailComponent*>(mItems[i].get());
        if (item == nullptr || !item->isVisible())
            continue;
        PlaceItem(*item, y, h);
        // Matched by the tag's name, not by index or displayed text, so the mark follows the
        // model's selection.
        item->current = item->tag.name == mModel.selected;
        item->iconX = static_cast<int>(static_cast<float>(mTagIconX) * scale);
        item->switchColour = juce::Colour(mSwitchColour);
        item->knobInset = scale * 5.0f;
        item->showSwitch = mModel.editMode;
        item->SetTextFont(Text().GetFontObject(), true);
        item->SetText(item->tag.displayName);
        item->repaint();
        y += h;
        if (i + 1 < mItems.size())
            y += static_cast<int>(mItemSpacing * scale);
    }
    // The list is as high as its entries, with a height of 1 when there are none. If entries exist
    // but all are hidden, y stays 0 and the size is left alone.
    if (mItems.empty())
        setSize(getWidth(), 1);
    else if (y != getHeight() && y > 0)
        setSize(getWidth(), y);
    RefreshItemStates();
    repaint();
}

bool TagsListComponent::IsItemSelected(int index) const
{
    // An entry under a valid preset drag counts as selected too, so during a drag two entries can
    // be reported at once: the selected tag and the drop target.
    if (index >= 0 && static_cast<std::size_t>(index) < mModel.tags.size() &&
        mModel.tags[static_cast<std::size_t>(index)].name == mModel.selected)
        return true;
    return mDropValid && index == mDropIndex;
}

void TagsListComponent::SelectItem(int index)
{
    // Accepts -1 for the liked entry and the indices of the tags; other values are ignored.
    if (index < -1 || index >= static_cast<int>(mModel.tags.size()))
        return;
    // Handled ahead of the edit mode test, so the liked entry can be selected while the tags are
    // being edited.
    if (index == -1)
    {
        mModel.selected = kLikedSelection;
        mModel.PostViewRefresh(false, true);
        mFocusIndex = -1;
        return;
    }
    TagInfo& tag = mModel.tags[static_cast<std::size_t>(index)];
    if (mModel.editMode)
    {
        // The menu switch: the tag's file and row change, the selection does not.
        if (!ToggleTagShownInMenu(mModel.controller.GetModel(), tag.name))
            return;
        tag.showInMenu = !tag.showInMenu;
        // The entry draws from its own copy of the tag, so that is updated as well, which spares a
        // rebuild of the list.
        if (auto* item = dynamic_cast<TagDetailComponent*>(GetItem(static_cast<std::size_t>(index))))
        {
            item->tag.showInMenu = tag.showInMenu;
            item->repaint();
        }
        return;
    }
    // The reference taken above points into mModel.tags, so that vector must not be refilled
    // before the name is copied into the selection below.
    mModel.controller.SetBrowseMode(2, true);
    if (Button* item = GetItem(static_cast<std::size_t>(index)))
        if (item->isShowing())
            item->grabKeyboardFocus();
    mModel.selected = tag.name;
    mModel.PostViewRefresh(false, true);
}

void TagsListComponent::SelectTag(int index)
{
    // A second press on the selected tag, or -1, takes the filter off again.
    if (index == -1)
    {
        ClearSelection();
        return;
    }
    // Other indices outside the list leave the selection as it is.
    if (index < 0 || index >= static_cast<int>(mModel.tags.size()))
    {
        return;
    }
    const std::string& name = mModel.tags[static_cast<std::size_t>(index)].name;
    if (name == mModel.selected)
    {
        ClearSelection();
        return;
    }
    mModel.selected = name;
    // Announces the new selection at once, where SelectItem leaves that to a posted refresh.
    Rebuild(false);
}

void TagsListComponent::ClearSelection()
{
    // Emptied before the refresh is posted, so the refresh finds no selection to announce.
    mModel.selected.clear();
    mModel.PostViewRefresh(false);
}

void TagsListComponent::ClearHighlightedTag()
{
    for (const auto& item : mItems)
    {
        item->SetForcedHover(false);
        item->repaint();
    }
}

void TagsListComponent::HighlightTag(const std::string& displayName)
{
    // Each entry is switched on or off, so an earlier highlight goes away in the same pass; a name
    // that matches no entry clears them all, and tags sharing a displayed name light up together.
    for (const auto& item : mItems)
    {
        const auto* tagItem = dynamic_cast<const TagDetailComponent*>(item.get());
        item->SetForcedHover(tagItem != nullptr && tagItem->tag.displayName == displayName);
        item->repaint();
    }
}

bool TagsListComponent::FocusItem(int index)
{
    // The false result is what keyPressed uses to wrap around at the ends of the list.
    if (index < -1 || index >= static_cast<int>(GetItemCount()))
        return false;
    // The position is recorded even if the target is not showing and cannot take the focus, so the
    // next arrow key continues from here.
    mSelection = {index};
    mFocusIndex = index;
    juce::Component* target = index == -1 ? static_cast<juce::Component*>(mLikedEntry.getComponent())
                                          : GetItem(static_cast<std::size_t>(index));
    if (target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
    return true;
}

bool TagsListComponent::keyPressed(const juce::KeyPress& key)
{
    const bool focused = hasKeyboardFocus(false);
    const int code = key.getKeyCode();
    // Tab pressed in a child moves the focus to the list itself; with the list already focused the
    // key goes on to the base class.
    if (code == juce::KeyPress::tabKey && !focused)
    {
        grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        // Wraps through the liked entry: with three tags, Down goes from -1 to 0, 1, 2, and then 3
        // is refused and -1 follows. If the list itself has the focus, either arrow starts at the
        // liked entry.
        if (focused || !FocusItem(mFocusIndex + 1))
            FocusItem(-1);
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        if (focused)
            FocusItem(-1);
        else if (!FocusItem(mFocusIndex - 1))
            FocusItem(static_cast<int>(GetItemCount()) - 1);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> TagsListComponent::createAccessibilityHandler()
{
    return CreateAccessibilityHandlerWithRole(juce::AccessibilityRole::group);
}

// ---- signals and slots --------------------------------------------------------------------------

bool TagsListComponent::CreateSignal(const std::string& name)
{
    if (name == "SelectTag")
        return RegisterOwnedSignal(name, mSelectTag);
    if (name == "OpenTagsView")
        return RegisterOwnedSignal(name, mOpenTagsView);
    if (name == "HideEditButton")
        return RegisterOwnedSignal(name, mHideEditButton);
    if (name == "SetEditButtonText")
        return RegisterOwnedSignal(name, mSetEditButtonText);
    if (name == "OpenAllSoundsView")
        return RegisterOwnedSignal(name, mOpenAllSoundsView);
    if (name == "OpenFavoritesView")
        return RegisterOwnedSignal(name, mOpenFavoritesView);
    return UserPresetsViewBase::CreateSignal(name);
}

bool TagsListComponent::CreateSlot(const std::string& name)
{
    // Wraps a slot's body in Guarded. The registered function owns the body, since it runs after
    // this call has returned and the local helper is gone.
    const auto slot = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, [this, body = std::move(body)] { Guarded(body); });
        return true;
    };
    if (name == "ExitTagsMode")
        return slot([this] {
            mModel.selected.clear();
            mModel.PostViewRefresh(false);
        });
    if (name == "ToggleEditMode")
        return slot([this] { ToggleEditMode(); });
    // While tags are being edited the button stays, as it then reads Done and is the way out of
    // edit mode.
    if (name == "ShouldHideEditButton")
        return slot([this] {
            if (!mModel.editMode)
                Emit(mHideEditButton);
        });
    return UserPresetsViewBase::CreateSlot(name);
}

void TagsListComponent::ToggleEditMode()
{
    // The flag is flipped first because the button text and the reloaded tags depend on it. The
    // tags are reloaded before the refresh is posted with true, as edit mode lists a different set
    // of tags and the entries must be made anew.
    mModel.editMode = !mModel.editMode;
    Emit(mSetEditButtonText, std::string(mModel.editMode ? "Done" : "Edit"));
    mModel.Reload();
    mModel.PostViewRefresh(true);
    mModel.controller.AddFavoritesNode();
}

// ---- items' events ------------------------------------------------------------------------------

void TagsListComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] {
        if (dynamic_cast<Button*>(component) == nullptr)
            return;
        // The liked button is not among the items, so it yields -1, the index SelectItem takes for
        // it.
        const int index = IndexOfItem(component).value_or(-1);
        // The liked button has no context menu; a right click on it selects it like a left click.
        // A release that ends a drag selects nothing.
        if (event.mods.isRightButtonDown() && component != mLikedEntry.getComponent())
            ShowItemMenu(component);
        else if (!event.mouseWasDraggedSinceMouseDown())
            SelectItem(index);
        RefreshItemStates();
    });
}

void TagsListComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    // Keeps the index right when the focus reaches the button by other means than FocusItem. The
    // null test matters because the safe pointer may be null as well and would then match.
    if (component != nullptr && component == mLikedEntry.getComponent())
        mFocusIndex = -1;
}

bool TagsListComponent::onSmartComponentArrowKey(SmartComponent* component, bool up)
{
    // Handles arrows pressed on the liked button, with the same wrap-around as keyPressed: Up goes
    // to the last tag, Down to the first. False leaves the key unhandled.
    if (component == nullptr || component != mLikedEntry.getComponent() || mItems.empty())
        return false;
    if (up)
    {
        FocusItem(static_cast<int>(GetItemCount()) - 1);
        return true;
    }
    mSelection = {0};
    mFocusIndex = 0;
    if (mItems.front()->isShowing())
        mItems.front()->grabKeyboardFocus();
    return true;
}

void TagsListComponent::ShowItemMenu(SmartComponent* item)
{
    if (mModel.editMode)
        return;
    juce::PopupMenu menu;
    menu.addItem(1, "Rename");
    // The result arrives later, and a rebuild may have deleted the entry by then; the pointer is
    // then null and no rename starts.
    juce::Component::SafePointer<SmartComponent> target(item);
    MenuRunner::Show(menu, *this, [this, target](int result) {
        Guarded([&] {
            auto* tagItem = dynamic_cast<TagDetailComponent*>(target.getComponent());
            if (result == 1 && tagItem != nullptr)
                ShowRenamePopup(*tagItem);
            else
                RefreshItemStates();
        });
    });
}

void TagsListComponent::ShowRenamePopup(TagDetailComponent& item)
{
    TextInputPopup* popup =
        PrepareNamePopup(mTextInputPopup, std::string("Rename ") + TagsListModel::GetTagKindName(), item.tag.displayName, kRenameGlyph);
    if (popup == nullptr)
        return;
    // The model outlives the view: the check holds the model and the list's address only.
    TagsListModel* model = &mModel;
    juce::Component::SafePointer<TagsListComponent> list(this);
    // Copied because the entry may be rebuilt while the popup is open.
    const std::string tag = item.tag.name;
    const std::string shownName = item.tag.displayName;
    popup->SetValidateCallback([model, list, tag, shownName](const std::string& text) {
        std::string error;
        // The rename is carried out even if the list has gone in the meantime; just the signal and
        // the error message need it.
        if (model->RenameTag(tag, shownName, text, error))
        {
            if (list != nullptr)
                Emit(list->mSelectTag, text);
        }
        else if (list != nullptr)
        {
            list->ShowMessage("Error", error);
        }
        return true;
    });
    popup->OpenPopup();
}

// ---- presets dropped on a tag -------------------------------------------------------------------

std::optional<int> TagsListComponent::TagItemAt(juce::Point<int> position) const
{
    // Entry bounds and the drag position are both relative to this list. A position in the spacing
    // between two entries belongs to neither.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (dynamic_cast<const TagDetailComponent*>(mItems[i].get()) != nullptr &&
            mItems[i]->getBounds().contains(position))
            return static_cast<int>(i);
    return std::nullopt;
}

bool TagsListComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return PresetDragSourceOf(details) != nullptr;
}

void TagsListComponent::itemDragEnter(const SourceDetails&)
{
    // Starting without a valid target makes the first move over an entry count as a change, which
    // is what records the drag source.
    mDropIndex = 0;
    mDropValid = false;
}

void TagsListComponent::itemDragMove(const SourceDetails& details)
{
    const std::optional<int> index = TagItemAt(details.localPosition);
    if (!index)
    {
        mDropValid = false;
        RefreshItemStates();
        return;
    }
    // Drag moves arrive continuously; nothing is refreshed while the drag stays on the same entry.
    if (mDropValid && mDropIndex == *index)
        return;
    mDropIndex = *index;
    mDropValid = true;
    RefreshItemStates();
    mDragSource = PresetDragSourceOf(details);
    SetSourceCursor(details, true);
}

void TagsListComponent::itemDragExit(const SourceDetails& details)
{
    SetSourceCursor(details, false);
    mDropIndex = 0;
    mDropValid = false;
    RefreshItemStates();
}

void TagsListComponent::itemDropped(const SourceDetails& details)
{
    Guarded([&] {
        // JUCE sends no exit call after a drop, so the cursor and the drop state are reset here as
        // well.
        SetSourceCursor(details, false);
        IPresetDragSource* source = PresetDragSourceOf(details);
        // The drop counts only over an entry and from the same source that the last move onto an
        // entry recorded.
        if (!mDropValid || mDragSource == nullptr || source != mDragSource)
            return;
        if (auto* item = dynamic_cast<TagDetailComponent*>(GetItem(static_cast<std::size_t>(mDropIndex))))
            mModel.AddPresetsToTag(DraggedPresetPaths(*source), item->tag.name);
    });
    // Placed after the guarded block so that the early return inside it still clears the drop
    // mark.
    mDropValid = false;
    RefreshItemStates();
}

} // namespace Corvane::JuceCorvaneLib
