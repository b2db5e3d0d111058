/*
 * Runs guided tutorials on top of the GUI: it reads a catalogue of tutorials from a folder, may
 * offer one in a start-up popup, and walks the user through its steps. Create builds the catalogue
 * and parameter list, and onAllGUILoaded must then find the components, since ChangeStep refuses
 * to move without them. A launch goes through LoadTuto to ChangeStep, which runs the step's action
 * (preset, parameter values, slot calls) with ExecuteAction and then draws it with ShowStep.
 * CloseTuto runs the tutorial's close action and clears the current tutorial, index and steps that
 * these methods share. Popup buttons and slots enter the same path through Guarded.
 */
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutoListComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoTextDisplay.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/actions/MultipleStepComponentAnimator.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

// Every player message names the operation that writes it.
#define TUTO_PLAYER_LOG(operation, ...)                                                                             \
    ::Corvane::CLog::GetInstance().Log("gui", ::Corvane::CLog::kError, ::Corvane::LogDetail::BaseName(__FILE__),   \
                                       ":", __LINE__, " [" operation "] ", __VA_ARGS__)

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SignalType;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kTutorialActionSource = "jucecorvanelib/src/Tutorials/TutorialAction";

// These names are keys into SShared::mComponents and must match it character for character, spaces
// included.
constexpr const char* kLibraryButton = "Toolbar_Preset_Lib";
constexpr const char* kPopup = "MessagePopup";
constexpr const char* kFirstStartPopup = "First Start MessagePopup";
constexpr const char* kToolbar = "ToolbarPreset";
/// The icon font's glyph U+E900.
constexpr const char* kWelcomeIcon = "\xEE\xA4\x80";

// A missing manager, a missing controller and a controller of another type all end in the same
// exception, so the caller gets a usable reference or nothing.
PresetBrowserController& RequireBrowserController(IPresetManager* manager)
{
    auto* controller = manager == nullptr ? nullptr
                                          : dynamic_cast<PresetBrowserController*>(manager->FindPresetBrowserController());
    if (controller == nullptr)
        throw std::runtime_error(BrowserToolbarPreset::kMissingController);
    return *controller;
}

// Null means either that no component has this name or that it is not a T; callers can't tell the
// two apart.
template <typename T> T* FindComponentAs(const SShared& shared, const std::string& name)
{
    const auto it = shared.mComponents.find(name);
    return it == shared.mComponents.end() ? nullptr : dynamic_cast<T*>(it->second);
}

/// Runs what a slot or a popup button does: they are called from the toolkit's callbacks, which
/// no exception may reach.
template <typename F> void Guarded(const char* operation, F&& body) noexcept
{
    // The failure ends here as a log line and the caller carries on as if body had returned. A
    // popup button that runs its work through Guarded therefore still returns true afterwards.
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Tutorials - [", operation, "] ", error.what());
    }
}

// CreateSignal builds these objects and EmitPreSignal casts them back from void. Both go through
// this alias, so the type stays the same for a given SignalType.
template <SignalType Type> using PreActionSignal = boost::signals2::signal<DeclarativeUI::SignatureOf<Type>>;

} // namespace

// The table is read both ways: SendPreSignal goes from a slot's type to the name, CreateSignal
// from the name back to the type. A new entry also needs a case in EmitPreSignal and in
// CreateSignal, and a piece count in SendPreSignal if it takes several arguments.
const std::array<TutorialAction::SignalSignature, 11> TutorialAction::kSignatures{{
    {DeclarativeUI::e_void_void, "void"},
    {DeclarativeUI::e_void_int, "int"},
    {DeclarativeUI::e_void_int_int, "int_int"},
    {DeclarativeUI::e_void_int_float, "int_float"},
    {DeclarativeUI::e_void_string, "string"},
    {DeclarativeUI::e_void_string_string, "string_string"},
    {DeclarativeUI::e_void_string_int, "string_int"},
    {DeclarativeUI::e_void_string_int_int, "string_int_int"},
    {DeclarativeUI::e_void_double, "double"},
    {DeclarativeUI::e_void_double_double, "double_double"},
    {DeclarativeUI::e_void_double_int, "double_int"},
}};

TutorialAction* TutorialAction::Create(const XmlNode* element, const std::string& name, IPresetManager* presetManager,
                                       SShared& shared)
{
    return Create(element, name, presetManager, shared, JuceCorvaneLib::GetTutorialsFolder());
}

