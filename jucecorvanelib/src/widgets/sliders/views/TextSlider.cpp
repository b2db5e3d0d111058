/*
 * Shows a slider's value as text over an optional span bar and lets the user type a new value.
 * Attributes are read first; UpdateAfterChildrenLoading then styles the hidden editor and analyses
 * the item names, and from there UpdateViewFromModel rebuilds the text when the painted
 * parameter's value or the text's form changes. A press takes the keyboard focus, a number key is
 * passed to the hidden editor, and the editor's change notice opens it. Return turns the typed
 * number into a normalised value, while Escape, a loss of focus or a press elsewhere drops it.
 * Opening and closing both go through SetEditorShown, which keeps the text, the focus flag and the
 * desktop listener in step.
 */
#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"

#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/HoverTextColour.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kTextSliderSource = "jucecorvanelib/src/widgets/sliders/views/TextSlider";
// A fixed number passed to the exception in place of `__LINE__`, so it stays the same when lines
// move.
constexpr int kTextSliderLineMalformedTextForValue = 279;
// White with zero alpha, used both as a transparent colour and as the mark for "no colour given".
// An attribute that spells out exactly this value therefore counts as not given.
constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;
// The most decimals a value text shows: more would only build a huge text on the message thread.
constexpr int kMaxPrecisionShown = 64;

// Tests characters, not syntax: any arrangement of the allowed characters passes, and so does an
// empty text.
bool IsNumberText(const juce::String& text)
{
    return text.retainCharacters(TextSlider::kNumberCharacters) == text;
}
} // namespace

TextSlider::TextSlider(const std::string& name, const ISliderAttribute& settings,
                       IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : ISlider(name, settings, generator, ids), mArrowIcon(Glyphs::GlyphText(Glyphs::kArrow))
{
    SetTooltipPopup(false);
    mEditor.addListener(this);
    // Added without being made visible; SetEditorShown decides when it appears.
    addChildComponent(mEditor);
}

TextSlider::~TextSlider()
{
    // The desktop holds a pointer to the member mOutsidePresses, so it must be unregistered before
    // the members are destroyed, or the next press would reach a dead listener.
    StopListeningToDesktop();
    mEditor.removeListener(this);
}

// ---- attributes ---------------------------------------------------------------------------------

const AttributesDescription& TextSlider::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by all instances. `this` is used only while
    // building, to fetch the base description.
    static const AttributesDescription description = [this] {
        AttributesDescription d("textslider", ISlider::GetAttributesDescription());
        using C = TextSlider;
        AddViewMember<C>(d, "display-mapping", AttributeValue(true), &C::mDisplayMapping);
        AddViewMember<C>(d, "display-unit", AttributeValue(false), &C::mDisplayUnit);
        AddViewMember<C>(d, "unit", AttributeValue(std::string()), &C::mUnit);
        AddViewMember<C>(d, "precision-displayed", AttributeValue(3u), &C::mPrecisionDisplayed);
        AddViewMember<C>(d, "adapt-precision", AttributeValue(false), &C::mAdaptPrecision);
        AddViewMember<C>(d, "span-height", AttributeValue(0.2f), &C::mSpanHeight);
        AddViewMember<C>(d, "rounded-span", AttributeValue(false), &C::mRoundedSpan);
        AddViewMember<C>(d, "value-marker", AttributeValue(false), &C::mValueMarker);
        return d;
    }();
    return description;
}

