// The icon glyph and the switch knob of Button.

#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{
constexpr const char* kIconLocation = "Corvane::JuceCorvaneLib::Button::GetIconAttribute";

float FloatAttribute(const char* name, const XmlNode* element, const XmlNode* style, float defaultValue,
                     const SShared& shared, float maximum = FLT_MAX)
{
    return XMLUtils::GetFloatAttributeWithMax(name, element, style, defaultValue, shared.mDoubleConstants, maximum);
}

bool PlainBool(const char* name, const XmlNode* element, const XmlNode* style)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr && GetBoolAttribute(attribute, XmlName(element));
}
} // namespace

IconAttributes Button::GetIconAttribute(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const auto has = [&](const char* name) { return FindAttribute(name, element, style) != nullptr; };
    IconAttributes icon;
    icon.mFontName = "fontawesome-webfont.ttf";
    icon.mShown = true;
    if (has("icon-font"))
        icon.mFontName = shared.SubstituteConstants(AttributeText(FindAttribute("icon-font", element, style)));
    icon.mRelativeFontSize = 0.0f;
    if (has("icon-fontsize"))
        icon.mFontSizeAsRead = icon.mRelativeFontSize = FloatAttribute("icon-fontsize", element, style, 0.0f, shared);
    if (has("icon-text"))
        icon.mText = shared.SubstituteConstants(AttributeText(FindAttribute("icon-text", element, style)));
    const std::string tag(XmlName(element));
    if (has("icon-x") || has("icon-y") || has("icon-w") || has("icon-h"))
    {
        if (has("icon-margin") || has("icon-margin-before") || has("icon-margin-after") || has("vertical-icon") ||
            has("text-before-icon"))
            throw CException(tag + ": icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.",
                             kIconLocation, 1250);
        icon.mAutomaticLayout = false;
        icon.mX = FloatAttribute("icon-x", element, style, 0.0f, shared);
        icon.mY = FloatAttribute("icon-y", element, style, 0.0f, shared);
        icon.mW = FloatAttribute("icon-w", element, style, 0.0f, shared);
        icon.mH = FloatAttribute("icon-h", element, style, 0.0f, shared);
    }
    else
    {
        if (has("icon-margin"))
        {
            if (has("icon-margin-before") || has("icon-margin-after"))
                throw CException(tag + ": Can't set icon-margin if icon-margin-before or icon-margin-after is set.",
                                 kIconLocation, 1263);
            icon.mMarginsRelative = false;
            icon.mMarginBefore = icon.mMarginAfter = FloatAttribute("icon-margin", element, style, 0.0f, shared);
        }
        else
        {
            if (has("icon-margin-before"))
            {
                icon.mMarginsRelative = false;
                icon.mMarginBefore = FloatAttribute("icon-margin-before", element, style, 0.0f, shared);
            }
            if (has("icon-margin-after"))
            {
                icon.mMarginsRelative = false;
                icon.mMarginAfter = FloatAttribute("icon-margin-after", element, style, 0.0f, shared);
            }
            icon.mTextMarginAfter = FloatAttribute("text-margin-after", element, style, 0.0f, shared);
        }
        icon.mVertical = PlainBool("vertical-icon", element, style);
        icon.mTextBeforeIcon = PlainBool("text-before-icon", element, style);
    }
    icon.mRotation = FloatAttribute("icon-rotation", element, style, 0.0f, shared, 360.0f) * 3.1415927f * 0.0055555557f;
    return icon;
}

void Button::SetIconAttributes(const IconAttributes& attributes)
{
    mIcon = attributes;
    mIconSizesConverted = false;
    LoadIconFont(mIcon.mRelativeFontSize);
    UpdateIconLayout();
    if (GetRoundedCorners() != 15)
    {
        const AttributeInfo& corners = ADrawable::GetAttributesDescription().GetAttributeInfo("rounded-corners");
        corners.mSetter(static_cast<ADrawable&>(*this), AttributeValue(int64_t{15}));
        RequestRepaint(*this);
    }
    SetHoverBackground(juce::Colour(0x44FFFFFFu));
    SetBackgroundColour(juce::Colour(0xFF000000u));
    SetDisabledColour(juce::Colour(0x80FFFFFFu));
}

