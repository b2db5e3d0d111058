/*
 * Ties a grid of modulation parameters, one cell for each pair of source and destination, to the
 * components that show and edit it. Create parses the XML, constructs the manager and then adds
 * the group slots and signals, which look their members up in the finished lists. Later, selection
 * changes arrive in UpdateViewFromModel and hovers arrive through delayed timers; both rebind the
 * components' parameter entries to the cells now in question. Indices of sources and destinations
 * start at 0 with -1 for none, while the selection parameters and the FocusedSrc and HoveredDest
 * signals use index + 1 with 0 for none.
 */
#include "jucecorvanelib/src/widgets/actions/ModulationManager.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/ActionClock.h"
#include "jucecorvanelib/src/actions/SignalDispatcher.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"
#include "jucecorvanelib/src/widgets/buttons/ModulationManagerDest.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "ModulationManager";
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::ModulationManager::Create";
constexpr const char* kSignalName = "ParameterValueChangedWithParamId";
// Bounds the writes into the fixed groups array of a destination; ReadDest checks it before
// copying.
constexpr std::size_t kMaxDestGroups = 3;
// The position of a role here is its position in mFirstIds, which is read with the Entry values,
// so this order and that of Entry must change together.
const std::vector<std::string> kRoles{"first-amount",        "current-mod-src",   "current-mod-dest",
                                      "first-activated",     "first-dest-assigned", "first-sidechain",
                                      "first-sidechain-amount", "first-sidechain-activated"};

// Empty pieces are dropped and blanks are kept: "a,,b," gives "a" and "b", and an empty text gives
// no pieces at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size())
    {
        // Without a further separator find returns npos, and the minimum turns that into the end
        // of the text. The next start is then size + 1, which ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

/// The texts of every occurrence of attribute `name`, constants expanded.
std::vector<std::string> AllTexts(const XmlNode* node, std::string_view name, const DeclarativeUI::SShared& shared)
{
    // A node may carry the same attribute more than once, and rapidxml keeps the repeats. Walking
    // the whole list collects them all, where a lookup by name would stop at the first.
    std::vector<std::string> texts;
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            texts.push_back(shared.ExpandConstants(AttributeText(attribute)));
    return texts;
}

// Looks at direct children and counts elements alone, so text or a comment inside the node doesn't
// match.
bool HasChildNamed(const XmlNode* node, std::string_view tag)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && XmlName(child) == tag)
            return true;
    return false;
}

// Puts the manager's roles in front of whatever role names the list already has, so that they take
// the first positions. The constructor relies on this when it copies the first kEntryCount role
// ids.
DeclarativeUI::ParamListInfo WithRoles(DeclarativeUI::ParamListInfo&& info)
{
    info.mRoleNames.insert(info.mRoleNames.begin(), kRoles.begin(), kRoles.end());
    return std::move(info);
}

// The normalised value that selects item `index` in a parameter whose step 0 means "none". With 4
// sources the parameter has 5 steps, and source 1 gets (1 + 1) / (5 - 1) = 0.5. A single step
// would divide by zero and gives 0 instead. DecodeSelection goes the other way.
float OnValueOf(std::uint64_t index, int steps)
{
    return steps - 1 == 0 ? 0.0f : static_cast<float>(index + 1) / static_cast<float>(steps - 1);
}

/// Reads the "dest", "src" and "misc" children into the configuration.
class ConfigurationReader
{
public:
    // Keeps references to all three arguments, so they have to outlive the reader. The counts live
    // in the attributes, which lets numbering carry on across several runs of Read.
    ConfigurationReader(ModulationManagerAttributes& attributes, const DeclarativeUI::SShared& shared,
                        const std::string& name)
        : mAttributes(attributes), mShared(shared), mName(name)
    {
    }

    // The index of a source or destination is its place among the nodes of its tag, taken from the
    // running count. Reordering the XML therefore changes which parameter cells a node stands for.
    // Other tags, such as "slot" and "signal", pass through here without effect because Create
    // handles them later.
    void Read(const XmlNode* child)
    {
        const std::string_view tag = XmlName(child);
        if (tag == "dest")
            ReadDest(child, mAttributes.destinationCount++);
        else if (tag == "src")
            ReadSource(child, mAttributes.sourceCount++);
        else if (tag == "misc")
            ReadMisc(child);
    }

private:
    // Being noreturn, it lets callers use a pointer right after the null check that calls it.
    [[noreturn]] void Fail(const std::string& message) const { ThrowActionError(mName + message, kClass, __LINE__); }

    /// The component `name` names; unknown (or of another type than T) throws the shared lookup's
    /// text, `note` after it, located at this action.
    template <typename T = SmartComponent>
    T* Lookup(const std::string& name, const std::string& note = "") const
    {
        DeclarativeUI::SShared::ThrowSite site{"actions/", __LINE__};
        site.source += kClass;
        return mShared.GetRequiredComponentAs<T>(name, "", note, site);
    }

    // Both maps are keyed by component, so a second use would overwrite or contradict the first
    // one's index. Titles and selects are checked against each other as well as among themselves.
    bool IsUsed(SmartComponent* component) const
    {
        return mAttributes.destinationByComponent.count(component) != 0 || mAttributes.selects.count(component) != 0;
    }

    // A "dest" that holds other "dest" nodes lends them its own index, so several components with
    // different settings can show one destination. Three top-level nodes of which the second holds
    // two children give the indices 0, 1, 1, 2 and a destinationCount of 3.
    void ReadDest(const XmlNode* node, std::uint64_t index)
    {
        // Attributes on a node with nested ones would go unread, so the mix is refused rather than
        // ignored.
        const bool nested = HasChildNamed(node, "dest");
        if (nested && node->first_attribute() != nullptr)
            ThrowActionError("[ModulationManager]" + mName +
                                 ": <dest/> nodes should either have attibutes or child nodes, but not both.",
                             kClass, __LINE__);
        if (nested)
        {
            // Passes the index on without touching destinationCount, since the outer node has
            // already been counted.
            ForEachChildNamed(node, "dest", [&](const XmlNode* child) { ReadDest(child, index); });
            return;
        }
        const ActionAttributes attributes(node, mShared);
        // One entry serves as the template for all titles of the node: index, groups and
        // onlyOneSource stay, while the component pointers are replaced for each title before the
        // entry is copied into the list.
        ModulationManagerAttributes::Destination entry;
        entry.index = index;
        entry.onlyOneSource = attributes.Flag("only-one-src", false);
        const std::vector<std::string> groups = Split(attributes.Text("group"), ',');
        // Must come before the copy below, which writes one array element per group.
        if (groups.size() > kMaxDestGroups)
            Fail(": dests are currently limited to " + std::to_string(kMaxDestGroups) + " groups maximum.");
        for (std::size_t i = 0; i < groups.size(); ++i)
            entry.groups[i] = LeadingInt(groups[i]);

        // A semicolon anywhere in the text makes it the separator, which allows commas inside
        // names: "a;b,c" names "a" and "b,c", whereas "b,c" alone names "b" and "c".
        for (const std::string& text : AllTexts(node, "title", mShared))
            for (const std::string& name : Split(text, text.find(';') != std::string::npos ? ';' : ','))
            {
                SmartComponent* component = Lookup(name);
                if (IsUsed(component))
                    Fail(": title Component " + name + " already used in another select or in another title");
                entry.component = component;
                // The same object is needed through two more interfaces: one to rebind its
                // parameter entries, the other to ask for its modulation entries and neutral
                // amount. Later code uses both without a null check, so a component lacking either
                // is rejected here.
                entry.view = dynamic_cast<IViewControlled*>(component);
                if (entry.view == nullptr)
                    Fail(": Component " + name + " doesn't control a parameter.");
                entry.dest = dynamic_cast<ModulationManagerDest*>(component);
                if (entry.dest == nullptr)
                    Fail(": Component " + name + " doesn't have a parameter for modulation amount.");
                entry.dest->SetDestinationIndex(index);
                // Stores the position the entry is about to get, hence before push_back. It is a
                // position and not a pointer because the list still grows and may move its
                // elements. It differs from entry.index as soon as destinations are nested.
                mAttributes.destinationByComponent[component] = mAttributes.destinations.size();
                mAttributes.destinations.push_back(entry);
            }
        // Selects are split at commas regardless of semicolons, and no particular interface is
        // asked of them; the constructor makes further demands on those that are buttons.
        for (const std::string& text : AllTexts(node, "select", mShared))
            for (const std::string& name : Split(text, ','))
            {
                SmartComponent* component = Lookup(name);
                if (IsUsed(component))
                    Fail(": Component " + name + " already used in another select or in a title");
                mAttributes.selects[component] = {index, component};
            }
    }

