#pragma once

// The base of every parameter-bound slider and knob: the settings record a slider element
// gives (ISliderAttribute), the value model (view space = 1 - parameter space when reversed,
// rounding to the mapping's precision), the drag arithmetic, the mouse gestures with their two
// timers, and the virtual operations through which views draw and features take part.
// ISlider draws nothing itself. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/xml/XmlDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

/// Where the cursor goes after an unbounded drag ("drag-release-pos").
enum class DragReleasePos : int
{
    Click = 0,       ///< "click": back to the press point
    Middle = 1,      ///< "middle": the component centre
    Value = 2,       ///< "value": the centre of the value's span (the press point for a click)
    ClipToBounds = 3 ///< "clip-to-bounds": where the pointer was released
};

/// Which parameters ApplyValue rounds to the precision ("snap-to-precision").
enum class SnapToPrecisionMode : int
{
    Always = 0,      ///< "1", "all"
    Never = 1,       ///< "0", "none"
    MainOnly = 2,    ///< "main": the painted parameter only
    FeaturesOnly = 3 ///< "features": every parameter but the painted one
};

/// The settings of one slider element, with the defaults a slider has without attributes.
/// Read by ISlider::ReadISliderAttributes, copied into the slider at construction.
struct ISliderAttribute
{
    int mOrientation = 0; ///< "horizontal": 1 horizontal, 0 vertical
    /// The slider's own mapping ("mapping", "mapping-min", "mapping-max"); used instead of the
    /// parameter's when mOwnMapping is set.
    MappingTools::PotardMapper mMapping;
    int mPrecision = -1;          ///< "mapping-precision": decimals of the rounding; -1 none
    int mFinePrecision = -1;      ///< "mapping-precision-finetune": -1 = the precision
    int mAutomaticResetMs = -1;   ///< "automatic-reset-ms": glide back to the default; -1 off
    int mDiscreteValueOffset = 0; ///< "discrete-value-offset": added to item indexes shown
    bool mHoverAnimation = false; ///< "hover-animation"
    bool mOwnMapping = false;     ///< a mapping attribute was given
    bool mPrecisionGiven = false; ///< "mapping-precision" or "mapping-precision-finetune" was given
    bool mFineTune = true;        ///< "fine-tune": Ctrl or the right button drags finely
    float mSensitivity = 0.004f;       ///< "sensitivity": value change per pixel
    float mFineSensitivity = 0.00025f; ///< "fine-sensitivity"
    bool mDiscreteAutoSensitivity = true; ///< "discrete-auto-sensitivity": from the item count
    bool mFollowMouse = false;    ///< "follow-mouse": one pixel = one pixel's share of the length
    bool mReverse = false;        ///< "reverse": the view shows 1 - value
    bool mValueWrap = false;      ///< "value-wrap": drags wrap around between 1 and 0
    bool mUseWheel = false;       ///< "use-wheel"
    int mWheelItemsOffset = 1;    ///< "wheel-nb-items-offset": items per discrete wheel step
    bool mDiscreteWheel = false;  ///< "discrete-wheel": the wheel steps instead of dragging
    float mDiscreteWheelStepMapped = 0.1f; ///< "discrete-wheel-step-mapped": plain-value step
    bool mUnboundedDrag = true;   ///< "unbounded-drag": hidden cursor, no screen edge
    bool mMoveInParent = false;   ///< "move-in-parent": the component moves with the value
    bool mSliderTooltip = true;   ///< "slider-tooltip"
    std::optional<float> mCustomResetValue; ///< "custom-reset-value" (view space)
    std::string mTooltipTemplate; ///< "show-standard-tooltip": "@" stands for the value text
    DragReleasePos mDragReleasePos = DragReleasePos::Click;
    SnapToPrecisionMode mSnapToPrecision = SnapToPrecisionMode::Always;
};

/// "1"/"all", "0"/"none", "main", "features"; anything else throws CException
/// "Unknown value for snap-to-precision: <text>".
SnapToPrecisionMode ParseSnapToPrecision(const std::string& text);
/// "click", "middle", "value", "clip-to-bounds"; anything else throws CException
/// "<node name>: unknown drag-release-pos : '<text>'".
DragReleasePos ParseDragReleasePos(const std::string& text, const std::string& nodeName);
/// JUCE modifier flags of a "+"-separated list: shift 1, ctrl/cmd 2, alt 4, left 16, right 32,
/// middle 64; "any" clears the mask. Another token throws "unknown mouse modifier '<token>'".
int ParseMouseModifiers(const std::string& text);
/// The attribute's text with the constants expanded, parsed by ParseMouseModifiers; the
/// default mask when absent or empty.
int ReadMouseModifiers(std::string_view name, const XmlNode* element, const XmlNode* style, int defaultMask,
                       DeclarativeUI::SShared& shared);
