#pragma once

// The tutorial editor's model: the open tutorial (its document and its steps), the current step,
// the zone overlay's working copy of that step's zones, and the tutorial files (create, save,
// delete, back up). It writes into the tutorials folder only while the process writes beside
// its resources (a working copy, a build tree, a writable installation); otherwise the operations
// that write there refuse and write nothing. Step presets (under the presets root) and exports
// (into the folder the author chose) are written either way. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/StepController.h"
#include "jucecorvanelib/src/sounddesign/validator/SpellCheck.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class TutorialAction;
class TutoZoneSelection;

namespace DeclarativeUI
{
class SShared;
}

namespace TutoEditor
{

/// What refreshes itself from the controller after a change of the steps or the current step.
class TutoCompObserver
{
public:
    virtual ~TutoCompObserver() = default;
    virtual void OnTutoChanged() = 0;
};

class TutoEditorController : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::SmartComponent
{
public:
    /// The catalogue index of a tutorial that is not in the player's catalogue.
    static constexpr int kNotInCatalogue = -1;
    /// What a click on the instrument's GUI does.
    enum Mode : std::int32_t
    {
        kModeNone = 0,
        kModeComponents = 1,
        kModeZones = 2,
        kModeSignals = 3
    };
    /// The highlight kinds of SetHighlight.
    static constexpr int kSelectedKind = 1;
    static constexpr int kSignalKind = 3;
    /// The signals a step shows at most.
    static constexpr int kMaxSignalSlots = 6;
    /// The slot number a picked button starts with ("SwitchOn").
    static constexpr std::int32_t kSwitchOn = 1;
    /// One picked signal: the component's name, its slot number and the component.
    struct SignalSlot
    {
        std::string mName;
        std::int32_t mSlot = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };
    using Clock = std::function<std::time_t()>;

    TutoEditorController(IPresetManager* presetManager, TutorialAction* action, TutoZoneSelection* zoneSelection,
                         DeclarativeUI::SShared& shared, bool migration);
    ~TutoEditorController() override;

    // ---- opening ----
    /// The player's tutorial of that name, or its first one when there is none of that name.
    void LoadTutoFromName(const std::string& name);
    /// A file that does not exist only becomes the current path (saving then fails); one that
    /// does not parse is logged and leaves the open tutorial as it was.
    void LoadTutoFromPath(const std::string& path);

    // ---- steps ----
    /// A new step after the current one (first without one), with an index no other step has.
    void AddStep();
    void SelectStep(std::int32_t index);
    void RemoveStep(std::int32_t index);
    void MoveStepUp();
    void MoveStepDown();

    // ---- files ----
    /// Whether the tutorials folder may be written (the writable resources folder is the
    /// resources folder itself).
    bool CanWriteTutorials() const;
    /// Writes every step and replaces the file through a temporary one; false when refused or
    /// when the current file does not exist.
    bool SaveTutorial();
    /// A new tutorial file (a byte copy of the open one with `duplicate`), then opened; false
    /// when refused, when the folder is missing, when the name holds a "/", or when a tutorial
    /// of that name exists (nothing is written then).
    bool CreateTutorial(const std::string& name, bool duplicate);
    /// Removes the open tutorial's file and closes it; false when refused.
    bool DeleteTutorial();
    /// Copies the tutorials folder's files into "tutorials_backup_<time>" beside it, when it holds
    /// a tutorial; makes the folder when it is missing. False when refused. File-system errors
    /// (a copy that exists already) propagate.
    bool BackupTutorials();
    /// Saves the current sound as the current step's preset, "<stem>_Step<position>" in the
    /// step-preset folder, replacing the old file in one rename (a copy beside it first when the
    /// new file lies on another volume); on any failure the old file and the step's "preset"
    /// stay. False without a current step or on failure.
    bool SaveStepPreset();
    /// Saves, then exports: with `all`, every catalogue tutorial and the step presets into
    /// "export_tutorials_<time>" in `destination` and that folder as a zip of stored entries
    /// beside it; else the open tutorial's file alone (when it is in the catalogue). False when
    /// the archive cannot be made. File-system errors propagate.
    bool ExportTutorials(const std::string& destination, bool all);
    /// Appends a line "word -> " + each suggestion + " " per misspelled word of `text`; nothing
    /// without a dictionary.
    void SpellCheckText(const std::string& text);
    const std::vector<std::string>& GetSpellWarnings() const noexcept { return mSpellWarnings; }
    void ClearSpellWarnings() { mSpellWarnings.clear(); }
    bool HasSpellChecker() const noexcept { return mSpell != nullptr; }
    /// "%d-%B_%H-%M-%S" of the clock's local time, English month names.
    std::string GetTimestampString() const;
    void SetClock(Clock clock) { mClock = std::move(clock); }

