// The filter list's selection, clicks, keyboard navigation, accessibility and named signals
// and slots.

#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/StringUtils.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr int kAutoScrollSpeed = 10000;

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Shift, Ctrl and Alt count. JUCE's command modifier is Ctrl on Windows and Linux, but on macOS
// the Command key is separate, so there Command with an arrow still passes as an unmodified key.
bool HasNavigationModifiers(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
}

} // namespace

// ---- selection --------------------------------------------------------------------------------

std::vector<std::string> SimpleFilledComponent::GetSelectedNames() const
{
    // Only the slots in use count: spares keep their last state but are no longer shown.
    std::vector<std::string> names;
    // Both bounds matter: mItemCount leaves out the spares, and the slot count keeps the index
    // valid should the item count ever be the larger of the two.
    for (std::size_t i = 0; i < std::min(mItemCount, mSlots.size()); ++i)
    {
        const EditableButton& slot = Slot(i);
        if (!slot.GetToggleState())
            continue;
        const std::string text = slot.GetText();
        // The add element and the last element occupy ordinary slots and can be toggled like the
        // others, so they are recognised by their text and dropped here.
        if (text == GetAddElementText() || (mInfo.mLastElement && text == mInfo.mLastElementName))
            continue;
        names.push_back(text);
    }
    // std::unique only removes neighbouring duplicates, so the sort has to come first: Lead, Bass,
    // Lead becomes Bass, Lead, Lead and then Bass, Lead.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Goes through GetSelectedNames, so a spare slot that is still on, or the add element, does not
// count as selected. The list is built and sorted again on each call, which adds up inside a loop
// over many names.
bool SimpleFilledComponent::IsNameSelected(const std::string& name) const
{
    return Contains(GetSelectedNames(), name);
}

// Replaces the selection instead of adding to it: a slot whose text is not in the names goes off,
// so an empty list turns everything off. Spares are set too. The comparison is exact, including
// case.
void SimpleFilledComponent::SetSelectedNames(const std::vector<std::string>& names, bool notify)
{
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
    {
        slot->SetToggleState(Contains(names, slot->GetText()));
        slot->repaint();
    }
    if (notify)
        Emit(mSelectedNames, JoinedSelectedNames());
}

// The names come sorted, so the text does not depend on the order of the clicks: Lead clicked
// before Bass still gives "Bass,Lead". The "SelectedNames" slot splits at the comma again, so
// names must not contain one.
std::string SimpleFilledComponent::JoinedSelectedNames() const
{
    return JoinNames(GetSelectedNames());
}

void SimpleFilledComponent::AddName(const std::string& name)
{
    // The texts are copied before the refill below, which takes this edited copy as its input.
    std::vector<std::string> texts = GetAllNames();
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
        if (slot->GetText() == name)
            slot->SetToggleState(true);
    if (texts.empty() || texts.back() != GetAddElementText())
    {
        // The search leaves out the last text, so a name that stands only there is kept. With the
        // name Lead, the texts Pad, Lead become Pad, Lead, " + ", while Lead, Pad, Lead become
        // Lead, Pad, " + ", the repeated name giving its place to the add element.
        if (texts.size() > 1 && std::find(texts.begin(), texts.end() - 1, name) != texts.end() - 1)
            texts.back() = GetAddElementText();
        else
            texts.push_back(GetAddElementText());
    }
    FillWithNames(texts, false, true);
    Emit(mAddOrRemoveNames, name, 1);
}

// Reports a change and does not make it: no toggle state is touched here, so the caller must have
// set the button first or "SelectedNames" carries the old selection. The command key is ignored at
// this level, but the method is virtual and an override receives it.
void SimpleFilledComponent::OnNameToggled(bool added, const std::string& name, bool, bool notify)
{
    if (name.empty() || name == GetAddElementText())
        return;
    if (mRecordingChanges)
    {
        // One entry is kept per name, holding its latest state. Bass switched on and then off
        // leaves the single entry (Bass, false), at the position of its first change.
        const auto change = std::find_if(mNameChanges.begin(), mNameChanges.end(),
                                         [&name](const auto& entry) { return entry.first == name; });
        if (change != mNameChanges.end())
            change->second = added;
        else
            mNameChanges.emplace_back(name, added);
    }
    if (notify)
        Emit(mAddOrRemoveNames, name, added ? 1 : 0);
    // Sent whatever the value of notify, which only governs "AddOrRemoveNames" above.
    Emit(mSelectedNames, JoinedSelectedNames());
}

// Runs the toggle report once per name, so three names cause three "SelectedNames" emissions. The
// slots' own states are left as they are.
void SimpleFilledComponent::AddNames(const std::vector<std::string>& names, bool commandKey, bool notify)
{
    for (const std::string& name : names)
        OnNameToggled(true, name, commandKey, notify);
}

void SimpleFilledComponent::ClearSelection(bool refilter)
{
    // With a controller, the selection is its business and the items are not touched from here.
    // GetController throws when the controller has been destroyed, so a stale pointer is not
    // called.
    if (SmartFilledController* controller = GetController())
    {
        controller->ClearSelection(refilter);
        return;
    }
    // Without a controller there is no query to run again, so refilter has no effect. The states
    // go off first, because UpdateElement then refreshes the items in use against the new, empty
    // selection.
    SetSelectedNames({}, false);
    for (std::size_t i = 0; i < mItemCount; ++i)
        UpdateElement(static_cast<int>(i));
}

// ---- clicks and focus -----------------------------------------------------------------------

void SimpleFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] {
        const bool command = mCommandClickAllowed && mInfo.mMultipleSelectionUsingCommand &&
                             event.mods.isCommandDown();
        const std::optional<std::size_t> index = IndexOfItem(component);
        // The last element acts as a command and not as a name: with 5 items in use, a click on
        // index 4 emits its own signal and leaves before any toggle is reported.
        if (index && mInfo.mLastElement && mItemCount > 0 && *index == mItemCount - 1)
        {
            Emit(mLastAdditionalElementClicked);
            return;
        }
        Button* button = nullptr;
        // Title buttons are not slots, so IndexOfItem does not find them. They are known by the
        // list's name followed by " title " within their own name, and their text then serves as
        // the item name.
        if (component->ADrawable::GetName().find(GetName() + " title ") != std::string::npos)
            button = dynamic_cast<Button*>(component);
        else if (index)
            button = &Slot(*index);
        if (button == nullptr)
            return;
        // The name is copied, because handlers of the signals below may refill the list and change
        // the button's text, or destroy the button.
        const std::string name = button->GetText();
        // A handler may delete this list. The safe pointer turns null in that case, and it is
        // tested after each emission that is followed by more work on the list.
        const juce::Component::SafePointer<SimpleFilledComponent> self(this);
        OnNameToggled(button->GetToggleState(), name, command, true);
        if (self == nullptr)
            return;
        Emit(mElementClicked);
        if (self != nullptr)
            Emit(mElementClickedString, name);
    });
}

