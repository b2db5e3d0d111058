#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/Utf8Text.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{
constexpr const char* kTextBoxSource = TextBox::kErrorSource;
constexpr const char* kAttributeLocation = "Corvane::JuceCorvaneLib::TextBox::GetTextBoxAttribute";
constexpr const char* kFilenameForbidden = "\\/:*?\"<>|";
constexpr const char* kLimitedStringAllowed =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
constexpr const char* kDecAllowed = "0123456789";
constexpr const char* kHexAllowed = "0123456789ABCDEFabcdefx";
/// The left indent of a single-line editor; its top indent centres the text.
constexpr int kSingleLineIndent = 4;
/// Added to the text width when the box fits its width to its text.
constexpr int kFitToTextMargin = 30;

/// An expression attribute truncated to an int (limited to the int range); the fallback when absent.
int TruncatedAttribute(const char* name, const XmlNode* element, const XmlNode* style, const SShared& shared,
                       int fallback)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(name, element, style, shared.mDoubleConstants);
    if (!value || std::isnan(*value))
        return fallback;
    return static_cast<int>(std::clamp(std::trunc(*value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

/// The digit's value in base 16 (so also in base 10); -1 for any other character.
int DigitValue(char c)
{
    return juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(static_cast<unsigned char>(c)));
}
} // namespace

// ---- numbers and filters ------------------------------------------------------------------

std::optional<std::uint32_t> ReadTextBoxNumber(const std::string& text, bool hex)
{
    const unsigned base = hex ? 16u : 10u;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // "0x" counts as a prefix only when a hexadecimal digit follows; otherwise its 0 is the number.
    if (hex && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool digits = false;
    bool tooBig = false;
    // A character that is no digit gives -1, which as unsigned is above every base.
    for (; i < text.size() && static_cast<unsigned>(DigitValue(text[i])) < base; ++i)
    {
        digits = true;
        value = value * base + static_cast<unsigned>(DigitValue(text[i]));
        if (value > 0xFFFFFFFFull)
        {
            tooBig = true;
            value = 0xFFFFFFFFull; // keeps the product bounded while the remaining digits are read
        }
    }
    if (!digits)
    {
        CLOG("gui", CLog::kError, std::string("the text entered in textbox is non ") + (hex ? "hexa" : "") +
                                      "decimal : " + text);
        return std::nullopt;
    }
    if (tooBig)
    {
        CLOG("gui", CLog::kWarning, "the integer entered in textbox is too big : " + text + ".");
        return 0xFFFFFFFFu;
    }
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

std::string FormatTextBoxNumber(std::uint32_t value, bool hex)
{
    if (!hex)
        return std::to_string(value);
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

juce::String RemoveCharactersFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    juce::String text = newInput.removeCharacters(mForbidden);
    if (mMaxLength > 0)
        text = text.substring(0, mMaxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength()));
    return text;
}

// ---- the attribute reader -----------------------------------------------------------------

TextBoxAttribute TextBox::GetTextBoxAttribute(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string node(XmlName(element));
    const auto find = [&](const char* name) { return FindAttribute(name, element, style); };
    const auto boolean = [&](const char* name, bool fallback) {
        const XmlAttribute* attribute = find(name);
        return attribute == nullptr ? fallback : GetBoolAttributeOrConstant(attribute, node, shared.mDoubleConstants);
    };
    const auto colour = [&](const char* name, int line) {
        const XmlAttribute* attribute = find(name);
        if (attribute == nullptr)
            return juce::Colour(kTextBoxUnsetColour);
        const juce::Colour value = GetColourFromAttribute(attribute, shared);
        if (value.getARGB() == kTextBoxUnsetColour)
            throw CException("Cannot use transparentwhite colour for attribute " + std::string(name) +
                                 " on component " + node + " as it is the default value",
                             kAttributeLocation, line);
        return value;
    };

    TextBoxAttribute a;
    if (const XmlAttribute* type = find("data-type"))
    {
        const std::string value(AttributeText(type));
        static const char* const names[] = {"string", "filename", "limited-string", "dec", "hex"};
        const auto it = std::find(std::begin(names), std::end(names), value);
        if (it == std::end(names))
            throw CException(node + ": unknown data type '" + value + "'", kTextBoxSource, __LINE__);
        a.mDataType = static_cast<int>(it - std::begin(names));
    }
    if (const XmlAttribute* password = find("password-char"))
    {
        const juce::String text = Utf8ToJuce(shared.SubstituteConstants(AttributeText(password)));
        const juce::CharPointer_UTF16 units = text.toUTF16();
        if (units.sizeInBytes() != 2 * sizeof(juce::CharPointer_UTF16::CharType)) // one unit and the terminator
            throw CException(node + ": password-char: must be only one unicode character.", kTextBoxSource,
                             __LINE__);
        a.mPasswordChar = static_cast<int>(*units.getAddress());
    }
    a.mEditable = boolean("editable", a.mEditable);
    if (a.mEditable)
        a.mUseIBeamCursor = boolean("use-ibeam-cursor", a.mUseIBeamCursor);
    a.mFitToText = boolean("fit-to-text", a.mFitToText);
    a.mShowScrollbar = boolean("show-scrollbar", a.mShowScrollbar);
    a.mScrollbarWidth = TruncatedAttribute("scrollbar-width", element, style, shared, a.mScrollbarWidth);
    a.mMaxLength = TruncatedAttribute("max-length", element, style, shared, a.mMaxLength);
    if (find("multiline") != nullptr)
    {
        a.mMultiline = boolean("multiline", a.mMultiline);
        a.mReturnStartsNewLine = boolean("return-starts-new-line", a.mReturnStartsNewLine);
    }
    a.mImmediateTextUpdate = boolean("immediate-text-update", a.mImmediateTextUpdate);
    a.mHighlightColour = colour("highlight-color", __LINE__);
    a.mHighlightedTextColour = colour("highlighted-text-color", __LINE__);
    a.mFocusedBorderColour = colour("focused-border-color", __LINE__);
    if (const XmlAttribute* empty = find("empty-text"))
        a.mEmptyText = shared.SubstituteConstants(AttributeText(empty));
    a.mDontEditOnSimpleClick = boolean("dont-edit-on-simple-click", a.mDontEditOnSimpleClick);
    a.mDiscreteOffset = XMLUtils::GetAttributeInt("discrete-offset", element, style, 0, shared.mDoubleConstants, INT_MAX);
    a.mJustifyTextEditor = boolean("justify-text-editor", a.mJustifyTextEditor);
    a.mHideEditorIfNotFocused = boolean("hide-editor-if-not-focused", a.mHideEditorIfNotFocused);
    a.mForceEmptyText = boolean("force-empty-text", a.mForceEmptyText);
    return a;
}

// ---- construction -------------------------------------------------------------------------

TextBox::TextBox(const std::string& name, const TextBoxAttribute& a)
    : SmartComponent(name), mDataType(a.mDataType), mEditor(std::make_unique<juce::TextEditor>(Utf8ToJuce(name + " TextEditor"))),
      mEditable(a.mEditable), mShowScrollbar(a.mShowScrollbar), mScrollbarWidth(a.mScrollbarWidth),
      mEmptyText(a.mEmptyText), mForceEmptyText(a.mForceEmptyText), mImmediateTextUpdate(a.mImmediateTextUpdate),
      mDiscreteOffset(a.mDiscreteOffset), mJustifyEditor(a.mJustifyTextEditor),
      mHideEditorWhenNotFocused(a.mHideEditorIfNotFocused), mFitToText(a.mFitToText),
      mEditOnlyOnDoubleClick(a.mDontEditOnSimpleClick), mFocusedBorderColour(a.mFocusedBorderColour)
{
    mSavedBackgroundColour = Background().GetColour();

    mGestureAllowed = false;
    if (!mEditable)
    {
        CommitEditorText();
        SetEditMode(false);
    }
    mGestureAllowed = true;
    mEditor->setEnabled(mEditable);
    enablementChanged();

    addAndMakeVisible(*mEditor);
    mEditor->setPopupMenuEnabled(false);
    mEditor->addListener(this);
    // The box forwards the mouse and hands the focus over itself.
    mEditor->setInterceptsMouseClicks(false, false);
    mEditor->setWantsKeyboardFocus(false);

    switch (mDataType)
    {
    case kFilename:
        mEditor->setInputFilter(new RemoveCharactersFilter(kFilenameForbidden, a.mMaxLength), true);
        break;
    case kLimitedString:
        mEditor->setInputRestrictions(a.mMaxLength, kLimitedStringAllowed);
        break;
    case kDec:
        mEditor->setInputRestrictions(a.mMaxLength, kDecAllowed);
        break;
    case kHex:
        mEditor->setInputRestrictions(a.mMaxLength, kHexAllowed);
        break;
    default:
        mEditor->setInputRestrictions(a.mMaxLength, {});
        break;
    }

    if (a.mPasswordChar != 0)
        mEditor->setPasswordCharacter(static_cast<juce::juce_wchar>(a.mPasswordChar));
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                         juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        mEditor->setColour(id, juce::Colour(0x00000000u));
    mEditor->setScrollbarsShown(mShowScrollbar);
    if (mScrollbarWidth != -1)
        mEditor->setScrollBarThickness(mScrollbarWidth);

    SetBackgroundColour(juce::Colour(0xFF000000u));
    Text().SetTextColour(juce::Colour(0xFFFFFFFFu));
    SetBorderColour(juce::Colour(0xFFFFFFFFu));

    if (a.mHighlightColour.getARGB() != kTextBoxUnsetColour)
        mEditor->setColour(juce::TextEditor::highlightColourId, a.mHighlightColour);
    if (a.mHighlightedTextColour.getARGB() != kTextBoxUnsetColour)
        mEditor->setColour(juce::TextEditor::highlightedTextColourId, a.mHighlightedTextColour);

    mEditor->setMultiLine(a.mMultiline, true);
    mEditor->setReturnKeyStartsNewLine(a.mReturnStartsNewLine);
    SetEditMode(false);
    mEditor->setEscapeAndReturnKeysConsumed(false);

    RegisterSignal("TextValidatedSuccessfully", &mTextValidatedSuccessfully);
    if (a.mUseIBeamCursor)
        setMouseCursor(juce::MouseCursor::IBeamCursor);
    juce::Desktop::getInstance().addGlobalMouseListener(&mGlobalMouseHandler);
}

TextBox::~TextBox()
{
    mEditor->removeListener(this);
    mReturnKeyPressed.reset();
    mEscapeKeyPressed.reset();
    mTextEditorFocusLost.reset();
    mCurrentlyEditing.reset();
    mGlobalMouseHandler.mBox = nullptr;
    juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalMouseHandler);
    // Taken out first: a focused editor gives its focus away, which this box is told of.
    removeChildComponent(mEditor.get());
    mEditor.reset();
}

// ---- the text pipeline --------------------------------------------------------------------

bool TextBox::EditorHasFocus() const
{
    return mEditor && mEditor->hasKeyboardFocus(true);
}

void TextBox::ApplyText(const std::string& input)
{
    // Text set from a preset, a host state or a model may carry a cut character.
    const std::string text = RepairUtf8(input);
    const std::string old = GetText();
    if (text != old)
        Text().SetText(FilterInputText(text, mDataType));
    const std::string stored = GetText();
    std::string shown = stored;
    if (mEditable && EditorHasFocus())
        shown = text;
    else
    {
        mEllipsized = false;
        if (Text().GetEllipsize())
            Ellipsize(shown);
    }
    mEditor->setText(Utf8ToJuce(shown), false);
    if (mHideEditorWhenNotFocused && !mEditing)
        ShowEditorForText();
    if (stored != old)
    {
        const juce::Component::SafePointer<TextBox> self(this);
        repaint();
        NotifyTextChanged();
        if (self == nullptr)
            return;
        EmitTextChanged(stored);
        if (self == nullptr)
            return;
    }
    if (mFitToText)
        FitWidthToText(shown, kFitToTextMargin);
}

std::string TextBox::FilterInputText(const std::string& text, int dataType) const
{
    if (text.empty())
        return {};
    if (dataType == kDec || dataType == kHex)
    {
        const std::optional<std::uint32_t> value = ReadTextBoxNumber(text, dataType == kHex);
        if (!value)
            return {};
        return FormatTextBoxNumber(*value, dataType == kHex);
    }
    juce::TextEditor::InputFilter* filter = mEditor->getInputFilter();
    if (filter == nullptr)
        return text;
    return filter->filterNewText(mFilterScratch, Utf8ToJuce(text)).toStdString();
}

void TextBox::Ellipsize(std::string& text)
{
    const juce::Font font = mEditor->getFont();
    const float width = static_cast<float>(mEditor->getWidth());
    const juce::String full = Utf8ToJuce(text);
    const auto fits = [&](int characters) {
        return std::ceil(font.getStringWidthFloat(full.substring(0, characters))) <= width;
    };
    if (full.isEmpty() || fits(full.length()))
        return;
    // The longest prefix that fits, found by bisection: [0, fitting] fits, (tooLong, ...] not.
    int fitting = 0;
    int tooLong = full.length();
    while (tooLong - fitting > 1)
    {
        const int middle = fitting + (tooLong - fitting) / 2;
        (fits(middle) ? fitting : tooLong) = middle;
    }
    const juce::String fitted = full.substring(0, fitting);
    text = ((fitted.length() >= 3 ? fitted.dropLastCharacters(3) : fitted) + "...").toStdString();
    mEllipsized = true;
}

void TextBox::CommitEditorText()
{
    ApplyText(mEditor->getText().toStdString());
}

void TextBox::SetTextBoxText(const std::string& text)
{
    const juce::Component::SafePointer<TextBox> self(this);
    ApplyText(text);
    if (self == nullptr)
        return;
    if (Text().GetEllipsize())
        mLastFullText = text;
    mEditor->moveCaretToStartOfLine(false);
    setTitle(Utf8ToJuce(GetText()));
}

void TextBox::NotifyTextChanged()
{
    ForEachListener([this](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentTextChanged(this); });
}

void TextBox::NotifyValidated(bool success)
{
    if (!ForEachListener([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentTextValidated(this, success); }))
        return;
    if (success)
        mTextValidatedSuccessfully(GetText());
}

void TextBox::UpdateEditorTitle()
{
    mEditor->setTitle(Utf8ToJuce(GetText()));
}

// ---- edit mode ----------------------------------------------------------------------------

void TextBox::SetOwnTextShown(bool shown)
{
    SetDrawableAttribute("text-display", AttributeValue(shown));
}

void TextBox::ShowEditorForText()
{
    const bool show = GetText().empty();
    mEditor->setVisible(show);
    SetOwnTextShown(!show);
}

void TextBox::SetEditMode(bool editing)
{
    const juce::Component::SafePointer<TextBox> self(this);
    mEditing = editing;
    ApplyEditModeColours(editing);
    if (mHideEditorWhenNotFocused)
    {
        const bool show = editing || mEditor->getText().isEmpty();
        mEditor->setVisible(show);
        SetOwnTextShown(!show);
        if (!editing && mEditor->isVisible())
            mEditor->giveAwayKeyboardFocus();
    }
    if (editing && mSelectAllOnEdit)
        FocusAndSelectAll();
    if (self == nullptr)
        return;
    Emit(mCurrentlyEditing, editing ? 1 : 0);
    if (self != nullptr && !editing)
        EditingEnded();
}

void TextBox::ApplyEditModeColours(bool editing)
{
    if (editing)
    {
        SetBorderColour(mFocusedBorderColour);
        const bool set = mFocusedBorderColour.getARGB() != kTextBoxUnsetColour;
        mEditor->setColour(juce::CaretComponent::caretColourId, set ? mFocusedBorderColour : Text().GetTextColour());
    }
    else
        SetBorderColour(mIdleBorderColour);
    repaint();
}

void TextBox::FocusAndSelectAll()
{
    SmartComponent::focusGained(focusChangedDirectly);
    UpdateEditorTitle();
    mEditor->setWantsKeyboardFocus(true);
    mEditor->grabKeyboardFocus();
    mEditor->setWantsKeyboardFocus(false);
    mEditor->selectAll();
}

void TextBox::EnterEditingFromFocus()
{
    mEditing = true;
    Emit(mCurrentlyEditing, 1);
    mEditor->setVisible(true);
    SetOwnTextShown(false);
}

void TextBox::MoveCaretToEnd()
{
    if (!mEditable || !isEnabled())
        return;
    mEditor->moveCaretToEnd();
    repaint();
}

void TextBox::CommitOrMoveCaretToEnd()
{
    if (EditorHasFocus())
    {
        CommitEditorText();
        SetEditMode(false);
    }
    else
        MoveCaretToEnd();
}

void TextBox::CommitIfEditing()
{
    if (!EditorHasFocus() && !IsEditing())
        return;
    const juce::Component::SafePointer<TextBox> self(this);
    CommitEditorText();
    if (self != nullptr)
        SetEditMode(false);
}

void TextBox::SetInputRestriction(int maxLength, const std::string& allowedCharacters)
{
    mEditor->setInputRestrictions(maxLength, Utf8ToJuce(allowedCharacters));
}

void TextBox::SetEmptyText(const std::string& text)
{
    mEmptyText = text;
    mEditor->setTextToShowWhenEmpty(Utf8ToJuce(text), Text().GetTextColour().withAlpha(static_cast<juce::uint8>(178)));
}

void TextBox::SetEditable(bool editable)
{
    mGestureAllowed = false;
    if (!editable)
    {
        CommitEditorText();
        SetEditMode(false);
    }
    mGestureAllowed = true;
    mEditor->setEnabled(editable);
    mEditable = editable;
    enablementChanged();
}

void TextBox::ApplyForcedEmptyText()
{
    if (mForceEmptyText && mEditor->isEmpty())
        mEditor->setText(Utf8ToJuce(mEmptyText), true);
}

// ---- mouse --------------------------------------------------------------------------------

void TextBox::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<TextBox> self(this);
    SmartComponent::mouseDown(event);
    if (self == nullptr || !mEditable || (!isEnabled() && !IsReactingWhenDisabled()))
        return;
    if (isShowing())
        FocusAndSelectAll();
    if (Text().GetEllipsize())
        ApplyText(mLastFullText);
    if (self == nullptr)
        return;
    if (!mEditOnlyOnDoubleClick)
        SetEditMode(true);
    if (self == nullptr)
        return;
    mEditor->mouseDown(event.getEventRelativeTo(mEditor.get()));
    repaint();
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<TextBox> self(this);
    SmartComponent::mouseDoubleClick(event);
    // Unlike the press, a double click does nothing on a disabled box, whether or not the box
    // reacts to the mouse while disabled.
    if (self == nullptr || !mEditable || !isEnabled())
        return;
    mEditing = true;
    ApplyEditModeColours(true);
    if (mHideEditorWhenNotFocused)
    {
        mEditor->setVisible(true);
        SetOwnTextShown(false);
    }
    if (mSelectAllOnEdit)
        FocusAndSelectAll();
    Emit(mCurrentlyEditing, 1);
    if (self == nullptr)
        return;
    const juce::String text = mEditor->getText();
    const int caret = mEditor->getCaretPosition();
    const int lineStart = text.substring(0, caret).lastIndexOfChar('\n') + 1;
    mEditor->setHighlightedRegion({lineStart, text.length()});
    repaint();
}

