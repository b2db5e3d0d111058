#pragma once

// The button of the preset's sound-design tips ("highlightmenu"): a press opens a menu to show
// the tips, switch their edit mode or remove them all (after a confirmation in the shared
// message popup, then the "RemoveAll" signal). It also reflects the pointer hovering another
// button, named by "button", into its third parameter. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <boost/signals2.hpp>

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
}

class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : int
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2
    };
    enum Item : int
    {
        kShowTips = 1,
        kEditTips = 2,
        kRemoveAll = 3
    };

    /// Throws CException when one of the three parameters is not bound.
    HighlightMenu(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                  DeclarativeUI::ParamListInfo&& info, std::string watchedName, DeclarativeUI::SShared& shared);
    ~HighlightMenu() override;

    static HighlightMenu* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t) override {}

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    /// The menu of the current values.
    juce::PopupMenu BuildMenu();
    /// What a menu choice does (0: dismissed, nothing).
    void ApplyChoice(int itemId);

    SmartComponent* GetWatchedComponent() const noexcept { return mWatched; }

private:
    float Value(Role role);
    void Write(Role role, float value);

    std::string mWatchedName;
    SmartComponent* mWatched = nullptr;
    boost::signals2::signal<void()> mRemoveAll;
    DeclarativeUI::IMessagePopup* mPopup = nullptr;
    DeclarativeUI::SShared& mShared;
};

} // namespace Corvane::JuceCorvaneLib
