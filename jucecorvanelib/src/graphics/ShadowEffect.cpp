#include "jucecorvanelib/src/graphics/ShadowEffect.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"

#include "basictools/common/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kShadowEffectSource = "jucecorvanelib/src/graphics/ShadowEffect";

/// Clamps before the conversion to int, so that huge or non-finite values stay defined.
int ClampedPixels(float value) noexcept
{
    if (!std::isfinite(value))
        return value > 0.0f ? static_cast<int>(kMaxShadowPixels)
                            : (value < 0.0f ? -static_cast<int>(kMaxShadowPixels) : 0);
    return static_cast<int>(std::clamp(value, -kMaxShadowPixels, kMaxShadowPixels));
}

} // namespace

void ThrowShadowOffsetError(const std::string& text)
{
    throw CException("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"" + text +
                         "\".",
                     kShadowEffectSource, __LINE__);
}

void ShadowEffect::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                               const std::string& prefix)
{
    mEnabled = GetOptionalBoolAttributeOrConstant(prefix + "shadow", node, styleNode, false,
                                                  shared.mDoubleConstants);
    if (const XmlAttribute* colour = FindAttribute(prefix + "shadow-color", node, styleNode))
        mColour = GetColourFromAttribute(colour, shared);
    float radius = 0.0f;
    if (ReadDrawableFloat(prefix + "shadow-radius", node, styleNode, shared, radius))
        mRadius = radius;
    const std::string offsetName = prefix + "shadow-offset";
    if (FindAttribute(offsetName, node, styleNode) == nullptr)
        return;
    const std::string text = shared.GetAttribute(offsetName, node, styleNode, "");
    if (text.empty())
        return;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (pieces.size() != 2)
        ThrowShadowOffsetError(text);
    int values[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
    {
        const double value =
            ArithmeticExpression::Evaluate(pieces[static_cast<size_t>(i)], shared.mDoubleConstants);
        values[i] = static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
    }
    mOffset = {values[0], values[1]};
}

void ShadowEffect::InitDropFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                   const std::string& prefix)
{
    InitFromXML(node, styleNode, shared, prefix + "drop-");
}

void ShadowEffect::InitInnerFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                    const std::string& prefix)
{
    InitFromXML(node, styleNode, shared, prefix + "inner-");
}

int ShadowEffect::GetPixelRadius(float scale) const noexcept
{
    if (!mEnabled || mColour.getAlpha() == 0)
        return 0;
    return std::max(0, ClampedPixels(mRadius * scale));
}

juce::Point<int> ShadowEffect::GetPixelOffset(float scale) const noexcept
{
    return {ClampedPixels(static_cast<float>(mOffset.x) * scale),
            ClampedPixels(static_cast<float>(mOffset.y) * scale)};
}

