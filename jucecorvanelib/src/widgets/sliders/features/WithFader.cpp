#include "jucecorvanelib/src/widgets/sliders/features/WithFader.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using SliderFeatures::AddFeatureAccessor;
using SliderFeatures::AddFeatureMember;

namespace
{
constexpr const char* kWithFaderSource = "jucecorvanelib/src/widgets/sliders/features/WithFader";

/// The arrow glyphs of the icon font: chevron up and chevron down.
const std::string kArrowNextGlyph = "\xEF\x81\xB7";
const std::string kArrowPrevGlyph = "\xEF\x81\xB8";
constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;

bool IsTransparent(juce::Colour colour) noexcept
{
    return colour.getAlpha() == 0;
}

} // namespace

FaderShape ParseFaderShape(std::string_view keyword, const std::string& componentName)
{
    if (keyword == "rectangle")
        return FaderShape::Rectangle;
    if (keyword == "circle")
        return FaderShape::Circle;
    if (keyword == "moustache-box")
        return FaderShape::MoustacheBox;
    throw CException(componentName + ": Fader shape " + std::string(keyword) + " doesn't exist.",
                     kWithFaderSource, __LINE__);
}

// ---- attributes -----------------------------------------------------------------------------------

void WithFader::DescribeAttributes(AttributesDescription& d)
{
    const AttributeValue transparent{juce::Colour(0x00000000u)};
    for (const char* key : {kImageKey, kHoverImageKey, kDisabledImageKey})
        SliderFeatures::AddImagePathEntry(d, key);
    AddFeatureMember(d, "fader-size", AttributeValue(0.0f), &WithFader::mSize);
    AddFeatureMember(d, "fader-moustache-box-external-size", AttributeValue(0.0f), &WithFader::mMoustacheExternalSize);
    AddFeatureAccessor<WithFader>(
        d, "fader-shape", AttributeValue(0), [](const WithFader& f) { return static_cast<int>(f.mShape); },
        [](WithFader& f, const AttributeValue& v) { f.mShape = static_cast<FaderShape>(std::clamp(static_cast<int>(v), 0, 2)); });
    AddWordParser(d, "fader-shape", [](std::string_view text, const std::string& context) {
        return static_cast<int32_t>(ParseFaderShape(text, context));
    });
    AddFeatureMember(d, "fader-hover-size-ratio", AttributeValue(1.0f), &WithFader::mHoverSizeRatio);
    AddFeatureMember(d, "fader-color", transparent, &WithFader::mColour);
    AddFeatureMember(d, "fader-border-color", transparent, &WithFader::mBorderColour);
    AddFeatureMember(d, "fader-hover-border-color", transparent, &WithFader::mHoverBorderColour);
    AddFeatureMember(d, "fader-glow", AttributeValue(false), &WithFader::mGlow);
    AddFeatureMember(d, "fader-glow-size", AttributeValue(17.0f), &WithFader::mGlowSize);
    AddFeatureMember(d, "fader-border-thickness", AttributeValue(0.0f), &WithFader::mBorderThickness);
    AddFeatureMember(d, "fader-hover-border-thickness", AttributeValue(0.0f), &WithFader::mHoverBorderThickness);
    AddFeatureMember(d, "fader-corners-size", AttributeValue(0.0f), &WithFader::mCornersSize);
    AddFeatureMember(d, "jump-to-mouse", AttributeValue(true), &WithFader::mJumpToMouse);
    AddFeatureMember(d, "fader-with-text", AttributeValue(false), &WithFader::mWithText);
    AddFeatureMember(d, "enable-hit-test", AttributeValue(false), &WithFader::mHitTestEnabled);
    AddFeatureMember(d, "fader-padding-width", AttributeValue(0), &WithFader::mPaddingWidth);
    AddFeatureMember(d, "fader-padding-height", AttributeValue(0), &WithFader::mPaddingHeight);
    AddFeatureMember(d, "fader-display-arrows", AttributeValue(false), &WithFader::mDisplayArrows);
    AddFeatureMember(d, "fader-display-arrows-hover-only", AttributeValue(false), &WithFader::mDisplayArrowsHoverOnly);
    AddFeatureMember(d, "fader-arrows-size", AttributeValue(-1.0f), &WithFader::mArrowsSize);
    AddFeatureMember(d, "fader-arrows-color", AttributeValue(juce::Colour(0xffffffffu)), &WithFader::mArrowsColour);
    AddFeatureMember(d, "fader-arrow-next-icon", AttributeValue(kArrowNextGlyph), &WithFader::mArrowNextIcon);
    AddFeatureMember(d, "fader-arrow-prev-icon", AttributeValue(kArrowPrevGlyph), &WithFader::mArrowPrevIcon);
    AddFeatureMember(d, "fader-arrows-spacing", AttributeValue(0.0f), &WithFader::mArrowsSpacing);
    AddFeatureMember(d, "fader-hit-box-expand", AttributeValue(0.0f), &WithFader::mHitBoxExpand);
}