    // All controls read from one "src" node share its index, and an attribute may name several
    // components, so a source can have more than one title or amount control.
    void ReadSource(const XmlNode* node, std::uint64_t index)
    {
        const ActionAttributes attributes(node, mShared);
        const std::int32_t group = attributes.Int("group", 0);
        for (const std::string& text : AllTexts(node, "title", mShared))
            for (const std::string& name : Split(text, ','))
                mAttributes.sourceTitles.push_back(
                    {index, Lookup<ButtonControlled>(name, "Must be a ButtonControlled."),
                     group});
        for (const std::string& text : AllTexts(node, "amount", mShared))
            for (const std::string& name : Split(text, ','))
            {
                // Looked up as a plain component first, so that an unknown name and a component
                // without a parameter produce different messages.
                SmartComponent* component = Lookup(name);
                auto* view = dynamic_cast<IViewControlled*>(component);
                if (view == nullptr)
                    Fail(": Amount Component " + name + " doesn't control a parameter.");
                mAttributes.amounts.push_back({index, component, view, 0});
            }
        // Tells which parameter entry of the sidechain amount component is rebound. This lets one
        // component carry the amount in entry 0 and the sidechain amount in entry 1, for example;
        // the other kinds of control are rebound at entry 0.
        const int sidechainEntry = attributes.Int("sc-amount-param-index", 0);
        const auto readControls = [&](const char* attribute, std::vector<ModulationManagerAttributes::SourceControl>& list,
                                      int entry)
        {
            for (const std::string& text : AllTexts(node, attribute, mShared))
                for (const std::string& name : Split(text, ','))
                {
                    // Two lookups of one name: the view is used to rebind the parameter, the
                    // component to listen, show and hide.
                    auto* view = Lookup<IViewControlled>(name, "Must be a IViewControlled.");
                    list.push_back({index, Lookup(name), view, entry});
                }
        };
        readControls("sidechain", mAttributes.sidechains, 0);
        readControls("sc-amount", mAttributes.sidechainAmounts, sidechainEntry);
        readControls("activated", mAttributes.activations, 0);
        // A source gets a row only when the attribute is present. IsSourceVisibleOnDest treats a
        // missing row and a row without groups alike: the source may go on all destinations.
        if (attributes.Has("only-assign-to-groups"))
        {
            std::vector<std::int32_t> groups;
            for (const std::string& piece : Split(attributes.Text("only-assign-to-groups"), ','))
                groups.push_back(DecimalOrZero(piece));
            mAttributes.sourceGroupFilters.emplace_back(index, std::move(groups));
        }
    }

    // Misc components belong to no source or destination. They are recorded solely as group
    // members, which is why the group is mandatory here while a source falls back to group 0.
    void ReadMisc(const XmlNode* node)
    {
        const ActionAttributes attributes(node, mShared);
        attributes.Required("title", kClass, __LINE__);
        attributes.Required("group", kClass, __LINE__);
        const std::int32_t group = attributes.Int("group", 0);
        for (const std::string& text : AllTexts(node, "title", mShared))
            for (const std::string& name : Split(text, ','))
                mAttributes.miscMembers.emplace_back(group, Lookup(name));
    }

    // The reader writes straight into the caller's record, so a throw halfway leaves it partly
    // filled; Create lets such a record go with the exception.
    ModulationManagerAttributes& mAttributes;
    const DeclarativeUI::SShared& mShared;
    const std::string& mName;
};

// kUnsetColour doubles as "attribute not given". An explicit colour of that very value could not
// be told apart from a missing one, so it raises an error.
std::uint32_t ReadColour(const XmlNode* element, const XmlNode* style, const char* name, const std::string& title,
                         const DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return ModulationManagerAttributes::kUnsetColour;
    const std::uint32_t colour = GetColourFromAttribute(attribute, shared).getARGB();
    if (colour == ModulationManagerAttributes::kUnsetColour)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(name) + " on component " +
                             title + "as it is the default value",
                         kCreateLocation, __LINE__);
    return colour;
}
} // namespace

// The caller owns the returned object. Until release the manager sits in a unique_ptr, so an
// exception from a faulty slot or signal node destroys it.
ModulationManager* ModulationManager::Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const XmlNode* style = shared.GetStyleNode(element);
    ModulationManagerAttributes attributes;
    attributes.assignedColour = ReadColour(element, style, "src-color-assigned", title, shared);
    attributes.defaultColour = ReadColour(element, style, "src-color-default", title, shared);
    // One given colour is enough to switch the colouring of source titles on.
    attributes.coloursEnabled =
        attributes.assignedColour != kUnsetColour || attributes.defaultColour != kUnsetColour;
    // Matches the two roles the constructor insists on, the first amount and the current source;
    // the remaining roles are optional.
    if (parameters.mParamIds.size() < 2)
        ThrowActionError(title + ": ModulationManager requires at least 2 parameters: first mod amount and current "
                                 "mod src",
                         kClass, __LINE__);
    const ActionAttributes flags(element, shared, true);
    attributes.hoverOnSource = flags.Flag("hover-on-src", false);
    attributes.signalAssignedToDest = flags.Flag("signal-assigned-to-dst", false);
    attributes.allowRemovePopup = flags.Flag("allow-rm-popup", false);

    // The element's own children are read before those of the style, so misc members of both add
    // up, with the element's first.
    ConfigurationReader reader(attributes, shared, title);
    shared.ForEachChild(element, [&](const XmlNode* child) { reader.Read(child); });
    if (style != nullptr)
    {
        // Taken before the style is read because the reader raises these counts. Testing the live
        // counts instead would let the first "dest" of a style through and reject its second.
        const bool ownDests = attributes.destinationCount != 0;
        const bool ownSources = attributes.sourceCount != 0;
        shared.ForEachChild(style,
                            [&](const XmlNode* child)
                            {
                                const std::string_view tag = XmlName(child);
                                if (tag == "dest" && ownDests)
                                    ThrowActionError(title + ": can't have dest nodes in the predefined-style if "
                                                             "there are dests in the modulationmanager node. (the "
                                                             "order would be ambiguous)",
                                                     kClass, __LINE__);
                                if (tag == "src" && ownSources)
                                    ThrowActionError(title + ": can't have src nodes in the predefined-style if "
                                                             "there are srcs in the modulationmanager node. (the "
                                                             "order would be ambiguous)",
                                                     kClass, __LINE__);
                                reader.Read(child);
                            });
    }

    // Moves the record out, so the reader, which still refers to it, must not be used past this
    // point.
    auto manager = std::make_unique<ModulationManager>(title, shared.mParameterControllerGenerator,
                                                       DeclarativeUI::ParamListInfo(std::move(parameters)),
                                                       std::move(attributes));
    // Has to follow construction: both callbacks register on the manager itself and collect their
    // members from its lists.
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "slot", [&](const XmlNode* child) { manager->AddGroupSlot(child, shared); }, 0);
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "signal", [&](const XmlNode* child) { manager->AddGroupSignal(child, shared); }, 0);
    // Gives up ownership once nothing can throw any more.
    return manager.release();
}

