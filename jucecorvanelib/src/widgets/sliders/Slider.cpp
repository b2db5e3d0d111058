#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/PotardMappingFactory.h"
#include "basictools/math/mapping/ValueFormatting.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::ParametersAttributes;
using DeclarativeUI::SShared;

namespace
{

constexpr const char* kSource = "jucecorvanelib/src/widgets/Slider";
constexpr std::uint32_t kUnsetColour = 0x00FFFFFFu;
constexpr int kMaxInt = std::numeric_limits<int>::max();

constexpr const char* kStyleKeywords[] = {"kRotaryKnob",         "kVerticalFader",   "kVerticalBar",
                                          "kVerticalFaderAndBar", "kHorizontalFader", "kHorizontalBar",
                                          "kHorizontalFaderAndBar", "kDraggableText", "kDraggableIcon"};

std::optional<std::string> RawText(std::string_view name, const XmlNode* element, const XmlNode* style)
{
    if (const XmlAttribute* attribute = FindAttribute(name, element, style))
        return std::string(AttributeText(attribute));
    return std::nullopt;
}

/// The text as a decimal int when it is one as a whole (an optional sign, then digits) and fits.
std::optional<int> WholeInteger(const std::string& text)
{
    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

bool IsGiven(juce::Colour colour) { return colour.getARGB() != kUnsetColour; }

int Trunc(double value) { return TruncateToInt32OrIndefinite(value); }

/// The step index of a value among `count` items: the truncation of value x count, limited to
/// 0..count-1 (an out-of-range product counts as the smallest int, so it gives 0).
int StepOf(float value, int count)
{
    if (count <= 0)
        return 0;
    return std::clamp(TruncateToInt32OrIndefinite(static_cast<double>(count) * value), 0, count - 1);
}

float ReadBack(const std::string& text) { return std::stof(text); }

/// The cross size of a track or band: the fraction of the size rounded up. A thousandth of a pixel
/// is forgiven first, so the float's last bit does not add a pixel (0.3f of 100 is 30, not 31).
int InnerSize(int size, float fraction)
{
    constexpr double kRepresentationSlack = 1e-3;
    return static_cast<int>(std::ceil(static_cast<double>(size) * fraction - kRepresentationSlack));
}

bool IsVerticalDragStyle(int style)
{
    return style == Slider::kVerticalFader || style == Slider::kVerticalBar || style == Slider::kVerticalFaderAndBar ||
           style == Slider::kDraggableIcon;
}
bool IsHorizontalStyle(int style)
{
    return style == Slider::kHorizontalFader || style == Slider::kHorizontalBar ||
           style == Slider::kHorizontalFaderAndBar;
}

} // namespace

std::optional<MappingTools::PotardMapper> ReadMappingGroup(const XmlNode* element, const XmlNode* style)
{
    const auto name = RawText("mapping", element, style);
    const auto minimum = RawText("mapping-min", element, style);
    const auto maximum = RawText("mapping-max", element, style);
    if (!name && !minimum && !maximum)
        return std::nullopt;
    if (!minimum)
        throw CException(MissingAttributeMessage("mapping-min"), kSource, __LINE__);
    if (!maximum)
        throw CException(MissingAttributeMessage("mapping-max"), kSource, __LINE__);
    const MappingTools::PotardMappingVariant mapping =
        MappingTools::ParsePotardMappingTag(name ? *name : std::string("linear"));
    return MappingTools::PotardMapper(mapping, static_cast<float>(std::atof(minimum->c_str())),
                                      static_cast<float>(std::atof(maximum->c_str())));
}

// ---- the automatic reset ------------------------------------------------------------------------------

void TimerReset::timerCallback()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    const int total = static_cast<int>(std::ceil(mResetTimeMs * 0.1));
    const float target = mOwner->QuantizeValue(mOwner->GetParameterController(-1).GetDefaultValue());
    if (total > 0)
        mOwner->SetNormalizedValue(target + (mStartValue - target) * static_cast<float>(mStepsLeft - 1) /
                                                static_cast<float>(total));
    if (mStepsLeft >= 2)
    {
        const int interval = std::min(mResetTimeMs - 10 * mStepsLeft, 10);
        --mStepsLeft;
        startTimer(std::max(1, interval));
        return;
    }
    mStepsLeft = 0;
    mOwner->GetPressEditScope().EndGlide();
}

// ---- attributes and creation --------------------------------------------------------------------------

int Slider::ParseSliderStyle(const std::string& keyword)
{
    for (int style = 0; style <= kDraggableIcon; ++style)
        if (keyword == kStyleKeywords[style])
            return style;
    CLOG("description", CLog::kWarning, "unknown style :", keyword, ", set it to default value kRotaryKnob");
    return kRotaryKnob;
}

