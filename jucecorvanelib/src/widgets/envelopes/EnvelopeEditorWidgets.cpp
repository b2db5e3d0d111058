/*
 * Maps XML tags to functions that build envelope widgets and registers them with a UIBuilder. The
 * editor tags share one template, which resolves the element's parameters, constructs the editor
 * with their ids and then hands it the parameter names and the element. The drawing-tool tags
 * instantiate that same template with MsegRegenDrawingFeature around the plain editor class, while
 * the preset browser goes through its own Create.
 */
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditorWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/MsegPresetBrowser.h"
#include "jucecorvanelib/src/widgets/envelopes/MsegRegenDrawingFeature.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Every envelope editor is built alike: its parameter list, then its attributes with the
/// list's names, which bind the roles.
template <class Editor>
DeclarativeUI::SmartComponent* CreateEditor(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                            const std::string& title, bool&)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    // The ids go in at construction and the names follow in SetAttributes, both from the same
    // ParametersAttributes.
    auto editor = std::make_unique<Editor>(title, shared.mParameterControllerGenerator, parameters.mParamIds);
    editor->SetAttributes(parameters.mParamNames, element, shared);
    // The unique_ptr frees the editor if SetAttributes throws; from here on the caller holds the
    // raw pointer.
    return editor.release();
}

DeclarativeUI::SmartComponent* CreatePresetBrowser(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                   const std::string& title, bool&)
{
    return MsegPresetBrowser::Create(element, title, builder.GetShared());
}
} // namespace

void AddEnvelopeEditorWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators(
        {{"msegpresetbrowser", &CreatePresetBrowser},
         {"multisegment", &CreateEditor<BasicMultiPointEnvelopEditor>},
         {"loopablemultisegment", &CreateEditor<LoopableMultipointEnvelopEditor>},
         {"regen-drawing_multisegment", &CreateEditor<MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>>},
         {"regen-drawing_loopablemultisegment", &CreateEditor<MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>>}});
}

} // namespace Corvane::JuceCorvaneLib