// The record becomes a base of the manager, so names such as destinations and sourceCount below
// mean the base's members and not the argument, which has been moved from. The order of the body
// matters: lookup tables and slots first, then checks and connections, and the first display at
// the end.
ModulationManager::ModulationManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                                     DeclarativeUI::ParamListInfo&& parameters, ModulationManagerAttributes attributes)
    : ModulationManagerAttributes(std::move(attributes)), ISmartComponentListener(title),
      IViewControlledWithParamList(generator, nullptr, WithRoles(std::move(parameters)))
{
    // One representative per destination index, the first entry in reading order, used where a
    // single neutral amount or group set is needed. These are pointers into destinations, so that
    // list must not grow, shrink or be reordered from here on.
    mDestinationsByIndex.assign(destinationCount, nullptr);
    for (Destination& entry : destinations)
        if (entry.index < destinationCount && mDestinationsByIndex[entry.index] == nullptr)
            mDestinationsByIndex[entry.index] = &entry;
    mSourceLocks.assign(sourceCount, 0);
    // While this is false IsSourceVisibleOnDest answers at once without reading parameters.
    // LockSource turns it on later if needed.
    mFilter = !sourceGroupFilters.empty();

    // These two must exist; an absent optional role shows up as -1 in mFirstIds and is tested for
    // wherever it is used.
    RequireParamFor(title, kCurrentSource);
    RequireParamFor(title, kFirstAmount);
    const std::vector<std::int32_t>& roles = GetRoleParamIds();
    // A lasting copy of the ids from the configuration. Reach later points the manager's own
    // entries at single cells, after which the entries no longer tell where a family of parameters
    // begins.
    std::copy(roles.begin(), roles.begin() + kEntryCount, mFirstIds.begin());

    RegisterSignal("FocusedSrc", &mFocusedSource);
    RegisterSignal("HoveredDest", &mHoveredDestSignal);
    // Repeats the focus on request. A hovered title wins over the selected source, and the + 1
    // turns "none" from -1 into 0.
    RegisterSlot<void()>("NotifyFocusedSrc", [this]
                         { mFocusedSource(static_cast<int>((mHoveredSource >= 0 ? mHoveredSource : mCurrentSource) + 1)); });
    // Value 0 is step 0 of the source parameter, the one that stands for no source.
    RegisterSlot<void()>("UnselectModSrc",
                         [this] { GetPressEditScope().SetParamValue(mFirstIds[kCurrentSource], 0.0f, true); });
    // The slots have to be registered before the Connect calls further down, which find them by
    // these names.
    RegisterSlot<void(int, float)>("SrcAmountChanged", [this](int id, float value) { OnAmountChanged(id, value); });
    RegisterSlot<void(int, float)>("SrcSCAmountChanged",
                                   [this](int id, float) { OnSidechainChanged(kFirstSidechainAmount, id); });
    RegisterSlot<void(int, float)>("SrcSCChanged", [this](int id, float) { OnSidechainChanged(kFirstSidechain, id); });
    RegisterSlot<void(int, int)>("LockSrc", [this](int source, int lock) { LockSource(source, lock); });
    // The code that emits these two signals tests the same flag.
    if (signalAssignedToDest)
    {
        RegisterSignal("SrcAssignedToCurrentDst", &mSourceAssignedToCurrentDest);
        RegisterSignal("AtLeastOneSrcAssignedToCurrentDst", &mAtLeastOneSourceAssigned);
    }
    // Takes a source index from 0; a negative one withdraws the override. Nothing is shown at
    // once: the timer does that, and a title under the mouse takes precedence there.
    RegisterSlot<void(int)>("SetCurrentSrcHovered",
                            [this](int source)
                            {
                                mSourceHoverOverride = source;
                                StartHoverTimer(kSourceHoverTimer);
                            });

    // The parameter needs one step per source plus step 0 for none, so 3 sources demand 4 values.
    // Were the counts to differ, OnValueOf would give the title buttons values that select the
    // wrong source.
    const int sourceSteps = GetParameterControllerAt(kCurrentSource).GetItemCount();
    if (static_cast<std::uint64_t>(sourceSteps) != sourceCount + 1)
        ThrowActionError(title + ": modulationmanager has " + std::to_string(sourceCount) +
                             " sources, but the param for current mod source has " + std::to_string(sourceSteps) +
                             " discrete values. It should have " + std::to_string(sourceCount + 1) +
                             " values. (counting the value 0 for no src)",
                         kClass, __LINE__);
    // The destination parameter is optional. Without it no destination can be selected, and
    // destSteps stays at an unused 0.
    const bool hasDestParam = mFirstIds[kCurrentDest] != -1;
    const int destSteps = hasDestParam ? GetParameterControllerAt(kCurrentDest).GetItemCount() : 0;
    if (hasDestParam && static_cast<std::uint64_t>(destSteps) != destinationCount + 1)
        ThrowActionError(title + ": modulationmanager has " + std::to_string(destinationCount) +
                             " destinations, but the param for current mod dest has " + std::to_string(destSteps) +
                             " discrete values. It should have " + std::to_string(destinationCount + 1) +
                             " values. (counting the value 0 for no dest)",
                         kClass, __LINE__);

    // A title button selects its source by writing mOnValue to its main parameter, so that
    // parameter has to be the one for the current source.
    for (const SourceTitle& source : sourceTitles)
    {
        if (source.button->GetMainParamId() != mFirstIds[kCurrentSource])
            ThrowActionError(title + ": src " + std::to_string(source.source) + ": component " +
                                 source.button->getName().toStdString() +
                                 " should be a buttoncontrolled connected to the current-mod-src param.",
                             kClass, __LINE__);
        source.button->mOnValue = OnValueOf(source.source, sourceSteps);
        if (hoverOnSource)
            source.button->AddListener(this);
    }
    // The connection reports edited amounts to OnAmountChanged; the listener brings hovers and the
    // deletion of the component.
    for (const SourceControl& amount : amounts)
    {
        Connect(*amount.component, "SrcAmountChanged",
                "ModulationManager: Src Amount component should have a signal ParameterValueChangedWithParamId");
        amount.component->AddListener(this);
    }
    // Without the parameter family there are no cells a change could refer to, so the components
    // need not offer the signal.
    if (mFirstIds[kFirstSidechainAmount] != -1)
        for (const SourceControl& control : sidechainAmounts)
            Connect(*control.component, "SrcSCAmountChanged",
                    "ModulationManager: Src SC Amount component should have a signal ParameterValueChangedWithParamId");
    if (mFirstIds[kFirstSidechain] != -1)
        for (const SourceControl& control : sidechains)
            Connect(*control.component, "SrcSCChanged",
                    "ModulationManager: Src SC component should have a signal ParameterValueChangedWithParamId");
    if (mFirstIds[kFirstActivated] != -1)
        for (const SourceControl& control : activations)
        {
            // Checked by looking the signal up: no slot of the manager handles activation changes.
            DeclarativeUI::SignalSlotEntry entry;
            if (!control.component->GetSignal(kSignalName, entry))
                ThrowActionError(
                    "ModulationManager: Src Activated component should have a signal ParameterValueChangedWithParamId",
                    kClass, __LINE__);
        }
    // Listened to only to forget them when they go.
    for (const auto* controls : {&sidechains, &sidechainAmounts, &activations})
        for (const SourceControl& control : *controls)
            control.component->AddListener(this);
    for (const auto& [group, member] : miscMembers)
        member->AddListener(this);
    // Listening serves the hover display and, for onlyOneSource, the click that clears the other
    // sources.
    for (const Destination& entry : destinations)
    {
        if (hoverOnSource || entry.onlyOneSource)
            entry.component->AddListener(this);
        // The "assigned" parameters form a plain row with one per destination, not a grid: with a
        // first id of 200, destination 3 uses 203. The binding doesn't depend on the selected
        // source and is therefore made just once.
        if (mFirstIds[kFirstDestAssigned] != -1 && entry.dest->GetAssignedParamIndex() >= 0)
            Rebind(*entry.view, entry.dest->GetAssignedParamIndex(),
                   mFirstIds[kFirstDestAssigned] + static_cast<std::int32_t>(entry.index));
    }
    for (const auto& [component, select] : selects)
    {
        // Selects that aren't buttons are accepted without this check and without an mOnValue. For
        // a button, destination 1 of 4 gets 2 / 4 = 0.5.
        if (hasDestParam)
            if (auto* button = dynamic_cast<ButtonControlled*>(component))
            {
                if (button->GetMainParamId() != mFirstIds[kCurrentDest])
                    ThrowActionError(title + ": dest " + std::to_string(select.index) + ": 'select' component " +
                                         button->getName().toStdString() +
                                         " should be a buttoncontrolled connected to the current-mod-dest param.",
                                     kClass, __LINE__);
                button->mOnValue = OnValueOf(select.index, destSteps);
            }
        component->AddListener(this);
    }

    // Comes last because it rebinds views and emits signals, which need the tables and connections
    // above. The destination follows the source, so a selected destination clears a source that is
    // still selected.
    UpdateViewFromModel(mFirstIds[kCurrentSource]);
    if (hasDestParam)
        UpdateViewFromModel(mFirstIds[kCurrentDest]);
}

