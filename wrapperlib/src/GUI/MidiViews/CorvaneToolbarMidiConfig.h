#pragma once

// The MIDI configuration toolbar: the current configuration's name ("*" while it has unsaved
// edits), a menu to save, delete, import, export and switch configurations and to choose the
// connected controller's default one, the save-name panel "MidiSavePopup" and the confirmations
// of the shared message popup. It tells every parameter widget which controller drives it by
// writing assignment records into "ParamIdMidiAssignmentChanged", and orders and opens the
// controller-model combo box "Midi_Settings_Select_MidiController". Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class Button;
class Combobox;
class MessagePopup;
class TextBox;

namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace DeclarativeUI
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI = JuceCorvaneLib::DeclarativeUI;
using JuceCorvaneLib::Button;
using JuceCorvaneLib::Combobox;
using JuceCorvaneLib::MessagePopup;
using JuceCorvaneLib::TextBox;

/// The controller-model display order: the items named by the expected known-controller
/// entries first, then every other item once, in item order. Empty (the items keep their own
/// order), with an error in the log, when an expected name is not among the items.
std::vector<std::int32_t> MidiControllerDisplayOrder(const std::vector<std::string>& items);

class CorvaneToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public WrapperLib::MidiConfigManager::IListener,
                                 public juce::TextEditor::Listener,
                                 public juce::MultiTimer
{
public:
    static constexpr const char* kTag = "toolbar_midiconfig";
    /// Puts the name box into editing mode once.
    static constexpr int kEditNameTimer = 0;
    /// Clears the menu button's hover look once the menu is open.
    static constexpr int kMenuHoverTimer = 1;

    /// The registry's creation: "extension" with the constants substituted.
    static CorvaneToolbarMidiConfig* Create(const XmlNode* element, const std::string& name,
                                            DeclarativeUI::SShared& shared,
                                            WrapperLib::IMidiAssignmentManager& manager,
                                            DeclarativeUI::IParameterControllerGenerator& generator);

    CorvaneToolbarMidiConfig(const std::string& name, WrapperLib::IMidiAssignmentManager& manager,
                             std::string extension, DeclarativeUI::SShared& shared,
                             DeclarativeUI::IParameterControllerGenerator& generator);
    ~CorvaneToolbarMidiConfig() override;

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    /// Throws when "MidiSavePopup" or "MessagePopup" is missing.
    void InitAfterAllGUILoaded() override;

    // ---- IViewControlled ----
    void UpdateViewFromModel(std::int32_t) override {}

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ---- MidiConfigManager::IListener ----
    void OnMidiConfigChanged() override { RefreshConfigName(); }
    void OnSelectedParamChanged(int, bool) override {}
    void OnParamAssignmentChanged(int, int, int, float, float, bool) override { RefreshConfigName(); }
    void OnMinMaxChanged(int, int, float, float, bool) override { RefreshConfigName(); }
    void OnRelativeChanged(int, bool) override { RefreshConfigName(); }
    void OnFallbackMidiConfigChanged() override;

    // ---- juce::TextEditor::Listener ----
    void textEditorReturnKeyPressed(juce::TextEditor&) override { ConfirmSaveName(); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

    // ---- juce::MultiTimer ----
    void timerCallback(int timerId) override;

    // ---- the operations behind the menu and the panel ----
    void RefreshConfigName();
    void PublishAssignments();
    void ClearPublishedAssignments();
    /// An empty name selects the controller's configuration.
    void SwitchToConfig(const WrapperLib::MidiConfigId& id);
    void AskToSaveUnsavedChanges(std::function<void()> continuation);
    void OpenSavePanel();
    void ConfirmSaveName();
    void ShowConfigMenu();
    void AskToDeleteCurrentConfig();
    bool DeleteCurrentConfig();
    void ImportConfig();
    void ExportCurrentConfig();

    /// The step that closing the save panel through Ok, Overwrite or Discard runs; opening the
    /// panel resets it to one that does nothing.
    void SetPendingContinuation(std::function<void()> continuation) { mPendingContinuation = std::move(continuation); }

    const std::string& GetExtension() const noexcept { return mExtension; }
    const juce::File& GetLastExportFolder() const noexcept { return mLastExportFolder; }

private:
    void SaveUnderTypedName();
    void AddConfigSection(juce::PopupMenu& menu, bool factory);
    /// Runs `action` at once, or after the unsaved-changes guard when current is modified.
    void GuardUnsavedChanges(std::function<void()> action);
    void OpenControllerList();
    void CloseSavePanel();
    std::string NameBoxText() const;
    std::string ControllerName() const;
    /// controllerDefaultConfigNames[k] of the controller.
    const std::string& UserDefault() const;
    std::string LayoutName() const;
    std::string FilePattern() const;
    void WriteRecord(int paramId, int cc, int channel, float min, float max, bool relative);
    void ForgetWatchedChildren();

    std::string mExtension;
    WrapperLib::IMidiAssignmentManager* mManager;
    DeclarativeUI::SShared* mShared;
    Button* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mNameDisplay = nullptr;
    DeclarativeUI::SmartComponent* mSavePanel = nullptr;
    Button* mDiscardButton = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    std::string mInitialTitle;
    DeclarativeUI::SmartComponent* mHintLabel = nullptr;
    std::string mInitialHint;
    /// Not watched as a component: it may go before the toolbar.
    juce::Component::SafePointer<TextBox> mNameBox;
    std::function<void()> mPendingContinuation;
    Combobox* mCombo = nullptr;
    juce::File mLastExportFolder;
    MessagePopup* mMessagePopup = nullptr;
    boost::signals2::signal<void(int)> mShowHideFader; ///< 0 or 1
    boost::signals2::signal<void(int)> mShowHideMidiAssign;
};

} // namespace Corvane::WrapperLib
