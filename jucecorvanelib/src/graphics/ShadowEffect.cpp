#include "jucecorvanelib/src/graphics/ShadowEffect.h"

#include "jucecorvanelib/src/AColour.h"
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

/// Clamps before the conversion to int, so that huge or non-finite values stay defined.
int ClampedPixels(float value) noexcept
{
    if (!std::isfinite(value))
        return value > 0.0f ? static_cast<int>(kMaxShadowPixels)
                            : (value < 0.0f ? -static_cast<int>(kMaxShadowPixels) : 0);
    return static_cast<int>(std::clamp(value, -kMaxShadowPixels, kMaxShadowPixels));
}

} // namespace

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
        throw CException("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"" + text +
                             "\".",
                         __FILE__, __LINE__);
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

} // namespace Corvane::JuceCorvaneLib
