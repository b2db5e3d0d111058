/*
 * Gives the editor's panels a shared way to find GUI components by name and to open and close
 * themselves. Lookups go through the builder of the owning WidgetEditor, and the throwing variants
 * report a missing name as a CException. Init stores the side panel, which Show then closes on
 * each call.
 */
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorPanel.h"

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

namespace Corvane::JuceCorvaneLib::Debug
{

namespace
{
constexpr const char* kSource = "debug/WidgetEditorPanel";
}

WidgetEditorPanel::WidgetEditorPanel(IPresetManager* context, DeclarativeUI::SmartComponent* panel,
                                     WidgetEditor* editor)
    : DeclarativeUI::ISmartComponentListener("Widget Editor Catalog Listener"), mModuleName(Debug::GetModuleName()),
      mContext(context), mPanel(panel), mEditor(editor)
{
}

void WidgetEditorPanel::ThrowNotFound(const std::string& name, int line)
{
    throw CException("Component \"" + name + "\" not found.", kSource, line);
}

DeclarativeUI::SmartComponent* WidgetEditorPanel::FindComponentOrNull(const std::string& name) const
{
    // The builder is fetched on each lookup and not stored. No editor, no builder and an unknown
    // name all give null, which the callers turn into an exception.
    DeclarativeUI::UIBuilder* builder = mEditor != nullptr ? mEditor->GetBuilder() : nullptr;
    return builder != nullptr ? builder->FindComponent(name) : nullptr;
}

DeclarativeUI::SmartComponent& WidgetEditorPanel::FindComponent(const std::string& name) const
{
    DeclarativeUI::SmartComponent* component = FindComponentOrNull(name);
    if (component == nullptr)
        ThrowNotFound(name);
    return *component;
}

void WidgetEditorPanel::Init()
{
    mSidePanel = &FindComponent("side-panel");
}

void WidgetEditorPanel::Show(bool show)
{
    // The side panel closes whether this panel is being shown or hidden. Before Init has run the
    // pointer is null and this step is skipped.
    if (mSidePanel != nullptr)
        mSidePanel->CloseComponent();
    if (mPanel == nullptr)
        return;
    if (show)
        mPanel->OpenComponent();
    else
        mPanel->CloseComponent();
}

} // namespace Corvane::JuceCorvaneLib::Debug
