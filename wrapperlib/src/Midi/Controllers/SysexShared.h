#pragma once

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

class ISysexAction;

/// The registry of one build of the sysex user interface: the constants, and every named
/// component and action with its signal and slot sides. The maps do not own; the tree owns the
/// components and `actionList` the actions, so the registry goes with its tree.
class SysexShared : public JuceCorvaneLib::BasicShared
{
public:
    /// A parameter name to its id; none for a name without parameter.
    using ParamLookup = std::function<std::optional<int32_t>(const std::string&)>;

    SysexShared(OutputHWManager* keyboardManager, SysexComponent* rootComponent, ParamLookup paramLookup = {});
    ~SysexShared() override;

    /// The owner of the signals of `name`; an unregistered name throws
    /// "[SYXML] '<name>' not found in components and actions.".
    virtual Signals* GetSignals(const std::string& name);
    virtual Slots* GetSlots(const std::string& name);

    Signals* GetSignalsByName(const std::string& name) override { return GetSignals(name); }
    Slots* GetSlotsByName(const std::string& name) override { return GetSlots(name); }

    /// False when the name is taken by a component already.
    bool RegisterComponent(SysexComponent& component);
    /// False when the name is taken by an action already.
    bool RegisterAction(ISysexAction& action);

    std::map<std::string, SysexComponent*> components;
    std::map<std::string, ISysexAction*> actions;
    std::map<std::string, Signals*> signalOwners;
    std::map<std::string, Slots*> slotOwners;
    std::vector<std::unique_ptr<ISysexAction>> actionList;
    OutputHWManager* keyboardManager;
    SysexComponent* rootComponent;
    ParamLookup paramLookup;
};

} // namespace Corvane::WrapperLib
