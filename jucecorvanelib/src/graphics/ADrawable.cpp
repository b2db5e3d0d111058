#include "jucecorvanelib/src/graphics/ADrawable.h"

#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{

float AtLeastATenth(float thickness)
{
    return thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
}

/// Corner rounding from a rounded-corner mask: a corner rounds when either of its sides is in it.
struct Corners
{
    explicit Corners(int mask)
        : mTopLeft((mask & (ADrawable::kTop | ADrawable::kLeft)) != 0),
          mTopRight((mask & (ADrawable::kTop | ADrawable::kRight)) != 0),
          mBottomLeft((mask & (ADrawable::kBottom | ADrawable::kLeft)) != 0),
          mBottomRight((mask & (ADrawable::kBottom | ADrawable::kRight)) != 0)
    {
    }
    bool mTopLeft, mTopRight, mBottomLeft, mBottomRight;
};

} // namespace

// ---- Values and plumbing -----------------------------------------------------------------------

int ADrawable::GetRoundedCorners() const
{
    return Inherited(*this, &ADrawable::mRoundedCorners, 0);
}
float ADrawable::GetRoundedCornersSize() const
{
    return InheritedScaled(*this, &ADrawable::mRoundedCornersSize, 0.0f);
}
void ADrawable::SetRoundedCorners(int corners)
{
    StoreAndRepaint(mRoundedCorners, corners);
}
void ADrawable::SetRoundedCornersSize(float size)
{
    StoreAndRepaint(mRoundedCornersSize, size / GetScale(*this));
}
float ADrawable::GetBorderOffset() const
{
    return InheritedScaled(*this, &ADrawable::mBorderOffset, 0.0f);
}
bool ADrawable::GetBorderFlag() const
{
    return Inherited(*this, &ADrawable::mBorderFlag, false);
}
void ADrawable::SetBorderFlag(bool on)
{
    StoreAndRepaint(mBorderFlag, on);
}
int ADrawable::GetBorderStyle() const
{
    return Inherited(*this, &ADrawable::mBorderStyle, int(kAllSides));
}
bool ADrawable::GetTextDisplay() const
{
    return Inherited(*this, &ADrawable::mTextDisplay, true);
}
void ADrawable::SetTextDisplay(bool on)
{
    StoreAndRepaint(mTextDisplay, on);
}

void ADrawable::SetParent(IDrawable* parent)
{
    IDrawable::SetParent(parent);
    auto* p = dynamic_cast<ADrawable*>(parent);
    mBackground.SetParent(p != nullptr ? &p->mBackground : nullptr);
    mBorder.SetParent(p != nullptr ? &p->mBorder : nullptr);
    mText.SetParent(p != nullptr ? &p->mText : nullptr);
    mForeground.SetParent(p != nullptr ? &p->mForeground : nullptr);
}