TutorialAction* TutorialAction::Create(const XmlNode* element, const std::string& name, IPresetManager* presetManager,
                                       SShared& shared, const std::string& folder)
{
    // The XML attribute is just a default: it is written when GetPrefValue reports failure, so a
    // preference that can be read wins over it.
    const bool launchFirstTime = GetOptionalBoolAttributeOrConstant(
        "launch-first-time", element, shared.GetStyleNodeUnchecked(element), false, shared.mDoubleConstants);
    float launch = 0.0f;
    if (presetManager != nullptr && !presetManager->GetPrefValue(kLaunchPref, launch, 0))
        presetManager->SetPrefValue(kLaunchPref, launchFirstTime ? 1.0f : 0.0f, false, 0);

    std::string listTitle = ListTitleFor(kProductInstrumentId);

    TutoCatalogue catalogue;
    std::vector<TutoFile> files;
    ListTutoFiles(folder, files);
    std::vector<std::int32_t> paramIds;
    GetTutosAndParams(std::move(files), catalogue.mTutorials, catalogue.mCategoriesUsed, paramIds,
                      catalogue.mNewsTutoName, shared);
    // std::unique drops neighbouring duplicates only, hence the sort first: 7, 3, 7 becomes 3, 7,
    // 7 and then 3, 7.
    std::sort(paramIds.begin(), paramIds.end());
    paramIds.erase(std::unique(paramIds.begin(), paramIds.end()), paramIds.end());

    const DeclarativeUI::ParametersAttributes attributes =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    // The element's own parameter goes in front after the sort, because UpdateViewFromModel
    // recognises it by index 0. With own parameter 5 and tutorial parameters 3 and 7 the list is
    // 5, 3, 7. An unset id of -1 becomes 0 under relaxed lookup and stays -1 otherwise.
    paramIds.insert(paramIds.begin(),
                    attributes.mParamId == -1 && shared.mRelaxedLookup ? 0 : attributes.mParamId);
    // Nothing here keeps the pointer, so the caller is responsible for the new object.
    return new TutorialAction(name, std::move(listTitle), presetManager, paramIds, std::move(catalogue), shared,
                              folder);
}

// Without a controller generator the base class gets an empty id list, as no controllers could be
// made for the ids.
TutorialAction::TutorialAction(const std::string& name, std::string listTitle, IPresetManager* presetManager,
                               const std::vector<std::int32_t>& paramIds, TutoCatalogue catalogue, SShared& shared,
                               std::string folder)
    : ISmartComponentListener(name),
      IViewControlled(shared.mParameterControllerGenerator,
                      shared.mParameterControllerGenerator == nullptr ? std::vector<std::int32_t>{} : paramIds,
                      nullptr),
      mListTitle(std::move(listTitle)), mFolder(std::move(folder)), mCatalogue(std::move(catalogue)),
      mPresetManager(presetManager), mShared(shared)
{
    // The signals are registered by address, so they have to live as long as the registration;
    // being members of this object ties them to it.
    RegisterSignal("TutoLaunched", &mTutoLaunched);
    RegisterSignal("TutoLaunchedVoid", &mTutoLaunchedVoid);
    RegisterSignal("TutoHelpLaunched", &mTutoHelpLaunched);
    RegisterSignal("TutoClosedVoid", &mTutoClosedVoid);
    RegisterSlot<void()>("LoadTutoHelp",
                         [this]
                         {
                             Guarded("LoadTutoHelp",
                                     [this]
                                     {
                                         // The help tutorial is the one named like the host, as
                                         // UpdateViewFromModel last stored it. If it is already
                                         // running it is left at its current step instead of
                                         // starting over.
                                         const int index = GetTutoIdFromName(mHostName);
                                         if (index != -1 && index != mCurrentIndex)
                                         {
                                             // Closing comes first because LoadTuto overwrites the
                                             // current tutorial, and the old one's close action
                                             // would then not run.
                                             CloseTuto();
                                             LoadTuto(index);
                                         }
                                     });
                         });
    RegisterSlot<void()>("CloseTutoHelp",
                         [this]
                         {
                             Guarded("CloseTutoHelp",
                                     [this]
                                     {
                                         const int index = GetTutoIdFromName(mHostName);
                                         // The test against -1 matters: with no tutorial open
                                         // mCurrentIndex is -1 too, and a host without a tutorial
                                         // would otherwise count as a match.
                                         if (index != -1 && index == mCurrentIndex)
                                             CloseTuto();
                                     });
                         });
    RegisterSlot<void()>("CloseTuto",
                         [this]
                         {
                             Guarded("CloseTuto",
                                     [this]
                                     {
                                         // CloseTuto sends its closing signals even when nothing
                                         // is open, so the slot checks first.
                                         if (mCurrentTuto)
                                             CloseTuto();
                                     });
                         });
}

TutorialAction::~TutorialAction() = default;