void SimpleFilledComponent::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (!IndexOfItem(component))
        return;
    Guarded([&] {
        const juce::MouseEvent copy = event;
        // Listeners are given the list as the clicked component and not the item, so they need not
        // know the items.
        ForEachListener([this, &copy](ISmartComponentListener& l) { l.onSmartComponentDoubleClicked(this, copy); });
    });
}

void SimpleFilledComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    // Keeps the arrow keys' starting point in step with the real focus, however the item got it,
    // for example by a mouse click.
    if (const std::optional<std::size_t> index = IndexOfItem(component))
        mFocusedItem = *index;
}

void SimpleFilledComponent::onSmartComponentFocusLost(SmartComponent* component)
{
    // An item accepts keyboard focus only while it is the current one. The methods that move the
    // focus therefore call setWantsKeyboardFocus(true) right before each grab; without it JUCE
    // would not give the focus to the item itself.
    if (mKeyboardNavigation && IndexOfItem(component))
        component->setWantsKeyboardFocus(false);
}

// ---- keyboard -------------------------------------------------------------------------------

bool SimpleFilledComponent::keyPressed(const juce::KeyPress& key)
{
    if (!mKeyboardNavigation)
        return SmartComponent::keyPressed(key);
    bool handled = false;
    // The result travels through a captured variable, since Guarded takes a body without a return
    // value. If the body throws before setting it and the error is logged, the key counts as not
    // handled.
    Guarded([&] {
        const int code = key.getKeyCode();
        const bool listFocused = hasKeyboardFocus(false);
        if (code == juce::KeyPress::tabKey)
        {
            // Tab leaves in two steps: from an item it returns to the list and resets the starting
            // point to 0, and from the list itself it goes to the base class. As this test
            // precedes the one for modifiers, Shift+Tab takes the same path.
            if (listFocused)
                handled = SmartComponent::keyPressed(key);
            else
            {
                FocusList();
                mFocusedItem = 0;
                handled = mTabResult;
            }
            return;
        }
        if (HasNavigationModifiers(key))
        {
            handled = SmartComponent::keyPressed(key);
            return;
        }
        if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
        {
            if (!mSlots.empty())
            {
                // With 12 items in use, End gives 11 and Home gives 0. The test for an empty list
                // avoids 0 - 1 on an unsigned value, and the next line keeps the index within the
                // slots.
                mFocusedItem = code == juce::KeyPress::homeKey || mItemCount == 0 ? 0 : mItemCount - 1;
                mFocusedItem = std::min(mFocusedItem, mSlots.size() - 1);
                Slot(mFocusedItem).setWantsKeyboardFocus(true);
                Slot(mFocusedItem).grabKeyboardFocus();
            }
            handled = true;
            return;
        }
        const bool backwards = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
        const bool forwards = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
        if (backwards || forwards)
        {
            // When the list itself has the focus there is no current item to move from, so a
            // forward arrow enters at the first visible item and a backward one at the last.
            if (listFocused)
                FocusFirstButton(forwards);
            else
                MoveFocus(forwards);
            handled = true;
            return;
        }
        handled = SmartComponent::keyPressed(key);
    });
    return handled;
}

