/*
 * Shows a parameter's value as a row of digit pictures taken from an image strip.
 * SetViewAttributes loads the strip and the digit settings, and UpdateAfterChildrenLoading then
 * measures a frame against the component's height. No row is kept between paints: DrawComponent
 * asks ComputeDigitRow for one, which turns the value into text, and CellsOf maps that text to
 * frame numbers. A model change therefore needs just a repaint. An empty row means there is
 * nothing to show, and DrawComponent returns early on it.
 */
#include "jucecorvanelib/src/widgets/sliders/views/ImageTextSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kImageTextSliderSource = "jucecorvanelib/src/widgets/sliders/views/ImageTextSlider";
constexpr int kImageTextSliderLineMissingStrip = 183;
std::string FormatF(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals it
    // still fits, so the text is not cut.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}
} // namespace

ImageTextSlider::ImageTextSlider(const std::string& name, const ISliderAttribute& settings,
                                 IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : ImageSlider(name, settings, generator, ids)
{
}

ImageTextSlider::~ImageTextSlider() = default;

void ImageTextSlider::SetViewAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string name = getName().toStdString();
    const std::string image = shared.GetRequiredAttribute("image", element, style, name);
    if (!SetAndLoadImagePath("image", image))
    {
        throw CException("Can't find image strip " + image + " for slider " + name,
                         kImageTextSliderSource, kImageTextSliderLineMissingStrip);
    }
    // The reads below pass the member's present value as default, so an absent attribute leaves
    // the setting as it was.
    const ConstantsTable& constants = shared.mDoubleConstants;
    mHorizontalSpacing = XMLUtils::GetFloatAttributeWithMax("image-horizontal-spacing", element, style,
                                                            mHorizontalSpacing, constants, FLT_MAX);
    mDigitCount = XMLUtils::GetAttributeUInt64("nb-digits", element, style, mDigitCount, constants, UINT64_MAX);
    mSignedDigits = GetOptionalBoolAttributeOrConstant("signed-digits", element, style, mSignedDigits, constants);
    mZeroWithMinusSign = GetOptionalBoolAttributeOrConstant("display-zero-with-minus-sign", element, style,
                                                            mZeroWithMinusSign, constants);
    mFloatPrecision = XMLUtils::GetAttributeInt("float-precision", element, style, mFloatPrecision, constants, INT_MAX);
    if (mDigitCount > kMaxDigitCells)
    {
        // The count is kept as read and loading goes on; ComputeDigitRow tests the same limit and
        // answers with an empty row.
        CLOG("gui", CLog::kError,
             "imagetextslider " + name + ": nb-digits " + std::to_string(mDigitCount) +
                 " is more cells than a digit row can draw (at most " + std::to_string(kMaxDigitCells) +
                 "); nothing is drawn");
    }
}

