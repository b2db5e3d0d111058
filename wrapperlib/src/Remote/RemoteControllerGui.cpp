// The console's GUI commands: "click", "mouse" and "signal" on the components of the editor's
// main GUI, found by the names the GUI description gives them, and "debug_repaint" on its view.

#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleSignalSource.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/IIndexedItems.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"

#include <boost/any.hpp>

#include <functional>
#include <iostream>
#include <optional>
#include <string_view>

namespace Corvane::WrapperLib
{
namespace UI = JuceCorvaneLib::DeclarativeUI;

namespace
{
/// The slot through which a text box takes a text as if typed and validated.
constexpr std::string_view kTextBoxTextSlot = "SetTextBoxText";
/// The browser's playlists menu, which "click playlist" chooses from.
constexpr const char* kPlaylistsMenuName = "Playlist Titles";

/// The integer at the start of `text`, as std::stoi reads it; none when it reads none.
std::optional<int> ReadIndex(const std::string& text)
{
    // std::stoi throws when no number starts the text and when the number does not fit an int, and
    // both errors derive from std::exception. "7abc" gives 7, while "abc" and an empty text give
    // none.
    try
    {
        return std::stoi(text);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

/// The list's entry at `index`; null outside its entries.
UI::SmartComponent* EntryAt(const UI::IItemComponents& list, int index)
{
    // The sign is tested before the cast, because -1 turned into a std::size_t would become a huge
    // index.
    return index >= 0 ? list.GetEntryComponent(static_cast<std::size_t>(index)) : nullptr;
}

/// The console's simulated press or release: at (0, 0), no modifiers, times 0, no originating
/// component and a click count of 0, from the main mouse source. The component stands as the
/// event component because JUCE reads it for screen positions, which some handlers ask for.
juce::MouseEvent MakeConsoleMouseEvent(juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, nullptr, juce::Time(), {},
                            juce::Time(), 0, false);
}

/// Sets the hover state; only a component that repaints on mouse activity shows it at once.
void SetHover(UI::SmartComponent& component, bool on)
{
    // The state is set before the repaint is asked for, so the new drawing already shows it.
    component.SetForcedHover(on);
    if (component.RepaintsOnMouseActivity())
    {
        component.repaint();
    }
}
} // namespace

// Null has two causes: no gui link was set, or the link itself returned null. The builder is asked
// for on each call and not kept, so callers always see the present one.
UI::UIBuilder* RemoteController::FindGuiBuilder() const
{
    return mLinks.gui ? mLinks.gui() : nullptr;
}

// A missing builder and a failed lookup both come out as null here. Callers that want to tell them
// apart check FindGuiBuilder first, as Click does.
UI::SmartComponent* RemoteController::FindComponent(const std::string& name) const
{
    UI::UIBuilder* builder = FindGuiBuilder();
    return builder != nullptr ? builder->FindComponent(name) : nullptr;
}

// Plays a whole click in the order a real pointer gives: hover, press, release, leave. It ends
// with the hover off, so a click also cancels a state set by "mouse hover true". Null is accepted,
// so callers can pass the result of a lookup straight in.
std::string RemoteController::ClickComponent(UI::SmartComponent* component)
{
    if (component == nullptr)
        return "Error: Component doesn't exists ";
    SetHover(*component, true);
    component->mouseDown(MakeConsoleMouseEvent(*component));
    component->mouseUp(MakeConsoleMouseEvent(*component));
    SetHover(*component, false);
    return "MouseClick " + component->getName().toStdString();
}

std::string RemoteController::Click(const Tokens& tokens)
{
    // Tested first so that a GUI that is not there yet gets its own reply, rather than looking
    // like a wrong component name.
    if (FindGuiBuilder() == nullptr)
        return "Error: UIBuilder not ready yet";
    // The special words are tested before the plain form, so a component named "playlist" cannot
    // be reached by "click playlist". The sizes below count the command word too: "click playlist
    // 3" is three tokens.
    if (tokens.Arg(1) == "playlist")
    {
        if (tokens.size() != 3)
            return "Error: incorrect number of arguments in command 'playlist'";
        return ClickPlaylist(tokens.Arg(2));
    }
    if (tokens.Arg(1) == "smartfilled")
    {
        if (tokens.size() != 4)
            return "Error: incorrect number of arguments in command 'smartfilled'.\n";
        return ClickFilledItem(tokens.Arg(2), tokens.Arg(3));
    }
    if (tokens.Arg(1) == "smartfilledchild")
    {
        if (tokens.size() != 4)
            return "Error: incorrect number of arguments in command 'smartfilledchild'.\n";
        return ClickFilledItemChild(tokens.Arg(2), tokens.Arg(3));
    }
    if (tokens.Arg(1) == "textbox")
    {
        if (tokens.size() != 4)
            return "Error: incorrect number of arguments in command 'textbox'.\n";
        return SetTextBoxText(tokens.Arg(2), tokens.Arg(3));
    }
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'click'.\n";
    return ClickComponent(FindComponent(tokens.Arg(1)));
}

// One character is the limit, so "10" is refused at once. An empty text passes that test but fails
// in ReadIndex, as does a lone "-". What is left is a digit, so the index lies between 0 and 9.
std::string RemoteController::ClickPlaylist(const std::string& indexText)
{
    if (indexText.size() > 1)
        return "Error, should be a number between 0-9";
    const std::optional<int> index = ReadIndex(indexText);
    if (!index)
        return "Error: Wrong index";
    // dynamic_cast of a null pointer gives null, so a component that is missing and one that is
    // not an indexed menu get the same reply.
    auto* menu = dynamic_cast<UI::IIndexedMenu*>(FindComponent(kPlaylistsMenuName));
    if (menu == nullptr)
        return std::string("Error: Couldn't get [") + kPlaylistsMenuName + "] (playlistsmenu) component ";
    menu->SelectItem(*index);
    return "Selected playlist " + std::to_string(*index);
}

// Null both for an unknown name and for a component that holds no items; the callers report the
// two alike.
UI::IItemComponents* RemoteController::FindItemList(const std::string& name) const
{
    return dynamic_cast<UI::IItemComponents*>(FindComponent(name));
}

std::string RemoteController::ClickFilledItem(const std::string& listName, const std::string& indexText)
{
    const UI::IItemComponents* list = FindItemList(listName);
    if (list == nullptr)
        return "Error: Component " + listName + " doesn't exists";
    const std::optional<int> index = ReadIndex(indexText);
    // Text that is no number is refused here. A number outside the list becomes a null entry,
    // which ClickComponent answers with its own error.
    return index ? ClickComponent(EntryAt(*list, *index)) : "Error: Wrong index" + indexText;
}

// Clicks the first child of an entry instead of the entry itself, for rows whose clickable part is
// nested inside them.
std::string RemoteController::ClickFilledItemChild(const std::string& listName, const std::string& indexText)
{
    const UI::IItemComponents* list = FindItemList(listName);
    if (list == nullptr)
        return "Error: Component " + listName + " doesn't exists";
    const std::optional<int> index = ReadIndex(indexText);
    if (!index)
        return "Error: Wrong index " + indexText;
    const UI::SmartComponent* item = EntryAt(*list, *index);
    // An entry that was not found is reported here, while an entry without a first child passes
    // null on and gets ClickComponent's error.
    return item != nullptr ? ClickComponent(item->GetChildAt(0)) : "Error: Component not found";
}

std::string RemoteController::SetTextBoxText(const std::string& name, const std::string& text)
{
    // The text boxes are the components whose text setter slot takes one string.
    UI::SmartComponent* component = FindComponent(name);
    UI::SignalSlotEntry setter;
    // The order matters: the component must exist before its slot is asked for, and GetSlot must
    // fill `setter` before its type is read. All three failures share one reply.
    if (component == nullptr || !component->GetSlot(std::string(kTextBoxTextSlot), setter) ||
        setter.type != UI::e_void_string)
        return "Error: Component " + name + " doesn't exists";
    // The type check above is what makes this cast hold: boost::any_cast throws if the stored
    // function has another signature.
    boost::any_cast<std::function<void(const std::string&)>>(setter.value)(text);
    return name;
}

std::string RemoteController::Mouse(const Tokens& tokens)
{
    // "mouse up|down component" and "mouse hover true|false component".
    const bool hover = tokens.Arg(1) == "hover";
    if (tokens.size() != (hover ? 4u : 3u) && tokens.size() != 4)
        return "Error: incorrect number of arguments in command 'mouse'.\n";
    // The component is the last word in both forms, at index 2 for "mouse down Knob" and index 3
    // for "mouse hover true Knob".
    const std::string& name = tokens.back();
    UI::SmartComponent* component = FindComponent(name);
    if (component == nullptr)
        return "Error: Component doesn't exist " + name;
    // The component has been looked up by now, so with both words wrong the reply names the
    // component, not the action. A press or release sent here leaves the hover state alone, unlike
    // click, and a hover stays until something changes it.
    const std::string& action = tokens.Arg(1);
    if (action == "down")
        component->mouseDown(MakeConsoleMouseEvent(*component));
    else if (action == "up")
        component->mouseUp(MakeConsoleMouseEvent(*component));
    else if (hover)
        SetHover(*component, tokens.Arg(2) == "true");
    else
        return "Error:  Action not found " + action;
    return "Simulated " + action;
}

// "1" turns the display on and other arguments turn it off. Without a view nothing happens, and
// the reply is empty either way.
std::string RemoteController::DebugRepaint(const Tokens& tokens)
{
    if (UI::ViewComp* view = mLinks.view ? mLinks.view() : nullptr)
        view->SetFlashRepaints(tokens.Arg(1) == "1");
    return {};
}

std::string RemoteController::Signal(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'signal'.\n";
    return SendSignal(tokens.Arg(1), tokens.Arg(2));
}

// Sends a signal through a connection that exists just for this call: find the receiver's slots,
// connect the console's own void signal to the named slot, emit, disconnect.
std::string RemoteController::SendSignal(const std::string& slotName, const std::string& componentName)
{
    const std::string failure = "Error while sending signal : " + componentName;
    UI::UIBuilder* builder = FindGuiBuilder();
    if (builder == nullptr)
        return "Error: BaseController or UIBuilder not ready yet";
    UI::Slots* receiver = nullptr;
    try
    {
        receiver = builder->GetShared().GetSlotsByName(componentName);
    }
    catch (const CException& error)
    {
        // The exception's text goes to standard output only; the console gets the same short reply
        // as for a null receiver below.
        std::cout << failure << " - " << error.what() << std::endl;
        return failure;
    }
    if (receiver == nullptr)
        return failure;
    // The source is made on first use and kept as a member, so it outlives the connector below,
    // which holds a raw pointer to it.
    if (!mSignalSource)
        mSignalSource = std::make_unique<SignalSource>();
    UI::SignalConnector connector(mSignalSource.get(), receiver);
    // Emitting comes after a successful connection, so a slot that cannot be connected is logged
    // and nothing is sent.
    if (!connector.Connect(SignalSource::kVoidSignalName, slotName))
    {
        CLog::GetInstance().Log("gui", CLog::kError, "RemoteController - Couldn't connect signal ", SignalSource::kVoidSignalName);
        CLog::GetInstance().Log("gui", CLog::kError, "RemoteController - Couldn't send signal to : ", componentName);
        return "Error";
    }
    mSignalSource->Emit();
    // The source is reused by later commands. If this connection stayed, the next signal would
    // reach this slot as well.
    connector.Disconnect(SignalSource::kVoidSignalName, slotName);
    return slotName + componentName;
}

} // namespace Corvane::WrapperLib