    // ---- observers ----
    void AddObserver(TutoCompObserver* observer);
    void RemoveObserver(TutoCompObserver* observer);
    /// Tells every observer, in registration order (one may leave while it is told).
    void NotifyObservers();

    // ---- state ----
    const std::list<StepController>& GetSteps() const noexcept { return mSteps; }
    /// The current step, or null.
    const StepController* GetCurrentStep() const noexcept { return mCurrent == mSteps.end() ? nullptr : &*mCurrent; }
    /// The current step to edit in place (the step panel's edits), or null.
    StepController* GetCurrentStep() noexcept { return mCurrent == mSteps.end() ? nullptr : &*mCurrent; }
    /// The open tutorial's document, in which edited texts are allocated.
    XmlDom& GetDocument() noexcept { return *mDocument; }
    TutorialAction* GetAction() const noexcept { return mAction; }
    TutoZoneSelection* GetZoneSelection() const noexcept { return mZoneSelection; }
    DeclarativeUI::SShared& GetShared() const noexcept { return mShared; }
    /// The folder the tutorials are read from and written to, without a final separator.
    std::string GetTutorialsFolderPath() const { return TutorialsFolder(); }
    const std::string& GetCurrentPath() const noexcept { return mCurrentPath; }
    int GetCatalogueIndex() const noexcept { return mCatalogueIndex; }
    bool IsLoaded() const noexcept { return mLoaded; }
    bool IsMigrationShown() const noexcept { return mMigration; }
    const XmlNode* GetRoot() const noexcept { return mRoot; }
    const std::string& GetStepPresetFolder() const noexcept { return mStepPresetFolder; }

    // ---- picking on the instrument's GUI ----
    /// Keeps the registry's root view and finds the anchoring targets "Toolbar_Container",
    /// "Main Viewport" and "Toolbar_bottom_BG" (absent ones stay empty).
    void InitAfterAllGUILoaded() override;
    void SetMode(std::int32_t mode) noexcept { mMode = mode; }
    void SetSignalSlot(std::int32_t slot) noexcept { mSignalSlot = slot; }
    std::int32_t GetMode() const noexcept { return mMode; }
    std::int32_t GetSignalSlot() const noexcept { return mSignalSlot; }
    /// Mode 1 picks components (a second click drops them), mode 3 buttons for the signal slot.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// The selected components and the signal slots again from the current step.
    void RefreshStepSelection();
    /// Highlights and the zone overlay's visibility as the mode wants them.
    void UpdateHighlights();
    void SetHighlight(int kind, bool value);
    void SetSignalValue(const std::string& name, std::int32_t slot);
    DeclarativeUI::SmartComponent* GetSignalComponent(std::int32_t slotIndex) const;
    /// Gives each zone of the overlay without parent the bar or the main view it lies on, with
    /// its offset from there, then stores the zones into the current step.
    void AttachZonesToParents();
    const std::vector<DeclarativeUI::SmartComponent*>& GetSelectedComponents() const noexcept { return mSelected; }
    const std::map<std::int32_t, SignalSlot>& GetSignalSlots() const noexcept { return mSignalSlots; }

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    using StepList = std::list<StepController>;

    void StoreOverlay();
    void LoadOverlay(const StepController& step);
    StepList::iterator FindStep(std::int32_t index);
    /// Logs a refused write of `operation`.
    bool RefuseWrite(const char* operation) const;
    std::string TutorialsFolder() const;

    IPresetManager* mPresetManager;
    std::unique_ptr<XmlDom> mDocument;
    std::unique_ptr<std::string> mText; ///< the text mDocument parsed in place
    XmlNode* mRoot = nullptr;
    TutorialAction* mAction;
    TutoZoneSelection* mZoneSelection;
    StepList mSteps;
    StepList::iterator mCurrent;
    std::string mCurrentPath;
    int mCatalogueIndex = 0;
    std::string mStepPresetFolder;
    bool mLoaded = false;
    std::vector<TutoCompObserver*> mObservers;
    DeclarativeUI::SShared& mShared;
    bool mMigration;
    Clock mClock;
    SoundDesignManager::SpellChecker mSpell;
    std::vector<std::string> mSpellWarnings;
    std::int32_t mMode = kModeNone;
    std::int32_t mSignalSlot = 0;
    std::vector<DeclarativeUI::SmartComponent*> mSelected;
    std::map<std::int32_t, SignalSlot> mSignalSlots;
    DeclarativeUI::SmartComponent* mRootView = nullptr;
    DeclarativeUI::SmartComponent* mTopBar = nullptr;
    DeclarativeUI::SmartComponent* mMainView = nullptr;
    DeclarativeUI::SmartComponent* mBottomBar = nullptr;
};

} // namespace TutoEditor
} // namespace Corvane::JuceCorvaneLib
