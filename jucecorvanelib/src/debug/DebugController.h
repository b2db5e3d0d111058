#pragma once

// The content of the debug tool window: Alt-click picks an editor component for the mover and
// the parameter editor, the log-level editor changes a category's threshold, and three buttons
// rebuild the GUI, show the repainted zones and open the widget editor.

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/debug/DebugComponentEditor.h"
#include "jucecorvanelib/src/debug/LogLevelEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorWindow.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
}

namespace Corvane::JuceCorvaneLib::Debug
{

class DebugController : public ISmartComponentListener, public SmartComponent, public juce::Timer
{
public:
    DebugController(IPresetManager* presetManager, bool openWidgetEditor);
    ~DebugController() override;
    DebugController(const DebugController&) = delete;
    DebugController& operator=(const DebugController&) = delete;

    /// Its own buttons, and with Alt any watched component: picks it (the same one again drops
    /// it 20 ms later).
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    /// The picked component going away leaves no selection.
    void onSmartComponentDeleted(SmartComponent* component) override;
    void UpdateChildrenBounds() override;
    void timerCallback() override;

    /// Drops the selection: flags cleared, both panels without a target.
    void DeselectComponent();
    /// Opens the widget editor window when none is open; one whose GUI did not build is dropped
    /// (logged), so that the next request tries again.
    void OpenWidgetEditor();
    /// The open widget editor window; null when none.
    WidgetEditorWindow* GetWidgetEditorWindow() const noexcept { return mWidgetEditorWindow.get(); }

    /// The editor's root view (null: none); the window's opener sets it.
    void SetRootView(DeclarativeUI::BaseView* view);
    DeclarativeUI::BaseView* GetRootView() const noexcept { return mRootView.getComponent(); }
    SmartComponent* GetSelectedComponent() const noexcept { return mSelectedComponent.getComponent(); }
    SmartComponentMover& GetMover() noexcept { return *mMover; }
    SmartComponentParamEditor& GetParamEditor() noexcept { return *mParamEditor; }
    LogLevelEditor& GetLogLevelEditor() noexcept { return *mLogLevelEditor; }
    Button& GetRebuildButton() noexcept { return *mRebuildButton; }
    Button& GetRepaintToggle() noexcept { return *mRepaintToggle; }
    Button& GetWidgetEditorButton() noexcept { return *mWidgetEditorButton; }
    IPresetManager* GetPresetManager() const noexcept { return mPresetManager; }

private:
    /// Makes `component` the selection: flags set, focus taken, both panels follow it.
    void SelectComponent(SmartComponent& component);

    juce::Component::SafePointer<SmartComponent> mSelectedComponent;
    juce::Component::SafePointer<DeclarativeUI::BaseView> mRootView;
    std::unique_ptr<SmartComponentMover> mMover;
    std::unique_ptr<SmartComponentParamEditor> mParamEditor;
    std::unique_ptr<LogLevelEditor> mLogLevelEditor;
    std::unique_ptr<Button> mRebuildButton;
    std::unique_ptr<Button> mRepaintToggle;
    std::unique_ptr<Button> mWidgetEditorButton;
    std::unique_ptr<WidgetEditorWindow> mWidgetEditorWindow;
    IPresetManager* mPresetManager = nullptr;
};

} // namespace Corvane::JuceCorvaneLib::Debug