void TextBox::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mEditable && isEnabled() && mEditor->isEnabled() && !mEditor->isReadOnly() && mEditor->isCaretVisible())
        mEditor->mouseDrag(event.getEventRelativeTo(mEditor.get()));
}

void TextBox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The editor passes a wheel event it does not use up to its parent, this box.
    if (mInWheel)
        return;
    SmartComponent::mouseWheelMove(event, wheel);
    if (!mShowScrollbar)
        return;
    mInWheel = true;
    mEditor->mouseWheelMove(event.getEventRelativeTo(mEditor.get()), wheel);
    mInWheel = false;
}

void TextBox::GlobalMouseHandler::mouseDown(const juce::MouseEvent& event)
{
    if (mBox == nullptr)
        return;
    if (event.mouseWasDraggedSinceMouseDown() && !mBox->GetEditor().getHighlightedRegion().isEmpty())
        return;
    // The editor takes no clicks: a press on the box lands on the box itself.
    if (event.originalComponent == mBox)
        return;
    if (mBox->EditorHasFocus() || mBox->IsEditing())
    {
        mBox->SetValidateOnFocusLoss(true);
        mBox->SetEditMode(false);
    }
}

// ---- keys and focus -----------------------------------------------------------------------

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    if (mImmediateTextUpdate)
    {
        mLastFullText = mEditor->getText().toStdString();
        CommitEditorText();
    }
    else if (Text().GetEllipsize())
        mLastFullText = mEditor->getText().toStdString();
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!mEditor->isEnabled() || mEditor->getReturnKeyStartsNewLine())
        return;
    const juce::Component::SafePointer<TextBox> self(this);
    ApplyForcedEmptyText();
    CommitEditorText();
    if (self == nullptr)
        return;
    SetEditMode(false);
    if (self == nullptr)
        return;
    Emit(mReturnKeyPressed);
    if (self == nullptr)
        return;
    NotifyValidated(true);
    if (self == nullptr)
        return;
    ForEachListener([this](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentReturnKey(this); });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor->isEnabled())
        return;
    const juce::Component::SafePointer<TextBox> self(this);
    mEditor->setText(Utf8ToJuce(GetText()), false);
    NotifyTextChanged();
    if (self == nullptr)
        return;
    SetEditMode(false);
    if (self == nullptr)
        return;
    Emit(mEscapeKeyPressed);
    if (self != nullptr)
        NotifyValidated(false);
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    const juce::Component::SafePointer<TextBox> self(this);
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool elsewhere = focused != this && focused != mEditor.get();
    if (elsewhere)
    {
        mEditing = false;
        Emit(mCurrentlyEditing, 0);
        if (self == nullptr)
            return;
    }
    ApplyForcedEmptyText();
    CommitEditorText();
    if (self == nullptr)
        return;
    if (mValidateOnFocusLoss)
    {
        mValidateOnFocusLoss = false;
        NotifyValidated(true);
        if (self == nullptr)
            return;
    }
    Emit(mTextEditorFocusLost);
    if (self != nullptr && elsewhere)
        EditingEnded();
}

