#pragma once

// What the module announces: the factory information, the two class records, their class ids
// and the VST2 identity of the instrument.

#include "basictools/common/Version.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <cstdint>

namespace Corvane::Product
{

/// Name of both classes and of the VST2 plug-in.
inline constexpr const char* kClassName = JuceCorvaneLib::kProductInstrumentName;
inline constexpr const char* kVendor = "Corvane";
inline constexpr const char* kVendorUrl = "https://www.corvane.example";
/// The product's resources page, which the GUI's "Reinstall" opens.
inline constexpr const char* kResourcesUrl = "https://www.corvane.example/tessaro3/resources";
inline constexpr const char* kVendorEmail = "mailto:support@corvane.example";
inline constexpr const char* kClassVersion = kProductVersionText;
inline constexpr const char* kSdkVersion = "VST 3.7.5";
inline constexpr const char* kSubCategories = "Instrument|Synth";
inline constexpr const char* kAudioModuleCategory = "Audio Module Class";
inline constexpr const char* kCompatibilityCategory = "Plugin Compatibility Class";

/// The VST2 unique id 'Tes3' (first character in the most significant byte).
inline constexpr int32_t kVst2UniqueId = 0x54657333;

/// The class ids, declared from their 32-bit words: the printed ids, the compatibility
/// declaration and saved projects then match those of the Windows build, whose class ids are
/// these words in its own memory layout.
const Steinberg::FUID& GetAudioModuleClassId();
const Steinberg::FUID& GetCompatibilityClassId();

/// The factory information (vendor "Corvane", flags 16: Unicode).
const Steinberg::PFactoryInfo& GetFactoryInfo();
/// The class record of the "Audio Module Class" (built once, thread-safely, on first use).
const Steinberg::PClassInfo2& GetAudioModuleClassInfo();
/// The class record of the "Plugin Compatibility Class".
const Steinberg::PClassInfo2& GetCompatibilityClassInfo();

} // namespace Corvane::Product