void Slider::ReadSliderAttributes(SliderAttributes& a, const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    a = SliderAttributes();

    if (const auto text = RawText("style", element, style))
        a.mStyle = ParseSliderStyle(*text);
    if (const auto text = RawText("inner-width", element, style))
        a.mInnerWidth = static_cast<float>(std::atof(text->c_str()));
    if (const auto text = RawText("shift-px", element, style))
        a.mShift = Trunc(std::atof(text->c_str()));
    a.mReversed = GetOptionalBoolAttribute("style-reverse", element, style, a.mReversed);
    a.mCircular = GetOptionalBoolAttribute("circular", element, style, a.mCircular);
    a.mFineTune = GetOptionalBoolAttribute("fine-tune", element, style, a.mFineTune);
    a.mFollowMouse = GetOptionalBoolAttribute("follow-mouse", element, style, a.mFollowMouse);
    a.mUnboundedDrag = GetOptionalBoolAttributeOrConstant("unbounded-drag", element, style, a.mUnboundedDrag, constants);

    if (FindAttribute("image", element, style) != nullptr)
    {
        a.mImagePath = shared.GetAttribute("image", element, style, {});
        if (const auto count = RawText("image-nb", element, style))
        {
            const std::optional<int> direct = WholeInteger(*count);
            a.mImageCount = direct ? *direct : std::stoi(shared.ExpandConstants(*count));
        }
        else if (const std::optional<int> fromName = WholeInteger(FrameCountSuffix(a.mImagePath)))
            a.mImageCount = *fromName;
        else if (a.mStyle == kRotaryKnob)
            throw CException(MissingAttributeMessage("image-nb"), kSource, __LINE__);
    }
    a.mShowGhost = GetOptionalBoolAttributeOrConstant("show-ghost", element, style, a.mShowGhost, constants);

    if (std::optional<MappingTools::PotardMapper> mapping = ReadMappingGroup(element, style))
    {
        a.mMapping = *mapping;
        a.mMappingGiven = true;
    }
    if (const auto text = RawText("mapping-precision", element, style))
        a.mPrecision = std::atoi(text->c_str());
    if (const auto text = RawText("mapping-precision-finetune", element, style))
        a.mFinePrecision = std::atoi(text->c_str());
    a.mAutomaticResetMs =
        XMLUtils::GetAttributeInt("automatic-reset-ms", element, style, a.mAutomaticResetMs, constants, kMaxInt);
    a.mFaderCursorSize =
        XMLUtils::GetAttributeInt("fader-cursor-size", element, style, a.mFaderCursorSize, constants, kMaxInt);
    a.mDiscreteValueOffset =
        XMLUtils::GetAttributeInt("discrete-value-offset", element, style, a.mDiscreteValueOffset, constants, kMaxInt);
    a.mOrigin = XMLUtils::GetFloatAttributeWithMax("origin", element, style, a.mOrigin, constants,
                                                   std::numeric_limits<float>::max());
    if (const auto text = RawText("cropping-min", element, style))
        a.mCroppingMin = std::atoi(text->c_str());
    if (const auto text = RawText("cropping-max", element, style))
        a.mCroppingMax = std::atoi(text->c_str());
}

SliderAttributes Slider::ReadCreationAttributes(const XmlNode* element, SShared& shared)
{
    SliderAttributes attributes;
    // The readers' own errors (std::stoi's among them) leave as they are.
    ReadSliderAttributes(attributes, element, shared);
    return attributes;
}

std::unique_ptr<Slider> Slider::Create(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                                       SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ParametersAttributes parameters = DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const SliderAttributes attributes = ReadCreationAttributes(element, shared);

    auto slider = std::make_unique<Slider>(name, attributes, shared.mParameterControllerGenerator,
                                           parameters.mParamId);
    slider->LoadImage(attributes, name, "slider");
    const XmlAttribute* focusedBackground = FindAttribute("focused-bg-color", element, style);
    const XmlAttribute* focusedBorder = FindAttribute("focused-border-color", element, style);
    if (focusedBackground != nullptr && focusedBorder != nullptr)
    {
        slider->mFocusedBackground = GetColourFromAttribute(focusedBackground, shared);
        slider->mFocusedBorder = GetColourFromAttribute(focusedBorder, shared);
    }
    slider->mTypeValue = FindAttribute("type-value", element, style) != nullptr;
    slider->SetSizeFromImage("image");
    slider->Bind(element, name, midi, shared, parameters, false);
    return slider;
}

void Slider::LoadImage(const SliderAttributes& attributes, const std::string& name, const std::string& kind)
{
    const std::string& path = attributes.mImagePath;
    if (path.empty())
        return;
    if (attributes.mImageCount < 2)
    {
        if (!SetImagePath("image", path, true))
            throw CException("Can't find image " + path + " for " + kind + " " + name, kSource, __LINE__);
    }
    else if (!SetAndLoadImagePath("image", path))
        throw CException("Can't find image strip " + path + " for " + kind + " " + name, kSource, __LINE__);
}

void Slider::Bind(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi, SShared& shared,
                  const ParametersAttributes& parameters, bool resetIds)
{
    SetIViewControlledAttributes(element, name, shared, parameters, this, resetIds);
    MidiAssignable::Init(*this, midi, this);
    DeclarativeUI::ParamTooltipManager::AddComponent(this, *this, shared.mParamTooltipManager, parameters);
}

