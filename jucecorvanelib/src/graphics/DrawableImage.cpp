/*
 * Draws a bitmap between the background and the border of a composite drawable. Reading the XML
 * settles only the image name; the bitmap itself is fetched from the shared image manager at paint
 * time, so the first paint of an image not yet cached also pays for loading it. The layers depend
 * on call order, since later ones cover earlier ones.
 */
#include "jucecorvanelib/src/graphics/DrawableImage.h"

#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

namespace Corvane::JuceCorvaneLib
{

void DrawableImage::Draw(juce::Graphics& g)
{
    DrawBackground(g);
    DrawImage(g);
    DrawBorder(g);
    DrawText(g);
    DrawForeground(g);
}

void DrawableImage::DrawImage(juce::Graphics& g)
{
    if (mImageName.empty())
        return;
    CorvaneImageManager& manager = CorvaneImageManager::GetInstance();
    juce::Image image = manager.GetCachedImage(mImageName);
    if (!image.isValid())
    {
        // ReloadImage returns nothing, so the cache is asked again; if loading failed, only this
        // layer is skipped.
        manager.ReloadImage(mImageName);
        image = manager.GetCachedImage(mImageName);
    }
    if (!image.isValid())
        return;
    const juce::Rectangle<float> bounds = GetBounds();
    if (bounds.isEmpty())
        return;
    // Confines the rounded clip to the image, so the border, text and foreground drawn next are
    // not cut by it.
    const juce::Graphics::ScopedSaveState state(g);
    if (GetRoundedCorners() != 0 && GetRoundedCornersSize() > 0.0f)
        g.reduceClipRegion(GetShape().ToPath());
    // Stretching ignores the aspect ratio: a 100x50 image in 200x200 bounds is scaled by 2 across
    // and 4 down.
    g.drawImageTransformed(image, juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                                      .getTransformToFit(image.getBounds().toFloat(), bounds));
}

void DrawableImage::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                const std::string& prefix, bool withBounds)
{
    ADrawable::InitFromXML(node, styleNode, shared, prefix, withBounds);
    if (FindAttribute("bg-image", node, styleNode) == nullptr)
        return;
    const std::string name = shared.GetAttribute("bg-image", node, styleNode, "");
    if (name.empty())
    {
        mImageName.clear();
        return;
    }
    // A missing attribute or a file that is not found keeps the earlier name; only an attribute
    // that is present but empty clears it.
    std::string found;
    if (CorvaneImageManager::GetInstance().FindImageFile(name, found, false, false))
        mImageName = found;
}

} // namespace Corvane::JuceCorvaneLib