void SimpleFilledComponent::FocusFirstButton(bool fromStart)
{
    const std::size_t count = std::min(mItemCount, mSlots.size());
    for (std::size_t n = 0; n < count; ++n)
    {
        // Counting up and mirroring the index avoids an unsigned loop that runs below zero: with 4
        // items and fromStart false, n = 0, 1, 2, 3 visits 3, 2, 1, 0.
        const std::size_t i = fromStart ? n : count - 1 - n;
        EditableButton& item = Slot(i);
        if (!item.isVisible())
            continue;
        mFocusedItem = i;
        item.setWantsKeyboardFocus(true);
        item.grabKeyboardFocus();
        return;
    }
}

// The list must accept focus before it can grab it, the same order as for the items.
void SimpleFilledComponent::FocusList()
{
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void SimpleFilledComponent::MoveFocus(bool forward)
{
    if (mSlots.empty() || mItemCount == 0)
        return;
    const std::size_t before = mFocusedItem;
    const std::size_t limit = std::min(mItemCount, mSlots.size());
    // Walks on past hidden items and disabled ones that do not react while disabled.
    for (std::size_t candidate = mFocusedItem;;)
    {
        // There is no wrap-around. With a limit of 5, index 3 may go on to 4, but 4 stops since 4
        // + 1 reaches the limit; going back, 0 stops before the subtraction could underflow. If no
        // usable item is found, mFocusedItem is unchanged and the current item grabs the focus
        // again.
        if (forward ? candidate + 1 >= limit : candidate == 0)
            break;
        candidate = forward ? candidate + 1 : candidate - 1;
        const EditableButton& item = Slot(candidate);
        const bool usable = item.isVisible() && (item.isEnabled() || item.IsReactingWhenDisabled());
        if (usable)
        {
            mFocusedItem = candidate;
            break;
        }
    }
    EditableButton& item = Slot(mFocusedItem);
    item.setWantsKeyboardFocus(true);
    item.grabKeyboardFocus();
    // JUCE can decline a grab, for instance when the item is not showing on screen. The focus then
    // goes back to the item it came from, so that mFocusedItem does not point at an item without
    // focus.
    if (mFocusedItem < mItemCount && !item.hasKeyboardFocus(false) && mFocusedItem != before)
    {
        mFocusedItem = before;
        Slot(before).setWantsKeyboardFocus(true);
        Slot(before).grabKeyboardFocus();
    }
}

void SimpleFilledComponent::HoverItem(int index, float /*offset*/)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mSlots.size())
        return;
    EditableButton& item = Slot(static_cast<std::size_t>(index));
    // The hover is simulated: the forced flag is set before the made-up mouseEnter, and the
    // previous item gets the reverse pair. Hovering the same index twice skips that reverse part,
    // so the item stays highlighted.
    item.SetForcedHover(true);
    item.mouseEnter(DeclarativeUI::MakeDefaultMouseEvent(item));
    item.repaint();
    // mHoveredItem starts at 0, which is also a real index, so only the flag tells whether an item
    // is hovered.
    if (mHoveredItemValid && mHoveredItem != index && static_cast<std::size_t>(mHoveredItem) < mSlots.size())
    {
        EditableButton& previous = Slot(static_cast<std::size_t>(mHoveredItem));
        previous.SetForcedHover(false);
        previous.mouseExit(DeclarativeUI::MakeDefaultMouseEvent(previous));
        previous.repaint();
    }
    mHoveredItem = index;
    mHoveredItemValid = true;
    ScrollToItem(index);
}

