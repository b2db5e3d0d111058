/*
 * Keeps a sample path parameter, a bank list and a sample list in step. Two positions are tracked:
 * the loaded bank and sample, worked out from the parameter by ShowSample, and the browsed bank,
 * moved by SwitchBankList, ViewBankList and BankSelected. RefreshLists fills the lists from the
 * browsed position and marks a sample only when both positions agree. Loading goes the other way:
 * LoadSample writes the parameter, and the loaded names follow when UpdateViewFromModel runs for
 * it. UpdateAfterChildrenLoading has to find the child lists before InitAfterAllGUILoaded shows
 * the first sample.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleBrowser.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowser.h"
#include "jucecorvanelib/src/SampleBrowser/SampleFolderExplorer.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleLoading.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;
namespace Files = SampleBrowserFiles;

namespace
{

constexpr const char* kLocation = "Corvane::JuceCorvaneLib::SampleBrowser";

// The caller passes __LINE__ because the macro expands where it is written; used in here it would
// give this helper's line for every failure.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

fs::path ToPath(const std::string& text)
{
    return Files::PathOf(text);
}

std::string StemOf(const std::string& path)
{
    return Files::SampleNameOf(path, false);
}

} // namespace

// ---- creation -----------------------------------------------------------------------------------

SampleBrowser::SampleBrowser(const std::string& name, DeclarativeUI::SShared& shared,
                             const std::vector<std::int32_t>& ids, Settings settings)
    : ATopLevelComponent(name, 0), IViewControlled(shared.mParameterControllerGenerator, ids, this), mShared(shared),
      mSettings(std::move(settings))
{
    const int c = static_cast<int>(ids.size());
    // With several slots the ids are ordered as slot selector, one path per slot, then, with
    // additional parameters, one flag per slot. Nine ids with flags give 9 / 2 = 4 slots: entry 0
    // selects, 1 to 4 are paths, 5 to 8 are flags. Without flags, five ids give 5 - 1 = 4 slots.
    mCount = c <= 1 ? 1 : (mSettings.mAdditionalParameters ? c / 2 : c - 1);
    if (!IsSingle() && GetParameterControllerAt(0).GetItemCount() != mCount)
        Fail("SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.",
             __LINE__);
    // A single browser has its path at entry 0; otherwise the paths start at entry 1, after the
    // selector. The index test comes first so that a short id list fails with this message instead
    // of reading past the entries.
    for (int i = IsSingle() ? 0 : 1; i <= (IsSingle() ? 0 : mCount); ++i)
        if (i >= c || !GetParameterControllerAt(i).IsData())
            Fail("SampleBrowser : Sample path param must be a data.", __LINE__);
    if (mSettings.mRoot.empty())
        Fail("SampleBrowser : sample root folder not defined.", __LINE__);
    mSettings.mRoot = Files::RootWithoutSeparator(mSettings.mRoot);
    // No bank name is set here; OpenComponent goes to the loaded bank as long as the browsed path
    // or name is empty.
    mBrowsedBankPath = FactoryPath();
}

SampleBrowser::~SampleBrowser()
{
    // Buttons destroyed earlier have already been set to null by onSmartComponentDeleted, so the
    // ones left here still exist.
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button)
            button->RemoveListener(this);
}

SampleBrowser* SampleBrowser::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    std::vector<std::int32_t> ids(parameters.mParamIds.begin(), parameters.mParamIds.end());
    // An element that gives no id list falls back to its one parameter id, so the constructor gets
    // at least one entry.
    if (ids.empty())
        ids.push_back(parameters.mParamId);
    Settings settings{SampleBrowserShared::ReadSettings(element, shared)};
    const XmlNode* style = shared.GetStyleNode(element);
    settings.mAdditionalParameters =
        GetOptionalBoolAttributeOrConstant("additional-parameters", element, style, false, shared.mDoubleConstants);
    // Held by a unique_ptr until the attributes are read, so an exception there frees the browser;
    // the caller receives a raw pointer.
    auto browser = std::make_unique<SampleBrowser>(name, shared, ids, std::move(settings));
    browser->ReadTopLevelAttributes(element, name, shared);
    return browser.release();
}

// ---- parameters ---------------------------------------------------------------------------------

std::string SampleBrowser::Suffix() const
{
    return mSettings.mBankSubfolder.empty() ? std::string() : "/" + mSettings.mBankSubfolder;
}

int SampleBrowser::CurrentSlot()
{
    if (IsSingle())
        return 0;
    return DeclarativeUI::NormalizedToStepIndex(GetParameterControllerAt(0).GetNormalizedValue(), mCount);
}

std::int32_t SampleBrowser::GetCurrentSampleParamId()
{
    // The + 1 skips the slot selector at entry 0: slot 2 has its path at entry 3.
    return GetParamIdFromIdx(IsSingle() ? 0 : CurrentSlot() + 1);
}

// Returns the id of the current slot's flag, or -1 when there is none; SetAdditional and
// IsAdditionalOn test for that value.
std::int32_t SampleBrowser::CurrentAdditionalParamId()
{
    if (!mSettings.mAdditionalParameters)
        return -1;
    // The flags follow the selector and the paths: with four slots, slot 2 is at entry 2 + 4 + 1 =
    // 7. The constructor does not check that the flags exist, hence the bound test on the next
    // line.
    const int index = IsSingle() ? 1 : CurrentSlot() + mCount + 1;
    return index < static_cast<int>(GetEntries().size()) ? GetParamIdFromIdx(index) : -1;
}

bool SampleBrowser::IsAdditionalOn()
{
    const std::int32_t id = CurrentAdditionalParamId();
    // Without a flag parameter the answer is false; otherwise the upper half of the normalized
    // range, 0.5 included, counts as on.
    return id != -1 && GetParameterController(id).GetNormalizedValue() >= 0.5f;
}

void SampleBrowser::SetAdditional(float value)
{
    const std::int32_t id = CurrentAdditionalParamId();
    if (id != -1)
        GetPressEditScope().Edit(id, [&] { SetParamValue(id, value, false); });
}

std::string SampleBrowser::ReadPath(std::int32_t paramId)
{
    return Files::TextBeforeNul(GetParameterController(paramId).GetDataText());
}

// ---- children -----------------------------------------------------------------------------------

void SampleBrowser::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    // Children are found by this component's own name plus a fixed suffix. A child of the wrong
    // type casts to null and is treated like an absent one.
    mFactoryBankList = dynamic_cast<SampleBankList*>(GetChild(name + "_FactoryBankList", true));
    if (mFactoryBankList == nullptr)
        Fail("SampleBrowser : couldn't find sample factory bank list component.", __LINE__);
    mUserBankList = dynamic_cast<SampleBankList*>(GetChild(name + "_UserBankList", true));
    mSampleList = dynamic_cast<SampleList*>(GetChild(name + "_SampleList", true));
    if (mSampleList == nullptr)
        Fail("SampleBrowser : couldn't find sample list component.", __LINE__);
    mCloseButton = GetChild(name + "_Close", true);
    if (mCloseButton == nullptr)
        Fail("SampleBrowser : couldn't find close button.", __LINE__);
    mImportFolderButton = GetChild(name + "_ImportFolder", true);
    mImportSampleButton = GetChild(name + "_ImportSample", true);
    // User samples need the user bank list and both import buttons together, so only a count of 0
    // or 3 is accepted.
    const int optional = (mUserBankList ? 1 : 0) + (mImportFolderButton ? 1 : 0) + (mImportSampleButton ? 1 : 0);
    if (optional != 0 && optional != 3)
        Fail("SampleBrowser : To support user sample, define all children " + name + "_UserBankList, " + name +
                 "_ImportFolder, " + name + "_ImportSample. Define none of them to support only Factory samples",
             __LINE__);

    mFactoryBankList->SetOwner(this);
    mFactoryBankList->SetDefaultUserBank(mSettings.mDefaultUserBank);
    mFactoryBankList->SetBankSubfolder(mSettings.mBankSubfolder);
    mFactoryBankList->SetShowFlags(true, false);
    if (mUserBankList)
    {
        mUserBankList->SetOwner(this);
        mUserBankList->SetDefaultUserBank(mSettings.mDefaultUserBank);
        mUserBankList->SetBankSubfolder(mSettings.mBankSubfolder);
        mUserBankList->SetShowFlags(false, true);
    }
    mSampleList->SetOwner(this);
    mSampleList->SetDefaultSampleName(mSettings.mDefaultSample);
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button)
            button->AddListener(this);
    // Until this is set RefreshLists returns before touching a list. The browser starts on the
    // factory list, the one bank list that is mandatory.
    mCurrentBankList = mFactoryBankList;
}

void SampleBrowser::InitAfterAllGUILoaded()
{
    ATopLevelComponent::InitAfterAllGUILoaded();
    // Runs before the popup is looked up, so mPopup is not yet available during this first
    // display.
    UpdateViewFromModel(GetCurrentSampleParamId());
    const auto found = mShared.mComponents.find("MessagePopup");
    mPopup = found != mShared.mComponents.end() ? dynamic_cast<MessagePopup*>(found->second) : nullptr;
    if (mPopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
}

// ---- the view of the parameters -----------------------------------------------------------------

void SampleBrowser::UpdateViewFromModel(std::int32_t paramId)
{
    // The slot selector moved. mUpdating is raised so that ShowSample leaves the browsed bank
    // where it is: changing slot alters the loaded names without moving the user to another bank.
    if (!IsSingle() && paramId == GetParamIdFromIdx(0))
    {
        mUpdating = true;
        if (mSettings.mAdditionalParameters)
        {
            // With the current slot's flag off, the factory default bank is shown and the function
            // returns before the slot's stored path is read.
            if (!IsAdditionalOn())
            {
                mLoadedBankPath = FactoryPath();
                mLoadedBankName = mSettings.mDefaultBank;
                SwitchBankList(true, mSettings.mDefaultBank);
                RefreshLists(true, true);
                mUpdating = false;
                return;
            }
            // The flag is on, so the default bank no longer stands for this slot. The name put
            // here lasts only if ShowSample finds an empty path and no default sample; otherwise
            // it replaces the loaded bank.
            if (mLoadedBankPath == FactoryPath() && mLoadedBankName == mSettings.mDefaultBank)
            {
                mLoadedBankName = "Factory";
                SwitchBankList(true, "Factory");
            }
        }
        ShowSample(GetCurrentSampleParamId());
        mUpdating = false;
        return;
    }
    if (paramId == GetCurrentSampleParamId())
    {
        ShowSample(paramId);
        return;
    }
    if (IsSingle())
        return;
    // A path that belongs to a slot other than the current one only has its name announced, with
    // its slot index; the lists and the loaded position stay as they are. Entry k + 1 holds slot
    // k.
    for (int k = 0; k < mCount; ++k)
        if (paramId == GetParamIdFromIdx(k + 1))
        {
            const std::string stem = StemOf(ReadPath(paramId));
            Emit(mFileNameChangedOnIdx, stem.empty() ? std::string("Empty") : stem, k);
            return;
        }
}

// Derives the loaded bank and sample from the path parameter, then refreshes the lists and
// announces the name. A path that gives no bank position under the root is shown against the
// factory default bank.
void SampleBrowser::ShowSample(std::int32_t paramId)
{
    const std::string path = ReadPath(paramId);
    if (!path.empty())
    {
        mLoadedSampleName = StemOf(path);
        if (const auto position = Files::BankPositionInRoot(path, mSettings.mRoot, mSettings.mBankSubfolder))
        {
            mLoadedBankPath = position->bankPath;
            mLoadedBankName = position->bankName;
        }
        else
        {
            mLoadedBankName = mSettings.mDefaultBank;
            mLoadedBankPath = FactoryPath();
        }
    }
    else
    {
        // An empty path stands for the default sample, which is listed in the factory default
        // bank. Without a default sample the loaded bank keeps its previous value and the name
        // becomes empty, announced below as "Empty".
        if (!mSettings.mDefaultSample.empty())
        {
            mLoadedBankPath = FactoryPath();
            mLoadedBankName = mSettings.mDefaultBank;
        }
        mLoadedSampleName = mSettings.mDefaultSample;
    }
    // Skipped only while a slot change is being handled; a new path in the current slot does bring
    // the browsed bank to it.
    if (!(mUpdating && !IsSingle()))
        ShowBankOf(mLoadedBankPath, mLoadedBankName);
    RefreshLists(false, false);
    const std::string name = mLoadedSampleName.empty() ? std::string("Empty") : mLoadedSampleName;
    Emit(mCommonSignals.fileNameChanged, name);
    Emit(mFileNameChangedOnIdx, name, CurrentSlot());
}

// With additional parameters, an empty path together with an empty name means that no bank is
// known yet, and the factory default bank is used. In the other cases the bank kind follows from
// comparing the path with FactoryPath().
void SampleBrowser::ShowBankOf(const std::string& bankPath, const std::string& bankName)
{
    if (!mSettings.mAdditionalParameters || !bankPath.empty() || !bankName.empty())
        SwitchBankList(bankPath == FactoryPath(), bankName);
    else
        SwitchBankList(true, mSettings.mDefaultBank);
}

// Moves the browsed position and announces the list to show, but fills nothing: callers follow
// with RefreshLists when the rows must change. Without a user bank list the factory list stays
// current even for the user path.
void SampleBrowser::SwitchBankList(bool factory, const std::string& bankName)
{
    mBrowsedBankPath = factory ? FactoryPath() : UserPath();
    mCurrentBankList = factory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    mBrowsedBankName = bankName;
    // The signal may be wired back to the ViewFactoryBankList slot. ViewBankList returns while
    // mSwitching is set; otherwise it would replace the bank name just given by the list's own
    // selection.
    mSwitching = true;
    Emit(mCommonSignals.switchedToFactoryBankList, factory ? 1 : 0);
    mSwitching = false;
}

void SampleBrowser::ViewBankList(bool factory)
{
    if (mSwitching)
        return;
    mBrowsedBankPath = factory ? FactoryPath() : UserPath();
    mCurrentBankList = factory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    // Goes back to the bank last selected in that list, or to the default bank of that kind when
    // nothing is selected there.
    mBrowsedBankName = mCurrentBankList->GetSelectedName();
    if (mBrowsedBankName.empty())
        mBrowsedBankName = factory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    RefreshLists(true, true);
}

// The force flags are passed on to each list's Populate. Callers set them after files or folders
// have changed on disk, when the folder to show may be the same but its content is not.
void SampleBrowser::RefreshLists(bool forceBanks, bool forceSamples)
{
    if (mSettings.mAdditionalParameters)
        Emit(mAdditionalDisplaySelected, IsAdditionalOn() ? 1 : 0);
    if (mCurrentBankList == nullptr || mSampleList == nullptr)
        return;
    mCurrentBankList->Populate(mSettings.mRoot, forceBanks, false, false);
    mCurrentBankList->SelectByName(mBrowsedBankName);
    mBrowsingFactory = mCurrentBankList == mFactoryBankList;
    // The extra row for the default sample belongs to a single place, the factory default bank,
    // and needs a default sample to be configured.
    const bool defaultRow =
        mBrowsingFactory && mBrowsedBankName == mSettings.mDefaultBank && !mSettings.mDefaultSample.empty();
    mSampleList->Populate(JoinPath({mSettings.mRoot, mBrowsedBankPath, mBrowsedBankName}), forceSamples,
                          mBrowsingFactory, defaultRow);
    // The loaded name is marked only in its own bank. With "Kick" loaded from one bank, a "Kick"
    // in another browsed bank stays unmarked.
    if (mBrowsedBankPath == mLoadedBankPath && mBrowsedBankName == mLoadedBankName)
        mSampleList->SelectByName(mLoadedSampleName);
    else
        mSampleList->ClearSelection();
}

// ---- opening and closing ------------------------------------------------------------------------

void SampleBrowser::OpenComponent()
{
    if (mBrowsedBankPath.empty() || mBrowsedBankName.empty())
        ShowBankOf(mLoadedBankPath, mLoadedBankName);
    RefreshLists(true, true);
    ATopLevelComponent::OpenComponent();
    // The focus is taken after the base class has opened the component, because JUCE gives
    // keyboard focus only to a component that is showing.
    if (mCurrentBankList && mCurrentBankList->isShowing())
    {
        mCurrentBankList->setWantsKeyboardFocus(true);
        mCurrentBankList->grabKeyboardFocus();
    }
}

void SampleBrowser::CloseComponent()
{
    // Undoes the flag that LoadSample sets, so a closed browser no longer asks for the keyboard.
    setWantsKeyboardFocus(false);
    ATopLevelComponent::CloseComponent();
}

void SampleBrowser::CloseBrowser()
{
    CloseComponent();
}

void SampleBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == mCloseButton)
        CloseComponent();
    else if (component == mImportFolderButton)
        Emit(mCommonSignals.openFolderNavigator);
    else if (component == mImportSampleButton)
        Emit(mCommonSignals.openFileNavigator);
    else
        ATopLevelComponent::onSmartComponentClicked(component, event);
}

void SampleBrowser::onSmartComponentDeleted(SmartComponent* component)
{
    // Drops the pointer to the dying button; the destructor would otherwise call RemoveListener on
    // a destroyed object.
    if (component == mCloseButton)
        mCloseButton = nullptr;
    if (component == mImportFolderButton)
        mImportFolderButton = nullptr;
    if (component == mImportSampleButton)
        mImportSampleButton = nullptr;
    ATopLevelComponent::onSmartComponentDeleted(component);
}

bool SampleBrowser::keyPressed(const juce::KeyPress& key)
{
    // Returning true consumes the key; with false, JUCE offers it to the parent component.
    if (key == juce::KeyPress::upKey)
    {
        StepSample(-1);
        return true;
    }
    if (key == juce::KeyPress::downKey)
    {
        StepSample(1);
        return true;
    }
    return false;
}

// ---- what the lists ask -------------------------------------------------------------------------

void SampleBrowser::BankSelected(const std::string& name)
{
    // Only the name changes: the bank kind, factory or user, stays that of the list being browsed.
    mBrowsedBankName = name;
    RefreshLists(false, false);
}

void SampleBrowser::MoveToSampleList()
{
    if (mSampleList == nullptr)
        return;
    // With nothing selected the first row is taken. The test on the item covers an index that has
    // no row.
    if (mSampleList->GetSelectedIndex() == SampleBrowserList::kNoSelection)
        mSampleList->SetSelectedIndex(0);
    if (SampleBrowserItem* item = mSampleList->GetItem(mSampleList->GetSelectedIndex()))
        mSampleList->ItemClicked(*item);
}

void SampleBrowser::FocusBankList()
{
    if (mCurrentBankList && mCurrentBankList->isShowing())
    {
        mCurrentBankList->setWantsKeyboardFocus(true);
        mCurrentBankList->grabKeyboardFocus();
    }
}

// Stores the path in the current slot's parameter; `clear` stores an empty text instead, which
// ShowSample reads as the default sample. If the length check refuses the text, neither the
// parameter nor the focus changes.
void SampleBrowser::LoadSample(const std::string& path, bool clear)
{
    const std::string text = clear ? std::string() : path;
    if (!Files::CheckSamplePathLength(text, mPopup))
        return;
    // Read once, so that the edit gesture and the write inside it use the same parameter.
    const std::int32_t id = GetCurrentSampleParamId();
    GetPressEditScope().Edit(id, [&] {
        SetParamData(id, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), true);
    });
    // Taking the focus lets the arrow keys reach keyPressed after a sample has been chosen.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

void SampleBrowser::ShowLoadingFailed(const std::string& reason)
{
    Files::ShowLoadingFailed(mPopup, reason);
}

void SampleBrowser::StepSample(int delta)
{
    // Stepping is relative to the loaded sample, so a user looking at another bank is first
    // brought back to the loaded one.
    if (mBrowsedBankPath != mLoadedBankPath || mBrowsedBankName != mLoadedBankName)
    {
        ShowBankOf(mLoadedBankPath, mLoadedBankName);
        RefreshLists(false, false);
    }
    if (mSampleList == nullptr || mCurrentBankList == nullptr)
        return;
    const std::size_t selected = mSampleList->GetSelectedIndex();
    // No selection counts as row -1: stepping down gives row 0, while stepping up gives -2 and so
    // moves to another bank.
    const long sel = selected == SampleBrowserList::kNoSelection ? -1 : static_cast<long>(selected);
    const long n = static_cast<long>(mSampleList->GetItems().size());
    const long t = sel + delta;
    long target = t;
    // Past either end the step continues in the neighbouring bank. With 8 rows and row 7 selected,
    // a step of 1 gives 8, so the next bank is entered at row 0; a step up from row 0 enters the
    // previous bank at its last row.
    if (t < 0 || t >= n)
    {
        const int step = t < 0 ? -1 : 1;
        MoveBank(step, true);
        const std::size_t banks = mCurrentBankList->GetItems().size();
        // Passes over banks without samples, relying on the bank click in MoveBank to refill the
        // sample list. The count of tries ends the loop when every bank is empty. After the first
        // move, going back stops at the first bank, while going forward may wrap.
        for (std::size_t tries = 0; mSampleList->GetItems().empty() && tries < banks; ++tries)
            MoveBank(step, step > 0);
        if (mSampleList->GetItems().empty())
            return;
        // Computed only now because the sample list holds another bank, with its own number of
        // rows.
        target = step < 0 ? static_cast<long>(mSampleList->GetItems().size()) - 1 : 0;
    }
    if (SampleBrowserItem* item = mSampleList->GetItem(static_cast<std::size_t>(target)))
    {
        mSampleList->ItemClicked(*item);
        mSampleList->SetSelectedIndex(static_cast<std::size_t>(target));
    }
}

// Activates the neighbouring bank as a click would. `wrap` matters only when moving back from the
// first bank; moving forward goes from the last bank to the first regardless. With 5 banks, 4
// leads forward to 0, and 0 leads back to 4 or, without wrap, stays.
void SampleBrowser::MoveBank(int delta, bool wrap)
{
    const std::size_t banks = mCurrentBankList->GetItems().size();
    if (banks == 0)
        return;
    const std::size_t selected = mCurrentBankList->GetSelectedIndex();
    std::size_t next = 0;
    // Without a usable selection the first bank is taken, whatever the direction.
    if (selected == SampleBrowserList::kNoSelection || selected >= banks)
        next = 0;
    else if (delta < 0)
    {
        if (selected == 0 && !wrap)
            return;
        next = selected == 0 ? banks - 1 : selected - 1;
    }
    else
        next = selected + 1 >= banks ? 0 : selected + 1;
    if (SampleBrowserItem* item = mCurrentBankList->GetItem(next))
    {
        mCurrentBankList->ItemClicked(*item);
        mCurrentBankList->SetSelectedIndex(next);
    }
}

void SampleBrowser::RemoveBank(const std::string& name)
{
    // Only user banks can be removed, and only while their list is the current one.
    if (mUserBankList == nullptr || mCurrentBankList != mUserBankList)
        return;
    const auto removed = Files::RemoveUserBank(ToPath(mSettings.mRoot), mSettings.mBankSubfolder, name);
    if (!removed)
        return;
    // The browsed and the loaded position are corrected separately, since the removed bank may be
    // either, both or neither. The path parameter itself is not written here.
    if (name == mBrowsedBankName)
    {
        SwitchBankList(false, mSettings.mDefaultUserBank);
        mCurrentBankList->SelectByName(mSettings.mDefaultUserBank);
    }
    if (name == mLoadedBankName)
    {
        mLoadedBankPath = FactoryPath();
        mLoadedBankName = mSettings.mDefaultBank;
        mLoadedSampleName.clear();
    }
    // The refill waits for handleMessage, so that the bank list is not rebuilt inside the call
    // made for one of its rows. JUCE takes ownership of the message.
    postMessage(new SampleBrowserMessage(0));
    Emit(mCommonSignals.removedFolder, *removed);
}

void SampleBrowser::RemoveSample(const std::string& path)
{
    // Nothing is refreshed or announced unless the removal reports success.
    if (mSampleList == nullptr || !Files::RemoveSampleFile(path, mSampleList->GetRowPaths()))
        return;
    postMessage(new SampleBrowserMessage(1));
    Emit(mCommonSignals.removedSample, path);
}

void SampleBrowser::handleMessage(const juce::Message& message)
{
    const auto* browserMessage = dynamic_cast<const SampleBrowserMessage*>(&message);
    if (browserMessage == nullptr)
        return;
    // Type 0 follows a removed bank and reloads the user view with its samples; type 1 follows a
    // removed sample and re-reads the sample list alone.
    if (browserMessage->GetType() == 0)
        ViewBankList(false);
    else if (browserMessage->GetType() == 1)
        RefreshLists(false, true);
}

// ---- imports ------------------------------------------------------------------------------------

void SampleBrowser::AddFolder(const std::string& path, bool refresh)
{
    const std::vector<std::string> extensions =
        mSampleList ? mSampleList->GetAcceptedExtensions() : ParseWildcardExtensions("*.wav");
    const auto bank = Files::ImportFolder(ToPath(path),
                                          Files::BankKindFolder(ToPath(mSettings.mRoot), "User", mSettings.mBankSubfolder),
                                          extensions);
    if (!bank)
        return;
    // The new bank becomes the browsed one even when `refresh` is off. In a batch, a file handled
    // after this folder is therefore copied into its bank by AddSample.
    SwitchBankList(false, *bank);
    if (refresh)
        RefreshLists(true, true);
}

void SampleBrowser::AddSample(const std::string& path, bool refresh, bool load)
{
    // Outside sound design mode nothing is imported into a factory bank: the browser moves to the
    // default user bank first. In sound design mode the file goes into the bank being browsed,
    // factory or not.
    if (!ReadSoundDesignModes().soundDesignMode && mBrowsedBankPath == FactoryPath())
        SwitchBankList(false, mSettings.mDefaultUserBank);
    const fs::path bankFolder = ToPath(JoinPath({mSettings.mRoot, mBrowsedBankPath, mBrowsedBankName}));
    const auto target = Files::ImportSampleFile(ToPath(path), bankFolder);
    // The imported copy is loaded, not the file at the original path.
    if (target && load)
        LoadSample(*target, false);
    if (refresh)
        RefreshLists(false, true);
}

void SampleBrowser::AddMultipleSamples(const std::string& list)
{
    // Each piece is imported without a refresh and only the file flagged as last is loaded, so the
    // lists are rebuilt once, at the end, and the parameter is not rewritten for every file.
    Files::ForEachDroppedPiece(
        SplitString(list, ";", false), mSampleList ? mSampleList->GetAcceptedExtensions() : ParseWildcardExtensions("*.wav"),
        [this](const std::string& folder) { AddFolder(folder, false); },
        [this](const std::string& file, bool last) { AddSample(file, false, last); });
    RefreshLists(true, true);
}

void SampleBrowser::LoadInSampleRoot(const std::string& text)
{
    if (const auto pieces = Files::SplitBankAndSample(text))
    {
        BankSelected(pieces->first);
        // Naming the default sample clears the parameter, the same stored state as choosing its
        // row.
        LoadSample(pieces->second, pieces->second == mSettings.mDefaultSample);
    }
}

// ---- signals and slots --------------------------------------------------------------------------

bool SampleBrowser::CreateSignal(const std::string& name)
{
    // The shared names are tried first, then this class's own, then the base class; CreateSlot
    // follows the same order.
    if (mCommonSignals.Create(*this, name))
        return true;
    if (name == "FileNameChangedOnIdx")
        return RegisterOwnedSignal(name, mFileNameChangedOnIdx);
    if (name == "AdditionalDisplaySelected")
        return RegisterOwnedSignal(name, mAdditionalDisplaySelected);
    return ATopLevelComponent::CreateSignal(name);
}

bool SampleBrowser::CreateSlot(const std::string& name)
{
    // The callback re-reads the sample files but not the banks.
    if (SampleBrowserShared::CreateTextSlot(*this, *this, name, [this] { RefreshLists(false, true); }))
        return true;
    if (name == "LoadPrevious")
        RegisterSlot<void()>(name, [this] { StepSample(-1); });
    else if (name == "LoadNext")
        RegisterSlot<void()>(name, [this] { StepSample(1); });
    else if (name == "LoadingFailed")
        RegisterSlot<void()>(name, [this] { ShowLoadingFailed({}); });
    else if (name == "ViewFactoryBankList")
        RegisterSlot<void(int)>(name, [this](int value) { ViewBankList(value > 0); });
    else if (name == "AdditionalParamTrigger")
        RegisterSlot<void(int)>(name, [this](int value) {
            // The flag goes off only for a non-zero value while factory banks are browsed; zero,
            // or any value while user banks are browsed, turns it on.
            if (mSettings.mAdditionalParameters)
                SetAdditional(value != 0 && mBrowsingFactory ? 0.0f : 1.0f);
        });
    else if (name == "FactoryButtonClicked")
        RegisterSlot<void()>(name, [this] {
            // The flag follows the factory list's selection: off on the default bank, on for
            // another one.
            if (mSettings.mAdditionalParameters)
                SetAdditional(mFactoryBankList && mFactoryBankList->GetSelectedName() != mSettings.mDefaultBank ? 1.0f
                                                                                                               : 0.0f);
        });
    else
        return ATopLevelComponent::CreateSlot(name);
    return true;
}

// ---- the tag rows -------------------------------------------------------------------------------

namespace
{
// Gives every widget class the one function signature the builder's table takes. A class used here
// needs a static Create taking the element, the name and the shared data; the bool is not used.
template <class Widget>
SmartComponent* CreateWidget(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}
} // namespace

// Makes the browser tags known to the builder, for both generations of the browser and for the
// folder explorer. Each row pairs a class's tag with the creator for that same class.
void AddSampleBrowserCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {SampleBrowser::kTag, &CreateWidget<SampleBrowser>},
        {SampleBankList::kTag, &CreateWidget<SampleBankList>},
        {SampleList::kTag, &CreateWidget<SampleList>},
        {NewSampleBrowser::kTag, &CreateWidget<NewSampleBrowser>},
        {NewSampleList::kTag, &CreateWidget<NewSampleList>},
        {NewSampleBankList::kTag, &CreateWidget<NewSampleBankList>},
        {SampleFolderExplorer::kTag, &CreateWidget<SampleFolderExplorer>},
    });
}

} // namespace Corvane::JuceCorvaneLib