/// Absent: the default; present: the text evaluated over the shared constants, true when not 0.
/// True while `maximum` is false throws "attribute <name> too big: 1 (max 0)".
bool ReadBoolExpressionAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                 bool defaultValue, DeclarativeUI::SShared& shared, bool maximum);
/// x,y,w,h written "%f" each, commas without blanks.
std::string RectangleAttributeToText(const juce::Rectangle<float>& rectangle);
/// "a,b": both parts evaluated without named constants, truncated; an empty text gives (0, 0);
/// a text without a comma throws CException "int pair attribute needs two values: '<text>'".
std::pair<int, int> ParseIntPairAttribute(const std::string& text);

/// The five floats of a feedback display: the range of recent values, the shown value and
/// where the extremes lie in the history window (1 = newest).
struct FeedbackRecord
{
    float mLow = 0.0f;
    float mHigh = 0.0f;
    float mValue = 0.0f;
    float mLowAge = 0.0f;
    float mHighAge = 0.0f;

    bool operator==(const FeedbackRecord&) const = default;
};

/// What AdjustValue answers: the value to apply and whether it becomes the new drag origin.
struct AdjustedValue
{
    float mValue = 0.0f;
    bool mRestart = false;
};

/// Event types of ISlider::HandleMouseEvent (and of the features' OnMouseEvent).
enum SliderMouseEvent : int
{
    kSliderMouseDown = 0,
    kSliderMouseUp = 1,
    kSliderMouseDrag = 2,
    kSliderDoubleClick = 3,
    kSliderWheelDrag = 4,
    kSliderEnterExit = 5,
    kSliderMouseMove = 6
};

class ISlider;

/// Returns the value to its default in steps of at most 10 ms after a release.
class ISliderTimerReset : public juce::Timer
{
public:
    explicit ISliderTimerReset(ISlider& owner) : mOwner(owner) {}
    void timerCallback() override;

    ISlider& mOwner;
    int mDurationMs = 0;
    int mStepsLeft = 0;
    float mStartValue = 0.0f; ///< view space
};

/// Animates the hover amount in steps of 0.16 every 20 ms.
class ISliderTimerHover : public juce::Timer
{
public:
    explicit ISliderTimerHover(ISlider& owner) : mOwner(owner) {}
    void timerCallback() override;

    ISlider& mOwner;
    bool mRising = false;
};

class ISlider : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public ISliderAttribute
{
public:
    using ValueScaledSignal = boost::signals2::signal<void(double, double)>;
    using WheelSignal = boost::signals2::signal<void(int)>;