// Resolves the components by name once the GUI exists. In strict mode the first one missing
// throws; under relaxed lookup its pointer stays null, which is why the other methods test these
// pointers before use.
void TutorialAction::onAllGUILoaded()
{
    const std::string& name = GetListenerName();
    const bool relaxed = mShared.mRelaxedLookup;
    mFocus = FindComponentAs<TutoFocusComponent>(mShared, name + "_Focus");
    if (mFocus == nullptr && !relaxed)
        throw CException("TutoFocusComponent " + name + "_Focus not found .", kTutorialActionSource,
                         __LINE__);
    mMain = FindComponentAs<SmartComponent>(mShared, name + "_Main");
    if (mMain == nullptr && !relaxed)
        throw CException("Tuto_ " + name + " not found .", kTutorialActionSource, __LINE__);
    // The list and the text viewport have fixed names, unlike the others, which are built from the
    // listener name.
    mList = FindComponentAs<TutoListComponent>(mShared, "Tuto_List");
    if (mList == nullptr && !relaxed)
        throw CException("Tuto_List not found .", kTutorialActionSource, __LINE__);
    mTextDisplay = FindComponentAs<TutoTextDisplay>(mShared, name + "_TextDisplay");
    if (mTextDisplay == nullptr && !relaxed)
        throw CException("TutoTextDisplay " + name + "_TextDisplay not found.", kTutorialActionSource,
                         __LINE__);
    mTitle = FindComponentAs<SmartComponent>(mShared, name + "_Title");
    if (mTitle == nullptr && !relaxed)
        throw CException("TutoTitle " + name + "_Title not found.", kTutorialActionSource, __LINE__);
    mTextViewport = FindComponentAs<ZoomableComponent>(mShared, "Tuto Text Viewport");
    if (mTextViewport == nullptr && !relaxed)
        throw CException("Tuto Text Viewport from tuto-gui-generated not found.", kTutorialActionSource,
                         __LINE__);

    // Clearing first keeps a second call from listing the same animators twice. The pointers are
    // borrowed from the action map.
    mAnimators.clear();
    for (const auto& [actionName, action] : mShared.mActions)
        if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
            mAnimators.push_back(animator);

    // This has to follow the lookup of mList, which it fills, and come before DecidePrompt, which
    // reads the news tutorial's name from the catalogue.
    ReloadTutos(mShared);
    if (mFocus != nullptr)
        mFocus->WatchTopLevelComponents();
    ShowPrompt(DecidePrompt());
}

std::string TutorialAction::ListTitleFor(std::int32_t instrumentId)
{
    return std::string("Explore The ") + (IsEffectInstrument(instrumentId) ? "Effect" : "Instrument");
}

// Welcome outranks the update prompt. Without a preset manager both values stay 0, so there is no
// welcome, and the update prompt appears if the catalogue names a news tutorial.
TutorialAction::Prompt TutorialAction::DecidePrompt() const
{
    float welcome = 0.0f;
    float update = 0.0f;
    if (mPresetManager != nullptr)
    {
        mPresetManager->GetPrefValue(kLaunchPref, welcome, 0);
        mPresetManager->GetPrefValue(kNewsPref, update, 0);
    }
    // The plug-in's preset manager has no welcome-suppression condition: it counts as clear.
    if (welcome > 0.0f)
        return Prompt::kWelcome;
    // The stored float is compared as a whole number, so both 3.0 and 3.5 count as 3 and keep the
    // prompt away.
    if (!mCatalogue.mNewsTutoName.empty() && TruncateToInt32OrIndefinite(update) != 3)
        return Prompt::kUpdate;
    return Prompt::kNone;
}

// Fills in the shared start popup, records in the preferences that it was shown, and opens it
// centred in its parent. The work behind the Yes button is left to OnPromptYes.
void TutorialAction::ShowPrompt(Prompt prompt)
{
    if (prompt == Prompt::kNone)
        return;
    // This popup is mandatory even under relaxed lookup, but it is only looked for once there is
    // something to ask.
    auto* popup = FindComponentAs<MessagePopup>(mShared, kFirstStartPopup);
    if (popup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kFirstStartPopup + " not found");
    const bool welcome = prompt == Prompt::kWelcome;
    popup->SetType(DeclarativeUI::IMessagePopup::kInfo);
    popup->SetTitle(welcome ? "Welcome" : "Thank You For Updating!");
    popup->SetTitleIcon(kWelcomeIcon);
    popup->SetMessage(welcome ? kWelcomeText : kUpdateText);
    // The prompt is captured by value because the button is pressed after this method has
    // returned.
    popup->SetButton(0, "Yes", true,
                     [this, prompt]
                     {
                         Guarded("Yes", [this, prompt] { OnPromptYes(prompt); });
                         return true;
                     },
                     true);
    popup->SetButton(1, "No", true, [] { return true; }, true);

    SmartComponent* ancestor = nullptr;
    // Walks up to the nearest SmartComponent, since the popup is placed through that class's
    // SetChildLayoutBounds. If there is none, the method leaves before touching the preferences,
    // so the question can come up again at the next start.
    for (juce::Component* parent = popup->getParentComponent(); parent != nullptr && ancestor == nullptr;
         parent = parent->getParentComponent())
        ancestor = dynamic_cast<SmartComponent*>(parent);
    if (ancestor == nullptr)
        return;
    // Both preferences are written whichever prompt is shown and whatever the user then answers,
    // so closing the popup with No counts as having seen it.
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetPrefValue(kLaunchPref, 0.0f, true, 0);
        mPresetManager->SetPrefValue(kNewsPref, kPromptShown, true, 0);
    }
    popup->OpenComponent();
    // The size is taken after opening and centred: a 400 by 200 popup in a 1000 by 600 ancestor
    // lands at 300, 200.
    const int width = popup->getWidth();
    const int height = popup->getHeight();
    ancestor->SetChildLayoutBounds(popup, (ancestor->getWidth() - width) / 2, (ancestor->getHeight() - height) / 2,
                                   width, height);
    mShownPrompt = prompt;
}

