#pragma once

// A composite drawable that also draws a bitmap of the image manager, stretched over its bounds
// and clipped to its rounded corners.

#include "jucecorvanelib/src/graphics/ADrawable.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class DrawableImage : public ADrawable
{
public:
    DrawableImage() = default;
    /// The composite part of `source` plus an image name.
    DrawableImage(const ADrawable& source, std::string imageName)
        : ADrawable(source), mImageName(std::move(imageName))
    {
    }

    /// Background, image, border, text, foreground.
    void Draw(juce::Graphics& g) override;
    /// The composite attributes, then "bg-image" (no prefix).
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;
    /// The image step of Draw.
    void DrawImage(juce::Graphics& g);

    /// The image manager's name of the bitmap; empty for none.
    const std::string& GetImageName() const noexcept { return mImageName; }
    /// Shows the image file (or image manager name) `name`; empty shows none.
    void SetImageName(std::string name)
    {
        mImageName = std::move(name);
        RequestRepaint();
    }

private:
    std::string mImageName;
};

} // namespace Corvane::JuceCorvaneLib
