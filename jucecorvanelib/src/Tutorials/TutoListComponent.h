#pragma once

// The tutorial menu: a main title, then the tutorials by category, each a clickable line; it
// also holds the navigation of a running tutorial (the text box's Next, Previous and Close
// buttons and its step counter), which the player drives. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoTextStyle.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;
class TutorialAction;

class TutoListComponent : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kTag = "tuto-list";

    struct Category
    {
        std::unique_ptr<DeclarativeUI::SmartComponent> mHeader;
        std::vector<std::unique_ptr<Button>> mButtons;
    };

    static TutoListComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    TutoListComponent(const std::string& name, DeclarativeUI::SShared& shared, TutoTextStyles styles);
    ~TutoListComponent() override;

    /// Binds the player "Tutorial" and the text box "tuto_TextBox" with its four parts.
    void InitAfterAllGUILoaded() override;
    /// Fills (or refills, in place) the category `title` with buttons for `names`; "Routing
    /// Help" keeps only the host's tutorial, else "Unknown Host", else disappears.
    void SetCategory(const std::string& title, const std::vector<std::string>& names);
    /// Lays the title, headers and buttons out and sets the list's height (at least 1).
    void LayoutList();
    void UpdateChildrenBounds() override;

    const std::vector<Category>& GetCategories() const noexcept { return mCategories; }
    DeclarativeUI::SmartComponent* GetTitle() const noexcept { return mTitle.get(); }
    DeclarativeUI::SmartComponent* GetTextBox() const noexcept { return mTextBox; }
    DeclarativeUI::SmartComponent* GetNextButton() const noexcept { return mNextButton; }
    DeclarativeUI::SmartComponent* GetPrevButton() const noexcept { return mPrevButton; }
    DeclarativeUI::SmartComponent* GetCloseButton() const noexcept { return mCloseButton; }
    DeclarativeUI::SmartComponent* GetStepsLabel() const noexcept { return mStepsLabel; }
    const std::string& GetNextLabel() const noexcept { return mNextLabel; }
    TutorialAction* GetAction() const noexcept { return mAction; }
    const TutoTextStyles& GetStyles() const noexcept { return mStyles; }

private:
    class Listener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        Listener(const std::string& name, TutoListComponent& owner) : ISmartComponentListener(name), mOwner(owner) {}
        void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
        void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    private:
        TutoListComponent& mOwner;
    };

    void OnClicked(DeclarativeUI::SmartComponent* component);
    void AddButton(Category& category, const std::string& name);
    void DeleteButtons(Category& category);

    Listener mListener;
    std::vector<Category> mCategories;
    DeclarativeUI::SmartComponent* mTextBox = nullptr;
    DeclarativeUI::SmartComponent* mNextButton = nullptr;
    DeclarativeUI::SmartComponent* mPrevButton = nullptr;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mStepsLabel = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mTitle;
    std::string mNextLabel;
    TutorialAction* mAction = nullptr;
    TutoTextStyles mStyles;
    DeclarativeUI::SShared& mShared;
};

} // namespace Corvane::JuceCorvaneLib
