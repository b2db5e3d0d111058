#pragma once

// What the pack-selector popup needs of the preset browser's combo box: the text box in which
// the user types a new entry. The combo box implements it.

namespace Corvane::JuceCorvaneLib
{

class TextBox;

class IBrowserCombobox
{
public:
    virtual ~IBrowserCombobox() = default;
    /// The box for a new entry; null when the combo box has none.
    virtual TextBox* GetTextBox() const = 0;
};

} // namespace Corvane::JuceCorvaneLib
