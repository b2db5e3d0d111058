/*
 * Drives a toolbar on top of the MIDI assignment manager: it shows the current configuration's
 * name, offers a menu of operations on configurations and copies the assignment table into one
 * parameter as byte records. Construction, UpdateAfterChildrenLoading and InitAfterAllGUILoaded
 * run in that order, and the last one finds the panel, the combo and the popup before it publishes
 * for the first time. Clicks enter through onSmartComponentClicked; importing, switching and
 * opening the controller list first pass GuardUnsavedChanges. SwitchToConfig clears the published
 * records, selects in the manager and publishes again. Dialog answers arrive in callbacks, which
 * share the save panel, the message popup and a pending step as members.
 */
#include "wrapperlib/src/GUI/MidiViews/CorvaneToolbarMidiConfig.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/MidiAssignmentChangeData.h"

#include "basictools/log/CLog.h"
#include "basictools/log/LogAssertion.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <utility>

namespace Corvane::WrapperLib
{
using namespace JuceCorvaneLib;

namespace
{
// These names are the link to the loaded GUI: components are looked up by exact string, so a
// renamed component must be renamed here too. A child that is not found leaves a null pointer, and
// the code using it skips that part.
constexpr const char* kMenuButtonName = "Toolbar_MidiConfig_MidiMenu";
constexpr const char* kConfigNameName = "Toolbar_MidiConfig_ConfigName";
constexpr const char* kSavePanelName = "MidiSavePopup";
constexpr const char* kNameBoxName = "Save MidiConfig Name Editor";
constexpr const char* kOkName = "MidiConfig Save Buttons Ok";
constexpr const char* kCancelName = "MidiConfig Save Buttons Cancel";
constexpr const char* kDiscardName = "MidiConfig Save Buttons Discard";
constexpr const char* kHintName = "Save MidiConfig Name Label";
constexpr const char* kTitleName = "MidiConfig_Save Title";
constexpr const char* kComboName = "Midi_Settings_Select_MidiController";
constexpr const char* kMessagePopupName = "MessagePopup";
constexpr const char* kLocation = "CorvaneToolbarMidiConfig::InitAfterAllGUILoaded";

/// Menu item ids.
enum : int
{
    // Numbering starts at 1 because JUCE reports 0 when a menu is dismissed without a choice.
    kSaveAs = 1,
    kSave,
    kDelete,
    kSetDefault,
    kResetDefault,
    kImport,
    kExport,
    // Configurations are numbered from here, clear of the commands 1 to 7. A result of 102 is
    // index 2 in the list built by ShowConfigMenu; anything below 100 that is no command gives a
    // negative index and is ignored.
    kFirstConfigItem = 100
};

/// The known-controller entries whose models are listed first, in this order.
bool IsExpectedControllerPosition(std::size_t position)
{
    // Positions count from 0 in kKnownMidiControllers, so the first entry and the sixth to
    // fourteenth qualify; 1 to 4 and everything from 14 on do not. Reordering that array changes
    // which models lead the list.
    return position == 0 || (position >= 5 && position <= 13);
}

constexpr int kNbMidiChannels = WrapperLib::MidiAssignmentConfig::kNbChannels;
constexpr int kNbControllers = WrapperLib::MidiAssignmentConfig::kNbControllersPerChannel;

// Null both for a missing component and for one that is not a Button, so callers need a single
// null check.
Button* AsButton(DeclarativeUI::SmartComponent* component) { return dynamic_cast<Button*>(component); }
} // namespace

// Works on item indices, not names: the result lists, for each display row, the index of the item
// shown there. With expected names found at items 2 and 0 of four, the first loop gives 2, 0 and
// the second appends 1, 3, for an order of 2, 0, 1, 3.
std::vector<std::int32_t> MidiControllerDisplayOrder(const std::vector<std::string>& items)
{
    std::vector<std::int32_t> order;
    for (std::size_t position = 0; position < WrapperLib::kKnownMidiControllers.size(); ++position)
    {
        if (!IsExpectedControllerPosition(position))
            continue;
        const std::string_view expected = WrapperLib::kKnownMidiControllers[position];
        const auto found = std::find(items.begin(), items.end(), expected);
        if (found == items.end())
        {
            // The shipped controller file lists only some of the known models: a missing one is
            // reported and the combo keeps its own order, so the editor still opens.
            CLOG("gui", CLog::kError, "The MIDI Controller expected name ", expected,
                 " defined in MidiAssignmentManager has not been found on controllers.pref.xml");
            // Drops the indices collected so far: a partial order would be taken for a real one,
            // while InitAfterAllGUILoaded skips SetDisplayOrder for an empty one.
            return {};
        }
        order.push_back(static_cast<std::int32_t>(found - items.begin()));
    }
    // Adds the items that the first loop did not place, so none disappears from the combo. An item
    // that repeats an earlier name is kept too, since the comparison is by index.
    for (std::size_t item = 0; item < items.size(); ++item)
        if (std::find(order.begin(), order.end(), static_cast<std::int32_t>(item)) == order.end())
            order.push_back(static_cast<std::int32_t>(item));
    return order;
}

// ---- creation -------------------------------------------------------------------------------------

CorvaneToolbarMidiConfig* CorvaneToolbarMidiConfig::Create(const XmlNode* element, const std::string& name,
                                                           DeclarativeUI::SShared& shared,
                                                           WrapperLib::IMidiAssignmentManager& manager,
                                                           DeclarativeUI::IParameterControllerGenerator& generator)
{
    // An absent attribute gives an empty extension, which FilePattern turns into a pattern for all
    // files.
    std::string extension = shared.GetAttribute("extension", element, nullptr, "");
    return new CorvaneToolbarMidiConfig(name, manager, std::move(extension), shared, generator);
}

// The view is bound to the manager's reserved learn parameter, the same one WriteRecord sends to.
// Nothing is looked up in the GUI yet, so the child pointers stay null until the two loading steps
// have run.
CorvaneToolbarMidiConfig::CorvaneToolbarMidiConfig(const std::string& name, WrapperLib::IMidiAssignmentManager& manager,
                                                   std::string extension, DeclarativeUI::SShared& shared,
                                                   DeclarativeUI::IParameterControllerGenerator& generator)
    : SmartComponent(name),
      IViewControlled(&generator, manager.GetReservedLearnParamId(), this),
      ISmartComponentListener(name + "_Listener"),
      mExtension(std::move(extension)),
      mManager(&manager),
      mShared(&shared)
{
    // The signals are registered by address under these names, so they have to stay members of the
    // toolbar and keep their place in memory.
    RegisterSignal("ShowHideFader", &mShowHideFader);
    RegisterSignal("ShowHideMidiAssign", &mShowHideMidiAssign);
    // From here on the manager may call back before the children are loaded; RefreshConfigName
    // copes with that by returning while there is no name display.
    mManager->AddListener(this);
}

// Undoes each registration that may still be in place. Pointers can be null here because loading
// never got that far or because ForgetWatchedChildren cleared them after a deletion.
CorvaneToolbarMidiConfig::~CorvaneToolbarMidiConfig()
{
    stopTimer(kEditNameTimer);
    stopTimer(kMenuHoverTimer);
    mManager->RemoveListener(this);
    // The toolbar inherits several listener interfaces; the cast picks the one under which the
    // buttons and the combo know it.
    auto* listener = static_cast<DeclarativeUI::ISmartComponentListener*>(this);
    for (Button* button : {mMenuButton, mOkButton, mCancelButton, mDiscardButton})
        if (button != nullptr)
            button->RemoveListener(listener);
    if (mNameBox != nullptr)
        mNameBox->GetEditor().removeListener(this);
    if (mCombo != nullptr)
        mCombo->RemoveListener(listener);
}

// Covers only what lies inside the toolbar itself. The save panel, the combo and the popup belong
// to other parts of the GUI and have to wait for InitAfterAllGUILoaded.
void CorvaneToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    mMenuButton = AsButton(GetChild(kMenuButtonName, true));
    if (mMenuButton != nullptr)
        mMenuButton->AddListener(this);
    mNameDisplay = GetChild(kConfigNameName, true);
}

