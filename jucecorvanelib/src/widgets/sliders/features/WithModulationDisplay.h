#pragma once

// The modulation range on a slider that is a modulation destination: the span over which the
// selected source moves the slider's parameter, drawn from the base value, and the editing of
// that amount by dragging the slider with the amount modifiers. The amount lives in the
// parameter titled "mod-amount" (0.5: no modulation); "mod-activated" dims the range while the
// routing is off. The modulation manager drives it through ModulationManagerDest: the widget's
// destination index, the rebinding of the amount to the selected source, and whether that
// source modulates the widget. The live modulated value can show as feedback at the same time.

#include "jucecorvanelib/src/widgets/buttons/ModulationManagerDest.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithFeedback.h"

#include <boost/signals2.hpp>

#include <optional>

namespace Corvane::JuceCorvaneLib
{

class WithModulationDisplay : public WithFeedback, public ModulationManagerDest
{
public:
    /// The amount that means no modulation.
    static constexpr float kNeutralAmount = 0.5f;
    /// One pixel of mouse travel changes the amount by this much.
    static constexpr float kAmountSensitivity = 1.0f / 375.0f;

    /// What Draw hands to the view's span drawing.
    struct ModulationSpan
    {
        float mStart = 0.0f;
        float mLength = 0.0f;
        juce::Colour mColour;
        bool mMirrored = false;
    };

    /// The feedback entries, then the modulation ones.
    static void DescribeAttributes(AttributesDescription& description);
    /// The feedback's reading first; "mod-amount" is required. Registers "HasModulation" and the
    /// six slots, then assigns when "mod-assign-always-on" asks.
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    void Draw(juce::Graphics& g);
    /// Redirects a gesture with the amount modifiers to the amount; never claims an event.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);
    float GetDragSensitivity(const juce::MouseEvent& event, int paramId);
    /// The amount sticks at no modulation and where the range reaches an end of the scale.
    AdjustedValue AdjustValue(float value, float delta, int paramId);
    void GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows);
    void UpdateViewFromModel(std::int32_t paramId);

    /// The base of the drawn range: the main parameter's value as shown.
    virtual float GetModulatedValue();
    /// The drawn length of a signed amount; unchanged here.
    virtual float ScaleModulationLength(float length);

    // ---- ModulationManagerDest ----
    int GetModAmountParamIndex() override { return mAmountIndex; }
    /// The "mod-activated" entry (-1 for none).
    int GetSecondaryParamIndex() override { return mActivatedIndex; }
    int GetAssignedParamIndex() override { return mAssignedIndex; }
    /// Also moves the feedback window when "use-dest-index-as-feedback-offset" is set.
    void SetDestinationIndex(std::uint64_t index) override;
    float GetNeutralModAmount() override { return kNeutralAmount; }
    void SetHasModulation(bool hasModulation) override { SetAssigned(hasModulation); }

    /// Shows (or hides) the routing of the selected source.
    void SetAssigned(bool assigned);
    void SetAmountBipolar(bool bipolar);
    /// The range Draw shows now; none while nothing is drawn for the modulation.
    std::optional<ModulationSpan> GetModulationSpan();
    std::int32_t GetAmountId();
    /// The amount as shown (inverted on a reversed slider).
    float GetAmount();
    /// No activation parameter, or its value (as shown) above 0.5.
    bool IsActive();

    juce::Colour mModColour{0xFFE88723u};
    juce::Colour mInactiveColour{0xFFA0A0A0u};
    juce::Colour mNoAmountColour{0xFFA0A0A0u};
    juce::Colour mHoverColour{0x00FFFFFFu};
    int mAmountClick = 0;
    int mBaseClick = juce::ModifierKeys::shiftModifier;
    bool mModReverse = false;
    bool mShowEmptyAmount = false;
    bool mUseDestIndexAsFeedbackOffset = false;
    float mRangeMultiplier = 1.0f;
    float mDeadZone = 0.075f;
    int mAmountIndex = -1;
    int mActivatedIndex = -1;
    bool mAssigned = false;
    bool mAmountBipolar = false;
    bool mAssignAlwaysOn = false;
    float mLastAmount = kNeutralAmount;
    bool mLastActive = false;
    bool mShowSliderWhenAssigning = false;

private:
    /// The signed amount: 2a - 1, negated by "mod-reverse"; 0 is no modulation.
    float SignedAmount();
    void ApplyDisplayMode();
    void EmitHasModulation(bool has) { mHasModulationSignal(has ? 1 : 0); }
    void RegisterSlots();

    boost::signals2::signal<void(int)> mHasModulationSignal;
};

} // namespace Corvane::JuceCorvaneLib
