#pragma once

// The legacy velocity-curve editor and parametric-EQ display as rows of a builder's tag table.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class UIBuilder;

/// Adds the "velocitycurveeditor", "browsablevelocityeditor" and "param-eq" rows to `builder`'s tag table: a
/// builder whose GUI files use the legacy widgets calls it once. "velocitycurveeditor" and "param-eq" build
/// the legacy widget only in a legacy slot GUI (`UIBuilder::IsLegacySlotGui`), the standard one elsewhere; a
/// "browsablevelocityeditor" therefore binds its curve editor only there.
void AddLegacyWidgetCreators(UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