void CorvaneToolbarMidiConfig::InitAfterAllGUILoaded()
{
    // The panel comes first because its text box, buttons and labels are looked up inside it.
    mSavePanel = mShared->GetRequiredComponent(kSavePanelName, kLocation, "");
    mNameBox = dynamic_cast<TextBox*>(mSavePanel->GetChild(kNameBoxName, true));
    // Return and Escape in the box reach the toolbar through this registration, as ConfirmSaveName
    // and textEditorEscapeKeyPressed.
    if (mNameBox != nullptr)
        mNameBox->GetEditor().addListener(this);
    mOkButton = AsButton(mSavePanel->GetChild(kOkName, true));
    mCancelButton = AsButton(mSavePanel->GetChild(kCancelName, true));
    mDiscardButton = AsButton(mSavePanel->GetChild(kDiscardName, true));
    for (Button* button : {mOkButton, mCancelButton, mDiscardButton})
        if (button != nullptr)
            button->AddListener(this);
    mHintLabel = mSavePanel->GetChild(kHintName, true);
    if (mHintLabel != nullptr)
    {
        // Kept because ConfirmSaveName overwrites the hint with its request for a name;
        // OpenSavePanel puts this text back. An empty hint hides the label until that request is
        // needed.
        mInitialHint = mHintLabel->GetText();
        mHintLabel->setVisible(!mInitialHint.empty());
    }
    mTitle = mSavePanel->GetChild(kTitleName, false);
    if (mTitle != nullptr)
        mInitialTitle = mTitle->GetText();
    const auto named = mShared->mComponents.find(kComboName);
    mCombo = named != mShared->mComponents.end() ? dynamic_cast<Combobox*>(named->second) : nullptr;
    if (mCombo != nullptr)
    {
        mCombo->AddListener(this);
        // The combo must not open its list by itself on a click: the click first goes through the
        // unsaved-changes guard, and OpenControllerList opens the list afterwards.
        mCombo->SetShowPopup(false);
        const std::vector<std::string> items = mCombo->GetParamItems(mCombo->GetMainParamId());
        // With fewer than two items there is nothing to order, and the search would only log a
        // missing model.
        if (items.size() >= 2)
            if (const std::vector<std::int32_t> order = MidiControllerDisplayOrder(items); !order.empty())
                mCombo->SetDisplayOrder(order);
    }
    mMessagePopup = mShared->GetRequiredComponentAs<MessagePopup>(kMessagePopupName, kLocation, "");
    // Brings the view in line with the manager's present state, as no change notification need
    // follow the loading. The last call sends the fader signal for the current controller.
    RefreshConfigName();
    PublishAssignments();
    OnFallbackMidiConfigChanged();
}

