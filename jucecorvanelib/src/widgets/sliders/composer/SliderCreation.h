#pragma once

// The steps every composed slider's factory shares, kept out of the template.

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup;
class ISlider;

/// The element's parameters ("param" names the main one), the main parameter put first: when
/// the list is empty or starts with another id, the main id goes in front with an empty title
/// (so ids and titles stay parallel), also when it is listed further down.
DeclarativeUI::ParametersAttributes ReadSliderParameters(const XmlNode* element, const std::string& name,
                                                         DeclarativeUI::SShared& shared);
/// Puts the main parameter first, as ReadSliderParameters does.
void PutMainParameterFirst(DeclarativeUI::ParametersAttributes& parameters);

/// The bindings of a constructed slider: its controlled-widget attributes (the id list stays
/// the one it was built with), its MIDI links and its tooltip registration.
void BindSlider(ISlider& slider, const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                DeclarativeUI::SShared& shared, const DeclarativeUI::ParametersAttributes& parameters);

/// Marks the first row of `paramId` (none when it is -1 or has no row).
void MarkActiveRow(std::vector<DeclarativeUI::ParamInfoRow>& rows, std::int32_t paramId) noexcept;

} // namespace Corvane::JuceCorvaneLib
