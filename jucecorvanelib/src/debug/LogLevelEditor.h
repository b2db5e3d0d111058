#pragma once

// The debug tool's panel that changes the threshold of one log category while the instrument
// runs: a category, a level name and "Update log level".

#include "jucecorvanelib/src/debug/DebugWidgets.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::Debug
{

class LogLevelEditor : public SmartComponent, public ISmartComponentListener
{
public:
    explicit LogLevelEditor(const std::string& name);
    ~LogLevelEditor() override;
    LogLevelEditor(const LogLevelEditor&) = delete;
    LogLevelEditor& operator=(const LogLevelEditor&) = delete;

    void UpdateChildrenBounds() override;
    /// A press on the update button sets the category's level (both texts as typed; an empty
    /// one changes nothing; an unknown level name gives "error").
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event) override;

    SmartComponent& GetTitle() noexcept { return mTitle; }
    ComponentAttributeEditor& GetCategoryField() noexcept { return *mCategory; }
    ComponentAttributeEditor& GetLevelField() noexcept { return *mLevel; }
    Button& GetUpdateButton() noexcept { return *mUpdateButton; }

private:
    SmartComponent mTitle;
    std::unique_ptr<ComponentAttributeEditor> mCategory;
    std::unique_ptr<ComponentAttributeEditor> mLevel;
    std::unique_ptr<Button> mUpdateButton;
};

} // namespace Corvane::JuceCorvaneLib::Debug
