/*
 * Shows a parameter as one frame of an image strip, with an optional hover strip and an optional
 * marker strip drawn at its own rectangle. ReadViewAttributes loads the strips and settles frame
 * counts, sizes and the mapping table; model updates then turn the value into a 1-based frame
 * number kept in mCurrentFrame. Painting and alpha hit testing both read that number, so they
 * agree on the frame even between updates. Strip and marker share DrawImageLayered, which lays
 * colours over the picture through its alpha.
 */
#include "jucecorvanelib/src/widgets/sliders/views/ImageSlider.h"

#include "basictools/common/Paths.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{
// The reader's errors name this view's source and the check's own line.
constexpr const char* kErrorSource = "jucecorvanelib/src/widgets/sliders/views/ImageSlider";
constexpr int kImageSliderLineFrameCount = 158;
constexpr int kImageSliderLineMissingStrip = 164;
constexpr int kImageSliderLineMissingHoverStrip = 176;
constexpr int kImageSliderLineMarkerFrameCount = 197;
constexpr int kImageSliderLineMissingMarkerStrip = 203;
constexpr int kImageSliderLineUnboundedMappingTable = 226;

// Drops the fraction towards zero (2.9 gives 2, -2.9 gives -2) and clamps before the cast, because
// converting a double outside the int range is undefined behaviour.
int TruncatedInt(double value)
{
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
} // namespace

