/*
 * Turns a set of sysex buttons into tabs and moves the selection between them. Parsing a
 * controller child binds one button to a tab index, gathers the components of that tab and
 * connects the button's toggle signals. Button presses, the group's slots and the initial
 * selection all go through SetState, which alone changes mCurrent. Controls and components must
 * already be registered in SysexShared when the attributes are read.
 */
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kSysexTabGroupSource = "wrapperlib/src/Midi/Controllers/SysexTabGroup";

// Slot names built from a control carry underscores for blanks, so the control "Page One" is
// reached through "SetActive_Page_One".
std::string Blanks(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}
} // namespace

SysexTabGroup::SysexTabGroup(std::string title) : ISysexAction(std::move(title))
{
    RegisterSignal<void(int)>("StateChanged", &mStateChanged);
    // Prev and Next stop at the ends instead of wrapping: with three tabs, Next at index 2 does
    // nothing. Before a first selection mCurrent is -1, so Next selects tab 0 if there is one,
    // while Prev asks for -2, which SetState rejects.
    RegisterSlot<void()>("Prev", [this] {
        if (mCurrent != 0)
            SetState(mCurrent - 1, false, true);
    });
    RegisterSlot<void()>("Next", [this] {
        if (mCurrent + 1 < static_cast<int64_t>(mButtons.size()))
            SetState(mCurrent + 1, false, true);
    });
    RegisterSlot<void(int)>("SetActive", [this](int index) { SetState(index, false, true); });
    RegisterSlot<void()>("Reset", [this] { SetState(mDefault, false, true); });
}

SysexTabGroup::~SysexTabGroup() = default;

void SysexTabGroup::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    if (JuceCorvaneLib::FindAttribute("all-off-idx", element, nullptr) != nullptr)
        mAllOff = JuceCorvaneLib::XMLUtils::GetRequiredAttributeUInt64("all-off-idx", element, nullptr,
                                                                       shared.mDoubleConstants,
                                                                       std::numeric_limits<uint64_t>::max());
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag == "default")
        {
            // Not checked against the tabs here, because controller children may still follow;
            // SetState checks the range when OnUIBuilt applies it.
            mDefault = JuceCorvaneLib::XMLUtils::GetRequiredAttributeInt("index", child, nullptr, shared.mDoubleConstants,
                                                                         std::numeric_limits<int32_t>::max());
        }
        else if (tag == "controller")
            ParseControllerChild(child, shared);
        else
            CLOG("controllers", CLog::kError, ": Unknown tag ", std::string(tag), " in tab_group ", mTitle);
    }
}

void SysexTabGroup::ParseControllerChild(const XmlNode* controller, SysexShared& shared)
{
    const std::string control = shared.GetRequiredAttribute("control", controller, nullptr, "");
    // This is the position the push_back below gives the button. The lambdas capture it by value,
    // so tabs must not be reordered or removed afterwards.
    const std::size_t index = mButtons.size();
    RegisterSlot<void()>("SetActive_" + Blanks(control), [this, index] { SetState(static_cast<int64_t>(index), false, true); });
    if (JuceCorvaneLib::FindAttribute("title", controller, nullptr) != nullptr)
        RegisterSlot<void()>("SetActive_" + shared.GetAttribute("title", controller, nullptr, ""),
                             [this, index] { SetState(static_cast<int64_t>(index), false, true); });

    const auto found = shared.components.find(control);
    if (found == shared.components.end())
        throw CException("[SYXML] Cannot find reference to component named " + control + " in XML",
                         kSysexTabGroupSource, __LINE__);
    auto* button = dynamic_cast<SysexButton*>(found->second);
    if (button == nullptr)
        throw CException("[SYXML] Cannot point non-button component '" + control + "' to tab group '" +
                             mTitle + "'",
                         kSysexTabGroupSource, __LINE__);
    // Done before the handlers below are connected, so this change cannot reach SetState through
    // them.
    button->SetToggleState(false, true);

    Signals& signals = *button;
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    // The entry holds a pointer to the signal. any_cast gives null when its signature is not
    // void(), and the button then stays unconnected for that signal. The connections are scoped,
    // so they end with the group whose this pointer the handlers capture.
    if (signals.GetSignal("ToggleOn", entry))
        if (auto* const* on = boost::any_cast<boost::signals2::signal<void()>*>(&entry.value))
            mButtonConnections.emplace_back((*on)->connect([this, index] {
                CLOG("controllers", CLog::kNotice, ": controller button pressed => index=", static_cast<uint64_t>(index));
                SetState(static_cast<int64_t>(index), false, true);
            }));
    if (signals.GetSignal("ToggleOff", entry))
        if (auto* const* off = boost::any_cast<boost::signals2::signal<void()>*>(&entry.value))
            mButtonConnections.emplace_back((*off)->connect([this, index, button] {
                // A switch made by SetState has already moved mCurrent on, so it returns here.
                // Past this check the current tab's own button went off: the group moves to the
                // all-off tab if one is given, otherwise it turns the button back on without
                // notification so that one tab stays on.
                if (mCurrent != static_cast<int64_t>(index))
                    return;
                if (mAllOff)
                    SetState(static_cast<int64_t>(*mAllOff), false, true);
                else
                    button->SetToggleState(true, false);
            }));

    mButtons.push_back(button);
    TabRecord record;
    for (const XmlNode* child = controller->first_node("component"); child != nullptr;
         child = child->next_sibling("component"))
    {
        const std::string name = shared.GetRequiredAttribute("name", child, nullptr, "");
        const auto component = shared.components.find(name);
        if (component == shared.components.end())
            throw CException("[SYXML] Cannot find component named " + name + " in tab_group " + mTitle,
                             kSysexTabGroupSource, __LINE__);
        record.components.insert(component->second);
    }
    // Held on the heap so that the pointer registered on the next line stays valid when the record
    // moves into mTabs.
    record.activated = std::make_unique<boost::signals2::signal<void(int)>>();
    RegisterSignal<void(int)>("Activated_" + std::to_string(index), record.activated.get());
    mTabs[button] = std::move(record);
}

