/*
 * Draws a knob whose centre is a picture, by overriding the background and centre passes of
 * SoftKnob and leaving the ring and outlines to the base. SetViewAttributes reads the image paths
 * and the centre rectangle; UpdateAfterChildrenLoading has to follow it, since it turns that
 * rectangle from fractions or missing sizes into pixels. DrawCenter then scales the stored pixels
 * by the height against the reference height, so the rectangle itself does not change when the
 * knob is resized. The hover zone kept by the base decides whether the span image shows.
 */
#include "jucecorvanelib/src/widgets/sliders/views/SoftImageKnob.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include <cfloat>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/sliders/views/SoftImageKnob";
constexpr int kSoftImageKnobLineCentreImage = 36;
constexpr int kSoftImageKnobLineCentreHoverImage = 43;
constexpr int kSoftImageKnobLineSpanHoverImage = 47;

/// The image drawn over `area`, then, for a tint with alpha, once more with the tint filling
/// its alpha channel.
void DrawTinted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour tint,
                bool plainFirst)
{
    if (plainFirst)
    {
        // JUCE draws images with the opacity of the current colour, so opaque white is set first;
        // a translucent colour left over from earlier drawing would fade the picture.
        g.setColour(juce::Colours::white);
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    }
    // The tint's alpha sets how much of the picture stays visible: about half at 0x80, nothing
    // where the image is opaque at 0xFF. With plainFirst false the picture's own colours never
    // appear, only its shape.
    if (tint.getAlpha() != 0)
    {
        g.setColour(tint);
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
    }
}
} // namespace

SoftImageKnob::SoftImageKnob(const std::string& name, const ISliderAttribute& settings,
                             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : SoftKnob(name, settings, generator, ids)
{
}

SoftImageKnob::~SoftImageKnob() = default;

const AttributesDescription& SoftImageKnob::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by all knobs of this type. The captured knob
    // serves only to fetch the base description; entries must reach their knob through the holder
    // they are given.
    static const AttributesDescription description = [this] {
        AttributesDescription d("softimageknob", SoftKnob::GetAttributesDescription());
        for (const char* key : {"center-image", "center-hover-image", "span-hover-image"})
            SliderFeatures::AddImagePathEntry(d, key);
        const AttributeValue unset{juce::Colour(kSoftKnobUnsetColour)};
        AddViewMember(d, "bg-image-color", unset, &SoftImageKnob::mBgImageColour);
        AddViewMember(d, "span-hover-image-color", unset, &SoftImageKnob::mSpanHoverImageColour);
        // The rectangle is stored without a repaint.
        for (const auto& [name, member, fallback] :
             {std::tuple{"center-image-x", &SoftImageKnob::mCenterX, 0.0f}, std::tuple{"center-image-y", &SoftImageKnob::mCenterY, 0.0f},
              std::tuple{"center-image-w", &SoftImageKnob::mCenterW, -1.0f},
              std::tuple{"center-image-h", &SoftImageKnob::mCenterH, -1.0f}})
            d.AddAttribute(
                name, AttributeValue(fallback),
                [member](const AttributesHolder& h) {
                    // The member pointer is captured by value, because the entry outlives the
                    // loop's variables.
                    return AttributeValue(DeclarativeUI::detail::OwnerOf<SoftImageKnob>(h).*member);
                },
                [member](AttributesHolder& h, const AttributeValue& v) {
                    // After UpdateAfterChildrenLoading the rectangle is in pixels, so a value
                    // written from then on is taken as pixels at the reference height, even when
                    // the XML used fractions.
                    SliderHandlers::StoreIfDifferent(DeclarativeUI::detail::OwnerOf<SoftImageKnob>(h).*member,
                                                     SliderHandlers::Convert<float>(v));
                });
        return d;
    }();
    return description;
}

