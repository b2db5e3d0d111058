#pragma once

// The item button of the browser's filter lists: a toggle button that, when editable, takes a
// new text in place through a small text box laid over it, can carry an icon at its right edge
// (the remove cross of the active filters), and shows a long text shortened in its middle while
// still reporting the whole text. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class TextBox;

class EditableButton : public Button, public MouseEnterGroup, public juce::TextEditor::Listener
{
public:
    /// Longest text the stand-alone button's editor accepts.
    static constexpr int kEditorMaxLength = 32;
    /// Side of the icon button in pixels that stands for "three quarters of the height".
    static constexpr int kAutomaticIconSize = -1;

    EditableButton(const std::string& name, bool editable);
    ~EditableButton() override;

    /// The "editablebutton" element: its toggle attributes, "editable" and
    /// "respect-text-display" (element, then style). Throws CException for a bad value.
    static EditableButton* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// An editable button opens its editor on a mouse release; turning it off ends an edit.
    void SetEditable(bool editable);
    bool IsEditable() const noexcept { return mEditable; }
    /// Keeps the button's own text display as it is while editing.
    void SetRespectTextDisplay(bool respect) noexcept { mRespectTextDisplay = respect; }
    /// The restriction handed to the editor (0: no length limit; empty: every character).
    void SetEditorRestriction(int maxLength, const std::string& characters);
    int GetEditorMaxLength() const noexcept { return mEditorMaxLength; }
    const std::string& GetEditorCharacters() const noexcept { return mEditorCharacters; }
    /// Texts longer than `length` bytes are shown shortened; 0 or less never shortens.
    void SetEllipsisLength(int length);
    /// The icon button's side in pixels; kAutomaticIconSize follows the height.
    void SetIconSize(int size) noexcept { mIconSize = size; }
    /// Marks the button as the entry element of its list (the " + " item).
    void SetAddElement(bool on) noexcept { mAddElement = on; }
    bool IsAddElement() const noexcept { return mAddElement; }

    /// A second text after the item's name (a count, a state); it widens the item in a
    /// flowing list by its width plus 18 pixels. Empty: none.
    void SetSecondaryText(const std::string& text) { mSecondaryText = text; }
    const std::string& GetSecondaryText() const noexcept { return mSecondaryText; }
    /// The width the flowing layout adds for the secondary text in the item's font; 0 without one.
    int GetSecondaryTextWidth() const;

    /// Creates the icon button once, showing the GUI's icon `glyph` (a private-use code point).
    void AddIconButton(char32_t glyph);
    /// Deletes the icon button (nothing without one).
    void RemoveIconButton();
    Button* GetIconButton() const noexcept { return mIconButton.get(); }
    /// The editor; null until the first edit.
    TextBox* GetEditor() const noexcept { return mEditor.get(); }
    bool IsEditing() const;

    /// The drawn text (shortened while the text is longer than the ellipsis length).
    virtual std::string GetShownText() const;

    // ---- drawable text ----
    void SetText(const std::string& text) override;
    /// The whole text, also while the drawn one is shortened.
    std::string GetText() const override;

    // ---- component and element overrides ----
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateChildrenBounds() override;

    // ---- editor listener ----
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    /// The text shown for `text` under an ellipsis length: whole up to `length` bytes (and for a
    /// length of 4 or less), else its head, "..." and its last 4 bytes, cut at character
    /// boundaries so that no UTF-8 sequence is split.
    static std::string Shorten(const std::string& text, int length);

protected:
    void MouseEnteredGroup(const juce::MouseEvent& event) override;
    void MouseExitedGroup(const juce::MouseEvent& event) override;

private:
    void CreateEditor();
    /// The editor's own handling of the key or focus loss, then the button's text (when taken)
    /// becomes the typed text, editing ends and the button is off.
    void FinishEditing(juce::TextEditor& editor, void (TextBox::*ownHandling)(juce::TextEditor&), bool takeText);
    void EndEditing();
    /// The off-state text colour, the current one while none was given.
    juce::Colour OffStateTextColour() const;
    /// The hover text colour, that of the hover drawable while none was given.
    juce::Colour HoverTextColour();
    /// The text area's left edge, truncated.
    int TextAreaX() const;

    std::unique_ptr<TextBox> mEditor;
    std::unique_ptr<Button> mIconButton;
    int mEllipsisLength = 0;
    std::string mFullText;
    std::string mSecondaryText;
    bool mSettingText = false;
    int mEditorMaxLength = 0;
    std::string mEditorCharacters;
    bool mEditable;
    bool mRespectTextDisplay = false;
    int mIconSize = kAutomaticIconSize;
    bool mAddElement = false;
};

} // namespace Corvane::JuceCorvaneLib