    /// Binds the parameters (the first is the main one) and copies the settings.
    ISlider(const std::string& name, const ISliderAttribute& settings,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ISlider(const ISlider&) = delete;
    ISlider& operator=(const ISlider&) = delete;
    /// Stops both timers first.
    ~ISlider() override;

    /// Fills the record from the element's slider attributes (each looked up on the element,
    /// then on its style). Throws CException on a bad value.
    static void ReadISliderAttributes(const XmlNode* element, DeclarativeUI::SShared& shared,
                                      ISliderAttribute& settings);

    // ---- SmartComponent and component overrides ----
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    /// Shows the main parameter, then records the reference height.
    void UpdateAfterChildrenLoading() override;
    /// Nothing: the views draw.
    void DrawComponent(juce::Graphics& g) override;
    /// "slider": the component's table plus the settings that are live attributes.
    const AttributesDescription& GetAttributesDescription() const override;

    // ---- own virtual operations, in slot order ----
    /// Stores the painted parameter index and shows that parameter.
    virtual void SetParamIdxToPaint(int index);
    virtual bool IsBipolar() const { return false; }
    /// The band of thickness `thickness` across the slider at view value `value`.
    virtual juce::Rectangle<float> GetSpanBounds(float value, float thickness) const;
    virtual void DrawSpan(juce::Graphics& /*g*/, float /*start*/, float /*span*/, juce::Colour /*base*/,
                          juce::Colour /*overlay*/, bool /*mirrored*/)
    {
    }
    /// `flags`: draw the end marks; hovered.
    virtual void DrawRange(juce::Graphics& /*g*/, float /*from*/, float /*to*/, juce::Colour /*base*/,
                           juce::Colour /*overlay*/, std::pair<bool, bool> /*flags*/)
    {
    }
    /// `paramId` (-1 none): a view that writes the value as text takes that parameter's text.
    virtual void DrawMarker(juce::Graphics& /*g*/, float /*value*/, juce::Colour /*base*/, juce::Colour /*overlay*/,
                            std::int32_t /*paramId*/)
    {
    }
    virtual void RepaintRange(float /*a*/, float /*b*/) { repaint(); }
    virtual void RepaintFeedback(const FeedbackRecord& /*previous*/, const FeedbackRecord& /*current*/) { repaint(); }
    /// DrawMarker at the record's value.
    virtual void DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour,
                              juce::Colour overlay, std::int32_t paramId);
    /// The view's own attributes; nothing here.
    virtual void SetViewAttributes(const XmlNode* /*element*/, DeclarativeUI::SShared& /*shared*/) {}
    /// `type` is a SliderMouseEvent; `paramId` arrives holding the parameter the slider would act
    /// on and may be redirected. True: consumed, the slider's own handling is skipped.
    virtual bool HandleMouseEvent(int /*type*/, const juce::MouseEvent& /*event*/, std::int32_t& /*paramId*/)
    {
        return false;
    }
    virtual bool HandleMouseWheel(const juce::MouseEvent& /*event*/, const juce::MouseWheelDetails& /*wheel*/,
                                  std::int32_t& /*paramId*/)
    {
        return false;
    }
    /// While false the composed sliders offer no mouse event to their features.
    virtual bool CanFeaturesTakeMouse() const { return true; }
    /// Value change per pixel; 1000 (or -1000, reversed) leaves it to the slider's settings.
    virtual float GetDragSensitivity(const juce::MouseEvent& /*event*/, std::int32_t /*paramId*/) { return 1000.0f; }
    virtual AdjustedValue AdjustValue(float value, float delta, std::int32_t /*paramId*/)
    {
        return {value + delta, false};
    }
    /// Rounds view value `value` as the mapping asks, sets the parameter and tells the signals;
    /// returns the value set, in view space.
    virtual float ApplyValue(float value, std::int32_t paramId, const MappingTools::PotardMapper& mapping, bool fine);
    /// The view's own hover test: the mouse over the component itself (children not counted).
    virtual bool IsViewHovered() const;
    virtual std::string_view GetViewName() const { return "slider"; }
    virtual std::string_view GetTypeName() const { return {}; }
    /// The ghost value := `value` (-1 clears it); `paramId` plays no part.
    virtual void SetGhostValue(float paramId, float value);
    /// When `index` is the painted one, the parameter's mapping becomes the slider's own.
    virtual void UpdateParamMapping(int index, std::int32_t paramId);

    // ---- IViewControlled overrides ----
    /// Shows the painted parameter's new value (and moves in the parent when asked).
    void UpdateViewFromModel(std::int32_t paramId) override;
    void ValuesHook(float a, float b) override { SetGhostValue(a, b); }
    /// The item number (plus the offset) or the mapped value in the slider's precision.
    std::string GetParamValueText(std::int32_t paramId) override;
    /// The slider's tooltip rows (GetTooltipEntries).
    void FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override;
    void OnParamIdSet(int index, std::int32_t paramId) override { UpdateParamMapping(index, paramId); }