void ADrawable::SetOwnerComponent(IDrawableOwner* owner)
{
    IDrawable::SetOwnerComponent(owner);
    for (IDrawable* member : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                              static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        member->SetOwnerComponent(owner);
}

void ADrawable::SetRepaintHandler(RepaintHandler* handler)
{
    IDrawable::SetRepaintHandler(handler);
    for (IDrawable* member : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                              static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        member->SetRepaintHandler(handler);
}

void ADrawable::SetArea(juce::Rectangle<float> rect)
{
    IDrawable::SetArea(rect);
    const juce::Rectangle<float> bounds = GetBounds();
    for (IDrawable* member : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                              static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        member->SetArea(bounds);
}

void ADrawable::SetBounds(juce::Rectangle<float> rect)
{
    IDrawable::SetBounds(rect);
    for (IDrawable* member : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                              static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        member->SetArea(rect);
}

void ADrawable::SetText(const std::string& text)
{
    mText.SetText(text);
}
std::string ADrawable::GetText() const
{
    return mText.GetText();
}
void ADrawable::SetTextColour(juce::Colour colour)
{
    mText.SetTextColour(colour);
}

void ADrawable::SetTextFont(const juce::Font& font, bool setSize)
{
    mText.SetFont(font);
    if (setSize)
        mText.SetFontSize(font.getHeightInPoints());
}

// ---- Geometry ----------------------------------------------------------------------------------

float ADrawable::BorderThickness() const
{
    return AtLeastATenth(mBorder.GetThickness());
}

juce::Rectangle<float> ADrawable::ShapeRect(std::optional<juce::Rectangle<float>> rect) const
{
    return rect ? *rect : GetBounds();
}

bool ADrawable::IsBorderVisible() const
{
    if (!GetBorderFlag() || GetBorderStyle() == 0 || !(BorderThickness() > 0.0f))
        return false;
    if (!mBorder.IsGradientEnabled())
        return mBorder.GetColour().getAlpha() != 0;
    const Gradient gradient = mBorder.GetGradient();
    for (const GradientStop& stop : gradient.mStops)
        if (stop.mColour.getAlpha() != 0)
            return true;
    return gradient.mStops.size() == 1 && mBorder.GetColour().getAlpha() != 0;
}

Shape ADrawable::ComputeShape(std::optional<juce::Rectangle<float>> rect) const
{
    const juce::Rectangle<float> r = ShapeRect(rect);
    float size = GetRoundedCornersSize();
    const int corners = GetRoundedCorners();
    const float offset = GetBorderOffset();
    const juce::Rectangle<float> inset(r.getX() + offset, r.getY() + offset,
                                       std::max(r.getWidth() - 2.0f * offset, 0.0f),
                                       std::max(r.getHeight() - 2.0f * offset, 0.0f));
    Shape shape;
    if (corners != 0 && size > 0.0f)
    {
        if (IsBorderVisible())
            size = std::max(BorderThickness() + size - offset, 0.0f);
        const Corners c(corners);
        shape.mKind = Shape::kPath;
        shape.mPath.addRoundedRectangle(inset.getX(), inset.getY(), inset.getWidth(), inset.getHeight(), size,
                                        size, c.mTopLeft, c.mTopRight, c.mBottomLeft, c.mBottomRight);
        shape.mRect = r;
        return shape;
    }
    shape.mRect = inset;
    return shape;
}

Shape ADrawable::GetShape() const
{
    return ComputeShape();
}

Shape ADrawable::GetBorderShape() const
{
    const Shape shape = GetShape();
    if (!GetBorderFlag())
        return shape;
    const float t = BorderThickness();
    if (t == 0.0f)
        return shape;
    Shape inner = shape;
    if (shape.mKind != Shape::kPath)
    {
        inner.mRect = {shape.mRect.getX() + t, shape.mRect.getY() + t,
                       std::max(shape.mRect.getWidth() - 2.0f * t, 0.0f),
                       std::max(shape.mRect.getHeight() - 2.0f * t, 0.0f)};
        return inner;
    }
    const juce::Rectangle<float> bounds = shape.mPath.getBounds();
    inner.mPath.applyTransform(
        juce::AffineTransform::scale(1.0f - 2.0f * t / std::max(bounds.getWidth(), 1.0f),
                                     1.0f - 2.0f * t / std::max(bounds.getHeight(), 1.0f))
            .translated(t, t));
    inner.mRect = inner.mPath.getBounds();
    return inner;
}

Shape ADrawable::ComputeBorderPath(std::optional<juce::Rectangle<float>> rect,
                                   std::optional<float> thickness) const
{
    const juce::Rectangle<float> r = ShapeRect(rect);
    const float radius = GetRoundedCornersSize();
    const int cornerMask = GetRoundedCorners();
    const float t = thickness ? *thickness : BorderThickness();
    const float g = t / 2.0f;
    const float L = r.getX() + g, T = r.getY() + g, W = std::max(r.getWidth() - t, 0.0f),
                H = std::max(r.getHeight() - t, 0.0f), Rt = L + W, B = T + H;
    const int sides = GetBorderStyle();
    const Corners rounded(cornerMask);

    Shape shape;
    shape.mKind = Shape::kPath;
    juce::Path& p = shape.mPath;
    if (sides == kAllSides)
    {
        if (cornerMask == 0)
            p.addRectangle(L, T, W, H);
        else
            p.addRoundedRectangle(L, T, W, H, radius, radius, rounded.mTopLeft, rounded.mTopRight,
                                  rounded.mBottomLeft, rounded.mBottomRight);
    }
    else
    {
        const float rx = std::min(radius, W / 2.0f), ry = std::min(radius, H / 2.0f);
        const float cx = 0.45f * rx, cy = 0.45f * ry;
        const bool top = (sides & kTop) != 0, right = (sides & kRight) != 0, bottom = (sides & kBottom) != 0,
                   left = (sides & kLeft) != 0;
        const bool joinTL = top && left, joinTR = top && right, joinBR = bottom && right,
                   joinBL = bottom && left;
        // Without rounding, an end that meets no other side reaches g beyond the corner.
        const auto end = [g](bool isRounded, float roundedAt, bool joined, float at, float sign)
        { return isRounded ? roundedAt : (joined ? at : at + sign * g); };
        bool previous = false;
        const auto start = [&](float x, float y)
        {
            if (previous)
                p.lineTo(x, y);
            else
                p.startNewSubPath(x, y);
        };
        if (top)
        {
            start(end(rounded.mTopLeft, L + rx, joinTL, L, -1.0f), T);
            if (rounded.mTopRight)
            {
                p.lineTo(Rt - rx, T);
                if (joinTR)
                    p.cubicTo(Rt - cx, T, Rt, T + cy, Rt, T + ry);
            }
            else
                p.lineTo(end(false, 0.0f, joinTR, Rt, 1.0f), T);
        }
        previous = top;
        if (right)
        {
            start(Rt, end(rounded.mTopRight, T + ry, joinTR, T, -1.0f));
            p.lineTo(Rt, end(rounded.mBottomRight, B - ry, joinBR, B, 1.0f));
            if (rounded.mBottomRight && joinBR)
                p.cubicTo(Rt, B - cy, Rt - cx, B, Rt - rx, B);
        }
        previous = right;
        if (bottom)
        {
            start(end(rounded.mBottomRight, Rt - rx, joinBR, Rt, 1.0f), B);
            p.lineTo(end(rounded.mBottomLeft, L + rx, joinBL, L, -1.0f), B);
            if (rounded.mBottomLeft && joinBL)
                p.cubicTo(L + cx, B, L, B - cy, L, B - ry);
        }
        previous = bottom;
        if (left)
        {
            start(L, end(rounded.mBottomLeft, B - ry, joinBL, B, 1.0f));
            p.lineTo(L, end(rounded.mTopLeft, T + ry, joinTL, T, -1.0f));
            if (rounded.mTopLeft && joinTL)
                p.cubicTo(L, T + cy, L + cx, T, L + rx, T);
        }
    }
    shape.mRect = r.getWidth() > 0.0f && r.getHeight() > 0.0f ? r : p.getBounds();
    return shape;
}

void ADrawable::FillShape(juce::Graphics& g, juce::Colour colour) const
{
    if (colour.getARGB() <= 0x00FFFFFFu)
        return;
    const Shape shape = ComputeShape();
    g.setColour(colour);
    if (shape.mKind == Shape::kRectangle)
        g.fillRect(shape.mRect);
    else if (!shape.mPath.isEmpty() && !g.getClipBounds().isEmpty())
        g.fillPath(shape.mPath);
}

void ADrawable::DrawOutline(juce::Graphics& g, juce::Colour colour, float thickness,
                            juce::Rectangle<float> rect) const
{
    StrokeDrawable stroke;
    stroke.SetParent(const_cast<StrokeDrawable*>(&mBorder));
    stroke.SetOwnerComponent(FindOwnerComponent(mBorder));
    stroke.SetColour(colour);
    stroke.SetThickness(thickness);
    const bool positive = rect.getWidth() > 0.0f && rect.getHeight() > 0.0f;
    stroke.Stroke(g, ComputeBorderPath(positive ? std::optional(rect) : std::nullopt, thickness));
}

// ---- Drawing -----------------------------------------------------------------------------------

void ADrawable::DrawBackground(juce::Graphics& g)
{
    mBackground.Fill(g, ComputeShape());
}

void ADrawable::DrawText(juce::Graphics& g)
{
    if (!GetTextDisplay() || mText.IsInvisible())
        return;
    const juce::Rectangle<float> bounds = GetBounds();
    if (bounds.getX() != 0.0f || bounds.getY() != 0.0f)
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(bounds.getX(), bounds.getY()));
        mText.Draw(g);
        return;
    }
    mText.Draw(g);
}

void ADrawable::DrawBorder(juce::Graphics& g)
{
    if (IsBorderVisible())
        mBorder.Stroke(g, ComputeBorderPath());
}

void ADrawable::DrawForeground(juce::Graphics& g)
{
    mForeground.Fill(g, ComputeShape());
}

void ADrawable::Draw(juce::Graphics& g)
{
    DrawBackground(g);
    DrawText(g);
    DrawBorder(g);
    DrawForeground(g);
}

// ---- Reading -----------------------------------------------------------------------------------

int ADrawable::GetSidesFromAttribute(const std::string& value, const std::string& drawableName,
                                     int maxLetters)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 0);
    if (number != 0)
        return number == 1 ? int(kAllSides) : 0;
    if (end != begin)
        return 0;
    const std::string quoted = "\"" + value + "\".";
    if (value.empty() || value.size() > static_cast<size_t>(maxLetters))
        throw CException("Bad corner flag for drawable " + drawableName + ": " + quoted, "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute", __LINE__);
    int mask = 0;
    for (const char c : value)
    {
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'a':
            mask |= kAllSides;
            break;
        case 't':
            mask |= kTop;
            break;
        case 'b':
            mask |= kBottom;
            break;
        case 'l':
            mask |= kLeft;
            break;
        case 'r':
            mask |= kRight;
            break;
        default:
            throw CException(std::string("Unknown Corner flag '") + c + "' for drawable " + drawableName +
                                 ": " + quoted,
                             "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute", __LINE__);
        }
    }
    return mask;
}