void Button::SetIconText(const std::string& text)
{
    mIcon.mText = text;
    mIcon.mShown = !text.empty();
    UpdateIconLayout();
    repaint();
}

void Button::LoadIconFont(float height)
{
    const float h = height > 0.0f ? height : Text().GetFont().getHeight();
    mIcon.mFont = AFont::GetInstance().GetFont(mIcon.mFontName).withHeight(std::clamp(h, 0.1f, 10000.0f));
}

void Button::ConvertIconSizes()
{
    if (!mIcon.mShown || mIconSizesConverted)
        return;
    mIconSizesPending = true;
    const float W = Width();
    const float H = static_cast<float>(getHeight());
    if (W <= 0.0f || (!mIcon.mAutomaticLayout && H <= 0.0f))
        return; // kept as read until a layout gives the button a size
    mIconSizesPending = false;
    mIconSizesConverted = true;
    mIcon.mRelativeFontSize =
        (mIcon.mRelativeFontSize > 0.0f ? mIcon.mRelativeFontSize : Text().GetFont().getHeight()) / W;
    if (!mIcon.mAutomaticLayout)
    {
        mIcon.mX /= W;
        mIcon.mW = mIcon.mW != 0.0f ? mIcon.mW / W : 1.0f - mIcon.mX;
        mIcon.mY /= H;
        mIcon.mH = mIcon.mH != 0.0f ? mIcon.mH / H : 1.0f - mIcon.mY;
    }
}

void Button::UpdateIconLayout()
{
    const float W = Width();
    const float H = static_cast<float>(getHeight());
    if (!mIcon.mShown || W <= 0.0f)
        return;
    if (mIconSizesPending)
        ConvertIconSizes();
    if (mIconFontFollowsWidth)
    {
        const float target = W * mIcon.mRelativeFontSize;
        if (mIcon.mFont.getHeight() != target)
            mIcon.mFont.setHeight(std::clamp(target, 0.1f, 10000.0f));
    }
    if (!mIcon.mMarginsRelative)
    {
        if (mIcon.mMarginBefore != -1.0f)
            mIcon.mMarginBefore /= W;
        if (mIcon.mMarginAfter != -1.0f)
            mIcon.mMarginAfter /= W;
        mIcon.mMarginsRelative = true;
    }
    if (!mIcon.mAutomaticLayout)
        return;
    mIcon.mX = 0.0f;
    mIcon.mY = 0.0f;
    mIcon.mH = 1.0f;
    juce::Rectangle<float> t = Text().GetBounds();
    const float s = GetScale();
    if (!mIcon.mText.empty())
    {
        const float u = std::ceil(mIcon.mFont.getStringWidthFloat(Utf8ToJuce(mIcon.mText))) / W;
        if (ADrawable::GetText().empty())
        {
            mIcon.mW = u;
            mIcon.mX = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : (1.0f - u) / 2.0f;
        }
        else if (mIcon.mVertical)
        {
            mIcon.mW = u;
            mIcon.mH = 0.5f;
            mIcon.mX = (1.0f - u) / 2.0f;
            const float y = mIcon.mTextBeforeIcon ? H * 0.1f : H * 0.45f;
            mIcon.mY = mIcon.mTextBeforeIcon ? 0.45f : 0.1f;
            t = {0.0f, y, W, H * 0.5f};
        }
        else
        {
            const float after = mIcon.mMarginAfter != -1.0f ? mIcon.mMarginAfter : 8.0f / W;
            const float before = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : 8.0f / W;
            if (mIcon.mTextBeforeIcon)
            {
                t.setX(0.0f);
                mIcon.mX = 1.0f - u - after;
                mIcon.mW = u;
                t.setWidth((1.0f - u - after - before) * W);
            }
            else
            {
                mIcon.mW = std::min((1.0f - u) / 2.0f, before) + u;
                t.setX((mIcon.mW + mIcon.mX + after) * W);
                t.setWidth(W - t.getX() - s * mIcon.mTextMarginAfter);
            }
        }
    }
    else
    {
        mIcon.mW = 0.0f;
        t.setWidth(W - t.getX() - s * mIcon.mTextMarginAfter);
    }
    Text().SetBounds(t);
    const juce::Rectangle<float> resulting = Text().GetBounds();
    for (ADrawable* other : {&HoverDrawable(), &DisabledDrawable()})
        if (other->Text().GetBounds() != resulting)
            other->Text().SetBounds(resulting);
}

