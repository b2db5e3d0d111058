/*
 * Supplies the class ids and the information records that the factory is built with and registers.
 * They are function-local statics, built on first use, so the returned references stay valid until
 * the module's statics are destroyed.
 */
#include "product/ProductInfo.h"

#include <cstring>

namespace Corvane::Product
{
using Steinberg::FUID;
using Steinberg::PClassInfo;
using Steinberg::PClassInfo2;

const FUID& GetAudioModuleClassId()
{
    static const FUID id(0x436F7276, 0x52444841, 0x54657333, 0x50726F63);
    return id;
}

const FUID& GetCompatibilityClassId()
{
    static const FUID id(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
    return id;
}

const Steinberg::PFactoryInfo& GetFactoryInfo()
{
    static const Steinberg::PFactoryInfo info = [] {
        // Copying at most size - 1 bytes leaves the last byte zero, so an overlong text is cut but
        // still terminated.
        Steinberg::PFactoryInfo made{};
        // strncpy fills the rest of each field with zeros.
        std::strncpy(made.vendor, kVendor, sizeof(made.vendor) - 1);
        std::strncpy(made.url, kVendorUrl, sizeof(made.url) - 1);
        std::strncpy(made.email, kVendorEmail, sizeof(made.email) - 1);
        made.flags = Steinberg::PFactoryInfo::kUnicode;
        return made;
    }();
    return info;
}

namespace
{
// The two records differ in id and category alone; name, subcategories and versions are shared.
PClassInfo2 MakeClassInfo(const FUID& id, const char* category)
{
    Steinberg::TUID cid;
    id.toTUID(cid);
    // The record's vendor stays empty: the factory's vendor applies.
    return PClassInfo2(cid, PClassInfo::kManyInstances, category, kClassName, 0, kSubCategories, nullptr,
                       kClassVersion, kSdkVersion);
}
} // namespace

const PClassInfo2& GetAudioModuleClassInfo()
{
    // Fetching the id through its function builds that static first, whatever order the getters
    // are called in.
    static const PClassInfo2 info = MakeClassInfo(GetAudioModuleClassId(), kAudioModuleCategory);
    return info;
}

const PClassInfo2& GetCompatibilityClassInfo()
{
    static const PClassInfo2 info = MakeClassInfo(GetCompatibilityClassId(), kCompatibilityCategory);
    return info;
}

} // namespace Corvane::Product