ImageSlider::ImageSlider(const std::string& name, const ISliderAttribute& settings,
                         IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : ISlider(name, settings, generator, ids)
{
}

ImageSlider::~ImageSlider() = default;

// ---- attributes ---------------------------------------------------------------------------------

std::optional<int> ImageSlider::FrameCountFromFileName(const std::string& fileName)
{
    // A file name without "_" names no strip, even when it is a number.
    if (GetFileNameFromPath(fileName).find('_') == std::string::npos)
    {
        return std::nullopt;
    }
    const std::string count = FrameCountSuffix(fileName);
    if (count.empty())
    {
        return std::nullopt;
    }
    // A sign counts only when something follows it, so a lone "-" is turned away by the digit test
    // below.
    const bool signedStart = (count[0] == '-' || count[0] == '+') && count.size() > 1;
    if (!signedStart && !std::isdigit(static_cast<unsigned char>(count[0])))
    {
        return std::nullopt;
    }
    const auto digits = count.begin() + (signedStart ? 1 : 0);
    // The whole suffix has to be digits. std::stoi alone would stop at the first other character
    // and read "12a" as 12. The unsigned char cast is needed because std::isdigit is undefined for
    // negative char values.
    if (!std::all_of(digits, count.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    {
        return std::nullopt;
    }
    return std::stoi(count); // beyond the int range: std::out_of_range
}

// Looks for the count in the attribute first, then in the file name, and throws if neither gives
// one. Since -1 marks an absent attribute, writing -1 explicitly also falls through to the file
// name, while 0 is accepted as a real count.
int ImageSlider::ReadFrameCount(const char* attribute, const std::string& fileName, const XmlNode* element,
                                const XmlNode* style, SShared& shared, int errorLine) const
{
    const int count = XMLUtils::GetAttributeInt(attribute, element, style, -1, shared.mDoubleConstants, INT_MAX);
    if (count != -1)
    {
        return count;
    }
    if (const std::optional<int> fromName = FrameCountFromFileName(fileName))
    {
        return *fromName;
    }
    throw CException(MissingAttributeMessage(attribute, getName().toStdString()), kErrorSource, errorLine);
}

void ImageSlider::SetViewAttributes(const XmlNode* element, SShared& shared)
{
    // The table's std::invalid_argument and the number reader's std::out_of_range leave as they are.
    ReadViewAttributes(element, shared);
}

void ImageSlider::ReadViewAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string name = getName().toStdString();

    const std::string image = shared.GetRequiredAttribute("image", element, style, name);
    // The count has to be known before SetSizeFromStrip runs, since that method uses it to choose
    // between the whole image and one frame.
    mFrameCount = ReadFrameCount("image-nb", image, element, style, shared, kImageSliderLineFrameCount);
    if (!SetAndLoadImagePath("image", image))
    {
        throw CException("Can't find image strip " + image + " for slider " + name, kErrorSource,
                         kImageSliderLineMissingStrip);
    }
    SetSizeFromStrip("image");

    const std::string hover = shared.GetAttribute("hover-image", element, style, std::string());
    mHasHoverImage = !hover.empty();
    if (mHasHoverImage && !SetAndLoadImagePath("hover-image", hover))
    {
        throw CException("Can't find (hover) image strip " + hover + " for slider " + name, kErrorSource,
                         kImageSliderLineMissingHoverStrip);
    }

    const std::string marker = shared.GetAttribute("marker-image", element, style, std::string());
    // With no marker strip named, the marker fields keep their present values and no marker count
    // is required.
    if (!marker.empty())
    {
        mMarkerFrameCount = ReadFrameCount("marker-image-nb", marker, element, style, shared,
                                           kImageSliderLineMarkerFrameCount);
        const ConstantsTable& constants = shared.mDoubleConstants;
        mMarkerX = XMLUtils::GetAttributeInt("marker-x", element, style, 0, constants, INT_MAX);
        mMarkerY = XMLUtils::GetAttributeInt("marker-y", element, style, 0, constants, INT_MAX);
        // The size of a marker frame: the first numbered file of the strip's name, numbered before
        // the file's own extension (a dot in a folder name is not one).
        const std::size_t slash = marker.find_last_of("/\\");
        const std::size_t extension = marker.rfind('.');
        const bool hasExtension = extension != std::string::npos && (slash == std::string::npos || extension > slash);
        const std::string dot = hasExtension ? marker.substr(extension) : std::string();
        // For "mark.png" this gives "mark1.png". For "skins.v2/mark" the last dot lies before the
        // slash, so there is no extension and the result is "skins.v2/mark1".
        const std::string first = marker.substr(0, marker.size() - dot.size()) + "1" + dot;
        // The measured size only supplies defaults for "marker-w" and "marker-h". Starting from
        // zero keeps the defaults defined if the lookup writes nothing.
        int width = 0, height = 0;
        CorvaneImageManager& images = CorvaneImageManager::GetInstance();
        images.GetImageSize(images.ResolveImagePath(first), width, height, true);
        mMarkerW = XMLUtils::GetAttributeInt("marker-w", element, style, width, constants, INT_MAX);
        mMarkerH = XMLUtils::GetAttributeInt("marker-h", element, style, height, constants, INT_MAX);
        if (!SetAndLoadImagePath("marker-image", marker))
        {
            throw CException("Can't find marker image strip " + marker + " for slider " + name, kErrorSource,
                             kImageSliderLineMissingMarkerStrip);
        }
    }

    const std::string table = shared.GetAttribute("image-mapping-table", element, style, std::string());
    if (!table.empty())
    {
        // Dropping the old table first means that a piece that fails to evaluate cannot leave the
        // previous mapping in place. An absent attribute, in contrast, keeps the current table.
        mMappingTable.reset();
        std::vector<float> entries;
        for (const std::string& piece : SplitString(table, ","))
            entries.push_back(static_cast<float>(ArithmeticExpression::Evaluate(piece, shared.mDoubleConstants)));
        // Computed before the vector is moved from, and the empty test comes first because front()
        // and back() need an element. Only the two end entries are compared with the bounds. The
        // exception waits until the table is constructed, so an error from its constructor takes
        // precedence.
        const bool bounded = !entries.empty() && entries.front() >= 0.0f && entries.back() <= 1.0f;
        mMappingTable = std::make_unique<MappingTools::TablePotardMapping>(std::move(entries));
        if (!bounded)
        {
            throw CException(
                "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider " + name,
                kErrorSource, kImageSliderLineUnboundedMappingTable);
        }
    }
}

const AttributesDescription& ImageSlider::GetAttributesDescription() const
{
    // One description serves all instances and is built on the first call. The default of 1 for
    // "image-nb" differs from the reader's -1, which only signals an absent attribute.
    static const AttributesDescription description = [this] {
        AttributesDescription d("imageslider", ISlider::GetAttributesDescription());
        using C = ImageSlider;
        AddViewMember<C>(d, "image-nb", AttributeValue(1), &C::mFrameCount);
        AddViewMember<C>(d, "marker-image-nb", AttributeValue(0), &C::mMarkerFrameCount);
        AddViewMember<C>(d, "marker-x", AttributeValue(0), &C::mMarkerX);
        AddViewMember<C>(d, "marker-y", AttributeValue(0), &C::mMarkerY);
        AddViewMember<C>(d, "marker-w", AttributeValue(0), &C::mMarkerW);
        AddViewMember<C>(d, "marker-h", AttributeValue(0), &C::mMarkerH);
        return d;
    }();
    return description;
}

// Fills in only the dimensions that are not yet positive, leaving the position alone. With a frame
// of 32 by 32, bounds of 0 by 40 become 32 by 40. If no size can be found, the bounds stay as they
// were.
void ImageSlider::SetSizeFromStrip(const std::string& key)
{
    int width = 0, height = 0;
    const bool found = mFrameCount < 2 ? GetImageSize(key, width, height) : GetImageFrameSize("image", 1, width, height);
    if (!found)
    {
        return;
    }
    setBounds(getX(), getY(), getWidth() <= 0 ? width : getWidth(), getHeight() <= 0 ? height : getHeight());
}

// ---- frames -------------------------------------------------------------------------------------

int ImageSlider::ComputeFrameIndex()
{
    const int n = mFrameCount;
    if (n < 1 || !HasControllers())
    {
        return 1;
    }
    const float v = GetViewValue(GetPaintedParamId());
    const double position = mMappingTable ? mMappingTable->Map(v) : v;
    // With 10 frames, 0.55 gives 5 and so frame 6. A value of 1 would give 10, which the cap turns
    // into 9 and so the last frame, 10. The lower limit on the next line sends negative positions
    // to frame 1.
    const int frame = std::min(TruncatedInt(position * n), n - 1);
    return std::max(frame, 0) + 1;
}

void ImageSlider::ShowFrame(int frame)
{
    // Skipping an unchanged frame avoids a repaint for value changes too small to reach the next
    // image.
    if (frame == 0 || frame == mCurrentFrame)
    {
        return;
    }
    mCurrentFrame = frame;
    repaint();
}

void ImageSlider::UpdateViewFromModel(std::int32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    // Changes to parameters other than the painted one must not move the strip, though the base
    // class has already handled them above.
    if (!HasControllers() || paramId != GetPaintedParamId())
    {
        return;
    }
    if (mFrameCount != 0)
    {
        ShowFrame(ComputeFrameIndex());
    }
    else
    {
        // With a zero count there is no frame to compute, so the number is pinned to 1 and the
        // repaint is unconditional, where ShowFrame would skip it if the number were unchanged.
        mCurrentFrame = 1;
        repaint();
    }
}

void ImageSlider::SetParamIdxToPaint(int index)
{
    mPaintedParamIndex = index;
    if (HasControllers())
    {
        UpdateViewFromModel(GetParamIdFromIdx(index));
    }
    // Covers the cases where the update above returned early, such as a slider without
    // controllers, which then shows frame 1. If the frame was already brought up to date, this
    // does nothing.
    ShowFrame(ComputeFrameIndex());
}

// ---- drawing ------------------------------------------------------------------------------------

void ImageSlider::DrawImageLayered(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                                   juce::Colour tint)
{
    const auto draw = [&](bool fillAlpha) {
        g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                    image.getHeight(), fillAlpha);
    };
    // This pass draws the picture's own pixels at the opacity of the colour the caller has set.
    // The later passes use only its alpha, as a mask for the current colour.
    draw(false);
    const auto fill = [&](juce::Colour colour) {
        if (colour.getAlpha() == 0)
        {
            return;
        }
        g.setColour(colour);
        draw(true);
    };
    fill(tint);
    const FilledDrawable& hover = HoverDrawable().Background();
    if (isEnabled() && isMouseOver(false) && hover.HasOwnColour())
    {
        fill(hover.GetColour());
    }
    fill(Foreground().GetColour());
    if (!isEnabled())
    {
        fill(GetDisabledColour());
    }
}

void ImageSlider::DrawComponent(juce::Graphics& g)
{
    if (mFrameCount <= 0)
    {
        return;
    }
    // JUCE draws images at the opacity of the current colour, so an opaque one is set to keep the
    // strip from fading.
    g.setColour(juce::Colours::white);
    const std::string key = mHasHoverImage && mHovered ? "hover-image" : "image";
    // Both strips are indexed by the same frame number, so a hover strip needs a matching frame
    // for each one in the main strip.
    const juce::Image frame = GetImageFromStrip(key, mCurrentFrame);
    if (!frame.isValid())
    {
        return;
    }
    DrawImageLayered(g, frame, getLocalBounds(), GetLearnColour());
}

juce::Rectangle<int> ImageSlider::GetMarkerBounds() const
{
    const int reference = GetReferenceHeight();
    // One factor, taken from the height alone, scales x and width as well, so the marker keeps its
    // proportions. With a reference height of 40 and a height of 80, a marker-x of 5 becomes 10. A
    // reference of zero or less means no scaling.
    const double k = reference > 0 ? static_cast<double>(getHeight()) / reference : 1.0;
    return {TruncatedInt(mMarkerX * k), TruncatedInt(mMarkerY * k), TruncatedInt(mMarkerW * k),
            TruncatedInt(mMarkerH * k)};
}

void ImageSlider::DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                             std::int32_t /*paramId*/)
{
    // Also protects the clamp below, whose upper limit would otherwise fall under its lower one.
    if (mMarkerFrameCount < 1)
    {
        return;
    }
    // Only the alpha of this colour affects the first image pass, where it sets the marker's
    // opacity.
    g.setColour(base);
    // With 8 frames, 0.5 gives index 4 and so frame 5, and a value of 1 is held to frame 8.
    const int frame = std::clamp(TruncatedInt(static_cast<double>(mMarkerFrameCount) * value), 0, mMarkerFrameCount - 1) + 1;
    const juce::Image image = GetImageFromStrip("marker-image", frame);
    if (image.isValid())
    {
        DrawImageLayered(g, image, GetMarkerBounds(), overlay);
    }
}