Slider::Slider(const std::string& name, const SliderAttributes& a,
               DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : SmartComponent(name),
      IViewControlled(generator, paramId, this),
      mImageCount(a.mImageCount),
      mStyle(a.mStyle),
      mReversed(a.mReversed),
      mCircular(a.mCircular),
      mFaderCursorSize(a.mFaderCursorSize),
      mFineTuneEnabled(a.mFineTune),
      mFollowMouse(a.mFollowMouse),
      mDiscreteValueOffset(a.mDiscreteValueOffset),
      mOrigin(a.mOrigin),
      mCroppingMin(a.mCroppingMin),
      mCroppingMax(a.mCroppingMax),
      mShowGhost(a.mShowGhost),
      mInnerWidth(a.mInnerWidth > 1.0f || !(a.mInnerWidth >= 0.0f) ? 1.0f : a.mInnerWidth),
      mShift(a.mShift),
      mUnboundedDrag(a.mUnboundedDrag)
{
    SetClickOnMouseDown(true);
    if (mStyle == kDraggableText)
    {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mTextEditor = std::make_unique<juce::TextEditor>(juce::String(), static_cast<juce::juce_wchar>(0));
        mTextEditor->setInputRestrictions(6, "-0.123456789");
        mTextEditor->setSelectAllWhenFocused(true);
        mTextEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        mTextEditor->setColour(juce::TextEditor::highlightColourId,
                               juce::Colour(0xFFFF9900u).withAlpha(static_cast<juce::uint8>(102)));
        mTextEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000u));
        addChildComponent(mTextEditor.get());
    }
    else
        SetTooltipPopup(true);

    IParameterController& controller = GetParameterController(-1);
    RefreshStepCount(controller, kSource);

    RegisterSignal("ValueScaledChanged", mValueScaledChanged.get());
    RegisterSlot<void(int)>("Reverse", [this](int value) { mReversed = value > 0; });
    RegisterSlot<void(int)>("SetNbDiscretizationSteps", [this](int steps) { mDiscretizationSteps = steps; });
    RegisterSlot<void(const std::string&)>("SetImage",
                                           [this](const std::string& file) { (void)SetAndLoadImagePath("image", file); });

    mMapping = controller.GetMapping();
    mMapping.RefreshActiveMapping();
    const float value = controller.GetNormalizedValue();
    mDragValue = QuantizeValue(value);
    // Measured on the plain value, as at a press: the residue is added to plain values.
    mPrecisionResidue = mMapping.PrecisionResidue(mMapping.NormalizedToValue(mDragValue));
    UpdateViewFromModel(controller.GetParamId());

    if (a.mMappingGiven)
        mMapping = a.mMapping;
    if (a.mPrecision != -1)
    {
        mMapping.SetPrecision(a.mPrecision);
        mMapping.SetFinePrecision(a.mFinePrecision != -1 ? a.mFinePrecision : a.mPrecision);
    }
    if (a.mAutomaticResetMs != -1)
        mResetTimer.mResetTimeMs = a.mAutomaticResetMs;
}

Slider::~Slider()
{
    if (mTextEditor)
        mTextEditor->removeListener(this);
    mTextEditor.reset();
    mResetTimer.stopTimer();
    mResetTimer.mOwner = nullptr;
}

void Slider::RefreshStepCount(IParameterController& controller, const char* source)
{
    if (controller.IsDiscrete())
        mStepCount = controller.GetItemCount();
    else if (mDiscreteValueOffset != 0)
        throw CException(
            "The slider attribute discrete-value-offset can be used only for discrete parameters.", source,
            __LINE__);
    else
        mStepCount = -1;
}

void Slider::UpdateAfterChildrenLoading()
{
    if (mTextEditor)
    {
        if (IsGiven(mFocusedBackground) || IsGiven(mFocusedBorder))
        {
            mTextEditor->setColour(juce::TextEditor::highlightedTextColourId,
                                   IsGiven(mFocusedBackground) ? mFocusedBackground : Background().GetColour());
            mTextEditor->setColour(juce::TextEditor::outlineColourId, mFocusedBorder);
            mTextEditor->setColour(juce::TextEditor::focusedOutlineColourId, mFocusedBorder);
            mTextEditor->setColour(juce::CaretComponent::caretColourId, mFocusedBorder);
            mTextEditor->setColour(juce::TextEditor::highlightColourId, mFocusedBorder);
            mTextEditor->setColour(juce::TextEditor::textColourId, Text().GetTextColour());
        }
        mTextEditor->applyFontToAllText(Text().GetFont());
    }
    mReferenceHeight = getHeight();
    if (mStyle >= kVerticalFader && mStyle <= kHorizontalFaderAndBar && mImageCount <= 1 && IsAlphaHitTest())
    {
        CLOG("gui", CLog::kError, "The Fader/Bar slider ", getName().toStdString(),
             " with only one image should have the attribute alpha-hit-test to 0. The fader/bar is not supported in "
             "the hittest. (",
             kSource, ":", __LINE__, ")");
        SetAlphaHitTest(false);
    }
}

void Slider::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mTextEditor)
        return;
    mTextEditor->setBounds(getLocalBounds());
    juce::Font font = Text().GetFont();
    font.setHeight(std::min(font.getHeight(), static_cast<float>(mTextEditor->getHeight() + 2)));
    mTextEditor->applyFontToAllText(font);
}

void Slider::SetSizeFromImage(const std::string& key)
{
    int w = 0;
    int h = 0;
    const bool found = mImageCount < 2 ? GetImageSize(key, w, h) : GetImageFrameSize(key, mCurrentFrame, w, h);
    if (!found)
        return;
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
}

// ---- values -------------------------------------------------------------------------------------------

float Slider::QuantizeValue(float value)
{
    float result = value;
    if (mStepCount > 0)
    {
        const int items = GetParameterController(-1).GetItemCount();
        result = DeclarativeUI::StepIndexToNormalized(StepOf(value, items), mStepCount);
    }
    return mReversed ? 1.0f - result : result;
}

