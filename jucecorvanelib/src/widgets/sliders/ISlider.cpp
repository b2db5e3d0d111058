/*
 * Turns drags, wheel turns, double-clicks and outside changes into parameter values, and keeps the
 * slider's view in step with them. Mouse handlers offer an event to the feature handlers first; if
 * none takes it, BeginDrag and DragToValue work out a value and ApplyValue snaps it, writes it
 * through the press edit scope and emits the signals. Changes from the model come back through
 * UpdateViewFromModel, which repaints. Gestures work in view values, flipped to 1 - value when
 * mReverse is set, and ApplyValue converts them. A press opened in mouseDown must be closed in
 * mouseUp.
 */
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/ValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::ParamInfoRow;

namespace
{
/// "drag-release-pos": an enumerated setting whose XML text goes through ParseDragReleasePos.
void AddDragReleaseAttribute(AttributesDescription& description)
{
    description.AddAttribute(
        "drag-release-pos", AttributeValue(0),
        [](const AttributesHolder& h) {
            return AttributeValue(static_cast<int>(DeclarativeUI::detail::OwnerOf<ISliderAttribute>(h).mDragReleasePos));
        },
        [](AttributesHolder& h, const AttributeValue& v) {
            DeclarativeUI::detail::OwnerOf<ISliderAttribute>(h).mDragReleasePos =
                static_cast<DragReleasePos>(static_cast<int>(v)); // an unlisted value releases as clip-to-bounds
        });
    // In XML the setting is a word and not a number; the parser returns the integer form that the
    // getter and setter above exchange.
    AddWordParser(description, "drag-release-pos", [](std::string_view text, const std::string& context) {
        return static_cast<int32_t>(ParseDragReleasePos(std::string(text), context));
    });
}

/// A copy of the parameter mapping as the slider's own: kind and arguments, range,
/// precisions and reverse flag.
void CopyMapping(MappingTools::PotardMapper& target, const MappingTools::PotardMapper& source)
{
    target = source;
    target.RefreshActiveMapping();
}

// Rounds by way of text, so the stored value equals the number the formatted text shows. std::stof
// throws when the text holds no number.
float ReadBackFloat(const std::string& text) { return std::stof(text); }
} // namespace

// ---- timers -------------------------------------------------------------------------------------------

void ISliderTimerReset::timerCallback()
{
    stopTimer();
    // The glide takes one step per started 10 ms. For 100 ms there are 10 steps: from 1 to a
    // default of 0, the first tick sets 0.9 and the tenth sets exactly 0. A total of 0 would
    // divide by zero, hence the check below.
    const int total = static_cast<int>(std::ceil(mDurationMs * 0.1));
    const float target = mOwner.GetViewValueOfDefault();
    if (total > 0)
        mOwner.SetNormalizedValue(target + (mStartValue - target) * static_cast<float>(mStepsLeft - 1) /
                                               static_cast<float>(total));
    if (mStepsLeft > 1)
    {
        // On the first tick of a 100 ms glide this is 100 - 100 = 0, which the max below raises to
        // 1 ms; later ticks wait 10 ms.
        const int interval = std::min(10, mDurationMs - 10 * mStepsLeft);
        --mStepsLeft;
        startTimer(std::max(1, interval));
        return;
    }
    mStepsLeft = 0;
    // Closes the glide that mouseUp opened with BeginGlide.
    mOwner.GetPressEditScope().EndGlide();
}

void ISliderTimerHover::timerCallback()
{
    // A full fade takes seven ticks: six steps of 0.16 reach 0.96, and the seventh passes 1, stops
    // the timer and is clamped.
    const float amount = mOwner.mHoverAmount + (mRising ? 0.16f : -0.16f);
    if (amount < 0.0f || amount > 1.0f)
        stopTimer();
    mOwner.mHoverAmount = std::clamp(amount, 0.0f, 1.0f);
    mOwner.repaint();
}

// ---- construction -------------------------------------------------------------------------------------

