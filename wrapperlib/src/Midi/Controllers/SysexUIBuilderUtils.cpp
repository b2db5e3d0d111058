/*
 * Supplies the steps the sysex builder is made of: walking children, creating a component for a
 * tag, attaching it, and connecting signals to slots. The walker resolves "for" and "if" itself,
 * so the callbacks for components and actions only see real nodes. A created component passes
 * through AddSysexChild, which puts it in the tree and then in the registry where the connection
 * functions find it. Problems are thrown as exceptions for the builder to log.
 */
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilderUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Browser.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3SysexButton.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3BrowseFiltersScreen.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3MoreMenu.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3Screen2L.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"

#include <vector>

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kSysexUIBuilderUtilsSource = "wrapperlib/src/Midi/Controllers/SysexUIBuilderUtils";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSysexUIBuilderUtilsSource, line);
}

// Lets the constructors below take a reference. Only tags that need the keyboard call it, so plain
// components and a "dv3_button" can be built without a manager.
OutputHWManager& Manager(SysexShared& shared)
{
    if (shared.keyboardManager == nullptr)
        Fail("[SYXML] No keyboard manager for the sysex user interface", __LINE__);
    return *shared.keyboardManager;
}

std::unique_ptr<SysexComponent> CreateControlledButton(SysexShared& shared, const XmlNode* element,
                                                       const std::string& title)
{
    const std::string param = shared.GetRequiredAttribute("param", element, nullptr, "");
    // Fails the build when no lookup was supplied. This differs from a lookup that finds nothing,
    // which gives the button the id -1 below.
    if (!shared.paramLookup)
        throw std::bad_function_call();
    const std::optional<int32_t> id = shared.paramLookup(param);
    auto button = std::make_unique<DV3SysexButtonControlled>(title, id.value_or(-1), Manager(shared));
    button->SetAttributes(element, shared);
    return button;
}

// Serves the screen types that share this constructor and read their own attributes on creation.
// The general component attributes follow later in AddSysexChild.
template <class Screen>
std::unique_ptr<SysexComponent> CreateTwoLineScreen(SysexShared& shared, const XmlNode* element, const std::string& title)
{
    auto screen = std::make_unique<Screen>(title, Manager(shared));
    screen->SetAttributes(element, shared);
    return screen;
}
/// An "if" element's test. "positive_or_negative" is a flag (a boolean text or a number
/// constant): set, the children count when the value is above 0; clear or absent, when it is 1.
bool SysexConditionHolds(const XmlNode* ifElement, const SysexShared& shared)
{
    const XmlAttribute* flag = JuceCorvaneLib::FindAttribute("positive_or_negative", ifElement, nullptr);
    const bool positive = flag != nullptr && GetBoolAttributeOrConstant(flag, "if", shared.mDoubleConstants);
    const XmlAttribute* constant = JuceCorvaneLib::FindAttribute("constant", ifElement, nullptr);
    if (constant == nullptr)
    {
        Fail(MissingAttributeMessage("constant"), __LINE__);
    }
    const int32_t value = TruncateToInt32OrIndefinite(ArithmeticExpression::Evaluate(
        shared.ExpandKnownConstants(AttributeText(constant)), shared.mDoubleConstants));
    // A value of 2 passes with the flag set but not without it; 1 passes both ways, 0 and -1
    // neither way.
    return positive ? value > 0 : value == 1;
}
} // namespace

// Flattens control nodes by calling itself with the same callback, so nested "for" and "if"
// elements work at any place among the children. A loop of three passes around two components
// gives six callback calls. Text and comment nodes are skipped.
void ForEachSysexChild(const XmlNode* element, SysexShared& shared, const std::function<void(const XmlNode*)>& callback)
{
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag == "for")
        {
            std::vector<JuceCorvaneLib::ForLoopVariable> variables = JuceCorvaneLib::ParseForLoopVariables(child, shared);
            // Advancing comes before the body, so a loop that yields false at first builds
            // nothing. Each pass walks the same nodes again; component titles inside must
            // therefore come out different per pass, or AddSysexChild fails on the repeated name.
            while (JuceCorvaneLib::AdvanceForLoop(variables, shared, true))
                ForEachSysexChild(child, shared, callback);
        }
        else if (tag == "if")
        {
            if (SysexConditionHolds(child, shared))
                ForEachSysexChild(child, shared, callback);
        }
        else
            callback(child);
    }
}

// The level is handed on unchanged; BuildSysexComponentNode adds one when it descends to its own
// children.
void BuildSysexChildren(SysexShared& shared, const XmlNode* element, SysexComponent& parent, int level)
{
    ForEachSysexChild(element, shared, [&](const XmlNode* child) {
        SysexUIBuilder::BuildSysexComponentNode(shared, child, parent, level);
    });
}

