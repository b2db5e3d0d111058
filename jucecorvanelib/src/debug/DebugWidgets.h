#pragma once

// The pieces every panel of the debug tool is made of: its buttons, its panel titles and the
// labelled one-line text field of its rows.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{
class Button;
}

namespace Corvane::JuceCorvaneLib::Debug
{

using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;

/// A debug tool button (a toggle one with `toggle`): popup-menu colours, on colour FF00BCFA,
/// hit over its whole area; `listener` is registered on it and it is shown in `parent`, which
/// does not own it.
std::unique_ptr<Button> CreateDebugButton(SmartComponent& parent, ISmartComponentListener& listener,
                                          const std::string& name, const std::string& text, bool toggle = false);

/// Styles a panel title (popup-menu text colour, font size 16, `text`) and shows it in `parent`.
void MakeDebugTitle(SmartComponent& title, SmartComponent& parent, const std::string& text);

/// One row of a debug panel: the attribute name as a label (0, 0, 100, 40) and a text field
/// (100, 10, 250, 20). Its parent sets its own bounds; rows are found by their name.
class ComponentAttributeEditor : public SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& attributeName);
    ~ComponentAttributeEditor() override;
    ComponentAttributeEditor(const ComponentAttributeEditor&) = delete;
    ComponentAttributeEditor& operator=(const ComponentAttributeEditor&) = delete;

    SmartComponent& GetLabel() noexcept { return mLabel; }
    juce::TextEditor& GetField() noexcept { return mField; }
    /// The field's text, as typed.
    std::string GetFieldText() const;
    /// Replaces the field's text, telling its listeners.
    void SetFieldText(const std::string& text);

private:
    SmartComponent mLabel;
    juce::TextEditor mField;
};

} // namespace Corvane::JuceCorvaneLib::Debug