void TextSlider::SetViewAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string name = getName().toStdString();
    const auto has = [&](std::string_view attribute) { return FindAttribute(attribute, element, style) != nullptr; };
    const auto flag = [&](std::string_view attribute, bool absent) {
        return GetOptionalBoolAttributeOrConstant(attribute, element, style, absent, constants);
    };

    mDisplayMapping = GetOptionalBoolAttribute("display-mapping", element, style, mDisplayMapping);
    // With the mapping off, the unit and adapt-precision attributes are not read at all. "unit" is
    // read only when "display-unit" is present, even if that one is false.
    if (mDisplayMapping)
    {
        if (has("display-unit"))
        {
            mDisplayUnit = GetOptionalBoolAttribute("display-unit", element, style, mDisplayUnit);
            mUnit = shared.GetAttribute("unit", element, style, mUnit);
        }
        mAdaptPrecision = GetOptionalBoolAttribute("adapt-precision", element, style, mAdaptPrecision);
    }
    mDisplayParamText = flag("display-param-text", mDisplayParamText);
    mDisplayTooltip = flag("display-tooltip", false);
    mPrecisionDisplayed = XMLUtils::GetAttributeInt("precision-displayed", element, style, 3, constants, INT_MAX);

    // Every "text-for-value" of the element (of its style when the element has none), in order.
    const XmlNode* holder = FindAttribute("text-for-value", element, nullptr) != nullptr ? element : style;
    if (holder != nullptr)
    {
        for (auto entry = XMLUtils::FindFirstAttribute(holder, "text-for-value"); entry.mCurrent != nullptr;
             XMLUtils::FindNextSibling(entry))
        {
            // Constants are replaced before the split, so a constant may supply the number, the
            // text or the separator itself.
            const std::string text = shared.SubstituteConstants(AttributeText(entry.mCurrent));
            // Only the first semicolon separates: "0.5;a;b" gives the key 0.5 and the text "a;b".
            const std::size_t separator = text.find(';');
            if (separator == std::string::npos)
            {
                throw CException("text-for-value attribute malformed in " + name +
                                     ". Should be 'value_in_float;text'.",
                                 kTextSliderSource, kTextSliderLineMalformedTextForValue);
            }
            // The key is narrowed to float because UpdateViewFromModel looks it up with a float
            // view value; 0.1 as a double would not equal 0.1f.
            const float key =
                static_cast<float>(ArithmeticExpression::Evaluate(text.substr(0, separator), constants));
            // When two entries have the same key, the later one replaces the earlier.
            mTextForValue[key] = text.substr(separator + 1);
        }
    }

    mSpanHeight = XMLUtils::GetFloatAttributeWithMax("span-height", element, style, mSpanHeight, constants, FLT_MAX);
    mRoundedSpan = flag("rounded-span", false);
    mBipolarSpanEqualThickness = flag("bipolar-span-equal-thickness", false);
    mValueMarker = flag("value-marker", false);
    mFuzzyMarkerSpan = flag("fuzzy-marker-span", mFuzzyMarkerSpan);
    mKeyboardEditable = flag("kbd-editable", mKeyboardEditable);

    if (has("display-arrows") && flag("display-arrows", false))
    {
        // The arrow colour is mandatory, but only once the arrows are switched on.
        mArrowsColour = GetRequiredColourAttribute("arrows-color", element, style, shared, std::string());
        mArrowsHoverColour = GetOptionalColourAttribute("arrows-hover-color", element, style,
                                                        juce::Colour(kUnsetColour), shared);
        // Without a hover colour the arrows look the same under the mouse, so the extra repaints
        // are asked for only when one is given.
        if (mArrowsHoverColour != juce::Colour(kUnsetColour))
        {
            SetRepaintOnMouseActivity(true);
        }
        mArrowIcon = shared.GetAttribute("arrow-icon", element, style, Glyphs::GlyphText(Glyphs::kArrow));
        // Negative means no size was given; the layout and the drawing then both use the
        // component's height.
        mArrowsSize = XMLUtils::GetFloatAttributeWithMax("arrows-size", element, style, -1.0f, constants, FLT_MAX);
        // The icon font unless the element names another; a named font the resources lack
        // fails the element.
        const std::string font = shared.GetAttribute("arrows-font", element, style, std::string());
        mArrowsFont = font.empty() ? Glyphs::IconFont() : AFont::GetInstance().GetFont(font);
        mDisplayArrows = true;
        LayoutTextArea();
    }
    mTextPrefix = shared.GetAttribute("text-prefix", element, style, mTextPrefix);
    mShowEditorOnClick = flag("show-text-editor-on-click", false);
}

void TextSlider::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    ISlider::ReadOwnAttributes(element, style, shared);
    ReadHoverTextColour(*this, element, style, shared);
}