void Slider::SetNormalizedValue(float value)
{
    float v = mReversed ? 1.0f - value : value;
    if (mStepCount > 0)
    {
        const int index = StepOf(v, mStepCount);
        v = DeclarativeUI::StepIndexToNormalized(index, mStepCount);
        EmitDiscreteParameterValueChanged(index);
    }
    else if (mMapping.GetPrecision() != -1)
    {
        const float plain = mMapping.NormalizedToValue(v);
        float rounded = 0.0f;
        if (mFineActive)
            rounded = ReadBack(FormatFloatValue(plain, mMapping.GetFinePrecision()));
        else
        {
            rounded = ReadBack(FormatFloatValue(plain, mMapping.GetPrecision()));
            if (mPrecisionResidue != 0.0f)
                rounded += mPrecisionResidue;
        }
        v = mMapping.ToNormalized(rounded);
    }

    GetPressEditScope().SetValueToNotifiedControllers(v, true);
    const std::int32_t id = GetParameterController(-1).GetParamId();
    Emit(mValueScaledChanged, static_cast<double>(id), static_cast<double>(mMapping.NormalizedToValue(v)));
    EmitParameterValueChanged(v);
    EmitParameterValueChangedWithParamId(id, v);
}

int Slider::FrameOf(float value, int count)
{
    return count == 0 ? 1 : StepOf(value, count) + 1;
}

void Slider::UpdateViewFromModel(std::int32_t /*paramId*/)
{
    if (!HasControllers())
        return;
    IParameterController& controller = GetParameterController(-1);
    if (mStyle == kDraggableText)
    {
        if (mStepCount != -1)
        {
            const std::vector<std::string> names = controller.GetItemNames();
            const int index = StepOf(QuantizeValue(controller.GetNormalizedValue()), controller.GetItemCount());
            if (index < static_cast<int>(names.size()) && names[static_cast<std::size_t>(index)] != GetText())
                SetText(names[static_cast<std::size_t>(index)]);
        }
        repaint();
        return;
    }
    const int frame = FrameOf(QuantizeValue(controller.GetNormalizedValue()), std::max(mImageCount, 0));
    if (mImageCount != 0 && frame == mCurrentFrame)
        return;
    mCurrentFrame = frame;
    repaint();
}

void Slider::SetGhostValue(float /*index*/, float value)
{
    if (!mShowGhost)
        return;
    mGhostValue = value;
    if (!(value >= 0.0f) || mStyle == kDraggableText)
        return;
    const int frame = FrameOf(value, std::max(mImageCount, 0));
    if (frame == mGhostFrame)
        return;
    mGhostFrame = frame;
    repaint();
}

std::string Slider::GetParamValueText(std::int32_t paramId)
{
    if (mStepCount < 1)
    {
        const float plain = mMapping.NormalizedToValue(GetParameterController(paramId).GetNormalizedValue());
        const int decimals =
            std::fabs(mMapping.PrecisionResidue(plain)) > 0.0f ? mMapping.GetFinePrecision() : mMapping.GetPrecision();
        return FormatFloatValue(plain, decimals);
    }
    IParameterController& main = GetParameterController(-1);
    const int index = StepOf(QuantizeValue(main.GetNormalizedValue()), main.GetItemCount());
    return std::to_string(index + mDiscreteValueOffset);
}

// ---- drawing ------------------------------------------------------------------------------------------

void DrawImageTint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    if (colour.getAlpha() == 0)
        return;
    g.setColour(colour);
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                image.getHeight(), true);
}

juce::Colour Slider::GetHoverColour() const
{
    const FilledDrawable& hover = const_cast<Slider*>(this)->HoverDrawable().Background();
    return hover.HasOwnColour() ? hover.GetColour() : juce::Colour(0x00000000u);
}

bool Slider::IsLearnClaimingMouse()
{
    return HasControllers() && GetMidiAssignable(GetParameterController(-1).GetParamId()).ClaimsMouse();
}

bool PaintMidiLearnOverlay(juce::Graphics& g, const MidiAssignable& entry)
{
    return entry.Paint(g);
}

bool Slider::PaintLearnOverlay(juce::Graphics& g)
{
    return PaintMidiLearnOverlay(g, GetMidiAssignable(GetParameterController(-1).GetParamId()));
}

namespace
{

void DrawWhole(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, bool fillAlpha = false)
{
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                image.getHeight(), fillAlpha);
}
} // namespace

void Slider::DrawComponent(juce::Graphics& g)
{
    if (!HasControllers())
        return;
    const float value = QuantizeValue(GetParameterController(-1).GetNormalizedValue());
    switch (mStyle)
    {
    case kVerticalFader:
    case kHorizontalFader:
        DrawFaderCursor(g, value);
        break;
    case kVerticalBar:
    case kVerticalFaderAndBar:
        DrawVerticalBar(g, value);
        break;
    case kHorizontalBar:
    case kHorizontalFaderAndBar:
        DrawHorizontalBar(g, value);
        break;
    case kDraggableText:
        DrawDraggableText(g);
        break;
    case kDraggableIcon:
        DrawDraggableIcon(g, value);
        break;
    default:
        DrawImageFrame(g, value);
        break;
    }
}

