// The builder's "actions" sections: the action registry, the actions reader and its
// connection elements. Message thread only, during a build.

#include "jucecorvanelib/src/DeclarativeUI/ParamChangedNotifier.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ABComparison.h"
#include "jucecorvanelib/src/actions/ComponentFlasher.h"
#include "jucecorvanelib/src/actions/DataDispatcher.h"
#include "jucecorvanelib/src/actions/DiscreteParamConverter.h"
#include "jucecorvanelib/src/actions/Expression.h"
#include "jucecorvanelib/src/actions/FilePathFormatter.h"
#include "jucecorvanelib/src/actions/LocalPresetManager.h"
#include "jucecorvanelib/src/actions/MiniPresetManager.h"
#include "jucecorvanelib/src/actions/MouseDispatcher.h"
#include "jucecorvanelib/src/actions/MultiComponentListener.h"
#include "jucecorvanelib/src/actions/ParamCopier.h"
#include "jucecorvanelib/src/actions/Positionner.h"
#include "jucecorvanelib/src/actions/RelativePositionner.h"
#include "jucecorvanelib/src/actions/SignalDispatcher.h"
#include "jucecorvanelib/src/actions/GroupDispatcher.h"
#include "jucecorvanelib/src/actions/LinkedComponentParamDispatcher.h"
#include "jucecorvanelib/src/actions/ParamBlockModifier.h"
#include "jucecorvanelib/src/actions/ViewLinked.h"
#include "jucecorvanelib/src/actions/EnvelopePanelManager.h"
#include "jucecorvanelib/src/actions/FunctionGenerator.h"
#include "jucecorvanelib/src/actions/MsegPanelManager.h"
#include "jucecorvanelib/src/actions/UnisonPolyConstrainer.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <chrono>
#include <memory>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
// Turns the children of an "actions" element into listener objects and signal-to-slot connections.
// BuildActionsNode walks the expanded children: "connect" and "multi_connect" wire existing
// objects, while the other elements need a title and go through CreateAction, which looks the tag
// up in the creator table and otherwise falls back to CreateProductAction. The table has to be
// filled by AddBuilderActionCreators before the tags it lists can be found. New actions land in
// mShared.mActions under their title, beside the widgets in mShared.mComponents, and the
// connection elements search both maps. Errors are thrown as CException, so the boolean results
// carry no failure.
constexpr const char* kActionsLocation = UIBuilder::kErrorSource;
/// Where a discrete converter's refused connections are reported.
constexpr const char* kConverterLocation = "DeclarativeUI/UIBuilder";

// Has its own creator because LocalPresetManager::Create takes the shared state before the preset
// manager, the reverse of what CreateWithPresetManager passes.
ISmartComponentListener* CreateLocalPresetManager(UIBuilder& builder, const XmlNode* element, const std::string& title)
{
    return LocalPresetManager::Create(element, title, builder.GetShared(), builder.GetPresetManager());
}

// Adapts an action whose Create wants the preset manager, then the shared state, to the signature
// the creator table stores. The raw pointer returned belongs to the caller.
template <typename Action>
ISmartComponentListener* CreateWithPresetManager(UIBuilder& builder, const XmlNode* element, const std::string& title)
{
    return Action::Create(element, title, builder.GetPresetManager(), builder.GetShared());
}

// ReadParameters is evaluated as an argument, so it has finished before CreateVL starts; if it
// throws, no view link has been built.
ISmartComponentListener* CreateViewLinked(UIBuilder& builder, const XmlNode* element, const std::string& title)
{
    return ViewLinked::CreateVL(element, title, builder.GetPresetManager(), builder.GetShared(),
                                ViewLinked::ReadParameters(element, title, builder.GetShared()));
}

// Being noreturn, it lets callers go on without a return statement, as GetActionComponent does
// when it dereferences its iterator after the check. Callers pass their own __LINE__, so the
// exception points at the failed check and not at this helper.
[[noreturn]] void FailAction(const std::string& message, int line)
{
    throw CException(message, kActionsLocation, line);
}

// The prefix is joined without a separator, so a non-empty one must bring its own trailing space,
// as "[multi_connect] " does.
std::string ConnectError(const std::string& prefix, const std::string& signal, const std::string& source,
                         const std::string& slot, const std::string& destination)
{
    return prefix + "Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot +
           " for component (" + destination + ")";
}