void TextSlider::UpdateAfterChildrenLoading()
{
    // Any number above 0 switches the mapping on, 0 and below switch it off.
    RegisterSlot<void(int)>("DisplayMapping", [this](int on) {
        mDisplayMapping = on > 0;
        if (HasControllers())
        {
            // The update keeps a text whose value has not changed; the text's form has.
            mTextFormChanged = true;
            UpdateViewFromModel(GetPaintedParamId());
        }
    });
    RegisterSlot<void(const std::string&)>("SetArrowsColor", [this](const std::string& text) {
        mArrowsColour = ColourFromHexString(text);
        repaint();
    });
    SetCursorForEnablement();
    SetEditorShown(false);
    // At most six characters can be typed, and only those from the number set; AnalyseItemTexts
    // tests item names against the same set.
    mEditor.setInputRestrictions(6, kNumberCharacters);
    const juce::Colour text = Text().GetTextColour();
    mEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(kUnsetColour));
    mEditor.setColour(juce::TextEditor::textColourId, text);
    mEditor.setColour(juce::TextEditor::highlightColourId, text);
    mEditor.setColour(juce::CaretComponent::caretColourId, text);
    mEditor.setColour(juce::TextEditor::outlineColourId, text);
    mEditor.setColour(juce::TextEditor::focusedOutlineColourId, text);
    mEditor.setColour(juce::TextEditor::highlightedTextColourId, Background().GetColour());
    mEditor.setColour(juce::TextEditor::shadowColourId, juce::Colour(kUnsetColour));
    mEditor.setJustification(juce::Justification(Text().GetJustification()));
    mEditor.setFont(Text().GetFont());
    // Needed before the first typed number, since ValueOfTypedNumber relies on the order and the
    // numeric flag found here.
    AnalyseItemTexts();
    if (mValueMarker)
    {
        const juce::Rectangle<float> bounds = Text().GetBounds();
        // The value text keeps the upper half and DrawMarker writes in the lower one: a height of
        // 41 leaves (41 + 1) * 0.5 = 21 for the text.
        Text().SetBounds(bounds.withHeight(std::max((static_cast<float>(getHeight()) + 1.0f) * 0.5f, 0.0f)));
    }
    LayoutTextArea();
}

// ---- the value text -----------------------------------------------------------------------------

void TextSlider::UpdateViewFromModel(std::int32_t paramId)
{
    // Taken before the base class runs, so that the comparison below is with the value shown
    // before this update.
    const float old = GetLastShownValue();
    ISlider::UpdateViewFromModel(paramId);
    if (!HasControllers() || paramId != GetPaintedParamId())
    {
        return;
    }
    IParameterController& controller = GetParameterController(paramId);
    const float value = GetViewValue(paramId);
    // Rebuilding is skipped only if the value is the same, a text is already there and its form
    // has not changed. Code that alters how the text is built must set mTextFormChanged, or the
    // old text stays.
    if (value == old && !Text().GetText().empty() && !mTextFormChanged)
    {
        return;
    }
    mTextFormChanged = false;

    if (mDisplayTooltip)
    {
        FillParamInfoList(mTooltipRows);
        // In tooltip mode the text comes from the parameter's info row as it stands, without
        // prefix, unit or precision. If no row matches, the previous text stays.
        const auto row = std::find_if(mTooltipRows.begin(), mTooltipRows.end(),
                                      [paramId](const ParamInfoRow& r) { return r.mParamId == paramId; });
        if (row != mTooltipRows.end())
        {
            SetText(row->mValueText);
        }
        repaint();
        return;
    }

    std::string text;
    if (mDisplayMapping)
    {
        // The sources are tried in order: a fixed text for this exact value, the parameter's own
        // text, the item name, then the formatted number. Only the last two get the unit.
        const auto fixed = mTextForValue.find(value);
        const auto withUnit = [&](std::string t) {
            if (!mDisplayUnit)
            {
                return t;
            }
            // The element's own unit wins over the controller's. With "Hz" and the text "440" the
            // result is "440 Hz".
            const std::string& unit = mUnit.empty() ? controller.GetUnit() : mUnit;
            return unit.empty() ? t : t + " " + unit;
        };
        if (fixed != mTextForValue.end())
        {
            text = fixed->second;
        }
        else if (mDisplayParamText)
        {
            text = controller.GetValueText();
        }
        else if (controller.IsDiscrete())
        {
            const std::vector<std::string> names = controller.GetItemNames();
            const int index = controller.GetItemIndex();
            text = withUnit(index >= 0 && index < static_cast<int>(names.size())
                                ? names[static_cast<std::size_t>(index)]
                                : std::string());
        }
        else
        {
            text = withUnit(
                FormatFixed(GetDisplayValue(paramId), std::min(mPrecisionDisplayed, kMaxPrecisionShown)));
        }
    }
    else
    {
        // Without the mapping the view value itself is shown, with neither fixed texts nor unit.
        text = FormatFixed(value, std::min(mPrecisionDisplayed, kMaxPrecisionShown));
    }
    SetText(mTextPrefix + text);
    repaint();
}

