#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorWindow.h"

#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

// ---- one step of the list ------------------------------------------------------------------

TutoStepItem::TutoStepItem(TutoEditorController& controller, int position, const std::string& title,
                           std::int32_t stepIndex, bool current)
    : mController(controller), mStepIndex(stepIndex), mCurrent(current)
{
    mNumber.setText("Step " + juce::String(position) + ": ", juce::dontSendNotification);
    mTitle.setText(Utf8ToJuce(title).substring(0, kTitleLength).removeCharacters("\n"), juce::dontSendNotification);
    for (juce::Label* label : {&mNumber, &mTitle})
    {
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(label);
    }
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000));
    mRemove.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF8B0000));
    mRemove.setLookAndFeel(&mLook);
    addAndMakeVisible(mRemove);
    setName("Step " + juce::String(position));
    addListener(this);
    mRemove.addListener(this);
}

TutoStepItem::~TutoStepItem()
{
    mRemove.setLookAndFeel(nullptr);
}

void TutoStepItem::paint(juce::Graphics& g)
{
    g.fillAll(mNormal);
    if (mHovered)
        g.fillAll(mHover);
    if (mCurrent)
    {
        g.setColour(mCurrentColour);
        g.drawRect(getLocalBounds(), 2);
    }
}

void TutoStepItem::resized()
{
    const int w = getWidth(), h = getHeight();
    mNumber.setBounds(20, (h - 20) / 2, 50, 20);
    mTitle.setBounds(90, (h - 20) / 2, std::min(w / 2, 400), 20);
    mRemove.setBounds(w - 70, (h - 20) / 2, 50, 20);
}

void TutoStepItem::mouseEnter(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseEnter(event);
    mHovered = true;
    repaint();
}

void TutoStepItem::mouseExit(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit(event);
    mHovered = false;
    repaint();
}

void TutoStepItem::buttonClicked(juce::Button* button)
{
    // Either call rebuilds the list, this item deleted with it.
    if (button == this)
        mController.SelectStep(mStepIndex);
    else if (button == &mRemove)
        mController.RemoveStep(mStepIndex);
}

// ---- the content ---------------------------------------------------------------------------

ContentWindow::ContentWindow(TutoEditorController& controller)
    : mController(controller), mToolbar(&controller, *this), mStepEditor(&controller)
{
    mNewStep.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    mNewStep.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000));
    mMoveUp.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
    mMoveDown.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
    addAndMakeVisible(mToolbar);
    addAndMakeVisible(mStepEditor);
    addAndMakeVisible(mViewport);
    mViewport.setViewedComponent(&mList, false);
    mViewport.setScrollBarThickness(5);
    for (juce::TextButton* button : {&mNewStep, &mMoveUp, &mMoveDown})
    {
        button->setLookAndFeel(&mLook);
        addAndMakeVisible(button);
        button->addListener(this);
    }
    mController.AddObserver(this);
    OnTutoChanged();
}

ContentWindow::~ContentWindow()
{
    mController.RemoveObserver(this);
    for (int index = mList.getNumChildComponents(); --index >= 0;)
        delete mList.getChildComponent(index);
    for (juce::TextButton* button : {&mNewStep, &mMoveUp, &mMoveDown})
        button->setLookAndFeel(nullptr);
}

std::vector<TutoStepItem*> ContentWindow::GetItems() const
{
    std::vector<TutoStepItem*> items;
    for (juce::Component* child : mList.getChildren())
        if (auto* item = dynamic_cast<TutoStepItem*>(child))
            items.push_back(item);
    return items;
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void ContentWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    mStepCount = static_cast<std::int32_t>(mController.GetSteps().size());
    mToolbar.setBounds(0, 0, w / 3, kToolbarHeight);
    mViewport.setBounds(0, kToolbarHeight, w / 3 - 20, h - 60);
    mList.setBounds(0, kToolbarHeight, w / 3 - 40, kItemHeight * mStepCount);
    const std::vector<TutoStepItem*> items = GetItems();
    for (std::size_t i = 0; i < items.size() && static_cast<std::int32_t>(i) < mStepCount; ++i)
        items[i]->setBounds(20, kItemHeight * static_cast<int>(i), w / 3 - 60, kItemHeight);
    const int bw = w / 9 - 20;
    mNewStep.setBounds(20, h - 30, bw, 30);
    mMoveUp.setBounds(20 + bw, h - 30, bw, 30);
    mMoveDown.setBounds(20 + 2 * bw, h - 30, bw, 30);
    mStepEditor.setBounds(w / 3, 0, 2 * w / 3, h);
}

void ContentWindow::buttonClicked(juce::Button* button)
{
    if (button == &mNewStep)
    {
        mController.AddStep();
        OnTutoChanged();
    }
    else if (button == &mMoveUp)
        mController.MoveStepUp();
    else if (button == &mMoveDown)
        mController.MoveStepDown();
}

void ContentWindow::OnTutoChanged()
{
    for (int index = mList.getNumChildComponents(); --index >= 0;)
        delete mList.getChildComponent(index);
    const StepController* current = mController.GetCurrentStep();
    int position = 1;
    for (const StepController& step : mController.GetSteps())
    {
        auto* item = new TutoStepItem(mController, position++, step.mTitle, step.mIndex,
                                      current != nullptr && current->mIndex == step.mIndex);
        mList.addAndMakeVisible(item);
    }
    const bool open = mController.IsLoaded();
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mStepEditor, &mNewStep, &mMoveUp, &mMoveDown})
        part->setVisible(open);
    resized();
}

// ---- the window ----------------------------------------------------------------------------

TutoEditorWindow::TutoEditorWindow(std::function<void()> onClose, std::unique_ptr<TutoEditorController> controller)
    : juce::DocumentWindow(kTitle, juce::Colour(0xFFF0F0F0), juce::DocumentWindow::allButtons),
      mOnClose(std::move(onClose)),
      mController(std::move(controller)),
      mContent(std::make_unique<ContentWindow>(*mController))
{
    setContentNonOwned(mContent.get(), false);
}

TutoEditorWindow::~TutoEditorWindow()
{
    clearContentComponent();
    mContent.reset();
    mController.reset();
}

void TutoEditorWindow::closeButtonPressed()
{
    // The callback may destroy this window: nothing of it is touched afterwards.
    if (const std::function<void()> onClose = mOnClose)
        onClose();
}

std::unique_ptr<juce::DocumentWindow> MakeTutoEditorWindow(DeclarativeUI::UIBuilder& builder,
                                                           IPresetManager* presetManager, bool migration,
                                                           std::function<void()> onClose)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    TutorialAction* player = nullptr;
    for (const auto& [name, action] : shared.mActions)
        if (auto* found = dynamic_cast<TutorialAction*>(action); found != nullptr && player == nullptr)
            player = found;
    TutoZoneSelection* zones = nullptr;
    for (const auto& [name, component] : shared.mComponents)
        if (auto* found = dynamic_cast<TutoZoneSelection*>(component); found != nullptr && zones == nullptr)
            zones = found;
    auto controller = std::make_unique<TutoEditorController>(presetManager, player, zones, shared, migration);
    TutoEditorController* listener = controller.get();
    auto window = std::make_unique<TutoEditorWindow>(std::move(onClose), std::move(controller));
    builder.SetTutoEditorListener(listener);
    return window;
}

} // namespace Corvane::JuceCorvaneLib::TutoEditor