void Button::DrawIcon(juce::Graphics& g)
{
    if (!mIcon.mShown || mIcon.mText.empty())
        return;
    juce::Graphics::ScopedSaveState saved(g);
    juce::Colour colour = Text().GetTextColour();
    if (isEnabled())
    {
        if (IsGiven(mHoverTextColour) && IsHovered() && (!mTextColoursPerState || !mOn))
            colour = mHoverTextColour;
    }
    else
    {
        const juce::Colour disabled = DisabledDrawable().Text().GetTextColour();
        colour = (IsGiven(disabled) ? disabled : colour).overlaidWith(GetDisabledColour());
    }
    const float W = Width();
    const float H = static_cast<float>(getHeight());
    const juce::Rectangle<float> box(W * mIcon.mX, H * mIcon.mY, W * mIcon.mW, H * mIcon.mH);
    const juce::Justification justification(mIcon.mAutomaticLayout && !mIcon.mVertical ? 34 : 36);
    if (mIcon.mRotation > 0.0f)
        g.addTransform(juce::AffineTransform::rotation(mIcon.mRotation, box.getCentreX(), box.getCentreY()));
    const juce::String text = Utf8ToJuce(mIcon.mText);
    if (Text().GetGlow())
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText(mIcon.mFont, text, 0.0f, 0.0f, box.getWidth(), false);
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                             justification);
        juce::Path p;
        glyphs.createPath(p);
        const float r = H * 0.5f;
        float sum = 0.0f;
        for (int n = static_cast<int>(r); n >= 0 && r > 0.0f; --n)
        {
            const float e = std::exp(-std::pow(2.0f * static_cast<float>(n) / r, 2.0f));
            const float gain = sum < 1.0f ? (e - sum) / (1.0f - sum) : 0.0f;
            juce::Path stroked;
            juce::PathStrokeType(static_cast<float>(n + 1), juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                .createStrokedPath(stroked, p);
            const int alpha = std::clamp(static_cast<int>(std::lround(18.0f * gain)), 0, 255);
            g.setColour(colour.withAlpha(static_cast<juce::uint8>(alpha)));
            g.fillPath(stroked);
            sum += (1.0f - sum) * gain;
        }
        g.setColour(colour);
        g.fillPath(p);
        return;
    }
    g.setColour(colour);
    g.setFont(mIcon.mFont);
    // The box is cut to whole pixels (each coordinate truncated), not rounded edge by edge.
    const juce::Rectangle<int> whole(static_cast<int>(box.getX()), static_cast<int>(box.getY()),
                                     static_cast<int>(box.getWidth()), static_cast<int>(box.getHeight()));
    g.drawText(text, whole, justification, false);
}

