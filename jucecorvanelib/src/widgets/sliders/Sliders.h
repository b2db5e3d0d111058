#pragma once

// The slider factory: one slider element -> one composed slider (a view and a feature bundle
// chosen by keyword), and the slider rows of the builder's tag table.

#include "basictools/xml/XmlTools.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI
class IMidiAssignmentLookup;
class ISlider;

/// The slider of `element`. The view word is the tag, or under the tag "slider" its "view"
/// attribute; the type word is its "type" attribute (both looked up on the element, then on
/// its predefined style, constants substituted). An empty type or "slider" chooses the view's
/// NoFeature class. Throws CException "ISlider: view unknown:'<view>'" (no type) or
/// "ISlider: slider unknown. view:'<view>', type='<type>'"; the errors of the slider's own
/// set-up pass unchanged. With the used-components switch on, "ISlider" and "<type>_<view>"
/// (the view alone without a type) are recorded.
std::unique_ptr<ISlider> CreateSlider(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                                      DeclarativeUI::SShared& shared);

/// The slider family's rows: "slider" and the word of every other enabled view, and the
/// stand-alone sliders, joystick and scales (AddStandAloneSliderWidgetCreators).
void AddSlidersWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