void WithFader::CheckMainImage(const std::string& file)
{
    if (!file.empty())
    {
        if (!GetSlider().SetImagePath(kImageKey, file, true))
            throw CException("Fader image " + file + " doesn't exist.", kWithFaderSource, __LINE__);
    }
    else if (mSize == 0.0f)
        throw CException("Fader " + mComponentName + " needs a fader-image or a fader-size", kWithFaderSource,
                         __LINE__);
}

void WithFader::CheckVariantImage(const char* key, const std::string& file)
{
    if (file.empty())
        return;
    if (mImageFile.empty())
        throw CException("Fader " + mComponentName + " needs a fader-image to have a " + key,
                         kWithFaderSource, __LINE__);
    if (!GetSlider().SetImagePath(key, file, true))
        throw CException("Fader hover image " + file + " doesn't exists.", kWithFaderSource, __LINE__);
}

void WithFader::CheckVariantSize(const char* key, const std::string& file)
{
    ISlider& slider = GetSlider();
    if (!slider.GetImage(key).isValid())
        return;
    int w = 0;
    int h = 0;
    int variantW = 0;
    int variantH = 0;
    if (!slider.GetImageSize(key, variantW, variantH))
        throw CException("Can't get size of image: " + file, kWithFaderSource, __LINE__);
    (void)slider.GetImageSize(kImageKey, w, h);
    if (w != variantW || h != variantH)
        throw CException(std::string("The sizes of images fader-image and ") + key + " do not match",
                         kWithFaderSource, __LINE__);
}

