/*
 * Offers a small menu that narrows the preset browser to one bank or one type, and can delete the
 * current preset. ShowChooser builds the menu from the controller's name lists and hands copies of
 * those lists to ApplyChoice, which maps the chosen id back to a name by position. ApplyChoice
 * then sets the controller's bank and type filters, refreshes the results and keeps the state that
 * ticks the next menu. A delete choice goes to AskToDeleteCurrent, whose popup buttons run later
 * and look the controller up again. The callbacks hold the toolbar weakly, since it may be gone by
 * the time they run.
 */
#include "jucecorvanelib/src/PresetBrowserViews/SimpleBrowserToolbarPreset.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;

namespace
{

constexpr int kChooserColumns = 5;
constexpr std::int32_t kFactoryAndUser = 2; ///< Factory selector of the name queries: both kinds of bank.
constexpr std::int32_t kAnyMode = 2;        ///< Preset mode of the name queries: single and multi presets.

/// The first selected name of a filter list; empty when none.
std::string FirstSelected(const SmartFilledController& list)
{
    const std::vector<std::string> names = list.GetSelectedNames();
    return names.empty() ? std::string() : names.front();
}

} // namespace

SimpleBrowserToolbarPreset* SimpleBrowserToolbarPreset::Create(const XmlNode* element, const std::string& name,
                                                               IPresetManager* presetManager,
                                                               DeclarativeUI::SShared& shared,
                                                               DeclarativeUI::UIBuilder* uiBuilder)
{
    // The downcast holds because the factory lambda builds this class and nothing else; a factory
    // returning another toolbar type would make it undefined behaviour.
    return static_cast<SimpleBrowserToolbarPreset*>(BrowserToolbarPreset::Create(
        element, name, presetManager, shared, uiBuilder,
        [](const std::string& title, IPresetManager* manager, const std::string& extension, bool standalone,
           std::int32_t hostFamily, std::int32_t partIndex) -> BrowserToolbarPreset* {
            return new SimpleBrowserToolbarPreset(title, manager, extension, standalone, hostFamily, partIndex);
        }));
}

void SimpleBrowserToolbarPreset::ShowChooser(DeclarativeUI::SmartComponent*)
{
    PresetBrowserController& controller = RequireController();
    // Factory and user banks, presets of any mode, of this instrument; the type query also keeps
    // to the selected variation and the controller's extra condition.
    const std::vector<std::string> banks =
        controller.GetFilteredPackNames(kFactoryAndUser, kAnyMode, kProductInstrumentId);
    const std::vector<std::string> types = controller.GetTypeNames(kAnyMode, "", kFactoryAndUser, kProductInstrumentId);
    const std::string bank = FirstSelected(controller.banks);
    const std::string type = FirstSelected(controller.types);

    juce::PopupMenu bankMenu;
    // Ids run on from the banks into the types without a gap: with 3 banks and 2 types, the banks
    // get 2 to 4 and the types 5 and 6. ApplyChoice undoes this by position, so the loops must
    // walk the same lists, in the same order, that the callback captures.
    int id = kAllItem + 1;
    for (const std::string& name : banks)
        bankMenu.addItem(id++, Utf8ToJuce(name), true, mChooserState == kOneBank && name == bank);
    juce::PopupMenu typeMenu;
    for (const std::string& name : types)
        typeMenu.addItem(id++, Utf8ToJuce(name), true, mChooserState == kOneType && name == type);

    juce::PopupMenu menu;
    // "ALL" is also ticked when there is nothing else to pick, whatever the last choice was.
    menu.addItem(kAllItem, "ALL", true, mChooserState == kAllPresets || (banks.empty() && types.empty()));
    menu.addSeparator();
    menu.addSubMenu("Banks", bankMenu);
    menu.addSubMenu("Types", typeMenu);
    if (mInlineDelete)
    {
        menu.addItem(kDeleteItem, "Delete current");
        menu.addSeparator();
    }

    juce::Component& anchor = mPresetButton != nullptr ? static_cast<juce::Component&>(*mPresetButton) : *this;
    // The button looks pressed while the menu is open. The callback releases it before it looks at
    // the choice, so that a dismissed menu or a failing choice does not leave it pressed.
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(true);
    MenuRunner::Show(
        menu, *this,
        [self = juce::Component::SafePointer<SimpleBrowserToolbarPreset>(this), banks, types](int choice) {
            if (self == nullptr)
                return;
            if (self->mPresetButton != nullptr)
                self->mPresetButton->SetToggleState(false);
            // ApplyChoice throws when there is no browser controller; the error is logged here
            // rather than thrown out of the menu's callback.
            try
            {
                self->ApplyChoice(choice, banks, types);
            }
            catch (const std::exception& e)
            {
                CLOG("gui", CLog::kError, "[SimpleBrowserToolbarPreset] ", e.what());
            }
        },
        juce::PopupMenu::Options()
            .withTargetComponent(&anchor)
            .withMinimumWidth(anchor.getWidth())
            .withMaximumNumColumns(kChooserColumns));
}