// ---- names and records ----------------------------------------------------------------------------

void CorvaneToolbarMidiConfig::RefreshConfigName()
{
    // Notifications can arrive before the display is found, so this has to be harmless without
    // one.
    if (mNameDisplay == nullptr)
        return;
    const bool modified = mManager->GetCurrentMidiConfig(false).mModified;
    mNameDisplay->SetText(mManager->GetCurrentMidiConfigName() + (modified ? "*" : ""));
    mNameDisplay->repaint();
}

// Packs one assignment into bytes and sends them through the learn parameter. That parameter is a
// channel for a stream of records rather than a lasting value: each call overwrites the previous
// record.
void CorvaneToolbarMidiConfig::WriteRecord(int paramId, int cc, int channel, float min, float max, bool relative)
{
    const WrapperLib::MidiAssignmentChangeData record{paramId, cc, channel, min, max,
                                                      static_cast<std::uint8_t>(relative ? 1 : 0), 0};
    // Without the reserved parameter (no plug-in controller) there is nobody to tell.
    const std::int32_t learnParam = mManager->GetReservedLearnParamId();
    if (learnParam == -1)
        return;
    const auto bytes = record.ToBytes();
    SetParamData(learnParam, bytes, true);
}

// Walks the whole table of controllers and channels and sends a record for each cell that holds a
// parameter. Cells without one send nothing, so a parameter that lost its assignment keeps its old
// record unless ClearPublishedAssignments ran before.
void CorvaneToolbarMidiConfig::PublishAssignments()
{
    for (int cc = 0; cc < kNbControllers; ++cc)
        for (int channel = 0; channel < kNbMidiChannels; ++channel)
        {
            const WrapperLib::MidiCCAssignment a = mManager->GetMidiAssignment(cc, channel, false);
            if (a.found && a.paramId != -1)
                WriteRecord(a.paramId, cc, channel, a.min, a.max, a.isRelative);
        }
    // One notification after the complete table, not one per record.
    mManager->NotifyMidiConfigChanged();
}

// Sends an unassigned record, controller and channel -1 with the range 0 to 1, for each parameter
// in the current table. It reads that table from the manager, so it has to run before another
// configuration is selected; afterwards the old parameters could no longer be found.
void CorvaneToolbarMidiConfig::ClearPublishedAssignments()
{
    for (int cc = 0; cc < kNbControllers; ++cc)
        for (int channel = 0; channel < kNbMidiChannels; ++channel)
        {
            const WrapperLib::MidiCCAssignment a = mManager->GetMidiAssignment(cc, channel, false);
            if (a.found && a.paramId != -1)
                WriteRecord(a.paramId, -1, -1, 0.0f, 1.0f, false);
        }
    // A closing record that names no parameter: its parameter id is -1 as well.
    WriteRecord(-1, -1, -1, 0.0f, 1.0f, false);
}