void Button::ReadSwitchAttributes(const XmlNode* element, SShared& shared, SwitchAttributes& record)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const XmlAttribute* on = FindAttribute("switch", element, style);
    record.mShown = on != nullptr && GetBoolAttributeOrConstant(on, XmlName(element), shared.mDoubleConstants);
    if (!record.mShown)
        return;
    record.mKnobWidth = FloatAttribute("switch-w", element, style, 0.0f, shared);
    record.mKnobHeight = FloatAttribute("switch-h", element, style, 0.0f, shared);
    if (const XmlAttribute* colour = FindAttribute("switch-color", element, style))
        record.mColour = GetColourFromAttribute(colour, shared);
    if (const XmlAttribute* colour = FindAttribute("switch-inactive-color", element, style))
    {
        record.mInactiveColour = GetColourFromAttribute(colour, shared);
        record.mInactiveColourGiven = true;
    }
    const std::string tag(XmlName(element));
    for (auto [name, field] : {std::pair{"switch-position", &record.mPositionOff},
                               std::pair{"switch-position-active", &record.mPositionOn}})
        if (const XmlAttribute* position = FindAttribute(name, element, style))
        {
            const std::string text = shared.SubstituteConstants(AttributeText(position));
            if (!text.empty())
                *field = ADrawable::GetSidesFromAttribute(text, tag, 2);
        }
    record.mShadowRadius = FloatAttribute("switch-shadow-radius", element, style, record.mShadowRadius, shared);
    if (record.mShadowRadius > 0.0f)
    {
        record.mShadowX = FloatAttribute("switch-shadow-x", element, style, 0.0f, shared);
        record.mShadowY = FloatAttribute("switch-shadow-y", element, style, 0.0f, shared);
        if (const XmlAttribute* colour = FindAttribute("switch-shadow-color", element, style))
            record.mShadowColour = GetColourFromAttribute(colour, shared);
    }
    record.mBorderThickness = FloatAttribute("switch-border-thickness", element, style, 0.0f, shared);
    if (record.mBorderThickness > 0.0f)
        if (const XmlAttribute* colour = FindAttribute("switch-border-color", element, style))
            record.mBorderColour = GetColourFromAttribute(colour, shared);
}

juce::Point<float> Button::GetSwitchKnobPosition() const
{
    const float s = GetScale();
    const float W = Width();
    const float H = static_cast<float>(getHeight());
    const float kw = s * mSwitch.mKnobWidth;
    const float kh = s * mSwitch.mKnobHeight;
    const float m = std::min((H - kh) / 2.0f, (W - kw) / 2.0f);
    switch (mOn ? mSwitch.mPositionOn : mSwitch.mPositionOff)
    {
        case kSideTop:
        case kSideLeft:
            return {m, m};
        case kSideBottom:
            return {m, H - kh - m};
        case kSideRight:
            return {W - kw - m, m};
        default:
            return {0.0f, 0.0f};
    }
}

void Button::DrawSwitch(juce::Graphics& g)
{
    if (!mSwitch.mShown)
        return;
    const float s = GetScale();
    const float kw = s * mSwitch.mKnobWidth;
    const float kh = s * mSwitch.mKnobHeight;
    const juce::Rectangle<float> knob(GetSwitchKnobPosition(), GetSwitchKnobPosition().translated(kw, kh));
    std::optional<juce::DropShadow> shadow;
    if (mSwitch.mShadowRadius > 0.0f)
        shadow = juce::DropShadow(mSwitch.mShadowColour, std::max(1, static_cast<int>(mSwitch.mShadowRadius * s)),
                                  {static_cast<int>(s * mSwitch.mShadowX), static_cast<int>(s * mSwitch.mShadowY)});
    const float t = s * mSwitch.mBorderThickness;
    const juce::Colour fill = !mOn && mSwitch.mInactiveColourGiven ? mSwitch.mInactiveColour : mSwitch.mColour;
    const int corners = GetRoundedCorners();
    if (corners != 0)
    {
        const float e = GetRoundedCornersSize();
        juce::Path path;
        path.addRoundedRectangle(knob.getX(), knob.getY(), kw, kh, e, e, (corners & (1 | 4)) != 0,
                                 (corners & (1 | 8)) != 0, (corners & (2 | 4)) != 0, (corners & (2 | 8)) != 0);
        if (shadow)
        {
            if ((corners & 15) != 0 && kw == kh && kw <= 2.0f * e)
            {
                juce::Path circle;
                circle.addEllipse(knob);
                shadow->drawForPath(g, circle);
            }
            else
                shadow->drawForPath(g, path);
        }
        if (!g.getClipBounds().isEmpty() && !path.isEmpty())
        {
            g.setColour(fill);
            g.fillPath(path);
        }
        if (t > 0.0f)
        {
            g.setColour(mSwitch.mBorderColour);
            g.drawRoundedRectangle(knob, e, t);
        }
        return;
    }
    if (shadow)
        shadow->drawForRectangle(g, knob.toNearestInt());
    g.setColour(fill);
    g.fillRect(knob);
    if (t > 0.0f)
    {
        g.setColour(mSwitch.mBorderColour);
        g.drawRect(knob, t);
    }
}

