/*
 * Shows and edits the destinations of the selected macro, one row per mapping, with a toggle
 * button, min and max knobs, a macro view slider and an envelope editor. InitAfterAllGUILoaded
 * looks the widgets up and caches raw pointers; Refresh later points those same widgets at other
 * parameter ids instead of building new ones. The mappings live in ParamMappingMgr, while the row
 * selection lives in the buttons' toggle states, with mAnchor as the pivot of shift ranges.
 * Clicks, keys and the row menu change that selection or ask the manager to remove mappings.
 * Refresh does nothing before initialisation has completed or while a deletion is running.
 */
#include "wrapperlib/src/Macros/MacroContentPanel.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBoxControlled.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "wrapperlib/src/Macros/MappingRecords.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"
#include "wrapperlib/src/Params/EditOrigin.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

namespace
{
namespace UI = JuceCorvaneLib::DeclarativeUI;

constexpr const char* kSource = "wrapperlib/src/Macros/MacroContentPanel";
// Handed to CException as the line number, so these values are independent of where the throwing
// code stands and must not be renumbered when it moves.
constexpr int kLineMissingButton = 83;
constexpr int kLineMissingMinKnob = 87;
constexpr int kLineMissingMaxKnob = 90;
constexpr int kLineMissingMacroView = 93;
constexpr int kLineMissingEnvelope = 96;
constexpr int kLineMissingParent = 103;
constexpr int kLineMissingAddDestination = 116;
constexpr uint32_t kMandatoryCurrentMapAssignTarget = 15;
// Distinct bits that are OR-ed together: shift with the right button gives 1 | 32 = 33, and each
// can be tested on its own.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kRightButton = 32;
// Non-zero because JUCE reserves 0 for a menu dismissed without a choice.
constexpr int kDeleteItem = 1;

/// A missing required widget: the message and the line the editor's logs have always named.
[[noreturn]] void Missing(const char* what, int line)
{
    throw CException(std::string("Error in MacroContentPanel ") + what, kSource, line);
}

// Null for a null component as well as for one of another type, so lookups can be passed in
// unchecked.
template <class T> T* As(UI::SmartComponent* component) { return dynamic_cast<T*>(component); }

// The result is not null: an absent child and a child of the wrong type both end in the same
// exception.
template <class T> T* Required(UI::SmartComponent& parent, const std::string& name, bool recursive, const char* what, int line)
{
    T* found = As<T>(parent.GetChild(name, recursive));
    if (found == nullptr)
        Missing(what, line);
    return found;
}

// Searches the shared registry by name rather than a component's children. Absence gives null, and
// the caller decides whether that is an error.
template <class T> T* Named(UI::SShared& shared, const std::string& name)
{
    const auto found = shared.mComponents.find(name);
    return found != shared.mComponents.end() ? dynamic_cast<T*>(found->second) : nullptr;
}

// Tolerates null because the toolbar widgets are optional, unlike the row widgets.
void RebindKnob(JuceCorvaneLib::ISlider* knob, int32_t id)
{
    if (knob != nullptr)
        knob->RebindParamAt(0, id);
}

void EnableIf(juce::Component* component, bool enabled)
{
    if (component != nullptr)
        component->setEnabled(enabled);
}

// Command counts as Ctrl, and a popup trigger counts as the right button. A Ctrl-click on macOS
// therefore yields 2 | 32 = 34, which HandleClick treats as a right click because it tests that
// bit first.
int ModifierBits(const juce::ModifierKeys& mods)
{
    return (mods.isShiftDown() ? kShift : 0) | (mods.isCtrlDown() || mods.isCommandDown() ? kCtrl : 0) |
           (mods.isRightButtonDown() || mods.isPopupMenu() ? kRightButton : 0);
}
} // namespace

MacroContentPanel::MacroContentPanel(const std::string& name, ParamMappingMgr& manager, UI::SShared& shared)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(&manager), mShared(&shared)
{
    RegisterSignal("OpenMacroPanel", &mOpenMacroPanel);
    RegisterSignal("CloseMacroPanel", &mCloseMacroPanel);
    RegisterSignal("OpenEditViewPanel", &mOpenEditViewPanel);
    RegisterSlot<void()>("QuitAssignMode", [this] {
        LeaveAssignMode();
        Refresh();
    });
    mIcon.setFont(juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont(), true);
    mIcon.setJustification(juce::Justification::centred);
    mIcon.setText(JuceCorvaneLib::Utf8ToJuce("\xEE\xA8\x8A"));
    // The manager keeps a plain pointer back to the panel, which the destructor has to clear.
    mManager->mMacroPanel = this;
}

MacroContentPanel::~MacroContentPanel()
{
    // Comes first so that an edit begun by a press in an envelope is still closed when the panel
    // disappears before the button is released.
    EndGesture();
    // Another panel may have registered itself with the manager since; its pointer must survive
    // this destructor.
    if (mManager->mMacroPanel == this)
        mManager->mMacroPanel = nullptr;
    auto* listener = static_cast<UI::ISmartComponentListener*>(this);
    // The rows hold raw pointers, so the buttons must still exist here unless
    // onSmartComponentDeleted has already emptied mRows.
    for (const MacroPanelRow& row : mRows)
        if (row.button != nullptr)
            row.button->RemoveListener(listener);
    if (mAddDestination != nullptr)
        mAddDestination->RemoveListener(listener);
    ClearLists();
}

// Forgets the cached widgets without deleting them, as the panel does not own them through these
// lists. The destructor has to drop the button listeners before calling this, since the rows are
// gone afterwards.
void MacroContentPanel::ClearLists()
{
    // A SafePointer turns null when its editor is deleted, so editors that died earlier are
    // skipped.
    for (const juce::Component::SafePointer<juce::Component>& editor : mListenedEditors)
        if (editor != nullptr)
            editor->removeMouseListener(this);
    mListenedEditors.clear();
    mRows.clear();
    mToolbar.clear();
    mAnchor = -1;
}

// Points into the manager's slot data, so callers copy the family before making manager calls that
// may change it. Null when the slot is out of range or no macro is selected.
const MappingFamily* MacroContentPanel::SelectedFamily(uint32_t slot) const
{
    if (slot >= mManager->mSlots.size())
        return nullptr;
    const int32_t macro = mManager->GetSelectedMacroIndex();
    // The sign is tested before the cast, because -1 as size_t would become a huge index.
    return macro < 0 ? nullptr : FindMacroFamily(mManager->mSlots[slot], static_cast<std::size_t>(macro));
}

// Bounds both lists at once: 8 owners with 6 built rows give 6, and an unbuilt or cleared panel
// gives 0.
std::size_t MacroContentPanel::ActiveRowCount(const MappingFamily& family) const
{
    return std::min(family.owners.size(), mRows.size());
}

// ---- building -----------------------------------------------------------------------------------

void MacroContentPanel::InitAfterAllGUILoaded()
{
    // Running this again must not keep rows or mouse listeners from the previous pass.
    ClearLists();
    // The family in slot 0 sets how many rows exist, and the same rows later serve the other
    // slots. Without a family the method stops before mInitialised is set.
    const MappingFamily* selected = SelectedFamily(0);
    if (selected == nullptr)
        return;
    const MappingFamily family = *selected;
    // Widget names count from 1 while mRows counts from 0: "Macro Container 1" ends up in
    // mRows[0].
    for (std::size_t i = 1; i <= family.mappingIds.size(); ++i)
    {
        const std::string n = std::to_string(i);
        MacroPanelRow row;
        row.button = Required<JuceCorvaneLib::Button>(*this, "Macro Container " + n, false, "mButton",
                                                      kLineMissingButton);
        // The min and max knobs are looked up as children of the row's button, whereas the macro
        // view and the envelope are searched recursively from the panel.
        row.minKnob = Required<JuceCorvaneLib::ISlider>(*row.button, "Macro Min " + n + " Knob", false,
                                                        "mMinSlider", kLineMissingMinKnob);
        row.maxKnob = Required<JuceCorvaneLib::ISlider>(*row.button, "Macro Max " + n + " Knob", false,
                                                        "mMaxSlider", kLineMissingMaxKnob);
        row.macroView = Required<JuceCorvaneLib::ISlider>(*this, "Macro Envelope " + n + " Macro View", true,
                                                          "mMacroViewSlider", kLineMissingMacroView);
        row.envelope = Required<JuceCorvaneLib::BasicMultiPointEnvelopEditor>(
            *this, "Macro Envelope " + n + " Editor", true, "mMacroEnv", kLineMissingEnvelope);
        row.button->AddListener(this);
        // The true flag also delivers events from components nested in the editor; RowOfEnvelope
        // climbs from those back to the editor.
        row.envelope->addMouseListener(this, true);
        mListenedEditors.emplace_back(row.envelope);
        mRows.push_back(row);
    }
    UI::SmartComponent* parent = Named<UI::SmartComponent>(*mShared, "macroPanel");
    if (parent == nullptr)
        Missing("parent", kLineMissingParent);
    // An entry is added even when some of its widgets are missing, so that the position in
    // mToolbar stays equal to the macro index.
    for (std::size_t i = 1; i <= mManager->mSlots[0].macroIds.size(); ++i)
    {
        const std::string n = std::to_string(i);
        MacroToolbarEntry entry;
        entry.toolbarSlider = Named<JuceCorvaneLib::ISlider>(*mShared, "Toolbar_Macros " + n + " Slider");
        entry.infoKnob = Named<JuceCorvaneLib::ISlider>(*mShared, "Info Macro " + n + " Knob");
        entry.macroKnob = As<JuceCorvaneLib::ISlider>(parent->GetChild("Macro " + n + " Knob", true));
        entry.nameBox = As<JuceCorvaneLib::TextBoxControlled>(parent->GetChild("Macro " + n + " Name", true));
        mToolbar.push_back(entry);
    }
    mAddDestination = As<JuceCorvaneLib::Button>(parent->GetChild("Panel Macro Add Destination", true));
    if (mAddDestination == nullptr)
        Missing("mAddDestination", kLineMissingAddDestination);
    mAddDestination->AddListener(this);
    // On the first pass this sets just the enabled states, because mInitialised is still false and
    // the Refresh it may call returns at once.
    UpdateMacroEnables();
    mInitialised = true;
}

// ---- refreshing ---------------------------------------------------------------------------------

void MacroContentPanel::RebindRow(MacroPanelRow& row, const MappingFamily& family, std::size_t k)
{
    // The family's minIds, maxIds and envelopes are read at the same k as owners, so they must be
    // at least as long as owners.
    RebindKnob(row.minKnob, family.minIds[k]);
    RebindKnob(row.maxKnob, family.maxIds[k]);
    RebindKnob(row.macroView, family.owners[k]);
    const MappingEnvelope& envelope = family.envelopes[k];
    // Points are interleaved in the editor: x at 2j, y at 2j + 1, then the point count. With
    // xCount 3, the points take indices 0 to 5 and the count takes 6.
    for (uint64_t j = 0; j < envelope.xCount; ++j)
    {
        row.envelope->SetParamIdAt(static_cast<int>(2 * j), envelope.xParams[j]);
        row.envelope->SetParamIdAt(static_cast<int>(2 * j + 1), envelope.yParams[j]);
    }
    row.envelope->SetParamIdAt(static_cast<int>(2 * envelope.xCount), envelope.countParam);
    // Runs after the last id is set, so the view is not drawn from a mix of old and new
    // parameters.
    row.envelope->UpdateViewFromAllParams();
}

void MacroContentPanel::Refresh()
{
    // mBusy is set by DeleteMapping. A refresh triggered from inside a deletion would rewrite the
    // toggle states that DeleteSelectedRows is still reading.
    if (!mInitialised || mBusy)
        return;
    ParamMappingMgr& manager = *mManager;
    // The toggles are rewritten below, so an anchor from the earlier selection would no longer
    // match them.
    mAnchor = -1;
    const bool twoPartLabels =
        manager.mPresetManager != nullptr && manager.mPresetManager->GetEditedPreset().id.IsTwoPartMulti();
    manager.NotifyMacroAssignedParamChanged(-1, false);
    const MappingFamily* selected = SelectedFamily(manager.mSelectedSlot);
    if (selected == nullptr)
    {
        for (MacroPanelRow& row : mRows)
            row.button->CloseComponent();
        return;
    }
    // Copied because the manager calls below could change the data that the pointer refers to.
    const MappingFamily family = *selected;
    if (manager.mSelectedSlot != 0 && manager.mEditedSlot == 0)
        manager.SetMappingEditParam(false);
    // The parameter's value is itself a parameter id. -1 stands for no watched parameter, and then
    // no active row is lit.
    int32_t watched = -1;
    if (const std::optional<ParamId> id = manager.mController->GetMandatoryParamId(kMandatoryCurrentMapAssignTarget, 0))
        watched = static_cast<int32_t>(manager.mController->GetParamValue(*id));
    const std::size_t n = ActiveRowCount(family);
    if (n > 0)
        manager.SelectMappingSource(static_cast<ParamId>(family.owners[0]));
    bool anyName = false;
    for (std::size_t k = 0; k < n; ++k)
    {
        MacroPanelRow& row = mRows[k];
        RebindRow(row, family, k);
        int32_t target = -1;
        const bool found = manager.GetMappedTarget(family.owners[k], target, k);
        // The out value counts only when the lookup succeeded; -1 then leads to an empty name,
        // which closes the row.
        if (!found)
            target = -1;
        std::string name = target != -1 ? manager.GetParamDisplayName(target, false) : std::string();
        std::string prefix;
        if (target != -1)
        {
            const uint32_t slot = GetSlotFromParamId(static_cast<ParamId>(target));
            if (slot != 0)
            {
                const ParamDescriptor& descriptor = manager.mController->GetParamDescriptor(static_cast<ParamId>(target));
                if (descriptor.HasMappingRole(kRoleMappable) && descriptor.mMappingCount > 1 && slot <= 2)
                {
                    const SlotMappingData& data = manager.mSlots[slot];
                    // A target that is itself a macro of slot 1 or 2 is shown under that macro's
                    // name. If it equals macroIds[2], macroNames[2] is used, unless it is empty or
                    // absent, in which case the display name stays.
                    const auto macro = std::find(data.macroIds.begin(), data.macroIds.end(), target);
                    const auto index = static_cast<std::size_t>(macro - data.macroIds.begin());
                    if (macro != data.macroIds.end() && index < data.macroNames.size() && !data.macroNames[index].empty())
                        name = data.macroNames[index];
                }
                // With two-part labels a target named "Cutoff" in slot 2 reads "P2 Cutoff";
                // targets in slot 0 get no prefix.
                if (twoPartLabels)
                    prefix = "P" + std::to_string(slot) + " ";
            }
        }
        row.button->SetText(prefix + name);
        row.button->repaint();
        // Decided by the name without the prefix, so a lone "P1 " cannot keep a row open.
        row.button->OpenOrClose(name.empty() ? 0 : 1);
        anyName = anyName || !name.empty();
        // Replaces whatever selection the clicks had made: an active row stays on when it is
        // visible and its target is the watched parameter.
        row.button->SetToggleState(row.button->isVisible() && watched != -1 && target == watched);
        if (found)
            manager.NotifyMacroAssignedParamChanged(target, true);
    }
    if (manager.mSelectedSlot >= manager.mSlots.size())
        return;
    const SlotMappingData& data = manager.mSlots[manager.mSelectedSlot];
    const int32_t selectedMacro = manager.GetSelectedMacroIndex();
    for (std::size_t i = 0; i < mToolbar.size(); ++i)
    {
        MacroToolbarEntry& entry = mToolbar[i];
        // Macro ids and name ids are checked separately, since nothing here guarantees that the
        // two lists are equally long.
        if (i < data.macroIds.size())
            RebindKnob(entry.toolbarSlider, data.macroIds[i]);
        if (i < data.macroNameIds.size())
            RebindKnob(entry.infoKnob, data.macroNameIds[i]);
        if (static_cast<int32_t>(i) == selectedMacro)
        {
            EnableIf(entry.macroKnob, anyName);
            EnableIf(entry.nameBox, anyName);
        }
    }
}