// The controller model has no field of its own here; it is carried as the name of the manager's
// fallback configuration.
std::string CorvaneToolbarMidiConfig::ControllerName() const { return mManager->GetCurrentFallbackMidiConfigName(); }

// Uses the same index lookup as the menu's set and reset commands, so it reads back what they
// store. An empty string means that the user has chosen no default for this controller. The result
// is a reference, meant for use at once and not for keeping.
const std::string& CorvaneToolbarMidiConfig::UserDefault() const
{
    const int k = WrapperLib::KnownMidiControllerIndexOrFirst(ControllerName());
    return mManager->GetControllerDefaultConfigNames()[static_cast<std::size_t>(k)];
}

// The factory configuration that belongs to the connected controller. AddConfigSection uses it to
// choose which factory entries to show and which one counts as the default.
std::string CorvaneToolbarMidiConfig::LayoutName() const
{
    return std::string(
        WrapperLib::kMidiControllerLayouts[static_cast<std::size_t>(WrapperLib::FindMidiControllerLayout(ControllerName()))]);
}

// An extension "abc" gives "*.abc"; the extension is therefore stored without its dot.
std::string CorvaneToolbarMidiConfig::FilePattern() const { return mExtension.empty() ? "*" : "*." + mExtension; }

std::string CorvaneToolbarMidiConfig::NameBoxText() const
{
    return mNameBox != nullptr ? mNameBox->GetEditor().getText().toStdString() : std::string();
}

// ---- switching --------------------------------------------------------------------------------------

void CorvaneToolbarMidiConfig::SwitchToConfig(const WrapperLib::MidiConfigId& id)
{
    ClearPublishedAssignments();
    if (!id.name.empty())
        mManager->SetCurrentMidiConfigName(id);
    else
        mManager->SelectMidiConfigForController(ControllerName());
    RefreshConfigName();
    PublishAssignments();
}

// Only Discard passes the continuation on; Cancel leaves everything as it is, and Save As opens
// the save panel instead. The buttons outlive this call, so their callbacks hold a SafePointer,
// which turns null if the toolbar is deleted while the popup is open.
void CorvaneToolbarMidiConfig::AskToSaveUnsavedChanges(std::function<void()> continuation)
{
    MessagePopup& popup = *mMessagePopup;
    popup.SetType(DeclarativeUI::IMessagePopup::kWarning);
    popup.SetMessage("Unsaved changes on the current MIDI config will be lost. "
                     "Would you like to save your current MIDI config?");
    const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
    popup.SetButton(2, "Cancel", true, [] { return true; }, true);
    popup.SetButton(1, "Discard", true,
                    [self, continuation = std::move(continuation)] {
                        if (self != nullptr)
                            self->mMessagePopup->ClosePopup();
                        // The popup is closed before the continuation is handed over, because the
                        // continuation may open a dialog of its own. Posting it, instead of
                        // calling it here, keeps that out of the button's callback.
                        JuceCorvaneLib::PostWhileAlive(self, [continuation](CorvaneToolbarMidiConfig&) {
                            if (continuation)
                                continuation();
                        });
                        return true;
                    },
                    true);
    popup.SetButton(0, "Save As", true,
                    [self] {
                        if (self != nullptr)
                        {
                            self->mMessagePopup->ClosePopup();
                            self->OpenSavePanel();
                        }
                        return true;
                    },
                    true);
    popup.OpenPopup();
}

// The action may run inside this call or much later from the popup, or not at all. It must own
// what it needs and should not rely on references to the caller's locals.
void CorvaneToolbarMidiConfig::GuardUnsavedChanges(std::function<void()> action)
{
    if (mManager->GetCurrentMidiConfig(false).mModified)
        AskToSaveUnsavedChanges(std::move(action));
    else
        action();
}

// ---- the save panel ---------------------------------------------------------------------------------

void CorvaneToolbarMidiConfig::OpenSavePanel()
{
    // Without a panel or a box there is nowhere to type a name, so the request is dropped.
    if (mSavePanel == nullptr || mNameBox == nullptr)
        return;
    if (mTitle != nullptr)
        mTitle->SetText(mInitialTitle);
    if (mHintLabel != nullptr)
    {
        mHintLabel->setVisible(!mInitialHint.empty());
        mHintLabel->SetText(mInitialHint);
    }
    mNameBox->SetTextBoxText("");
    if (mDiscardButton != nullptr)
        mDiscardButton->setVisible(false);
    // Done on every opening, so a step left over from an earlier session cannot run. A caller that
    // wants one has to set it after this method, not before.
    mPendingContinuation = [] {};
    mSavePanel->OpenComponent();
    // Offers the current name as the starting point, so that pressing Ok unchanged leads to the
    // overwrite question for a user configuration.
    mNameBox->SetTextBoxText(mManager->GetCurrentMidiConfigName());
    // Editing starts half a second after opening, in timerCallback. Ok, Cancel and Discard stop
    // this timer so that it does not fire after the panel has been dealt with.
    startTimer(kEditNameTimer, 500);
}