void ImageTextSlider::enablementChanged()
{
    const bool reacts = isEnabled() || IsReactingWhenDisabled();
    setMouseCursor(reacts ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    SmartComponent::enablementChanged();
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    const bool reacts = isEnabled() || IsReactingWhenDisabled();
    setMouseCursor(reacts ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    int width = 0, height = 0;
    // The height test guards the division. A 20 pixel frame in a 40 pixel component gives 0.5, and
    // the digits keep that share after a resize; without a measured frame the ratio stays as it
    // was.
    if (getHeight() > 0 && GetImageFrameSize("image", kMinusFrame, width, height))
    {
        mDigitHeightRatio = static_cast<float>(height) / static_cast<float>(getHeight());
    }
}

void ImageTextSlider::UpdateViewFromModel(std::int32_t paramId)
{
    // Calls ISlider's version, not ImageSlider's, because the view here is a row of cells and not
    // one current frame.
    ISlider::UpdateViewFromModel(paramId);
    if (HasControllers() && paramId == GetPaintedParamId())
    {
        repaint();
    }
}

DigitRow ImageTextSlider::CellsOf(const std::string& s, bool zero, bool point, std::int64_t pointCell) const
{
    // Needs a count from 1 to kMaxDigitCells, which ComputeDigitRow checks first: n - 1 would wrap
    // at 0. With three cells and a sign cell, "-7" gives frame 8, then 11 and 8, then 12, 11, 8
    // after padding.
    const std::uint64_t n = mDigitCount;
    DigitRow row;
    if (zero && mZeroWithMinusSign)
    {
        row.mFrames.assign(n, kBlankFrame);
        // The lone minus goes in the middle: cell 1 of three, cell 2 of four.
        row.mFrames[n / 2] = kMinusFrame;
        return row;
    }
    // A sign cell takes one place from the digits even when the value is positive. Text beyond c
    // characters is dropped on the right.
    const std::uint64_t c = mSignedDigits ? n - 1 : n;
    const bool negative = mSignedDigits && !s.empty() && s[0] == '-';
    for (std::size_t i = negative ? 1 : 0; row.mFrames.size() < c && i < s.size(); ++i)
    {
        const char ch = s[i];
        row.mFrames.push_back(ch >= '0' && ch <= '9' ? ch - '0' + 1 : kBlankFrame);
    }
    if (negative)
    {
        // Must come before the padding, so that the minus stands directly left of the first digit.
        row.mFrames.insert(row.mFrames.begin(), kMinusFrame);
    }
    if (row.mFrames.size() < n)
    {
        row.mFrames.insert(row.mFrames.begin(), n - row.mFrames.size(), kBlankFrame);
    }
    row.mPoint = point;
    row.mPointCell = pointCell;
    return row;
}

DigitRow ImageTextSlider::ComputeDigitRow()
{
    const std::uint64_t n = mDigitCount;
    // A row wider than the cap is never built: it could not be drawn, and its cells would not fit in memory.
    if (!HasControllers() || n == 0 || n > kMaxDigitCells)
    {
        return {};
    }
    IParameterController& controller = GetParameterController(GetPaintedParamId());
    if (controller.IsDiscrete())
    {
        const std::vector<std::string> names = controller.GetItemNames();
        const int index = controller.GetItemIndex();
        // An index outside the list becomes an empty text and so an empty row.
        const std::string s =
            index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : "";
        if (s.empty())
        {
            return {};
        }
        return CellsOf(s, s == "0", false, 0);
    }

    const std::int64_t c = static_cast<std::int64_t>(mSignedDigits ? n - 1 : n);
    double x = controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
    if (!mSignedDigits)
    {
        x = std::fabs(x);
    }
    // Tested before rounding: a tiny value that rounds to 0 is drawn as zeros, not as the lone
    // minus sign.
    const bool zero = x == 0.0;
    const std::string s0 = FormatF(x);
    const std::size_t p = s0.find('.');
    bool point = p != std::string::npos && p < n;
    // Counts the digits before the point, leaving out the minus sign.
    const std::int64_t l = p == std::string::npos ? 1 : static_cast<std::int64_t>(x < 0.0 ? p - 1 : p);
    std::int64_t q = mFloatPrecision;
    if (q <= 0)
    {
        // Without a set precision, the decimals fill the cells that the integer digits leave free.
        q = c - l;
    }
    // Example: 3.14159 in four cells with a sign cell has c = 3, l = 1 and q = 2. It rounds to
    // 3.14, loses its point and is cut to "314"; the point goes to cell 2, between the 3 and the
    // 1.
    const double scale = std::pow(10.0, static_cast<double>(q));
    const double rounded = std::round(x * scale) / scale;
    std::string s = FormatF(rounded);
    if (point && s.size() > p)
    {
        s.erase(p, 1);
    }
    // The cells take at most n characters (n + 1 with the sign), so a huge precision keeps the text short.
    const std::size_t k =
        static_cast<std::size_t>(std::min<std::int64_t>(std::max<std::int64_t>(l + q, 0), static_cast<std::int64_t>(n)));
    if (rounded < 0.0)
    {
        // One character more, since the text still begins with the minus sign.
        s = s.substr(0, k + 1);
    }
    else if (rounded > 0.0)
    {
        s = s.substr(0, k);
    }
    else
    {
        // A small negative value can round to -0.0, whose text starts with a minus, so the zeros
        // are written directly.
        s.assign(k, '0');
    }
    std::int64_t pointCell = 0;
    if (l < c)
    {
        // Counts q cells back from the right end, where the decimals are.
        pointCell = static_cast<std::int64_t>(n) - q;
    }
    else
    {
        // The integer digits already fill the row, so no decimals follow a point.
        point = false;
    }
    if (s.empty())
    {
        return {};
    }
    return CellsOf(s, zero, point, pointCell);
}

void ImageTextSlider::DrawComponent(juce::Graphics& g)
{
    const DigitRow row = ComputeDigitRow();
    const std::uint64_t n = mDigitCount;
    if (row.mFrames.empty() || n == 0)
    {
        return;
    }
    const int W = getWidth();
    const int H = getHeight();
    const int span = static_cast<int>(mHorizontalSpacing * static_cast<float>(W));
    const int margin = static_cast<int>((1.0f - mHorizontalSpacing) * static_cast<float>(W) * 0.5f);
    const int th = static_cast<int>(static_cast<float>(H) * mDigitHeightRatio);
    const int y = (H - th) / 2;
    // Keeps the picture's proportions at height th; the 64-bit product cannot overflow.
    const auto widthOf = [th](const juce::Image& image) {
        return image.getHeight() > 0 ? static_cast<int>(static_cast<std::int64_t>(th) * image.getWidth() / image.getHeight())
                                     : 0;
    };
    // drawImage uses the opacity of the current colour, so an opaque one is set first.
    g.setColour(juce::Colours::white);
    for (std::size_t i = 0; i < row.mFrames.size(); ++i)
    {
        const juce::Image image = GetImageFromStrip("image", row.mFrames[i]);
        if (!image.isValid())
        {
            // Positions depend on i alone, so a missing frame leaves a gap and the other digits
            // stay in place.
            continue;
        }
        const int tw = widthOf(image);
        // One cell sits in the middle of the row: there is no spacing to share out.
        const std::int64_t x = n < 2 ? margin + (span - tw) / 2
                                     : margin + static_cast<std::int64_t>(span - tw) * static_cast<std::int64_t>(i) /
                                                    static_cast<std::int64_t>(n - 1);
        g.drawImage(image, static_cast<int>(x), y, tw, th, 0, 0, image.getWidth(), image.getHeight());
    }
    if (row.mPoint && row.mPointCell < static_cast<std::int64_t>(n))
    {
        const juce::Image image = GetImageFromStrip("image", kPointFrame);
        if (image.isValid())
        {
            const int tw = widthOf(image);
            // Centres the point on the left edge of its cell, in steps of span / n: cell 2 of 4,
            // span 100, margin 50 and a 10 pixel picture give 95.
            const std::int64_t x = row.mPointCell * span / static_cast<std::int64_t>(n) - tw / 2 + margin;
            // A point far left of the row shows nothing (and its position need not fit a pixel coordinate).
            if (x > -tw)
            {
                g.drawImage(image, static_cast<int>(x), y, tw, th, 0, 0, image.getWidth(), image.getHeight());
            }
        }
    }
}

} // namespace Corvane::JuceCorvaneLib