// Turns a compile-time flag into two plain function pointers for the table. True forces a
// DiscreteParamConverter; false leaves CreateDiscreteConverter to tell the constant and signal
// converters apart by the element's tag, which is why those two rows share one instance.
template <bool ParamConverter>
ISmartComponentListener* CreateConverter(UIBuilder& builder, const XmlNode* element, const std::string& title)
{
    return builder.CreateDiscreteConverter(element, title, ParamConverter);
}

/// The element's own required attribute, constants substituted.
std::string Required(const SShared& shared, const XmlNode* element, std::string_view name)
{
    return shared.GetRequiredAttribute(name, element, nullptr, "");
}
} // namespace

// Exact, case-sensitive match on the widget name. The connection readers consult it only when
// mSlotIndex is not 0, to pass over sources that such a GUI does not have.
bool UIBuilder::IsMainGuiOnlyComponent(std::string_view name) noexcept
{
    return name == "Smart_preset_browser" || name == "Toolbar_Preset_Lib" || name == "Toolbar_MidiConfig_AssignOn" ||
           name == "Tutorial" || name == "ProjectSavePopup";
}

void UIBuilder::ResetAccessibilityLayers()
{
    // Registry entries go before the manager is replaced, since mActions holds raw pointers to
    // layers that the manager keeps. The pointer comparison spares an action that has a layer's
    // name but is another object. Erasing from mActions does not disturb the loop, which walks the
    // manager's own collection.
    for (const auto& [name, layer] : mAccessibilityLayers->GetLayers())
        if (const auto it = mShared.mActions.find(name); it != mShared.mActions.end() && it->second == layer.get())
            mShared.mActions.erase(it);
    mAccessibilityLayers = std::make_unique<AccessibilityLayersManager>();
}

// The keys are the exact tags written in the XML, hyphens and underscores included, so changing
// one breaks the documents that use it. Each row's function must hand back a new object that the
// caller will own.
void UIBuilder::AddBuilderActionCreators()
{
    // The layout, animator, tabbed-group and widget-bound rows come with their classes,
    // "tuto_action" with the tutorial.
    AddActionCreators({
        {"abcomparison", &CreateActionOf<ABComparison>},
        {"component-flasher", &CreateActionOf<ComponentFlasher>},
        {"data_dispatcher", &CreateActionOf<DataDispatcher>},
        {"discrete_constant_converter", &CreateConverter<false>},
        {"discrete_param_converter", &CreateConverter<true>},
        {"discrete_signal_converter", &CreateConverter<false>},
        {"expression", &CreateActionOf<Expression>},
        {"file-path-formatter", &CreateActionOf<FilePathFormatter>},
        {"localpresetmanager", &CreateLocalPresetManager},
        {"mini_preset_manager", &CreateActionOf<MiniPresetManager>},
        {"mouse_dispatcher", &CreateActionOf<MouseDispatcher>},
        {"multicomponentlistener", &CreateActionOf<MultiComponentListener>},
        {"param_changed_notifier", &CreateActionOf<ParamChangedNotifier>},
        {"param_copier", &CreateActionOf<ParamCopier>},
        {"positionner", &CreateActionOf<Positionner>},
        {"relative-positionner", &CreateActionOf<RelativePositionner>},
        {"signal_dispatcher", &CreateActionOf<SignalDispatcher>},
        // The synthesizer editors' switches, generator and polyphony cap.
        {"env_tabbed_group", &CreateActionOf<EnvelopeTabbedGroup>},
        {"envelopepanelmanager", &CreateActionOf<EnvelopePanelManager>},
        {"function-generator", &CreateActionOf<FunctionGenerator>},
        {"msegpanelmanager", &CreateActionOf<MsegPanelManager>},
        {"unisonpolyconstrainer", &CreateActionOf<UnisonPolyConstrainer>},
    });
    // Parameter blocks and linked parameters.
    AddActionCreators({
        {"group_dispatcher", &CreateActionOf<GroupDispatcher>},
        {"linkedcompparamdispatcher", &CreateActionOf<LinkedComponentParamDispatcher>},
        {"param_block_modifier", &CreateActionOf<ParamBlockModifier>},
        {"view_linked", &CreateViewLinked},
        {"view_linked_controlled", &CreateWithPresetManager<ViewLinkedControlled>},
        {"view_linked_group", &CreateActionOf<ViewLinkedGroup>},
    });
}