void CorvaneToolbarMidiConfig::CloseSavePanel()
{
    if (mSavePanel != nullptr)
        mSavePanel->CloseComponent();
}

// Reached from the Ok button and from Return in the name box. It ends in one of three ways: an
// empty name keeps the panel open with a hint, a name already used by a user configuration asks
// first, and a new name is saved at once.
void CorvaneToolbarMidiConfig::ConfirmSaveName()
{
    const std::string name = NameBoxText();
    if (mHintLabel != nullptr && name.empty())
    {
        mHintLabel->setVisible(true);
        mHintLabel->SetText("Please enter a name for this config");
        mHintLabel->repaint();
        if (mNameBox != nullptr)
            mNameBox->GetEditor().grabKeyboardFocus();
        startTimer(kEditNameTimer, 200);
        return;
    }
    // The flag false restricts the test to user configurations. Typing the name of a factory one
    // raises no question, because the two kinds are told apart by the flag as well as by name.
    if (mManager->IsMidiConfigExisting({name, false}))
    {
        MessagePopup& popup = *mMessagePopup;
        popup.SetType(DeclarativeUI::IMessagePopup::kSave);
        popup.SetTitle("Save Current Config As... ");
        popup.SetMessage("This config name is already in use. Overwrite ?");
        const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
        popup.SetButton(0, "Overwrite", true,
                        [self] {
                            if (self != nullptr)
                            {
                                // Closing must leave the text in the box: SaveUnderTypedName reads
                                // the name from there again. Cancel and Escape are the paths that
                                // empty it.
                                self->CloseSavePanel();
                                if (self->mPendingContinuation)
                                    self->mPendingContinuation();
                                self->SaveUnderTypedName();
                            }
                            return true;
                        },
                        true);
        popup.SetButton(1, "Cancel", true,
                        [self] {
                            if (self != nullptr)
                            {
                                if (self->mNameBox != nullptr)
                                    self->mNameBox->GetEditor().grabKeyboardFocus();
                                // The panel is still open under the popup, so declining puts the
                                // user back into the name box to try another name.
                                self->startTimer(kEditNameTimer, 200);
                            }
                            return true;
                        },
                        true);
        popup.OpenPopup();
        return;
    }
    CloseSavePanel();
    if (mPendingContinuation)
        mPendingContinuation();
    SaveUnderTypedName();
}

void CorvaneToolbarMidiConfig::SaveUnderTypedName()
{
    // The controller name and the configuration are taken before LoadAllMIDIConfigs, which reads
    // the stored configurations again and changes the selection. The configuration has to be a
    // copy by value, as it carries the unsaved edits that are to be stored.
    const std::string controller = ControllerName();
    WrapperLib::MidiAssignmentConfig config = mManager->GetCurrentMidiConfig(false);
    mManager->LoadAllMIDIConfigs(false);
    const std::string name = NameBoxText();
    config.SetName(name);
    // A configuration that started as a factory one is saved as the user's own, matching the false
    // in the id below. Otherwise the menu would keep treating it as locked.
    config.mFactory = false;
    mManager->StoreMidiConfig({name, false}, config, false);
    // Selecting comes after storing, since the name may not have existed before. The controller is
    // then set back to the one noted at the start.
    mManager->SetCurrentMidiConfigName({name, false});
    mManager->SetCurrentFallbackMidiConfigName(controller);
    // A failed write is only logged; the new configuration stays stored and selected in the
    // manager for this session.
    if (!mManager->SaveAllMIDIConfigs())
        CLOG("gui", CLog::kError, "Cannot save MIDI configs");
    RefreshConfigName();
}

// ---- the menu ---------------------------------------------------------------------------------------