ISlider::ISlider(const std::string& name, const ISliderAttribute& settings,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISliderAttribute(settings)
{
    SetTooltipPopup(true);
    SetClickOnMouseDown(true);

    // Without a mapping of its own the slider starts from the parameter's, so mMapping is ready
    // for the residue below.
    if (!mOwnMapping && HasControllers())
        CopyMapping(mMapping, GetParameterController(-1).GetMapping());
    if (HasControllers())
    {
        mDragStartValue = GetViewValue(-1);
        // The residue is taken in the mapped space, as a press takes it: the residue of the 0..1
        // value itself would be added to a mapped value by the first set before any press.
        mPrecisionResidue = mMapping.PrecisionResidue(mMapping.NormalizedToValue(mDragStartValue));
    }

    RegisterSignal("ValueScaledChanged", mValueScaledChanged.get());
    RegisterSignal("MouseWheelMove", mMouseWheelMove.get());
    RegisterSlot<void(int)>("SetParamIdxToPaint", [this](int index) { SetParamIdxToPaint(index); });
    RegisterSlot<void(int)>("DisableWheel", [this](int value) {
        // The argument says "disable": 0 turns the wheel on, 1 turns it off. Clearing mDragParamId
        // makes the next wheel drag start afresh in DragToValue.
        mUseWheel = value < 1;
        mWheelDragPosition = 0.0f;
        if (mUseWheel)
            mDragParamId = -1;
    });
    RegisterSlot<void(const std::string&)>("SetSliderTooltip",
                                           [this](const std::string& text) { mTooltipTemplate = text; });
    RegisterSlot<void(int)>("Reverse", [this](int value) { mReverse = value > 0; });

    // Must come after CopyMapping, which would overwrite the precisions set here.
    ApplyPrecisionSettings();
    if (mAutomaticResetMs != -1)
        mResetTimer.mDurationMs = mAutomaticResetMs;
}

void ISlider::ApplyPrecisionSettings()
{
    if (mPrecision == -1)
        return;
    // Without a fine precision of its own, fine tuning uses the normal one. A precision of -1
    // leaves the mapping as it is.
    mMapping.SetPrecision(mPrecision);
    mMapping.SetFinePrecision(mFinePrecision != -1 ? mFinePrecision : mPrecision);
}

ISlider::~ISlider()
{
    // The timers' callbacks write through mOwner, so both are stopped before the slider is taken
    // apart.
    mResetTimer.stopTimer();
    mHoverTimer.stopTimer();
}

const AttributesDescription& ISlider::GetAttributesDescription() const
{
    // Built once, by the first slider that asks, and shared afterwards. It may therefore hold
    // nothing that differs between instances.
    static const AttributesDescription description = [this] {
        AttributesDescription d("slider", SmartComponent::GetAttributesDescription());
        using S = ISliderAttribute;
        AddSliderSetting(d, "horizontal", &S::mOrientation, AttributeValue(0));
        AddSliderSetting(d, "reverse", &S::mReverse, AttributeValue(false));
        AddSliderSetting(d, "mapping-precision-finetune", &S::mFinePrecision, AttributeValue(-1));
        AddSliderSetting(d, "fine-tune", &S::mFineTune, AttributeValue(true));
        AddSliderSetting(d, "show-standard-tooltip", &S::mTooltipTemplate, AttributeValue(std::string()));
        AddSliderSetting(d, "follow-mouse", &S::mFollowMouse, AttributeValue(false));
        AddSliderSetting(d, "unbounded-drag", &S::mUnboundedDrag, AttributeValue(true));
        AddDragReleaseAttribute(d);
        AddSliderSetting(d, "value-wrap", &S::mValueWrap, AttributeValue(false));
        AddSliderSetting(d, "discrete-value-offset", &S::mDiscreteValueOffset, AttributeValue(0));
        AddSliderSetting(d, "use-wheel", &S::mUseWheel, AttributeValue(false));
        AddSliderSetting(d, "wheel-nb-items-offset", &S::mWheelItemsOffset, AttributeValue(1));
        AddSliderSetting(d, "discrete-wheel", &S::mDiscreteWheel, AttributeValue(false));
        AddSliderSetting(d, "discrete-wheel-step-mapped", &S::mDiscreteWheelStepMapped, AttributeValue(0.1f));
        AddSliderSetting(d, "slider-tooltip", &S::mSliderTooltip, AttributeValue(true));
        return d;
    }();
    return description;
}

// ---- values -------------------------------------------------------------------------------------------

float ISlider::GetViewValue(std::int32_t paramId)
{
    const float value = GetParameterController(paramId).GetNormalizedValue();
    // Both view getters flip here: a parameter at 0.2 on a reversed slider is seen as 0.8.
    return mReverse ? 1.0f - value : value;
}

float ISlider::GetViewValueOfDefault(std::int32_t paramId)
{
    const float value = GetParameterController(paramId).GetDefaultValue();
    return mReverse ? 1.0f - value : value;
}

std::int32_t ISlider::GetMainId()
{
    return HasControllers() ? GetParameterController(-1).GetParamId() : -1;
}

std::int32_t ISlider::GetPaintedParamId()
{
    return GetParamIdFromIdx(mPaintedParamIndex);
}

const MappingTools::PotardMapper& ISlider::GetEffectiveMapping(std::int32_t paramId)
{
    // A mapping of the slider's own wins for whichever parameter is asked about.
    return mOwnMapping ? mMapping : GetParameterController(paramId).GetMapping();
}

float ISlider::ApplyValue(float value, std::int32_t paramId, const MappingTools::PotardMapper& mapping, bool fine)
{
    IParameterController& controller = GetParameterController(paramId);
    // Back from view to parameter space; from here to the return, x is the parameter's value.
    float x = mReverse ? 1.0f - value : value;

    const std::int32_t id = controller.GetParamId();
    const int items = controller.GetItemCount();
    if (items > 0)
    {
        // Splits 0..1 into equal bands, one per item. With 5 items, 0.5 gives index 2 and is
        // stored as 2/4; a value of 1 would give index 5 and is clamped to 4.
        const int index = std::clamp(TruncateToInt32OrIndefinite(static_cast<double>(items) * x), 0, items - 1);
        x = items - 1 == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(items - 1);
        EmitDiscreteParameterValueChanged(index);
    }
    else if (mapping.GetPrecision() != -1)
    {
        // Any mode not named below snaps for every parameter. The painted parameter counts as the
        // main one; the others belong to features.
        bool snap = true;
        const bool painted = id == GetPaintedParamId();
        if (mSnapToPrecision == SnapToPrecisionMode::Never)
            snap = false;
        else if (mSnapToPrecision == SnapToPrecisionMode::MainOnly)
            snap = painted;
        else if (mSnapToPrecision == SnapToPrecisionMode::FeaturesOnly)
            snap = !painted;
        if (snap)
        {
            const float plain = mapping.NormalizedToValue(x);
            float rounded = ReadBackFloat(FormatFloatValue(plain, mapping.GetPrecision()));
            if (fine)
                rounded = ReadBackFloat(FormatFloatValue(plain, mapping.GetFinePrecision()));
            else if (mPrecisionResidue != 0.0f)
                rounded = mPrecisionResidue + rounded;
            x = mapping.ToNormalized(rounded);
        }
    }

    // The parameter is written before the value signals go out, so a listener that reads it back
    // finds the new value.
    GetPressEditScope().SetParamValue(id, x, true);
    EmitValueScaled(id, mapping.NormalizedToValue(x));
    EmitParameterValueChanged(x);
    EmitParameterValueChangedWithParamId(id, x);
    // Returns the value after snapping, in view space, because DragToValue compares it with the
    // view value it started from.
    return mReverse ? 1.0f - x : x;
}

float ISlider::ApplyValueForParam(float value, std::int32_t paramId, bool allowOwnMapping, bool fine)
{
    const MappingTools::PotardMapper& mapping =
        allowOwnMapping && mOwnMapping ? mMapping : GetParameterController(paramId).GetMapping();
    return ApplyValue(value, paramId, mapping, fine);
}

void ISlider::SetNormalizedValue(float value)
{
    ApplyValue(value, GetMainId(), GetEffectiveMapping(-1), false);
}

void ISlider::SetAdjustedValue(float value, std::int32_t paramId)
{
    const std::int32_t id = paramId == -1 ? GetMainId() : paramId;
    // Passes a movement of 0, so a value set from outside goes through the same adjustment as a
    // dragged one.
    const AdjustedValue adjusted = AdjustValue(value, 0.0f, id);
    ApplyValueForParam(adjusted.mValue, id, true, false);
}

float ISlider::GetDisplayValue(std::int32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    const int items = controller.GetItemCount();
    // Items are numbered from mDiscreteValueOffset: with an offset of 1, index 2 shows as 3. The
    // index follows the reversed view, while a continuous value below is shown as the parameter
    // holds it.
    if (items > 0)
        return static_cast<float>(mDiscreteValueOffset +
                                  DeclarativeUI::NormalizedToStepIndex(GetViewValue(paramId), items));
    return GetEffectiveMapping(paramId).NormalizedToValue(controller.GetNormalizedValue());
}

std::string ISlider::GetParamValueText(std::int32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    const int items = controller.GetItemCount();
    if (items > 0)
        return std::to_string(mDiscreteValueOffset + DeclarativeUI::NormalizedToStepIndex(GetViewValue(paramId), items));
    const MappingTools::PotardMapper& mapping =
        mOwnMapping ? mMapping : controller.GetMapping();
    // Conversion and formatting may use different mappings: a precision given to the slider
    // decides the decimals, even when the number itself comes from the parameter's mapping.
    const MappingTools::PotardMapper& format = mPrecisionGiven ? mMapping : controller.GetMapping();
    return format.FormatValue(mapping.NormalizedToValue(controller.GetNormalizedValue()),
                              MappingTools::PotardMapper::kTextModePrecision);
}

std::string ISlider::GetValueText(std::int32_t paramId, bool fromParameter, bool withUnit, int decimals)
{
    if (fromParameter && paramId != -1)
    {
        IParameterController& controller = GetParameterController(paramId);
        if (controller.IsDiscrete())
        {
            const std::vector<std::string> names = controller.GetItemNames();
            const int index = controller.GetItemIndex();
            // An index without a name gives an empty text instead of reading past the list.
            return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                        : std::string();
        }
        std::string text = GetParamValueText(paramId);
        if (withUnit && !controller.GetUnit().empty())
            text += " " + controller.GetUnit();
        return text;
    }
    // Without the parameter's own text this is the plain view value from 0 to 1, with the asked
    // number of decimals.
    return FormatFixed(GetViewValue(paramId), decimals);
}

void ISlider::GetTooltipEntries(std::vector<ParamInfoRow>& rows)
{
    if (!mSliderTooltip)
    {
        rows.clear();
        return;
    }
    // The base class has to be named here: this class's own FillParamInfoList calls
    // GetTooltipEntries, so an unqualified virtual call would never end.
    IViewControlled::FillParamInfoList(rows);
    if (rows.empty() || mTooltipTemplate.empty())
        return;
    const std::size_t at = mTooltipTemplate.find('@');
    if (at == std::string::npos)
        return;
    std::string text = mTooltipTemplate;
    // Replaces the first '@' alone, and in the last row alone: the template "Gain: @" with the
    // text "3.0" gives "Gain: 3.0".
    text.replace(at, 1, rows.back().mValueText);
    rows.back().mValueText = std::move(text);
}

void ISlider::FillParamInfoList(std::vector<ParamInfoRow>& rows)
{
    GetTooltipEntries(rows);
}

void ISlider::SetGhostValue(float /*paramId*/, float value)
{
    mGhostValue = value;
}

void ISlider::UpdateParamMapping(int index, std::int32_t paramId)
{
    // A rebinding of the painted parameter replaces the mapping, an element-given one included.
    if (index != mPaintedParamIndex || paramId == -1)
        return;
    const MappingTools::PotardMapper& mapping = GetParameterController(paramId).GetMapping();
    if (&mapping == &mMapping)
        return;
    CopyMapping(mMapping, mapping);
}

// ---- following the parameter --------------------------------------------------------------------------

void ISlider::SetParamIdxToPaint(int index)
{
    // Set before the update, because UpdateViewFromModel ignores any parameter but the painted
    // one.
    mPaintedParamIndex = index;
    UpdateViewFromModel(GetParamIdFromIdx(index));
}

void ISlider::UpdateViewFromModel(std::int32_t paramId)
{
    if (!HasControllers() || paramId != GetPaintedParamId())
        return;
    const float value = GetViewValue(paramId);
    // A repeated notification of the same value ends here, so it neither repaints nor emits the
    // signal again.
    if (value == mLastShownValue)
        return;
    if (mMoveInParent)
        if (juce::Component* parent = getParentComponent())
        {
            // The position follows the parameter and not the reversed view. A slider 20 high in a
            // parent of 220, at 0.25, gets y = 200 * 0.75 = 150.
            const float parameterValue = GetParameterController(paramId).GetNormalizedValue();
            juce::Rectangle<int> bounds = getBounds();
            if (IsHorizontal())
                bounds.setX(TruncateToInt32OrIndefinite((parent->getWidth() - getWidth()) * parameterValue));
            else
                bounds.setY(
                    TruncateToInt32OrIndefinite((parent->getHeight() - getHeight()) * (1.0 - parameterValue)));
            if (bounds != getBounds())
            {
                setBounds(bounds);
                // The parent keeps layout bounds for its children, so they are updated together
                // with the real ones.
                if (auto* smartParent = dynamic_cast<SmartComponent*>(parent))
                    smartParent->SetChildLayoutBounds(this, bounds.getX(), bounds.getY(), bounds.getWidth(),
                                                      bounds.getHeight());
            }
        }
    mLastShownValue = value;
    repaint();
    EmitParameterValueChanged(value);
}

void ISlider::UpdateAfterChildrenLoading()
{
    UpdateViewFromModel(GetMainId());
    // The height after loading is the reference by which GetReleaseTarget scales the handle's
    // thickness once the slider is resized.
    mReferenceHeight = getHeight();
}

void ISlider::DrawComponent(juce::Graphics& /*g*/) {}

juce::Rectangle<float> ISlider::GetSpanBounds(float value, float thickness) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mOrientation == 1)
        return {(w - thickness) * value, 0.0f, thickness, h};
    // The thickness is taken off the travel, so the handle stays inside for values from 0 to 1. At
    // a height of 100, a thickness of 10 and a value of 0.25, y is 90 * 0.75 = 67.5. Other
    // orientations give an empty rectangle.
    if (mOrientation == 0)
        return {0.0f, (h - thickness) * (1.0f - value), w, thickness};
    return {};
}