void Slider::DrawImageFrame(juce::Graphics& g, float value)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Image frame = GetImageFromStrip("image", mCurrentFrame);
    if (frame.isValid() && mImageCount > 0)
    {
        const juce::Rectangle<int> all(0, 0, w, h);
        g.setColour(juce::Colours::white);
        DrawWhole(g, frame, all);
        if (PaintLearnOverlay(g))
            DrawWhole(g, frame, all, true);
        if (mShowGhost && mGhostValue >= 0.0f)
        {
            const juce::Image ghost = GetImageFromStrip("image", mGhostFrame);
            if (ghost.isValid())
            {
                g.setColour(Background().GetColour().withAlpha(static_cast<juce::uint8>(128)));
                DrawWhole(g, ghost, all);
            }
        }
        if (isEnabled() && isMouseOver(false))
            DrawImageTint(g, frame, all, GetHoverColour());
        DrawImageTint(g, frame, all, Foreground().GetColour());
        if (!isEnabled())
            DrawImageTint(g, frame, all, GetDisabledColour());
        return;
    }
    const int yValue = Trunc((1.0 - value) * h);
    const int yOrigin = Trunc(static_cast<double>(h) * mOrigin);
    const juce::Rectangle<int> band(0, std::min(yValue, yOrigin), w, std::max(std::abs(yValue - yOrigin), 1));
    g.setColour(Background().GetColour());
    g.fillRect(band);
    const juce::Colour fg = Foreground().GetColour();
    if (fg.getAlpha() != 0)
    {
        if (Background().IsGradientEnabled())
            g.setGradientFill(juce::ColourGradient(fg, 0.0f, static_cast<float>(yValue), juce::Colour(kUnsetColour), 0.0f,
                                                   static_cast<float>(yOrigin), false));
        else
            g.setColour(fg);
        g.fillRect(band);
    }
    DrawBorder(g);
}

juce::Rectangle<int> Slider::GetFaderCursorBounds(const juce::Image& image, float value) const
{
    const int w = getWidth();
    const int h = getHeight();
    const int iw = std::max(image.getWidth(), 1);
    const int ih = std::max(image.getHeight(), 1);
    const double reference = mReferenceHeight > 0 ? mReferenceHeight : h;
    if (mStyle == kVerticalFader || mStyle == kVerticalFaderAndBar)
    {
        const int ch = Trunc(static_cast<double>(ih) * w / iw);
        const int travel = h - ch;
        int y = Trunc((1.0 - value) * travel);
        int x = 0;
        int cw = w;
        if (mShift != 0 && reference > 0)
        {
            const int s = std::abs(Trunc(mShift * h / reference));
            cw = w - s;
            x = mShift > 0 ? Trunc(s * static_cast<double>(value)) : Trunc(s * (1.0 - value));
        }
        if ((mCroppingMin != 0 || mCroppingMax != 0) && reference > 0 && travel != 0)
        {
            const double k = h / reference;
            const double a = mCroppingMin * k;
            const double b = mCroppingMax * k;
            y = Trunc(y * (1.0 + (a + b) / travel) - a);
        }
        return {x, y, cw, ch};
    }
    const int cw = Trunc(static_cast<double>(iw) * h / ih);
    return {Trunc(static_cast<double>(w - cw) * value), 0, cw, h};
}

void Slider::DrawFaderCursor(juce::Graphics& g, float value)
{
    const juce::Image image = GetImage("image");
    if (mImageCount >= 1 || !image.isValid())
    {
        DrawImageFrame(g, value);
        return;
    }
    const juce::Rectangle<int> r = GetFaderCursorBounds(image, value);
    g.setColour(juce::Colours::white);
    DrawWhole(g, image, r);
    if (PaintLearnOverlay(g))
        DrawWhole(g, image, r, true);
    if (mShowGhost && mGhostValue >= 0.0f && mGhostValue != value)
    {
        g.setColour(Background().GetColour().withAlpha(static_cast<juce::uint8>(128)));
        const bool vertical = mStyle == kVerticalFader || mStyle == kVerticalFaderAndBar;
        const juce::Rectangle<int> ghost =
            vertical ? juce::Rectangle<int>(r.getX(), Trunc((getHeight() - r.getHeight()) * (1.0 - mGhostValue)),
                                            r.getWidth(), r.getHeight())
                     : juce::Rectangle<int>(Trunc((getWidth() - r.getWidth()) * static_cast<double>(mGhostValue)),
                                            r.getY(), r.getWidth(), r.getHeight());
        DrawWhole(g, image, ghost);
    }
    if (isEnabled() && isMouseOver(false))
        DrawImageTint(g, image, r, GetHoverColour());
}