void Button::AddIconAttributes(AttributesDescription& d)
{
    using B = Button;
    using DeclarativeUI::AddAccessorAttribute;
    AddAccessorAttribute<B>(
        d, "is-icon", AttributeValue(false), [](const B& b) { return b.mIcon.mShown; },
        [](B& b, bool v) { b.mIcon.mShown = v; });
    AddAccessorAttribute<B>(
        d, "icon-text", AttributeValue(std::string()), [](const B& b) { return b.mIcon.mText; },
        [](B& b, std::string t) { b.SetIconText(t); });
    AddAccessorAttribute<B>(
        d, "icon-font", AttributeValue(std::string()), [](const B& b) { return b.mIcon.mFontName; },
        [](B& b, std::string name) {
            b.mIcon.mFontName = name;
            b.LoadIconFont(b.mIcon.mRelativeFontSize);
            b.UpdateIconLayout();
        });
    AddAccessorAttribute<B>(
        d, "icon-fontsize", AttributeValue(14.0),
        [](const B& b) { return b.Width() > 0.0f ? b.mIcon.mRelativeFontSize * b.Width() : b.mIcon.mRelativeFontSize; },
        [](B& b, float v) {
            b.mIcon.mRelativeFontSize = b.Width() > 0.0f ? v / b.Width() : v;
            b.UpdateIconLayout();
        });
    for (auto [name, member] : {std::pair{"icon-margin-before", &IconAttributes::mMarginBefore},
                                std::pair{"icon-margin-after", &IconAttributes::mMarginAfter}})
        AddAccessorAttribute<B>(
            d, name, AttributeValue(-1.0),
            [member](const B& b) {
                return b.mIcon.mMarginsRelative && b.Width() > 0.0f ? b.mIcon.*member * b.Width() : b.mIcon.*member;
            },
            [member](B& b, float v) {
                if (b.mIcon.mMarginsRelative && b.Width() <= 0.0f)
                {
                    b.mIcon.mMarginsRelative = false;
                    b.mIcon.*member = v;
                }
                else
                    b.mIcon.*member = b.mIcon.mMarginsRelative ? v / b.Width() : v;
                b.UpdateIconLayout();
            });
    for (auto [name, member] : {std::pair{"vertical-icon", &IconAttributes::mVertical},
                                std::pair{"text-before-icon", &IconAttributes::mTextBeforeIcon}})
        AddAccessorAttribute<B>(
            d, name, AttributeValue(false), [member](const B& b) { return b.mIcon.*member; },
            [member](B& b, bool v) {
                b.mIcon.*member = v;
                b.UpdateIconLayout();
            });
    const juce::Colour unset(kButtonUnsetColour);
    AddAccessorAttribute<B>(
        d, "switch-inactive-color", AttributeValue(unset), [](const B& b) { return b.mSwitch.mInactiveColour; },
        [](B& b, juce::Colour c) { b.mSwitch.mInactiveColour = c; });
    AddAccessorAttribute<B>(
        d, "switch-border-thickness", AttributeValue(0.0), [](const B& b) { return b.mSwitch.mBorderThickness; },
        [](B& b, float v) { b.mSwitch.mBorderThickness = v; });
    AddAccessorAttribute<B>(
        d, "switch-border-color", AttributeValue(unset), [](const B& b) { return b.mSwitch.mBorderColour; },
        [](B& b, juce::Colour c) { b.mSwitch.mBorderColour = c; });
}

} // namespace Corvane::JuceCorvaneLib
