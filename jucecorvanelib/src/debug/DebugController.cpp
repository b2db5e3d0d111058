#include "jucecorvanelib/src/debug/DebugController.h"

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib::Debug
{

namespace
{
constexpr int kDeselectDelayMs = 20;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 35;
constexpr int kButtonY = 630;
constexpr float kButtonFontSize = 12.0f;
} // namespace

DebugController::DebugController(IPresetManager* presetManager, bool openWidgetEditor)
    : ISmartComponentListener("Debug Tool Listener"), SmartComponent("Debug Tool"), mPresetManager(presetManager)
{
    mRebuildButton = CreateDebugButton(*this, *this, "Rebuild_Button", "Rebuild");
    mRepaintToggle = CreateDebugButton(*this, *this, "Debug Repaint", "Show Repaint Zones", true);
    mWidgetEditorButton = CreateDebugButton(*this, *this, "Widget Editor", "Widget Editor");
    mMover = std::make_unique<SmartComponentMover>("Component Mover");
    addAndMakeVisible(*mMover);
    mParamEditor = std::make_unique<SmartComponentParamEditor>("Component Param Editor");
    addAndMakeVisible(*mParamEditor);
    mLogLevelEditor = std::make_unique<LogLevelEditor>("Log Level Editor");
    addAndMakeVisible(*mLogLevelEditor);
    if (openWidgetEditor)
        OpenWidgetEditor();
}

DebugController::~DebugController()
{
    DeselectComponent();
    mWidgetEditorWindow.reset();
    for (juce::Component* child : {static_cast<juce::Component*>(mWidgetEditorButton.get()),
                                   static_cast<juce::Component*>(mRepaintToggle.get()),
                                   static_cast<juce::Component*>(mRebuildButton.get()),
                                   static_cast<juce::Component*>(mLogLevelEditor.get()),
                                   static_cast<juce::Component*>(mParamEditor.get()),
                                   static_cast<juce::Component*>(mMover.get())})
        removeChildComponent(child);
    mWidgetEditorButton.reset();
    mRepaintToggle.reset();
    mRebuildButton.reset();
    mLogLevelEditor.reset();
    mParamEditor.reset();
    mMover.reset();
    stopTimer();
}

void DebugController::SetRootView(DeclarativeUI::BaseView* view)
{
    mRootView = view;
}

void DebugController::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr)
        return;
    if (component == mRebuildButton.get())
    {
        if (DeclarativeUI::BaseView* root = GetRootView())
            root->RequestRebuild();
        return;
    }
    if (component == mRepaintToggle.get())
    {
        DeclarativeUI::BaseView* root = GetRootView();
        DeclarativeUI::ViewComp* view = root != nullptr ? root->GetViewComp() : nullptr;
        if (view == nullptr)
            return;
        view->SetFlashRepaints(mRepaintToggle->GetToggleState());
        return;
    }
    if (component == mWidgetEditorButton.get())
    {
        OpenWidgetEditor();
        return;
    }
    if (!event.mods.isAltDown())
        return;
    if (SmartComponent* selected = GetSelectedComponent())
    {
        if (selected == component)
        {
            startTimer(kDeselectDelayMs);
            return;
        }
        DeselectComponent();
    }
    SelectComponent(*component);
}

void DebugController::SelectComponent(SmartComponent& component)
{
    mSelectedComponent = &component;
    component.mDebugSelected = true;
    component.SetSelectionHighlight(true);
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    mParamEditor->SetTarget(&component);
    mMover->SetTarget(&component);
    // The definition editor follows the pick: cleared, loaded, shown and previewed.
    if (mWidgetEditorWindow != nullptr)
        if (WidgetEditorAdvancedPanel* panel = mWidgetEditorWindow->GetAdvancedPanel())
            panel->ShowComponent(component.getName().toStdString());
}

void DebugController::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr || component != GetSelectedComponent())
        return;
    mParamEditor->SetTarget(nullptr);
    mMover->SetTarget(nullptr);
    mSelectedComponent = nullptr;
}

void DebugController::DeselectComponent()
{
    SmartComponent* selected = GetSelectedComponent();
    if (selected == nullptr)
        return;
    selected->mDebugSelected = false;
    selected->SetSelectionHighlight(false);
    if (mParamEditor != nullptr)
        mParamEditor->SetTarget(nullptr);
    if (mMover != nullptr)
        mMover->SetTarget(nullptr);
    mSelectedComponent = nullptr;
}

void DebugController::timerCallback()
{
    DeselectComponent();
    stopTimer();
}

void DebugController::OpenWidgetEditor()
{
    if (mWidgetEditorWindow != nullptr)
        return;
    try
    {
        mWidgetEditorWindow = std::make_unique<WidgetEditorWindow>(true, mPresetManager);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[Debug Tool] The widget editor could not be made: ", e.what());
        mWidgetEditorWindow.reset();
        return;
    }
    if (!mWidgetEditorWindow->IsGuiBuilt())
    {
        // Kept hidden it would stand in the way of every later request.
        CLog::GetInstance().Log("gui", CLog::kError, "[Debug Tool] The widget editor's GUI did not build");
        mWidgetEditorWindow.reset();
        return;
    }
    mWidgetEditorWindow->SetCloseCallback([this] { mWidgetEditorWindow.reset(); });
    mWidgetEditorWindow->setUsingNativeTitleBar(true);
}

void DebugController::UpdateChildrenBounds()
{
    if (mMover == nullptr || mParamEditor == nullptr || mLogLevelEditor == nullptr || mWidgetEditorButton == nullptr)
        return;
    const int w = getWidth();
    mMover->setBounds(0, 0, w, 250);
    mParamEditor->setBounds(0, 250, w, 180);
    mLogLevelEditor->setBounds(0, 430, w, 180);
    mRebuildButton->setBounds(w / 5 - kButtonWidth / 2, kButtonY, kButtonWidth, kButtonHeight);
    mRepaintToggle->setBounds(w / 2 - kButtonWidth / 2, kButtonY, kButtonWidth, kButtonHeight);
    mWidgetEditorButton->setBounds(4 * w / 5 - kButtonWidth / 2, kButtonY, kButtonWidth, kButtonHeight);
    for (Button* button : {mRebuildButton.get(), mRepaintToggle.get(), mWidgetEditorButton.get()})
        button->Text().SetFontSize(kButtonFontSize);
    mParamEditor->UpdateChildrenBounds();
    mMover->UpdateChildrenBounds();
}

} // namespace Corvane::JuceCorvaneLib::Debug
