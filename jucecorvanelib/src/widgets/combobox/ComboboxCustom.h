#pragma once

// A combo box whose click opens a panel of the GUI (a "toplevel" or a "window", defined before
// it) instead of the popup menu. The panel holds one button per item (found by name) and
// optionally a close button; the combo box keeps their toggle state, enablement, visibility and
// texts in step with the parameter, writes the parameter when one is clicked and places the
// panel next to itself at every opening. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/ReferencePosition.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ButtonBase;

class ComboboxCustom : public Combobox, public DeclarativeUI::ISmartComponentListener, public ReferencePositionHandler
{
public:
    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId,
                   DeclarativeUI::SmartComponent* custom);

    /// "combobox-custom": "custom-comp" names a panel the builder has created already. Throws CException.
    static ComboboxCustom* Create(const XmlNode* element, const std::string& title, IMidiAssignmentLookup* midi,
                                  DeclarativeUI::SShared& shared);
    /// Listens to the panel and its close button; registers the opening and closing slots.
    void SetUpCustomComponent();
    /// The panel's button name of parameter item `item`.
    std::string GetItemName(int item);
    void CollectItemButtons();
    void RefreshItemButtons();
    void OpenCustomComponent();

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    bool onSmartComponentVisibilityRequest(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    bool IsOpen() const noexcept { return mOpen; }
    DeclarativeUI::SmartComponent* GetCustomComponent() const noexcept { return mCustom; }
    const std::vector<ButtonBase*>& GetItemButtons() const noexcept { return mItemButtons; }
    ButtonBase* GetCloseButton() const noexcept { return mCloseButton; }
    bool IsClosingOnClick() const noexcept { return mCloseOnClick; }
    bool IsClosingOnDoubleClick() const noexcept { return mCloseOnDoubleClick; }

private:
    /// The item whose button is `component`; -1 when none.
    int ItemOf(DeclarativeUI::SmartComponent* component) const;
    void Close();

    DeclarativeUI::SmartComponent* mCustom = nullptr;
    ReferencePositionHandler* mCustomPosition = nullptr;
    std::string mCustomText;
    bool mOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    bool mItemUsesTextArray = false;
    std::vector<ButtonBase*> mItemButtons;
    ButtonBase* mCloseButton = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
