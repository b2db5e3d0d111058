#include "jucecorvanelib/src/widgets/sliders/Scales.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"

#include <algorithm>
#include <functional>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::ParamListInfo;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr int kMaskItems = 4096;
constexpr int kWeightSteps = 6;

ScaleData Scale(std::uint32_t mask, std::array<std::uint8_t, 12> weights)
{
    return {mask, weights};
}

/// Every SoftBar below `parent`, depth first in child order (a child before its own children).
void CollectWeightBars(juce::Component& parent, std::vector<SoftBar*>& bars)
{
    for (juce::Component* child : parent.getChildren())
    {
        if (auto* bar = dynamic_cast<SoftBar*>(child))
            bars.push_back(bar);
        CollectWeightBars(*child, bars);
    }
}
} // namespace

const std::map<std::string, ScaleData>& ScaleTable()
{
    static const std::map<std::string, ScaleData> table = {
        {"Chromatic", Scale(4095, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6})},
        {"Major", Scale(2741, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3})},
        {"Natural Minor", Scale(1453, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1})},
        {"Harmonic Minor", Scale(2477, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3})},
        {"Melodic Minor", Scale(2733, {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3})},
        {"Lydian", Scale(2773, {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2})},
        {"Mixolydian", Scale(1717, {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1})},
        {"Dorian", Scale(1709, {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1})},
        {"Phrygian", Scale(1451, {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1})},
        {"Locrian", Scale(1387, {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1})},
        {"Major Pentatonic", Scale(661, {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1})},
        {"Minor Pentatonic", Scale(1193, {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1})},
        {"Blues", Scale(1257, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3})},
        {"Fifth", Scale(129, {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1})},
        {"Acid Trap Style", Scale(1451, {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1})},
        {"Pentacidic", Scale(1187, {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1})},
        {"All About The Bass", Scale(1451, {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1})},
        {"Fifth Cruiser", Scale(1449, {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1})},
        {"Acid Dreams", Scale(1741, {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1})},
        {"Wonky Acid", Scale(521, {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1})},
        {"Diminished", Scale(585, {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1})},
        {"Desert", Scale(1203, {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1})},
        {"Maj/Min", Scale(1177, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1})},
        {"BlueAcid", Scale(1725, {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1})},
        {"Asian Penta", Scale(661, {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1})},
        {"Contrasting Minor", Scale(1453, {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1})},
        {"Oriental", Scale(1741, {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1})},
        {"Japanese Thriller", Scale(397, {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1})},
        {"Swinggity", Scale(1257, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1})},
    };
    return table;
}

namespace
{
ParamListInfo WithRoles(ParamListInfo&& info)
{
    info.mRoleNames.insert(info.mRoleNames.begin(), {"user-scale-data", "scale-preset"});
    return std::move(info);
}
} // namespace

std::unique_ptr<Scales> Scales::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    return std::make_unique<Scales>(name, element, shared, std::move(info));
}

Scales::Scales(const std::string& name, const XmlNode* element, SShared& shared, ParamListInfo&& info)
    : SmartComponent(name),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this, WithRoles(std::move(info))),
      ISmartComponentListener(name)
{
    mNoteStates.fill(1);
    RequireParam(0);
    if (GetParameterControllerAt(0).GetItemCount() != kMaskItems)
        THROW_CEXCEPTION("[Scales] : ScaleData parameter has not a valid size.");
    if (!HasPresetParameter())
        return;
    mScaleNames = shared.GetStringListAttribute("scales-to-use", element, shared.GetStyleNode(element), ",");
    if (mScaleNames.empty())
        for (const std::string& item : GetParameterControllerAt(1).GetItemNames())
            if (item != "Custom")
                mScaleNames.push_back(item);
    for (const std::string& scale : mScaleNames)
    {
        const auto found = ScaleTable().find(scale);
        if (found == ScaleTable().end())
            THROW_CEXCEPTION("[Scales] : Scale " + scale + " does not exist");
        mScalesInUse.push_back(found->second);
    }
}

Scales::~Scales() = default;

bool Scales::HasPresetParameter() const
{
    return GetRoleParamIds().size() >= 2 && GetRoleParamIds()[1] != -1;
}

void Scales::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    for (std::size_t i = 0; i < mNoteButtons.size(); ++i)
    {
        const std::string childName = name + "_" + kScaleNoteNames[i];
        auto* button = dynamic_cast<ButtonBase*>(GetChild(childName, true));
        if (button == nullptr)
            THROW_CEXCEPTION("[Scales] : component " + childName + " is not a button.");
        mNoteButtons[i] = button;
        button->AddListener(this);
    }

    std::vector<SoftBar*> bars;
    CollectWeightBars(*this, bars);
    if (!bars.empty())
    {
        if (bars.size() != 12)
            THROW_CEXCEPTION("[Scales] : if using weights, 12 weight sliders must be defined");
        for (SoftBar* bar : bars)
        {
            IParameterController& controller = bar->GetParameterController(-1);
            if (!controller.IsDiscrete() || controller.GetItemCount() != kWeightSteps)
                THROW_CEXCEPTION("[Scales] : weights sliders must use a discrete parameter with " +
                                 std::to_string(kWeightSteps) + " values");
            bar->AddListener(this);
        }
    }
    mWeightSliders = std::move(bars);
    UpdateViewFromModel(MaskId());
}

void Scales::SetButton(int index, bool on)
{
    if (ButtonBase* button = mNoteButtons[static_cast<std::size_t>(index)])
        button->SetToggleState(on);
}

