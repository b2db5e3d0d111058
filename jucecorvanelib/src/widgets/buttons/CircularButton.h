#pragma once

// A push button that steps a discrete parameter by a fixed number of positions per click,
// wrapping round at the ends (or stopping there) and passing over a set of skipped positions.
// It does not show the parameter: its on state is only the pressed look. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <unordered_set>

namespace Corvane::JuceCorvaneLib
{

class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    /// Throws CException when `skipped` holds more positions than the parameter has, less one.
    CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::int32_t paramId, int step, bool wrap, std::unordered_set<int> skipped);

    /// "circularbutton".
    static CircularButton* Create(const XmlNode* element, const std::string& componentName,
                                  DeclarativeUI::SShared& shared);

    /// One click's step of the parameter.
    void Step();
    /// The position a step from `current` lands on among `count`; -1 when every position the
    /// walk can reach is skipped.
    static int NextPosition(int current, int count, int step, bool wrap, const std::unordered_set<int>& skipped);

    void UpdateViewFromModel(std::int32_t) override {}
    /// The state image, then the MIDI-learn tint over it while learn highlighting applies.
    void DrawComponent(juce::Graphics& g) override;
    std::int32_t GetMainParamId() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool CreateSlot(const std::string& name) override;

    const std::unordered_set<int>& GetSkipped() const noexcept { return mSkipped; }

private:
    int mStep;
    bool mWrap;
    std::unordered_set<int> mSkipped;
};

} // namespace Corvane::JuceCorvaneLib