void SimpleFilledComponent::ClearHoveredItem()
{
    if (mHoveredItemValid && static_cast<std::size_t>(mHoveredItem) < mSlots.size())
    {
        EditableButton& item = Slot(static_cast<std::size_t>(mHoveredItem));
        item.SetForcedHover(false);
        item.mouseExit(DeclarativeUI::MakeDefaultMouseEvent(item));
        item.repaint();
    }
    mHoveredItemValid = false;
}

void SimpleFilledComponent::ScrollToItem(int index)
{
    // Without a zoomable ancestor there is nothing to scroll, and HoverItem still highlights the
    // item.
    if (mZoomableAncestor == nullptr || index < 0 || static_cast<std::size_t>(index) >= mSlots.size())
        return;
    const EditableButton& item = Slot(static_cast<std::size_t>(index));
    mZoomableAncestor->AutoScroll(0, item.getY(), item.getHeight(), kAutoScrollSpeed);
}

std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    // With keyboard navigation the list is exposed as one element with the button role. Without
    // it, the ignored role keeps the list itself out of the way of screen readers, as the items
    // join the accessibility layer one by one.
    return CreateAccessibilityHandlerWithRole(mKeyboardNavigation ? juce::AccessibilityRole::button
                                                                  : juce::AccessibilityRole::ignored);
}

// ---- colours ----------------------------------------------------------------------------------

juce::Colour SimpleFilledComponent::GetTitleTextColour() const
{
    return mInfo.mTitleTextColour != kButtonUnsetColour ? juce::Colour(mInfo.mTitleTextColour)
                                                        : Text().GetTextColour();
}

void SimpleFilledComponent::EmitListenersColour()
{
    // An empty selection gives the plain title colour. Otherwise the selected title colour is
    // used, or the active text colour when that one is unset.
    const bool anySelected = !GetSelectedNames().empty();
    juce::uint32 colour = 0;
    if (!anySelected)
        colour = GetTitleTextColour().getARGB();
    else
        colour = mInfo.mTitleTextSelectedColour != kButtonUnsetColour ? mInfo.mTitleTextSelectedColour
                                                                       : mInfo.mTextActiveColour;
    // The alpha is included, so the text has eight upper-case hex digits in ARGB order: opaque
    // orange 0xFFFF8000 becomes "FFFF8000".
    Emit(mUpdateListenersColor, juce::Colour(colour).toDisplayString(true).toUpperCase().toStdString());
}

void SimpleFilledComponent::SetTextColorActive(const std::string& colourText)
{
    const juce::Colour colour = ColourFromHexString(colourText);
    // Both fields are overwritten before EmitListenersColour runs below, so a list with a
    // selection sends the new colour to its listeners at once.
    mInfo.mTextActiveColour = colour.getARGB();
    mInfo.mTitleTextSelectedColour = colour.getARGB();
    const bool border = ListDrawsBorder();
    // A border colour set in the XML wins over the new text colour; the border follows the text
    // only when none was set.
    const juce::Colour borderColour =
        mInfo.mBorderActiveColour != kButtonUnsetColour ? juce::Colour(mInfo.mBorderActiveColour) : colour;
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
    {
        slot->SetOnTextColour(colour);
        if (border)
        {
            // Kept for the state: an item toggled on later takes it too.
            slot->SetOnBorderColour(borderColour);
            slot->HoverDrawable().SetBorderColour(WithHighlightAlpha(borderColour));
        }
    }
    EmitListenersColour();
    repaint();
}

// ---- named signals and slots --------------------------------------------------------------------