void SimpleBrowserToolbarPreset::ApplyChoice(int id, const std::vector<std::string>& banks,
                                             const std::vector<std::string>& types)
{
    // JUCE reports 0 when the menu is dismissed without a choice; the filters and the tick then
    // stay as they are.
    if (id == 0)
        return;
    if (id < 0)
    {
        AskToDeleteCurrent();
        return;
    }
    // With 3 banks, id 5 gives bankIndex 3, which is past the banks, and typeIndex 0, the first
    // type. The unsigned subtractions wrap around for "ALL" and for a bank, so the tests below
    // must keep their order: "ALL" first, then banks, then types.
    const auto bankIndex = static_cast<std::size_t>(id - kAllItem - 1);
    const std::size_t typeIndex = bankIndex - banks.size();
    std::vector<std::string> bankSelection;
    std::vector<std::string> typeSelection;
    int state = kAllPresets;
    if (id == kAllItem)
    {
        state = kAllPresets;
    }
    else if (bankIndex < banks.size())
    {
        bankSelection = {banks[bankIndex]};
        state = kOneBank;
    }
    else if (typeIndex < types.size())
    {
        typeSelection = {types[typeIndex]};
        state = kOneType;
    }
    else
    {
        return;
    }
    // The tick follows the filters: without a controller neither changes.
    PresetBrowserController& controller = RequireController();
    mChooserState = state;
    // At least one of the two selections is empty, so choosing a bank clears the type filter and
    // the reverse, and "ALL" clears both. Both are set before the single refresh.
    controller.banks.SetSelectedNames(bankSelection, false);
    controller.types.SetSelectedNames(typeSelection, false);
    controller.RefreshResults(true, true);
}

void SimpleBrowserToolbarPreset::AskToDeleteCurrent()
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    // The preset is copied into the button's callback, so the deletion applies to the one named in
    // the question even if another becomes current while the popup is open.
    const PresetDataId preset = GetToolbarCurrentPreset();
    popup->SetType(IMessagePopup::kDelete);
    if (preset.isFactory && !mPresetManager->IsSoundDesignMode())
    {
        popup->SetMessage("You are not allowed to delete the selected preset");
        popup->SetButton(0, "Ok", true, [] { return true; }, true);
    }
    else
    {
        popup->SetMessage("Are you sure you want to delete preset " + preset.name + "?");
        const juce::Component::SafePointer<SimpleBrowserToolbarPreset> self(this);
        // The result tells the popup whether to close: true closes it, false keeps the question
        // open after a failure. With the toolbar gone there is nothing left to delete from, so it
        // closes.
        popup->SetButton(0, "Ok", true, [self, preset] {
            if (self == nullptr)
                return true;
            try
            {
                PresetBrowserController& controller = self->RequireController();
                auto* library = dynamic_cast<PresetLibraryController*>(&controller);
                if (library == nullptr)
                {
                    // Only a preset library removes files; keep the question open rather than
                    // closing it as if the preset were gone.
                    CLOG("preset", CLog::kError,
                         "[SimpleBrowserToolbarPreset] delete: this browser cannot delete presets: ", preset.name);
                    return false;
                }
                const std::string path = controller.GetPresetFilePath(preset).string();
                const bool deleted = library->DeletePreset(controller.GetModel().GetPresetKeyIdFromPath(path), path);
                // The results are refreshed before the outcome is checked, so the list is brought
                // up to date after a failed deletion too.
                controller.RefreshResults(true, true);
                if (!deleted)
                {
                    CLOG("preset", CLog::kError, "[SimpleBrowserToolbarPreset] delete: could not delete preset ",
                         preset.name);
                    return false;
                }
            }
            catch (const std::exception& e)
            {
                CLOG("preset", CLog::kError, "[SimpleBrowserToolbarPreset] delete: ", e.what());
                return false;
            }
            return true;
        }, true);
        popup->SetButton(1, "Cancel", true, [] { return true; }, true);
    }
    popup->OpenPopup();
}

} // namespace Corvane::JuceCorvaneLib
