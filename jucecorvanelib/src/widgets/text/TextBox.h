#pragma once

// The text-entry element of the GUI: the box draws its own look through its drawable and puts a
// JUCE text editor over the text area for the typing. An explicit edit mode (entered by a click,
// a double click, keyboard focus or a slot; left by Return, Escape, a click elsewhere or a focus
// loss), input filters by data type (free text, file names, restricted names, decimal and
// hexadecimal numbers), ellipsis of long texts, colours of the editing state, named signals and
// slots. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// The colour that marks a colour attribute as not given (transparent white).
inline constexpr std::uint32_t kTextBoxUnsetColour = 0x00FFFFFFu;

/// The text-box attributes of an element, as TextBox::GetTextBoxAttribute reads them.
struct TextBoxAttribute
{
    int mDataType = 0;
    bool mEditable = false;
    bool mUseIBeamCursor = false;
    bool mShowScrollbar = false;
    int mScrollbarWidth = -1;
    bool mMultiline = false;
    bool mReturnStartsNewLine = false;
    bool mImmediateTextUpdate = true;
    int mPasswordChar = 0; ///< one UTF-16 code unit; 0: none
    int mMaxLength = 0;    ///< characters; 0: no limit
    juce::Colour mHighlightColour{kTextBoxUnsetColour};
    juce::Colour mHighlightedTextColour{kTextBoxUnsetColour};
    juce::Colour mFocusedBorderColour{kTextBoxUnsetColour};
    std::string mEmptyText;
    bool mForceEmptyText = false;
    int mDiscreteOffset = 0;
    bool mJustifyTextEditor = false;
    bool mHideEditorIfNotFocused = false;
    bool mDontEditOnSimpleClick = false;
    bool mFitToText = false;
};

/// Removes the forbidden characters from typed text and keeps the total within a maximum
/// length (JUCE's LengthAndCharacterRestriction length rule).
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    RemoveCharactersFilter(juce::String forbidden, int maxLength)
        : mForbidden(std::move(forbidden)), mMaxLength(maxLength)
    {
    }
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

private:
    juce::String mForbidden;
    int mMaxLength;
};

/// Reads a text as an unsigned 32-bit number the way the C library's unsigned conversion does
/// (leading blanks and a sign accepted, stops at the first character that does not fit, "0x"
/// accepted in base 16). No digit at all: none, with an error line; out of range: 4294967295,
/// with a warning line.
std::optional<std::uint32_t> ReadTextBoxNumber(const std::string& text, bool hex);
/// A number as a text box shows it: decimal, or "0x" and lower-case hexadecimal digits.
std::string FormatTextBoxNumber(std::uint32_t value, bool hex);

class TextBox : public DeclarativeUI::SmartComponent, public juce::TextEditor::Listener
{
public:
    /// The location that this unit's construction errors carry.
    static constexpr const char* kErrorSource = "jucecorvanelib/src/widgets/TextBox";

    enum DataType : int
    {
        kString = 0,
        kFilename = 1,
        kLimitedString = 2,
        kDec = 3,
        kHex = 4
    };

    /// Ends editing when the user presses the mouse anywhere outside the box.
    class GlobalMouseHandler : public juce::MouseListener
    {
    public:
        explicit GlobalMouseHandler(TextBox* box) : mBox(box) {}
        void mouseDown(const juce::MouseEvent& event) override;
        TextBox* mBox;
    };

    /// The accessibility handler of a text box: editable text whose value is the box's text.
    class TextBoxAH : public juce::AccessibilityHandler
    {
    public:
        explicit TextBoxAH(TextBox& box);
    };

    TextBox(const std::string& name, const TextBoxAttribute& attributes);
    ~TextBox() override;

    /// The text-box attributes of the element (and its style). Throws CException for an
    /// unknown data type, a password character that is not one UTF-16 code unit and a colour
    /// given as the unset marker.
    static TextBoxAttribute GetTextBoxAttribute(const XmlNode* element, DeclarativeUI::SShared& shared);

    // ---- own virtual operations, in their order ----
    /// Sets the text from outside: the text pipeline, the full text of an ellipsized box, the
    /// caret to the start of its line, the accessibility title.
    virtual void SetTextBoxText(const std::string& text);
    virtual void SetValidateOnFocusLoss(bool on) { mValidateOnFocusLoss = on; }
    /// The listeners' validated report; "TextValidatedSuccessfully" on success.
    virtual void NotifyValidated(bool success);
    /// The editor's accessible title becomes the box's text.
    virtual void UpdateEditorTitle();
    /// The one road by which text enters the box (filter, ellipsis, editor, notifications).
    virtual void ApplyText(const std::string& text);
    /// The listeners' text-changed report.
    virtual void NotifyTextChanged();