void ADrawable::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                            const std::string& prefix, bool withBounds)
{
    const auto present = [&](const std::string& name)
    { return FindAttribute(name, node, styleNode) != nullptr; };
    const auto expanded = [&](const std::string& name)
    { return shared.GetAttribute(name, node, styleNode, ""); };

    if (HasAttributeWithPrefix(prefix + "bg-", node, styleNode))
        mBackground.InitFromXML(node, styleNode, shared, prefix + "bg-", false);
    if (HasAttributeWithPrefix(prefix + "border-", node, styleNode))
        mBorder.InitFromXML(node, styleNode, shared, prefix + "border-", false);
    if (HasAttributeWithPrefix(prefix + "text", node, styleNode))
        mText.InitFromXML(node, styleNode, shared, prefix, true);
    if (HasAttributeWithPrefix(prefix + "fg-", node, styleNode))
        mForeground.InitFromXML(node, styleNode, shared, prefix + "fg-", false);

    if (present(prefix + "rounded-corners"))
        if (const std::string text = expanded(prefix + "rounded-corners"); !text.empty())
            mRoundedCorners.Set(GetSidesFromAttribute(text, mName, 2));
    ReadOptionalFloat(prefix + "rounded-corners-size", node, styleNode, shared, mRoundedCornersSize);
    if (mRoundedCornersSize.IsSet() && mRoundedCornersSize.Get() > 0.0f && GetRoundedCorners() == 0)
        mRoundedCorners.Set(kAllSides);
    ReadOptionalFloat(prefix + "border-offset", node, styleNode, shared, mBorderOffset);
    if (present(prefix + "border-style"))
        if (const std::string text = expanded(prefix + "border-style"); !text.empty())
            mBorderStyle.Set(GetSidesFromAttribute(text, mName, 3));
    ReadOptionalBool(prefix + "border", node, styleNode, shared, mBorderFlag);
    if (!mBorderFlag.IsSet() && mBorder.GetThickness() > 0.0f && !GetBorderFlag())
        mBorderFlag.Set(true);
    ReadOptionalBool(prefix + "text-display", node, styleNode, shared, mTextDisplay);
    if (withBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
    if (!prefix.empty())
        return;

    if (Gradient::HasGradientAttributes(node, styleNode, ""))
    {
        Gradient gradient;
        gradient.InitFromXML(node, styleNode, shared, mName, "");
        std::optional<Gradient>& own = mBackground.OwnGradient();
        if (!own || *own != gradient)
        {
            own = gradient;
            if (RepaintHandler* handler = FindRepaintHandler(mBackground))
                handler->RequestRepaint(mBackground);
        }
    }
    if (present("font"))
        if (const std::string name = expanded("font"); !name.empty())
            mText.SetFont(AFont::GetInstance().GetFont(name));
    float number = 0.0f;
    if (ReadDrawableFloat("fontsize", node, styleNode, shared, number))
        mText.SetFontSize(number);
    if (present("ellipsize"))
        mText.SetEllipsize(
            GetOptionalBoolAttributeOrConstant("ellipsize", node, styleNode, false, shared.mDoubleConstants));
    if (mText.GetLayoutMode() == TextDrawable::kFitted)
    {
        if (present("fitted-max-lines"))
            mText.SetFittedMaxLines(XMLUtils::GetAttributeInt("fitted-max-lines", node, styleNode, 1000,
                                                              shared.mDoubleConstants, 2147483647));
        if (ReadDrawableFloat("fitted-horizontal-squeeze", node, styleNode, shared, number))
            mText.SetFittedMinHorizontalScale(number);
    }
    if (ReadDrawableFloat("underline", node, styleNode, shared, number))
        mText.SetUnderline(number != 0.0f);
    if (ReadDrawableFloat("uppercase", node, styleNode, shared, number))
        mText.SetCaseMode(number != 0.0f ? TextDrawable::kUpperCase : TextDrawable::kCaseNone);
    if (ReadDrawableFloat("text-spacing", node, styleNode, shared, number))
        mText.SetCharSpacing(number);
}

// ---- Attribute description ---------------------------------------------------------------------

const AttributesDescription& ADrawable::GetAttributesDescription() const
{
    static const AttributesDescription description = []
    {
        using A = ADrawable;
        AttributesDescription d("drawable");
        const FilledDrawable filled;
        const StrokeDrawable stroke;
        const TextDrawable text;
        d.AddMemberAttributes(
            "bg-", [](AttributesHolder& h) -> AttributesHolder& { return static_cast<A&>(h).mBackground; },
            filled.GetAttributesDescription());
        d.AddMemberAttributes(
            "fg-", [](AttributesHolder& h) -> AttributesHolder& { return static_cast<A&>(h).mForeground; },
            filled.GetAttributesDescription());
        d.AddMemberAttributes(
            "", [](AttributesHolder& h) -> AttributesHolder& { return static_cast<A&>(h).mText; },
            text.GetAttributesDescription());
        d.AddMemberAttributes(
            "border-", [](AttributesHolder& h) -> AttributesHolder& { return static_cast<A&>(h).mBorder; },
            stroke.GetAttributesDescription());

        const auto add = [&d](const char* name, AttributeValue def, auto get, auto set, uint32_t flags = 0)
        {
            d.AddAttribute(
                name, std::move(def),
                [get](const AttributesHolder& h) { return AttributeValue(get(static_cast<const A&>(h))); },
                [set](AttributesHolder& h, const AttributeValue& v) { set(static_cast<A&>(h), v); }, {},
                flags);
        };
        add(
            "title", AttributeValue(std::string()), [](const A& a) { return a.GetName(); },
            [](A& a, const AttributeValue& v) { a.SetName(std::string(v.ToStringView())); },
            AttributeInfo::kNotCopied);
        add(
            "border", AttributeValue(false), [](const A& a) { return a.GetBorderFlag(); },
            [](A& a, const AttributeValue& v) { a.SetBorderFlag(v.ToBool()); });
        add(
            "border-style", AttributeValue(int32_t{15}),
            [](const A& a) { return int32_t{a.GetBorderStyle()}; },
            [](A& a, const AttributeValue& v) { a.StoreAndRepaint(a.mBorderStyle, static_cast<int>(v)); });
        d.AddAttribute(
            "rounded-corners", AttributeValue(int32_t{0}),
            [](const AttributesHolder& h)
            { return AttributeValue(int32_t{static_cast<const A&>(h).GetRoundedCorners()}); },
            [](AttributesHolder& h, const AttributeValue& v)
            {
                A& a = static_cast<A&>(h);
                a.StoreAndRepaint(a.mRoundedCorners, static_cast<int>(v));
            },
            [](const std::string& name, std::string_view value)
            { return AttributeValue(int32_t{GetSidesFromAttribute(std::string(value), name, 2)}); });
        add(
            "rounded-corners-size", AttributeValue(0.0),
            [](const A& a) { return static_cast<double>(a.GetRoundedCornersSize()); },
            [](A& a, const AttributeValue& v)
            { a.StoreAndRepaint(a.mRoundedCornersSize, static_cast<float>(v) / GetScale(a)); });
        add(
            "border-offset", AttributeValue(0.0),
            [](const A& a) { return static_cast<double>(a.GetBorderOffset()); },
            [](A& a, const AttributeValue& v)
            { a.StoreAndRepaint(a.mBorderOffset, static_cast<float>(v) / GetScale(a)); });
        add(
            "text", AttributeValue(std::string()), [](const A& a) { return a.GetText(); },
            [](A& a, const AttributeValue& v) { a.SetText(std::string(v.ToStringView())); });
        add(
            "ellipsize", AttributeValue(false), [](const A& a) { return a.mText.GetEllipsize(); },
            [](A& a, const AttributeValue& v) { a.mText.SetEllipsize(v.ToBool()); });
        const auto textBounds = [&add](const char* name, int index, bool nonNegative)
        {
            add(
                name, AttributeValue(0.0),
                [index](const A& a)
                {
                    const juce::Rectangle<float> b = a.mText.GetBounds();
                    const float values[4] = {b.getX(), b.getY(), b.getWidth(), b.getHeight()};
                    return static_cast<double>(values[index]);
                },
                [index, nonNegative](A& a, const AttributeValue& v)
                {
                    const juce::Rectangle<float> b = a.mText.GetBounds();
                    float values[4] = {b.getX(), b.getY(), b.getWidth(), b.getHeight()};
                    values[index] = static_cast<float>(v);
                    if (nonNegative)
                        values[index] = std::max(values[index], 0.0f);
                    a.mText.SetBounds({values[0], values[1], values[2], values[3]});
                });
        };
        textBounds("text-x", 0, false);
        textBounds("text-y", 1, false);
        textBounds("text-w", 2, true);
        textBounds("text-h", 3, true);
        add(
            "text-color", AttributeValue(juce::Colour(0xFF000000u)),
            [](const A& a) { return a.mText.GetTextColour(); },
            [](A& a, const AttributeValue& v) { a.SetTextColour(v.ToColour()); });
        d.AddAttribute(
            "text-justify", AttributeValue(int32_t{36}),
            [](const AttributesHolder& h)
            { return AttributeValue(int32_t{static_cast<const A&>(h).mText.GetJustification()}); },
            [](AttributesHolder& h, const AttributeValue& v)
            { static_cast<A&>(h).mText.SetJustification(static_cast<int>(v)); },
            [](const std::string& name, std::string_view value) {
                return AttributeValue(
                    int32_t{TextDrawable::GetJustificationFromAttribute(std::string(value), name)});
            });
        add(
            "text-display", AttributeValue(true), [](const A& a) { return a.GetTextDisplay(); },
            [](A& a, const AttributeValue& v) { a.StoreAndRepaint(a.mTextDisplay, v.ToBool()); });
        add(
            "fitted-max-lines", AttributeValue(int32_t{1000}),
            [](const A& a) { return int32_t{a.mText.GetFittedMaxLines()}; },
            [](A& a, const AttributeValue& v) { a.mText.SetFittedMaxLines(static_cast<int>(v)); });
        add(
            "fitted-horizontal-squeeze", AttributeValue(0.0),
            [](const A& a) { return static_cast<double>(a.mText.GetFittedMinHorizontalScale()); },
            [](A& a, const AttributeValue& v)
            { a.mText.SetFittedMinHorizontalScale(static_cast<float>(v)); });
        add(
            "fontsize", AttributeValue(14.0),
            [](const A& a) { return static_cast<double>(a.mText.GetFontSize()); },
            [](A& a, const AttributeValue& v) { a.mText.SetFontSize(static_cast<float>(v)); });
        add(
            "font", AttributeValue(juce::Font::getDefaultSansSerifFontName().toStdString()),
            [](const A& a) { return AFont::GetInstance().GetFontName(a.mText.GetFontObject()); },
            [](A& a, const AttributeValue& v)
            { a.SetTextFont(AFont::GetInstance().GetFont(std::string(v.ToStringView())), false); });
        add(
            "underline", AttributeValue(false), [](const A& a) { return a.mText.GetUnderline(); },
            [](A& a, const AttributeValue& v) { a.mText.SetUnderline(v.ToBool()); });
        add(
            "uppercase", AttributeValue(false),
            [](const A& a) { return a.mText.GetCaseMode() == TextDrawable::kUpperCase; },
            [](A& a, const AttributeValue& v)
            { a.mText.SetCaseMode(v.ToBool() ? TextDrawable::kUpperCase : TextDrawable::kCaseNone); });
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib
