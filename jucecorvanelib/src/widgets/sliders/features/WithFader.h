#pragma once

// The fader feature: a handle (the fader cap) drawn across the slider at the painted value, as
// an image (with hover and disabled variants) or as a drawn rectangle, circle or moustache box
// with border, shadow, glow and text, optionally with two arrow glyphs beside it. It can limit
// hit-testing to the handle band, jumps the value to a click beside the handle, slows vertical
// stepped faders down, anchors the value popup at the handle and recolours or re-images the
// handle through slots.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

/// The drawn handle shapes ("rectangle", "circle", "moustache-box").
enum class FaderShape : int
{
    Rectangle = 0,
    Circle = 1,
    MoustacheBox = 2
};

/// The shape of a keyword; another word throws CException
/// "<component>: Fader shape <keyword> doesn't exist.".
FaderShape ParseFaderShape(std::string_view keyword, const std::string& componentName);

class WithFader : public SliderFeature
{
public:
    static constexpr const char* kImageKey = "fader-image";
    static constexpr const char* kHoverImageKey = "fader-image-hover";
    static constexpr const char* kDisabledImageKey = "fader-image-disabled";

    static void DescribeAttributes(AttributesDescription& description);
    /// Reads the handle's images, size, shape, colours and the rest; registers the seven slots.
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    void Draw(juce::Graphics& g);
    /// With "enable-hit-test", only the handle band (grown by "fader-hit-box-expand") hits.
    bool HitTest(int x, int y);
    /// A press beside the handle jumps the value to the mouse and takes the press.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);
    /// Vertical stepped faders: half the range over the height.
    float GetDragSensitivity(const juce::MouseEvent& event, int paramId);
    /// Beside the handle with "fader-tooltip-tracking", else unset.
    SliderPopupPosition GetPopupPosition() override;

    /// The image stretched over the whole-pixel cover of `area`; the disabled tint over it when
    /// asked and set.
    void DrawFaderImage(juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image, bool tint);
    /// The drawn shape in `fill` with its shadow, glow, outline, disabled tint and text.
    void DrawFaderShape(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill);
    /// The handle thickness now: "fader-size", times the hover ratio while hovered or dragged.
    float GetHandleSize();
    /// The handle band at the painted value.
    juce::Rectangle<float> GetHandleBounds();

    // ---- the settings, as read ----
    FaderShape mShape = FaderShape::Rectangle;
    float mSize = 0.0f;
    float mHoverSizeRatio = 1.0f;
    float mMoustacheExternalSize = 0.0f;
    juce::Colour mColour{0x00000000u};
    juce::Colour mHoverColour{0x00000000u};
    juce::Colour mBorderColour{0x00000000u};
    juce::Colour mHoverBorderColour{0x00000000u};
    float mBorderThickness = 0.0f;
    float mHoverBorderThickness = 0.0f;
    float mCornersSize = 0.0f;
    bool mGlow = false;
    float mGlowSize = 17.0f;
    juce::Colour mShadowColour{0xff000000u};
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    int mPaddingWidth = 0;
    int mPaddingHeight = 0;
    bool mJumpToMouse = true;
    bool mWithText = false;
    bool mWithStaticText = false;
    bool mHitTestEnabled = false;
    float mHitBoxExpand = 0.0f;
    bool mForceDragReleasePos = false;
    bool mDisplayArrows = false;
    bool mDisplayArrowsHoverOnly = false;
    std::string mArrowsFont = "fontawesome-webfont.ttf";
    float mArrowsSize = 15.0f;
    juce::Colour mArrowsColour{0xffffffffu};
    std::string mArrowNextIcon;
    std::string mArrowPrevIcon;
    float mArrowsSpacing = 0.0f;
    bool mTooltipTracking = false;

protected:
    /// Hovered (mouse over or forced) while the view's own hover test is not.
    bool UsesHoverVariant();
    float LayoutRatio();

private:
    /// Stores the main image; an empty name needs a size.
    void CheckMainImage(const std::string& file);
    /// Stores a hover or disabled image; it needs a main image.
    void CheckVariantImage(const char* key, const std::string& file);
    /// A loaded variant must be as big as the main image.
    void CheckVariantSize(const char* key, const std::string& file);
    void RegisterSlots();
    void DrawArrows(juce::Graphics& g, juce::Rectangle<float> handle);
    /// The arrows font, looked up once; a font the resources lack is said once and the default font is used.
    const juce::Font& ResolveArrowsFont();

    std::string mComponentName;
    std::string mImageFile;
    DragReleasePos mSavedDragReleasePos = DragReleasePos::Click;
    std::optional<juce::Font> mArrowsTypeface;
};

} // namespace Corvane::JuceCorvaneLib