    // ---- operations ----
    void SetEditMode(bool editing);
    /// The editor's current text through ApplyText.
    void CommitEditorText();
    void FocusAndSelectAll();
    void MoveCaretToEnd();
    /// Commits and leaves edit mode when the editor has the focus; otherwise the caret goes to
    /// the end.
    void CommitOrMoveCaretToEnd();
    /// Commits and leaves edit mode when the editor (or a child) has the focus or the box is
    /// marked editing; nothing otherwise.
    void CommitIfEditing();
    /// Replaces the editor's input filter by a length and character restriction.
    void SetInputRestriction(int maxLength, const std::string& allowedCharacters);
    void ApplyEditModeColours(bool editing);
    /// The placeholder the editor shows while empty, in the text colour at alpha 0.7.
    void SetEmptyText(const std::string& text);
    /// As the slot "SetEditable".
    void SetEditable(bool editable);
    /// The text as the box keeps it for its data type (filtered, or the number re-written).
    std::string FilterInputText(const std::string& text, int dataType) const;
    /// Shortens the text to the editor's width, ending it with "...".
    void Ellipsize(std::string& text);

    juce::TextEditor& GetEditor() noexcept { return *mEditor; }
    const juce::TextEditor& GetEditor() const noexcept { return *mEditor; }
    int GetDataType() const noexcept { return mDataType; }
    bool IsEditing() const noexcept { return mEditing; }
    bool IsEditable() const noexcept { return mEditable; }
    bool IsEllipsized() const noexcept { return mEllipsized; }
    const std::string& GetLastFullText() const noexcept { return mLastFullText; }
    const std::string& GetEmptyText() const noexcept { return mEmptyText; }
    int GetDiscreteOffset() const noexcept { return mDiscreteOffset; }
    bool IsForcingEmptyText() const noexcept { return mForceEmptyText; }
    bool IsHidingEditorWhenNotFocused() const noexcept { return mHideEditorWhenNotFocused; }
    void SetSelectAllOnEdit(bool on) noexcept { mSelectAllOnEdit = on; }
    void SetFocusForwarding(bool on) noexcept { mFocusForwarding = on; }
    GlobalMouseHandler& GetGlobalMouseHandler() noexcept { return mGlobalMouseHandler; }
    /// True when the editor or one of its children holds the keyboard focus.
    bool EditorHasFocus() const;

    // ---- component, element and drawable overrides ----
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                               bool notify) override;
    void SetTextColour(juce::Colour colour) override;
    void SetTextFont(const juce::Font& font, bool setSize) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    const AttributesDescription& GetAttributesDescription() const override;

    // ---- editor listener ----
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

protected:
    /// Called whenever edit mode ends (Return, Escape, a click elsewhere, a focus loss, a slot).
    virtual void EditingEnded() {}
    /// The editor text becomes the empty text when it is empty and forcing is on.
    void ApplyForcedEmptyText();
    /// Shows or hides the editor (and the drawable's own text) outside edit mode: the editor
    /// only for an empty text.
    void ShowEditorForText();
    /// The drawable draws its own text or leaves it to the editor.
    void SetOwnTextShown(bool shown);

    /// Cleared while the box commits on its own behalf.
    bool mGestureAllowed = true;
    std::string mLastFullText;

private:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    /// Sets editing and its colours without the edit-mode steps; "CurrentlyEditing".
    void EnterEditingFromFocus();
    void ApplyEditorLayout();
    /// Sets a flag of the main drawable through its attribute table.
    void SetDrawableAttribute(const char* name, const AttributeValue& value);

    int mDataType = kString;
    std::unique_ptr<juce::TextEditor> mEditor;
    /// An editor that stays empty: the input filter runs on it for whole texts.
    mutable juce::TextEditor mFilterScratch;
    bool mEditable = false;
    bool mShowScrollbar = false;
    int mScrollbarWidth = -1;
    std::string mEmptyText;
    bool mForceEmptyText = false;
    bool mImmediateTextUpdate = true;
    bool mSelectAllOnEdit = true;
    bool mFocusForwarding = true;
    int mDiscreteOffset = 0;
    bool mEllipsized = false;
    bool mJustifyEditor = false;
    bool mHideEditorWhenNotFocused = false;
    bool mEditing = false;
    bool mFitToText = false;
    bool mEditOnlyOnDoubleClick = false;
    bool mValidateOnFocusLoss = false;
    bool mInWheel = false;
    juce::Colour mFocusedBorderColour{kTextBoxUnsetColour};
    juce::Colour mIdleBorderColour{kTextBoxUnsetColour};
    juce::Colour mSavedBackgroundColour{kTextBoxUnsetColour};
    GlobalMouseHandler mGlobalMouseHandler{this};

    std::unique_ptr<VoidSignal> mReturnKeyPressed;
    std::unique_ptr<VoidSignal> mEscapeKeyPressed;
    std::unique_ptr<VoidSignal> mTextEditorFocusLost;
    std::unique_ptr<IntSignal> mCurrentlyEditing;
    StringSignal mTextValidatedSuccessfully;
};

/// The text-box family's tag rows: "textbox" and "data_message_textbox" (a plain box, or one
/// bound to a parameter with "param"), "codebox".
void AddTextWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
