#include "jucecorvanelib/src/widgets/actions/WidgetActions.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/actions/AnimatedLayout.h"
#include "jucecorvanelib/src/widgets/actions/Animation.h"
#include "jucecorvanelib/src/widgets/actions/ClickAndDragSelector.h"
#include "jucecorvanelib/src/widgets/actions/ComponentAnimator.h"
#include "jucecorvanelib/src/widgets/actions/GroupVoiceManager.h"
#include "jucecorvanelib/src/widgets/actions/KnobMover.h"
#include "jucecorvanelib/src/widgets/actions/Layout.h"
#include "jucecorvanelib/src/widgets/actions/ModulationManager.h"
#include "jucecorvanelib/src/widgets/actions/MouseBoundsScroll.h"
#include "jucecorvanelib/src/widgets/actions/MultiEnvAutoZoom.h"
#include "jucecorvanelib/src/widgets/actions/MultipleStepComponentAnimator.h"
#include "jucecorvanelib/src/widgets/actions/TabbedGroupControllers.h"
#include "jucecorvanelib/src/widgets/actions/CopySelector.h"
#include "jucecorvanelib/src/widgets/actions/ExclusiveComboboxValue.h"
#include "jucecorvanelib/src/widgets/actions/ParamBlockSelector.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
DeclarativeUI::ISmartComponentListener* CreateLayout(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title)
{
    auto* layout = new Layout(title, Layout::GetLayoutAttribute(element, title, builder.GetShared()));
    builder.AddLayout(layout);
    return layout;
}

DeclarativeUI::ISmartComponentListener* CreateAnimatedLayout(DeclarativeUI::UIBuilder& builder,
                                                             const XmlNode* element, const std::string& title)
{
    AnimatedLayout* layout = AnimatedLayout::Create(element, title, builder.GetShared());
    builder.AddLayout(layout);
    return layout;
}

DeclarativeUI::ISmartComponentListener* CreateGroupVoiceManager(DeclarativeUI::UIBuilder& builder,
                                                                const XmlNode* element, const std::string& title)
{
    return GroupVoiceManager::Create(element, title, builder.GetPresetManager(), builder.GetShared());
}
} // namespace

void AddActionsWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddActionCreators({
        {"animated-layout", &CreateAnimatedLayout},
        {"animation", &DeclarativeUI::UIBuilder::CreateActionOnComponent<Animation>},
        {"click_and_drag_selector", &DeclarativeUI::UIBuilder::CreateActionOf<ClickAndDragSelector>},
        {"component-animator", &DeclarativeUI::UIBuilder::CreateActionOf<ComponentAnimator>},
        {"groupvoicemanager", &CreateGroupVoiceManager},
        {"knob-mover", &DeclarativeUI::UIBuilder::CreateActionOnComponent<KnobMover>},
        {"layout", &CreateLayout},
        {"modulationmanager", &DeclarativeUI::UIBuilder::CreateActionOf<ModulationManager>},
        {"mouseboundsscroll", &DeclarativeUI::UIBuilder::CreateActionOf<MouseBoundsScroll>},
        {"ms-component-animator", &DeclarativeUI::UIBuilder::CreateActionOf<MultipleStepComponentAnimator>},
        {"multienvautozoom", &DeclarativeUI::UIBuilder::CreateActionOf<MultiEnvAutoZoom>},
        {"resizable_tabbed_group", &CreateResizableTabbedGroupAction},
        {"sliding_tabbed_group", &CreateSlidingTabbedGroupAction},
        {"tabbed_group", &CreateTabbedGroupAction},
    });
    // Parameter blocks and linked parameters over copy icons, combo boxes and envelope editors.
    builder.AddActionCreators({
        {"copyselector", &DeclarativeUI::UIBuilder::CreateActionOf<CopySelector>},
        {"exclusive_combobox", &DeclarativeUI::UIBuilder::CreateActionOf<ExclusiveComboboxValue>},
        {"param_block_selector", &DeclarativeUI::UIBuilder::CreateActionOf<ParamBlockSelector>},
    });
}

} // namespace Corvane::JuceCorvaneLib