void WithFader::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                            DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    ISlider& slider = GetSlider();
    const SliderFeatures::FeatureXml xml(element, shared);
    mComponentName = name;
    mImageFile = xml.Text(kImageKey, "");
    const std::string hoverFile = xml.Text(kHoverImageKey, "");
    const std::string disabledFile = xml.Text(kDisabledImageKey, "");
    mSize = xml.Float("fader-size", 0.0f);
    mMoustacheExternalSize = xml.Float("fader-moustache-box-external-size", 0.0f);
    mShape = ParseFaderShape(xml.Text("fader-shape", "rectangle"), name);

    CheckMainImage(mImageFile);
    CheckVariantImage(kHoverImageKey, hoverFile);
    CheckVariantImage(kDisabledImageKey, disabledFile);
    if (mSize == 0.0f)
    {
        int w = 0;
        int h = 0;
        if (!slider.GetImageSize(kImageKey, w, h))
            throw CException("Can't get size of image: " + mImageFile, kWithFaderSource, __LINE__);
        CheckVariantSize(kHoverImageKey, hoverFile);
        CheckVariantSize(kDisabledImageKey, disabledFile);
        mSize = static_cast<float>(slider.IsHorizontal() ? w : h);
    }

    mColour = xml.Colour("fader-color", mColour);
    mHoverColour = xml.Colour("fader-hover-color", mColour);
    mJumpToMouse = xml.Bool("jump-to-mouse", mJumpToMouse);
    const float glowSize = xml.Float("fader-glow-size", -1.0f);
    if (glowSize == -1.0f)
    {
        mGlowSize = 17.0f;
    }
    else
    {
        mGlowSize = glowSize;
        mGlow = true;
    }
    mGlow = xml.Bool("fader-glow", mGlow);
    mHoverSizeRatio = xml.Float("fader-hover-size-ratio", mHoverSizeRatio);
    mCornersSize = xml.Float("fader-corners-size", mCornersSize);
    mWithText = xml.Bool("fader-with-text", mWithText);
    mWithStaticText = xml.Bool("fader-with-static-text", mWithStaticText);
    if (mWithText && mWithStaticText)
    {
        throw CException(name + ": cannot have both fader-display-text and fader-display-static-text.",
                         kWithFaderSource, __LINE__);
    }
    mHitTestEnabled = xml.Bool("enable-hit-test", mHitTestEnabled);
    mHitBoxExpand = xml.Float("fader-hit-box-expand", mHitBoxExpand);
    mBorderThickness = xml.Float("fader-border-thickness", mBorderThickness);
    mBorderColour = xml.Colour("fader-border-color", mBorderColour);
    mHoverBorderThickness = xml.Float("fader-hover-border-thickness", mHoverBorderThickness);
    mHoverBorderColour = xml.Colour("fader-hover-border-color", mHoverBorderColour);
    mShadowColour = xml.Colour("fader-shadow-color", juce::Colour(0xff000000u));
    mShadowSize = xml.Float("fader-shadow-size", 0.0f);
    mShadowX = xml.Float("fader-shadow-x", 0.0f);
    mShadowY = xml.Float("fader-shadow-y", 0.0f);
    mPaddingWidth = std::max(0, xml.Int("fader-padding-width", 0));
    mPaddingHeight = std::max(0, xml.Int("fader-padding-height", 0));

    if (xml.Has("drag-release-pos"))
    {
        mForceDragReleasePos = xml.Bool("fader-force-drag-release-pos", mForceDragReleasePos);
    }
    else
    {
        slider.mDragReleasePos = slider.mAutomaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
    }

    RegisterSlots();

    mDisplayArrows = xml.Bool("fader-display-arrows", mDisplayArrows);
    mDisplayArrowsHoverOnly = xml.Bool("fader-display-arrows-hover-only", mDisplayArrowsHoverOnly);
    if (mDisplayArrows || mDisplayArrowsHoverOnly)
    {
        mArrowsFont = xml.Text("fader-arrows-font", "fontawesome-webfont.ttf");
        mArrowsSize = xml.Float("fader-arrows-size", mArrowsSize);
        mArrowsColour = xml.Colour("fader-arrows-color", mArrowsColour);
        mArrowNextIcon = xml.Text("fader-arrow-next-icon", kArrowNextGlyph);
        mArrowPrevIcon = xml.Text("fader-arrow-prev-icon", kArrowPrevGlyph);
        mArrowsSpacing = xml.Float("fader-arrows-spacing", mArrowsSpacing);
        ResolveArrowsFont();
    }
    mTooltipTracking = xml.Bool("fader-tooltip-tracking", mTooltipTracking);
}

void WithFader::RegisterSlots()
{
    ISlider& slider = GetSlider();
    const auto colourSlot = [&](const char* slot, juce::Colour WithFader::*member) {
        slider.RegisterSlot<void(const std::string&)>(slot, [this, slot, member](const std::string& text) {
            if (const std::optional<juce::Colour> colour = SliderFeatures::ParseSlotColour(text, slot))
                this->*member = *colour;
            GetSlider().repaint();
        });
    };
    colourSlot("SetFaderColor", &WithFader::mColour);
    colourSlot("SetFaderHoverColor", &WithFader::mHoverColour);
    colourSlot("SetFaderBorderColor", &WithFader::mBorderColour);
    colourSlot("SetFaderHoverBorderColor", &WithFader::mHoverBorderColour);

    // A file that cannot be used is logged; the handle keeps its image.
    const auto imageSlot = [&](const char* slot, std::function<void(WithFader&, const std::string&)> check) {
        slider.RegisterSlot<void(const std::string&)>(slot, [this, slot, check](const std::string& file) {
            try
            {
                check(*this, file);
            }
            catch (const CException& error)
            {
                CLOG("gui", CLog::kError, std::string(slot) + ": " + error.what());
            }
            GetSlider().repaint();
        });
    };
    imageSlot("SetFaderImage", [](WithFader& f, const std::string& file) { f.CheckMainImage(file); });
    imageSlot("SetFaderImageHover", [](WithFader& f, const std::string& file) { f.CheckVariantImage(kHoverImageKey, file); });
    imageSlot("SetFaderImageDisabled",
              [](WithFader& f, const std::string& file) { f.CheckVariantImage(kDisabledImageKey, file); });
}