void Scales::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == MaskId())
    {
        const int mask = GetParameterControllerAt(0).GetItemIndex();
        mNoteStates[0] = 1; // C is always in the scale
        SetButton(0, true);
        for (int i = 1; i < 12; ++i)
            mNoteStates[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((mask >> i) & 1);
        const bool showingPreset = HasPresetParameter() &&
                                   GetParameterControllerAt(1).GetItemIndex() < static_cast<int>(mScalesInUse.size());
        if (!showingPreset)
            for (int i = 1; i < 12; ++i)
                SetButton(i, mNoteStates[static_cast<std::size_t>(i)] != 0);
    }
    else if (paramId != -1 && paramId == PresetId())
    {
        IParameterController& preset = GetParameterControllerAt(1);
        const int index = preset.GetItemIndex();
        if (index < static_cast<int>(mScalesInUse.size()))
        {
            const ScaleData& scale = mScalesInUse[static_cast<std::size_t>(index)];
            for (int i = 0; i < 12; ++i)
                SetButton(i, ((scale.mMask >> i) & 1u) != 0);
            for (std::size_t j = 0; j < mWeightSliders.size() && j < 12; ++j)
                mWeightSliders[j]->SetNormalizedValue(static_cast<float>(scale.mWeights[j] - 1) * 0.2f);
        }
        else
        {
            for (int i = 0; i < 12; ++i)
                SetButton(i, mNoteStates[static_cast<std::size_t>(i)] != 0);
            // A preset brings its own weights: the custom ones wait for the user's next edit.
            if (!preset.IsPresetLoading())
                for (std::size_t j = 0; j < mWeightSliders.size() && j < 12; ++j)
                    mWeightSliders[j]->SetNormalizedValue(static_cast<float>(mCustomWeights[j]) * 0.2f);
        }
    }
    repaint();
}

int Scales::NoteIndexOf(const SmartComponent* component) const
{
    const auto found = std::find(mNoteButtons.begin(), mNoteButtons.end(), component);
    return found == mNoteButtons.end() || component == nullptr ? -1 : static_cast<int>(found - mNoteButtons.begin());
}

std::uint8_t Scales::WeightOf(SoftBar& slider)
{
    float value = slider.GetParameterController(-1).GetNormalizedValue();
    if (slider.mReverse)
        value = 1.0f - value;
    return static_cast<std::uint8_t>(std::clamp(TruncateToInt32OrIndefinite(6.0 * value), 0, 5));
}

void Scales::SendNoteMask()
{
    int mask = 0;
    for (int i = 0; i < 12; ++i)
        mask += mNoteStates[static_cast<std::size_t>(i)] << i;
    GetPressEditScope().SetParamValue(MaskId(), static_cast<float>(mask) / 4095.0f, true);
}

void Scales::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    const int note = NoteIndexOf(component);
    const bool isBar = dynamic_cast<SoftBar*>(component) != nullptr;
    if (note == -1 && !isBar)
        return;
    if (note != -1 && !HasPresetParameter())
    {
        mNoteStates[static_cast<std::size_t>(note)] = mNoteButtons[static_cast<std::size_t>(note)]->GetToggleState() ? 1 : 0;
        SendNoteMask();
        return;
    }
    if (!HasPresetParameter())
        return;
    // The edit is read first: turning the preset to the custom scale shows the stored notes and
    // weights again, which must already be the edited ones.
    for (std::size_t i = 0; i < 12; ++i)
        if (mNoteButtons[i] != nullptr)
            mNoteStates[i] = mNoteButtons[i]->GetToggleState() ? 1 : 0;
    for (std::size_t j = 0; j < mWeightSliders.size() && j < 12; ++j)
        mCustomWeights[j] = WeightOf(*mWeightSliders[j]);
    GetPressEditScope().SetParamValue(PresetId(), mCustomPresetValue, false);
    SendNoteMask();
}

void Scales::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    const auto bar = std::find(mWeightSliders.begin(), mWeightSliders.end(), component);
    if (bar != mWeightSliders.end())
    {
        const auto j = static_cast<std::size_t>(bar - mWeightSliders.begin());
        if (j < 12)
            mCustomWeights[j] = WeightOf(**bar);
        return;
    }
    const int note = NoteIndexOf(component);
    if (note == -1 || HasPresetParameter())
        return;
    // Dragging across the keyboard paints the dragged button's state over the notes passed.
    const juce::Point<int> at = getLocalPoint(component, event.getPosition());
    // The component under the point (the topmost child) decides: a key lying over another wins.
    // A hit on a part inside a key counts as that key.
    int target = -1;
    for (juce::Component* hit = getComponentAt(at); hit != nullptr && hit != this && target == -1;
         hit = hit->getParentComponent())
    {
        for (int i = 0; i < 12 && target == -1; ++i)
        {
            if (mNoteButtons[static_cast<std::size_t>(i)] == hit)
            {
                target = i;
            }
        }
    }
    if (target == -1 || target == note)
        return;
    const bool state = mNoteButtons[static_cast<std::size_t>(note)]->GetToggleState();
    if (mNoteButtons[static_cast<std::size_t>(target)]->GetToggleState() == state)
        return;
    mNoteStates[static_cast<std::size_t>(target)] = state ? 1 : 0;
    SendNoteMask();
}

void Scales::onSmartComponentDeleted(SmartComponent* component)
{
    mNoteButtons.fill(nullptr);
    // A deleted bar must not be written by later updates.
    mWeightSliders.erase(std::remove(mWeightSliders.begin(), mWeightSliders.end(), component), mWeightSliders.end());
}

} // namespace Corvane::JuceCorvaneLib
