/*
 * Builds a knob from XML and draws it from one of two image strips, chosen by whether the mouse is
 * over it. Create loads both strips and sizes the component from the wider one. mouseEnter and
 * mouseExit then switch mCurrentImageKey, which DrawComponent and GetFrameTarget read to pick the
 * frame and the rectangle it fills. Both strips are indexed by the same mCurrentFrame, so the
 * picture keeps its position when the strip changes.
 */
#include "jucecorvanelib/src/widgets/sliders/HoverableSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"

#include <cstdlib>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kHoverableSliderSource = "jucecorvanelib/src/widgets/HoverableSlider";
} // namespace

using DeclarativeUI::ParametersAttributes;
using DeclarativeUI::SShared;

std::unique_ptr<HoverableSlider> HoverableSlider::Create(const XmlNode* element, const std::string& name,
                                                         IMidiAssignmentLookup* midi, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ParametersAttributes parameters = DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const SliderAttributes attributes = ReadCreationAttributes(element, shared);
    auto slider = std::make_unique<HoverableSlider>(name, attributes, shared.mParameterControllerGenerator,
                                                    parameters.mParamId);
    if (!slider->SetAndLoadImagePath("image", attributes.mImagePath))
        throw CException("Can't find image strip " + attributes.mImagePath + " for slider " + name,
                         kHoverableSliderSource, __LINE__);
    slider->Bind(element, name, midi, shared, parameters, false);

    if (FindAttribute("hover-image", element, style) == nullptr)
        throw CException(MissingAttributeMessage("hover-image"), kHoverableSliderSource, __LINE__);
    (void)slider->SetAndLoadImagePath("hover-image", shared.GetAttribute("hover-image", element, style, {}));
    if (const XmlAttribute* radius = FindAttribute("hit-radius", element, style))
    {
        // atof returns 0 for text that holds no number, so unreadable, zero or negative radii fail
        // the test below and leave the default of 1.
        const float value = static_cast<float>(std::atof(std::string(AttributeText(radius)).c_str()));
        if (value > 0.0f)
            slider->mHitRadius = value;
    }

    // The component takes the wider strip's size, with equal widths going to "hover-image", so the
    // larger picture has room. Both strips must be loaded by now.
    const int normalWidth = slider->GetImageFromStrip("image", 1).getWidth();
    const int hoverWidth = slider->GetImageFromStrip("hover-image", 1).getWidth();
    slider->SetSizeFromImage(hoverWidth < normalWidth ? "image" : "hover-image");
    return slider;
}

void HoverableSlider::mouseEnter(const juce::MouseEvent& /*event*/)
{
    mCurrentImageKey = "hover-image";
}

void HoverableSlider::mouseExit(const juce::MouseEvent& /*event*/)
{
    mCurrentImageKey = "image";
}

bool HoverableSlider::hitTest(int x, int y)
{
    const float w = static_cast<float>(getWidth());
    const float dx = static_cast<float>(x) - w * 0.5f;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) * 0.5f;
    // Compares squared distances, which avoids a root. mHitRadius scales the square and not the
    // radius: at a width of 100, a value of 1 gives a limit of 2500, a circle of 50 pixels, and
    // 0.25 gives 625, a circle of 25 pixels.
    if (dx * dx + dy * dy >= mHitRadius * 0.25f * w * w)
        return false;
    return Slider::hitTest(x, y);
}

juce::Rectangle<int> HoverableSlider::GetFrameTarget() const
{
    const int w = getWidth();
    const int h = getHeight();
    if (mCurrentImageKey == "hover-image")
        return {0, 0, w, h};
    const juce::Image frame = GetImageFromStrip("image", mCurrentFrame);
    const juce::Image hover = GetImageFromStrip("hover-image", mCurrentFrame);
    // Without a hover frame there is nothing to be relative to: the whole component.
    if (!frame.isValid() || !hover.isValid() || hover.getWidth() <= 0)
        return {0, 0, w, h};
    // A normal frame 50 pixels wide beside a hover frame of 100 gives 0.5. In a component of 100
    // by 100 it is drawn 50 by 50 at (25, 25), so it stays centred and keeps its scale when the
    // strips change.
    const float ratio = static_cast<float>(frame.getWidth()) / static_cast<float>(hover.getWidth());
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    return {TruncateToInt32OrIndefinite((1.0f - ratio) * fw * 0.5f), TruncateToInt32OrIndefinite(fh * (1.0f - ratio) * 0.5f),
            TruncateToInt32OrIndefinite(fw * ratio), TruncateToInt32OrIndefinite(fh * ratio)};
}

void HoverableSlider::DrawComponent(juce::Graphics& g)
{
    const juce::Image frame = GetImageFromStrip(mCurrentImageKey, mCurrentFrame);
    if (!frame.isValid())
        return;
    const juce::Rectangle<int> target = GetFrameTarget();
    // drawImage takes its opacity from the current colour, so an opaque one is set before the
    // frame is drawn.
    g.setColour(juce::Colours::white);
    g.drawImage(frame, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, 0, frame.getWidth(),
                frame.getHeight());
    // The final true makes drawImage use the frame as a mask and fill it with the brush that g
    // holds after the overlay, so the learn colour follows the shape of the knob.
    if (PaintLearnOverlay(g))
        g.drawImage(frame, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, 0,
                    frame.getWidth(), frame.getHeight(), true);
    DrawImageTint(g, frame, target, Foreground().GetColour());
}

} // namespace Corvane::JuceCorvaneLib