// ---- geometry -------------------------------------------------------------------------------------

bool WithFader::UsesHoverVariant()
{
    ISlider& slider = GetSlider();
    return slider.SmartComponent::IsHovered() && !slider.IsViewHovered();
}

float WithFader::LayoutRatio()
{
    const ISlider& slider = GetSlider();
    const int reference = slider.GetReferenceHeight();
    return reference > 0 ? static_cast<float>(slider.getHeight()) / static_cast<float>(reference) : 1.0f;
}

float WithFader::GetHandleSize()
{
    ISlider& slider = GetSlider();
    return slider.SmartComponent::IsHovered() || slider.IsMouseDragging() ? mSize * mHoverSizeRatio : mSize;
}

juce::Rectangle<float> WithFader::GetHandleBounds()
{
    ISlider& slider = GetSlider();
    return slider.GetSpanBounds(slider.GetViewValue(slider.GetPaintedParamId()), slider.GetScale() * GetHandleSize());
}

// ---- drawing --------------------------------------------------------------------------------------

void WithFader::Draw(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    if (!slider.HasControllers())
        return;
    const juce::Image hoverImage = slider.GetImage(kHoverImageKey);
    const juce::Image image =
        slider.SmartComponent::IsHovered() && hoverImage.isValid() ? hoverImage : slider.GetImage(kImageKey);
    const juce::Image disabledImage = slider.GetImage(kDisabledImageKey);
    const juce::Colour fill = UsesHoverVariant() && !IsTransparent(mHoverColour) ? mHoverColour : mColour;
    const juce::Rectangle<float> handle = GetHandleBounds();

    if (!slider.isEnabled() && disabledImage.isValid())
        DrawFaderImage(g, handle, disabledImage, false);
    else if (image.isValid())
        DrawFaderImage(g, handle, image, true);
    else if (!IsTransparent(fill))
        DrawFaderShape(g, handle, fill);

    if (mDisplayArrows || (mDisplayArrowsHoverOnly && slider.SmartComponent::IsHovered()))
        DrawArrows(g, handle);
}

void WithFader::DrawFaderImage(juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image, bool tint)
{
    ISlider& slider = GetSlider();
    const juce::Rectangle<int> cover = area.getSmallestIntegerContainer();
    g.setColour(juce::Colours::white);
    g.drawImage(image, cover.getX(), cover.getY(), cover.getWidth(), cover.getHeight(), 0, 0, image.getWidth(),
                image.getHeight());
    if (slider.PaintLearnOverlay(g))
        g.drawImage(image, cover.getX(), cover.getY(), cover.getWidth(), cover.getHeight(), 0, 0, image.getWidth(),
                    image.getHeight(), true);
    const juce::Colour disabled = slider.GetDisabledColour();
    if (tint && !slider.isEnabled() && disabled.getARGB() != kUnsetColour)
    {
        g.setColour(disabled);
        g.fillRect(cover);
    }
}

