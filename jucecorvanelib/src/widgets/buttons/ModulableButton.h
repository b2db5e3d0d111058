#pragma once

// A parameter button that can also be a modulation destination. Beside its own on/off
// parameter it binds an on/off modulation amount (entry 1), which the modulation manager
// rebinds to the selected source's amount, and optionally a four-state feedback parameter
// (entry 2: off, off under an assignment source, on under an assignment source, on). While
// the selected source modulates it, a click toggles the amount instead of the parameter.
// Message thread only.

#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"
#include "jucecorvanelib/src/widgets/buttons/ModulationManagerDest.h"

namespace Corvane::JuceCorvaneLib
{

class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    /// Throws CException for fewer than two ids, an amount that is not a two-step parameter or
    /// a feedback that is not a four-step one.
    ModulableButton(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::int32_t>& paramIds);
    ~ModulableButton() override;

    /// "modbutton".
    static ModulableButton* Create(const XmlNode* element, const std::string& componentName,
                                   DeclarativeUI::SShared& shared);

    /// Amount on becomes off and off becomes on, written as a plain value with no begin/end edit.
    void ToggleModulation();

    int GetModAmountParamIndex() override { return 1; }
    int GetSecondaryParamIndex() override { return -1; }
    int GetAssignedParamIndex() override { return -1; }
    void SetDestinationIndex(std::uint64_t) override {}
    float GetNeutralModAmount() override { return 0.0f; }
    void SetHasModulation(bool hasModulation) override;

    void UpdateViewFromModel(std::int32_t paramId) override;
    void FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;

    bool HasModulation() const noexcept { return mHasModulation; }
    int GetFeedbackState() const noexcept { return mFeedbackState; }
    juce::Colour GetModulationColour() const noexcept { return mModulationColour; }

private:
    bool AmountIsOn();
    void UpdateEnablement();

    bool mHasModulation = false;
    bool mHasFeedback = false;
    juce::Colour mModulationColour{0xFFE88723u};
    boost::signals2::signal<void(int)> mHasModulationSignal;
    int mFeedbackState = 0;
};

} // namespace Corvane::JuceCorvaneLib