// Acts as if the toolbar's tutorial button had been clicked, by firing its signal, and after an
// update goes on to open the news tutorial. For the welcome prompt the signal is all that happens.
void TutorialAction::OnPromptYes(Prompt prompt)
{
    auto* toolbar = FindComponentAs<BrowserToolbarPreset>(mShared, kToolbar);
    if (toolbar == nullptr)
        return;
    DeclarativeUI::SignalSlotEntry entry;
    // The signal arrives type-erased. The pointer form of any_cast gives null for another type
    // instead of throwing, so a mismatch merely skips the click.
    if (toolbar->GetSignal("TutoClicked", entry))
        if (auto* const* signal = boost::any_cast<boost::signals2::signal<void()>*>(&entry.value))
            (**signal)();
    if (prompt != Prompt::kUpdate)
        return;
    // The signal above may already have started a tutorial; comparing with mCurrentIndex avoids
    // restarting the news tutorial if it is the one running.
    const int index = GetTutoIdFromName(mCatalogue.mNewsTutoName);
    if (index != -1 && index != mCurrentIndex)
    {
        CloseTuto();
        LoadTuto(index);
    }
}

// The lookup has already proved the object to be a MessagePopup, so the callers' dynamic_cast back
// to that type can't fail.
SmartComponent& TutorialAction::RequirePopup(const std::string& name) const
{
    auto* popup = FindComponentAs<MessagePopup>(mShared, name);
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component " + name + " not found");
    return *popup;
}

void TutorialAction::SetLibraryButtonOff() const
{
    if (auto* button = FindComponentAs<Button>(mShared, kLibraryButton))
        button->SetToggleState(false);
}

// An unknown name is reported to the user in a popup, while a known one goes through LaunchTuto
// and its check for unsaved changes.
void TutorialAction::LaunchTutoFromName(const std::string& name)
{
    const int index = GetTutoIdFromName(name);
    if (index != -1)
    {
        LaunchTuto(index);
        return;
    }
    auto& popup = dynamic_cast<MessagePopup&>(RequirePopup(kPopup));
    popup.SetType(DeclarativeUI::IMessagePopup::kError);
    popup.SetCloseOnOutsideClick(false);
    popup.SetMessage("Error while loading Tutorial: " + name);
    popup.SetButton(0, "Ok", true,
                    [this]
                    {
                        SetLibraryButtonOff();
                        return true;
                    },
                    true);
    popup.OpenPopup();
}

// Starts the tutorial at once if the current preset has no unsaved changes; otherwise it only
// opens a warning and returns, and the tutorial starts later, from the Ok button, or not at all
// after Cancel.
void TutorialAction::LaunchTuto(int index)
{
    if (mPresetManager == nullptr || !mPresetManager->IsModified())
    {
        CloseTuto();
        LoadTuto(index);
        return;
    }
    auto& popup = dynamic_cast<MessagePopup&>(RequirePopup(kPopup));
    popup.SetType(DeclarativeUI::IMessagePopup::kWarning);
    popup.SetCloseOnOutsideClick(false);
    popup.SetMessage(kUnsavedText);
    // The index is captured by value, as it must outlive this call until the user answers.
    popup.SetButton(0, "Ok", true,
                    [this, index]
                    {
                        Guarded("LaunchTuto",
                                [this, index]
                                {
                                    SetLibraryButtonOff();
                                    CloseTuto();
                                    LoadTuto(index);
                                });
                        return true;
                    },
                    true);
    popup.SetButton(1, "Cancel", true, [] { return true; }, true);
    popup.OpenPopup();
}

// Makes the tutorial current, tells the listeners, loads its preset and shows its first step. It
// doesn't close a running tutorial; callers do that beforehand.
bool TutorialAction::LoadTuto(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mCatalogue.mTutorials.size())
    {
        TUTO_PLAYER_LOG("LoadTuto", "Tutorials - [LoadTuto] No tutorial at index ", index);
        return false;
    }
    // Listeners are called before the state below changes, so during these two signals
    // mCurrentTuto and mCurrentIndex still hold their earlier values.
    mTutoLaunched(1);
    mTutoLaunchedVoid();
    SetAnimatorsJump(true);

    // The tutorial and its steps are copied, so reloading the catalogue while a tutorial runs
    // doesn't pull them away.
    mCurrentTuto = mCatalogue.mTutorials[static_cast<std::size_t>(index)];
    mCurrentIndex = index;
    mCurrentSteps = mCurrentTuto->mSteps;
    // A null step is what makes ChangeStep begin at index 0 instead of moving on from
    // mCurrentStepIndex.
    mCurrentStep = nullptr;
    mCurrentStepIndex = 0;
    if (GetTutoIdFromName(mHostName) == index)
        mTutoHelpLaunched();

    // A preset that can't be loaded ends the call before any step is shown. mCurrentTuto is
    // already set by then, so a later CloseTuto still runs its close action.
    if (!mCurrentTuto->mPreset.empty() && !LoadPreset(mCurrentTuto->mPreset, "LoadTuto"))
        return false;
    if (mMain != nullptr && mFocus != nullptr && mList != nullptr && mTitle != nullptr)
    {
        mFocus->setVisible(true);
        mFocus->setWantsKeyboardFocus(true);
        mMain->setVisible(true);
        mTitle->SetText(JuceCorvaneLib::GetTutoDisplayTitle(*mCurrentTuto));
        mTitle->repaint();
    }
    // A tutorial without steps is closed again right here, and the result is then that of
    // CloseTuto.
    return ChangeStep(true);
}

