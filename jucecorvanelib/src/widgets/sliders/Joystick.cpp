/*
 * Drives two parameters from one pad and shows their joint position as a single frame of an image
 * strip. The attributes are read first, the constructor then takes its mappings from the two
 * controllers, and the image is loaded last. A press records both start values, and drags add the
 * pointer's offset to them and write normalized 0..1 values through the press edit scope. A model
 * update works back from the values to a frame index, and drawing paints that current frame. The
 * stored mappings serve the value texts, not the drag.
 */
#include "jucecorvanelib/src/widgets/sliders/Joystick.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderCreation.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/ValueFormatting.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ParamInfoRow;
using DeclarativeUI::SShared;

namespace
{
// The pad's diamond: an eighth of a turn (as the skins' strips were drawn: not exactly pi/4)
// and the scale between the square and its turned copy.
constexpr float kRotateAngle = 0.785379f;
constexpr float kRotateScale = 1.41421f;
// This pair undoes the one above: the angle has the opposite sign and the scales multiply to about
// 1. Changing one pair without the other would separate the drag direction from the frame shown.
constexpr float kFrameAngle = -0.785379f;
constexpr float kFrameScale = 0.707107f;

// The frame count written in a strip's name: the integer at its start, none when the text does not
// start with one or when the number does not fit an int (the count then comes from "image-nb").
std::optional<int32_t> FrameCountInName(std::string_view text)
{
    const std::optional<int32_t> value = ReadLeadingInteger(text);
    // A limit value is ambiguous, since it may be the written number or a clamped larger one.
    // Every other result, including none, is returned directly.
    if (!value || (*value != INT32_MAX && *value != INT32_MIN))
    {
        return value;
    }
    // The reader clamps at both ends: only the exact limits themselves fit.
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    // from_chars accepts a minus sign but no plus and no leading blanks, so both are stepped over
    // first.
    if (i != std::string_view::npos && text[i] == '+')
    {
        ++i;
    }
    int32_t exact = 0;
    const char* begin = text.data() + i;
    const std::from_chars_result read = std::from_chars(begin, text.data() + text.size(), exact);
    // For "99999999999" the first reader gives INT32_MAX, then from_chars reports out of range and
    // the name counts as having no frame count. "2147483647" passes.
    if (read.ec != std::errc())
    {
        return std::nullopt;
    }
    return exact;
}

// Maps a 0..1 position to one of n cells. With n = 8, 0.5 gives 4, while 1.0 gives 8 and is
// clamped to 7. n must be at least 1, because std::clamp needs its lower bound not above the upper
// one.
int Cell(float position, int n)
{
    return std::clamp(TruncateToInt32OrIndefinite(static_cast<double>(n) * position), 0, n - 1);
}
} // namespace

JoystickAttributes Joystick::ReadAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    JoystickAttributes a;
    if (FindAttribute("image", element, style) != nullptr)
    {
        a.mImageName = shared.GetAttribute("image", element, style, {});
        // A count in the image name wins over "image-nb", which is looked up just when the name
        // has none. An image with neither throws, whereas a joystick without an image needs no
        // count.
        if (const std::optional<int32_t> fromName = FrameCountInName(FrameCountSuffix(a.mImageName)))
            a.mFrameCount = *fromName;
        else if (const XmlAttribute* count = FindAttribute("image-nb", element, style))
            a.mFrameCount = std::atoi(std::string(AttributeText(count)).c_str());
        else
            THROW_CEXCEPTION(MissingAttributeMessage("image-nb"));
    }
    // There is one mapping group for the whole pad, so both axes receive the same mapping.
    if (std::optional<MappingTools::PotardMapper> mapping = ReadMappingGroup(element, style))
    {
        a.mMappingGiven = true;
        a.mXMapping = *mapping;
        a.mYMapping = *mapping;
    }
    if (const XmlAttribute* precision = FindAttribute("mapping-precision", element, style))
        a.mPrecision = std::atoi(std::string(AttributeText(precision)).c_str());
    a.mRotate = GetOptionalBoolAttribute("rotate", element, style, false);
    return a;
}