void ISlider::DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour, juce::Colour overlay,
                           std::int32_t paramId)
{
    DrawMarker(g, record.mValue, colour, overlay, paramId);
}

bool ISlider::IsViewHovered() const
{
    return isMouseOver(false);
}

// ---- drag arithmetic ----------------------------------------------------------------------------------

bool ISlider::IsLearnClaimingMouse(std::int32_t paramId)
{
    if (!HasControllers())
        return false;
    return GetMidiAssignable(paramId == -1 ? GetMainId() : paramId).ClaimsMouse();
}

juce::Colour ISlider::GetLearnColour(std::int32_t paramId)
{
    if (!HasControllers())
        return juce::Colour(0x00FFFFFFu);
    // Here -1 means the painted parameter, while IsLearnClaimingMouse above takes it as the main
    // one.
    return GetMidiAssignable(paramId == -1 ? GetPaintedParamId() : paramId).GetColour();
}

bool ISlider::PaintLearnOverlay(juce::Graphics& g)
{
    return HasControllers() && GetMidiAssignable(GetPaintedParamId()).Paint(g);
}

float ISlider::GetEffectiveSensitivity(const juce::MouseEvent& event, std::int32_t paramId)
{
    const float asked = GetDragSensitivity(event, paramId);
    // A magnitude of 1000 asks for the slider's own sensitivity, with the sign as direction; any
    // other number is used as it is. Sensitivity is the change of the view value per pixel.
    if (std::fabs(asked) != 1000.0f)
        return asked;

    float base = 0.0f;
    const bool discrete = mDiscreteAutoSensitivity && GetParameterController(paramId).IsDiscrete();
    const int steps = discrete ? GetParameterController(paramId).GetItemCount() - 1 : 0;
    // One pixel of the pointer moves the value by one part of the length, so the handle travels
    // along with the mouse.
    if (mFollowMouse)
        base = 1.0f / static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    else if (mFineTune && (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
    {
        base = mFineSensitivity;
        if (steps > 0)
            base = std::max(0.005f / static_cast<float>(steps), mFineSensitivity);
    }
    else
    {
        base = mSensitivity;
        // Above 25 steps, one step takes 15 pixels: 30 steps give about 0.00222 per pixel, and 15
        // of those make 1/30. With fewer steps it takes at most 50 pixels.
        if (steps > 25)
            base = 0.06666667f / static_cast<float>(steps);
        else if (steps > 0)
            base = std::max(0.02f / static_cast<float>(steps), mSensitivity);
    }
    return asked < 0.0f ? -base : base;
}

namespace
{
float AxisOf(juce::Point<float> point, bool horizontal) { return horizontal ? point.x : point.y; }
} // namespace

void ISlider::BeginDrag(const juce::MouseEvent& event, std::int32_t paramId, float viewValue)
{
    IParameterController& controller = GetParameterController(paramId);
    const MappingTools::PotardMapper& mapping = mOwnMapping ? mMapping : controller.GetMapping();
    mPrecisionResidue = mapping.PrecisionResidue(mapping.NormalizedToValue(viewValue));
    (void)controller.SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
    // When MIDI learn takes the mouse, the press starts no drag and the drag fields keep their
    // earlier values.
    if (IsLearnClaimingMouse(paramId))
        return;
    mDragStartValue = viewValue;
    mDragParamId = paramId;
    mDragSensitivity = GetEffectiveSensitivity(event, paramId);
    mDragStartScreen = AxisOf(event.getScreenPosition().toFloat(), IsHorizontal());
    mDragStartLocal = AxisOf(event.position, IsHorizontal());
    // A new press measures from the point where it began, until the sensitivity changes during the
    // drag.
    mIncremental = false;
}

float ISlider::GetMouseOffset(const juce::MouseEvent& event) const
{
    // Both forms count up or right as positive; y grows downwards, so the vertical difference is
    // turned round. The incremental form uses screen positions, measured from the last point at
    // which a change took effect.
    if (!mIncremental)
        return IsHorizontal() ? event.position.x - mDragStartLocal : mDragStartLocal - event.position.y;
    const juce::Point<float> screen = event.getScreenPosition().toFloat();
    return IsHorizontal() ? screen.x - mDragStartScreen : mDragStartScreen - screen.y;
}

float ISlider::DragToValue(const juce::MouseEvent& event, std::int32_t paramId, float viewValue, float sensitivity,
                           bool apply, bool restart)
{
    if (paramId == mDragParamId && !restart)
    {
        // Pressing Ctrl in mid-drag changes the factor for the whole distance. After 50 pixels at
        // 0.004 the value has moved by 0.2; the same 50 pixels at 0.0004 would give 0.02 and make
        // it jump back. Counting on from the present value avoids that.
        if (sensitivity != mDragSensitivity)
            mIncremental = true;
    }
    else
    {
        mDragParamId = paramId;
        mDragStartValue = viewValue;
        mDragStartScreen = AxisOf(event.getScreenPosition().toFloat(), IsHorizontal());
        mDragStartLocal = AxisOf(event.position, IsHorizontal());
        mDragSensitivity = sensitivity;
    }
    const float offset = GetMouseOffset(event);
    const float base = mIncremental ? viewValue : mDragStartValue;
    AdjustedValue adjusted = AdjustValue(base, offset * sensitivity, paramId);
    float result = adjusted.mValue;
    if (mValueWrap && paramId == GetPaintedParamId())
    {
        // Wrapping takes 1.2 to 0.2 and -0.3 to 0.7; exactly 1 becomes 0. It applies to the
        // painted parameter alone.
        result = std::fmod(result, 1.0f);
        if (result < 0.0f)
            result += 1.0f;
    }
    mOutOfRange = result > 1.0f || result < 0.0f;
    const float clamped = std::clamp(result, 0.0f, 1.0f);
    // Once an end is reached, the start moves along with the pointer, so turning back acts at once
    // instead of first undoing the overshoot.
    if (mUnboundedDrag && ((offset < 0.0f && clamped == 0.0f) || (offset > 0.0f && clamped == 1.0f)))
        adjusted.mRestart = true;

    float applied = clamped;
    if (apply && clamped != viewValue)
        applied = ApplyValueForParam(clamped, paramId, true, sensitivity >= mFineSensitivity);

    // If snapping brought the value back to its base, the start stays where it is, so small
    // movements add up until they cross a step.
    if (adjusted.mRestart && (applied != base || clamped == base))
    {
        mDragStartValue = applied;
        mDragStartLocal = AxisOf(event.position, IsHorizontal());
    }
    if (CLog::GetInstance().IsEnabled("gui_event", CLog::kNotice))
    {
        std::ostringstream line;
        line << "ISlider::MouseDrag mGuiOldValueNormalized=" << mDragStartValue << " - mParamFloatValue=" << applied
             << "\n[LOG] ## inSensitivity = " << sensitivity << "\n[LOG] ## mouseDiff = " << offset * sensitivity
             << "\n[LOG] ## offset = " << offset;
        CLOG("gui_event", CLog::kNotice, line.str());
    }
    // The screen start follows the same idea: it moves when a change took effect or a restart was
    // asked for, so incremental offsets do not count a distance twice.
    if (applied != base || adjusted.mRestart)
        mDragStartScreen = AxisOf(event.getScreenPosition().toFloat(), IsHorizontal());
    return applied;
}

// ---- mouse --------------------------------------------------------------------------------------------

bool ISlider::FailsGuard() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

void ISlider::StartHoverFade(bool rising)
{
    // mHoverAmount is left alone, so a fade that turns round midway goes on from where it was.
    mHoverTimer.mRising = rising;
    mHoverTimer.stopTimer();
    mHoverTimer.startTimer(20);
}

void ISlider::mouseDown(const juce::MouseEvent& event)
{
    if (FailsGuard())
        return;
    if (mUnboundedDrag && event.source.isMouse())
        event.source.enableUnboundedMouseMovement(true);
    // Opened before any handler can write, so edits made by a feature belong to the press as well.
    GetPressEditScope().BeginPress();
    if (HasControllers())
    {
        std::int32_t id = GetMainId();
        if (!HandleMouseEvent(kSliderMouseDown, event, id))
        {
            mActiveParamId = id;
            BeginDrag(event, id, GetViewValue(id));
        }
    }
    SmartComponent::mouseDown(event);
}

void ISlider::mouseDrag(const juce::MouseEvent& event)
{
    if (FailsGuard())
        return;
    // Set even when the drag itself is disabled or taken by MIDI learn, because mouseUp uses it to
    // place the pointer and end the hover fade.
    mMouseDragging = true;
    if (HasControllers() && !mDragDisabled && !IsLearnClaimingMouse(-1) && !(mDebugSelected && event.mods.isShiftDown()))
    {
        std::int32_t id = GetMainId();
        if (!HandleMouseEvent(mDragEventType, event, id))
        {
            mActiveParamId = id;
            const float sensitivity = GetEffectiveSensitivity(event, id);
            DragToValue(event, id, GetViewValue(id), sensitivity, true, false);
        }
    }
    SmartComponent::mouseDrag(event);
}

std::optional<juce::Point<int>> ISlider::GetReleaseTarget(const juce::MouseEvent& event)
{
    switch (mDragReleasePos)
    {
    case DragReleasePos::Click:
        return localPointToGlobal(event.getMouseDownPosition());
    case DragReleasePos::Middle:
        return localPointToGlobal(juce::Point<int>(getWidth() / 2, getHeight() / 2));
    case DragReleasePos::Value:
    {
        const juce::Point<int> moved = event.getPosition() - event.getMouseDownPosition();
        const long distance = std::lround(std::hypot(static_cast<double>(moved.x), static_cast<double>(moved.y)));
        // A press that moved less than the click threshold counts as a click and puts the pointer
        // back where it went down.
        if (distance < static_cast<long>(mClickThreshold) || !HasControllers())
        {
            return localPointToGlobal(event.getMouseDownPosition());
        }
        // The handle is taken as 8 pixels at the height the slider had after loading: at one and a
        // half times that height it is 12.
        const float thickness =
            mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) * 8.0f
                                 : 8.0f;
        const juce::Rectangle<float> span = GetSpanBounds(GetViewValue(GetPaintedParamId()), thickness);
        return localPointToGlobal(juce::Point<int>(TruncateToInt32OrIndefinite(span.getX() + span.getWidth() / 2),
                                                   TruncateToInt32OrIndefinite(span.getY() + span.getHeight() / 2)));
    }
    case DragReleasePos::ClipToBounds:
        break;
    }
    return std::nullopt;
}

void ISlider::mouseUp(const juce::MouseEvent& event)
{
    // Comes before the guard, so a slider disabled during the press still has its pointer handled,
    // though without a target.
    if (mUnboundedDrag && event.source.isMouse())
    {
        std::optional<juce::Point<int>> target;
        if (!FailsGuard() && mMouseDragging)
            target = GetReleaseTarget(event);
        MoveMouseToPosition(event, target);
    }
    // Has to run before mMouseDragging is cleared, since it ends the fade for a drag released
    // outside the slider.
    if (mHoverAnimation && !isMouseOver(false) && mMouseDragging)
        StartHoverFade(false);
    mMouseDragging = false;
    if (FailsGuard())
    {
        // A slider disabled in mid-press must still close the edit that mouseDown opened.
        GetPressEditScope().EndPress();
        return;
    }
    if (HasControllers())
    {
        std::int32_t id = GetMainId();
        if (!HandleMouseEvent(kSliderMouseUp, event, id))
        {
            // The press ends before the glide begins, so the automatic reset is an edit of its
            // own. The steps counted below are the ones ISliderTimerReset works off.
            GetPressEditScope().EndPress();
            mResetTimer.stopTimer();
            mResetTimer.mStepsLeft = static_cast<int>(std::ceil(mResetTimer.mDurationMs * 0.1));
            mResetTimer.mStartValue = GetViewValue(-1);
            if (mResetTimer.mDurationMs > 0)
            {
                GetPressEditScope().BeginGlide();
                mResetTimer.startTimer(std::min(mResetTimer.mDurationMs, 10));
            }
        }
    }
    // A feature that took the release still leaves no gesture open.
    GetPressEditScope().EndPress();
    mWheelDragPosition = 0.0f;
    // With no drag parameter remembered, the next wheel turn takes the restart branch of
    // DragToValue instead of continuing this drag.
    if (mUseWheel)
        mDragParamId = -1;
    SmartComponent::mouseUp(event);
}

void ISlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (FailsGuard() || !HasControllers() || IsLearnClaimingMouse(-1))
        return;
    std::int32_t id = GetMainId();
    if (!HandleMouseEvent(kSliderDoubleClick, event, id) && GetParameterController(id).CanReset())
    {
        // Cleared so that the reset lands on the rounded value itself and not beside it by the
        // residue of the last press.
        mPrecisionResidue = 0.0f;
        const MappingTools::PotardMapper& mapping = GetEffectiveMapping(id);
        // Ctrl does not reset: it applies the present value again, which snaps it to the precision
        // now that the residue is gone.
        if (event.mods.isCtrlDown())
            mDragStartValue = ApplyValue(GetViewValue(-1), id, mapping, false);
        else
        {
            const float value = mCustomResetValue ? *mCustomResetValue : GetViewValueOfDefault(id);
            mDragStartValue = ApplyValue(value, id, mapping, false);
        }
    }
    SmartComponent::mouseDoubleClick(event);
}