// A name registered with a null widget counts as not found, so the reference returned always comes
// from a non-null pointer. Otherwise it throws, naming both the widget and the element that asked
// for it.
SmartComponent& UIBuilder::GetActionComponent(const XmlNode* element) const
{
    const std::string name = Required(mShared, element, "component");
    const auto found = mShared.mComponents.find(name);
    if (found == mShared.mComponents.end() || found->second == nullptr)
        FailAction("Widget (" + name + ") not found on node " + std::string(XmlName(element)), __LINE__);
    return *found->second;
}

void UIBuilder::AddActionCreators(std::span<const ActionRow> rows)
{
    AddRows(mActionCreators, rows);
}

// Gives null for a tag without a row; CreateAction relies on this to move on to the product's own
// actions.
UIBuilder::ActionCreator UIBuilder::FindActionCreator(std::string_view tag) const
{
    return FindRow(mActionCreators, tag);
}

// Once a row is found its result is final: a null from that creator is returned as it is, without
// trying CreateProductAction. An empty tag skips the table altogether. The caller takes ownership
// of the result.
ISmartComponentListener* UIBuilder::CreateAction(const XmlNode* element, const std::string& tag,
                                                 const std::string& title)
{
    if (!tag.empty())
        if (const ActionCreator create = FindActionCreator(tag))
            return create(*this, element, title);
    return CreateProductAction(element, title);
}

// Builds the converter, then wires its input and output from the same element. The paramConverter
// flag is tested before the tag, so it decides alone when true.
ISmartComponentListener* UIBuilder::CreateDiscreteConverter(const XmlNode* element, const std::string& title,
                                                            bool paramConverter)
{
    // Held in a unique_ptr so that a refused connection, which throws, destroys the half-wired
    // converter.
    std::unique_ptr<DiscreteSignalConverter> converter;
    if (paramConverter)
        converter.reset(DiscreteParamConverter::Create(element, title, mShared));
    else if (XmlName(element) == "discrete_constant_converter")
        converter.reset(DiscreteConstantConverter::Create(element, title, mShared));
    else
    {
        ConverterValueType type = e_converter_string;
        std::vector<ConverterChild> children;
        // Fills type and children through its output arguments, so it must run before the
        // constructor call that moves children away.
        DiscreteSignalConverter::GetTypeAndChildrenInfo(element, title, mShared, "discrete_signal_converter", type,
                                                        children);
        converter = std::make_unique<DiscreteSignalConverter>(title, type, std::move(children));
    }

    std::string signal;
    std::string source;
    // The input is optional: when no source is found, the converter is simply left unconnected on
    // that side. A source that is found but refused is an error.
    if (Signals* signals = mShared.ReadConnectorSource(element, signal, source))
        if (!converter->ConnectInput(*signals, signal))
            throw CException("Cannot connect signal " + signal + " from component (" + source +
                                 ") to discrete converter (" + title + ")",
                             kConverterLocation, __LINE__);
    std::string slot;
    std::string destination;
    // Same rule for the output: no destination is accepted, a refused one throws.
    if (Slots* slots = mShared.ReadConnectorDestination(element, slot, destination))
        if (!converter->ConnectOutput(*slots, slot))
            throw CException("Cannot connect discrete converter (" + title + ") to slot " + slot +
                                 " for component (" + destination + ")",
                             kConverterLocation, __LINE__);
    // Ownership passes to the caller only here, after both connections have gone through.
    return converter.release();
}

