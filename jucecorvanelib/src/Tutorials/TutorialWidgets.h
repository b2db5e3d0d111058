#pragma once

// The rows of the tutorials in a builder's tables: the player's action "tuto_action", its
// elements "tuto_focus_component", "tuto-list" and "tuto_text_display", and the editor's
// zone-drawing overlay "tuto_zones_selection".

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

void AddTutorialCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
