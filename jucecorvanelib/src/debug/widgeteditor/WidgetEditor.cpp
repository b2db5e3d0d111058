/*
 * Connects two buttons of a built GUI to the two panels they bring up. InitAfterAllGUILoaded finds
 * its components through mBuilder, so SetBuilder has to come first. It then creates the panels and
 * registers this object with the buttons. From there a click arrives in onSmartComponentClicked,
 * which compares pointers and leaves the switch to ShowCatalog.
 */
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorWindow.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <array>

namespace Corvane::JuceCorvaneLib::Debug
{

WidgetEditor::WidgetEditor(WidgetEditorWindow* window, IPresetManager* context)
    : DeclarativeUI::SmartComponent("Widget Editor Panel"),
      DeclarativeUI::ISmartComponentListener("Widget Editor Panel Listener"), mWindow(window), mContext(context)
{
}

WidgetEditor::~WidgetEditor()
{
    // The advanced panel's destructor still reaches into its code boxes, so the panels go here,
    // before the SmartComponent base is torn down.
    mCatalog.reset();
    mAdvanced.reset();
}

void WidgetEditor::InitAfterAllGUILoaded()
{
    DeclarativeUI::UIBuilder* builder = mBuilder;
    const std::array<const char*, 4> names = {"open-templates-panel-button", "open-advanced-editor-panel-button",
                                              "advanced-editor-panel", "catalog-panel"};
    std::array<DeclarativeUI::SmartComponent*, 4> found{};
    for (std::size_t i = 0; i < names.size(); ++i)
        found[i] = builder != nullptr ? builder->FindComponent(names[i]) : nullptr;
    // Checked before any member is set, so a missing name throws with no panel made and no
    // listener added. Without a builder the first name is the one reported.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (found[i] == nullptr)
            throw CException(std::string("Component \"") + names[i] + "\" not found.", "debug/WidgetEditor", 18);
    mTemplatesButton = found[0];
    mEditorButton = found[1];

    mAdvanced = std::make_unique<WidgetEditorAdvancedPanel>(mContext, found[2], this);
    mAdvanced->Init();
    mCatalog = std::make_unique<WidgetEditorCatalogPanel>(mContext, found[3], this, 4, 8, 20);
    mCatalog->Init();

    mTemplatesButton->AddListener(this);
    mEditorButton->AddListener(this);
    ShowCatalog(true);
}

void WidgetEditor::ShowCatalog(bool catalog)
{
    // The panels exist only after InitAfterAllGUILoaded; until then a call changes nothing.
    if (mCatalog == nullptr || mAdvanced == nullptr)
        return;
    if (catalog)
    {
        mCatalog->Show(true);
        mAdvanced->Show(false);
    }
    else
    {
        mAdvanced->Show(true);
        mCatalog->Show(false);
    }
}

void WidgetEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mTemplatesButton)
        ShowCatalog(true);
    else if (component == mEditorButton)
        ShowCatalog(false);
}

} // namespace Corvane::JuceCorvaneLib::Debug