void TextBox::focusGained(FocusChangeType cause)
{
    if (mFocusForwarding)
    {
        if (mHideEditorWhenNotFocused && !(mEditor->isVisible() && EditorHasFocus()))
            EnterEditingFromFocus();
        FocusAndSelectAll();
    }
    SmartComponent::focusGained(cause);
}

void TextBox::focusOfChildComponentChanged(FocusChangeType)
{
    if (!mEditor)
        return;
    if (mEditable && isEnabled() && EditorHasFocus())
        ApplyEditModeColours(true);
    else
    {
        ApplyEditModeColours(false);
        const int caret = mEditor->getCaretPosition();
        mEditor->setHighlightedRegion({caret, caret});
    }
}

// ---- layout and look ----------------------------------------------------------------------

void TextBox::SetDrawableAttribute(const char* name, const AttributeValue& value)
{
    const AttributeInfo& info = ADrawable::GetAttributesDescription().GetAttributeInfo(name);
    info.mSetter(static_cast<ADrawable&>(*this), value);
}

void TextBox::ApplyEditorLayout()
{
    juce::Rectangle<int> area = Text().GetBounds().getSmallestIntegerContainer();
    if (area.isEmpty())
        area = getLocalBounds();
    mEditor->setBounds(area);
    const juce::Font font = Text().GetFont();
    if (!mEditor->isMultiLine())
    {
        mEditor->setBorder(juce::BorderSize<int>(0));
        mEditor->setIndents(kSingleLineIndent, (area.getHeight() - static_cast<int>(font.getHeight())) / 2);
    }
    mEditor->applyFontToAllText(font);
}