    // ---- values ----
    /// The rows of the main parameter, the template applied; empty when "slider-tooltip" is off.
    void GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows);
    /// The item number plus the offset for a parameter with items, else the mapped value.
    float GetDisplayValue(std::int32_t paramId);
    /// The item name or the parameter's value text (with its unit when asked), or the view value
    /// written with `decimals` decimals.
    std::string GetValueText(std::int32_t paramId, bool fromParameter, bool withUnit, int decimals);
    /// ApplyValue with the own mapping (when allowed and given) or the parameter's.
    float ApplyValueForParam(float value, std::int32_t paramId, bool allowOwnMapping, bool fine);
    /// ApplyValue on the main parameter, fine off.
    void SetNormalizedValue(float value);
    /// AdjustValue (so a magnet may snap), then ApplyValueForParam; -1 is the main parameter.
    void SetAdjustedValue(float value, std::int32_t paramId);
    /// The parameter's normalised value in view space.
    float GetViewValue(std::int32_t paramId);
    /// The main parameter's default in view space.
    float GetViewValueOfDefault(std::int32_t paramId = -1);
    /// The id of the main parameter (the first bound); -1 without parameters.
    std::int32_t GetMainId();
    /// The mapping that rounds and formats: the own one when given, else the parameter's.
    const MappingTools::PotardMapper& GetEffectiveMapping(std::int32_t paramId);
    /// The id of the painted parameter.
    std::int32_t GetPaintedParamId();

    // ---- drag arithmetic ----
    void BeginDrag(const juce::MouseEvent& event, std::int32_t paramId, float viewValue);
    float DragToValue(const juce::MouseEvent& event, std::int32_t paramId, float viewValue, float sensitivity,
                      bool apply, bool restart);
    /// Pixels moved since the drag (segment) start, positive to the right or upwards.
    float GetMouseOffset(const juce::MouseEvent& event) const;
    float GetEffectiveSensitivity(const juce::MouseEvent& event, std::int32_t paramId);
    /// The parameter's MIDI-learn entry takes the mouse (a learn mode both allowed and on).
    bool IsLearnClaimingMouse(std::int32_t paramId);
    /// The MIDI-learn highlight of a parameter (the painted one for -1), as its learn entry gives
    /// it: transparent while no assignment mode applies or the slider is disabled and does not
    /// react; transparent white without parameters.
    juce::Colour GetLearnColour(std::int32_t paramId = -1);
    /// The painted parameter's learn overlay: while an assignment mode applies, the highlight is
    /// selected on `g` and true returned, so the view fills its shape in it.
    bool PaintLearnOverlay(juce::Graphics& g);

    // ---- state the views and features read ----
    bool IsHorizontal() const noexcept { return mOrientation == 1; }
    int GetDisplayMode() const noexcept { return mDisplayMode; }
    void SetDisplayMode(int mode) noexcept { mDisplayMode = mode; }
    float GetGhostValue() const noexcept { return mGhostValue; }
    float GetHoverAmount() const noexcept { return mHoverAmount; }
    int GetPaintedParamIndex() const noexcept { return mPaintedParamIndex; }
    std::int32_t GetActiveParamId() const noexcept { return mActiveParamId; }
    int GetReferenceHeight() const noexcept { return mReferenceHeight; }
    float GetPrecisionResidue() const noexcept { return mPrecisionResidue; }
    float GetLastShownValue() const noexcept { return mLastShownValue; }
    bool IsOutOfRange() const noexcept { return mOutOfRange; }
    bool IsMouseDragging() const noexcept { return mMouseDragging; }
    float GetDragStartValue() const noexcept { return mDragStartValue; }
    const ISliderTimerReset& GetResetTimer() const noexcept { return mResetTimer; }
    const ISliderTimerHover& GetHoverTimer() const noexcept { return mHoverTimer; }

    /// When set, drags never change the value.
    bool mDragDisabled = false;

protected:
    void EmitValueScaled(double paramId, double value) { Emit(mValueScaledChanged, paramId, value); }
    /// Hover fade in (true) or out.
    void StartHoverFade(bool rising);
    /// Mouse handling is off: disabled and not reacting anyway.
    bool FailsGuard() const;
    /// The cursor target after an unbounded drag; none for "clip-to-bounds".
    std::optional<juce::Point<int>> GetReleaseTarget(const juce::MouseEvent& event);

    float mDragStartValue = 0.0f;
    std::int32_t mDragParamId = -1;
    float mDragSensitivity = 0.0f;
    float mDragStartScreen = 0.0f;
    float mDragStartLocal = 0.0f;
    bool mIncremental = false;
    float mWheelDragPosition = 0.0f;
    bool mOutOfRange = false;
    float mDiscreteWheelAccumulator = 0.0f;
    int mDragEventType = kSliderMouseDrag;
    float mGhostValue = -1.0f;
    float mPrecisionResidue = 0.0f;
    ISliderTimerReset mResetTimer{*this};
    ISliderTimerHover mHoverTimer{*this};
    float mHoverAmount = 0.0f;
    bool mMouseDragging = false;
    int mReferenceHeight = 0;
    int mPaintedParamIndex = 0;
    float mLastShownValue = -1.0f;
    int mDisplayMode = 0;
    std::int32_t mActiveParamId = -1;
    int mClickThreshold = 4;
    juce::Time mLastWheelTime;

private:
    friend class ISliderTimerReset;
    friend class ISliderTimerHover;

    /// "mapping-precision" (and its fine form) into the own mapping, when given.
    void ApplyPrecisionSettings();

    std::unique_ptr<ValueScaledSignal> mValueScaledChanged = std::make_unique<ValueScaledSignal>();
    std::unique_ptr<WheelSignal> mMouseWheelMove = std::make_unique<WheelSignal>();
};

} // namespace Corvane::JuceCorvaneLib