// Children are handled one at a time, and each action is registered before the next child is read,
// so a later connection can find it. The result is always true; problems surface as exceptions.
bool UIBuilder::BuildActionsNode(const XmlNode* element)
{
    ExpandTemplateNodes(
        element, mShared,
        [this](const XmlNode* child)
        {
            std::string tag(XmlName(child));
            if (tag == "actions")
            {
                // A nested "actions" element is only a grouping. It returns before the tag is
                // collected and the clock started, so its children are recorded and it is not.
                BuildActionsNode(child);
                return;
            }
            // Collected before the legacy renaming below, so the set holds the tag as the XML
            // wrote it.
            if (mShared.mCollectUsedTags)
                mShared.mUsedTags.insert(tag);
            const auto start = std::chrono::steady_clock::now();
            // Keeps the original name for the timing table. In a legacy slot GUI a
            // "sliding_tabbed_group" is created as "tabbed_group", yet its time is counted under
            // "sliding_tabbed_group".
            const std::string writtenTag = tag;
            if (IsLegacySlotGui() && tag == "sliding_tabbed_group")
                tag = "tabbed_group";

            if (tag == "connect")
                BuildConnectNode(child);
            else if (tag == "multi_connect")
                BuildMultiConnectNode(child);
            else
            {
                const std::string title = Required(mShared, child, "title");
                if (CLog::GetInstance().IsEnabled("gui", CLog::kNotice))
                    CLog::GetInstance().Log("gui", CLog::kNotice, "[XML] Add actions ", tag, " (", title, ")");
                if (tag == "accessibilitylayer")
                {
                    // The accessibility manager reads and keeps the layer itself, so the creation,
                    // name checks and registration below do not apply. The early return also means
                    // layers add nothing to mActionBuildTimes.
                    mAccessibilityLayers->ReadLayerNode(child, title, mShared, "", 0);
                    return;
                }
                // Owned here until registered: a refused title must not leak the new action, nor
                // leave it in the list of layouts or as the builder's tutorial action.
                const std::size_t layouts = mLayouts.size();
                // Remembered together with the layout count because creating the action may change
                // both, and refuse has to put them back.
                ISmartComponentListener* const tutorialAction = mTutorialAction;
                std::unique_ptr<ISmartComponentListener> action(CreateAction(child, tag, title));
                // A tutorial action that no row creates is left out, but its time still counts.
                if (action == nullptr && tag != "tuto_action")
                {
                    FailAction("Actions - Node not existing " + tag + " title = " + title, __LINE__);
                }
                if (action != nullptr)
                {
                    // Undoes the side effects of creation, then throws. The rollback must come
                    // first: the action is still alive for the pointer comparison, and is deleted
                    // only when the exception unwinds its unique_ptr. With 3 layouts before and 4
                    // after creation, the resize drops the fourth.
                    const auto refuse = [&](const std::string& message, int line)
                    {
                        mLayouts.resize(layouts);
                        if (mTutorialAction == action.get())
                        {
                            mTutorialAction = tutorialAction;
                        }
                        FailAction(message, line);
                    };
                    // Widgets and actions share one set of names, because connections look a name
                    // up among both. An action titled like a widget would otherwise be hidden, as
                    // BuildMultiConnectNode tries the widget first.
                    if (mShared.mComponents.count(title) != 0)
                    {
                        refuse("Name already used for component " + title + ".", __LINE__);
                    }
                    if (mShared.mActions.count(title) != 0)
                    {
                        refuse("ComponentListener " + title + " already found.", __LINE__);
                    }
                    // The registry stores raw pointers, so release hands the action over. The
                    // duplicate check above must stay ahead of this: emplace does nothing for an
                    // existing key, and the released action would then have no owner.
                    mShared.mActions.emplace(title, action.release());
                }
            }
            const auto micros =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
            // Times add up per tag, so two "expression" elements taking 40 and 60 microseconds
            // give 100. Partial microseconds are dropped.
            mActionBuildTimes[writtenTag] += micros < 0 ? 0u : static_cast<uint32_t>(micros);
        },
        kExpandDefineNumeric);
    return true;
}