void Slider::DrawVerticalBar(juce::Graphics& g, float value)
{
    const int w = getWidth();
    const int h = getHeight();
    int x0 = 0;
    int tw = w;
    if (mInnerWidth < 1.0f)
    {
        tw = InnerSize(w, mInnerWidth);
        x0 = (w - tw) / 2;
    }
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setColour(Background().GetColour());
        g.fillRect(x0, 0, tw, h);
        const int bh = Trunc(static_cast<double>(h) * value);
        const int top = h - bh;
        const juce::Image image = GetImage("image");
        if (image.isValid() && mStyle == kVerticalBar)
        {
            g.setColour(juce::Colours::white);
            DrawWhole(g, image, {x0, top, tw, bh});
            if (PaintLearnOverlay(g))
            {
                DrawWhole(g, image, {x0, top, w, h}, true);
            }
        }
        else
        {
            const juce::Colour fg = Foreground().GetColour();
            g.setColour(fg);
            g.fillRect(x0, top, tw, bh);
            if (PaintLearnOverlay(g))
            {
                g.fillRect(x0, top, tw, bh);
            }
            if (mStyle == kVerticalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != value)
            {
                g.setColour(fg.withAlpha(static_cast<juce::uint8>(128)).contrasting(0.1f));
                const int gh = Trunc(static_cast<double>(h) * mGhostValue);
                const int gt = h - gh;
                g.fillRect(x0, gt, tw, gt > top ? gh : top - gt);
            }
        }
    }
    if (mStyle == kVerticalFaderAndBar)
        DrawFaderCursor(g, value);
}

void Slider::DrawHorizontalBar(juce::Graphics& g, float value)
{
    const int w = getWidth();
    const int h = getHeight();
    int y0 = 0;
    int th = h;
    if (mInnerWidth < 1.0f)
    {
        th = InnerSize(h, mInnerWidth);
        y0 = (h - th) / 2;
    }
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setColour(Background().GetColour());
        g.fillRect(0, y0, w, th);
        const int bw = Trunc(static_cast<double>(w) * value);
        const int ox = Trunc(static_cast<double>(w) * mOrigin);
        const juce::Image image = GetImage("image");
        if (image.isValid() && mStyle == kHorizontalBar)
        {
            g.setColour(juce::Colours::white);
            DrawWhole(g, image, {0, y0, bw, th});
            if (PaintLearnOverlay(g))
            {
                DrawWhole(g, image, {0, y0, w, h}, true);
            }
        }
        else
        {
            const juce::Colour fg = Foreground().GetColour();
            const int left = std::min(bw, ox);
            const int length = std::abs(bw - ox);
            g.setColour(fg);
            g.fillRect(left, y0, length, th);
            if (PaintLearnOverlay(g))
            {
                g.fillRect(left, y0, length, th);
            }
            if (mStyle == kHorizontalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != value)
            {
                g.setColour(fg.withAlpha(static_cast<juce::uint8>(128)).contrasting(0.1f));
                const int gx = Trunc(static_cast<double>(w) * mGhostValue);
                if (gx < length)
                    g.fillRect(0, y0, gx, th);
                else
                    g.fillRect(length, y0, gx - length, th);
            }
        }
    }
    if (mStyle == kHorizontalFaderAndBar)
        DrawFaderCursor(g, value);
}

void Slider::DrawDraggableText(juce::Graphics& g)
{
    const juce::Rectangle<int> all = getLocalBounds();
    DrawBackground(g);
    g.setColour(Text().GetTextColour());
    g.setFont(Text().GetFont());
    const std::string text = mStepCount == -1 ? GetParamValueText(GetParameterController(-1).GetParamId()) : GetText();
    g.drawText(Utf8ToJuce(text), all, juce::Justification(Text().GetJustification()), true);
    if (PaintLearnOverlay(g))
    {
        g.fillRect(all);
    }
    if (!isEnabled() && GetDisabledColour().getAlpha() != 0)
    {
        g.setColour(GetDisabledColour());
        g.fillRect(all);
    }
}

void Slider::DrawDraggableIcon(juce::Graphics& g, float value)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Font font = Text().GetFont();
    const float fontHeight = font.getHeight();
    const int yValue = Trunc((1.0 - value) * h);
    const int yOrigin = Trunc(static_cast<double>(h) * mOrigin);
    g.setColour(Background().GetColour());
    g.fillRect(0, 0, w, h);
    int bw = w;
    int x = 0;
    if (mInnerWidth < 1.0f)
    {
        bw = InnerSize(w, mInnerWidth);
        x = (w - bw) / 2;
    }
    const juce::Colour fg = Foreground().GetColour();
    if (fg.getAlpha() != 0)
    {
        g.setColour(fg);
        g.fillRect(x, std::min(yValue, yOrigin), bw, std::max(std::abs(yValue - yOrigin), 1));
    }
    g.setColour(Text().GetTextColour());
    g.setFont(font);
    g.drawText(Utf8ToJuce(GetText()),
               juce::Rectangle<int>(0, yValue - Trunc(fontHeight * 0.5), std::min(w, h), Trunc(fontHeight)),
               juce::Justification(Text().GetJustification()), false);
}

bool Slider::hitTest(int x, int y)
{
    if (!IsAlphaHitTest() || (mStyle != kRotaryKnob && mStyle != kVerticalFader))
        return true;
    const juce::Image frame = GetImageFromStrip("image", mCurrentFrame);
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    const int px = Trunc(static_cast<double>(frame.getWidth()) / getWidth() * x);
    const int py = Trunc(static_cast<double>(frame.getHeight()) / getHeight() * y);
    if (x < 0 || y < 0 || px < 0 || py < 0 || px >= frame.getWidth() || py >= frame.getHeight())
        return false;
    return frame.getPixelAt(px, py).getAlpha() >= 64;
}

// ---- mouse and keyboard -------------------------------------------------------------------------------

bool Slider::FailsGuard() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

