#pragma once

#include "basictools/common/Version.h"
#include "processor/hammercore/DsplibProcessor.h"
#include "processor/hammercore/HammerCore.h"
#include "processor/interface/ProcessorBoundary.h"

namespace Corvane::Processor
{

/// The processor the factory creates: the rivoz processor behind the newest interface.
using HammerCoreProcessor = DsplibProcessor<HammerCore, 1>;

/// The factory `GetProcessorFactory` returns: its three texts (version, vendor, product) sit
/// at fixed offsets, where the host reads them.
class HammerCoreFactory final : public ProcessorFactoryBase
{
public:
    static constexpr const char* kVersionText = kProductVersionText;
    static constexpr const char* kVendorText = "Corvane";
    static constexpr const char* kProductText = "Tessaro3";

    HammerCoreFactory() noexcept;
    ~HammerCoreFactory() override;

    int32_t GetInterfaceVersion() override;
    /// A new processor, or null when it cannot be built (no storage, or a failure while the
    /// engine is set up); never throws into the host.
    IProcessor* CreateProcessor() override;
};

} // namespace Corvane::Processor
