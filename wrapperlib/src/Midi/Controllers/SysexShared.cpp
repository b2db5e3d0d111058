/*
 * Keeps the name tables of one sysex user interface and resolves a name to the object that holds
 * its signals or slots. Registration fills the table of components or of actions first, then the
 * two owner tables that both kinds share and that the lookups read. A name must therefore be
 * registered before a lookup for a connection can find it.
 */
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kSysexSharedSource = "wrapperlib/src/Midi/Controllers/SysexShared";
} // namespace

SysexShared::SysexShared(OutputHWManager* manager, SysexComponent* root, ParamLookup lookup)
    : keyboardManager(manager), rootComponent(root), paramLookup(std::move(lookup))
{
}

// Defined here because the header only forward-declares ISysexAction, and destroying actionList
// needs the complete type.
SysexShared::~SysexShared() = default;

Signals* SysexShared::GetSignals(const std::string& name)
{
    const auto found = signalOwners.find(name);
    if (found == signalOwners.end())
        throw CException("[SYXML] '" + name + "' not found in components and actions.", kSysexSharedSource,
                         __LINE__);
    return found->second;
}

Slots* SysexShared::GetSlots(const std::string& name)
{
    const auto found = slotOwners.find(name);
    if (found == slotOwners.end())
        throw CException("[SYXML] '" + name + "' not found in components and actions.", kSysexSharedSource,
                         __LINE__);
    return found->second;
}

bool SysexShared::RegisterComponent(SysexComponent& component)
{
    // emplace leaves an existing entry alone, so a duplicate name returns before the owner tables
    // change and the first component keeps its entries.
    if (!components.emplace(component.GetName(), &component).second)
        return false;
    signalOwners[component.GetName()] = &component;
    slotOwners[component.GetName()] = &component;
    return true;
}

bool SysexShared::RegisterAction(ISysexAction& action)
{
    if (!actions.emplace(action.GetTitle(), &action).second)
        return false;
    signalOwners[action.GetTitle()] = &action;
    slotOwners[action.GetTitle()] = &action;
    return true;
}

} // namespace Corvane::WrapperLib