namespace
{
juce::Point<float> ScreenPosition(juce::Component& component, const juce::MouseEvent& event)
{
    return component.localPointToGlobal(event.getEventRelativeTo(&component).position);
}
} // namespace

void Slider::mouseDown(const juce::MouseEvent& event)
{
    if (FailsGuard() || !HasControllers())
        return;
    GetPressEditScope().BeginPress();
    IParameterController& controller = GetParameterController(-1);
    mPrecisionResidue = mMapping.PrecisionResidue(mMapping.NormalizedToValue(QuantizeValue(controller.GetNormalizedValue())));
    (void)controller.SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
    if (IsLearnClaimingMouse())
        return;

    const double w = getWidth();
    const double h = getHeight();
    const double reference = mReferenceHeight > 0 ? mReferenceHeight : h;
    const float cursor = reference > 0 ? static_cast<float>(h / reference * mFaderCursorSize) : 0.0f;
    mLastMousePosition = ScreenPosition(*this, event);

    const juce::Point<float> at = event.getEventRelativeTo(this).position;
    if ((cursor > 0.0f || !mPressGuard) && h > 0 && w > 0 && !mDragDisabled)
    {
        const double current = QuantizeValue(controller.GetNormalizedValue());
        if (IsVerticalDragStyle(mStyle))
        {
            const double t = std::clamp(1.0 - at.y / h, 0.0, 1.0);
            if (!mPressGuard || std::fabs(t - current) > cursor * 0.5 / h)
                SetNormalizedValue(static_cast<float>(t));
        }
        else if (IsHorizontalStyle(mStyle))
        {
            const double t = at.x / w;
            if (!mPressGuard || std::fabs(t - current) > cursor * 0.5 / w)
                SetNormalizedValue(static_cast<float>(t));
        }
    }
    mDragValue = QuantizeValue(controller.GetNormalizedValue());
    if (mUnboundedDrag && event.source.isMouse())
        event.source.enableUnboundedMouseMovement(true);
    SmartComponent::mouseDown(event);
}

void Slider::mouseDrag(const juce::MouseEvent& event)
{
    if (FailsGuard() || !HasControllers())
        return;
    // A slider the debug tool picked moves under a Shift-drag instead of changing its value.
    if (IsLearnClaimingMouse() || mDragSuspended || mDragDisabled || (mDebugSelected && event.mods.isShiftDown()))
    {
        SmartComponent::mouseDrag(event);
        return;
    }
    const float range = GetDragRange(event);
    const juce::Point<float> p = ScreenPosition(*this, event);
    const float d = IsHorizontalStyle(mStyle) ? p.x - mLastMousePosition.x : mLastMousePosition.y - p.y;
    mMoved = mMoved || d != 0.0f;
    const float g = d / range;
    float t = mDragValue + g;
    bool write = true;
    if (mDiscretizationSteps != -1)
    {
        const int n = mDiscretizationSteps;
        if (std::fabs(g) < 0.1f)
            write = false;
        else
        {
            int index = n > 0 ? StepOf(mDragValue, n) : 0;
            index += g > 0.0f ? 1 : -1;
            t = n - 1 == 0 ? 0.0f : std::clamp(static_cast<float>(index) / static_cast<float>(n - 1), 0.0f, 1.0f);
        }
    }
    if (write)
    {
        if (mCircular)
        {
            if (t > 1.0f)
                t = std::fmod(t, 1.0f);
            else if (!(t >= 0.0f))
                t = 1.0f - std::fmod(-t, 1.0f);
        }
        if (mUnboundedDrag)
            t = std::clamp(t, 0.0f, 1.0f);
        mDragValue = t;
        mLastMousePosition = p;
        SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
    }
    if (CLog::GetInstance().IsEnabled("gui_event", CLog::kNotice))
    {
        std::ostringstream line;
        line << "Slider::MouseDrag mGuiOldValueNormalized=" << mDragValue
             << " - mParamFloatValue=" << QuantizeValue(GetParameterController(-1).GetNormalizedValue())
             << "\n[LOG] ## sensitivity = " << range << "\n[LOG] ## mouseDiff = " << g << "\n[LOG] ## offset = " << d;
        CLOG("gui_event", CLog::kNotice, line.str());
    }
    SmartComponent::mouseDrag(event);
}

juce::Point<int> Slider::GetHandlePoint(float q) const
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Image image = GetImage("image");
    const auto centre = [](juce::Rectangle<int> r) {
        return juce::Point<int>(r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2);
    };
    switch (mStyle)
    {
    case kVerticalFader:
    case kVerticalFaderAndBar:
    {
        if (mImageCount == 0 && image.isValid())
            return centre(GetFaderCursorBounds(image, q));
        const int m = Trunc(std::max(mFaderCursorSize * 0.5, h * 0.05));
        return {w / 2, h - (Trunc((h - 2 * m) * static_cast<double>(q)) + m)};
    }
    case kVerticalBar:
    case kDraggableIcon:
    {
        const int m = Trunc(h * 0.05);
        return {w / 2, h - (Trunc((h - 2 * m) * static_cast<double>(q)) + m)};
    }
    case kHorizontalFader:
    case kHorizontalFaderAndBar:
    {
        if (mImageCount == 0 && image.isValid())
            return centre(GetFaderCursorBounds(image, q));
        const int m = Trunc(std::max(mFaderCursorSize * 0.5, w * 0.05));
        return {Trunc((w - 2 * m) * static_cast<double>(q)) + m, h / 2};
    }
    case kHorizontalBar:
    {
        const int m = Trunc(w * 0.05);
        return {Trunc((w - 2 * m) * static_cast<double>(q)) + m, h / 2};
    }
    default:
        return {w / 2, h / 2};
    }
}