void WithFader::DrawFaderShape(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill)
{
    ISlider& slider = GetSlider();
    const float scale = slider.GetScale();
    const float layout = LayoutRatio();
    const float padW = scale * static_cast<float>(mPaddingWidth);
    const float padH = scale * static_cast<float>(mPaddingHeight);
    const juce::Rectangle<float> inner(area.getX() + padW, area.getY() + padH,
                                       std::max(0.0f, area.getWidth() - 2.0f * padW),
                                       std::max(0.0f, area.getHeight() - 2.0f * padH));
    const bool hover = UsesHoverVariant();
    const juce::Colour outline = hover && !IsTransparent(mHoverBorderColour) ? mHoverBorderColour : mBorderColour;
    const float thickness = hover && mHoverBorderThickness != 0.0f ? mHoverBorderThickness : mBorderThickness;
    const float corner = layout * mCornersSize;
    const float diameter = layout * mSize;

    const auto addBox = [corner](juce::Path& path, juce::Rectangle<float> box) {
        if (corner > 0.0f)
            path.addRoundedRectangle(box, corner);
        else
            path.addRectangle(box);
    };
    juce::Path path;
    switch (mShape)
    {
    case FaderShape::Rectangle:
        addBox(path, inner);
        break;
    case FaderShape::Circle:
        path.addEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(area.getCentre()));
        break;
    case FaderShape::MoustacheBox:
    {
        const juce::Rectangle<float> outer = slider.GetSpanBounds(slider.GetViewValue(slider.GetPaintedParamId()),
                                                                  layout * mMoustacheExternalSize);
        addBox(path, {area.getX() + area.getWidth() / 2.0f - outer.getWidth() / 2.0f,
                      area.getY() + area.getHeight() / 2.0f - outer.getHeight() / 2.0f, outer.getWidth(),
                      outer.getHeight()});
        addBox(path, {area.getX() + area.getWidth() / 4.0f, area.getY(), std::max(area.getWidth() / 2.0f, 0.0f),
                      area.getHeight()});
        break;
    }
    }

    if (mShadowSize > 0.0f && mShadowColour.getAlpha() != 0)
        juce::DropShadow(mShadowColour, std::max(1, static_cast<int>(scale * mShadowSize)),
                         {static_cast<int>(scale * mShadowX), static_cast<int>(scale * mShadowY)})
            .drawForPath(g, path);
    if (mGlow)
        ALookAndFeel::GetInstance().DrawGlowingPath(g, path, 1.0f, layout * mGlowSize, fill);
    if (!g.isClipEmpty() && !path.isEmpty())
    {
        g.setColour(fill.overlaidWith(slider.GetLearnColour()));
        g.fillPath(path);
    }

    if (thickness > 0.0f)
    {
        const float t = std::max(scale * thickness, 0.1f);
        g.setColour(outline);
        if (mShape == FaderShape::Rectangle)
        {
            juce::Path border;
            addBox(border, inner.reduced(t / 2.0f));
            g.strokePath(border, juce::PathStrokeType(t));
        }
        else if (mShape == FaderShape::Circle)
            g.drawEllipse(juce::Rectangle<float>(diameter - t, diameter - t).withCentre(area.getCentre()), t);
    }

    const juce::Colour disabled = slider.GetDisabledColour();
    if (!slider.isEnabled() && disabled.getARGB() != kUnsetColour)
    {
        g.setColour(disabled);
        g.fillRect(mGlow ? inner.expanded(layout * mGlowSize) : inner);
    }

    std::string text;
    if (mWithText)
        text = slider.GetParamValueText(slider.GetMainId());
    else if (mWithStaticText)
        text = slider.GetText();
    if (!text.empty())
    {
        g.setFont(slider.Text().GetFont());
        g.setColour(slider.Text().GetTextColour());
        g.drawText(Utf8ToJuce(text), inner, juce::Justification::centred, true);
    }
}

const juce::Font& WithFader::ResolveArrowsFont()
{
    if (!mArrowsTypeface)
    {
        try
        {
            mArrowsTypeface = AFont::GetInstance().GetFont(mArrowsFont);
        }
        catch (const CException&)
        {
            CLOG("gui", CLog::kWarning,
                 mComponentName + ": font " + mArrowsFont + " not available, the arrows use the default font");
            mArrowsTypeface = juce::Font();
        }
    }
    return *mArrowsTypeface;
}

void WithFader::DrawArrows(juce::Graphics& g, juce::Rectangle<float> handle)
{
    ISlider& slider = GetSlider();
    const float scale = slider.GetScale();
    const juce::Font font = ResolveArrowsFont().withPointHeight(scale * mArrowsSize);
    const int height = juce::roundToInt(font.getHeight());
    const juce::String next = Utf8ToJuce(mArrowNextIcon);
    const juce::String prev = Utf8ToJuce(mArrowPrevIcon);
    const float nextWidth = font.getStringWidthFloat(next);
    const float prevWidth = font.getStringWidthFloat(prev);
    const float padW = scale * static_cast<float>(mPaddingWidth);
    const float padH = scale * static_cast<float>(mPaddingHeight);
    const float spacing = scale * mArrowsSpacing;
    g.setColour(mArrowsColour);
    g.setFont(font);
    const auto glyph = [&](const juce::String& text, float x, float y, float width) {
        g.drawText(text, juce::roundToInt(x), juce::roundToInt(y), juce::roundToInt(width), height,
                   juce::Justification::left, false);
    };
    if (slider.IsHorizontal())
    {
        const float y = handle.getY() + handle.getHeight() / 2.0f - font.getHeight() / 2.0f;
        glyph(prev, handle.getX() - prevWidth + padW - spacing, y, prevWidth);
        glyph(next, handle.getRight() - padW + spacing, y, nextWidth);
    }
    else
    {
        const float x = handle.getX() + handle.getWidth() / 2.0f - nextWidth / 2.0f;
        glyph(prev, x, handle.getBottom() - padH + spacing, nextWidth);
        glyph(next, x, handle.getY() - static_cast<float>(height) + padH - spacing, nextWidth);
    }
}

