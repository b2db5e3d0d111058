/*
 * Runs in-place editing, middle shortening and the icon of a list item button. A mouse release
 * lets the base button react first, then lays a text box, made on the first edit, over the text
 * area. The button listens to the box's editor in the box's place and hands each event on; Return
 * and focus loss take the typed text, Escape drops it, and all three hide the box and switch the
 * button off. With an ellipsis length set, the whole text is kept beside the drawn one, and
 * GetText chooses between them. UpdateChildrenBounds places both the box and the icon, so it runs
 * whenever either is added.
 */
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The last bytes kept after the ellipsis.
constexpr std::size_t kEllipsisTail = 4;
/// The remove cross is drawn smaller than other icons.
constexpr float kCrossFactor = 0.6f;

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 masks to 0x80 and is one, the letter 'a'
// (0x61) masks to 0x40 and is not.
bool IsContinuationByte(char c) noexcept
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

} // namespace

EditableButton::EditableButton(const std::string& name, bool editable)
    : Button(name, true), MouseEnterGroup(static_cast<juce::Component&>(*this)), mEditable(editable)
{
}

EditableButton::~EditableButton()
{
    if (mEditor)
    {
        // The listener goes first, so that taking a focused box off the button cannot call back
        // into a button that is being destroyed.
        mEditor->GetEditor().removeListener(this);
        removeChildComponent(mEditor.get());
    }
}

EditableButton* EditableButton::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const ButtonToggleAttributes toggles = GetToggleAttribute(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string nodeName(XmlName(element));
    bool editable = false;
    if (const XmlAttribute* attribute = FindAttribute("editable", element, style))
        editable = GetBoolAttribute(attribute, nodeName);
    auto button = std::make_unique<EditableButton>(name, editable);
    button->SetEditable(editable);
    button->SetToggleAttributes(toggles);
    button->SetBorderColour(juce::Colour(kButtonUnsetColour));
    // There is no editor yet, so the limits are only stored here and CreateEditor hands them on. A
    // button built through the constructor alone starts with no limits.
    button->SetEditorRestriction(kEditorMaxLength, std::string(kAllowedNameCharacters));
    if (const XmlAttribute* attribute = FindAttribute("respect-text-display", element, style))
        button->mRespectTextDisplay = GetBoolAttribute(attribute, nodeName);
    return button.release();
}

void EditableButton::SetEditable(bool editable)
{
    if (mEditor)
    {
        mEditor->SetEditable(editable);
        // Unlike FinishEditing, this drops the typed text and leaves the toggle state as it is.
        if (!editable && mEditor->isVisible())
            EndEditing();
    }
    mEditable = editable;
}

void EditableButton::SetEditorRestriction(int maxLength, const std::string& characters)
{
    mEditorMaxLength = maxLength;
    mEditorCharacters = characters;
    if (mEditor)
        mEditor->SetInputRestriction(maxLength, characters);
}

void EditableButton::SetEllipsisLength(int length)
{
    if (length == mEllipsisLength)
        return;
    // The text has to be read under the old length. Going from 0 to 10, GetText would otherwise
    // return mFullText, which was never filled; going from 10 to 0 it would return the shortened
    // text and the rest would be lost.
    const std::string whole = GetText();
    mEllipsisLength = length;
    SetText(whole);
}

bool EditableButton::IsEditing() const
{
    // The box is kept between edits and merely hidden, so its visibility is what marks a running
    // edit.
    return mEditor && mEditor->isVisible();
}

// ---- text ---------------------------------------------------------------------------------

