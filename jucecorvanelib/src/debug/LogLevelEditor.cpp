/*
 * Changes a log category's threshold while the program runs. The panel is both the parent and the
 * listener of its button; a press reads the two text rows and hands them to CLog. The destructor
 * undoes this wiring before it frees the children.
 */
#include "jucecorvanelib/src/debug/LogLevelEditor.h"

#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib::Debug
{

LogLevelEditor::LogLevelEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name), mTitle(name + "_inTitle"),
      mCategory(std::make_unique<ComponentAttributeEditor>("Category")),
      mLevel(std::make_unique<ComponentAttributeEditor>("Level"))
{
    mUpdateButton = CreateDebugButton(*this, *this, "UpdateButton", "Update log level");
    addAndMakeVisible(*mLevel);
    addAndMakeVisible(*mCategory);
    MakeDebugTitle(mTitle, *this, "Log Level Updater");
}

LogLevelEditor::~LogLevelEditor()
{
    // Must come before the reset below, while the button still exists to be told.
    mUpdateButton->RemoveListener(this);
    removeChildComponent(mUpdateButton.get());
    removeChildComponent(mLevel.get());
    removeChildComponent(mCategory.get());
    removeChildComponent(&mTitle);
    mUpdateButton.reset();
    mLevel.reset();
    mCategory.reset();
}

void LogLevelEditor::UpdateChildrenBounds()
{
    const int w = getWidth();
    // The parts stack without gaps: title 0 to 50, category 50 to 90, level 90 to 130, button 130
    // to 170.
    mTitle.setBounds(25, 0, w, 50);
    mCategory->setBounds(50, 50, w, 40);
    mLevel->setBounds(50, 90, w, 40);
    mUpdateButton->setBounds(150, 130, 250, 40);
}

void LogLevelEditor::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    // Presses reported from other components are ignored.
    if (component != mUpdateButton.get())
        return;
    const std::string category = mCategory->GetFieldText();
    const std::string level = mLevel->GetFieldText();
    if (category.empty() || level.empty())
        return;
    CLog::GetInstance().SetCategoryLevel(category, CLog::LevelFromName(level));
}

} // namespace Corvane::JuceCorvaneLib::Debug
