#pragma once

// What the builder knows of the about panel: the element named "AboutPanel" is one when it
// derives this, and the builder's about box opens it.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IAboutPanel
{
public:
    virtual ~IAboutPanel() = default;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