// Operation only selects the log text. The two messages are written out because TUTO_PLAYER_LOG
// joins its first argument to string literals at compile time and can't take a variable.
bool TutorialAction::LoadPreset(const std::string& preset, const char* operation)
{
    if (RequireBrowserController(mPresetManager).LoadPresetFromPath(false, 0, preset, 3))
        return true;
    if (std::string_view(operation) == "LoadTuto")
        TUTO_PLAYER_LOG("LoadTuto", "Tutorials - [LoadTuto] Couldn't load preset ", preset);
    else
        TUTO_PLAYER_LOG("ExecuteAction", "Tutorials - [ExecuteAction] Couldn't load preset ", preset);
    return false;
}

// Ends the current tutorial, if there is one, and resets all state to "none". Calling it with
// nothing open is allowed: the action is skipped, but the signals are still sent.
bool TutorialAction::CloseTuto()
{
    // The close action runs while the tutorial is still current. If it fails, nothing below
    // happens and the tutorial stays open.
    if (mCurrentTuto && !ExecuteAction(&mCurrentTuto->mCloseAction))
    {
        TUTO_PLAYER_LOG("CloseTuto", "Tutorials - [CloseTuto] Couldn't close tutorial");
        return false;
    }
    mTutoLaunched(0);
    mTutoClosedVoid();
    SetAnimatorsJump(false);
    // mCurrentStep points into mCurrentSteps, so it is reset before the steps are destroyed.
    mCurrentStep = nullptr;
    mCurrentSteps.clear();
    if (mMain != nullptr && mFocus != nullptr)
    {
        mFocus->setVisible(false);
        mMain->setVisible(false);
        mFocus->setWantsKeyboardFocus(false);
    }
    mCurrentIndex = -1;
    mCurrentTuto.reset();
    return true;
}

void TutorialAction::SetAnimatorsJump(bool jump)
{
    for (MultipleStepComponentAnimator* animator : mAnimators)
        animator->SetJumpToEnd(jump);
}

// With duplicate names the first tutorial wins. A miss is logged as an error even where the caller
// merely compares, as LoadTuto does with mHostName.
int TutorialAction::GetTutoIdFromName(const std::string& name) const
{
    for (std::size_t i = 0; i < mCatalogue.mTutorials.size(); ++i)
        if (mCatalogue.mTutorials[i].mName == name)
            return static_cast<int>(i);
    TUTO_PLAYER_LOG("GetTutoIdFromName", "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial ", name);
    return -1;
}

std::string TutorialAction::GetTutoDisplayTitle(const std::string& name) const
{
    for (const TutoInfo& tutorial : mCatalogue.mTutorials)
        if (tutorial.mName == name)
            return JuceCorvaneLib::GetTutoDisplayTitle(tutorial);
    // A name outside the catalogue still gets a title, formatted from a tutorial that carries
    // nothing but that name.
    TutoInfo unknown;
    unknown.mName = name;
    return JuceCorvaneLib::GetTutoDisplayTitle(unknown);
}

// Reads the folder again and hands each category to the list; the layout is done once at the end,
// when all of them are in.
void TutorialAction::ReloadTutos(SShared& shared)
{
    ReloadTutoCatalogue(mFolder, mCatalogue, shared);
    if (mList == nullptr)
        return;
    for (const auto& [category, names] : GetTutosByCategory())
        mList->SetCategory(category, names);
    mList->LayoutList();
}

// Reduces a host entry to the bare name so that it can equal a tutorial's name: "Ableton Live 11"
// becomes "Ableton Live". Text with none of the three names is returned unchanged.
std::string TutorialAction::NormaliseHostName(const std::string& itemText)
{
    for (const char* host : {"Ableton Live", "Cakewalk", "Steinberg Cubase"})
        if (itemText.find(host) != std::string::npos)
            return host;
    return itemText;
}

// Follows the host selection, which is the parameter at index 0; changes to the tutorials' own
// parameters are ignored here.
void TutorialAction::UpdateViewFromModel(std::int32_t paramId)
{
    if (GetEntries().empty() || paramId != GetParamIdFromIdx(0))
        return;
    const DeclarativeUI::IParameterController* controller = GetEntries().front().mController.get();
    if (controller == nullptr)
        return;
    const std::vector<std::string> items = controller->GetItemNames();
    const int item = controller->GetItemIndex();
    // An item index outside the list, negative ones included, gives an empty host name instead of
    // reading past the end.
    mHostName = NormaliseHostName(item >= 0 && static_cast<std::size_t>(item) < items.size()
                                      ? items[static_cast<std::size_t>(item)]
                                      : std::string());
    if (mList == nullptr)
        return;
    // Only the routing help category is handed to the list again; ReloadTutos covers the others.
    for (const auto& [category, names] : GetTutosByCategory())
        if (category == kRoutingHelpCategory)
            mList->SetCategory(category, names);
    mList->LayoutList();
}

// ---- steps ----