void TextBox::UpdateAfterChildrenLoading()
{
    SetOwnTextShown(false);
    if (mEditor->isMultiLine() && Text().GetLayoutMode() == TextDrawable::kSingleLine)
        Text().SetLayoutMode(TextDrawable::kMultiLine);
    mEditor->setBounds(Text().GetBounds().getSmallestIntegerContainer());
    mEditor->setColour(juce::TextEditor::textColourId, Text().GetTextColour());
    mEditor->applyColourToAllText(Text().GetTextColour());
    mEditor->applyFontToAllText(Text().GetFont());
    if (mJustifyEditor)
        mEditor->setJustification(juce::Justification(Text().GetJustification()));
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    mIdleBorderColour = GetBorderFlag() ? Border().GetColour() : juce::Colour(kTextBoxUnsetColour);
    SetBorderFlag(true);
    mSavedBackgroundColour = Background().GetColour();
    ApplyEditorLayout();
    enablementChanged();
}

void TextBox::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mEditor)
        ApplyEditorLayout();
}

void TextBox::enablementChanged()
{
    const bool active = mEditable && (isEnabled() || IsReactingWhenDisabled());
    SetBackgroundColour(active ? mSavedBackgroundColour : GetDisabledColour());
    SmartComponent::enablementChanged();
}

