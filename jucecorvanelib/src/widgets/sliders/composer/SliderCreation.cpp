/*
 * Holds the steps around a slider's construction that do not depend on its class. Parameters are
 * read and reordered first, because their id list is a constructor argument; binding then needs
 * the finished slider. Row marking runs later, each time tooltip rows are filled.
 */
#include "jucecorvanelib/src/widgets/sliders/composer/SliderCreation.h"

#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

ParametersAttributes ReadSliderParameters(const XmlNode* element, const std::string& name, SShared& shared)
{
    ParametersAttributes parameters = GetParametersAttributes(element, name, shared, "param");
    PutMainParameterFirst(parameters);
    return parameters;
}

// Leaves at least one id in the list, which the composer's factory relies on when it takes
// front(). With main id 7, {3, 7} becomes {7, 3, 7}: the later entry stays.
void PutMainParameterFirst(ParametersAttributes& parameters)
{
    std::vector<std::int32_t>& ids = parameters.mParamIds;
    if (!ids.empty() && ids.front() == parameters.mParamId)
    {
        return;
    }
    ids.insert(ids.begin(), parameters.mParamId);
    parameters.mParamNames.insert(parameters.mParamNames.begin(), std::string());
}

void BindSlider(ISlider& slider, const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                SShared& shared, const ParametersAttributes& parameters)
{
    slider.SetIViewControlledAttributes(element, name, shared, parameters, &slider, false);
    MidiAssignable::Init(slider, midi, &slider);
    ParamTooltipManager::AddComponent(&slider, slider, shared.mParamTooltipManager, parameters);
}

void MarkActiveRow(std::vector<ParamInfoRow>& rows, std::int32_t paramId) noexcept
{
    // Without this exit, a row whose own id is -1 would be marked.
    if (paramId == -1)
    {
        return;
    }
    const auto row = std::find_if(rows.begin(), rows.end(), [paramId](const ParamInfoRow& r) { return r.mParamId == paramId; });
    if (row != rows.end())
    {
        row->mHighlighted = true;
    }
}

} // namespace Corvane::JuceCorvaneLib