void CorvaneToolbarMidiConfig::AddConfigSection(juce::PopupMenu& menu, bool factory)
{
    const std::vector<std::string> names = mManager->GetMidiConfigNames(factory);
    if (names.empty())
        return;
    menu.addSectionHeader(factory ? "Factory" : "User");
    const std::string layout = LayoutName();
    const std::string& userDefault = UserDefault();
    const WrapperLib::MidiAssignmentConfig& current = mManager->GetCurrentMidiConfig(false);
    const std::string currentName = mManager->GetCurrentMidiConfigName();
    // User entries are numbered after all factory names, including those not shown. With three
    // factory names the factory ids are 100 to 102 and the first user entry is 103.
    int id = kFirstConfigItem + (factory ? 0 : static_cast<int>(mManager->GetMidiConfigNames(true).size()));
    for (const std::string& name : names)
    {
        // The number is used up before the filter below, so a hidden factory entry leaves a gap
        // instead of shifting the ids after it.
        const int itemId = id++;
        if (factory && name != layout && name != "Generic" && name != "Empty")
            continue;
        // A factory entry counts as the default only while the user has chosen none; once a user
        // default exists, the mark moves to the user section.
        const bool isDefault = factory ? (userDefault.empty() && name == layout) : name == userDefault;
        // The name alone is not enough, because a user configuration may bear the same name as a
        // factory one; the flag keeps both from being ticked.
        const bool ticked = name == currentName && current.mFactory == factory;
        menu.addItem(itemId, name + (isDefault ? " (default)" : ""), true, ticked);
    }
}

void CorvaneToolbarMidiConfig::ShowConfigMenu()
{
    for (int cc = 0; cc < kNbControllers; ++cc)
        for (int channel = 0; channel < kNbMidiChannels; ++channel)
        {
            const WrapperLib::MidiCCAssignment a = mManager->GetMidiAssignment(cc, channel, false);
            if (a.found && a.paramId != -1)
                CLog::GetInstance().Log("midi", CLog::kNotice, "[Current midi config] CC", cc, "-Ch", channel, ":",
                                        mManager->GetParamName(a.paramId));
        }
    const WrapperLib::MidiAssignmentConfig& current = mManager->GetCurrentMidiConfig(false);
    const std::string currentName = mManager->GetCurrentMidiConfigName();
    // Locked means that there is no stored user configuration to overwrite, delete or make the
    // default: the current one is a factory one, or its name is not in the user list. Save As and
    // Import remain available.
    const bool locked = current.mFactory || !mManager->IsMidiConfigExisting({currentName, false});
    const bool any = mManager->GetNbMidiConfigs() > 0;
    const std::string& userDefault = UserDefault();

    juce::PopupMenu menu;
    menu.addSectionHeader("MIDI Controller Configs");
    menu.addItem(kSaveAs, "Save Current Config As... ", true, false);
    menu.addItem(kSave, "Save Current Config", current.mModified && !locked, false);
    menu.addItem(kDelete, "Delete Current Config", any && !locked, false);
    menu.addSeparator();
    menu.addItem(kSetDefault, "Set User Config As Default", !locked && currentName != userDefault, false);
    menu.addItem(kResetDefault, "Reset Factory Default Config", !userDefault.empty(), false);
    menu.addSeparator();
    menu.addItem(kImport, "Import Config", true, false);
    menu.addItem(kExport, "Export Current Config", any, false);
    menu.addSeparator();
    AddConfigSection(menu, true);
    AddConfigSection(menu, false);

    // The item ids of the sections, resolved against the lists as they are when the menu was built.
    std::vector<WrapperLib::MidiConfigId> ids;
    // The order, factory then user, and the inclusion of hidden names have to match the numbering
    // in AddConfigSection. With three factory names, a result of 104 gives index 4, the second
    // user configuration.
    for (const bool factory : {true, false})
        for (const std::string& name : mManager->GetMidiConfigNames(factory))
            ids.push_back({name, factory});

    juce::PopupMenu::Options options = juce::PopupMenu::Options();
    if (mMenuButton != nullptr)
        options = options.withTargetComponent(mMenuButton);
    MenuRunner::Show(menu, *this, [this, ids = std::move(ids)](int result) {
        // Looked up when the choice is made, so the default is stored for the controller current
        // at that moment.
        const int k = WrapperLib::KnownMidiControllerIndexOrFirst(ControllerName());
        switch (result)
        {
        case 0:
            return;
        case kSaveAs:
            OpenSavePanel();
            return;
        case kSave:
        {
            // Saved from a copy, so the argument does not refer to the manager's own object while
            // the manager updates its list.
            WrapperLib::MidiAssignmentConfig copy = mManager->GetCurrentMidiConfig(false);
            mManager->SaveMidiConfig(copy, false);
            RefreshConfigName();
            return;
        }
        case kDelete:
            AskToDeleteCurrentConfig();
            return;
        case kSetDefault:
            mManager->SetControllerDefaultConfigName(k, mManager->GetCurrentMidiConfigName());
            mManager->SaveAllMIDIConfigs();
            return;
        case kResetDefault:
            // An empty name is how "no user default" is stored; UserDefault returns it and the
            // factory layout becomes the default again.
            mManager->SetControllerDefaultConfigName(k, "");
            mManager->SaveAllMIDIConfigs();
            return;
        case kImport:
            GuardUnsavedChanges([this] { ImportConfig(); });
            return;
        case kExport:
            ExportCurrentConfig();
            return;
        default:
            break;
        }
        const int index = result - kFirstConfigItem;
        if (index < 0 || index >= static_cast<int>(ids.size()))
            return;
        // Copied out of the list because the guard may run the switch long after this callback and
        // its list are gone.
        const WrapperLib::MidiConfigId id = ids[static_cast<std::size_t>(index)];
        const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
        GuardUnsavedChanges([self, id] {
            if (self != nullptr)
                self->SwitchToConfig(id);
        });
    }, options);
    startTimer(kMenuHoverTimer, 200);
}

