// The strip of active filters.

#include "jucecorvanelib/src/PresetBrowserViews/ActiveFiltersComponent.h"

#include "jucecorvanelib/src/PresetBrowser/ActiveFiltersModel.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

// The item description goes to the base class unchanged; this class adds just the spoken hint.
ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name, const FilledItemInfo& info)
    : SimpleFilledComponent(name, info)
{
    mNavigationHint = ": Active filter, press Enter to remove it or arrow keys to navigate through other active filters.";
}

ActiveFiltersComponent::~ActiveFiltersComponent()
{
    // The model may already show its filters in another strip, and that link must survive this
    // one's end, so the pointer is cleared just when it still leads here.
    if (mModel != nullptr && mModel->view == this)
        mModel->view = nullptr;
}

ActiveFiltersComponent* ActiveFiltersComponent::Create(const XmlNode* element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    auto* strip = new ActiveFiltersComponent(name, info);
    // The constructor does not take the shared state, so a strip built without Create lacks this
    // pointer.
    strip->mShared = &shared;
    return strip;
}

// The index and the reset flag are ignored: the whole list is filled in again on each call.
void ActiveFiltersComponent::SetItems(const std::vector<std::string>& names, int, bool)
{
    FillWithNames(names, false, true);
}

bool ActiveFiltersComponent::IsNameSelected(const std::string&) const
{
    return true;
}

void ActiveFiltersComponent::OnElementUpdated(EditableButton& item, const std::string&, bool, bool)
{
    // No filter is drawn in its on state: the strip lists them all.
    item.SetToggleState(false);
    item.HoverDrawable().Text().SetTextColour(juce::Colour(mInfo.mTextActiveColour));
    // With mLastElement set and four items, index 3 is the clearing element and 0 to 2 are
    // filters. It returns early below, so it gets neither the title colour nor a cross.
    const std::optional<std::size_t> index = IndexOfItem(&item);
    if (index && IsLastElement(*index))
    {
        // The last element (clearing every filter) acts as a plain button; alone it has
        // nothing to do.
        const juce::Colour own = Text().GetTextColour();
        item.SetTextColour(own);
        item.SetStateTextColours(own, own);
        if (mItemCount == 1)
            item.setVisible(false);
        return;
    }
    const juce::Colour title = GetTitleTextColour();
    item.SetTextColour(title);
    item.SetStateTextColours(title, title);
    if (mInfo.mCross)
        item.AddIconButton(Glyphs::kClose);
}

// Must tell the clearing element from a filter first, since the former has no entry in the model
// and is reported by a signal instead.
void ActiveFiltersComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    Guarded([&] {
        const std::optional<std::size_t> clicked = IndexOfItem(component);
        if (clicked && IsLastElement(*clicked))
        {
            // It never stays on.
            Slot(*clicked).SetToggleState(false);
            EmitLastAdditionalElementClicked();
            return;
        }
        auto* item = dynamic_cast<EditableButton*>(component);
        if (item == nullptr || mModel == nullptr)
            return;
        // The filter's position: the first item of that text at that place.
        for (std::size_t i = 0; i < GetSlotCount(); ++i)
        {
            // Text alone is not enough, as two filters may read the same: with "Bass" at x 0 and
            // again at x 60, a click on the second gives i = 1.
            const EditableButton& slot = Slot(i);
            if (slot.GetText() == item->GetText() && slot.getX() == item->getX() && slot.getY() == item->getY())
            {
                // The slot number is used as the model's index, so the items must stand in the
                // model's order. Returning at once limits a click to one removal and avoids
                // walking slots that the removal may have changed.
                mModel->RemoveAt(static_cast<std::int32_t>(i), true);
                return;
            }
        }
    });
}

// Null when there is no model, the model has no owner, or the owner has no view; callers must test
// for it.
IPresetBrowserView* ActiveFiltersComponent::BrowserView() const
{
    return mModel != nullptr && mModel->owner != nullptr ? mModel->owner->GetBrowserView() : nullptr;
}

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    IPresetBrowserView* browser = BrowserView();
    if (browser == nullptr)
        return SimpleFilledComponent::keyPressed(key);
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    // With four items, Right leaves the strip from item 3 and Left from item 0; in between the
    // base class moves the focus. The count test comes first because an empty strip has no last
    // item to compare with.
    const bool leavesRight = code == juce::KeyPress::rightKey && mItemCount > 0 && mFocusedItem == mItemCount - 1;
    const bool leavesLeft = code == juce::KeyPress::leftKey && mFocusedItem == 0;
    if (plain && (leavesRight || leavesLeft))
    {
        Guarded([browser] { browser->FocusSearchBar(true); });
        return true;
    }
    // Modifiers are not looked at, so Shift+Tab takes this path too, unlike the arrows, which must
    // be unmodified.
    if (code == juce::KeyPress::tabKey)
    {
        Guarded([browser] { browser->FocusSearchBar(false); });
        return true;
    }
    return SimpleFilledComponent::keyPressed(key);
}

void ActiveFiltersComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    if (dynamic_cast<EditableButton*>(component) == nullptr || mModel == nullptr)
        return;
    // Keyboard focus borrows the hover look, so the focused filter stands out without the mouse;
    // losing the focus takes it off again.
    component->SetForcedHover(true);
    component->repaint();
}

void ActiveFiltersComponent::onSmartComponentFocusLost(SmartComponent* component)
{
    if (dynamic_cast<EditableButton*>(component) == nullptr || mModel == nullptr)
        return;
    component->SetForcedHover(false);
    component->repaint();
}

} // namespace Corvane::JuceCorvaneLib