void Slider::mouseUp(const juce::MouseEvent& event)
{
    if (FailsGuard() || !HasControllers())
    {
        GetPressEditScope().EndPress(); // a press held while the slider got disabled
        return;
    }
    GetPressEditScope().EndPress();
    IParameterController& controller = GetParameterController(-1);
    const float q = QuantizeValue(controller.GetNormalizedValue());
    if (mDiscretizationSteps == 2 && !mMoved)
        SetNormalizedValue(q > 0.0f ? 0.0f : 1.0f);
    if (mUnboundedDrag && event.source.isMouse() && mMoved)
        MoveMouseToPosition(event, localPointToGlobal(GetHandlePoint(q)));
    mMoved = false;
    SmartComponent::mouseUp(event);
    ArmAutomaticReset();
}

void Slider::ArmAutomaticReset()
{
    mResetTimer.stopTimer();
    mResetTimer.mStepsLeft = static_cast<int>(std::ceil(mResetTimer.mResetTimeMs * 0.1));
    mResetTimer.mStartValue = QuantizeValue(GetParameterController(-1).GetNormalizedValue());
    if (mResetTimer.mResetTimeMs > 0)
    {
        GetPressEditScope().BeginGlide();
        mResetTimer.startTimer(std::min(mResetTimer.mResetTimeMs, 10));
    }
}

void Slider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!HasControllers() || IsLearnClaimingMouse())
        return;
    IParameterController& controller = GetParameterController(-1);
    if (mStyle == kDraggableText && (!controller.CanReset() || mTypeValue))
    {
        if (FailsGuard())
            return;
        ShowTextEditor(true);
        SmartComponent::mouseDoubleClick(event);
        return;
    }
    if (controller.CanReset())
    {
        float x = 0.0f;
        if (event.mods.isCtrlDown())
        {
            mFineActive = false;
            mPrecisionResidue = 0.0f;
            x = controller.GetNormalizedValue();
        }
        else
            x = controller.GetDefaultValue();
        SetNormalizedValue(QuantizeValue(x));
    }
    SmartComponent::mouseDoubleClick(event);
}

float Slider::GetDragRange(const juce::MouseEvent& event)
{
    if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
    {
        mFineActive = false;
        return static_cast<float>(IsHorizontalStyle(mStyle) ? getWidth() : getHeight());
    }
    if (mFineTuneEnabled && (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
    {
        mFineActive = true;
        return 4000.0f;
    }
    mFineActive = false;
    if (mStepCount > 0 && mStyle == kVerticalFader)
        return 2.0f * static_cast<float>(getHeight());
    return 250.0f;
}

void Slider::ShowTextEditor(bool show)
{
    if (!mTextEditor)
        return;
    if (show)
    {
        if (IsGiven(mFocusedBackground))
            mTextEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBackground);
        mTextEditor->setText(Utf8ToJuce(GetParamValueText(GetParameterController(-1).GetParamId())),
                             true);
        mTextEditor->setVisible(true);
        mTextEditor->addListener(this);
        // No modal loop: the slider only takes the clicks outside it until the editor closes.
        if (juce::Component::getCurrentlyModalComponent() != this)
            enterModalState(false, nullptr, false);
        mTextEditor->grabKeyboardFocus();
        mTextEditor->setCaretVisible(true);
        return;
    }
    if (IsGiven(mFocusedBackground))
        mTextEditor->setColour(juce::TextEditor::backgroundColourId, Background().GetColour());
    if (isCurrentlyModal(false))
        exitModalState(0);
    mTextEditor->setVisible(false);
    mTextEditor->setCaretVisible(false);
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const std::string text = editor.getText().toStdString();
    try
    {
        if (mStepCount >= 1)
        {
            const int typed = std::stoi(text);
            const int index = std::max(typed - mDiscreteValueOffset, 0);
            SetNormalizedValue(DeclarativeUI::StepIndexToNormalized(index, mStepCount));
        }
        else
        {
            const float v = mMapping.ToNormalized(std::stof(text));
            SetNormalizedValue(mReversed ? 1.0f - v : v);
        }
    }
    catch (const std::invalid_argument&)
    {
        std::cout << "std::invalid_argument";
        CLOG("gui", CLog::kError, "Slider ", getName().toStdString(), ": the typed text \"", text,
             "\" is not a number (std::invalid_argument)");
    }
    catch (const std::out_of_range&)
    {
        std::cout << "std::out_of_range";
        CLOG("gui", CLog::kError, "Slider ", getName().toStdString(), ": the typed text \"", text,
             "\" is out of range (std::out_of_range)");
    }
    ShowTextEditor(false);
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor& /*editor*/)
{
    ShowTextEditor(false);
}

void Slider::textEditorFocusLost(juce::TextEditor& /*editor*/)
{
    ShowTextEditor(false);
}

void Slider::inputAttemptWhenModal()
{
    if (mTextEditor && mTextEditor->isVisible())
        ShowTextEditor(false);
}

} // namespace Corvane::JuceCorvaneLib