std::string EditableButton::Shorten(const std::string& text, int length)
{
    if (length <= static_cast<int>(kEllipsisTail) || text.size() <= static_cast<std::size_t>(length))
        return text;
    // "Warm Analog Pad" (15 bytes) with length 10 keeps 6 bytes of head and the last 4, giving
    // "Warm A... Pad". The three dots come on top of the length, so the result can have up to
    // length + 3 bytes.
    std::size_t head = static_cast<std::size_t>(length) - kEllipsisTail;
    // text[head] is the first byte left out; if it continues a character, the cut moves back to
    // that character's start and drops it whole.
    while (head > 0 && IsContinuationByte(text[head]))
        --head;
    // The tail moves forward instead, so a character cut at its start is dropped whole and the
    // tail can be shorter than 4 bytes.
    std::size_t tail = text.size() - kEllipsisTail;
    while (tail < text.size() && IsContinuationByte(text[tail]))
        ++tail;
    if (tail < head)
        return text;
    return text.substr(0, head) + "..." + text.substr(tail);
}

void EditableButton::SetText(const std::string& text)
{
    // While the flag is set GetText returns the drawn text, so base class code that asks for it
    // during the change sees what it was given and not the whole text.
    mSettingText = true;
    if (mEllipsisLength <= 0)
        SmartComponent::SetText(text);
    else
    {
        mFullText = text;
        SmartComponent::SetText(Shorten(text, mEllipsisLength));
    }
    mSettingText = false;
}

std::string EditableButton::GetText() const
{
    if (mEllipsisLength > 0 && !mSettingText)
        return mFullText;
    return ADrawable::GetText();
}

std::string EditableButton::GetShownText() const
{
    return ADrawable::GetText();
}

// ---- editing ------------------------------------------------------------------------------

int EditableButton::TextAreaX() const
{
    return static_cast<int>(Text().GetBounds().getX());
}

void EditableButton::mouseUp(const juce::MouseEvent& event)
{
    Button::mouseUp(event);
    if (!mEditable)
        return;
    RunGuarded(ADrawable::GetName(), [this] {
        // Hides the button's own text so that it does not show beneath the box; EndEditing turns
        // it on again.
        if (!mRespectTextDisplay)
            SetDrawableAttribute(*this, "text-display", AttributeValue(false));
        if (!mEditor)
            CreateEditor();
        mEditor->setEnabled(true);
        mEditor->setVisible(true);
        const int x = TextAreaX();
        // The box runs from the text's left edge to the right border at full height, so what lies
        // left of the text stays visible. UpdateChildrenBounds uses the same formula and must stay
        // in step with it.
        mEditor->setBounds(x, 0, getWidth() - x, getHeight());
        mEditor->SetEditMode(true);
        // Set for each edit, since the button's text colour may have changed since the box was
        // made.
        mEditor->SetTextColour(Text().GetTextColour());
        // Comes last because JUCE gives keyboard focus only to a component that is enabled and
        // showing.
        mEditor->FocusAndSelectAll();
        repaint();
    });
}

void EditableButton::CreateEditor()
{
    TextBoxAttribute attributes;
    attributes.mImmediateTextUpdate = false;
    mEditor = std::make_unique<TextBox>(ADrawable::GetName() + "_textEditor", attributes);
    mEditor->setEnabled(false);
    mEditor->setVisible(false);
    juce::TextEditor& editor = mEditor->GetEditor();
    mEditor->SetTextFont(Text().GetFont(), true);
    // The first release has already turned the button on: the editor takes the off-state look,
    // the one the button returns to when the edit ends.
    const juce::Colour offText = OffStateTextColour();
    editor.setColour(juce::TextEditor::highlightColourId, offText);
    editor.setColour(juce::TextEditor::highlightedTextColourId, Background().GetColour().contrasting(0.8f));
    mEditor->SetBackgroundColour(GetOffColour());
    mEditor->SetTextColour(Text().GetTextColour());
    // As for a box the builder makes: the box keeps this background as its own, so that enabling
    // it for an edit does not bring its construction colour back.
    mEditor->UpdateAfterChildrenLoading();
    mEditor->SetInputRestriction(mEditorMaxLength, mEditorCharacters);
    mEditor->SetEditable(mEditable);
    // The button handles the editor's keys and focus and hands them on to the box itself.
    editor.removeListener(mEditor.get());
    editor.addListener(this);
    addAndMakeVisible(mEditor.get());
    // addAndMakeVisible has just shown the box; left visible, IsEditing would report an edit
    // before one has begun.
    mEditor->setVisible(false);
    UpdateChildrenBounds();
}

juce::Colour EditableButton::OffStateTextColour() const
{
    // Before the children are loaded a button built in code has no off-state colour yet.
    const juce::Colour off = GetOffTextColour();
    return off.getARGB() != kButtonUnsetColour ? off : Text().GetTextColour();
}

juce::Colour EditableButton::HoverTextColour()
{
    const juce::Colour hover = GetHoverTextColour();
    return hover.getARGB() != kButtonUnsetColour ? hover : HoverDrawable().Text().GetTextColour();
}

void EditableButton::EndEditing()
{
    if (mRespectTextDisplay)
    {
        // A button whose text display is off has its text emptied again, so what FinishEditing has
        // just set lasts only for the code that SetText triggers.
        if (!GetTextDisplay())
            SetText({});
    }
    else
        SetDrawableAttribute(*this, "text-display", AttributeValue(true));
    if (mEditor)
    {
        mEditor->setEnabled(false);
        mEditor->setVisible(false);
        mEditor->SetTextBoxText({});
        mEditor->SetEditMode(false);
    }
    UpdateChildrenBounds();
    repaint();
}

void EditableButton::textEditorTextChanged(juce::TextEditor& editor)
{
    // Typing reaches only the box; the button's own text changes when the edit finishes.
    if (mEditor)
        mEditor->textEditorTextChanged(editor);
}

void EditableButton::FinishEditing(juce::TextEditor& editor, void (TextBox::*ownHandling)(juce::TextEditor&),
                                   bool takeText)
{
    RunGuarded(ADrawable::GetName(), [&] {
        // Copied before the box handles the event, as that handling may change the editor's
        // content.
        const std::string typed = editor.getText().toStdString();
        const juce::Component::SafePointer<EditableButton> self(this);
        (mEditor.get()->*ownHandling)(editor);
        // The box's handling can run code that deletes this button. The SafePointer then turns
        // null, and no member may be touched any more.
        if (self == nullptr)
            return;
        if (takeText)
            SetText(typed);
        EndEditing();
        // The release that opened the editor also toggled the button, so the end of the edit
        // switches it off.
        SetToggleState(false);
    });
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (mEditor)
        FinishEditing(editor, &TextBox::textEditorReturnKeyPressed, true);
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (IsEditing())
        FinishEditing(editor, &TextBox::textEditorEscapeKeyPressed, false);
}

void EditableButton::textEditorFocusLost(juce::TextEditor& editor)
{
    // Clicking elsewhere keeps the typed text. Hiding the box after Return or Escape can also cost
    // it the focus, but IsEditing is false by then; without this check the emptied box would
    // overwrite the button's text with nothing.
    if (IsEditing())
        FinishEditing(editor, &TextBox::textEditorFocusLost, true);
}

int EditableButton::GetSecondaryTextWidth() const
{
    if (mSecondaryText.empty())
        return 0;
    const juce::String text = Utf8ToJuce(mSecondaryText);
    // The width is rounded up to whole pixels before the gap is added: a text 41.3 wide gives 42 +
    // 18 = 60.
    return static_cast<int>(std::ceil(Text().GetFont().getStringWidthFloat(text))) + 18;
}

// ---- icon button --------------------------------------------------------------------------

void EditableButton::AddIconButton(char32_t glyph)
{
    // A second call keeps the existing icon even for another glyph; to change it, call
    // RemoveIconButton first.
    if (mIconButton)
        return;
    mIconButton = std::make_unique<Button>(ADrawable::GetName() + " delete", false);
    // The icon takes no mouse events, so a click on it lands on the item itself.
    mIconButton->setInterceptsMouseClicks(false, false);
    IconAttributes icon;
    icon.mShown = true;
    icon.mFontName = Glyphs::kIconFontName;
    icon.mText = Glyphs::GlyphText(glyph);
    // The icon button is square (UpdateChildrenBounds): its glyph is the side high, the remove
    // cross 0.6 of it. The size is a fraction of the icon button's width, so it follows the layout.
    icon.mRelativeFontSize = glyph == Glyphs::kClose ? kCrossFactor : 1.0f;
    mIconButton->SetIconAttributes(icon);
    mIconButton->SetTextFont(ALookAndFeel::GetInstance().GetIconFont(), true);
    mIconButton->SetBackgroundColour(juce::Colour(kButtonUnsetColour));
    mIconButton->HoverDrawable().Background().ResetColour();
    // Drawn in the item's hover colour, and in its on-state colour while the item is on or hovered.
    const juce::Colour hover = HoverTextColour();
    // Without an on-state text colour the hover colour serves for both, so the icon does not get
    // the unset colour.
    const juce::Colour on = GetOnTextColour().getARGB() != kButtonUnsetColour ? GetOnTextColour() : hover;
    mIconButton->ADrawable::SetTextColour(hover);
    mIconButton->GetAttributesDescription().GetAttributeInfo("text-color-hover").mSetter(*mIconButton,
                                                                                         AttributeValue(on));
    mIconButton->SetStateTextColours(on, hover);
    addAndMakeVisible(mIconButton.get());
    // The new icon button has no bounds until this call gives it its square.
    UpdateChildrenBounds();
    repaint();
}

void EditableButton::RemoveIconButton()
{
    if (!mIconButton)
        return;
    removeChildComponent(mIconButton.get());
    mIconButton.reset();
    repaint();
}

// ---- layout and hover -----------------------------------------------------------------------

void EditableButton::UpdateChildrenBounds()
{
    Button::UpdateChildrenBounds();
    const int h = getHeight();
    // For a button 200 wide and 32 high the automatic side is 24 and the margin 4, so the icon
    // sits at x = 200 - 28 - 4 = 168 and y = 5, with its right edge at 192. A fixed size larger
    // than the height gives margin 0 instead of a negative one.
    const int s = mIconSize == kAutomaticIconSize ? h * 3 / 4 : mIconSize;
    const int m = std::max(0, (h - s) / 2);
    const int x = TextAreaX();
    if (mEditor)
        mEditor->setBounds(x, 0, getWidth() - x, h);
    if (mIconButton)
        mIconButton->setBounds(getWidth() - static_cast<int>(s * 1.2) - m, m + 1, s, s);
    repaint();
}

void EditableButton::MouseEnteredGroup(const juce::MouseEvent& event)
{
    RunGuarded(ADrawable::GetName(), [this, &event] {
        if (mIconButton)
            repaint();
        Button::mouseEnter(event);
    });
}

void EditableButton::MouseExitedGroup(const juce::MouseEvent& event)
{
    RunGuarded(ADrawable::GetName(), [this, &event] {
        // The look to go back to depends on the toggle state: an item that is on returns to its on
        // colours, not to the off ones.
        const bool on = GetToggleState();
        if (mIconButton)
        {
            SetBackgroundColour(on ? GetOnColour() : GetOffColour());
            ApplyTextColours(on);
        }
        ApplyTextColours(on);
        ApplyBorderColours(on);
        repaint();
        Button::mouseExit(event);
    });
}

// JUCE also reports an exit when the pointer moves onto a child component; the screen position
// tells that case from really leaving the button.
void EditableButton::mouseExit(const juce::MouseEvent& event)
{
    // Over the icon button the pointer is still inside the group: the hover look stays.
    if (getScreenBounds().contains(event.getScreenPosition()))
    {
        ApplyTextColours(GetToggleState());
        repaint();
    }
    Button::mouseExit(event);
}

} // namespace Corvane::JuceCorvaneLib