void ShadowEffect::DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const
{
    const int radius = GetPixelRadius(scale);
    if (radius < 1 || path.isEmpty())
        return;
    const juce::Point<int> offset = GetPixelOffset(scale);
    const juce::Rectangle<int> area = (path.getBounds().getSmallestIntegerContainer() + offset)
                                          .expanded(radius + 1)
                                          .getIntersection(g.getClipBounds().expanded(radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true,
                     juce::SoftwareImageType());
    {
        juce::Graphics maskGraphics(mask);
        maskGraphics.setColour(juce::Colours::white);
        const juce::AffineTransform toMask = juce::AffineTransform::translation(
            static_cast<float>(offset.x - area.getX()), static_cast<float>(offset.y - area.getY()));
        juce::Path shape(path);
        shape.applyTransform(toMask);
        if (mInner)
        {
            juce::Path outside;
            outside.addRectangle(mask.getBounds().toFloat());
            outside.addPath(shape);
            outside.setUsingNonZeroWinding(false);
            maskGraphics.fillPath(outside);
        }
        else
        {
            maskGraphics.fillPath(shape);
        }
    }

    const juce::Graphics::ScopedSaveState state(g);
    if (mInner)
    {
        g.reduceClipRegion(path);
    }
    else
    {
        juce::Path clip;
        clip.addRectangle(area.toFloat());
        clip.addPath(path);
        clip.setUsingNonZeroWinding(false);
        g.reduceClipRegion(clip);
    }
    juce::DropShadow(mColour, radius, area.getPosition()).drawForImage(g, mask);
}

void ShadowEffect::DrawForRectangle(juce::Graphics& g, juce::Rectangle<float> rect, float scale) const
{
    const int pixels = GetPixelRadius(scale);
    if (pixels < 1 || rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        return;
    const juce::Point<float> offset = GetPixelOffset(scale).toFloat();
    // Inner shadows run the same construction with a negative radius: the sections then lie
    // inside the rectangle, and their rectangles are taken between their two edges.
    const float radius = mInner ? -static_cast<float>(pixels) : static_cast<float>(pixels);
    const float inset = radius / 2.0f;
    const float depth = radius + inset;
    const float x1 = rect.getX() + inset + offset.x, y1 = rect.getY() + inset + offset.y;
    const float x2 = rect.getRight() - inset + offset.x, y2 = rect.getBottom() - inset + offset.y;
    const float x0 = x1 - depth, y0 = y1 - depth, x3 = x2 + depth, y3 = y2 + depth;

    juce::ColourGradient ramp(mColour, 0.0f, 0.0f, mColour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, 0.0f,
                              false);
    for (float i = 0.05f; i < 1.0f; i += 0.1f)
        ramp.addColour(1.0 - i, mColour.withMultipliedAlpha(i * i));

    const juce::Graphics::ScopedSaveState state(g);
    if (mInner)
    {
        g.reduceClipRegion(rect.getSmallestIntegerContainer());
    }
    else
    {
        juce::Path clip;
        clip.addRectangle(g.getClipBounds().toFloat().getUnion(rect));
        clip.addRectangle(rect);
        clip.setUsingNonZeroWinding(false);
        g.reduceClipRegion(clip);
    }
    const auto section = [&](float ax, float ay, float bx, float by, bool corner, juce::Point<float> centre,
                             juce::Point<float> edge)
    {
        const auto area = juce::Rectangle<float>::leftTopRightBottom(std::min(ax, bx), std::min(ay, by),
                                                                     std::max(ax, bx), std::max(ay, by));
        if (area.isEmpty())
            return;
        ramp.point1 = centre;
        ramp.point2 = edge;
        ramp.isRadial = corner;
        g.setGradientFill(ramp);
        g.fillRect(area);
    };
    section(x0, y0, x1, y1, true, {x1, y1}, {x0, y1});
    section(x2, y0, x3, y1, true, {x2, y1}, {x3, y1});
    section(x1, y0, x2, y1, false, {x1, y1}, {x1, y0});
    section(x0, y2, x1, y3, true, {x1, y2}, {x0, y2});
    section(x2, y2, x3, y3, true, {x2, y2}, {x3, y2});
    section(x1, y2, x2, y3, false, {x1, y2}, {x1, y3});
    section(x0, y1, x1, y2, false, {x1, y1}, {x0, y1});
    section(x2, y1, x3, y2, false, {x2, y1}, {x3, y1});
    g.setColour(mColour);
    const auto centre = juce::Rectangle<float>::leftTopRightBottom(x1, y1, std::max(x1, x2), std::max(y1, y2));
    if (mInner)
    {
        // The band between the rectangle's edge and the moved centre is solid shadow.
        juce::RectangleList<float> band(rect);
        band.subtract(centre);
        g.fillRectList(band);
    }
    else
    {
        g.fillRect(centre);
    }
}

void ShadowEffect::DrawForEllipse(juce::Graphics& g, juce::Rectangle<float> rect, float scale) const
{
    const int pixels = GetPixelRadius(scale);
    if (pixels < 1 || rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        return;
    const juce::Point<float> offset = GetPixelOffset(scale).toFloat();
    const float a = mInner ? -1.0f : 1.0f;
    const float grow = static_cast<float>(pixels) * a / 2.0f;
    const float margin = static_cast<float>(pixels) * a + grow;
    const auto shrink = [](juce::Rectangle<float> r, float by)
    {
        return juce::Rectangle<float>(r.getX() + by, r.getY() + by, std::max(r.getWidth() - 2.0f * by, 0.0f),
                                      std::max(r.getHeight() - 2.0f * by, 0.0f));
    };
    const juce::Rectangle<float> r1 = shrink(rect + offset, grow);
    const juce::Rectangle<float> r2 = shrink(r1, -margin);
    const juce::Rectangle<float> chosen = mInner ? r1 : r2;
    if (chosen.getWidth() <= 0.0f)
        return;
    const juce::Colour clear = mColour.withAlpha(static_cast<juce::uint8>(0));
    juce::ColourGradient ramp(mInner ? clear : mColour, chosen.getCentre(), mInner ? mColour : clear,
                              {chosen.getCentreX(), chosen.getBottom()}, true);
    const float span = 2.0f * a * margin / chosen.getWidth();
    for (float i = 0.05f; i < 1.0f; i += 0.1f)
        ramp.addColour(juce::jlimit(0.0, 1.0, 1.0 - static_cast<double>(i * span)),
                       mColour.withMultipliedAlpha(mInner ? 1.0f - i * i : i * i));
    ramp.addColour(juce::jlimit(0.0, 1.0, 1.0 - static_cast<double>(span)), mInner ? clear : mColour);

    const juce::Graphics::ScopedSaveState state(g);
    juce::Path ellipse;
    ellipse.addEllipse(rect);
    g.setGradientFill(ramp);
    if (mInner)
    {
        g.reduceClipRegion(ellipse);
        g.fillRect(rect);
    }
    else
    {
        juce::Path clip;
        clip.addRectangle(r2);
        clip.addPath(ellipse);
        clip.setUsingNonZeroWinding(false);
        g.reduceClipRegion(clip);
        g.fillRect(r2);
    }
}

} // namespace Corvane::JuceCorvaneLib