void MacroContentPanel::UpdateMacroEnables()
{
    ParamMappingMgr& manager = *mManager;
    if (manager.mSelectedSlot >= 3)
        return;
    float learn = 0.0f;
    if (const std::optional<ParamId> id = manager.mController->GetReservedInternalParamId(kReservedMidiAssign, 0))
        learn = manager.mController->GetParamValue(*id);
    for (std::size_t i = 0; i < mToolbar.size(); ++i)
    {
        // A value above zero of the MIDI assign parameter enables the macros whether or not they
        // have a mapping.
        const bool enabled = manager.IsMacroMapped(static_cast<uint32_t>(i)) || learn > 0.0f;
        EnableIf(mToolbar[i].macroKnob, enabled);
        EnableIf(mToolbar[i].nameBox, enabled);
    }
    if (isShowing())
        Refresh();
}

void MacroContentPanel::OnSlotCleared(uint32_t slot)
{
    ParamMappingMgr& manager = *mManager;
    if (slot == 0 || manager.mSelectedSlot >= manager.mSlots.size() ||
        slot != static_cast<uint32_t>(manager.mSlots[manager.mSelectedSlot].slot))
        return;
    // Falls back to the family of slot 0 for the same macro index, so the row widgets do not stay
    // bound to ids of the cleared slot. Button texts and toggles are left as they are.
    if (const MappingFamily* selected = SelectedFamily(0))
    {
        const MappingFamily family = *selected;
        for (std::size_t k = 0; k < ActiveRowCount(family); ++k)
            RebindRow(mRows[k], family, k);
    }
    const SlotMappingData& main = manager.mSlots[0];
    for (std::size_t i = 0; i < mToolbar.size(); ++i)
    {
        if (i < main.macroIds.size())
            RebindKnob(mToolbar[i].toolbarSlider, main.macroIds[i]);
        if (i < main.macroNameIds.size())
            RebindKnob(mToolbar[i].infoKnob, main.macroNameIds[i]);
    }
}

bool MacroContentPanel::IsAddDestinationOn() const
{
    // Reads as off before the button has been found and after it was deleted.
    return mAddDestination != nullptr && mAddDestination->GetToggleState();
}

void MacroContentPanel::SetAddDestinationOn(bool on)
{
    if (mAddDestination != nullptr)
        mAddDestination->SetToggleState(on);
}

// ---- assign mode and deletions ----------------------------------------------------------------------

void MacroContentPanel::LeaveAssignMode()
{
    // Does not refresh the rows; callers that keep the panel on screen call Refresh afterwards.
    if (IsAddDestinationOn())
        SetAddDestinationOn(false);
    mManager->SetMappingEditParam(false);
    mManager->SetMappingTargetParam(static_cast<uint32_t>(-1));
    mManager->NotifyMacroAssignedParamChanged(-1, false);
}

void MacroContentPanel::DeleteMapping(int32_t source, std::size_t entry)
{
    // Holds Refresh back until the manager and the preset manager have both been told, so the
    // caller has to refresh once its deletions are done.
    mBusy = true;
    mManager->SetMappingTargetParam(static_cast<uint32_t>(-1));
    // A target of -1, cast to the largest uint32_t, takes the place of the entry's current target.
    mManager->SetMappingTarget(static_cast<uint32_t>(source), static_cast<uint32_t>(-1), static_cast<int32_t>(entry));
    if (mManager->mPresetManager != nullptr)
        mManager->mPresetManager->OnPresetParameterEdited(-1, 0, -1);
    mBusy = false;
}

void MacroContentPanel::DeleteSelectedRows(const MappingFamily& family)
{
    // The caller passes a copy of the family, because each deletion changes the manager's data.
    // With rows 1 and 3 on, entries 1 and 3 go, both addressed by their indices from before the
    // first deletion.
    for (std::size_t j = 0; j < ActiveRowCount(family); ++j)
        if (IsRowOn(mRows[j]))
            DeleteMapping(family.owners[j], j);
}

bool MacroContentPanel::IsRowOn(const MacroPanelRow& row) const { return row.button->GetToggleState(); }

void MacroContentPanel::SetRowOn(MacroPanelRow& row, bool on) { row.button->SetToggleState(on); }