void TextSlider::SetParamIdxToPaint(int index)
{
    mPaintedParamIndex = index;
    if (!HasControllers())
    {
        return;
    }
    // Another parameter's text is due even when its value equals the one shown.
    mTextFormChanged = true;
    UpdateViewFromModel(GetParamIdFromIdx(index));
    AnalyseItemTexts();
    // The update above has cleared the flag. Without setting it again the second update would see
    // an unchanged value and return before rebuilding the text.
    mTextFormChanged = true;
    UpdateViewFromModel(GetParamIdFromIdx(index));
}

// Finds out whether the item names are all numbers and whether they strictly rise or fall. "10",
// "20", "40" is ascending and "4", "2", "1" descending, while a repeated number gives no order. A
// single item counts as ascending.
void TextSlider::AnalyseItemTexts()
{
    mItemOrder = kNoOrder;
    mItemNamesNumeric = false;
    if (!HasControllers())
    {
        return;
    }
    IParameterController& controller = GetParameterController(GetPaintedParamId());
    const std::vector<std::string> names = controller.GetItemNames();
    if (!controller.IsDiscrete() || names.empty())
    {
        return;
    }
    const auto number = [](const std::string& name) { return Utf8ToJuce(name); };
    bool numeric = IsNumberText(number(names[0]));
    bool ascending = true, descending = true;
    float previous = static_cast<float>(number(names[0]).getDoubleValue());
    for (std::size_t i = 1; i < names.size(); ++i)
    {
        numeric = numeric && IsNumberText(number(names[i]));
        if (!numeric)
        {
            // The order flags may be incomplete after this exit. That does no harm, because
            // ValueOfTypedNumber consults the order only when the names are numeric.
            break;
        }
        const float x = static_cast<float>(number(names[i]).getDoubleValue());
        ascending = ascending && x > previous;
        descending = descending && previous > x;
        previous = x;
    }
    mItemNamesNumeric = numeric;
    mItemOrder = ascending ? kAscending : descending ? kDescending : kNoOrder;
}

// ---- keyboard entry -----------------------------------------------------------------------------

void TextSlider::SetEditorShown(bool shown)
{
    mEditorShown = shown;
    // The value text gives way to the editor: the drawable's "text-display" switch.
    static const AttributeInfo& textDisplay = ADrawable::GetAttributesDescription().GetAttributeInfo("text-display");
    textDisplay.mSetter(*this, AttributeValue(!shown));
    // The editor must want the focus and be visible before grabKeyboardFocus below, since JUCE
    // does not give the focus to a component that is not showing.
    mEditor.setWantsKeyboardFocus(shown);
    mEditor.setVisible(shown);
    mEditor.setInterceptsMouseClicks(shown, shown);
    mEditor.setCaretVisible(shown);
    if (shown)
    {
        mEditor.grabKeyboardFocus();
    }
    else
    {
        mEditor.clear();
        StopListeningToDesktop();
        mKeyboardFocus = false;
    }
    repaint();
}

void TextSlider::StopListeningToDesktop()
{
    // The flag mirrors the registration, so this can be called repeatedly and from the destructor.
    if (!mListeningToDesktop)
    {
        return;
    }
    juce::Desktop::getInstance().removeGlobalMouseListener(&mOutsidePresses);
    mListeningToDesktop = false;
}