void CorvaneToolbarMidiConfig::AskToDeleteCurrentConfig()
{
    MessagePopup& popup = *mMessagePopup;
    popup.SetType(DeclarativeUI::IMessagePopup::kDelete);
    popup.SetTitle("Delete Current Config");
    popup.SetMessage("Are you sure you want to delete this config?");
    const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
    popup.SetButton(0, "Ok", true, [self] { return self != nullptr ? self->DeleteCurrentConfig() : true; }, true);
    popup.SetButton(1, "Cancel", true, [] { return true; }, true);
    popup.OpenPopup();
}

// Clears twice on purpose of the table: the first pass covers the parameters of the configuration
// about to go, the second those of whatever table the manager holds after the deletion. Only then
// is the controller's configuration selected and published.
bool CorvaneToolbarMidiConfig::DeleteCurrentConfig()
{
    ClearPublishedAssignments();
    mManager->DeleteMidiConfig({mManager->GetCurrentMidiConfigName(), false});
    mManager->SaveAllMIDIConfigs();
    ClearPublishedAssignments();
    mManager->SelectMidiConfigForController(ControllerName());
    RefreshConfigName();
    PublishAssignments();
    return true;
}

// ---- files ------------------------------------------------------------------------------------------

void CorvaneToolbarMidiConfig::ImportConfig()
{
    // Reading the user file again selects its default configuration: the current one, with its
    // unsaved edits, is selected again, so that an import that brings nothing changes nothing.
    const std::string currentName = mManager->GetCurrentMidiConfigName();
    // By value, since the reload on the next line would change a reference's content along with
    // the manager's state.
    const MidiAssignmentConfig workingCopy = mManager->GetCurrentMidiConfig(false);
    mManager->LoadAllMIDIConfigs(false);
    mManager->ReselectCurrentMidiConfig(currentName, workingCopy);
    FileChooserRunner::Request request;
    request.mTitle = "Import MIDI Configuration File ";
    request.mPatterns = FilePattern();
    request.mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
    juce::Array<juce::File> results;
    // The toolbar can be deleted while the chooser is open, so the pointer is tested right after
    // it returns and before any member is touched.
    if (!FileChooserRunner::Run(request, results) || self == nullptr || results.isEmpty())
        return;
    std::string name;
    mManager->ImportMIDIConfigFromFile(results[0].getFullPathName().toStdString(), name);
    // The test is essential: SwitchToConfig takes an empty name as a request for the controller's
    // own configuration, so a file that yields no name would otherwise change the selection.
    if (!name.empty())
        SwitchToConfig({name, false});
}

void CorvaneToolbarMidiConfig::ExportCurrentConfig()
{
    FileChooserRunner::Request request;
    request.mTitle = "Export MIDI Configuration";
    // Suggests the configuration's name in the folder of the last export; with "Live" and the
    // extension "abc" the dialog proposes "Live.abc".
    request.mStart = mLastExportFolder.getChildFile(Utf8ToJuce(mManager->GetCurrentMidiConfigName() + "." + mExtension));
    request.mPatterns = FilePattern();
    request.mFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
    juce::Array<juce::File> results;
    if (!FileChooserRunner::Run(request, results) || self == nullptr || results.isEmpty())
        return;
    const juce::File chosen = results[0];
    // The overwrite the dialog asked about replaces a file, never a folder or what it holds.
    if (chosen.isDirectory())
    {
        CLOG("gui", CLog::kError, "MIDI config export refused: ", chosen.getFullPathName().toStdString(),
             " is a folder");
        return;
    }
    // The old file is removed first so that the export starts on a free path. If removal fails,
    // that is logged and the export is still attempted.
    if (chosen.existsAsFile() && !chosen.deleteFile())
        CLOG("gui", CLog::kError, "MIDI config export: cannot replace ", chosen.getFullPathName().toStdString());
    // The second argument is the chosen file name without its last extension, not the current
    // configuration's name: "Live.set.abc" gives "Live.set".
    mManager->ExportCurrentMIDIConfigOnFile(chosen.getFullPathName().toStdString(),
                                            chosen.getFileNameWithoutExtension().toStdString());
    // Remembered only once a target was accepted; a cancelled dialog or a refused folder keeps the
    // earlier one.
    mLastExportFolder = chosen.getParentDirectory();
}