void MacroContentPanel::ApplyRowMenu(int choice, std::size_t row)
{
    if (choice != kDeleteItem)
        return;
    // The choice arrives from a menu callback, by which time the selection may have changed, so
    // family and row are looked up and checked again.
    const MappingFamily* selected = SelectedFamily(mManager->mSelectedSlot);
    if (selected == nullptr)
        return;
    const MappingFamily family = *selected;
    if (row >= ActiveRowCount(family))
        return;
    CLog::GetInstance().Log("gui", CLog::kInfo, "Right-Click - Delete Mapping ", row + 1);
    // Choosing Delete on a row that belongs to the selection removes the whole selection; on an
    // unselected row it removes just that one.
    if (IsRowOn(mRows[row]))
        DeleteSelectedRows(family);
    else
        DeleteMapping(family.owners[row], row);
    Refresh();
}

// ---- events -------------------------------------------------------------------------------------------

void MacroContentPanel::onSmartComponentClicked(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    HandleClick(component, ModifierBits(event.mods));
}

void MacroContentPanel::HandleClick(UI::SmartComponent* component, int modifiers)
{
    ParamMappingMgr& manager = *mManager;
    // The null test matters once mAddDestination has been reset: a null component would otherwise
    // compare equal to it.
    if (component != nullptr && component == mAddDestination)
    {
        // The manager's state decides between entering and leaving, not the button's toggle.
        if (manager.mMappingInProgress)
            LeaveAssignMode();
        else
        {
            if (manager.mPresetManager != nullptr)
                manager.mPresetManager->SetCurrentSlot(static_cast<int32_t>(manager.mSelectedSlot));
            mOpenEditViewPanel(static_cast<int>(manager.mSelectedSlot));
            manager.SetMappingEditParam(true);
            manager.SetMappingTargetParam(static_cast<uint32_t>(-1));
            manager.NotifyMacroAssignedParamChanged(-1, false);
        }
        Refresh();
        return;
    }
    const MappingFamily* selected = SelectedFamily(manager.mSelectedSlot);
    // With no family selected, n is 0: rows can still be toggled, but the mapping target becomes
    // -1.
    const MappingFamily family = selected != nullptr ? *selected : MappingFamily{};
    const std::size_t n = ActiveRowCount(family);
    if ((modifiers & kRightButton) != 0)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            if (mRows[i].button != component)
                continue;
            juce::PopupMenu menu;
            menu.addItem(kDeleteItem, "Delete");
            // Captures the index instead of a pointer into mRows, because the rows may have been
            // cleared before the choice arrives.
            JuceCorvaneLib::MenuRunner::Show(menu, *this, [this, i](int choice) { ApplyRowMenu(choice, i); },
                                             juce::PopupMenu::Options().withTargetComponent(mRows[i].button));
            return;
        }
        return;
    }
    const bool shift = (modifiers & kShift) != 0;
    const bool multi = shift || (modifiers & kCtrl) != 0;
    int clicked = -1;
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        MacroPanelRow& row = mRows[i];
        if (row.button == component)
        {
            // Shift forces the row on, so a shift-click extends the selection and does not switch
            // the clicked row off. Otherwise the button's current toggle state decides.
            if (shift)
                SetRowOn(row, true);
            if (IsRowOn(row))
            {
                grabKeyboardFocus();
                int32_t target = -1;
                if (i >= n || !manager.GetMappedTarget(family.owners[i], target, i))
                    target = -1;
                manager.SetMappingTargetParam(static_cast<uint32_t>(target));
            }
            else
                manager.SetMappingTargetParam(static_cast<uint32_t>(-1));
            clicked = static_cast<int>(i);
        }
        else if (!multi)
            SetRowOn(row, false);
    }
    std::vector<int> on;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (IsRowOn(mRows[i]))
            on.push_back(static_cast<int>(i));
    // A single lit row becomes the anchor, whichever row was clicked.
    if (on.size() == 1)
        mAnchor = on.front();
    else if (on.size() >= 2 && clicked != -1)
    {
        // When the anchor's row is no longer lit, the clicked row takes over; a shift range then
        // shrinks to that one row.
        if (multi && std::find(on.begin(), on.end(), mAnchor) == on.end())
            mAnchor = clicked;
        if (shift && mAnchor != -1)
        {
            const int lo = std::min(mAnchor, clicked);
            const int hi = std::max(mAnchor, clicked);
            // The list is ascending, so rows before the start are already off. With anchor 1, a
            // shift-click on row 4 lights 1 to 4; a further one on row 2 gives lo 1 and hi 2,
            // which turns 3 and 4 off again.
            for (int row = std::min(on.front(), lo); row < static_cast<int>(mRows.size()); ++row)
                SetRowOn(mRows[static_cast<std::size_t>(row)], row >= lo && row <= hi);
        }
    }
}

