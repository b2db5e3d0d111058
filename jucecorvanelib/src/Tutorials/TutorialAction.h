#pragma once

// The tutorial player: the GUI's "tuto_action" element. It owns the catalogue, launches and
// closes tutorials on the overlay components it finds once the GUI is built, moves from step to
// step (applying each step's preset, parameter values and signals), offers named signals and
// slots, shows the first-start and after-update prompts and follows the host's name for the
// routing help. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoCatalogue.h"

#include "basictools/xml/XmlTools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class MultipleStepComponentAnimator;
class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
}

class TutorialAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals
{
public:
    static constexpr const char* kTag = "tuto_action";
    /// The name the list and the product's GUI give the player.
    static constexpr const char* kDefaultName = "Tutorial";
    static constexpr const char* kPreActionPrefix = "__Internal_PreAction";
    static constexpr const char* kRoutingHelpCategory = "Routing Help";
    static constexpr const char* kUnknownHost = "Unknown Host";
    static constexpr const char* kLaunchPref = "StartTutoOnLaunch";
    static constexpr const char* kNewsPref = "StartNewsTuto";
    /// "StartNewsTuto" once a prompt was shown.
    static constexpr float kPromptShown = 3.0f;
    static constexpr const char* kWelcomeText =
        "Hello! Thank you for installing this Corvane plugin. \n Would you like to take a quick tour of some of its "
        "features?";
    static constexpr const char* kUpdateText =
        "Hello! This update brings exciting new features and improvements to enhance your musical adventures. \n "
        "Would you like a quick tour of the latest features? ";
    static constexpr const char* kUnsavedText = "Launching tutorial will override your current preset. Make sure you "
                                                "have saved your modifications before continuing.";

    /// The prompt onAllGUILoaded decides on.
    enum class Prompt
    {
        kNone,
        kWelcome,
        kUpdate
    };

    /// Reads the element (its parameter attributes and "launch-first-time") and the tutorials
    /// of the resources folder's "gui_xml/tutorials".
    static TutorialAction* Create(const XmlNode* element, const std::string& name, IPresetManager* presetManager,
                                  DeclarativeUI::SShared& shared);
    /// As Create, over another tutorials folder.
    static TutorialAction* Create(const XmlNode* element, const std::string& name, IPresetManager* presetManager,
                                  DeclarativeUI::SShared& shared, const std::string& folder);

    TutorialAction(const std::string& name, std::string listTitle, IPresetManager* presetManager,
                   const std::vector<std::int32_t>& paramIds, TutoCatalogue catalogue, DeclarativeUI::SShared& shared,
                   std::string folder);
    ~TutorialAction() override;

    // ---- life ----
    void onAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// The pre-action signals, created when the connector asks for one by name.
    bool CreateSignal(const std::string& name) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::Slots::CreateSlot;
    using DeclarativeUI::IViewControlled::CreateSlot;

    // ---- launching and closing ----
    /// The tutorial of that name, or the Error popup when there is none.
    void LaunchTutoFromName(const std::string& name);
    /// Asks first when the current preset has unsaved changes.
    void LaunchTuto(int index);
    /// Starts the tutorial at a catalogue index without asking; false when the index is not one,
    /// its preset failed to load or its first step failed.
    bool LoadTuto(int index);
    /// False when the running tutorial's close action failed.
    bool CloseTuto();
    /// The index of the tutorial named exactly `name`, else -1 (logged).
    int GetTutoIdFromName(const std::string& name) const;

    // ---- steps ----
    bool ChangeStep(bool forward);
    /// Applies a step's action (null: logged, false).
    bool ExecuteAction(const TutoStep* step);
    bool SendPreSignal(const PreSignal& signal);

    // ---- the catalogue ----
    /// Reads the files in the order of name, then path, and appends every accepted tutorial to
    /// `catalogue`. `categoriesUsed` tells whether some file has a "category"; `paramIds` receives
    /// the id of every parameter a "set" names; `newsTutoName` becomes the last tutorial marked
    /// "is-news-tuto". A broken tutorial is logged on "gui" and left out; the others are read.
    /// (Defined with the file reader, in TutoCatalogue.cpp.)
    static void GetTutosAndParams(std::vector<TutoFile> files, std::vector<TutoInfo>& catalogue,
                                  bool& categoriesUsed, std::vector<std::int32_t>& paramIds,
                                  std::string& newsTutoName, DeclarativeUI::SShared& shared);
    /// Reads the catalogue again from the folder and refills the list. A running tutorial stays
    /// valid: the player keeps its own copy.
    void ReloadTutos(DeclarativeUI::SShared& shared);
    std::vector<std::string> GetTutoNames() const { return JuceCorvaneLib::GetTutoNames(mCatalogue.mTutorials); }
    std::vector<TutoCategory> GetTutosByCategory() const
    {
        return JuceCorvaneLib::GetTutosByCategory(mCatalogue.mTutorials);
    }
    /// The display title of the tutorial named `name` (its name's title when it is unknown).
    std::string GetTutoDisplayTitle(const std::string& name) const;

