#pragma once

// The bridge's description entry: one instrument effect with one native component.
// (GetEffectDescriptions itself is declared by the AAX layer, platform/aax/AcfEntry.h.)

#include "platform/aax/AAX_Interfaces.h"

namespace Corvane::BridgeHost
{

/// Fills one component descriptor: the eleven context fields, the property map and the
/// process procedure. Failures go to the host's assertion entry; nothing is returned.
void BridgeHost_DescribeAlgorithmComponent(platform::aax::AAX_IComponentDescriptor& component);

/// The process procedure the component registers.
void BridgeHost_AlgorithmProcess(void* const* inInstancesBegin[], const void* inInstancesEnd);

} // namespace Corvane::BridgeHost