ModulationManager::~ModulationManager()
{
    // Stops all three timers before the members they use go away. The loop counts through the ids,
    // so these must stay consecutive between the two named here.
    for (int timer = kSourceHoverTimer; timer <= kAmountHoverTimer; ++timer)
        stopTimer(timer);
    // The dispatchers call into the group signals.
    mDispatchers.clear();
    mGroupSignals.clear();
}

// The component supplies the signal and the manager the slot. A failed connection is an error in
// the configuration and ends construction.
void ModulationManager::Connect(SmartComponent& component, const char* slot, const std::string& error)
{
    if (!DeclarativeUI::SignalConnector(&component, this).Connect(kSignalName, slot))
        ThrowActionError(error, kClass, __LINE__);
}

// Parameters of a family lie in rows, one row per destination and one column per source: first +
// dest * sourceCount + source. With first 100 and 4 sources, source 2 on destination 3 is 100 + 12
// + 2 = 114. The result is -1 when there is no such cell; an absent family is normal and silent,
// an index out of range is logged. OnAmountChanged reverses the formula.
std::int32_t ModulationManager::GetModParamId(std::int32_t first, std::int64_t source, std::int64_t dest) const
{
    if (first == -1)
        return -1;
    if (source < 0 || static_cast<std::uint64_t>(source) >= sourceCount)
    {
        CLog::GetInstance().Log("param", CLog::kError, "ModulationManager: out of range src index.");
        return -1;
    }
    if (dest < 0 || static_cast<std::uint64_t>(dest) >= destinationCount)
    {
        CLog::GetInstance().Log("param", CLog::kError, "ModulationManager: out of range dest index.");
        return -1;
    }
    // Unsigned addition wraps where signed addition would be undefined. Callers treat a negative
    // result as no cell.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(first) +
                                     static_cast<std::uint32_t>(dest * static_cast<std::int64_t>(sourceCount) + source));
}

// Sets the id, announces it and then refreshes, so that the view reads the new parameter and not
// the one it showed before. A negative id or entry leaves the old binding alone, which lets
// callers pass the -1 of GetModParamId straight in.
void ModulationManager::Rebind(IViewControlled& view, int entry, std::int32_t paramId)
{
    if (paramId < 0 || entry < 0)
        return;
    view.SetParamIdAt(entry, paramId);
    view.OnParamIdSet(entry, paramId);
    view.UpdateViewFromModel(paramId);
}

// Points the manager's own entry for the family at one cell and returns its controller. The entry
// is shared: the next Reach for the same family changes what the returned reference shows, so read
// the value at once. Two different families can be held side by side.
DeclarativeUI::IParameterController& ModulationManager::Reach(Entry family, std::int32_t paramId)
{
    SetParamIdAt(family, paramId);
    OnParamIdSet(family, paramId);
    return GetParameterControllerAt(family);
}

// Does nothing when the family or the cell doesn't exist, so callers can write to optional
// families without testing for them.
void ModulationManager::WriteCell(Entry family, std::int64_t source, std::int64_t dest, float value)
{
    const std::int32_t id = GetModParamId(mFirstIds[family], source, dest);
    if (id < 0)
        return;
    // Binds the manager's entry to the cell before the write addresses it by id.
    Reach(family, id);
    GetPressEditScope().SetParamValue(id, value, false);
}

// A cell that doesn't exist counts as neutral, so the comparison "differs from neutral" used for
// "assigned" comes out false. Not const, because reading moves the family's entry.
float ModulationManager::Amount(std::int64_t source, std::int64_t dest)
{
    const std::int32_t id = GetModParamId(mFirstIds[kFirstAmount], source, dest);
    return id < 0 ? NeutralOf(dest) : Reach(kFirstAmount, id).GetNormalizedValue();
}

// The normalised amount that means "no modulation" for the destination. The middle of the range,
// 0.5, stands in for an index out of range or a destination whose representing component has been
// deleted.
float ModulationManager::NeutralOf(std::int64_t dest) const
{
    if (dest < 0 || static_cast<std::uint64_t>(dest) >= mDestinationsByIndex.size())
        return 0.5f;
    const Destination* entry = mDestinationsByIndex[static_cast<std::size_t>(dest)];
    return entry != nullptr && entry->dest != nullptr ? entry->dest->GetNeutralModAmount() : 0.5f;
}

// Turns a selection parameter into an index: step 0 gives -1, step 3 gives 2. The -1 also covers a
// controller without steps.
std::int64_t ModulationManager::DecodeSelection(Entry entry)
{
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(entry);
    const int steps = controller.GetItemCount();
    if (steps < 1)
        return -1;
    const int step = DeclarativeUI::NormalizedToStepIndex(controller.GetNormalizedValue(), steps);
    return step < 1 ? -1 : step - 1;
}