void SysexTabGroup::Hide(SysexComponent& component)
{
    if (component.IsVisible())
        component.SetVisible(false);
}

void SysexTabGroup::Show(SysexComponent& component)
{
    if (!component.IsVisible())
        component.SetVisible(true);
}

void SysexTabGroup::SetState(int64_t index, bool force, bool notify)
{
    if (index == mCurrent)
        return;
    // The cast turns a negative index into a huge number, so one comparison rejects both ends: -2
    // becomes 2^64 - 2. A rejected index leaves the current tab as it was.
    if (static_cast<uint64_t>(index) >= mButtons.size())
    {
        CLOG("controllers", CLog::kError, mTitle, " - Trying to set a state that doesn't exists : ",
             std::to_string(static_cast<uint64_t>(index)));
        return;
    }
    const int64_t old = mCurrent;
    // Must be set before any button is toggled, because the toggle handlers test mCurrent or call
    // SetState again. With the new index in place they return at once instead of starting a second
    // switch.
    mCurrent = index;
    CLOG("controllers", CLog::kDebug, ": Set state [", std::to_string(static_cast<uint64_t>(old)), " => ",
         std::to_string(static_cast<uint64_t>(index)), "]");
    SysexButton* const current = mButtons[static_cast<std::size_t>(index)];
    TabRecord& next = mTabs[current];
    std::vector<SysexComponent*> toShow;
    if (force)
    {
        for (std::size_t i = 0; i < mButtons.size(); ++i)
        {
            if (static_cast<int64_t>(i) == index)
                continue;
            mButtons[i]->SetToggleState(false, true);
            TabRecord& other = mTabs[mButtons[i]];
            for (SysexComponent* component : other.components)
                Hide(*component);
            (*other.activated)(0);
        }
    }
    else if (old >= 0)
    {
        SysexButton* const previous = mButtons[static_cast<std::size_t>(old)];
        TabRecord& before = mTabs[previous];
        std::vector<SysexComponent*> toHide;
        // Components that belong to both tabs are left alone: with {A, B} before and {B, C} next,
        // A is hidden, C is shown and B does not change. set_difference needs sorted ranges, which
        // the std::set members provide.
        std::set_difference(before.components.begin(), before.components.end(), next.components.begin(),
                            next.components.end(), std::back_inserter(toHide));
        std::set_difference(next.components.begin(), next.components.end(), before.components.begin(),
                            before.components.end(), std::back_inserter(toShow));
        previous->SetToggleState(false, true);
        for (SysexComponent* component : toHide)
        {
            CLOG("controllers", CLog::kNotice, ": Deactivating ", component->GetName());
            Hide(*component);
        }
        (*before.activated)(0);
    }
    current->SetToggleState(true, notify);
    for (SysexComponent* component : toShow)
    {
        CLOG("controllers", CLog::kNotice, ": Activating ", component->GetName());
        Show(*component);
    }
    (*next.activated)(1);
    // Emitted last, so a listener finds the toggles and the visibility already changed.
    mStateChanged(static_cast<int>(index));
}

void SysexTabGroup::OnUIBuilt(SysexShared&)
{
    // A default outside the tabs, or a group without tabs, only logs an error and selects nothing.
    SetState(mDefault, true, false);
}

} // namespace Corvane::WrapperLib