bool SimpleFilledComponent::CreateSignal(const std::string& name)
{
    // A signal object exists only once it has been asked for by name, and its member stays null
    // until then. Names not known here go to the base class.
    if (name == "UpdateListenersColor")
        return RegisterOwnedSignal(name, mUpdateListenersColor);
    if (name == "IsEmpty")
        return RegisterOwnedSignal(name, mIsEmpty);
    if (name == "Reorganized")
        return RegisterOwnedSignal(name, mReorganized);
    if (name == "ElementClicked")
        return RegisterOwnedSignal(name, mElementClicked);
    if (name == "ElementClickedString")
        return RegisterOwnedSignal(name, mElementClickedString);
    if (name == "LastAdditionalElementClicked")
        return RegisterOwnedSignal(name, mLastAdditionalElementClicked);
    if (name == "AddOrRemoveNames")
        return RegisterOwnedSignal(name, mAddOrRemoveNames);
    if (name == "SelectedNames")
        return RegisterOwnedSignal(name, mSelectedNames);
    if (name == "ComponentChanged")
        return RegisterOwnedSignal(name, mComponentChanged);
    if (name == "DisablePrevious")
        return RegisterOwnedSignal(name, mDisablePrevious);
    if (name == "DisableNext")
        return RegisterOwnedSignal(name, mDisableNext);
    if (name == "HideSeeAll")
        return RegisterOwnedSignal(name, mHideSeeAll);
    return SmartComponent::CreateSignal(name);
}

bool SimpleFilledComponent::CreateSlot(const std::string& name)
{
    using Text = const std::string&;
    // The helpers use the name by reference only during this call. The body is moved into the
    // registered function, since that outlives CreateSlot, and it runs through Guarded so that its
    // exceptions are dealt with there.
    const auto voidSlot = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, [this, body = std::move(body)] { Guarded(body); });
        return true;
    };
    const auto intSlot = [this, &name](std::function<void(int)> body) {
        RegisterSlot<void(int)>(name, [this, body = std::move(body)](int v) { Guarded([&] { body(v); }); });
        return true;
    };
    const auto textSlot = [this, &name](std::function<void(Text)> body) {
        RegisterSlot<void(Text)>(name, [this, body = std::move(body)](Text t) { Guarded([&] { body(t); }); });
        return true;
    };

    if (name == "FillWithNames")
        return textSlot([this](Text text) {
            const std::vector<std::string> names = SplitString(text, ",");
            // The fill must come first, because SetSelectedNames matches against the slots' texts.
            // The text "Bass,Lead" thus shows two items, both on, without emitting
            // "SelectedNames".
            FillWithNames(names, false, true);
            SetSelectedNames(names, false);
        });
    // Notify is false, so a list connected to another one's "SelectedNames" signal does not echo
    // the selection back.
    if (name == "SelectedNames")
        return textSlot([this](Text text) { SetSelectedNames(SplitString(text, ","), false); });
    if (name == "ClearSelection")
        return voidSlot([this] { ClearSelection(false); });
    if (name == "ClearSelectionAndRefilter")
        return voidSlot([this] { ClearSelection(true); });
    if (name == "SetTextColorActive")
        return textSlot([this](Text text) { SetTextColorActive(text); });
    if (name == "ScrollPrevious")
        return voidSlot([this] {
            // Scroll only moves the first shown item; Reorganize is what lays the items out from
            // there.
            Scroll(false);
            Reorganize();
        });
    if (name == "ScrollNext")
        return voidSlot([this] {
            Scroll(true);
            Reorganize();
        });
    if (name == "ShowAll")
        return intSlot([this](int value) {
            // Without rows per page there is no paging to switch. The value 1 shows everything and
            // any other value turns paging on; a repeated value is dropped to spare a new layout.
            if (mRowsPerPage == 0)
                return;
            const bool show = value == 1;
            if (show == mShowAll)
                return;
            mShowAll = show;
            Reorganize();
        });
    // The value is ignored here and in the next slot; the parameter lets signals that carry an int
    // connect.
    if (name == "FocusFirstButton")
        return intSlot([this](int) { FocusFirstButton(true); });
    if (name == "GrabKeyboardFocus")
        return intSlot([this](int) { grabKeyboardFocus(); });
    return SmartComponent::CreateSlot(name);
}

} // namespace Corvane::JuceCorvaneLib