// Decides whether a source is offered on a destination. The order of the tests carries the rules:
// an existing assignment stays visible even if the source is locked or filtered out, then a lock
// hides the source, and last the groups decide.
bool ModulationManager::IsSourceVisibleOnDest(std::int64_t source, const Destination& dest)
{
    if (!mFilter)
        return true;
    const float neutral = dest.dest != nullptr ? dest.dest->GetNeutralModAmount() : 0.5f;
    // Compared exactly: the slightest departure from neutral counts as assigned.
    if (Amount(source, static_cast<std::int64_t>(dest.index)) != neutral)
        return true;
    if (source >= 0 && static_cast<std::size_t>(source) < mSourceLocks.size() &&
        mSourceLocks[static_cast<std::size_t>(source)] != 0)
        return false;
    const auto filter = std::find_if(sourceGroupFilters.begin(), sourceGroupFilters.end(),
                                     [&](const auto& row) { return row.first == static_cast<std::uint64_t>(source); });
    if (filter == sourceGroupFilters.end() || filter->second.empty())
        return true;
    // One common group is enough: a source limited to groups 1 and 3 is visible on a destination
    // in groups 3 and 5.
    for (const std::int32_t group : filter->second)
        if (std::find(dest.groups.begin(), dest.groups.end(), group) != dest.groups.end())
            return true;
    return false;
}

// Reacts to the two selection parameters and ignores other ids. Source and destination exclude
// each other, so selecting one writes 0 to the other. A cleared parameter decodes to -1 and its
// own pass here writes nothing back, so the two can't keep resetting each other.
void ModulationManager::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == mFirstIds[kCurrentSource])
    {
        mCurrentSource = DecodeSelection(kCurrentSource);
        ShowSourceOnDestinations(mCurrentSource, -1);
        // A source selection clears the destination selection.
        if (mCurrentSource >= 0 && mCurrentDest >= 0 && mFirstIds[kCurrentDest] != -1)
            SetParamValue(mFirstIds[kCurrentDest], 0.0f, true);
        mFocusedSource(static_cast<int>(mCurrentSource + 1));
        return;
    }
    if (mFirstIds[kCurrentDest] == -1 || paramId != mFirstIds[kCurrentDest])
        return;
    // Stored before ShowDestination runs, because that reads mCurrentDest to decide whether a
    // hover is reported.
    mCurrentDest = DecodeSelection(kCurrentDest);
    ShowDestination(mCurrentDest);
    if (mCurrentDest < 0)
        return;
    // Ends a hover still waiting for its delay. Otherwise the late tick would show the hovered
    // destination in place of the one just selected.
    mHoveredDest = -1;
    stopTimer(kDestHoverTimer);
    if (mCurrentSource >= 0)
        SetParamValue(mFirstIds[kCurrentSource], 0.0f, true);
}

// Makes destination components show their cell for one source. A source of -1 turns their
// modulation display off; a filter of -1 means all destinations, otherwise just those with that
// index.
void ModulationManager::ShowSourceOnDestinations(std::int64_t source, std::int64_t filter)
{
    for (Destination& entry : destinations)
    {
        // A null component marks a deleted one. The view and dest pointers of such an entry point
        // to the same dead object, so this test has to precede any use of them.
        if (entry.component == nullptr || (filter >= 0 && entry.index != static_cast<std::uint64_t>(filter)))
            continue;
        if (source < 0)
        {
            entry.dest->SetHasModulation(false);
            continue;
        }
        const auto dest = static_cast<std::int64_t>(entry.index);
        Rebind(*entry.view, entry.dest->GetModAmountParamIndex(),
               GetModParamId(mFirstIds[kFirstAmount], source, dest));
        // The secondary entry follows the cell's "activated" parameter, provided the family exists
        // and the component has such an entry.
        if (mFirstIds[kFirstActivated] != -1 && entry.dest->GetSecondaryParamIndex() != -1)
            Rebind(*entry.view, entry.dest->GetSecondaryParamIndex(),
                   GetModParamId(mFirstIds[kFirstActivated], source, dest));
        entry.dest->SetHasModulation(IsSourceVisibleOnDest(source, entry));
    }
}

// Several titles may belong to one source, so all matches are coloured.
void ModulationManager::ColourSource(std::uint64_t source, bool assigned)
{
    if (!coloursEnabled)
        return;
    for (const SourceTitle& title : sourceTitles)
        if (title.source == source && title.button != nullptr)
            title.button->SetOffColour(juce::Colour(assigned ? assignedColour : defaultColour));
}

// Makes the source controls show their cells for one destination, be it selected or hovered. With
// -1 it resets title colours and assignment signals, while the controls keep their last binding
// and visibility.
void ModulationManager::ShowDestination(std::int64_t dest)
{
    // A hovered destination is reported while none is selected; in all other cases the signal
    // carries 0.
    mHoveredDestSignal(mHoveredDest >= 0 && mCurrentDest < 0 ? static_cast<int>(mHoveredDest + 1) : 0);
    if (dest < 0)
    {
        for (std::uint64_t source = 0; source < sourceCount; ++source)
        {
            ColourSource(source, false);
            if (signalAssignedToDest)
                mSourceAssignedToCurrentDest(0, static_cast<int>(source));
        }
        return;
    }
    if (static_cast<std::uint64_t>(dest) >= destinationCount)
        return;
    // Null once the representing component has been deleted; without its neutral amount there is
    // nothing to compare with.
    const Destination* entry = mDestinationsByIndex[static_cast<std::size_t>(dest)];
    if (entry == nullptr || entry->dest == nullptr)
        return;
    const float neutral = entry->dest->GetNeutralModAmount();
    // Worked out once per source and then used for all four lists of controls. Without a filter
    // every source stays visible.
    std::vector<bool> visible(sourceCount, true);
    for (std::uint64_t source = 0; source < sourceCount; ++source)
    {
        if (mFilter)
            visible[source] = IsSourceVisibleOnDest(static_cast<std::int64_t>(source), *entry);
        // The colour follows the amount alone, so locks and group filters have no influence on it.
        ColourSource(source, Amount(static_cast<std::int64_t>(source), dest) != neutral);
    }
    const auto show = [&](const std::vector<SourceControl>& controls, Entry family)
    {
        for (const SourceControl& control : controls)
        {
            // For an absent family the id is -1 and the binding stays as it is, but visibility is
            // still applied below.
            Rebind(*control.view, control.entry,
                   GetModParamId(mFirstIds[family], static_cast<std::int64_t>(control.source), dest));
            if (SmartComponent* owner = control.component)
                owner->setVisible(visible[control.source]);
        }
    };
    show(amounts, kFirstAmount);
    show(sidechainAmounts, kFirstSidechainAmount);
    show(sidechains, kFirstSidechain);
    show(activations, kFirstActivated);
    if (signalAssignedToDest)
        UpdateSourcesAssignedToDest(dest, neutral);
}

