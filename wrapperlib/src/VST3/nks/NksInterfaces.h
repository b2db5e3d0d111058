#pragma once

// The NKS vendor interfaces: the two the controller offers a host and the one a host offers the
// controller. Each identifier is declared from its four 32-bit words, as the class ids are, so a
// host on this platform declaring the same interface gets the same 16 bytes.

#include <pluginterfaces/base/funknown.h>

#include <cstdint>

namespace Steinberg
{
class IBStream;
}

namespace nks
{

/// The host's requests to the plug-in over the vendor channel.
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    /// A 32-bit index (selector in the upper 16 bits, property in the lower), a value and a
    /// pointer; 1 when answered, 0 otherwise.
    virtual intptr_t PLUGIN_API vendorSpecific(int32_t index, intptr_t value, void* ptr) = 0;

    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(INKS1Plugin, 0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE)

/// The host's request for the parameter metadata document.
class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    /// Writes the document to the stream: 0 when written, 1 otherwise.
    virtual Steinberg::int32 PLUGIN_API getMetadata(Steinberg::IBStream* stream) = 0;

    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(INKSMetadataPlugin, 0x5F2E1675, 0x46C24B61, 0x87884473, 0x53E4FD07)

} // namespace nks

namespace Corvane::WrapperLib
{

/// The vendor channel a host offers through its context: one method taking (index, value,
/// pointer, float); non-zero means success.
class NKSHostInterface : public Steinberg::FUnknown
{
public:
    virtual intptr_t PLUGIN_API hostVendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) = 0;

    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(NKSHostInterface, 0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61)

} // namespace Corvane::WrapperLib