// Reached while the editor is still hidden: keyPressed hands it the first number key, its text
// changes, and this opens it with that character already in place. mouseUp calls it directly to
// open the editor without a key.
void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    if (!mKeyboardFocus || mEditorShown)
    {
        return;
    }
    mEditor.setBounds(Text().GetBounds().toNearestInt());
    const juce::Font font = Text().GetFont();
    // The font shrinks to fit but does not grow: with an editor 20 high, a font of 30 becomes 22
    // and a font of 14 stays 14.
    mEditor.setFont(font.withHeight(std::min(static_cast<float>(mEditor.getHeight()) + 2.0f, font.getHeight())));
    SetEditorShown(true);
}

// Turns the typed number into a normalised value, or gives nothing when no item matches. Discrete
// parameters go through an item index, spread evenly: index 2 of 5 items is 2 / 4 = 0.5. The
// others use the parameter's mapping.
std::optional<float> TextSlider::ValueOfTypedNumber(float typed)
{
    IParameterController& controller = GetParameterController(GetPaintedParamId());
    if (controller.IsDiscrete())
    {
        const int count = controller.GetItemCount();
        const auto normalised = [count](int index) {
            return count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
        };
        if (!mItemNamesNumeric)
        {
            // Names that are not numbers cannot be matched, so the number typed is the item index
            // itself; its fraction is dropped and a negative one becomes 0.
            return normalised(std::max(static_cast<int>(typed), 0));
        }
        const std::vector<std::string> names = controller.GetItemNames();
        if (names.empty())
        {
            return std::nullopt;
        }
        std::optional<int> index;
        for (int i = 0; i < static_cast<int>(names.size()) && !index; ++i)
        {
            const float x = static_cast<float>(Utf8ToJuce(names[static_cast<std::size_t>(i)]).getDoubleValue());
            // Ordered items take the first one that reaches the typed number: for 10, 20, 40 a
            // typed 15 selects 20, and for 40, 20, 10 it selects 10. Unordered items need an exact
            // match.
            if ((mItemOrder == kAscending && !(x < typed)) || (mItemOrder == kDescending && !(x > typed)) ||
                (mItemOrder == kNoOrder && x == typed))
            {
                index = i;
            }
        }
        if (!index && mItemOrder != kNoOrder)
        {
            // The typed number lies beyond the last item, such as 50 for 10, 20, 40, so the last
            // item is taken.
            index = static_cast<int>(names.size()) - 1;
        }
        if (!index)
        {
            return std::nullopt;
        }
        return normalised(*index);
    }
    return GetEffectiveMapping(GetPaintedParamId()).ToNormalized(typed);
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!mEditorShown || !HasControllers())
    {
        return;
    }
    try
    {
        // JUCE's getDoubleValue does not throw on text without a number but gives 0, so an empty
        // editor is handled as a typed 0.
        const float typed = static_cast<float>(mEditor.getText().getDoubleValue());
        const std::optional<float> value = ValueOfTypedNumber(typed);
        if (!value)
        {
            return; // no item has that number: the editor stays open
        }
        // The slider applies view values and a reversed slider turns the value it is given around.
        // A mapped text shows the parameter's own value, so that one is turned around first; a
        // normalised text already shows the view value.
        SetNormalizedValue(mReverse && mDisplayMapping ? 1.0f - *value : *value);
        // Comes last on purpose: an exception from the conversion or from setting the value skips
        // it, and the editor stays open with the typed text.
        SetEditorShown(false);
    }
    catch (const std::out_of_range& error)
    {
        std::cout << "std::out_of_range" << std::endl;
        CLOG("gui", CLog::kError, "textslider " + getName().toStdString() + ": typed value out of range: " + error.what());
    }
    catch (const std::invalid_argument& error)
    {
        std::cout << "std::invalid_argument" << std::endl;
        CLOG("gui", CLog::kError, "textslider " + getName().toStdString() + ": typed value not valid: " + error.what());
    }
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    SetEditorShown(false);
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    // Losing the focus discards the typed number; only Return applies it.
    SetEditorShown(false);
    // The focus loss copied the typed text into the editor's value, whose posted notice would
    // put the text back: the value follows the cleared text.
    (void)mEditor.getTextValue();
}

