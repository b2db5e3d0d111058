/*
 * Turns encoder events into highlight moves on a list and hands the highlighted index to
 * SelectElement, which subclasses override. The list sends its messages through the callback set
 * in the constructor.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3ListView.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

template <typename T>
DV3ListView<T>::DV3ListView(std::string name, std::string title, OutputHWManager& keyboardManager)
    : SysexScreen(std::move(name), keyboardManager), mList(std::move(title))
{
    mList.send = [this](const std::vector<uint8_t>& bytes) { SendSysex(bytes); };
    this->template RegisterSignal<void()>("CloseRequested", &mCloseRequested);
    this->template RegisterSlot<void(const std::string&)>("SetScreenTitle", [this](const std::string& text) {
        mList.title = text;
        Display(false);
    });
}

template <typename T> bool DV3ListView<T>::HandleEvent(const ControllerEvent& event)
{
    if (event.kind == ControllerEvent::kEncoderTurn)
    {
        if (mList.items.empty())
            return true;
        const long long last = static_cast<long long>(mList.items.size()) - 1;
        // Signed and clamped, so the highlight stops at either end: with 5 items, 3 selected and 4
        // steps, 7 becomes 4.
        const long long target = std::clamp(static_cast<long long>(mList.selected) + event.steps, 0LL, last);
        const std::size_t to = static_cast<std::size_t>(target);
        if (to != mList.selected)
        {
            const std::size_t from = mList.selected;
            mList.selected = to;
            mList.ScrollMsg(from, to);
            mList.selectionChanged(from, to);
        }
        return true;
    }
    if (event.kind == ControllerEvent::kEncoderClick)
    {
        if (!event.pressed)
            SelectElement(mList.selected);
        return true;
    }
    return false;
}

// The header declares these two instances extern, so a list with another payload type needs its
// own line here to link.
template class DV3ListView<std::monostate>;
template class DV3ListView<std::function<bool()>>;

} // namespace Corvane::WrapperLib
