#pragma once

// The widget editor window's content: the root of its declarative GUI, which switches between
// the template catalog and the definition editor with two buttons. Message thread.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib::Debug
{

class WidgetEditorWindow;
class WidgetEditorAdvancedPanel;
class WidgetEditorCatalogPanel;

class WidgetEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    WidgetEditor(WidgetEditorWindow* window, IPresetManager* context);
    ~WidgetEditor() override;

    /// Once the window's GUI is built: finds the two buttons and the two panel components
    /// (CException "Component \"<name>\" not found." for a missing one), makes and initialises
    /// both panels and shows the catalog.
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// Shows the catalog (true) or the definition editor (false), hiding the other.
    void ShowCatalog(bool catalog);

    WidgetEditorAdvancedPanel* GetAdvancedPanel() const noexcept { return mAdvanced.get(); }
    WidgetEditorCatalogPanel* GetCatalogPanel() const noexcept { return mCatalog.get(); }
    WidgetEditorWindow* GetWindow() const noexcept { return mWindow; }
    /// The builder of the GUI (not owned; the window's), whose registry the panels search.
    void SetBuilder(DeclarativeUI::UIBuilder* builder) noexcept { mBuilder = builder; }
    DeclarativeUI::UIBuilder* GetBuilder() const noexcept { return mBuilder; }
    DeclarativeUI::SmartComponent* GetTemplatesButton() const noexcept { return mTemplatesButton; }
    DeclarativeUI::SmartComponent* GetEditorButton() const noexcept { return mEditorButton; }

private:
    DeclarativeUI::SmartComponent* mTemplatesButton = nullptr;
    DeclarativeUI::SmartComponent* mEditorButton = nullptr;
    std::unique_ptr<WidgetEditorAdvancedPanel> mAdvanced;
    std::unique_ptr<WidgetEditorCatalogPanel> mCatalog;
    WidgetEditorWindow* mWindow;
    IPresetManager* mContext;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
};

} // namespace Corvane::JuceCorvaneLib::Debug