void ImageSlider::RepaintRange(float /*a*/, float /*b*/)
{
    // The value changes which marker frame is shown, not where it is, so the same rectangle covers
    // any range.
    repaint(GetMarkerBounds());
}

// ---- mouse --------------------------------------------------------------------------------------

void ImageSlider::mouseEnter(const juce::MouseEvent& event)
{
    // Set before the base handler runs, so that code called from there already sees the new hover
    // state.
    mHovered = true;
    ISlider::mouseEnter(event);
}

void ImageSlider::mouseExit(const juce::MouseEvent& event)
{
    mHovered = false;
    ISlider::mouseExit(event);
}

// Narrows the component's own hit area to the visible pixels when alpha testing is on. It reads
// the main strip even while the hover strip is displayed, so the clickable shape does not change
// under the mouse.
bool ImageSlider::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
    {
        return false;
    }
    if (!IsAlphaHitTest())
    {
        return true;
    }
    const juce::Image frame = GetImageFromStrip("image", mCurrentFrame);
    // Without a picture or a usable size there is nothing to sample, so the whole component stays
    // clickable. The size test also prevents the divisions below from dividing by zero.
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
    {
        return true;
    }
    // Maps the component point to an image pixel: in a 200-wide component showing a 100-wide
    // frame, x = 150 reads column 75.
    const int px = TruncatedInt(static_cast<double>(frame.getWidth()) / getWidth() * x);
    const int py = TruncatedInt(static_cast<double>(frame.getHeight()) / getHeight() * y);
    if (px < 0 || py < 0 || px >= frame.getWidth() || py >= frame.getHeight())
    {
        return false;
    }
    // A pixel counts as hit from about a quarter opacity (64 of 255), so faint shadows and soft
    // edges let the click through.
    return frame.getPixelAt(px, py).getAlpha() >= 64;
}

} // namespace Corvane::JuceCorvaneLib
