#pragma once

// The rows of the tutorial player in a builder's tables: the action "tuto_action" and the
// elements "tuto_focus_component", "tuto-list" and "tuto_text_display".

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

void AddTutorialCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