// ---- events -----------------------------------------------------------------------------------------

void CorvaneToolbarMidiConfig::OnFallbackMidiConfigChanged()
{
    const std::string name = ControllerName();
    CLog::GetInstance().Log("midi", CLog::kNotice, "FallbackConfigLoaded ", name);
    // Entries 11 and 12 of the known controllers send 0 to ShowHideFader, every other name sends
    // 1. The test goes by position, so it depends on the order of that array just as
    // IsExpectedControllerPosition does.
    const bool compact = name == WrapperLib::kKnownMidiControllers[11] || name == WrapperLib::kKnownMidiControllers[12];
    mShowHideFader(compact ? 0 : 1);
}

void CorvaneToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (mNameBox != nullptr)
        mNameBox->SetTextBoxText("");
    CloseSavePanel();
}

void CorvaneToolbarMidiConfig::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped; stopping here makes both of them fire once per start.
    stopTimer(timerId);
    if (timerId == kEditNameTimer)
    {
        if (mNameBox != nullptr)
            mNameBox->SetEditMode(true);
    }
    else if (timerId == kMenuHoverTimer && mMenuButton != nullptr)
        mMenuButton->mouseExit(DeclarativeUI::MakeDefaultMouseEvent(*mMenuButton));
}

void CorvaneToolbarMidiConfig::OpenControllerList()
{
    if (mCombo == nullptr)
        return;
    const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
    mCombo->OpenDropDown([self](int chosen) {
        // A result of 0 means that the list was closed without a choice. The combo is tested again
        // because it may have been deleted and forgotten while its list was open.
        if (self != nullptr && chosen != 0 && self->mCombo != nullptr)
            self->mManager->SelectMidiConfigForController(self->mCombo->GetText());
    });
}

void CorvaneToolbarMidiConfig::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent&)
{
    // Must come before the comparisons: a button that was not found is a null pointer too, and a
    // null component would match it.
    if (component == nullptr)
        return;
    if (component == mMenuButton)
        ShowConfigMenu();
    else if (component == mCancelButton)
    {
        // Cancel empties the box and drops the attempt without running the pending step, unlike Ok
        // and Discard.
        stopTimer(kEditNameTimer);
        if (mNameBox != nullptr)
            mNameBox->SetTextBoxText("");
        CloseSavePanel();
    }
    else if (component == mOkButton)
    {
        stopTimer(kEditNameTimer);
        ConfirmSaveName();
    }
    else if (component == mDiscardButton)
    {
        stopTimer(kEditNameTimer);
        CloseSavePanel();
        if (mPendingContinuation)
            mPendingContinuation();
    }
    else if (component == mCombo)
    {
        const juce::Component::SafePointer<CorvaneToolbarMidiConfig> self(this);
        GuardUnsavedChanges([self] {
            if (self != nullptr)
                self->OpenControllerList();
        });
    }
    else
        FailAssertion("gui", "false", __FILE__, __LINE__);
}

// Afterwards the rest of the class treats these parts as missing: the destructor skips them and
// the panel operations return or leave out the step.
void CorvaneToolbarMidiConfig::ForgetWatchedChildren()
{
    mMenuButton = nullptr;
    mTitle = nullptr;
    mHintLabel = nullptr;
    mOkButton = nullptr;
    mCancelButton = nullptr;
    mDiscardButton = nullptr;
    mNameBox = nullptr;
    mCombo = nullptr;
}

void CorvaneToolbarMidiConfig::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The editor is released while the box can still be reached; once the pointers are cleared,
    // the destructor has no way to do it.
    if (mNameBox != nullptr)
        mNameBox->GetEditor().removeListener(this);
    ForgetWatchedChildren();
}

} // namespace Corvane::WrapperLib