bool TutorialAction::ChangeStep(bool forward)
{
    // Moves one step forward or back, or closes the tutorial when there is no such step. True
    // therefore means either that a step is showing or that closing worked.
    if (mFocus == nullptr || mMain == nullptr || mList == nullptr || mTextViewport == nullptr)
        return false;
    // A step starts with its text scrolled to the top and without windows left open by the one
    // before.
    mTextViewport->GetViewport().setViewPosition(0, 0);
    for (SmartComponent* topLevel : mFocus->GetTopLevelComponents())
        if (topLevel->isVisible())
            topLevel->CloseComponent();
    if (mCurrentSteps.empty())
        return CloseTuto();
    // Going back from step 0 wraps to a huge unsigned number, and going forward from index 2 of 3
    // steps gives 3. Both fail the range check below and close the tutorial.
    const std::uint64_t index =
        mCurrentStep == nullptr ? 0u : (forward ? mCurrentStepIndex + 1u : mCurrentStepIndex - 1u);
    if (index >= mCurrentSteps.size())
        return CloseTuto();
    // The position is stored before the action runs, so if the action fails the step counts as
    // current although it isn't drawn.
    mCurrentStep = &mCurrentSteps[static_cast<std::size_t>(index)];
    mCurrentStepIndex = index;
    // On the last step, index 2 of 3 for example, the button reads "Close", because pressing on
    // from there ends the tutorial.
    if (SmartComponent* next = mList->GetNextButton())
        next->SetText(index + 1u == mCurrentSteps.size() ? std::string("Close") : mList->GetNextLabel());
    if (!ExecuteAction(mCurrentStep))
        return false;
    ShowStep(*mCurrentStep);
    return true;
}

// Draws a step whose action has already run. It uses mFocus and mList unchecked and relies on
// ChangeStep having tested them.
void TutorialAction::ShowStep(const TutoStep& step)
{
    const float scale = mFocus->GetScale();
    // The zones are copied before scaling. Scaling the step's own data would apply the factor
    // again each time the user returned to it.
    mFocus->mZones = step.mScreen.mZones;
    for (TutoZone& zone : mFocus->mZones)
    {
        // A zone without a parent id belongs to the focus viewport; otherwise the parent is
        // searched from the root component, and is null if there is no root.
        zone.Scale(scale);
        if (zone.parentId.empty())
            zone.parentComponent = mFocus->GetViewport();
        else
            zone.parentComponent = mShared.mRootComponent == nullptr
                                       ? nullptr
                                       : mShared.mRootComponent->GetChild(zone.parentId, true);
    }
    // Tooltips with a positive hide value are left out. The rest are copied, like the zones, so
    // the scaling below doesn't touch the step.
    mFocus->mTooltips.clear();
    for (const auto& [id, tooltips] : step.mScreen.mTooltips)
        for (const TutoTooltip& tooltip : tooltips)
            if (tooltip.hide <= 0)
                mFocus->mTooltips[id].push_back(tooltip);
    for (auto& [id, tooltips] : mFocus->mTooltips)
        for (TutoTooltip& tooltip : tooltips)
            tooltip.Scale(scale);
    mFocus->mLastViewY = 0;
    // The geometry is updated after zones and tooltips are in place, so that it is worked out from
    // this step's data.
    mFocus->UpdateFocusGeometry();
    mFocus->repaint();

    // Names that match no component, or a null one, are skipped, so a step can still be shown when
    // part of its targets is absent.
    TutoFocusComponent::ComponentSet focused;
    if (!step.mScreen.mComponents.empty())
        for (const std::string& name : SplitTutoList(step.mScreen.mComponents))
            if (const auto it = mShared.mComponents.find(name); it != mShared.mComponents.end() && it->second)
                focused.insert(it->second);
    mFocus->SetFocusedComponents(focused);

    // The Next button appears only on steps whose condition is kTutoConditionNext. Previous is
    // hidden on the first step, where going back would close the tutorial.
    if (SmartComponent* next = mList->GetNextButton())
        next->setVisible(step.mScreen.mCondition == kTutoConditionNext);
    if (SmartComponent* previous = mList->GetPrevButton())
        previous->setVisible(mCurrentStepIndex != 0);
    // The text box stays hidden while its blocks are replaced and laid out, and is shown again
    // once they are final.
    SmartComponent* textBox = mList->GetTextBox();
    if (textBox != nullptr)
        textBox->setVisible(false);
    if (mTextDisplay != nullptr)
    {
        mTextDisplay->mBlocks = step.mScreen.mTextBlocks;
        mTextDisplay->LayoutTextBlocks();
    }
    if (textBox != nullptr)
        textBox->setVisible(true);
    // The counter is one-based: index 1 of 5 steps reads "2/5".
    if (SmartComponent* steps = mList->GetStepsLabel())
        steps->SetText(std::to_string(mCurrentStepIndex + 1u) + "/" + std::to_string(mCurrentSteps.size()));
}

// Converts a tutorial's value to the form SetParamValue is given. Values not marked as plain are
// passed through untouched.
float TutorialAction::NormalisedValue(const TutoParamValue& value)
{
    if (!value.mPlainValue)
        return value.mValue;
    const DeclarativeUI::IParameterController& controller = GetParameterController(value.mParamId);
    if (controller.IsDiscrete())
    {
        // Item indices are spread evenly over 0 to 1: with 5 items, 2.7 is cut to 2 and gives 2 /
        // 4 = 0.5. A single item gives 0, which avoids dividing by zero. The result isn't clamped.
        const int count = controller.GetItemCount();
        return count - 1 == 0 ? 0.0f
                              : static_cast<float>(TruncateToInt32OrIndefinite(value.mValue)) /
                                    static_cast<float>(count - 1);
    }
    return controller.GetMapping().ToNormalized(value.mValue);
}

