#pragma once

// The empty feature: no state, no attributes, no hooks. A slider composed with it behaves
// exactly as its view.

namespace Corvane::JuceCorvaneLib
{

struct WithNoFeature
{
};

} // namespace Corvane::JuceCorvaneLib