bool MacroContentPanel::keyPressed(const juce::KeyPress& key)
{
    if (mManager->mSelectedSlot >= 3)
        return false;
    const MappingFamily* selected = SelectedFamily(mManager->mSelectedSlot);
    if (selected == nullptr)
        return false;
    const MappingFamily family = *selected;
    const std::size_t n = ActiveRowCount(family);
    if (key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey)
    {
        DeleteSelectedRows(family);
        Refresh();
        // The key counts as handled even when no row was selected.
        return true;
    }
    if ((key.getKeyCode() == 'A' || key.getKeyCode() == 'a') && key.getModifiers().isCommandDown())
    {
        if (n > 0)
        {
            // The first row decides for the others: if it is off, the active rows all go on,
            // otherwise they all go off.
            const bool on = !IsRowOn(mRows[0]);
            for (std::size_t i = 0; i < n; ++i)
                SetRowOn(mRows[i], on);
        }
        return true;
    }
    return false;
}

int MacroContentPanel::RowOfEnvelope(juce::Component* component) const
{
    // Climbs from the pressed component to the nearest envelope editor. An editor that belongs to
    // no row ends the search with -1.
    for (juce::Component* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* editor = dynamic_cast<JuceCorvaneLib::BasicMultiPointEnvelopEditor*>(c))
        {
            for (std::size_t i = 0; i < mRows.size(); ++i)
                if (mRows[i].envelope == editor)
                    return static_cast<int>(i);
            return -1;
        }
    return -1;
}

void MacroContentPanel::EndGesture()
{
    if (mGestureParam == -1)
        return;
    // Cleared before EndEdit is called, so a nested call finds nothing left to end and the edit is
    // closed once.
    const int32_t param = std::exchange(mGestureParam, -1);
    mManager->mController->EndEdit(OriginCode(EditOrigin::kMacro), static_cast<ParamId>(param));
}

void MacroContentPanel::mouseDown(const juce::MouseEvent& event)
{
    // The panel also listens to its envelope editors: their presses are not the panel's.
    if (event.eventComponent == this)
        SmartComponent::mouseDown(event);
    const int row = RowOfEnvelope(event.eventComponent);
    if (row < 0 || mRows[static_cast<std::size_t>(row)].minKnob == nullptr)
        return;
    // One gesture at a time: an unfinished one is closed before the next begins.
    EndGesture();
    // The row's min parameter stands for the whole envelope gesture, whichever point is dragged.
    const int32_t param = mRows[static_cast<std::size_t>(row)].minKnob->GetParamIdFromIdx(0);
    if (param == -1)
        return;
    mManager->mController->BeginEdit(OriginCode(EditOrigin::kMacro), static_cast<ParamId>(param));
    // The id is stored rather than the row, so EndEdit matches BeginEdit even if the row is
    // rebound in between.
    mGestureParam = param;
}

void MacroContentPanel::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        SmartComponent::mouseUp(event);
    // The begun parameter ends wherever the button is released.
    EndGesture();
}

void MacroContentPanel::ShowingStateChanged(bool showing)
{
    SmartComponent::ShowingStateChanged(showing);
    // Becoming visible rebinds the rows; being hidden ends assign mode, which would otherwise stay
    // on with the panel out of sight.
    if (showing)
        Refresh();
    else
        LeaveAssignMode();
}

void MacroContentPanel::onSmartComponentDeleted(UI::SmartComponent* component)
{
    // Compared by address alone. Resetting the pointer keeps the destructor from calling
    // RemoveListener on a deleted button.
    if (component == mAddDestination)
        mAddDestination = nullptr;
    EndGesture();
    // Drops the cached rows whichever component died, since their raw pointers may refer to it or
    // its children. ActiveRowCount then gives 0 until the rows are built again.
    ClearLists();
}

} // namespace Corvane::WrapperLib
