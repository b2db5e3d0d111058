#pragma once

// A step pattern over toggle buttons ("rhythmic-pattern-editor"): every Button below the editor
// is a step; the pattern lives in one 17-byte data parameter (byte 0 the number of active
// steps, bytes 1 to 16 the steps), the number of active steps in a discrete parameter whose
// value names are integers. Steps beyond the length are disabled. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;

class RhythmicPatternEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr std::size_t kPatternBytes = 17;
    static constexpr std::size_t kMaxSteps = kPatternBytes - 1;
    enum Role : int
    {
        kPattern = 0,
        kLength = 1
    };
    using Pattern = std::array<std::uint8_t, kPatternBytes>;

    RhythmicPatternEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          DeclarativeUI::ParamListInfo&& info);
    ~RhythmicPatternEditor() override;

    static RhythmicPatternEditor* Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared);

    /// The Buttons below the editor, depth first, become the steps (at most 16).
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    const Pattern& GetPattern() const noexcept { return mPattern; }
    const std::vector<Button*>& GetSteps() const noexcept { return mSteps; }
    const std::vector<std::uint8_t>& GetLengthChoices() const noexcept { return mLengthChoices; }

private:
    class StepListener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        StepListener(RhythmicPatternEditor& editor, const std::string& name)
            : ISmartComponentListener(name), mEditor(editor)
        {
        }
        void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&) override;

    private:
        RhythmicPatternEditor& mEditor;
    };

    void OnStepClicked(SmartComponent* component);
    void CollectSteps(SmartComponent& parent);
    std::int32_t RoleId(Role role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    void WritePattern(bool asEdit);
    void UpdateStepsEnabled();
    /// The block, the steps' states and which steps are enabled, from the pattern parameter.
    void ReadPattern();

    StepListener mListener;
    std::vector<Button*> mSteps;
    std::vector<std::uint8_t> mLengthChoices;
    Pattern mPattern{};
};

} // namespace Corvane::JuceCorvaneLib
