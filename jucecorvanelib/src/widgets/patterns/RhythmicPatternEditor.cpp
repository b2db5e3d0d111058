#include "jucecorvanelib/src/widgets/patterns/RhythmicPatternEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The whole text as a base-10 integer.
bool ReadInteger(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}
constexpr const char* kRhythmicPatternEditorSource = "jucecorvanelib/src/widgets/RhythmicPatternEditor";

} // namespace

RhythmicPatternEditor::RhythmicPatternEditor(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             DeclarativeUI::ParamListInfo&& info)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, DeclarativeUI::WithRoleNames(std::move(info), {"pattern", "length"})),
      mListener(*this, name + "_Listener")
{
    RequireParam(kPattern);
    const std::string prefix = "[RhythmicPatternEditor] " + name;
    if (!GetParameterController(RoleId(kPattern)).IsData())
        throw CException(prefix + ": needs to have a data parameter", kRhythmicPatternEditorSource, __LINE__);
    const std::int32_t lengthId = RoleId(kLength);
    if (lengthId < 0 || !GetParameterController(lengthId).IsDiscrete())
        throw CException(prefix + ": needs to have a discrete parameter for the pattern length",
                         kRhythmicPatternEditorSource, __LINE__);
    for (const std::string& item : GetParameterController(lengthId).GetItemNames())
    {
        long value = 0;
        if (!ReadInteger(item, value))
            throw CException(prefix + ": the length parameter must have integer discrete values",
                             kRhythmicPatternEditorSource, __LINE__);
        mLengthChoices.push_back(static_cast<std::uint8_t>(value));
    }
}

RhythmicPatternEditor::~RhythmicPatternEditor()
{
    for (Button* step : mSteps)
        step->RemoveListener(&mListener);
}

RhythmicPatternEditor* RhythmicPatternEditor::Create(const XmlNode* element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    return std::make_unique<RhythmicPatternEditor>(name, shared.mParameterControllerGenerator, std::move(info))
        .release();
}

void RhythmicPatternEditor::CollectSteps(SmartComponent& parent)
{
    for (int i = 0; i < parent.GetNumChildRecords(); ++i)
    {
        SmartComponent* child = parent.GetChildAt(i);
        if (child == nullptr)
            continue;
        if (auto* button = dynamic_cast<Button*>(child); button != nullptr && mSteps.size() < kMaxSteps)
        {
            mSteps.push_back(button);
            button->AddListener(&mListener);
        }
        CollectSteps(*child);
    }
}

void RhythmicPatternEditor::UpdateAfterChildrenLoading()
{
    CollectSteps(*this);
    ReadPattern();
}

void RhythmicPatternEditor::ReadPattern()
{
    const std::span<const std::uint8_t> data = GetParameterController(RoleId(kPattern)).GetDataView();
    // A longer value than the block is cut to the block.
    const std::size_t length = std::min(data.size(), kPatternBytes);
    std::copy_n(data.begin(), length, mPattern.begin());
    for (std::size_t i = 0; i < std::min(length, mSteps.size()); ++i)
        mSteps[i]->SetToggleState(mPattern[1 + i] == 1);
    UpdateStepsEnabled();
}

void RhythmicPatternEditor::StepListener::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    mEditor.OnStepClicked(component);
}

void RhythmicPatternEditor::OnStepClicked(SmartComponent* component)
{
    const auto found = std::find(mSteps.begin(), mSteps.end(), component);
    if (found == mSteps.end())
        return;
    const auto i = static_cast<std::size_t>(found - mSteps.begin());
    mPattern[1 + i] = (*found)->GetToggleState() ? 1 : 0;
    if (i < mPattern[0])
        WritePattern(true);
}

void RhythmicPatternEditor::WritePattern(bool asEdit)
{
    const std::int32_t id = RoleId(kPattern);
    const auto write = [this, id] { SetParamData(id, mPattern, false); };
    if (asEdit)
        GetPressEditScope().Edit(id, write);
    else
        write();
}

void RhythmicPatternEditor::UpdateStepsEnabled()
{
    for (std::size_t i = 0; i < mSteps.size(); ++i)
        mSteps[i]->setEnabled(i < mPattern[0]);
}

void RhythmicPatternEditor::UpdateViewFromModel(std::int32_t paramId)
{
    const std::int32_t patternId = RoleId(kPattern);
    const std::int32_t lengthId = RoleId(kLength);
    if (paramId == patternId)
    {
        ReadPattern();
        const auto choice = std::find(mLengthChoices.begin(), mLengthChoices.end(), mPattern[0]);
        if (choice == mLengthChoices.end())
            SetParamValue(lengthId, 1.0f, true);
        else
            SetParamStep(lengthId, static_cast<int>(choice - mLengthChoices.begin()), true);
    }
    else if (paramId == lengthId)
    {
        const int k = GetParameterController(lengthId).GetItemIndex();
        if (k < 0 || static_cast<std::size_t>(k) >= mLengthChoices.size())
            return;
        const std::uint8_t c = mLengthChoices[static_cast<std::size_t>(k)];
        if (c == mPattern[0])
            return;
        mPattern[0] = c;
        WritePattern(false);
        UpdateStepsEnabled();
    }
}

} // namespace Corvane::JuceCorvaneLib