// Returns a component that is not yet attached or registered. Tags are compared exactly, and an
// unknown one throws, which ends the whole build. A new element type needs its branch here before
// a description can use it.
std::unique_ptr<SysexComponent> CreateSysexComponent(SysexShared& shared, const std::string& tag, const XmlNode* element,
                                                     const std::string& title)
{
    if (tag == "syxcomponent")
        return std::make_unique<SysexComponent>(title);
    if (tag == "dv3_browser")
        return std::make_unique<DV3Browser>(title, Manager(shared));
    if (tag == "dv3_button")
    {
        auto button = std::make_unique<DV3SysexButton>(title);
        button->SetAttributes(element, shared);
        return button;
    }
    if (tag == "dv3_buttoncontrolled")
        return CreateControlledButton(shared, element, title);
    if (tag == "dv3_back_button")
    {
        auto button = std::make_unique<DV3BackButton>(title);
        // The qualified name makes this a non-virtual call, so the SysexButton version runs even
        // if a derived class overrides it. Monostable is set afterwards and so has the last word
        // over the attributes.
        button->SysexButton::SetAttributes(element, shared);
        button->SetMonostable(true);
        return button;
    }
    if (tag == "dv3_screen2l")
        return CreateTwoLineScreen<DV3Screen2L>(shared, element, title);
    if (tag == "dv3_browse_presets")
        return CreateTwoLineScreen<DV3BrowsePresetsScreen>(shared, element, title);
    if (tag == "dv3_edit_preset")
        return CreateTwoLineScreen<DV3EditPresetScreen>(shared, element, title);
    if (tag == "dv3_keyboard_settings")
        return CreateTwoLineScreen<DV3KeyboardSettingsScreen>(shared, element, title);
    if (tag == "dv3_popup")
        return CreateTwoLineScreen<DV3Popup>(shared, element, title);
    if (tag == "dv3_browse_filters")
        return std::make_unique<DV3BrowseFiltersScreen>(title, Manager(shared));
    if (tag == "dv3_playlist_view")
        return std::make_unique<DV3PlaylistView>(title, Manager(shared));
    if (tag == "dv3_more_menu")
        return std::make_unique<DV3MoreMenu>(title, Manager(shared), false);
    Fail("[SYXML] Cannot create component with tag " + tag + ": tag not recognized", __LINE__);
}

SysexComponent* AddSysexChild(SysexShared& shared, SysexComponent& parent, std::unique_ptr<SysexComponent> child,
                              const XmlNode* element)
{
    // Read before the move, because child is empty afterwards and the messages below still need
    // the name.
    const std::string title = child ? child->GetName() : std::string();
    SysexComponent* attached = parent.AddChild(std::move(child));
    if (attached == nullptr)
        Fail("[SYXML] Component " + title + " already present in the tree.", __LINE__);
    SysexComponent::SetComponentAttributes(element, *attached, shared);
    // Names must be unique over the whole build, not just under one parent, since connections and
    // tab groups find components by name alone. Two components called "Title" in different
    // branches therefore stop the build here at the latest.
    if (!shared.RegisterComponent(*attached))
        Fail("[SYXML] Component " + title + " already found.", __LINE__);
    return attached;
}

void ConnectSignalNode(SysexShared& shared, const XmlNode* element)
{
    std::string signal;
    std::string source;
    std::string slot;
    std::string destination;
    Signals* from = shared.ReadConnectorSource(element, signal, source);
    Slots* to = shared.ReadConnectorDestination(element, slot, destination);
    // The null checks come first, so the connector is only created with both ends present. A
    // refused connection throws rather than being skipped, which makes the build return false.
    if (from == nullptr || to == nullptr || !JuceCorvaneLib::DeclarativeUI::SignalConnector(from, to).Connect(signal, slot))
        Fail("[SYXML] Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot +
                 " for component (" + destination + ")",
             __LINE__);
}

// Connects one signal of each source to one slot of each destination: two sources and three
// destinations with different names give six connections. All children are read first, so a
// malformed node fails before anything is connected.
void MultiConnectNode(SysexShared& shared, const XmlNode* element)
{
    const std::string signal = shared.GetRequiredAttribute("signal", element, nullptr, "");
    const std::string slot = shared.GetRequiredAttribute("slot", element, nullptr, "");
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        const XmlAttribute* name = JuceCorvaneLib::FindAttribute("name", child, nullptr);
        // The children are read directly and not through ForEachSysexChild, so a "for" or "if" in
        // here counts as an unknown node and fails.
        if ((tag != "src" && tag != "dest") || name == nullptr)
            Fail("[SYXML][multi_connect] Unknown node " + std::string(tag) + ", or missing name attribute", __LINE__);
        (tag == "src" ? sources : destinations).push_back(shared.ExpandConstants(AttributeText(name)));
    }
    if (sources.empty() || destinations.empty())
        Fail("[SYXML][multi_connect] Missing sources or destinations", __LINE__);
    for (const std::string& source : sources)
        for (const std::string& destination : destinations)
        {
            // Lets the same name stand in both lists, to link a group of elements with each other
            // but not with themselves. With A and B on both sides only A to B and B to A are
            // connected.
            if (source == destination)
                continue;
            // Needs no null check for unknown names, as the lookups throw for them. Connections
            // made in earlier passes stay when a later one fails.
            Signals* from = shared.GetSignals(source);
            Slots* to = shared.GetSlots(destination);
            if (!JuceCorvaneLib::DeclarativeUI::SignalConnector(from, to).Connect(signal, slot))
                Fail("[SYXML][multi_connect] Cannot connect signal " + signal + " from component  (" + source +
                         ") to slot " + slot + " for component (" + destination + ")",
                     __LINE__);
        }
}

} // namespace Corvane::WrapperLib