void ISlider::mouseEnter(const juce::MouseEvent& event)
{
    if (FailsGuard())
        return;
    mWheelDragPosition = 0.0f;
    mDiscreteWheelAccumulator = 0.0f;
    if (mUseWheel)
        mDragParamId = -1;
    if (mHoverAnimation)
        StartHoverFade(true);
    SmartComponent::mouseEnter(event);
    (void)HandleMouseEvent(kSliderEnterExit, event, mActiveParamId);
}

void ISlider::mouseExit(const juce::MouseEvent& event)
{
    if (FailsGuard())
        return;
    if (mHoverAnimation && !mMouseDragging)
        StartHoverFade(false);
    mMouseDragging = false;
    SmartComponent::mouseExit(event);
    (void)HandleMouseEvent(kSliderEnterExit, event, mActiveParamId);
}

void ISlider::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    (void)HandleMouseEvent(kSliderMouseMove, event, mActiveParamId);
    if (mActiveParamId == -1 && HasControllers())
        mActiveParamId = GetParamIdFromIdx(0);
}

void ISlider::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (FailsGuard())
        return;
    // Inertial scrolling is dropped, and so is an event with the time of the last one, which
    // counts as the same event arriving again.
    if (wheel.isInertial || event.eventTime == mLastWheelTime)
        return;
    mLastWheelTime = event.eventTime;

    // Compares the whole set of flags, so it is Shift alone that hands a vertical slider's wheel
    // to the parent; Shift with another modifier stays here.
    if (!mUseWheel || (!IsHorizontal() && event.mods.getRawFlags() == juce::ModifierKeys::shiftModifier) ||
        !HasControllers())
    {
        if (juce::Component* parent = getParentComponent())
            parent->mouseWheelMove(event.getEventRelativeTo(parent), wheel);
        return;
    }

    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    Emit(mMouseWheelMove, delta > 0.0f ? 1 : 0);
    if (mDiscreteWheel && wheel.isSmooth)
    {
        // Smooth wheels send many small amounts: three of 0.04 add up to 0.12, pass the limit and
        // make one step, and the sum starts again at 0.
        mDiscreteWheelAccumulator += delta;
        if (std::fabs(mDiscreteWheelAccumulator) < 0.1f)
            return;
        mDiscreteWheelAccumulator = 0.0f;
    }

    std::int32_t id = GetMainId();
    if (HandleMouseWheel(event, wheel, id))
        return;

    IParameterController& controller = GetParameterController(-1);
    const bool down = std::signbit(delta);
    if (mDiscreteWheel)
    {
        const float value = GetViewValue(-1);
        if (controller.IsDiscrete())
        {
            const int items = controller.GetItemCount();
            // Neighbouring items lie 1 / (items - 1) apart: with 5 items and an offset of 1, a
            // turn goes from 0.5 to 0.75, which ApplyValue stores as item 3.
            const float step = static_cast<float>(mWheelItemsOffset) / static_cast<float>(items - 1);
            SetNormalizedValue(down ? value - step : value + step);
        }
        else
        {
            const MappingTools::PotardMapper& mapping = controller.GetMapping();
            // The step is added in mapped units and converted back, so a turn changes the shown
            // quantity by the same amount wherever the slider stands.
            const float plain = mapping.NormalizedToValue(value) +
                                (down ? -mDiscreteWheelStepMapped : mDiscreteWheelStepMapped);
            SetNormalizedValue(mapping.ToNormalized(plain));
        }
        return;
    }

    // The wheel drives a drag: one wheel unit is 20 pixels.
    mIncremental = true;
    // Turning the wheel up lowers y, as moving the mouse up would: a delta of 0.5 goes from 0 to
    // -10. A horizontal slider gets the negated value as x.
    const float y = mWheelDragPosition - 20.0f * delta;
    const juce::Point<float> at = IsHorizontal() ? juce::Point<float>(-y, 0.0f) : juce::Point<float>(0.0f, y);
    const juce::MouseEvent copy(event.source, at, event.mods, event.pressure, event.orientation, event.rotation,
                                event.tiltX, event.tiltY, this, this, event.eventTime, at, event.mouseDownTime,
                                event.getNumberOfClicks(), false);
    mDragStartLocal = 0.0f;
    // Lets feature handlers tell a wheel from a real drag; it must be set back right after, as
    // mouseDrag reads it for each event.
    mDragEventType = kSliderWheelDrag;
    mouseDrag(copy);
    mDragEventType = kSliderMouseDrag;
    // Past an end the position is not kept, so turning the wheel back does not have to work off
    // the excess first.
    if (!mOutOfRange)
        mWheelDragPosition = y;
}

} // namespace Corvane::JuceCorvaneLib
