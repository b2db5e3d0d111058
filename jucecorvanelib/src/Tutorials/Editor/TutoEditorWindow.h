#pragma once

// The tutorial editor's window: the toolbar across the top of the left third, the list of
// steps with "New Step", "Move Up" and "Move Down" below it, and the step panel in the right two
// thirds. The list is rebuilt from the controller on every change it reports. Message thread only.

#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorController.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorLook.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorToolbar.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoStepEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{
namespace DeclarativeUI
{
class UIBuilder;
}
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::JuceCorvaneLib::TutoEditor
{

/// One step of the list: its position, its title (50 characters, no line feeds) and "Remove".
class TutoStepItem : public juce::ToggleButton, public juce::Button::Listener
{
public:
    static constexpr int kTitleLength = 50;

    TutoStepItem(TutoEditorController& controller, int position, const std::string& title, std::int32_t stepIndex,
                 bool current);
    ~TutoStepItem() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

    juce::Label& GetNumberLabel() noexcept { return mNumber; }
    juce::Label& GetTitleLabel() noexcept { return mTitle; }
    juce::TextButton& GetRemoveButton() noexcept { return mRemove; }
    std::int32_t GetStepIndex() const noexcept { return mStepIndex; }
    bool IsCurrent() const noexcept { return mCurrent; }

private:
    TELookAndFeel mLook;
    TutoEditorController& mController;
    juce::Label mNumber;
    juce::Label mTitle;
    juce::TextButton mRemove{"Remove"};
    std::int32_t mStepIndex;
    juce::Colour mNormal = juce::Colour::fromString("FF27272d");
    juce::Colour mCurrentColour = juce::Colour::fromString("FF007491");
    juce::Colour mHover = juce::Colour::fromString("FF47474d");
    bool mHovered = false;
    bool mCurrent;
};

class ContentWindow : public juce::Component, public juce::Button::Listener, public TutoCompObserver
{
public:
    static constexpr int kToolbarHeight = 30;
    static constexpr int kItemHeight = 35;

    explicit ContentWindow(TutoEditorController& controller);
    ~ContentWindow() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void OnTutoChanged() override;

    TutoEditorController& GetController() noexcept { return mController; }
    TutoEditorToolbar& GetToolbar() noexcept { return mToolbar; }
    TutoStepEditor& GetStepEditor() noexcept { return mStepEditor; }
    juce::Component& GetList() noexcept { return mList; }
    juce::Viewport& GetViewport() noexcept { return mViewport; }
    juce::TextButton& GetNewStepButton() noexcept { return mNewStep; }
    juce::TextButton& GetMoveUpButton() noexcept { return mMoveUp; }
    juce::TextButton& GetMoveDownButton() noexcept { return mMoveDown; }
    /// The step items, in list order.
    std::vector<TutoStepItem*> GetItems() const;

private:
    TELookAndFeel mLook;
    TutoEditorController& mController;
    juce::Colour mBackground = juce::Colour::fromString("FF1b1b20");
    TutoEditorToolbar mToolbar;
    TutoStepEditor mStepEditor;
    juce::Component mList;
    juce::Viewport mViewport;
    juce::TextButton mNewStep{"New Step"};
    juce::TextButton mMoveUp{"Move Up"};
    juce::TextButton mMoveDown{"Move Down"};
    std::int32_t mStepCount = 0;
};

/// The top-level window; it owns the controller and the content, destroyed content first.
class TutoEditorWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Tutorial Editor";

    TutoEditorWindow(std::function<void()> onClose, std::unique_ptr<TutoEditorController> controller);
    ~TutoEditorWindow() override;

    void closeButtonPressed() override;

    TutoEditorController& GetController() noexcept { return *mController; }
    ContentWindow& GetContent() noexcept { return *mContent; }

private:
    std::function<void()> mOnClose;
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
};

/// The window over a built GUI: its controller on the builder's tutorial player ("Tutorial"),
/// its zone-drawing overlay and its registry, registered as the builder's tutorial-editor
/// listener.
std::unique_ptr<juce::DocumentWindow> MakeTutoEditorWindow(DeclarativeUI::UIBuilder& builder,
                                                           IPresetManager* presetManager, bool migration,
                                                           std::function<void()> onClose);

} // namespace Corvane::JuceCorvaneLib::TutoEditor