void TextBox::SetTextColour(juce::Colour colour)
{
    Text().SetTextColour(colour);
    if (!mEditor)
        return;
    mEditor->setColour(juce::TextEditor::textColourId, colour);
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    mEditor->applyColourToAllText(colour);
    repaint();
}

void TextBox::SetTextFont(const juce::Font& font, bool setSize)
{
    Text().SetFont(font);
    if (setSize)
        Text().SetFontSize(font.getHeight() * font.getTypefacePtr()->getHeightToPointsFactor());
    if (mEditor)
        mEditor->applyFontToAllText(Text().GetFont());
}

void TextBox::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                    const std::string& help, bool notify)
{
    mEditor->setTitle(Utf8ToJuce(title));
    mEditor->setDescription(Utf8ToJuce(description));
    mEditor->setHelpText(Utf8ToJuce(help));
    if (notify)
        if (auto* handler = mEditor->getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    SmartComponent::SetAccessibilityTexts(title, description, help, notify);
}

// ---- accessibility ------------------------------------------------------------------------

namespace
{
class TextBoxValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextBoxValue(TextBox& box) : mBox(box) {}
    bool isReadOnly() const override { return !mBox.IsEditable(); }
    juce::String getCurrentValueAsString() const override { return Utf8ToJuce(mBox.GetText()); }
    void setValueAsString(const juce::String& value) override { mBox.SetTextBoxText(value.toStdString()); }

private:
    TextBox& mBox;
};
} // namespace