// A source counts as assigned if its own amount differs from neutral or if another source uses it
// as sidechain. If source 0 has sidechain choice 3 with a depth other than 0, source 2 is assigned
// although its own amount may be neutral. As a source can thus mark one before or after itself,
// all flags are collected before anything is emitted.
void ModulationManager::UpdateSourcesAssignedToDest(std::int64_t dest, float neutral)
{
    std::vector<bool> assigned(sourceCount, false);
    const bool sidechained = mFirstIds[kFirstSidechain] != -1 && mFirstIds[kFirstSidechainAmount] != -1;
    for (std::uint64_t source = 0; source < sourceCount; ++source)
    {
        const auto s = static_cast<std::int64_t>(source);
        if (Amount(s, dest) != neutral)
            assigned[source] = true;
        if (!sidechained)
            continue;
        const std::int32_t selector = GetModParamId(mFirstIds[kFirstSidechain], s, dest);
        const std::int32_t depth = GetModParamId(mFirstIds[kFirstSidechainAmount], s, dest);
        if (selector < 0 || depth < 0)
            continue;
        // Choice 0 means no sidechain and choice k means source k - 1.
        const int k = Reach(kFirstSidechain, selector).GetItemIndex();
        // Uses another family than the line above, so the two readings don't disturb each other.
        // The depth is tested in its mapped unit against 0, not against the normalised neutral
        // amount.
        DeclarativeUI::IParameterController& amount = Reach(kFirstSidechainAmount, depth);
        // A choice beyond the sources names none of them.
        if (k != 0 && static_cast<std::uint64_t>(k) <= sourceCount &&
            amount.GetMapping().NormalizedToValue(amount.GetNormalizedValue()) != 0.0f)
            assigned[static_cast<std::size_t>(k - 1)] = true;
    }
    // The summary goes out before the signals for single sources.
    mAtLeastOneSourceAssigned(std::find(assigned.begin(), assigned.end(), true) != assigned.end() ? 1 : 0);
    for (std::uint64_t source = 0; source < sourceCount; ++source)
        mSourceAssignedToCurrentDest(assigned[source] ? 1 : 0, static_cast<int>(source));
}

// Splits a parameter id back into its cell: with first id 100 and 4 sources, id 114 has offset 14,
// hence destination 14 / 4 = 3 and source 14 % 4 = 2. Ids outside the grid are ignored, and
// passing that test implies that sourceCount isn't 0, so the division is defined.
void ModulationManager::OnAmountChanged(std::int32_t paramId, float value)
{
    const std::int64_t offset = static_cast<std::int64_t>(paramId) - mFirstIds[kFirstAmount];
    if (mFirstIds[kFirstAmount] == -1 || offset < 0 ||
        static_cast<std::uint64_t>(offset) >= sourceCount * destinationCount)
        return;
    const auto dest = offset / static_cast<std::int64_t>(sourceCount);
    const auto source = offset % static_cast<std::int64_t>(sourceCount);
    const float neutral = NeutralOf(dest);
    ColourSource(static_cast<std::uint64_t>(source), value != neutral);
    // The assignment signals speak about the selected destination; an edit elsewhere doesn't
    // concern them.
    if (!signalAssignedToDest || dest != mCurrentDest)
        return;
    // With sidechains one amount doesn't settle the state, since the source may still be assigned
    // through another one, so all are counted again. Without them the new value decides for this
    // source alone.
    if (mFirstIds[kFirstSidechain] != -1 && mFirstIds[kFirstSidechainAmount] != -1)
        UpdateSourcesAssignedToDest(dest, neutral);
    else
        mSourceAssignedToCurrentDest(value != neutral ? 1 : 0, static_cast<int>(source));
}

// The family tells which grid the id is measured against. The source isn't worked out because the
// recount goes through all of them.
void ModulationManager::OnSidechainChanged(Entry family, std::int32_t paramId)
{
    const std::int64_t offset = static_cast<std::int64_t>(paramId) - mFirstIds[family];
    if (mFirstIds[family] == -1 || offset < 0 || static_cast<std::uint64_t>(offset) >= sourceCount * destinationCount)
        return;
    const auto dest = offset / static_cast<std::int64_t>(sourceCount);
    if (signalAssignedToDest && dest == mCurrentDest)
        UpdateSourcesAssignedToDest(dest, NeutralOf(dest));
}

// A lock above 0 sets the flag, 0 or less clears it. Assigned cells of a locked source remain
// visible, see IsSourceVisibleOnDest.
void ModulationManager::LockSource(int source, int lock)
{
    // The lock table has one flag per source.
    if (source < 0 || static_cast<std::size_t>(source) >= mSourceLocks.size())
        return;
    const std::uint8_t locked = lock > 0 ? 1 : 0;
    // Without this the lock table would not be consulted when no source has a group filter. It
    // stays on after unlocking.
    mFilter = true;
    const bool changed = mSourceLocks[static_cast<std::size_t>(source)] != locked;
    mSourceLocks[static_cast<std::size_t>(source)] = locked;
    // Redraws only when the flag changed for the selected source, since that is the one the
    // destinations currently show.
    if (changed && source == mCurrentSource)
        ShowSourceOnDestinations(mCurrentSource, -1);
}

// Starting again while the timer runs postpones it: the due time moves along with it, and
// timerCallback drops ticks that come before that time.
void ModulationManager::StartHoverTimer(TimerId timer)
{
    mTimerDue[timer] = ActionClock::NowMs() + kHoverDelayMs;
    startTimer(timer, kHoverDelayMs);
}

void ModulationManager::timerCallback(int timerId)
{
    // The id is used as an index into mTimerDue below, so foreign ids have to be turned away
    // first.
    if (timerId < kSourceHoverTimer || timerId > kAmountHoverTimer || !isTimerRunning(timerId))
        return;
    // A tick before the delay has passed on the actions' clock belongs to an earlier start.
    if (ActionClock::NowMs() + 1.0 < mTimerDue[static_cast<std::size_t>(timerId)])
        return;
    // Makes the repeating timer fire once per start. It happens before the display changes, so
    // anything started during them stays running.
    stopTimer(timerId);
    switch (timerId)
    {
        // Three levels of precedence: the title under the mouse, the source set through
        // SetCurrentSrcHovered, and the selected source.
        case kSourceHoverTimer:
            if (mHoveredSource >= 0)
            {
                mFocusedSource(static_cast<int>(mHoveredSource + 1));
                ShowSourceOnDestinations(mHoveredSource, -1);
            }
            else if (mSourceHoverOverride >= 0)
            {
                mFocusedSource(static_cast<int>(mSourceHoverOverride + 1));
                ShowSourceOnDestinations(mSourceHoverOverride, -1);
            }
            else
            {
                mFocusedSource(static_cast<int>(mCurrentSource + 1));
                // Returns to the state of the parameter by the same path a selection takes, so the
                // value is decoded afresh.
                UpdateViewFromModel(mFirstIds[kCurrentSource]);
            }
            return;
        case kDestHoverTimer:
            // Falls back to the selected destination once the hover is over; if there is none, -1
            // resets the display.
            ShowDestination(mHoveredDest >= 0 ? mHoveredDest : mCurrentDest);
            return;
        // Hovering an amount control previews its source on one destination. Leaving the control
        // sets both indices to -1, so a tick still pending has no effect.
        default:
            if (mHoveredSource >= 0 && mHoveredDest >= 0)
            {
                mFocusedSource(static_cast<int>(mHoveredSource + 1));
                ShowSourceOnDestinations(mHoveredSource, mHoveredDest);
            }
    }
}

// A result of 0 or more also tells the mouse handlers that the component is a source title.
std::int64_t ModulationManager::SourceOfTitle(const SmartComponent* component) const
{
    for (const SourceTitle& title : sourceTitles)
        if (title.button == component)
            return static_cast<std::int64_t>(title.source);
    return -1;
}

std::int64_t ModulationManager::SourceOfAmount(const SmartComponent* component) const
{
    for (const SourceControl& amount : amounts)
        if (amount.component == component)
            return static_cast<std::int64_t>(amount.source);
    return -1;
}

// The map gives the position in destinations, from which the destination index is read; the two
// differ when nested nodes share an index.
std::int64_t ModulationManager::DestOfTitleOrSelect(SmartComponent* component) const
{
    if (const auto found = destinationByComponent.find(component); found != destinationByComponent.end())
        return static_cast<std::int64_t>(destinations[found->second].index);
    if (const auto found = selects.find(component); found != selects.end())
        return static_cast<std::int64_t>(found->second.index);
    return -1;
}

// Records what is hovered and leaves the display to the timer, so that crossing components quickly
// causes no flicker of rebinding. The roles are tried in turn and the first match decides.
void ModulationManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (const std::int64_t source = SourceOfTitle(component); source >= 0)
    {
        mHoveredSource = source;
        StartHoverTimer(kSourceHoverTimer);
        return;
    }
    if (const std::int64_t source = SourceOfAmount(component); source >= 0)
    {
        // An amount control stands for a cell of the selected destination; without a selection
        // there is no cell to preview.
        if (mCurrentDest < 0)
            return;
        mHoveredDest = mCurrentDest;
        mHoveredSource = source;
        StartHoverTimer(kAmountHoverTimer);
        return;
    }
    // A selected destination keeps the display, so hovering over others is ignored until it is
    // cleared.
    if (mCurrentDest >= 0)
        return;
    if (const std::int64_t dest = DestOfTitleOrSelect(component); dest >= 0)
    {
        mHoveredDest = dest;
        StartHoverTimer(kDestHoverTimer);
    }
}

// Undoes what the matching enter recorded. The return to the selection is delayed too: entering
// another component in the meantime records the new one and restarts the timer, so the old state
// doesn't flash up in between.
void ModulationManager::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (SourceOfTitle(component) >= 0)
    {
        if (mHoveredSource >= 0)
        {
            mHoveredSource = -1;
            StartHoverTimer(kSourceHoverTimer);
        }
        return;
    }
    if (SourceOfAmount(component) >= 0)
    {
        mHoveredSource = -1;
        mHoveredDest = -1;
        // The preview may have changed both sides, so each returns to its own selection.
        StartHoverTimer(kSourceHoverTimer);
        StartHoverTimer(kDestHoverTimer);
        return;
    }
    if (mCurrentDest < 0 && DestOfTitleOrSelect(component) >= 0 && mHoveredDest >= 0)
    {
        mHoveredDest = -1;
        StartHoverTimer(kDestHoverTimer);
    }
}

// A click on a title of an onlyOneSource destination keeps the selected source and resets the
// amounts of the others: with 4 sources and source 2 selected, cells 0, 1 and 3 become neutral. A
// right click on a select opens the removal menu if allowed.
void ModulationManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (const auto found = destinationByComponent.find(component); found != destinationByComponent.end())
    {
        const Destination& entry = destinations[found->second];
        if (!entry.onlyOneSource || mCurrentSource < 0 || sourceCount == 0)
            return;
        const float neutral = entry.dest->GetNeutralModAmount();
        for (std::uint64_t source = 0; source < sourceCount; ++source)
            if (static_cast<std::int64_t>(source) != mCurrentSource)
                WriteCell(kFirstAmount, static_cast<std::int64_t>(source), static_cast<std::int64_t>(entry.index),
                          neutral);
        return;
    }
    if (!allowRemovePopup || !event.mods.isRightButtonDown())
        return;
    if (const auto found = selects.find(component); found != selects.end())
        ShowRemovePopup(static_cast<std::int64_t>(found->second.index), *component);
}

// Lists the sources assigned to the destination. Item ids run 1 to count for removing one of them,
// then count + 1 mutes, count + 2 unmutes and count + 3 removes all. With 3 assigned sources these
// are 1 to 3, 4, 5 and 6. ApplyRemoveChoice decodes the same scheme, so both must change together.
void ModulationManager::ShowRemovePopup(std::int64_t dest, SmartComponent& select)
{
    const float neutral = NeutralOf(dest);
    std::vector<std::int64_t> assigned;
    for (std::uint64_t source = 0; source < sourceCount; ++source)
        if (Amount(static_cast<std::int64_t>(source), dest) != neutral)
            assigned.push_back(static_cast<std::int64_t>(source));

    juce::PopupMenu menu;
    menu.setLookAndFeel(&select.getLookAndFeel());
    const auto options = juce::PopupMenu::Options().withTargetComponent(&select);
    if (assigned.empty())
    {
        // Disabled, so the menu merely informs; the empty callback reflects that.
        menu.addItem(1, "No modulation assigned", false, false);
        MenuRunner::Show(menu, select, [](int) {}, options);
        return;
    }
    menu.addSectionHeader("Modulators");
    const std::vector<std::string> names = GetParameterControllerAt(kCurrentSource).GetItemNames();
    const int count = static_cast<int>(assigned.size());
    for (int i = 0; i < count; ++i)
    {
        // Name 0 of the source parameter stands for no source, so source s is named by entry s +
        // 1.
        const auto name = static_cast<std::size_t>(assigned[static_cast<std::size_t>(i)] + 1);
        menu.addItem(i + 1, "Remove " + (name < names.size() ? names[name] : std::string()), true, false);
    }
    menu.addSeparator();
    menu.addItem(count + 1, "Mute All", true, false);
    menu.addItem(count + 2, "Unmute All", true, false);
    // With a single source this item would repeat the one above that removes it.
    if (count >= 2)
        menu.addItem(count + 3, "Remove All", true, false);
    // The choice may arrive after the manager has been destroyed. The weak pointer expires with
    // mAlive, and testing it first keeps the callback from touching a dead object.
    const std::weak_ptr<int> alive = mAlive;
    MenuRunner::Show(
        menu, select,
        [this, alive, dest, assigned](int itemId)
        {
            if (!alive.expired())
                ApplyRemoveChoice(dest, assigned, itemId);
        },
        options);
}

void ModulationManager::ApplyRemoveChoice(std::int64_t dest, const std::vector<std::int64_t>& assigned, int itemId)
{
    const int count = static_cast<int>(assigned.size());
    // 0 is what JUCE reports for a dismissed menu. The upper limit follows the menu: the last id
    // is count + 3 with two or more sources and count + 2 otherwise.
    if (itemId <= 0 || itemId > count + (count >= 2 ? 3 : 2))
        return;
    const float neutral = NeutralOf(dest);
    // Returns all parameters of a cell to their idle state: amounts to neutral, no sidechain
    // source, both switches on. WriteCell skips the families that aren't configured.
    const auto remove = [&](std::int64_t source)
    {
        WriteCell(kFirstAmount, source, dest, neutral);
        WriteCell(kFirstActivated, source, dest, 1.0f);
        WriteCell(kFirstSidechain, source, dest, 0.0f);
        WriteCell(kFirstSidechainAmount, source, dest, neutral);
        WriteCell(kFirstSidechainActivated, source, dest, 1.0f);
    };
    if (itemId <= count)
        remove(assigned[static_cast<std::size_t>(itemId - 1)]);
    else if (itemId == count + 3)
        std::for_each(assigned.begin(), assigned.end(), remove);
    else
        for (const std::int64_t source : assigned)
            WriteCell(kFirstActivated, source, dest, itemId == count + 1 ? 0.0f : 1.0f);
    // Brings colours, controls and assignment signals in line with the cells just written.
    ShowDestination(dest);
}

