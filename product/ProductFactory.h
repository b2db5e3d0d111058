#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace Corvane::Product
{

/// GetPluginFactory: the module's factory with one more reference. The first call (and the
/// first after the factory was destroyed) builds it with the factory information and registers
/// the "Audio Module Class", then the "Plugin Compatibility Class". Thread-safe. Null only when
/// the factory cannot be made (logged).
Steinberg::IPluginFactory* GetProductFactory() noexcept;

/// The create function of the "Audio Module Class": a RivozController through its
/// IEditController face, or null (logged) when its construction throws.
Steinberg::FUnknown* CreateRivozController(void* context);

/// What CreateRivozController constructs with: a new RivozController unless replaced (a test
/// puts in one that throws to reach the failure path). Returns the one it replaces.
using ControllerConstructor = Steinberg::Vst::IEditController* (*)();
ControllerConstructor SetControllerConstructor(ControllerConstructor constructor) noexcept;

/// The create function of the "Plugin Compatibility Class".
Steinberg::FUnknown* CreatePluginCompatibility(void* context);

} // namespace Corvane::Product