TextBox::TextBoxAH::TextBoxAH(TextBox& box)
    : juce::AccessibilityHandler(box, juce::AccessibilityRole::editableText, juce::AccessibilityActions(),
                                 Interfaces(std::make_unique<TextBoxValue>(box)))
{
}

std::unique_ptr<juce::AccessibilityHandler> TextBox::createAccessibilityHandler()
{
    return std::make_unique<TextBoxAH>(*this);
}

// ---- signals, slots and attributes --------------------------------------------------------

bool TextBox::CreateSignal(const std::string& name)
{
    if (name == "ReturnKeyPressed")
        return RegisterOwnedSignal(name, mReturnKeyPressed);
    if (name == "EscapeKeyPressed")
        return RegisterOwnedSignal(name, mEscapeKeyPressed);
    if (name == "TextEditorFocusLost")
        return RegisterOwnedSignal(name, mTextEditorFocusLost);
    if (name == "CurrentlyEditing")
        return RegisterOwnedSignal(name, mCurrentlyEditing);
    return SmartComponent::CreateSignal(name);
}

bool TextBox::CreateSlot(const std::string& name)
{
    if (name == "SetTextBoxText")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetTextBoxText(text); });
        return true;
    }
    if (name == "SetEditable")
    {
        RegisterSlot<void(int)>(name, [this](int editable) { SetEditable(editable != 0); });
        return true;
    }
    if (name == "OpenEditor")
    {
        RegisterSlot<void(int)>(name, [this](int open) { SetEditMode(open != 0); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

const AttributesDescription& TextBox::GetAttributesDescription() const
{
    static const AttributesDescription description = [this] {
        using T = TextBox;
        using DeclarativeUI::AddAccessorAttribute;
        AttributesDescription d("textbox", SmartComponent::GetAttributesDescription());
        const juce::Colour unset(kTextBoxUnsetColour);
        AddAccessorAttribute<T>(
            d, "editable", AttributeValue(false),
            [](const T& t) { return t.mEditable && (t.isEnabled() || t.IsReactingWhenDisabled()); },
            [](T& t, bool on) { t.SetEditable(on); });
        AddAccessorAttribute<T>(
            d, "show-scrollbar", AttributeValue(false), [](const T& t) { return t.mShowScrollbar; },
            [](T& t, bool on) {
                t.mShowScrollbar = on;
                t.mEditor->setScrollbarsShown(on);
            });
        const auto editorColour = [&d, unset](const char* name, int colourId) {
            AddAccessorAttribute<T>(
                d, name, AttributeValue(unset), [colourId](const T& t) { return t.mEditor->findColour(colourId); },
                [colourId](T& t, juce::Colour c) { t.mEditor->setColour(colourId, c); });
        };
        editorColour("highlight-color", juce::TextEditor::highlightColourId);
        editorColour("highlighted-text-color", juce::TextEditor::highlightedTextColourId);
        AddAccessorAttribute<T>(
            d, "focused-border-color", AttributeValue(unset), [](const T& t) { return t.mFocusedBorderColour; },
            [](T& t, juce::Colour c) { t.mFocusedBorderColour = c; });
        AddAccessorAttribute<T>(
            d, "multiline", AttributeValue(false), [](const T& t) { return t.mEditor->isMultiLine(); },
            [](T& t, bool on) { t.mEditor->setMultiLine(on, true); });
        AddAccessorAttribute<T>(
            d, "return-starts-new-line", AttributeValue(false),
            [](const T& t) { return t.mEditor->getReturnKeyStartsNewLine(); },
            [](T& t, bool on) { t.mEditor->setReturnKeyStartsNewLine(on); });
        AddAccessorAttribute<T>(
            d, "immediate-text-update", AttributeValue(true), [](const T& t) { return t.mImmediateTextUpdate; },
            [](T& t, bool on) { t.mImmediateTextUpdate = on; });
        AddAccessorAttribute<T>(
            d, "empty-text", AttributeValue(std::string()), [](const T& t) { return t.mEmptyText; },
            [](T& t, std::string text) { t.SetEmptyText(text); });
        AddAccessorAttribute<T>(
            d, "discrete-offset", AttributeValue(int64_t{0}), [](const T& t) { return t.mDiscreteOffset; },
            [](T& t, int offset) { t.mDiscreteOffset = offset; });
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib
