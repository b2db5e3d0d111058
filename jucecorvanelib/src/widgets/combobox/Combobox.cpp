/*
 * Draws a closed combo box with its text and drop-down icon, and binds it to a discrete parameter
 * whose items a popup menu offers. ComboboxView handles the look and shares the width between text
 * and icon; Combobox adds the parameter. Two maps translate between the parameter's item indexes
 * and display positions, and a menu id is a position plus one. A choice runs from menu id through
 * the maps to a normalized parameter value, and model changes come back through
 * UpdateViewFromModel. The main display order has to be set before submenus, which append to the
 * same maps.
 */
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/combobox/ComboboxCustom.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/HoverTextColour.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{

/// Throws for the operation `operation` ("Class::Function"), which the location names.
[[noreturn]] void Throw(const std::string& message, const char* operation, int line)
{
    throw CException(message, (std::string("Corvane::JuceCorvaneLib::") + operation).c_str(), line);
}

// Cuts at the separator and drops empty pieces, so "a,,b," gives "a" and "b" and an empty text
// gives no pieces. Callers that need a fixed number of pieces check the size themselves.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text)
    {
        if (c != separator)
        {
            piece += c;
            continue;
        }
        if (!piece.empty())
            pieces.push_back(piece);
        piece.clear();
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

/// The display-order tokens of `text` with every "a-b" run written out. Throws CException.
std::vector<std::string> ExpandOrderTokens(const std::string& text, const std::string& name, int itemCount,
                                           const char* operation)
{
    // With "0_3-5_1" the tokens are "0", "3-5" and "1", the one run is (3, 5), and the result is
    // 0, 3, 4, 5, 1.
    std::vector<std::string> tokens = Split(text, '_');
    // Runs are collected first and expanded in a second loop, since inserting into tokens while
    // iterating over it would invalidate the iterators.
    std::vector<std::pair<int, int>> runs;
    for (const std::string& token : tokens)
        if (const std::size_t dash = token.find('-'); dash != std::string::npos)
            runs.emplace_back(StringToInt32(token.substr(0, dash)), StringToInt32(token.substr(dash + 1)));
    for (const auto& [from, to] : runs)
    {
        // The run is looked up by its numbers written out plainly, so a token spelled differently,
        // such as "03-05", is not found as "3-5" and is refused.
        const std::string plain = std::to_string(from) + "-" + std::to_string(to);
        const auto it = std::find(tokens.begin(), tokens.end(), plain);
        if (it == tokens.end())
            Throw("display-order " + text + " attribute on component " + name + " not well formed", operation, __LINE__);
        std::vector<std::string> expanded;
        for (int i = from; i <= to; ++i)
            expanded.push_back(std::to_string(i));
        // The erase returns the place behind the removed token, and inserting there puts the
        // numbers where the run stood, which keeps the order of the text.
        const auto at = tokens.erase(it);
        tokens.insert(at, expanded.begin(), expanded.end());
    }
    // The count is taken after expansion and includes repeated items, so for 4 items "0-4" is
    // refused with its 5 tokens.
    if (static_cast<int>(tokens.size()) > itemCount)
        Throw("display-order " + text + " attribute on component " + name + " not well formed (idxVstX_idxVstY_...)",
              operation, __LINE__);
    return tokens;
}

// Creator for the "combobox" element. Create releases its unique_ptr, so the raw pointer returned
// here carries ownership to the caller.
DeclarativeUI::SmartComponent* CreateCombobox(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                              const std::string& title, bool& buildChildren)
{
    buildChildren = false; // its "submenu" children are read by the combo box
    return Combobox::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared());
}

// Same contract as CreateCombobox, for the "combobox-custom" element.
DeclarativeUI::SmartComponent* CreateComboboxCustom(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                    const std::string& title, bool& buildChildren)
{
    buildChildren = false;
    return ComboboxCustom::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared());
}

// Converts towards zero, 2.9 to 2, and gives INT_MIN for whatever an int cannot hold. The test is
// written as a negated "inside" check so that NaN, for which both comparisons are false, also ends
// there instead of in an undefined cast.
int Truncated(double value)
{
    if (!(value > static_cast<double>(INT_MIN) && value < static_cast<double>(INT_MAX)))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

// ---- the look -----------------------------------------------------------------------------------

ComboboxView::ComboboxView(const std::string& name) : SmartComponent(name) {}

// Reads the attributes of the closed box, from the node or its style. The drop-down attributes
// count only if display-drop-down is present; if it is present but false, they are still read and
// stored.
void ComboboxView::SetComboboxViewAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    // The default of -1 means no limit and is the value that SetDisplayedText tests for.
    mMaxChars = XMLUtils::GetAttributeInt("nb-char-max", element, style, -1, shared.mDoubleConstants, INT_MAX);
    mDefaultText = shared.GetAttribute("default-text", element, style, "");
    mTextDisplayed = GetOptionalBoolAttributeOrConstant("text-displayed", element, style, true, shared.mDoubleConstants);
    if (FindAttribute("display-drop-down", element, style) == nullptr)
        return;
    const bool show = GetOptionalBoolAttributeOrConstant("display-drop-down", element, style, false, shared.mDoubleConstants);
    const std::string glyph = shared.GetAttribute("custom-dropdown-icon", element, style, Glyphs::GlyphText(Glyphs::kDropDown));
    const int offsetX = XMLUtils::GetAttributeInt("dropdown-icon-offset-x", element, style, 0, shared.mDoubleConstants, INT_MAX);
    const int offsetY = XMLUtils::GetAttributeInt("dropdown-icon-offset-y", element, style, 0, shared.mDoubleConstants, INT_MAX);
    const float size = XMLUtils::GetFloatAttributeWithMax("drop-down-size", element, style, -1.0f, shared.mDoubleConstants,
                                                          std::numeric_limits<float>::max());
    juce::Font font;
    if (FindAttribute("drop-down-font", element, style) != nullptr)
        font = AFont::GetInstance().GetFont(shared.GetAttribute("drop-down-font", element, style, ""));
    else
        font = Glyphs::IconFont();
    const bool responsive =
        GetOptionalBoolAttributeOrConstant("responsive-drop-down", element, style, false, shared.mDoubleConstants);
    const juce::Colour colour =
        GetOptionalColourAttribute("drop-down-color", element, style, juce::Colour(kUnsetColour), shared);
    const bool onLeft = GetOptionalBoolAttributeOrConstant("drop-down-on-left", element, style, false, shared.mDoubleConstants);
    const juce::Colour hover =
        GetOptionalColourAttribute("drop-down-hover-color", element, style, juce::Colour(kUnsetColour), shared);
    // The icon changes colour under the mouse, so the component has to repaint on mouse activity;
    // without a hover colour that extra painting is not asked for.
    if (hover != juce::Colour(kUnsetColour))
        SetRepaintOnMouseActivity(true);
    SetUpDropDown(show, colour, hover, font, glyph, size, responsive, offsetX, offsetY, onLeft);
}

void ComboboxView::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    SmartComponent::ReadOwnAttributes(element, style, shared);
    ReadHoverTextColour(*this, element, style, shared);
}

// Stores the icon's settings as given; size and offsets stay unscaled, and GetScale is applied
// where they are used. A negative size means that the icon follows the component's height.
void ComboboxView::SetUpDropDown(bool show, juce::Colour colour, juce::Colour hoverColour, const juce::Font& font,
                                 const std::string& glyph, float size, bool responsive, int offsetX, int offsetY,
                                 bool onLeft)
{
    mShowDropDown = show;
    mDropDownColour = colour;
    mDropDownHoverColour = hoverColour;
    mDropDownFont = font;
    mGlyph = glyph;
    mDropDownSize = size;
    mResponsive = responsive;
    mIconOffsetX = offsetX;
    mIconOffsetY = offsetY;
    mIconOnLeft = onLeft;
    if (show)
    {
        // The icon takes width from the text, so a text that no longer fits has to end in an
        // ellipsis.
        if (!Text().GetEllipsize())
            Text().SetEllipsize(true);
        repaint();
    }
    // A responsive icon takes its place from the text's edge, which a fixed horizontal offset
    // would contradict. The check also applies when the icon is not shown.
    if (responsive && offsetX != 0)
        Throw("Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component " +
                  getName().toStdString(),
              "ComboboxView::SetUpDropDown", __LINE__);
}

// Shows a text in the closed box and signals it. The string is cut in place, so the caller's copy
// changes too: with a limit of 4, "Square" becomes "Squa".
void ComboboxView::SetDisplayedText(std::string& text)
{
    if (mMaxChars != -1 && text.size() > static_cast<std::size_t>(mMaxChars))
        text.resize(static_cast<std::size_t>(mMaxChars));
    // A default-text replaces what is drawn, whatever item is chosen, while the signal below still
    // carries the real text. With text-displayed off, just the drawing is left out.
    if (mTextDisplayed)
        SmartComponent::SetText(mDefaultText.empty() ? text : mDefaultText);
    LayoutTextArea();
    EmitTextChanged(text);
    repaint();
}

// Expresses bounds as fractions of the text's inherited area, so that they survive a resize: in an
// area of 200 by 20, the bounds (10, 0, 100, 20) become (0.05, 0, 0.5, 1). An empty area cannot be
// divided by, so the bounds are then kept in pixels and flagged as not relative.
ComboboxView::TextBounds ComboboxView::KeepTextBounds(juce::Rectangle<float> bounds) const
{
    const juce::Rectangle<float> area = GetInheritedArea(Text());
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return {bounds, false};
    return {{bounds.getX() / area.getWidth(), bounds.getY() / area.getHeight(), bounds.getWidth() / area.getWidth(),
             bounds.getHeight() / area.getHeight()},
            true};
}

// Reverses KeepTextBounds against the present area: the fractions (0.05, 0, 0.5, 1) in an area of
// 400 by 40 give (20, 0, 200, 40).
juce::Rectangle<float> ComboboxView::RestoreTextBounds(const TextBounds& kept) const
{
    const juce::Rectangle<float> area = GetInheritedArea(Text());
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return kept.mRect;
    if (!kept.mRelative)
    {
        // Kept before the area was known: the drawable gave its own such bounds the area's size
        // where they had none when the area came.
        juce::Rectangle<float> rect = kept.mRect;
        if (rect.getWidth() <= 0.0f)
        {
            rect.setWidth(area.getWidth());
        }
        if (rect.getHeight() <= 0.0f)
        {
            rect.setHeight(area.getHeight());
        }
        return rect;
    }
    return {kept.mRect.getX() * area.getWidth(), kept.mRect.getY() * area.getHeight(),
            kept.mRect.getWidth() * area.getWidth(), kept.mRect.getHeight() * area.getHeight()};
}

// Takes the icon's share off the text's width. It runs after text changes, resizes and loading, so
// it has to give the same result when repeated; for that it remembers the bounds from the layout
// (mTextBase) and its own last result (mTextLaidOut).
void ComboboxView::LayoutTextArea()
{
    if (!mShowDropDown)
        return;
    const float scale = GetScale();
    // Width set aside for the icon. At scale 2 with an offset of 3 and a size of 10 it is 2 * (3 +
    // 10) = 26; with a negative size and a height of 20 it is 20 + 2 * 3 = 26.
    const int reserve = static_cast<int>(mDropDownSize < 0.0f ? static_cast<float>(getHeight()) + scale * static_cast<float>(mIconOffsetX)
                                                              : scale * (static_cast<float>(mIconOffsetX) + mDropDownSize));
    // The base is what the layout gave, never what an earlier run of this step left in the drawable.
    for (std::optional<TextBounds>* kept : {&mTextBase, &mTextLaidOut})
    {
        // Bounds kept in pixels before the area had a size are turned into fractions as soon as it
        // has one. While the area is still empty they stay in pixels and are tried again on the
        // next run.
        if (kept->has_value() && !(*kept)->mRelative)
        {
            *kept = KeepTextBounds(RestoreTextBounds(**kept));
        }
    }
    const juce::Rectangle<float> current = Text().GetBounds();
    // Bounds pass through a division and a multiplication on their way back, so they are compared
    // with a small tolerance and not for equality.
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    bool layoutUnchanged = false;
    // If the drawable still holds what the last run put there, no new layout came and the old base
    // stays valid. Otherwise the current bounds are new and become the base.
    if (mTextBase.has_value() && mTextLaidOut.has_value())
    {
        const juce::Rectangle<float> laidOut = RestoreTextBounds(*mTextLaidOut);
        layoutUnchanged = near(current.getX(), laidOut.getX()) && near(current.getY(), laidOut.getY())
            && near(current.getWidth(), laidOut.getWidth()) && near(current.getHeight(), laidOut.getHeight());
    }
    // On the first run there is no base yet, so this branch is taken and mTextBase is set before
    // it is dereferenced below.
    if (!layoutUnchanged)
    {
        mTextBase = KeepTextBounds(current);
    }
    const juce::Rectangle<float> base = RestoreTextBounds(*mTextBase);
    // With a width of 100, a reserve of 26 and a base x of 4 the text gets 70. With the icon on
    // the left it covers 30 to 100, otherwise 4 to 74. A box narrower than the reserve gives 0,
    // not a negative width.
    const float width = std::max(0.0f, static_cast<float>(getWidth() - reserve) - base.getX());
    Text().SetBounds({mIconOnLeft ? base.getX() + static_cast<float>(reserve) : base.getX(), base.getY(), width,
                      base.getHeight()});
    // The result is read back from the drawable, so that the next run compares with what the
    // drawable really holds.
    mTextLaidOut = KeepTextBounds(Text().GetBounds());
}

// The base class lays out the text drawable first; the icon's share can be taken off only after
// that.
void ComboboxView::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    LayoutTextArea();
}

// Font for the icon at its present size. JUCE's factor turns a height into points, so dividing by
// it gives the height for a wanted point size: 12 points at a factor of 0.8 need a height of 15.
// Without a typeface the size is used as the height.
juce::Font ComboboxView::GetGlyphFont() const
{
    const float size = mDropDownSize < 0.0f ? static_cast<float>(getHeight()) : GetScale() * mDropDownSize;
    // The icon's size is the glyph's point size, not the font's line height.
    juce::Font font = mDropDownFont;
    const juce::Typeface::Ptr typeface = font.getTypefacePtr();
    font.setHeight(size / (typeface != nullptr ? typeface->getHeightToPointsFactor() : 1.0f));
    return font;
}

// Rectangle in which the glyph is drawn, in component coordinates. It is computed afresh for each
// paint, because it depends on the scale, the height and, for a responsive icon, the current text.
juce::Rectangle<int> ComboboxView::GetDropDownArea() const
{
    const float scale = GetScale();
    const float size = mDropDownSize < 0.0f ? static_cast<float>(getHeight()) : scale * mDropDownSize;
    const juce::Font font = GetGlyphFont();
    // A glyph wider than the icon's nominal size widens the area, so that it is not cut off.
    const float w = std::max(font.getStringWidthFloat(Utf8ToJuce(mGlyph)), size);
    // On the right, a width of 100, an offset of 4 at scale 1 and a glyph width of 16 give x = 100
    // - 20 = 80; on the left x is just the scaled offset.
    int x = mIconOnLeft ? static_cast<int>(scale * static_cast<float>(mIconOffsetX))
                        : getWidth() - static_cast<int>(scale * static_cast<float>(mIconOffsetX) + w);
    // A responsive icon moves up to the text but not beyond its normal place. With w = 16 and a
    // text ending at 40, x is the smaller of 80 and 40 + 8, so 48. On the left, a text starting at
    // 60 gives the larger of 4 and 60 - 24, so 36.
    if (mResponsive)
    {
        const juce::Rectangle<float> text = Text().GetTextBounds(Text().GetText(), Text().GetEllipsize());
        if (mIconOnLeft)
            x = std::max(x, static_cast<int>(text.getX() - 1.5f * w));
        else
            x = std::min(x, static_cast<int>(text.getRight() + 0.5f * w));
    }
    return {x, static_cast<int>(scale * static_cast<float>(mIconOffsetY)), static_cast<int>(w), getHeight()};
}

void ComboboxView::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    if (mShowDropDown)
    {
        const juce::Rectangle<int> area = GetDropDownArea();
        const juce::Font font = GetGlyphFont();
        // The icon's colour is chosen in this order: the hover colour while hovered, its own
        // colour, the text's colour. kUnsetColour marks a colour that was not given.
        juce::Colour colour = Text().GetTextColour();
        if (IsHovered() && mDropDownHoverColour != juce::Colour(kUnsetColour))
            colour = mDropDownHoverColour;
        else if (mDropDownColour != juce::Colour(kUnsetColour))
            colour = mDropDownColour;
        g.setColour(colour);
        g.setFont(font);
        g.drawText(Utf8ToJuce(mGlyph), area, juce::Justification::topLeft, false);
    }
    DrawOverlay(g);
    DrawBackgroundColour(g);
}

// The base class is told first; the extra repaint is needed only when a hover colour makes the
// icon look different.
void ComboboxView::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (mDropDownHoverColour != juce::Colour(kUnsetColour))
        repaint();
}

void ComboboxView::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    if (mDropDownHoverColour != juce::Colour(kUnsetColour))
        repaint();
}

// ---- the parameter-bound combo box --------------------------------------------------------------

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::int32_t>& ids)
    : ComboboxView(name), IViewControlled(generator, ids, this), mMainParamId(ids.empty() ? -1 : ids.front())
{
    GetDiscreteStepCount(mMainParamId);
    // Listeners hear of the click at the press, before the popup opens.
    SetClickOnMouseDown(true);
    // The flags and both maps need one entry per item before UpdateViewFromModel runs, which would
    // otherwise see a size mismatch and build them again.
    mDisabled.assign(static_cast<std::size_t>(ItemCount()), false);
    ResetIndexMaps();
    mDisplayValue = 0;
    UpdateViewFromModel(-1);
    // UpdateViewFromModel refreshes the text only if mUpdateSelectedText is set, so this call
    // makes sure that the box starts with the current item's text.
    UpdateTextValue();
}

Combobox::~Combobox() = default;

// Builds a combo box from its node. The ids are ordered, main parameter first and the additional
// one second, and the menu code relies on finding the additional one at index 1. Ownership of the
// result passes to the caller.
Combobox* Combobox::Create(const XmlNode* element, const std::string& title, IMidiAssignmentLookup* midi, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    std::vector<std::int32_t> ids;
    std::int32_t additional = -1;
    // Names and ids are parallel lists, so the loop stops at the shorter one. The first main-param
    // counts, while for additional-param the last one wins.
    for (std::size_t i = 0; i < parameters.mParamNames.size() && i < parameters.mParamIds.size(); ++i)
    {
        if (parameters.mParamNames[i] == "main-param" && ids.empty())
            ids.push_back(parameters.mParamIds[i]);
        else if (parameters.mParamNames[i] == "additional-param")
            additional = parameters.mParamIds[i];
    }
    // Without a main-param the plain "param" attribute supplies the id, and an additional-param is
    // then not used.
    const bool bindList = ids.empty();
    if (bindList)
        ids.push_back(parameters.mParamId);
    else if (additional != -1)
        ids.push_back(additional);
    // Held by a unique_ptr until the end, because reading the attributes can throw and the
    // half-built component then has to be freed.
    auto combobox = std::make_unique<Combobox>(title, shared.mParameterControllerGenerator, ids);
    combobox->SetComboboxAttributes(element, shared, parameters, midi, bindList);
    if (!bindList && additional != -1)
    {
        // The additional parameter is checked against 2 steps because its menu entry is a toggle
        // that writes 0 or 1. The flag is set after the check, so a throw leaves it unset.
        combobox->CheckDiscreteStepCount(additional, 2);
        combobox->mHasAdditionalParam = true;
    }
    return combobox.release();
}

void Combobox::SetComboboxAttributes(const XmlNode* element, SShared& shared,
                                     const DeclarativeUI::ParametersAttributes& parameters, IMidiAssignmentLookup* midi,
                                     bool bindList)
{
    const std::string name = getName().toStdString();
    const XmlNode* style = shared.GetStyleNode(element);
    SetIViewControlledAttributes(element, name, shared, parameters, this, bindList);
    // Binding may settle on another id than the constructor was given, and the item count and
    // texts used below are looked up by this id.
    mMainParamId = GetParameterController(-1).GetParamId();
    MidiAssignable::Init(*this, midi, this);
    SetComboboxViewAttributes(element, style, shared);

    // The height may be an expression with constants: after expansion "2*12.4" evaluates to 24.8
    // and is stored as 24.
    if (const XmlAttribute* height = FindAttribute("item-height", element, style))
        mItemHeight = static_cast<int>(
            ArithmeticExpression::Evaluate(shared.ExpandConstants(AttributeText(height)), shared.mDoubleConstants));
    mHeader = GetOptionalBoolAttributeOrConstant("header", element, style, true, shared.mDoubleConstants);
    mUsesIcon = GetOptionalBoolAttributeOrConstant("uses-icon", element, style, false, shared.mDoubleConstants);
    if (mUsesIcon)
        mActiveBackgroundColour =
            GetOptionalColourAttribute("bg-active-color", element, style, juce::Colour(kUnsetColour), shared);
    if (const std::string header = shared.GetAttribute("header-name", element, style, ""); !header.empty())
        mHeaderName = header;
    const XmlAttribute* order = FindAttribute("display-order", element, style);
    const XmlAttribute* excluded = FindAttribute("exclude-elements", element, style);
    // Excluding elements is itself done by setting a display order, so one of the two would
    // overwrite the other.
    if (order != nullptr && excluded != nullptr)
        Throw(GetName() + ": display-order and exclude-elements are not compatible", "Combobox::SetComboboxAttributes",
              __LINE__);
    if (order != nullptr)
        SetDisplayOrder(shared.ExpandConstants(AttributeText(order)));
    if (excluded != nullptr)
        SetExcludedElements(Split(shared.ExpandConstants(AttributeText(excluded)), ','));
    if (const std::string disabled = shared.GetAttribute("disable-elements", element, style, ""); !disabled.empty())
        SetDisabledElements(Split(disabled, ','));
    // The format is "name,text;name,text": "Saw,Sawtooth;Sqr,Square" shows "Sawtooth" while Saw is
    // selected. These texts are for the closed box; the menu entries take theirs from ItemText.
    if (const std::string renamed = shared.GetAttribute("renamed-elements", element, style, ""); !renamed.empty())
    {
        std::map<std::string, std::string> texts;
        for (const std::string& piece : Split(renamed, ';'))
        {
            const std::vector<std::string> pair = Split(piece, ',');
            if (pair.size() != 2)
                Throw(GetName() + ": renamed-elements badly formatted", "Combobox::SetComboboxAttributes", __LINE__);
            texts[pair[0]] = pair[1];
        }
        const std::vector<std::string> items = TextArray();
        // Each key has to be one of the parameter's own item names. The check comes before the
        // assignment, so mMainViewTexts is replaced as a whole or not at all.
        for (const auto& [key, value] : texts)
            if (std::find(items.begin(), items.end(), key) == items.end())
                Throw(GetName() + ": renamed-elements: '" + key + "' not found in text array.",
                      "Combobox::SetComboboxAttributes", __LINE__);
        mMainViewTexts = texts;
    }
    // Submenus come after the display order because their items take the positions behind the main
    // list. The order or exclusion has to leave positions free for them: with all n items in the
    // main list, AddSubMenu throws at its first item.
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || XmlName(child) != "submenu")
            continue;
        const std::string title = shared.GetAttribute("title", child, nullptr, "");
        const std::string childOrder = shared.GetAttribute("display-order", child, nullptr, "");
        // A submenu without a title or without an order is passed over silently.
        if (!title.empty() && !childOrder.empty())
            AddSubMenu(title, childOrder);
    }
    mShowPopup = GetOptionalBoolAttributeOrConstant("show-popup", element, style, true, shared.mDoubleConstants);
    mUpdateSelectedText =
        GetOptionalBoolAttributeOrConstant("update-selected-text", element, style, true, shared.mDoubleConstants);
    mForceNotify = GetOptionalBoolAttributeOrConstant("force-notify-param", element, style, false, shared.mDoubleConstants);
    mAlignPopupRight =
        GetOptionalBoolAttributeOrConstant("align-popup-right", element, style, false, shared.mDoubleConstants);
    DeclarativeUI::ParamTooltipManager::AddComponent(this, *this, shared.mParamTooltipManager, parameters);
}

// Asked from the controller each time and not cached, so a changed item list is noticed;
// UpdateViewFromModel compares this number with the size of the maps.
int Combobox::ItemCount()
{
    return GetParameterController(mMainParamId).GetItemCount();
}

std::vector<std::string> Combobox::TextArray()
{
    return GetParameterController(mMainParamId).GetItemNames();
}

// Text of a menu entry by the parameter's item index: a text given through SetItemText comes
// first, then the parameter's own name. An index outside the list gives an empty text.
std::string Combobox::ItemText(int item)
{
    if (const auto it = mItemTexts.find(item); it != mItemTexts.end())
        return it->second;
    const std::vector<std::string> items = TextArray();
    return item >= 0 && static_cast<std::size_t>(item) < items.size() ? items[static_cast<std::size_t>(item)] : "";
}

// Shows all items in the parameter's order: for 3 items both maps become 0, 1, 2. The submenus go
// as well, because their entries are positions in the old maps.
void Combobox::ResetIndexMaps()
{
    const int n = ItemCount();
    mParamToDisplay.resize(static_cast<std::size_t>(n));
    mDisplayToParam.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        mParamToDisplay[static_cast<std::size_t>(i)] = mDisplayToParam[static_cast<std::size_t>(i)] = i;
    mDisplayCount = n;
    mMainCount = static_cast<std::size_t>(n);
    mSubMenus.clear();
}

void Combobox::SetDisplayOrder(const std::string& text)
{
    std::vector<std::int32_t> items;
    for (const std::string& token : ExpandOrderTokens(text, getName().toStdString(), ItemCount(), "Combobox::SetDisplayOrder"))
        items.push_back(StringToInt32(token));
    SetDisplayOrder(items);
}

// Replaces the main list. mDisplayToParam gives the item at a position and mParamToDisplay the
// position of an item, with -1 for none. For 4 items and the order 2, 0 they become {2, 0, -1, -1}
// and {1, -1, 0, -1}.
void Combobox::SetDisplayOrder(const std::vector<std::int32_t>& items)
{
    const int n = ItemCount();
    const std::string name = getName().toStdString();
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    mDisplayCount = 0;
    for (std::size_t j = 0; j < items.size(); ++j)
    {
        const std::int32_t item = items[j];
        // As an unsigned number a negative item becomes very large, so this one comparison refuses
        // both ends of the range.
        if (static_cast<std::uint32_t>(item) >= static_cast<std::uint32_t>(n))
            Throw("display-order attribute on component " + name + " out of order for indexParam " + std::to_string(item),
                  "Combobox::SetDisplayOrder", __LINE__);
        if (j >= static_cast<std::size_t>(n))
            Throw("display-order attribute on component " + name + " out of order for indexDisplay " + std::to_string(j),
                  "Combobox::SetDisplayOrder", __LINE__);
        mParamToDisplay[static_cast<std::size_t>(item)] = static_cast<std::int32_t>(j);
        mDisplayToParam[j] = item;
        ++mDisplayCount;
    }
    // Remembers where the main list ends. AddSubMenu later raises mDisplayCount but not
    // mMainCount, and BuildMenu splits the positions at this mark.
    mMainCount = static_cast<std::size_t>(mDisplayCount);
    // The current item may now have another position or none, so mDisplayValue has to be found
    // again.
    UpdateViewFromModel(-1);
}

// Keeps the items whose names are not listed, in their own order: excluding "B" from A, B, C sets
// the display order 0, 2. Unknown names throw before anything is changed.
void Combobox::SetExcludedElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = TextArray();
    for (const std::string& text : texts)
        if (std::find(items.begin(), items.end(), text) == items.end())
            Throw(GetName() + ": exclude-elements: '" + text + "' not found in text array.", "Combobox::SetExcludedElements",
                  __LINE__);
    std::vector<std::int32_t> kept;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::find(texts.begin(), texts.end(), items[i]) == texts.end())
            kept.push_back(static_cast<std::int32_t>(i));
    SetDisplayOrder(kept);
}

// Flags are kept by the parameter's item index, not by position, so a reordering does not move
// them. This sets flags and clears none; items that share a listed name are all disabled.
void Combobox::SetDisabledElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = TextArray();
    for (const std::string& text : texts)
        if (std::find(items.begin(), items.end(), text) == items.end())
            Throw(GetName() + ": disable-elements: '" + text + "' not found in text array.", "Combobox::SetDisabledElements",
                  __LINE__);
    for (std::size_t i = 0; i < items.size() && i < mDisabled.size(); ++i)
        if (std::find(texts.begin(), texts.end(), items[i]) != texts.end())
            mDisabled[i] = true;
}

// Appends items behind the positions in use and records those positions for the submenu. With 5
// items, a main order "0_1" and a submenu "3-4", the entries are positions 2 and 3, and
// mDisplayToParam becomes {0, 1, 3, 4, -1}.
void Combobox::AddSubMenu(const std::string& title, const std::string& text)
{
    const int n = ItemCount();
    const std::string name = getName().toStdString();
    SubMenu menu{title, {}, true};
    std::vector<std::int32_t> items;
    for (const std::string& token : ExpandOrderTokens(text, name, n, "Combobox::AddSubMenu"))
        items.push_back(StringToInt32(token));
    // All items are checked before the maps are touched, because the loop below uses them as
    // indexes.
    for (const std::int32_t item : items)
        if (item < 0 || item >= n)
            Throw("submenu " + title + " of component " + name + " names item " + std::to_string(item) +
                      ", outside the parameter's items",
                  "Combobox::AddSubMenu", __LINE__);
    for (const std::int32_t item : items)
    {
        // There are only n positions, shared by the main list and all submenus; a further one
        // would write past the end of mDisplayToParam.
        if (mDisplayCount >= n)
            Throw("display-order " + text + " attribute on component " + name + " out of order for indexParam " +
                      std::to_string(mDisplayCount),
                  "Combobox::AddSubMenu", __LINE__);
        menu.mEntries.push_back(mDisplayCount);
        mParamToDisplay[static_cast<std::size_t>(item)] = mDisplayCount;
        mDisplayToParam[static_cast<std::size_t>(mDisplayCount)] = item;
        ++mDisplayCount;
    }
    mSubMenus.push_back(std::move(menu));
}

// Adds to the closed box's replacement texts at run time. Other than the attribute, which throws,
// an unknown name is logged and skipped, and texts set earlier for other names stay.
void Combobox::AddMainViewReplacementText(const std::map<std::string, std::string>& texts)
{
    const std::vector<std::string> items = TextArray();
    for (const auto& [key, value] : texts)
    {
        if (std::find(items.begin(), items.end(), key) == items.end())
        {
            CLOG("gui", CLog::kError, "Combobox ", "\n[LOG] ## getName() = ", getName().toStdString(),
                 " received a non valid replacement text: ", key);
            continue;
        }
        mMainViewTexts[key] = value;
        UpdateTextValue();
    }
}

// Takes the format of the renamed-elements attribute but skips a bad piece with a log entry:
// "Saw,Sawtooth;Sqr" still renames Saw, while "Sqr" splits into one part and is reported.
void Combobox::AddRenamedElements(const std::string& text)
{
    if (text.empty())
        return;
    std::map<std::string, std::string> texts;
    for (const std::string& piece : Split(text, ';'))
    {
        const std::vector<std::string> pair = Split(piece, ',');
        if (pair.size() != 2)
        {
            CLOG("gui", CLog::kError, "Combobox ", "\n[LOG] ## getName() = ", getName().toStdString(),
                 " received a badly formatted replacement text: ", piece);
            continue;
        }
        texts[pair[0]] = pair[1];
    }
    AddMainViewReplacementText(texts);
}

// Overrides the text of one item by its index. The menu shows it the next time it is built; in the
// closed box a replacement text for the same item takes precedence.
void Combobox::SetItemText(const std::string& text, int item)
{
    mItemTexts[item] = text;
    UpdateTextValue();
}

void Combobox::SetItemDisabled(int item, bool disabled)
{
    if (item >= 0 && static_cast<std::size_t>(item) < mDisabled.size())
        mDisabled[static_cast<std::size_t>(item)] = disabled;
}

// Brings position and text in line with the parameter. The id is not used: the main parameter is
// read whichever one changed.
void Combobox::UpdateViewFromModel(std::int32_t)
{
    const int n = ItemCount();
    // A changed item count makes the old indexes meaningless, so the maps return to the
    // parameter's order and the disabled flags are cleared.
    if (mParamToDisplay.size() != static_cast<std::size_t>(n))
    {
        ResetIndexMaps();
        mDisabled.assign(static_cast<std::size_t>(n), false);
    }
    float v = GetParameterController(mMainParamId).GetNormalizedValue();
    // Written as a negation so that NaN is caught here too and becomes 0.
    if (!(v >= 0.0f))
    {
        CLOG("gui", CLog::kError, "Combobox updated to a negative value", "\n[LOG] ## getName() = ",
             getName().toStdString(), "\n[LOG] ## param_value = ", v);
        v = 0.0f;
    }
    else if (v > 1.0f)
    {
        CLOG("gui", CLog::kError, "Combobox updated to a > 1 value", "\n[LOG] ## getName() = ", getName().toStdString(),
             "\n[LOG] ## param_value = ", v);
        v = 1.0f;
    }
    // Cuts 0 to 1 into n equal ranges: with 4 items, 0.5 gives item 2 and 0.8 gives 3. A value of
    // 1.0 gives 4 and is clamped to 3, the last item.
    const int index = n < 1 ? 0 : std::clamp(Truncated(static_cast<double>(n) * static_cast<double>(v)), INT_MIN, n - 1);
    const int item = std::max(0, index);
    // An item left out of the display order has no position, so mDisplayValue becomes -1 and no
    // menu entry counts as the current one.
    mDisplayValue = mParamToDisplay.empty() ? 0 : mParamToDisplay[static_cast<std::size_t>(item)];
    if (mUpdateSelectedText)
        UpdateTextValue();
    // The signal carries the parameter's item index and not the display position.
    EmitDiscreteParameterValueChanged(item);
}

// Writes the selected item's text into the closed box. It asks the controller for the index and
// does not use mDisplayValue, so an item that the menu leaves out still shows its text.
void Combobox::UpdateTextValue()
{
    const int i = GetParameterController(mMainParamId).GetItemIndex();
    // An index of -1 is passed over without a log entry; other indexes outside the list are
    // reported.
    if (i == -1)
        return;
    const std::vector<std::string> items = TextArray();
    if (i < 0 || static_cast<std::size_t>(i) >= items.size())
    {
        CLOG("parameters", CLog::kError, "Combobox::UpdateTextValue failed", "\n[LOG] ## item_index = ", i,
             "\n[LOG] ## getName() = ", getName().toStdString(),
             "\n[LOG] ## GetParameterController().GetTextArray().size() = ", items.size());
        return;
    }
    const std::string& own = items[static_cast<std::size_t>(i)];
    // Precedence: replacement text for the closed box, then the text from SetItemText, then the
    // parameter's own name. A local copy is needed because SetDisplayedText may shorten it.
    std::string text;
    if (const auto main = mMainViewTexts.find(own); main != mMainViewTexts.end())
        text = main->second;
    else if (const auto item = mItemTexts.find(i); item != mItemTexts.end())
        text = item->second;
    else
        text = own;
    SetDisplayedText(text);
    // The pointer is empty until someone asks for the SwitchIdx signal through CreateSignal.
    if (mSwitchIdx)
        (*mSwitchIdx)(i);
}

// Item index at the current position, or -1 when the current item is not displayed. With the order
// 2, 0 and mDisplayValue 1 the result is 0.
int Combobox::GetParamIdxDisplayed()
{
    if (mDisplayValue == -1)
        return -1;
    if (mDisplayToParam.empty())
        return 0;
    if (mDisplayValue < 0 || static_cast<std::size_t>(mDisplayValue) >= mDisplayToParam.size())
    {
        CLOG("parameters", CLog::kError, "Combobox::UpdateTextValue failed - invalid mDisplayValue",
             "\n[LOG] ## mDisplayValue = ", mDisplayValue, "\n[LOG] ## mDisplayToParam.size() = ", mDisplayToParam.size());
        return -1;
    }
    return mDisplayToParam[static_cast<std::size_t>(mDisplayValue)];
}

// Writes the item at mDisplayValue to the parameter; the menu and the next and previous slots set
// mDisplayValue first and then call this. Without a valid position or an item there, nothing is
// written.
void Combobox::ApplyDisplayedIndex()
{
    if (mDisplayValue < 0 || (!mDisplayToParam.empty() && static_cast<std::size_t>(mDisplayValue) >= mDisplayToParam.size()))
        return;
    const int p = mDisplayToParam.empty() ? 0 : mDisplayToParam[static_cast<std::size_t>(mDisplayValue)];
    if (p == -1)
        return;
    const float x = DeclarativeUI::StepIndexToNormalized(p, ItemCount());
    // An unchanged value is normally not written again; force-notify-param asks for the write even
    // then. The signal below goes out in both cases.
    if (mForceNotify || x != GetParameterController(mMainParamId).GetNormalizedValue())
        GetPressEditScope().SetValueToNotifiedControllers(x);
    EmitParameterValueChangedWithParamId(mMainParamId, x);
}

// Selects by the parameter's item index, not by position: with the order 2, 0, the call
// SwitchToIdx(2) picks the entry shown first. An index outside the items is logged and ignored.
void Combobox::SwitchToIdx(int item)
{
    const int n = ItemCount();
    if (item < 0 || item >= n)
    {
        CLOG("gui", CLog::kError, "Combobox ", getName().toStdString(), " ignores item ", item, " of ", n, " items");
        return;
    }
    const float x = DeclarativeUI::StepIndexToNormalized(item, n);
    // A direct switch is a single write with no edit gesture around it.
    IViewControlled::SetValueToNotifiedControllers(x, true);
    EmitParameterValueChangedWithParamId(mMainParamId, x);
}

// Menu id of the additional parameter's toggle, one past the last position: with 4 positions the
// items use ids 1 to 4 and the toggle 5. A result of 0 means that there is no such entry, and it
// cannot clash because item ids start at 1.
int Combobox::AdditionalEntryId() const
{
    if (!mHasAdditionalParam || GetEntries().size() < 2)
        return 0;
    return mDisplayCount + 1;
}

// Builds the menu from the current maps. In icon mode the menu refers to components that iconItems
// owns, so the caller has to keep that vector alive for as long as the menu is open.
juce::PopupMenu Combobox::BuildMenu(std::vector<std::unique_ptr<ComboboxIconItem>>& iconItems)
{
    const std::size_t before = mDisplayToParam.size();
    UpdateViewFromModel(-1);
    // If the refresh just changed the number of items, the maps were rebuilt, and the plain
    // entries of the main list are then shown without a tick.
    const bool sameSize = before == mDisplayToParam.size();
    juce::PopupMenu menu;
    if (mHeader)
        menu.addSectionHeader(mHeaderName.empty() ? GetParameterController(mMainParamId).GetName() : mHeaderName);
    const int componentHeight = getHeight();
    // Position i gets id i + 1, because JUCE reports 0 for a menu that was dismissed without a
    // choice.
    for (std::size_t i = 0; i < mMainCount && i < mDisplayToParam.size(); ++i)
    {
        const int item = mDisplayToParam[i];
        const std::string text = ItemText(item);
        const int id = static_cast<int>(i) + 1;
        const bool current = static_cast<int>(i) == mDisplayValue;
        if (mUsesIcon)
        {
            auto entry = std::make_unique<ComboboxIconItem>(text);
            entry->SetText(text);
            entry->SetTextFont(Text().GetFont(), true);
            if (HoverDrawable().Background().HasOwnColour())
            {
                entry->HoverDrawable().SetBackgroundColour(HoverDrawable().Background().GetColour());
                entry->SetRepaintOnMouseActivity(true);
            }
            entry->SetTextColour(Text().GetTextColour());
            entry->setEnabled(true);
            if (current)
                entry->SetBackgroundColour(mActiveBackgroundColour);
            // The ratio was taken when the box was loaded, so entries grow with it: an item-height
            // of 20 on a box 40 high gives 0.5, and at a height of 80 the entries are 40 high.
            const int height = mItemHeight > 0 ? static_cast<int>(static_cast<float>(componentHeight) * mItemHeightRatio)
                                               : componentHeight;
            // No layout gives a code-made entry's drawables bounds: they, and the text inside
            // them, cover the entry at whatever size the menu gives it.
            entry->setSize(getWidth(), height);
            entry->UpdateDrawableBounds();
            entry->ADrawable::SetBounds(entry->getLocalBounds().toFloat());
            entry->Text().SetBounds(entry->getLocalBounds().toFloat());
            menu.addCustomItem(id, *entry, getWidth(), height, false);
            iconItems.push_back(std::move(entry));
        }
        else
        {
            const bool disabled = item >= 0 && static_cast<std::size_t>(item) < mDisabled.size() &&
                                  mDisabled[static_cast<std::size_t>(item)];
            // The current item stays enabled even if it is flagged as disabled.
            menu.addItem(id, Utf8ToJuce(text), current || !disabled, sameSize && current);
        }
    }
    // Submenu entries took consecutive positions from mMainCount on, so counting ids onwards keeps
    // id = position + 1: with 2 items in the main list, positions 2 and 3 get ids 3 and 4. Another
    // order of the submenus here would break that.
    int nextId = static_cast<int>(mMainCount) + 1;
    for (const SubMenu& sub : mSubMenus)
    {
        juce::PopupMenu subMenu;
        for (const std::int32_t d : sub.mEntries)
        {
            const int item = mDisplayToParam[static_cast<std::size_t>(d)];
            const bool ticked = d == mDisplayValue;
            const bool disabled = static_cast<std::size_t>(item) < mDisabled.size() && mDisabled[static_cast<std::size_t>(item)];
            subMenu.addItem(nextId++, Utf8ToJuce(ItemText(item)), ticked || !disabled, ticked);
        }
        menu.addSubMenu(Utf8ToJuce(sub.mTitle), subMenu, sub.mEnabled);
    }
    // Index 1 of the entries is the additional parameter, as Create arranged. The entry is ticked
    // while its value is above 0.5, the same threshold that ApplyMenuChoice uses to flip it.
    if (const int additional = AdditionalEntryId(); additional != 0)
    {
        const std::int32_t id = GetEntries()[1].mParamId;
        menu.addSeparator();
        menu.addItem(additional, Utf8ToJuce(GetParamName(id)), true,
                     GetParameterController(id).GetNormalizedValue() > 0.5f);
    }
    menu.setLookAndFeel(&getLookAndFeel());
    return menu;
}

// Opens the menu and applies the choice when it returns. The optional callback runs after the
// choice was applied and gets the raw id, also when that id stands for no choice.
void Combobox::OpenDropDown(std::function<void(int id)> after)
{
    // Shared ownership because the callback is stored in a std::function, which must be copyable,
    // and a vector of unique_ptr is not.
    auto iconItems = std::make_shared<std::vector<std::unique_ptr<ComboboxIconItem>>>();
    const juce::PopupMenu menu = BuildMenu(*iconItems);
    const int h = mItemHeight > 0 ? static_cast<int>(GetScale() * static_cast<float>(mItemHeight)) : 0;
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this).withStandardItemHeight(h);
    if (mAlignPopupRight)
    {
        // An empty area at the bottom-right corner, so that the menu hangs from that corner.
        const juce::Point<int> corner = localPointToGlobal(juce::Point<int>(getWidth(), getHeight()));
        options = options.withTargetScreenArea(juce::Rectangle<int>(corner.x, corner.y, 0, 0));
    }
    else
    {
        // With an item height of its own the menu is held to one column; 0 leaves the number of
        // columns to JUCE.
        options = options.withMaximumNumColumns(h > 0 ? 1 : 0);
    }
    // The icon items live until the menu has returned.
    MenuRunner::Show(menu, *this, [this, iconItems, after = std::move(after)](int id) {
        // Applying a choice runs listeners, which may delete this combo box; the safe pointer then
        // becomes null and the callback is skipped.
        const juce::Component::SafePointer<Combobox> self(this);
        ApplyMenuChoice(id);
        if (after && self != nullptr)
            after(id);
    }, options);
}

void Combobox::ApplyMenuChoice(int id)
{
    // An id of 0 is a menu closed without a choice, and the parameter stays as it is.
    if (id <= 0)
        return;
    // This test has to come before the range check below, because the toggle's id is mDisplayCount
    // + 1 and would be refused there.
    if (const int additional = AdditionalEntryId(); additional != 0 && id == additional)
    {
        const std::int32_t param = GetEntries()[1].mParamId;
        // Flips the additional parameter around 0.5. The main parameter and mDisplayValue are not
        // touched, and no item click is signalled.
        GetPressEditScope().SetParamValue(param, GetParameterController(param).GetNormalizedValue() > 0.5f ? 0.0f : 1.0f,
                                          false);
        return;
    }
    // A model update while the menu was open may have shrunk the maps.
    if (id > mDisplayCount)
    {
        CLOG("gui", CLog::kError, "Combobox ", getName().toStdString(), " ignores the menu choice ", id, " of ",
             mDisplayCount, " positions");
        return;
    }
    // Turns the id back into a position, id 3 into position 2. The parameter is written before the
    // click is signalled.
    mDisplayValue = id - 1;
    ApplyDisplayedIndex();
    EmitClickOnItem(mDisplayValue);
}

// Signals a choice in two forms: the display position, and the text that the box shows, which may
// be a default or replacement text. Each pointer stays empty until its signal is asked for.
void Combobox::EmitClickOnItem(int index)
{
    if (mClickOnItem)
        (*mClickOnItem)(index);
    if (mClickOnItemString)
        (*mClickOnItemString)(Text().GetText());
}

// Paints the MIDI learn mark, called from ComboboxView::DrawComponent after the text and the icon.
// Paint has to return true for anything to be drawn, and the drawing below uses the colour that
// the graphics context holds after it.
void Combobox::DrawOverlay(juce::Graphics& g)
{
    if (!HasControllers() || !GetMidiAssignable(GetMainParamId()).Paint(g) || !(isEnabled() || IsReactingWhenDisabled()))
        return;
    // The background image tinted through its alpha, or the whole box in the learn colour.
    const juce::Image image = GetImage("bg-image");
    if (image.isValid())
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
    else
        g.fillRect(getLocalBounds());
}

void Combobox::mouseDown(const juce::MouseEvent& event)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(mMainParamId);
    // The click is offered to MIDI learn first, even on a disabled box; the enabled state matters
    // only for opening the menu.
    const bool consumed = controller.SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
    const bool mouseEnabled = isEnabled() || IsReactingWhenDisabled();
    // A click that MIDI learn took opens nothing, unless the parameter lets such clicks through.
    if (mouseEnabled && (!consumed || !controller.GetClickFlag()) && controller.IsValid() && !TextArray().empty())
    {
        // The base class runs before the popup, so the click is signalled at the press. With
        // show-popup off the click is still signalled but no menu opens.
        SmartComponent::mouseDown(event);
        if (mShowPopup)
            OpenDropDown();
        return;
    }
    if (!controller.IsValid())
        CLog::GetInstance().Log("parameters", CLog::kError, "invalid controller for param ", mMainParamId);
}

// Runs once the children are loaded. The ratio needs a real height to divide by, and the view is
// read again because the attributes may have changed the order and texts since the constructor.
void Combobox::UpdateAfterChildrenLoading()
{
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    LayoutTextArea();
    UpdateViewFromModel(-1);
}

// Registers a slot when its name is asked for. Names not known here go to the base class and then
// to the parameter binding, and the result is false when neither knows them.
bool Combobox::CreateSlot(const std::string& name)
{
    using StringSlot = std::function<void(const std::string&)>;
    if (name == "SetNextItem")
        RegisterSlot<void()>(name, std::function<void()>([this] {
                                 // With nothing displayed there is no position to move to, and the
                                 // modulo below would divide by zero.
                                 if (mDisplayCount <= 0)
                                     return;
                                 // Wraps at the end: with 4 positions, 3 goes to 0. The unsigned
                                 // sum also turns -1, an item that is not displayed, into position
                                 // 0.
                                 mDisplayValue = static_cast<int>((static_cast<std::uint32_t>(mDisplayValue) + 1u) %
                                                                  static_cast<std::uint32_t>(mDisplayCount));
                                 ApplyDisplayedIndex();
                             }));
    else if (name == "SetPreviousItem")
        RegisterSlot<void()>(name, std::function<void()>([this] {
                                 if (mDisplayCount <= 0)
                                     return;
                                 // In C++ the remainder keeps the sign of the dividend, so a
                                 // negative result is lifted by the count: with 4 positions, 0
                                 // gives -1 and then 3.
                                 int value = (mDisplayValue - 1) % mDisplayCount;
                                 mDisplayValue = value < 0 ? value + mDisplayCount : value;
                                 ApplyDisplayedIndex();
                             }));
    else if (name == "SwitchToIdx")
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int item) { SwitchToIdx(item); }));
    else if (name == "SetItemDisabled")
        RegisterSlot<void(int, int)>(
            name, std::function<void(int, int)>([this](int item, int disabled) { SetItemDisabled(item, disabled != 0); }));
    else if (name == "SetAllItemDisabled")
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int disabled) {
                                    std::fill(mDisabled.begin(), mDisabled.end(), disabled != 0);
                                }));
    else if (name == "SetItemText")
        RegisterSlot<void(const std::string&, int)>(
            name, std::function<void(const std::string&, int)>([this](const std::string& text, int item) {
                SetItemText(text, item);
            }));
    else if (name == "OpenDropDown")
        RegisterSlot<void()>(name, std::function<void()>([this] { OpenDropDown(); }));
    else if (name == "SetTextColorHover")
        RegisterSlot<void(const std::string&)>(name, StringSlot([this](const std::string& text) {
                                                   HoverDrawable().SetTextColour(ColourFromHexString(text));
                                               }));
    else if (name == "SetDropDownColor")
        RegisterSlot<void(const std::string&)>(
            name, StringSlot([this](const std::string& text) { SetDropDownColour(ColourFromHexString(text)); }));
    else if (name == "SetDropDownColorHover")
        RegisterSlot<void(const std::string&)>(
            name, StringSlot([this](const std::string& text) { SetDropDownHoverColour(ColourFromHexString(text)); }));
    else if (name == "AddRenamedElements")
        RegisterSlot<void(const std::string&)>(name, StringSlot([this](const std::string& text) { AddRenamedElements(text); }));
    else
        return ComboboxView::CreateSlot(name) || IViewControlled::CreateSlot(*this, name);
    return true;
}

// Creates the signals on request. Until then their pointers are empty, which is why the code that
// emits them tests the pointer first.
bool Combobox::CreateSignal(const std::string& name)
{
    if (name == "SwitchIdx")
        return RegisterOwnedSignal(name, mSwitchIdx);
    if (name == "ClickOnItem")
        return RegisterOwnedSignal(name, mClickOnItem);
    if (name == "ClickOnItemString")
        return RegisterOwnedSignal(name, mClickOnItemString);
    return ComboboxView::CreateSignal(name) || IViewControlled::CreateSignal(*this, name);
}

std::unique_ptr<juce::AccessibilityHandler> Combobox::createAccessibilityHandler()
{
    return CreateAccessibilityHandlerWithRole(juce::AccessibilityRole::comboBox);
}

// The description is a function-local static: the first call builds it and later calls, from other
// instances too, get the same object. The defaults listed here repeat those in
// SetComboboxAttributes, so a change has to be made in both places.
const AttributesDescription& Combobox::GetAttributesDescription() const
{
    static const AttributesDescription description = [this] {
        using C = Combobox;
        using DeclarativeUI::AddMemberAttribute;
        AttributesDescription d("combobox", SmartComponent::GetAttributesDescription());
        AddMemberAttribute<C, bool>(d, "header", &C::mHeader, AttributeValue(true));
        AddMemberAttribute<C, std::string>(d, "header-name", &C::mHeaderName, AttributeValue(std::string()));
        AddMemberAttribute<C, bool>(d, "show-popup", &C::mShowPopup, AttributeValue(true));
        AddMemberAttribute<C, bool>(d, "uses-icon", &C::mUsesIcon, AttributeValue(false));
        AddMemberAttribute<C, juce::Colour>(d, "bg-active-color", &C::mActiveBackgroundColour,
                                            AttributeValue(juce::Colour(kUnsetColour)));
        AddMemberAttribute<C, std::string>(d, "default-text", &C::mDefaultText, AttributeValue(std::string()));
        AddMemberAttribute<C, int>(d, "item-height", &C::mItemHeight, AttributeValue(int64_t{-1}));
        return d;
    }();
    return description;
}

// Ties the two element names to their creators; a document can use these elements once the builder
// has been passed through here.
void AddComboboxWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"combobox", &CreateCombobox}, {"combobox-custom", &CreateComboboxCustom}});
}

} // namespace Corvane::JuceCorvaneLib
