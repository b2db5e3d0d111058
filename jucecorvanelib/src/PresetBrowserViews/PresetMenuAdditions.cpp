/*
 * Builds the context menu part that copies chosen presets into a bank, existing or new.
 * BuildBanksMenu starts from empty additions and makes one item per bank name; its last item leads
 * to AskNewBankName, which prepares the popup and hands the typed name to the controller. The
 * copying runs later, in callbacks that hold the controller by reference, so the controller must
 * outlive the menu and the popup's callback.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetMenuAdditions.h"

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

void AskNewBankName(PresetLibraryController& controller, const std::vector<std::string>& paths,
                    TextInputPopup& popup)
{
    popup.SetMessage("");
    popup.SetTitle("New bank");
    popup.SetTitleIcon(Glyphs::GlyphText(Glyphs::kNewBank));
    if (TextBox* entry = popup.GetTextEntry())
    {
        entry->SetTextBoxText("New bank");
        entry->SetInputRestriction(static_cast<int>(kNewBankNameMaxLength), kNewBankNameAlphabet);
    }
    // Holds its own copy of paths, because the menu item that led here may be gone when the user
    // validates the name.
    popup.SetValidateCallback([&controller, popup = &popup, paths](const std::string& name) {
        std::string message;
        if (controller.CreateBankFromMenu(name, paths, message))
            return true;
        // Shown as an error, yet kept open with its "Ok" still checking: the user may type
        // another name.
        popup->SetType(DeclarativeUI::IMessagePopup::kError);
        popup->ArmButtons();
        popup->SetTitle("Cannot create bank");
        popup->SetMessage(message);
        popup->OpenPopup();
        return false;
    });
    if (popup.HasButtonAction(1))
        popup.SetCancelButton();
    popup.OpenPopup();
}

} // namespace

PresetMenuAdditions GetEmptyMenuAdditions()
{
    return {};
}

PresetMenuAdditions BuildBanksMenu(const std::vector<std::string>& paths, PresetLibraryController& controller,
                                   TextInputPopup* popup)
{
    juce::PopupMenu banks;
    // Each item copies bank and paths: the loop variable and the caller's list can be gone by the
    // time the user clicks.
    for (const std::string& bank : controller.GetCopyToBankNames())
        banks.addItem(Utf8ToJuce(bank), [&controller, bank, paths] { controller.CopyPresetsToBank(bank, paths); });
    banks.addItem("+ New Bank", [&controller, paths, target = juce::Component::SafePointer<TextInputPopup>(popup)] {
        if (target != nullptr)
            AskNewBankName(controller, paths, *target);
    });
    PresetMenuAdditions additions = GetEmptyMenuAdditions();
    additions.submenus.emplace("Copy To Bank", banks);
    return additions;
}

} // namespace Corvane::JuceCorvaneLib