// ---- mouse ----------------------------------------------------------------------------------------

bool WithFader::HitTest(int x, int y)
{
    if (!mHitTestEnabled)
        return true;
    ISlider& slider = GetSlider();
    if (!slider.HasControllers())
        return false;
    const juce::Rectangle<float> band = slider.GetSpanBounds(slider.GetViewValue(slider.GetPaintedParamId()),
                                                             LayoutRatio() * (mSize + mHitBoxExpand));
    if (!slider.GetImage(kImageKey).isValid() && IsTransparent(mColour))
        return false;
    return band.contains(static_cast<float>(x), static_cast<float>(y));
}

bool WithFader::OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId)
{
    ISlider& slider = GetSlider();
    const bool forcing = mForceDragReleasePos && !slider.IsViewHovered();
    if (type == kSliderMouseDown && forcing)
    {
        mSavedDragReleasePos = slider.mDragReleasePos;
        slider.mDragReleasePos = slider.mAutomaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
    }
    if (type == kSliderMouseUp)
    {
        if (forcing)
        {
            slider.mDragReleasePos = mSavedDragReleasePos;
        }
        return false;
    }
    if (type == kSliderEnterExit)
    {
        if (mColour != mHoverColour || mBorderColour != mHoverBorderColour)
        {
            slider.repaint();
        }
        return false;
    }
    if (type != kSliderMouseDown)
        return false;

    if (!mJumpToMouse || slider.IsLearnClaimingMouse(paramId) || paramId != slider.GetPaintedParamId())
        return false;
    const juce::Rectangle<float> band = slider.GetSpanBounds(slider.GetViewValue(paramId),
                                                             LayoutRatio() * (mSize + mHitBoxExpand));
    const juce::Point<int> at = event.getPosition();
    if (band.contains(static_cast<float>(at.x), static_cast<float>(at.y)))
        return false;
    const float value = slider.IsHorizontal()
                            ? static_cast<float>(at.x) / static_cast<float>(slider.getWidth())
                            : std::clamp(1.0f - static_cast<float>(at.y) / static_cast<float>(slider.getHeight()),
                                         0.0f, 1.0f);
    slider.SetAdjustedValue(value, paramId);
    return true;
}

float WithFader::GetDragSensitivity(const juce::MouseEvent& event, int paramId)
{
    ISlider& slider = GetSlider();
    if ((event.mods.getRawFlags() & 0x22) != 0 || slider.GetParameterController(paramId).GetItemCount() <= 0 ||
        slider.IsHorizontal() || slider.mFollowMouse || slider.getHeight() <= 0)
        return kNoDragSensitivity;
    return 0.5f / static_cast<float>(slider.getHeight());
}

SliderPopupPosition WithFader::GetPopupPosition()
{
    if (!mTooltipTracking)
        return kUnsetPopupPosition;
    ISlider& slider = GetSlider();
    const float thickness = static_cast<float>(juce::roundToInt(LayoutRatio() * GetHandleSize()));
    const juce::Rectangle<float> band = slider.GetSpanBounds(slider.GetViewValue(slider.GetPaintedParamId()), thickness);
    return {juce::roundToInt(band.getRight() - slider.GetScale() * static_cast<float>(mPaddingWidth)),
            juce::roundToInt(band.getY() + band.getHeight() * 0.5f)};
}

} // namespace Corvane::JuceCorvaneLib