// Builds the pad and hands ownership to the caller. The image must be loaded before the size is
// taken from it, and the constructor has already chosen the frame that SetSizeFromImage asks for.
std::unique_ptr<Joystick> Joystick::Create(const XmlNode* element, const std::string& name,
                                           IMidiAssignmentLookup* midi, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = ReadSliderParameters(element, name, shared);
    const JoystickAttributes attributes = ReadAttributes(element, shared);
    auto joystick =
        std::make_unique<Joystick>(name, attributes, shared.mParameterControllerGenerator, parameters.mParamIds);
    if (!attributes.mImageName.empty())
    {
        if (!joystick->SetAndLoadImagePath("image", attributes.mImageName))
            THROW_CEXCEPTION("Can't find image " + attributes.mImageName + " for joystick " + name);
        joystick->SetSizeFromImage("image");
    }
    // Registration with raw pointers comes after the image check, so a missing image throws and
    // destroys the pad before either call has seen it.
    MidiAssignable::Init(*joystick, midi, joystick.get());
    DeclarativeUI::ParamTooltipManager::AddComponent(joystick.get(), *joystick, shared.mParamTooltipManager, parameters);
    return joystick;
}

// Two controllers are expected, index 0 for X and index 1 for Y. The first frame is chosen here
// from their current values, before any image is loaded.
Joystick::Joystick(const std::string& name, const JoystickAttributes& a,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mFrameCount(a.mFrameCount), mRotate(a.mRotate)
{
    SetClickOnMouseDown(true);
    mXMapping = GetParameterControllerAt(0).GetMapping();
    mYMapping = GetParameterControllerAt(1).GetMapping();
    mXMapping.RefreshActiveMapping();
    mYMapping.RefreshActiveMapping();
    mStartX = XValue();
    mStartY = YValue();
    ShowFrame(GetFrameIndex(mStartX, mStartY));
    if (a.mMappingGiven)
    {
        mXMapping = a.mXMapping;
        mYMapping = a.mXMapping;
    }
    // -1 means that no precision was given. This has to follow the mapping assignment, which would
    // otherwise replace the mapping the precision was set on.
    if (a.mPrecision != -1)
    {
        mXMapping.SetPrecision(a.mPrecision);
        mYMapping.SetPrecision(a.mPrecision);
    }
}

Joystick::~Joystick() = default;

const AttributesDescription& Joystick::GetAttributesDescription() const
{
    // Built once, by the first joystick that asks, and then shared by all. The entries use member
    // pointers rather than values of that instance, so nothing specific to one pad may be added
    // here.
    static const AttributesDescription description = [this] {
        AttributesDescription d("joystick", SmartComponent::GetAttributesDescription());
        DeclarativeUI::AddMemberAttribute(d, "image-nb", &Joystick::mFrameCount, AttributeValue(1));
        DeclarativeUI::AddMemberAttribute(d, "rotate", &Joystick::mRotate, AttributeValue(false));
        return d;
    }();
    return description;
}

// ---- frames -------------------------------------------------------------------------------------------

void Joystick::TransformPoint(float& x, float& y) const
{
    if (!mRotate)
    {
        y = 1.0f - y;
        return;
    }
    const float c = std::cos(kRotateAngle);
    const float s = std::sin(kRotateAngle);
    const float u = x - 0.5f;
    const float v = y - 0.5f;
    x = 0.5f + kRotateScale * (c * u - s * v);
    y = 0.5f + kRotateScale * (s * u + c * v);
}

// The strip is treated as a square grid stored row by row, with frames numbered from 1. The side
// is the whole part of the root, so 64 frames give 8 by 8, and 10 frames give 3 by 3 with the
// tenth unused. Unrotated with n = 8, X = 0.5 and Y = 1 give column 4 and row 0, hence frame 5.
int Joystick::GetFrameIndex(float x, float y)
{
    const int n = static_cast<int>(std::sqrt(static_cast<double>(std::max(mFrameCount, 0))));
    // A zero or negative count would leave Cell without a valid range, so the first frame is
    // reported instead.
    if (n <= 0)
        return 1;
    int column = 0;
    int row = 0;
    if (!mRotate)
    {
        column = Cell(XValue(), n);
        row = Cell(1.0f - YValue(), n);
    }
    else
    {
        // The turn back maps the corner (1, 1) to about (1, 0.5). With n = 8 that is column 7 and
        // row 4, so frame 1 + 7 + 32 = 40.
        const float c = std::cos(kFrameAngle);
        const float s = std::sin(kFrameAngle);
        const float u = 0.5f + kFrameScale * (c * (x - 0.5f) - s * (y - 0.5f));
        const float w = 0.5f + kFrameScale * (s * (x - 0.5f) + c * (y - 0.5f));
        column = Cell(u, n);
        row = Cell(w, n);
    }
    return 1 + column + n * row;
}

void Joystick::ShowFrame(int frame)
{
    // Repeated updates that fall in the same cell cost no repaint, and an index below 1 leaves the
    // current frame in place.
    if (frame <= 0 || frame == mCurrentFrame)
        return;
    mCurrentFrame = frame;
    repaint();
}

// The id is ignored because either axis can move the frame. Both values are needed, so nothing is
// read while there are fewer than two entries.
void Joystick::UpdateViewFromModel(std::int32_t /*paramId*/)
{
    if (GetEntries().size() < 2)
        return;
    ShowFrame(GetFrameIndex(XValue(), YValue()));
}

std::string Joystick::GetParamValueText(std::int32_t paramId)
{
    if (paramId == XId())
        return FormatFloatValue(mXMapping.NormalizedToValue(XValue()), mXMapping.GetPrecision());
    if (paramId == YId())
        return FormatFloatValue(mYMapping.NormalizedToValue(YValue()), mYMapping.GetPrecision());
    // An id that belongs to neither axis gets a formatted zero with the X precision.
    return FormatFloatValue(0.0f, mXMapping.GetPrecision());
}

void Joystick::FillParamInfoList(std::vector<ParamInfoRow>& rows)
{
    IViewControlled::FillParamInfoList(rows);
    char text[30];
    std::snprintf(text, sizeof(text), "X:%.3f, Y:%.3f", static_cast<double>(mXMapping.NormalizedToValue(XValue())),
                  static_cast<double>(mYMapping.NormalizedToValue(YValue())));
    // The base list is filled first, then the text of its last row is replaced by both axes
    // together, such as "X:0.500, Y:0.250". snprintf cuts the text at 29 characters.
    if (!rows.empty())
        rows.back().mValueText = text;
}

// ---- drawing ------------------------------------------------------------------------------------------

void Joystick::DrawComponent(juce::Graphics& g)
{
    const juce::Image frame = GetImageFromStrip("image", mCurrentFrame);
    if (!frame.isValid() || mFrameCount <= 0)
        return;
    const juce::Rectangle<int> all = getLocalBounds();
    // JUCE draws images with the opacity of the current colour, so an opaque one is set first.
    g.setColour(juce::Colours::white);
    g.drawImage(frame, 0, 0, all.getWidth(), all.getHeight(), 0, 0, frame.getWidth(), frame.getHeight());
    // The final argument uses the frame's alpha as a mask filled with the current brush, so the
    // second pass colours the shape of the frame rather than the whole rectangle.
    if (PaintMidiLearnOverlay(g, GetMidiAssignable(XId())))
        g.drawImage(frame, 0, 0, all.getWidth(), all.getHeight(), 0, 0, frame.getWidth(), frame.getHeight(), true);
    const FilledDrawable& hover = HoverDrawable().Background();
    // A fully transparent hover colour skips the tint, and isMouseOver(false) leaves out a pointer
    // that is over a child component.
    if (isEnabled() && isMouseOver(false) && hover.GetColour().getAlpha() != 0)
        DrawImageTint(g, frame, all, hover.GetColour());
}

void Joystick::SetSizeFromImage(const std::string& key)
{
    const juce::Image frame = GetImageFromStrip(key, mCurrentFrame);
    if (!frame.isValid())
        return;
    // The strip gives one frame at a time: its height is already a single frame's, not the
    // strip's, so it is not divided by the frame count (that made a 0-high pad).
    const int width = getWidth() > 0 ? getWidth() : frame.getWidth();
    const int height = getHeight() > 0 ? getHeight() : frame.getHeight();
    setBounds(getX(), getY(), width, height);
}

// ---- mouse --------------------------------------------------------------------------------------------

bool Joystick::FailsGuard() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

bool Joystick::IsLearnClaimingMouse()
{
    // The X parameter's assignment state answers for the whole pad.
    return GetMidiAssignable(XId()).ClaimsMouse();
}

void Joystick::mouseDown(const juce::MouseEvent& event)
{
    if (FailsGuard())
        return;
    GetPressEditScope().BeginPress();
    (void)GetParameterControllerAt(event.mods.isShiftDown() ? 1 : 0)
        .SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
    if (IsLearnClaimingMouse())
        return;
    // Drags add their whole offset to these two values, so they must be taken once per press and
    // stay fixed until the next.
    mStartX = XValue();
    mStartY = YValue();
    SmartComponent::mouseDown(event);
}

void Joystick::mouseDrag(const juce::MouseEvent& event)
{
    if (FailsGuard() || IsLearnClaimingMouse())
        return;
    // This is the number of pixels for the full range. 50 pixels to the right on an unrotated pad
    // add 50 / 250 = 0.2, and with Ctrl or the right button 50 / 4000 = 0.0125, sixteen times
    // finer.
    const float sensitivity = event.mods.isRightButtonDown() || event.mods.isCtrlDown() ? 4000.0f : 250.0f;
    // Measuring from the press point rather than the last event keeps the whole-pixel rounding
    // from adding up over a long drag.
    const juce::Point<float> offset = event.position - event.mouseDownPosition;
    float dx = std::round(offset.x);
    float dy = std::round(offset.y);
    TransformPoint(dx, dy);
    const float x = std::clamp(mStartX + dx / sensitivity, 0.0f, 1.0f);
    const float y = std::clamp(mStartY + dy / sensitivity, 0.0f, 1.0f);
    GetPressEditScope().SetParamValue(XId(), x, true);
    GetPressEditScope().SetParamValue(YId(), y, true);
    // The level is tested first so that the two texts are not built on each drag event when nobody
    // logs them.
    if (CLog::GetInstance().IsEnabled("gui_event", CLog::kNotice))
    {
        // One entry for each axis, X first.
        std::ostringstream xLine;
        xLine << "Joystick::MouseDrag mGuiOldValueNormalizedX=" << mStartX << " - mParamFloatValue=" << XValue()
              << "\n[LOG] ## sensitivity = " << sensitivity << "\n[LOG] ## mouseDiffX = " << dx / sensitivity
              << "\n[LOG] ## offsetX = " << dx;
        CLOG("gui_event", CLog::kNotice, xLine.str());
        std::ostringstream yLine;
        yLine << "Joystick::MouseDrag mGuiOldValueNormalizedY=" << mStartY << " - mParamFloatValue=" << YValue()
              << "\n[LOG] ## sensitivity = " << sensitivity << "\n[LOG] ## mouseDiffY = " << dy / sensitivity
              << "\n[LOG] ## offsetY = " << dy;
        CLOG("gui_event", CLog::kNotice, yLine.str());
    }
    SmartComponent::mouseDrag(event);
}

void Joystick::mouseUp(const juce::MouseEvent& event)
{
    // The edit scope is closed before the guard, so a pad that becomes disabled during a press
    // still ends its edit.
    GetPressEditScope().EndPress();
    if (FailsGuard())
        return;
    SmartComponent::mouseUp(event);
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& event)
{
    // Both axes must be resettable, otherwise neither is changed.
    if (IsLearnClaimingMouse() || !GetParameterControllerAt(0).CanReset() || !GetParameterControllerAt(1).CanReset())
        return;
    // A plain double click centres both axes at 0.5. With Ctrl the present values are written
    // again instead, with the last argument of SetParamValue inverted.
    const bool again = event.mods.isCtrlDown();
    const float x = again ? XValue() : 0.5f;
    const float y = again ? YValue() : 0.5f;
    GetPressEditScope().SetParamValue(XId(), x, !again);
    GetPressEditScope().SetParamValue(YId(), y, !again);
}

} // namespace Corvane::JuceCorvaneLib