// While the slider itself has the focus and the editor is hidden, number keys, Escape and a plain
// Return are passed to the editor. An accepted character changes its text, and that change opens
// it.
bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    if (mKeyboardEditable && mKeyboardFocus && !mEditorShown)
    {
        const juce::juce_wchar c = key.getTextCharacter();
        // Keys that produce no character report 0, which must not be looked up in the character
        // set.
        const bool number = c != 0 && juce::String(kNumberCharacters).containsChar(c);
        const juce::ModifierKeys mods = key.getModifiers();
        const bool plainReturn =
            key.getKeyCode() == juce::KeyPress::returnKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
        if (number || key.getKeyCode() == juce::KeyPress::escapeKey || plainReturn)
        {
            return mEditor.keyPressed(key);
        }
        // Any other key ends keyboard entry: this clears mKeyboardFocus, so later number keys are
        // no longer forwarded until the focus is taken again.
        SetEditorShown(false);
    }
    return SmartComponent::keyPressed(key);
}

void TextSlider::focusGained(FocusChangeType cause)
{
    mKeyboardFocus = true;
    SmartComponent::focusGained(cause);
}

void TextSlider::focusLost(FocusChangeType cause)
{
    // Also runs when the editor opens, because the focus then moves from the slider to its child.
    mKeyboardFocus = false;
    SmartComponent::focusLost(cause);
}

// ---- mouse --------------------------------------------------------------------------------------

bool TextSlider::HandleMouseEvent(int type, const juce::MouseEvent&, std::int32_t&)
{
    if (type != kSliderMouseDown || !mKeyboardEditable)
    {
        return false;
    }
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // With the focus already here or in a child such as the open editor, the press must change
    // nothing; going on would clear what has been typed.
    if (mKeyboardFocus && focused != nullptr && (focused == this || isParentOf(focused)))
    {
        return false;
    }
    mEditor.clear();
    // Only a press hands it the keys: an editor that opens gives its first focus elsewhere.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    mKeyboardFocus = true;
    repaint();
    return false;
}

void TextSlider::OutsidePressListener::mouseDown(const juce::MouseEvent& event)
{
    TextSlider& owner = mOwner;
    // The listener is registered with the whole desktop, so presses on the slider and on its
    // editor arrive here as well and have to be filtered out, or a click into the editor would
    // close it.
    if (event.eventComponent == &owner || event.eventComponent == &owner.mEditor)
    {
        return;
    }
    if (owner.mKeyboardEditable)
    {
        owner.SetEditorShown(false);
    }
}

void TextSlider::mouseDown(const juce::MouseEvent& event)
{
    const juce::Rectangle<float> text = Text().GetTextBounds(Text().GetDisplayText(), true);
    mPressedOnText = text.contains(event.position);
    if (isEnabled() || IsReactingWhenDisabled())
    {
        ISlider::mouseDown(event);
    }
    // From now on a press anywhere else hides the editor. Posted, so that the press that
    // started it does not count; a slider gone by then is left alone.
    PostWhileAlive(this, [](TextSlider& slider) {
        // Tested when the posted call runs, not when it is posted: two quick presses can queue two
        // calls, and the second must not register the listener again.
        if (slider.mListeningToDesktop)
        {
            return;
        }
        juce::Desktop::getInstance().addGlobalMouseListener(&slider.mOutsidePresses);
        slider.mListeningToDesktop = true;
    });
}

// A slow click, held longer than kSlowClickMs without dragging, opens the editor when the
// attribute allows it. Shorter clicks and drags go only to the base class.
void TextSlider::mouseUp(const juce::MouseEvent& event)
{
    if (mShowEditorOnClick && mKeyboardEditable && !event.mouseWasDraggedSinceMouseDown())
    {
        const juce::int64 downMs = event.mouseDownTime.toMilliseconds();
        // Clamped at 0 in case the release carries an earlier time than the press.
        const juce::int64 held = std::max<juce::int64>(event.eventTime.toMilliseconds() - downMs, 0);
        if (downMs > 0 && held > kSlowClickMs)
        {
            textEditorTextChanged(mEditor);
        }
    }
    ISlider::mouseUp(event);
}

void TextSlider::mouseMagnify(const juce::MouseEvent& event, float scaleFactor)
{
    if (juce::Component* parent = getParentComponent())
    {
        // Pinch zoom is not used here. The event is converted to the parent's coordinates before
        // it is handed on, since its position is relative to this slider.
        parent->mouseMagnify(event.getEventRelativeTo(parent), scaleFactor);
    }
}

void TextSlider::SetCursorForEnablement()
{
    const bool reacts = isEnabled() || IsReactingWhenDisabled();
    setMouseCursor(reacts ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TextSlider::enablementChanged()
{
    SetCursorForEnablement();
    SmartComponent::enablementChanged();
}

// ---- drawing ------------------------------------------------------------------------------------

void TextSlider::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    DrawValueText(g);
}

void TextSlider::DrawValueText(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth());
    const int H = getHeight();
    // With a value marker only the upper half belongs to the value: for H = 41 the integer
    // division gives 21, matching the height set for the text.
    const float h = static_cast<float>(mValueMarker ? (H + 1) / 2 : H);
    // Marks the four corners while the slider waits for a number key. The marks go away once the
    // editor is open and are not drawn on rounded corners. Each arm is 15 % of the height, so 3
    // pixels for 20.
    if (mKeyboardFocus && !mEditorShown && GetRoundedCorners() == 0)
    {
        const float L = 0.15f * h;
        juce::Path corners;
        corners.startNewSubPath(0, L);
        corners.lineTo(0, 0);
        corners.lineTo(L, 0);
        corners.startNewSubPath(W - L, 0);
        corners.lineTo(W, 0);
        corners.lineTo(W, L);
        corners.startNewSubPath(W, h - L);
        corners.lineTo(W, h);
        corners.lineTo(W - L, h);
        corners.startNewSubPath(L, h);
        corners.lineTo(0, h);
        corners.lineTo(0, h - L);
        g.setColour(Text().GetTextColour());
        g.strokePath(corners, juce::PathStrokeType(1.0f));
    }

    const bool hoverSet = mArrowsHoverColour != juce::Colour(kUnsetColour);
    const juce::Colour arrows = IsHovered() && hoverSet ? mArrowsHoverColour : mArrowsColour;
    if (mDisplayArrows && arrows.getAlpha() > 0)
    {
        float s = mArrowsSize < 0.0f ? static_cast<float>(H) : GetScale() * mArrowsSize;
        const juce::Font font = mArrowsFont.withPointHeight(s);
        // The box is widened when the glyph is broader than its point height, so that it is not
        // cut: a size of 20 with a glyph 24 wide gives a box of 24 at the right edge.
        s = std::max(s, font.getStringWidthFloat(Utf8ToJuce(mArrowIcon)));
        const int box = static_cast<int>(s);
        g.setColour(arrows);
        g.setFont(font);
        g.drawText(Utf8ToJuce(mArrowIcon), getWidth() - box, 0, box, H, juce::Justification::left, false);
    }
    if (PaintLearnOverlay(g))
    {
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, W, h));
    }
    DrawBackgroundColour(g);
}

// Leaves room for half the arrow size at the right: a width of 100 with arrows of 25 gives 100 -
// trunc(12.5) = 88 for a text starting at 0. The width is computed from the component and not from
// the previous text width, so repeated calls do not shrink it further.
void TextSlider::LayoutTextArea()
{
    if (!mDisplayArrows)
    {
        return;
    }
    const float s = mArrowsSize < 0.0f ? static_cast<float>(getHeight()) : GetScale() * mArrowsSize;
    const juce::Rectangle<float> bounds = Text().GetBounds();
    const float width = std::max(static_cast<float>(getWidth()) - std::trunc(0.5f * s) - bounds.getX(), 0.0f);
    Text().SetBounds(bounds.withWidth(width));
}

void TextSlider::DrawSpan(juce::Graphics& g, float /*start*/, float span, juce::Colour base, juce::Colour overlay,
                          bool mirrored)
{
    // A fully transparent base is skipped and the overlay used as it is.
    g.setColour(base.getAlpha() == 0 ? overlay : base.overlaidWith(overlay));
    DrawSpanBar(g, mSpanHeight, span);
    if (mirrored)
    {
        // The mirrored bar runs to the other side of the centre, at half the thickness unless
        // equal thickness is asked for.
        DrawSpanBar(g, mBipolarSpanEqualThickness ? mSpanHeight : mSpanHeight * 0.5f, -span);
    }
}