// Carries out a step's or a close action's work in a fixed order: preset, parameter values, slot
// calls. The preset comes first so that loading it can't overwrite the values set afterwards. The
// first failure stops the run, and what was done before it stays done.
bool TutorialAction::ExecuteAction(const TutoStep* step)
{
    if (step == nullptr)
    {
        TUTO_PLAYER_LOG("ExecuteAction", "Tutorials - [ExecuteAction] Action is null ");
        return false;
    }
    if (!step->mPreset.empty() && !LoadPreset(step->mPreset, "ExecuteAction"))
        return false;
    for (const TutoParamValue& value : step->mParamValues)
    {
        // One gesture around each value: the host records it as an edit of the user's.
        DeclarativeUI::IParameterController& controller = GetParameterController(value.mParamId);
        // The value is worked out before the gesture opens, so an exception from the conversion
        // can't leave an edit unfinished.
        const float normalised = NormalisedValue(value);
        // EndEdit is called only if BeginEdit returned true, so the two stay paired.
        const bool gesture = controller.BeginEdit();
        SetParamValue(value.mParamId, normalised, false);
        if (gesture)
            controller.EndEdit();
    }
    for (const PreSignal& signal : step->mSignals)
        if (!SendPreSignal(signal))
            return false;
    return true;
}

// Calls a named slot of a named component with arguments from text. The slot's own type decides
// how the text is read, and exceptions on the way, such as a malformed number, are logged and
// turned into false.
bool TutorialAction::SendPreSignal(const PreSignal& signal)
{
    const std::string& destination = signal.mDestination;
    try
    {
        DeclarativeUI::Slots* slots = mShared.GetSlotsByName(destination);
        // Arguments are separated by a bar: "3|0.5" gives the two pieces that an int and float
        // slot needs.
        const std::vector<std::string> pieces = SplitString(signal.mArgument, "|");
        DeclarativeUI::SignalSlotEntry slot;
        if (slots == nullptr || !slots->GetSlot(signal.mSlot, slot))
        {
            TUTO_PLAYER_LOG("SendPreSignal", "Tutorials - [SendPreSignal] slot doesn't exist : ", signal.mSlot);
            return false;
        }
        const auto signature = std::find_if(kSignatures.begin(), kSignatures.end(),
                                            [&](const SignalSignature& entry) { return entry.mType == slot.type; });
        // A slot type missing from the table is passed over as a success, so the remaining signals
        // of the step are still sent.
        if (signature == kSignatures.end())
            return true;
        // Zero means that the number of pieces isn't checked. This covers slots with one argument
        // or none; a single-string slot gets the whole text, bars included.
        const std::size_t needed = [&]() -> std::size_t
        {
            switch (slot.type)
            {
            case DeclarativeUI::e_void_int_int:
            case DeclarativeUI::e_void_int_float:
            case DeclarativeUI::e_void_string_string:
            case DeclarativeUI::e_void_string_int:
            case DeclarativeUI::e_void_double_double:
            case DeclarativeUI::e_void_double_int: return 2;
            case DeclarativeUI::e_void_string_int_int: return 3;
            default: return 0;
            }
        }();
        if (needed != 0 && pieces.size() != needed)
        {
            TUTO_PLAYER_LOG("SendPreSignal", "Tutorials - [SendPreSignal] Couldn't send signal to", destination);
            return false;
        }
        // The prefix plus the table name, for example "int_int", is the form that CreateSignal
        // takes apart again.
        const std::string signalName = std::string(kPreActionPrefix) + signature->mName;
        if (EmitPreSignal(slot.type, signalName, *slots, signal.mSlot, signal.mArgument, pieces))
            return true;
        if (slot.type == DeclarativeUI::e_void_void)
            TUTO_PLAYER_LOG("SendPreSignal", "Tutorials - [SendPreSignal] Couldn't send signal to : ", destination);
        else
            TUTO_PLAYER_LOG("SendPreSignal", "Tutorials - [SendPreSignal] Couldn't send signal to", destination);
        return false;
    }
    catch (const std::exception& error)
    {
        TUTO_PLAYER_LOG("SendPreSignal", "Tutorials - [SendPreSignal] Slot destination doesn't exist ", error.what());
        return false;
    }
}