// Removes a dying component from all lists and maps, so that later updates don't reach it through
// a stale pointer.
void ModulationManager::onSmartComponentDeleted(SmartComponent* component)
{
    if (const auto found = destinationByComponent.find(component); found != destinationByComponent.end())
    {
        Destination& entry = destinations[found->second];
        // The entry itself stays in destinations: erasing it would shift the positions held in
        // destinationByComponent and the pointers in mDestinationsByIndex. Clearing its slot and
        // its component marks it as gone instead.
        for (Destination*& slot : mDestinationsByIndex)
            if (slot == &entry)
                slot = nullptr;
        entry.component = nullptr;
        destinationByComponent.erase(found);
    }
    selects.erase(component);
    // Source lists can be erased from outright, since nothing keeps positions or pointers into
    // them.
    std::erase_if(sourceTitles, [&](const SourceTitle& title) { return title.button == component; });
    for (auto* controls : {&amounts, &sidechains, &sidechainAmounts, &activations})
        std::erase_if(*controls, [&](const SourceControl& control) { return control.component == component; });
    std::erase_if(miscMembers, [&](const auto& member) { return member.second == component; });
}

// Returns titles, then destinations, then misc members. AddGroupSignal numbers the dispatcher's
// inputs by this order. A destination entry that matches through two of its groups is still listed
// once.
std::vector<std::pair<SmartComponent*, std::string>> ModulationManager::GroupMembers(
    const std::vector<std::int32_t>& groups)
{
    const auto inGroups = [&](std::int32_t group) { return std::find(groups.begin(), groups.end(), group) != groups.end(); };
    std::vector<std::pair<SmartComponent*, std::string>> members;
    for (const SourceTitle& title : sourceTitles)
        if (inGroups(title.group))
            members.emplace_back(title.button, title.button->getName().toStdString());
    for (const Destination& entry : destinations)
        if (entry.component != nullptr && std::any_of(entry.groups.begin(), entry.groups.end(), inGroups))
            members.emplace_back(entry.component, entry.component->getName().toStdString());
    for (const auto& [group, component] : miscMembers)
        if (inGroups(group))
            members.emplace_back(component, component->getName().toStdString());
    return members;
}

namespace
{
// Each piece is evaluated as an expression with the shared constants and then truncated to an
// integer: "2*3,4" gives the groups 6 and 4.
std::vector<std::int32_t> ReadGroups(const std::string& text, const DeclarativeUI::SShared& shared)
{
    std::vector<std::int32_t> groups;
    for (const std::string& piece : Split(text, ','))
        groups.push_back(static_cast<std::int32_t>(ArithmeticExpression::Evaluate(piece, shared.mDoubleConstants)));
    return groups;
}

// Throws at the first missing name, in the order given.
void RequireAll(const ActionAttributes& attributes, std::initializer_list<const char*> names, const std::string& owner)
{
    for (const char* name : names)
        if (!attributes.Has(name))
            ThrowActionError(MissingAttributeMessage(name, owner), kClass, __LINE__);
}
} // namespace

// Gives the manager a slot that passes its call on to the named slot of every member of the
// groups. A SignalDispatcher does the fan-out, and the manager registers the dispatcher's own slot
// function under the title. Members are fixed at this moment.
void ModulationManager::AddGroupSlot(const XmlNode* child, DeclarativeUI::SShared& shared)
{
    const std::string& name = GetListenerName();
    const ActionAttributes attributes(child, shared);
    RequireAll(attributes, {"title", "transfer-to-group", "slot", "type"}, name);
    const std::string title = attributes.Text("title");
    const std::vector<std::int32_t> groups = ReadGroups(attributes.Text("transfer-to-group"), shared);
    const std::string slot = attributes.Text("slot");
    const std::string type = attributes.Text("type");
    // The kind serves twice: it configures the dispatcher and is the name of the slot fetched from
    // it below.
    const char* kind = type == "void" ? "SignalAllVoid" : type == "int" ? "SignalAllInt" : type == "string" ? "SignalAllString" : nullptr;
    if (kind == nullptr)
        ThrowActionError(name + ": slot \"type\" must be \"string\", \"int\" or \"void\".", kClass, __LINE__);

    auto dispatcher = std::make_unique<SignalDispatcher>(name + "_internal_dispatcher", kind, 0,
                                                         std::vector<std::string>{});
    // All targets are added before Build.
    for (const auto& [member, memberName] : GroupMembers(groups))
        dispatcher->AddTarget(*member, memberName, slot);
    dispatcher->Build();
    DeclarativeUI::SignalSlotEntry entry;
    dispatcher->GetSlot(kind, entry);
    // The entry holds its function in a boost::any, and any_cast throws unless the type matches
    // exactly, so each type needs its own branch.
    if (type == "void")
        RegisterSlot<void()>(title, boost::any_cast<std::function<void()>>(entry.value));
    else if (type == "int")
        RegisterSlot<void(int)>(title, boost::any_cast<std::function<void(int)>>(entry.value));
    else
        RegisterSlot<void(const std::string&)>(title,
                                               boost::any_cast<std::function<void(const std::string&)>>(entry.value));
    // The function registered above leads into the dispatcher, so the manager keeps it for as long
    // as the slot can be called.
    mDispatchers.push_back(std::move(dispatcher));
}

// The opposite direction to AddGroupSlot: the members' signals enter a dispatcher, which combines
// them by "Or" or "And" and calls a slot of the manager, and that slot emits the manager's signal
// of the same title.
void ModulationManager::AddGroupSignal(const XmlNode* child, DeclarativeUI::SShared& shared)
{
    const std::string& name = GetListenerName();
    const ActionAttributes attributes(child, shared);
    RequireAll(attributes, {"title", "from-group", "signal", "type", "combine"}, name);
    const std::string title = attributes.Text("title");
    const std::vector<std::int32_t> groups = ReadGroups(attributes.Text("from-group"), shared);
    const std::string signalName = attributes.Text("signal");
    if (attributes.Text("type") != "int")
        ThrowActionError(name + ": signal \"type\" only supports \"int\".", kClass, __LINE__);
    const std::string combine = attributes.Text("combine");
    if (combine != "Or" && combine != "And")
        ThrowActionError(name + ": signal \"combine\" method must be \"Or\" or \"And\".", kClass, __LINE__);

    // Allocated on its own so that its address stays the same; the registration and the lambda
    // below keep that address while ownership moves into mGroupSignals.
    auto signal = std::make_unique<boost::signals2::signal<void(int)>>();
    RegisterSignal(title, signal.get());
    // The dispatcher calls slots and can't emit a signal of the manager directly, so this slot
    // forwards the value.
    RegisterSlot<void(int)>(title, [emit = signal.get()](int value) { (*emit)(value); });
    mGroupSignals[title] = std::move(signal);

    const auto members = GroupMembers(groups);
    // The dispatcher is told the number of members, one input for each.
    auto dispatcher = std::make_unique<SignalDispatcher>(name + "_internal_dispatcher", combine,
                                                         static_cast<std::int32_t>(members.size()),
                                                         std::vector<std::string>{});
    dispatcher->AddTarget(*this, name, title);
    dispatcher->Build();
    // Connects after Build, since the numbered inputs belong to the dispatcher: with "And" and 3
    // members they are And_0, And_1 and And_2.
    for (std::size_t i = 0; i < members.size(); ++i)
        DeclarativeUI::SignalConnector(members[i].first, dispatcher.get())
            .Connect(signalName, combine + "_" + std::to_string(i));
    mDispatchers.push_back(std::move(dispatcher));
}

} // namespace Corvane::JuceCorvaneLib
