#pragma once

// The legacy velocity-curve editor and parametric-EQ display as rows of a builder's tag table.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class UIBuilder;

/// Adds the "velocitycurveeditor", "browsablevelocityeditor" and "param-eq" rows to `builder`'s tag table: a builder whose
/// GUI files use the legacy widgets calls it once. "param-eq" builds the legacy display only in a legacy slot GUI
/// (`UIBuilder::IsLegacySlotGui`), the standard editor elsewhere.
void AddLegacyWidgetCreators(UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