// Handles one signal going to a single named destination or, with dest="*" or the subname flag, to
// every match among widgets and actions.
bool UIBuilder::BuildConnectNode(const XmlNode* element)
{
    // Tested before the source is looked up, since that lookup is for a widget this GUI may lack.
    // The src text is compared as written, without substituting constants.
    if (mShared.mSlotIndex != 0 && IsMainGuiOnlyComponent(AttributeText(FindAttribute("src", element, nullptr))))
        return true;
    std::string signal;
    std::string source;
    Signals* signals = mShared.ReadConnectorSource(element, signal, source);
    // Here a missing source is an error, whereas the discrete converters treat the same null
    // result as an input left open.
    if (signals == nullptr)
        FailAction("connect: missing attributes signal and src", __LINE__);
    const std::string slot = Required(mShared, element, "slot");
    const std::string destination = Required(mShared, element, "dest");
    const bool subname = GetOptionalBoolAttribute("subname", element, nullptr, false);

    // The exact-name path: the destination must accept the connection, or the build fails.
    if (destination != "*" && !subname)
    {
        if (!SignalConnector(signals, mShared.GetSlotsByName(destination)).Connect(signal, slot))
            FailAction(ConnectError("", signal, source, slot, destination), __LINE__);
        return true;
    }
    // With subname set, dest is a piece of text to find anywhere in the name: "Osc" matches
    // "Osc1_Volume" and "MainOsc". The "*" form matches all names, whatever subname says.
    const auto matches = [&](const std::string& name)
    { return destination == "*" || name.find(destination) != std::string::npos; };
    // Widgets are held to a strict rule: a single matching widget that refuses the slot ends the
    // build. Only widgets registered so far are visited.
    for (const auto& [name, component] : mShared.mComponents)
    {
        if (component == nullptr || !matches(name))
            continue;
        if (!SignalConnector(signals, component).Connect(signal, slot))
            FailAction(ConnectError("", signal, source, slot, name), __LINE__);
    }
    for (const auto& [name, action] : mShared.mActions)
    {
        // The registry holds listeners, and not all of them need have slots, so the cast may give
        // null and such an action is skipped.
        auto* slots = dynamic_cast<Slots*>(action);
        SignalSlotEntry entry;
        // GetSlot serves only as a test that the slot exists; the entry it fills is not used. This
        // is what makes a wide match tolerable for actions, where many may lack the slot.
        if (slots == nullptr || !slots->GetSlot(slot, entry) || !matches(name))
            continue;
        SignalConnector(signals, slots).Connect(signal, slot); // an action that refuses is passed over
    }
    return true;
}

// Connects one signal and slot across each pairing of the listed sources and destinations: 2
// sources and 3 destinations make 6 connections.
bool UIBuilder::BuildMultiConnectNode(const XmlNode* element)
{
    const std::string signal = Required(mShared, element, "signal");
    const std::string slot = Required(mShared, element, "slot");
    // Defaults to true, so a name in both lists is connected to itself unless told otherwise. With
    // A and B in both lists and the attribute false, only A to B and B to A remain.
    const bool selfConnection = GetOptionalBoolAttribute("self_connection", element, nullptr, true);

    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // rapidxml can also list text and comments as children; these are skipped so they do not
        // trigger the unknown node error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view name = XmlName(child);
        const XmlAttribute* nameAttribute = FindAttribute("name", child, nullptr);
        if ((name != "src" && name != "dest") || nameAttribute == nullptr)
            FailAction("[multi_connect] Unknown node " + std::string(name) + ", or missing name attribute", __LINE__);
        (name == "src" ? sources : destinations).push_back(mShared.SubstituteConstants(AttributeText(nameAttribute)));
    }
    if (sources.empty() || destinations.empty())
        FailAction("[multi_connect] Missing sources or destinations", __LINE__);

    for (const std::string& source : sources)
        for (const std::string& destination : destinations)
        {
            // Names are compared after constants were substituted, so two spellings that resolve
            // to the same name count as the same object.
            if (!selfConnection && source == destination)
                continue;
            if (mShared.mSlotIndex != 0 && IsMainGuiOnlyComponent(source))
                return true;
            Signals* signals = nullptr;
            // Widgets are tried first, then actions. An action needs the cast, as it may not send
            // signals; a null result from either failure is reported below.
            if (SmartComponent* component = FindComponent(source))
                signals = component;
            else
                signals = dynamic_cast<Signals*>(FindAction(source));
            if (signals == nullptr)
                FailAction("[multi_connect] Connector src (" + source + ") not found on component or listener",
                           __LINE__);
            if (!SignalConnector(signals, mShared.GetSlotsByName(destination)).Connect(signal, slot))
                FailAction(ConnectError("[multi_connect] ", signal, source, slot, destination), __LINE__);
        }
    return true;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
