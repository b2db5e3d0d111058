#pragma once

// The build information every unit of the bridge shares.

#include "platform/aax/AAX.h"
#include "product/ProductInfo.h"

#include <cstdint>
#include <string_view>

/// The wrapped format of this build: "vst3" (the bridge), "vst" (a build that hosts the
/// plug-in's VST2 entry).
#ifndef TESSARO_BRIDGE_FILE_EXTENSION
#define TESSARO_BRIDGE_FILE_EXTENSION "vst3"
#endif

#ifndef TESSARO_BRIDGE_GIT_REVISION
#define TESSARO_BRIDGE_GIT_REVISION "0000000"
#endif

namespace Corvane::BridgeHost
{

/// Product name: effect and package name, MIDI node names, base name of the hosted plug-in.
inline constexpr const char* VST_PLUGIN_NAME = Product::kClassName;
/// The wrapped format: chooses the host emulation and the hosted file's extension.
inline constexpr const char* file_extension = TESSARO_BRIDGE_FILE_EXTENSION;
/// The effect id given to the host: the maker's domain reversed, "aax", the product name.
inline constexpr const char* kAaxBundleId = "example.corvane.aax.Tessaro3";
/// Short commit id of the bridge's source at build time ("0000000" outside a checkout).
inline constexpr const char* kGitRevision = TESSARO_BRIDGE_GIT_REVISION;
inline constexpr const char* kWrapperVersion = "1.4.6";
/// Manufacturer name given to the host.
inline constexpr const char* kVendorName = Product::kVendor;
inline constexpr platform::aax::AAX_CTypeID kManufacturerId = platform::aax::AAX_FourCC("Corv");
/// Product and plug-in id: component properties, identity check, id of the hosted-state chunk.
inline constexpr platform::aax::AAX_CTypeID cWrapper_ProductID = static_cast<uint32_t>(Product::kVst2UniqueId);

static_assert(cWrapper_ProductID == platform::aax::AAX_FourCC("Tes3"));
static_assert(std::string_view(kAaxBundleId).ends_with(std::string_view(".aax.Tessaro3")) &&
              std::string_view(VST_PLUGIN_NAME) == "Tessaro3");

} // namespace Corvane::BridgeHost
