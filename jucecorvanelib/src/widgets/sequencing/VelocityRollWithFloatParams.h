#pragma once

// The velocity roll ("velocityroll"): the float roll's parameters shown as one velocity slider
// per step and voice (descendants "<name>_Slider_S<s>_I<v>"), each shown while its voice holds
// a note, as wide as the note and coloured by its velocity. Clicking a slider selects its voice;
// dragging one of the highlighted sliders moves them all. Message thread only.

#include "jucecorvanelib/src/widgets/sequencing/RivozRollWithFloatParams.h"

namespace Corvane::JuceCorvaneLib
{

class ISlider;

class VelocityRollWithFloatParams : public RivozRoll, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kTag = "velocityroll";

    VelocityRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                DeclarativeUI::ParamListInfo&& parameters, std::int32_t steps, std::int32_t voices,
                                bool edit, const ParamLayout& layout);
    ~VelocityRollWithFloatParams() override;

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /// The track length only: the notes belong to the sliders' parameters.
    void PushToParameters() override;
    juce::Colour GetNoteColour(float value) const override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Finds every slider ("Missing sliders" when one is absent or no ISlider).
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// (-1, -1) clears the highlights; otherwise the slider of (step, voice) joins them.
    void SetEditedNote(std::int32_t step, std::int32_t voice);
    void HighlightSlider(std::int32_t step, std::int32_t voice);
    void ClearSliderHighlights();

    const std::vector<ISlider*>& GetSliders() const noexcept { return mSliders; }
    const std::vector<std::pair<std::int32_t, std::int32_t>>& GetHighlighted() const noexcept { return mHighlighted; }

private:
    void LayoutSlider(std::int32_t index);
    int IndexOf(const DeclarativeUI::SmartComponent* component) const;
    /// The highlighted sliders other than the pressed one, in highlight order.
    std::vector<ISlider*> Followers(const DeclarativeUI::SmartComponent* pressed) const;
    /// Gives each follower the event at its start position plus the pointer's travel.
    void Forward(const DeclarativeUI::SmartComponent* pressed, const juce::MouseEvent& event, bool up);

    ParamLayout mLayout;
    std::vector<ISlider*> mSliders;
    std::vector<std::pair<std::int32_t, std::int32_t>> mHighlighted;
    bool mForwarding = false;
    std::vector<juce::Point<float>> mStartPositions;
    boost::signals2::signal<void(int, int)> mNoteChanged;
};

} // namespace Corvane::JuceCorvaneLib
