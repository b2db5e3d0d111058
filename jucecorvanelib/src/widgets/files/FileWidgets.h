#pragma once

// The file family's rows: the drop target, the file navigator, the copy block, the mini file
// browser and the sample loader.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddFilesWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