void SoftImageKnob::SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    SoftKnob::SetViewAttributes(element, shared);
    RegisterSlot<void(const std::string&)>("SetBgImageColor", [this](const std::string& text) {
        mBgImageColour = ColourFromHexString(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetSpanHoverImageColor", [this](const std::string& text) {
        mSpanHoverImageColour = ColourFromHexString(text);
        // The span image is drawn only in zone 1; in another zone the new colour simply waits for
        // the next paint that needs it.
        if (GetHoverZone() == 1)
        {
            repaint();
        }
    });

    const XmlNode* style = shared.GetStyleNode(element);
    const std::string name = getName().toStdString();
    if (const XmlAttribute* colour = FindAttribute("bg-image-color", element, style))
    {
        mBgImageColour = GetColourFromAttribute(colour, shared);
    }
    const std::string centre = shared.GetAttribute("center-image", element, style, "");
    // Having no centre image is allowed; only a path that is given and cannot be set fails the
    // element.
    if (!centre.empty() && !SetImagePath("center-image", centre, true))
    {
        throw CException("Can't find center-image " + centre + " for component " + name, kLocation,
                         kSoftImageKnobLineCentreImage);
    }
    const std::string hover = shared.GetAttribute("center-hover-image", element, style, "");
    // When only the centre image is given it serves both states, so hovering does not blank the
    // centre. That second SetImagePath ignores its result, since the same path was accepted just
    // above.
    if (!hover.empty() || centre.empty())
    {
        if (!SetImagePath("center-hover-image", hover, true))
        {
            throw CException("Can't find center-hover-image " + hover + " for component " + name, kLocation,
                             kSoftImageKnobLineCentreHoverImage);
        }
    }
    else
    {
        (void)SetImagePath("center-hover-image", centre, true);
    }
    const std::string span = shared.GetAttribute("span-hover-image", element, style, "");
    if (!span.empty() && !SetImagePath("span-hover-image", span, true))
    {
        throw CException("Can't find span-hover-image " + span + " for component " + name, kLocation,
                         kSoftImageKnobLineSpanHoverImage);
    }

    // One attribute with the relative prefix switches all four fields to fractions; the plain
    // center-image-x, -y, -w and -h are then not read at all.
    mRelativeRectangle = HasAttributeWithPrefix("center-image-relative-", element, style);
    const std::string prefix = mRelativeRectangle ? "center-image-relative-" : "center-image-";
    // The size used when w or h is absent: 1 covers the whole knob in fractions, while -1 marks a
    // size that UpdateAfterChildrenLoading takes from the image.
    const float size = mRelativeRectangle ? 1.0f : -1.0f;
    const auto read = [&](const char* suffix, float absent) {
        return XMLUtils::GetFloatAttributeWithMax(prefix + suffix, element, style, absent, shared.mDoubleConstants,
                                                  FLT_MAX);
    };
    mCenterX = read("x", 0.0f);
    mCenterY = read("y", 0.0f);
    mCenterW = read("w", size);
    mCenterH = read("h", size);
    if (const XmlAttribute* colour = FindAttribute("span-hover-image-color", element, style))
    {
        mSpanHoverImageColour = GetColourFromAttribute(colour, shared);
    }
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    const juce::Image image = GetImage("center-image");
    if (!image.isValid())
    {
        return;
    }
    // Fractions are multiplied in place: x = 0.25 on a knob 200 pixels wide becomes 50. The flag
    // stays set, so this must run once per reading of the attributes, or pixels would be
    // multiplied again.
    if (mRelativeRectangle)
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        mCenterX *= w;
        mCenterY *= h;
        mCenterW *= w;
        mCenterH *= h;
        return;
    }
    // Width and height are settled separately: w = 40 without h gives 40 by the image's height. An
    // explicit 0 is kept.
    if (mCenterW < 0.0f)
    {
        mCenterW = static_cast<float>(image.getWidth());
    }
    if (mCenterH < 0.0f)
    {
        mCenterH = static_cast<float>(image.getHeight());
    }
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& event)
{
    // Goes past SoftKnob::mouseEnter, which skips the repaint when the hover colours match the
    // normal ones; here the centre picture itself can change.
    ISlider::mouseEnter(event);
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& event)
{
    ISlider::mouseExit(event);
    if (GetSettings().mCenterColoursSet)
    {
        mHoverZone = 2;
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    // Outside the condition above, because the hover picture has to go even when no centre colours
    // are set.
    repaint();
}

void SoftImageKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const juce::Rectangle<float> all = getLocalBounds().toFloat();
    const juce::Image background = GetImage("bg-image");
    if (background.isValid())
    {
        DrawTinted(g, background, all, mBgImageColour, true);
    }
    const juce::Image span = GetImage("span-hover-image");
    if (GetHoverZone() != 1 || !span.isValid())
    {
        return;
    }
    // Without a colour the span image appears as it is; with one, only its shape is painted,
    // filled with that colour.
    if (!IsSoftKnobColourSet(mSpanHoverImageColour))
    {
        DrawTinted(g, span, all, juce::Colour(0x00000000u), true);
    }
    else
    {
        DrawTinted(g, span, all, mSpanHoverImageColour, false);
    }
}

void SoftImageKnob::DrawCenter(juce::Graphics& g, bool centreHovered, bool /*enabled*/)
{
    const juce::Colour tint = GetLearnColour();
    // A missing picture drops only the picture; the text and the value below are still drawn.
    const juce::Image image = GetImage(centreHovered ? "center-hover-image" : "center-image");
    if (image.isValid())
    {
        const int reference = GetReferenceHeight();
        // Only the height counts: at 150 pixels against a reference of 100, q is 1.5 and a picture
        // 20 wide is drawn 30 wide. Without a reference height the rectangle is used unscaled.
        const float q = reference > 0 ? static_cast<float>(getHeight()) / static_cast<float>(reference) : 1.0f;
        DrawTinted(g, image, {mCenterX * q, mCenterY * q, mCenterW * q, mCenterH * q}, tint, true);
    }
    // Text and value come after the picture so that they lie on top of it.
    DrawCenterText(g);
    DrawCenterValue(g, tint);
}

} // namespace Corvane::JuceCorvaneLib