// Draws from the horizontal centre, to the right for a positive span and to the left for a
// negative one, one pixel above the bottom. For 100 by 20 with thickness 0.2, the bar is 4 high at
// y = 15, and a span of 0.5 reaches from 50 to 74.5.
void TextSlider::DrawSpanBar(juce::Graphics& g, float thickness, float span)
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const float t = H * thickness;
    const float r = mRoundedSpan ? t * 0.5f : 0.0f;
    const float c = W * 0.5f;
    const float y = H - t - 1.0f;
    const float a = (c - 2.0f * r - 1.0f) * span;
    juce::Rectangle<float> bar;
    if (a >= 0.0f)
    {
        bar = {c - r, y, 2.0f * r + a, t};
    }
    else
    {
        // Both factors are negative here, so the length is positive and equals that of the
        // opposite span: -0.5 in the same example gives -49 * -0.5 = 24.5, a bar from 25.5 to 50.
        const float back = (1.0f - (c - 2.0f * r)) * span;
        bar = {c - r - back, y, 2.0f * r + back, t};
    }
    if (mRoundedSpan)
    {
        g.fillRoundedRectangle(bar, r);
    }
    else
    {
        g.fillRect(bar);
    }
}

void TextSlider::DrawMarker(juce::Graphics& g, float /*value*/, juce::Colour base, juce::Colour overlay,
                            std::int32_t paramId)
{
    if (!mValueMarker)
    {
        return;
    }
    const int H = getHeight();
    g.setFont(Text().GetFont());
    g.setColour(base.overlaidWith(overlay));
    const std::string text =
        GetValueText(paramId, mDisplayMapping, mDisplayUnit, std::min(mPrecisionDisplayed, kMaxPrecisionShown));
    // Uses the lower half that UpdateAfterChildrenLoading keeps free of the value text when the
    // marker is on.
    g.drawText(Utf8ToJuce(text), 0, H / 2, getWidth(), H / 2,
               juce::Justification(Text().GetJustification()), true);
}

void TextSlider::DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour,
                              juce::Colour overlay, std::int32_t paramId)
{
    if (!mFuzzyMarkerSpan)
    {
        DrawMarker(g, record.mValue, colour, overlay, paramId);
        return;
    }
    if (record.mLow > record.mHigh)
    {
        return;
    }
    const auto faded = [&](float factor) {
        // Rounded and capped at 255 before the narrowing cast, so an alpha of 200 with a factor of
        // 1.5 stays at 255 and does not wrap around.
        return colour.withAlpha(static_cast<juce::uint8>(
            std::min(std::lround(static_cast<float>(colour.getAlpha()) * factor), 255L)));
    };
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const float t = H * mSpanHeight;
    const float r = mRoundedSpan ? t * 0.5f : 0.0f;
    const float y = H - t - 1.0f;
    // The length left for the bar once the two rounded ends are taken off. For a width of 100
    // without rounding, low 0.2 and high 0.6 give p = 20, rest = 80, q = 40 and w = 40, a bar from
    // 20 to 60.
    const float A = W - 2.0f * r;
    const float p = std::min(A * record.mLow, A);
    const float x = p + r;
    const float rest = A - p;
    // Limited to what is left after the low end, so the width below cannot become negative through
    // rounding.
    const float q = std::min((1.0f - record.mHigh) * A, rest);
    const float w = rest - q;
    // The colour fades along the bar, with the low end's age setting the alpha on the left and the
    // high end's age on the right.
    g.setGradientFill(juce::ColourGradient(faded(record.mLowAge), x, y, faded(record.mHighAge), x + w, y, false));
    if (mRoundedSpan)
    {
        g.fillRoundedRectangle(x, y, w, t, r);
    }
    else
    {
        g.fillRect(x, y, w, t);
    }
}

} // namespace Corvane::JuceCorvaneLib