    // ---- state ----
    const std::vector<TutoInfo>& GetCatalogue() const noexcept { return mCatalogue.mTutorials; }
    bool GetCategoriesUsed() const noexcept { return mCatalogue.mCategoriesUsed; }
    const std::string& GetNewsTutoName() const noexcept { return mCatalogue.mNewsTutoName; }
    const std::string& GetListTitle() const noexcept { return mListTitle; }
    /// The list's title for an instrument: "Explore The Effect" for an effect, else "Explore The
    /// Instrument".
    static std::string ListTitleFor(std::int32_t instrumentId);
    const std::string& GetHostName() const noexcept { return mHostName; }
    const std::string& GetTutorialsFolder() const noexcept { return mFolder; }
    int GetCurrentIndex() const noexcept { return mCurrentIndex; }
    /// The running tutorial (the player's copy), or null.
    const TutoInfo* GetCurrentTuto() const noexcept { return mCurrentTuto ? &*mCurrentTuto : nullptr; }
    const TutoStep* GetCurrentStep() const noexcept { return mCurrentStep; }
    std::uint64_t GetCurrentStepIndex() const noexcept { return mCurrentStepIndex; }
    Prompt GetShownPrompt() const noexcept { return mShownPrompt; }
    TutoFocusComponent* GetFocusComponent() const noexcept { return mFocus; }
    TutoListComponent* GetListComponent() const noexcept { return mList; }
    TutoTextDisplay* GetTextDisplay() const noexcept { return mTextDisplay; }

    /// The host's item text as the routing help names it: "Ableton Live", "Cakewalk" and
    /// "Steinberg Cubase" by containment, any other text whole.
    static std::string NormaliseHostName(const std::string& itemText);

private:
    /// The eleven signatures the player sends, by slot type.
    struct SignalSignature
    {
        DeclarativeUI::SignalType mType;
        const char* mName;
    };
    static const std::array<SignalSignature, 11> kSignatures;

    Prompt DecidePrompt() const;
    void ShowPrompt(Prompt prompt);
    void OnPromptYes(Prompt prompt);
    /// The popup "MessagePopup" (throws when missing), and the library button turned off by "Ok".
    DeclarativeUI::SmartComponent& RequirePopup(const std::string& name) const;
    void SetLibraryButtonOff() const;
    void SetAnimatorsJump(bool jump);
    bool LoadPreset(const std::string& preset, const char* operation);
    void ShowStep(const TutoStep& step);
    /// Connects the held pre-action signal of `type` to `slot` of `destination`, emits the
    /// arguments and disconnects it again.
    bool EmitPreSignal(DeclarativeUI::SignalType type, const std::string& signalName, DeclarativeUI::Slots& destination,
                       const std::string& slot, const std::string& argument, const std::vector<std::string>& pieces);
    float NormalisedValue(const TutoParamValue& value);

    std::string mListTitle;
    std::string mFolder;
    TutoCatalogue mCatalogue;
    std::optional<TutoInfo> mCurrentTuto;
    int mCurrentIndex = -1;
    std::vector<TutoStep> mCurrentSteps;
    const TutoStep* mCurrentStep = nullptr;
    std::uint64_t mCurrentStepIndex = 0;
    std::string mHostName;
    Prompt mShownPrompt = Prompt::kNone;

    TutoFocusComponent* mFocus = nullptr;
    DeclarativeUI::SmartComponent* mMain = nullptr;
    TutoListComponent* mList = nullptr;
    TutoTextDisplay* mTextDisplay = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    ZoomableComponent* mTextViewport = nullptr;
    std::vector<MultipleStepComponentAnimator*> mAnimators;

    IPresetManager* mPresetManager;
    DeclarativeUI::SShared& mShared;

    boost::signals2::signal<void(int)> mTutoLaunched;
    boost::signals2::signal<void()> mTutoLaunchedVoid;
    boost::signals2::signal<void()> mTutoHelpLaunched;
    boost::signals2::signal<void()> mTutoClosedVoid;
    /// The held pre-action signal of each signature, by signal type; made on demand.
    std::array<std::shared_ptr<void>, DeclarativeUI::kSignatureCount> mPreActionSignals;
};

} // namespace Corvane::JuceCorvaneLib