// Builds a call with the converted arguments, connects the signal to the slot, fires it once and
// disconnects it. False means that the connection failed; exceptions go on to SendPreSignal.
bool TutorialAction::EmitPreSignal(SignalType type, const std::string& signalName, DeclarativeUI::Slots& destination,
                                   const std::string& slot, const std::string& argument,
                                   const std::vector<std::string>& pieces)
{
    // Arguments are converted before anything is connected: a bad number throws out of here.
    const auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
    // The closure captures by reference, which works because it runs before this method returns.
    // It fetches the signal when run, not when built, since the entry in mPreActionSignals is
    // empty until CreateSignal has made it.
    std::function<void()> emit;
    // The objects are stored as void, so this cast is right only because CreateSignal files each
    // signal under the index of its own type.
    const auto held = [&]<SignalType Type>() -> PreActionSignal<Type>*
    { return static_cast<PreActionSignal<Type>*>(mPreActionSignals[static_cast<std::size_t>(Type)].get()); };
    using namespace DeclarativeUI;
    switch (type)
    {
    case e_void_void: emit = [&] { (*held.operator()<e_void_void>())(); }; break;
    case e_void_int:
    {
        const int a = StringToInt32(piece(0));
        emit = [&, a] { (*held.operator()<e_void_int>())(a); };
        break;
    }
    case e_void_int_int:
    {
        const int a = StringToInt32(piece(0));
        const int b = StringToInt32(piece(1));
        emit = [&, a, b] { (*held.operator()<e_void_int_int>())(a, b); };
        break;
    }
    case e_void_int_float:
    {
        const int a = StringToInt32(piece(0));
        const float b = StringToFloat(piece(1));
        emit = [&, a, b] { (*held.operator()<e_void_int_float>())(a, b); };
        break;
    }
    case e_void_string: emit = [&] { (*held.operator()<e_void_string>())(argument); }; break;
    // The pieces are indexed directly here and in the other cases that start with a string,
    // relying on the count check in SendPreSignal.
    case e_void_string_string: emit = [&] { (*held.operator()<e_void_string_string>())(pieces[0], pieces[1]); }; break;
    case e_void_string_int:
    {
        const int b = StringToInt32(piece(1));
        emit = [&, b] { (*held.operator()<e_void_string_int>())(pieces[0], b); };
        break;
    }
    case e_void_string_int_int:
    {
        const int b = StringToInt32(piece(1));
        const int c = StringToInt32(piece(2));
        emit = [&, b, c] { (*held.operator()<e_void_string_int_int>())(pieces[0], b, c); };
        break;
    }
    case e_void_double:
    {
        const double a = StringToDouble(piece(0));
        emit = [&, a] { (*held.operator()<e_void_double>())(a); };
        break;
    }
    case e_void_double_double:
    {
        const double a = StringToDouble(piece(0));
        const double b = StringToDouble(piece(1));
        emit = [&, a, b] { (*held.operator()<e_void_double_double>())(a, b); };
        break;
    }
    case e_void_double_int:
    {
        const double a = StringToDouble(piece(0));
        const int b = StringToInt32(piece(1));
        emit = [&, a, b] { (*held.operator()<e_void_double_int>())(a, b); };
        break;
    }
    default: return true;
    }

    // One signal per type serves every destination, so the connection lasts for a single emission.
    // Left in place, the next emission of that type would reach this slot as well.
    SignalConnector connector(this, &destination);
    if (!connector.Connect(signalName, slot))
    {
        TUTO_PLAYER_LOG("SendPreSignal", "Tutorials - [SendPreSignal] Couldn't connect signal ", signalName);
        return false;
    }
    try
    {
        emit();
    }
    catch (...)
    {
        // A slot that throws is disconnected all the same, or the held signal would reach it again.
        connector.Disconnect(signalName, slot);
        throw;
    }
    connector.Disconnect(signalName, slot);
    return true;
}

// Makes a pre-action signal on request and registers it under the full name. False tells the
// caller that the name lacks the prefix or ends in an unknown signature.
bool TutorialAction::CreateSignal(const std::string& name)
{
    const std::string_view prefix = kPreActionPrefix;
    if (!std::string_view(name).starts_with(prefix))
        return false;
    const std::string_view signature = std::string_view(name).substr(prefix.size());
    using namespace DeclarativeUI;
    const auto make = [&]<SignalType Type>()
    {
        // A signal asked for again stays the object the registry and its connections hold.
        std::shared_ptr<void>& held = mPreActionSignals[static_cast<std::size_t>(Type)];
        if (!held)
            held = std::make_shared<PreActionSignal<Type>>();
        RegisterSignal<SignatureOf<Type>>(name, static_cast<PreActionSignal<Type>*>(held.get()));
        return true;
    };
    // The whole remainder is compared, so "int" doesn't match "int_int". The switch then turns the
    // runtime type into the template argument that make needs.
    for (const SignalSignature& entry : kSignatures)
    {
        if (signature != entry.mName)
            continue;
        switch (entry.mType)
        {
        case e_void_void: return make.operator()<e_void_void>();
        case e_void_int: return make.operator()<e_void_int>();
        case e_void_int_int: return make.operator()<e_void_int_int>();
        case e_void_int_float: return make.operator()<e_void_int_float>();
        case e_void_string: return make.operator()<e_void_string>();
        case e_void_string_string: return make.operator()<e_void_string_string>();
        case e_void_string_int: return make.operator()<e_void_string_int>();
        case e_void_string_int_int: return make.operator()<e_void_string_int_int>();
        case e_void_double: return make.operator()<e_void_double>();
        case e_void_double_double: return make.operator()<e_void_double_double>();
        case e_void_double_int: return make.operator()<e_void_double_int>();
        default: return false;
        }
    }
    return false;
}

} // namespace Corvane::JuceCorvaneLib
