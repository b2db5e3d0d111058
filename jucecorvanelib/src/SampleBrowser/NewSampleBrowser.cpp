/*
 * Drives a browser made of bank lists and a sample list, and stores the chosen sample path in a
 * data parameter. Choices flow through WritePath into the parameter; UpdateViewFromModel and
 * ShowPath go the other way, turning the stored text into a loaded bank and sample and refreshing
 * the lists. Two positions are kept apart: the browsed bank, which the lists show, and the loaded
 * bank, which holds the current sample, and the sample is highlighted only where the two agree.
 * Folder mode changes what a bank name means: there it is a whole folder path, otherwise a folder
 * name below the sample root. The child components must be found by UpdateAfterChildrenLoading
 * before the lists can show anything.
 */
#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowser.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleLoading.h"
#include "jucecorvanelib/src/SampleBrowser/SampleRowLook.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;
namespace Files = SampleBrowserFiles;

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/SampleBrowser/NewSampleBrowser";

// The line comes from the caller, so the exception points at the check that failed and not at this
// helper.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

// Works on its own copy, so the caller's text keeps its backslashes.
std::string Generic(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

// ---- creation -----------------------------------------------------------------------------------

NewSampleBrowser::NewSampleBrowser(const std::string& name, DeclarativeUI::SShared& shared,
                                   const std::vector<std::int32_t>& ids, Roles roles, Settings settings)
    : SmartComponent(name), IViewControlled(shared.mParameterControllerGenerator, ids, this), mShared(shared),
      mRoles(std::move(roles)), mSettings(std::move(settings))
{
    // GetCurrentSamplePathId uses the selector's item index as an index into mSamplePaths, so the
    // counts must match: three sample paths need a selector with exactly three items. An id of -1
    // means there is no selector and nothing to compare.
    if (mRoles.mCurrentSample != -1 &&
        GetParameterControllerAt(GetParamIdxFromId(mRoles.mCurrentSample)).GetItemCount() !=
            static_cast<int>(mRoles.mSamplePaths.size()))
        Fail("SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.",
             __LINE__);
    // ReadPath and WritePath handle these parameters as raw data, so any other kind is refused at
    // construction.
    for (const std::int32_t id : mRoles.mSamplePaths)
        if (!GetParameterControllerAt(GetParamIdxFromId(id)).IsData())
            Fail("SampleBrowser : Sample path param must be a data.", __LINE__);
    if (mSettings.mRoot.empty())
        Fail("SampleBrowser : sample root folder not defined.", __LINE__);
    mSettings.mRoot = Files::RootWithoutSeparator(mSettings.mRoot);
    mBrowsedBankPath = KindPath(true);
}

NewSampleBrowser::~NewSampleBrowser()
{
    // A button pointer is null if the lookup never ran or onSmartComponentDeleted cleared it.
    // Those still set hold this object as a listener and must let go of it before it dies.
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button)
            button->RemoveListener(this);
}

// Builds the roles from the parameter titles, then returns an object made with new that nothing
// here keeps hold of.
NewSampleBrowser* NewSampleBrowser::Create(const XmlNode* element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    std::vector<std::int32_t> ids(parameters.mParamIds.begin(), parameters.mParamIds.end());
    Roles roles;
    // An element with a single parameter has no id list, so its one id is passed to the base. It
    // gets no role, because the loop below walks only the list.
    if (ids.empty())
        ids.push_back(parameters.mParamId);
    // Ids and names are matched by position, so the walk stops at the shorter of the two lists.
    for (std::size_t i = 0; i < parameters.mParamIds.size() && i < parameters.mParamNames.size(); ++i)
    {
        const std::string& title = parameters.mParamNames[i];
        const std::int32_t id = parameters.mParamIds[i];
        // A prefix test, so numbered titles such as "sample-path-2" count too, while
        // "cue-sample-path" fails it and reaches the next branch.
        if (title.rfind("sample-path", 0) == 0)
            roles.mSamplePaths.push_back(id);
        else if (title == "cue-sample-path")
            roles.mCueSample = id;
        else if (title == "current-sample")
            roles.mCurrentSample = id;
    }
    // The sorted order, not the order in the element, decides which path each selector step means:
    // ids 30, 10, 20 give step 0 the id 10. Comparing as unsigned puts negative ids after all the
    // others.
    std::sort(roles.mSamplePaths.begin(), roles.mSamplePaths.end(),
              [](std::int32_t a, std::int32_t b) { return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b); });
    Settings settings = SampleBrowserShared::ReadSettings(element, shared);
    return new NewSampleBrowser(name, shared, ids, std::move(roles), std::move(settings));
}

// ---- parameters ---------------------------------------------------------------------------------

std::string NewSampleBrowser::Suffix() const
{
    return mSettings.mBankSubfolder.empty() ? std::string() : "/" + mSettings.mBankSubfolder;
}

// Returns -1 when there are no sample paths. Without a selector, or with a step outside the list,
// the first path is used, so other callers need no range check.
std::int32_t NewSampleBrowser::GetCurrentSamplePathId()
{
    if (mRoles.mSamplePaths.empty())
        return -1;
    if (mRoles.mCurrentSample == -1)
        return mRoles.mSamplePaths.front();
    const int step = GetParameterControllerAt(GetParamIdxFromId(mRoles.mCurrentSample)).GetItemIndex();
    return step >= 0 && step < static_cast<int>(mRoles.mSamplePaths.size())
               ? mRoles.mSamplePaths[static_cast<std::size_t>(step)]
               : mRoles.mSamplePaths.front();
}

std::string NewSampleBrowser::ReadPath(std::int32_t paramId)
{
    // The data is cut at its first NUL, so bytes stored after a terminator never become part of
    // the path.
    return Files::TextBeforeNul(GetParameterControllerAt(GetParamIdxFromId(paramId)).GetDataText());
}

// ---- children -----------------------------------------------------------------------------------

void NewSampleBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    // Children are found by naming convention: a browser called "Main" needs a child called
    // "Main_SampleList". A missing one throws, so the pointers set below are non-null once this
    // method has finished.
    const auto find = [&](const char* suffix, const char* missing) {
        SmartComponent* child = GetChild(name + suffix, true);
        if (child == nullptr)
        {
            Fail(missing, __LINE__);
        }
        return child;
    };
    // Each child is checked, kind included, before the next is looked up.
    const auto findAs = [&]<class Kind>(Kind*& child, const char* suffix, const char* missing) {
        // A child with the right name but the wrong class gives a null cast and fails with the
        // same message as a missing one.
        child = dynamic_cast<Kind*>(find(suffix, missing));
        if (child == nullptr)
        {
            Fail(missing, __LINE__);
        }
    };
    findAs(mFactoryBankList, "_FactoryBankList", "SampleBrowser : couldn't find sample factory bank list component.");
    findAs(mUserBankList, "_UserBankList", "SampleBrowser : couldn't find sample user bank list component.");
    findAs(mSampleList, "_SampleList", "SampleBrowser : couldn't find sample list component.");
    mCloseButton = find("_Close", "SampleBrowser : couldn't find close button.");
    mImportFolderButton = find("_ImportFolder", "SampleBrowser : couldn't find import folder button.");
    mImportSampleButton = find("_ImportSample", "SampleBrowser : couldn't find import sample button.");
    for (NewSampleBankList* list : {mFactoryBankList, mUserBankList})
    {
        list->SetOwner(this);
        list->SetDefaultUserBank(mSettings.mDefaultUserBank);
        list->SetBankSubfolder(mSettings.mBankSubfolder);
    }
    mFactoryBankList->SetFactoryList(true);
    mUserBankList->SetFactoryList(false);
    mSampleList->SetOwner(this);
    mSampleList->SetDefaultSampleName(mSettings.mDefaultSample);
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        button->AddListener(this);
    // RefreshLists skips the bank part while this pointer is null, so bank rows can first appear
    // after this point.
    mCurrentBankList = mFactoryBankList;
}

void NewSampleBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // Shows the value the parameter already holds, so the lists do not wait for a first change.
    if (const std::int32_t id = GetCurrentSamplePathId(); id != -1)
        UpdateViewFromModel(id);
    mPopup = &SampleRowLook::RequireMessagePopup(&mShared);
}

// ---- the view of the parameters -----------------------------------------------------------------

void NewSampleBrowser::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    // A moved selector carries no path of its own, so it is translated into the path parameter it
    // now points to.
    if (paramId == mRoles.mCurrentSample)
        paramId = GetCurrentSamplePathId();
    const bool current = paramId == GetCurrentSamplePathId();
    // A change to a slot that is neither selected nor the cue has no effect on the view.
    if (!current && paramId != mRoles.mCueSample)
        return;
    ShowPath(paramId, current);
}

// Updates the loaded bank for both kinds of path, but only the remembered path that belongs to the
// kind: a cue leaves mLoadedSamplePath as it was.
void NewSampleBrowser::ShowPath(std::int32_t paramId, bool current)
{
    const std::string text = ReadPath(paramId);
    if (text.empty())
    {
        // An empty parameter stands for the default sample, which lives in the default factory
        // bank. With no default configured the loaded bank stays put, and the assignment below
        // empties the sample path.
        if (!mSettings.mDefaultSample.empty())
        {
            mLoadedBankPath = KindPath(true);
            mLoadedBankName = mSettings.mDefaultBank;
        }
        if (current)
            mLoadedSamplePath = mSettings.mDefaultSample;
    }
    else
    {
        const std::string generic = Generic(text);
        (current ? mLoadedSamplePath : mLoadedCuePath) = generic;
        if (mFolderMode)
        {
            // The bank is the folder mFolderDepth levels above the one holding the file. For
            // "/a/Kit/Snare/s.wav" and depth 1, the parent is "/a/Kit/Snare" and one step up gives
            // "/a/Kit", which becomes the bank name as a whole path.
            fs::path folder = Files::PathOf(generic).parent_path();
            for (std::int64_t i = 0; i < mFolderDepth; ++i)
                folder = folder.parent_path();
            mLoadedBankName = Files::TextOf(folder);
            const fs::path up = folder.parent_path();
            mLoadedBankPath = Suffix().empty() ? Files::SampleNameOf(Files::TextOf(up), true) : Files::TextOf(up);
        }
        else
        {
            const Files::BankPosition position = Files::SpelledBankPosition(generic, mSettings.mBankSubfolder);
            mLoadedBankName = position.bankName;
            mLoadedBankPath = position.bankPath;
        }
        // A file inside the sample root whose bank path is neither the factory nor the user one
        // belongs to no bank the lists can show, so it is shown under the default factory bank.
        if (Files::IsInSampleRoot(generic, mSettings.mRoot) && mLoadedBankPath != KindPath(true) &&
            mLoadedBankPath != KindPath(false))
        {
            mLoadedBankName = mSettings.mDefaultBank;
            mLoadedBankPath = KindPath(true);
        }
    }
    // A cue only moves its own selection. The signals below announce the loaded sample, which has
    // not changed.
    if (!current)
    {
        RefreshLists(false, false, false, true);
        return;
    }
    RefreshLists(false, false, false);
    const std::string stem = Files::SampleNameOf(mLoadedSamplePath, false);
    // Listeners for the file name get the literal "Empty" when nothing is loaded, whereas the path
    // signal is then not sent at all.
    Emit(mCommonSignals.fileNameChanged, mLoadedSamplePath.empty() ? std::string("Empty") : stem);
    if (!mLoadedSamplePath.empty())
        Emit(mSamplePathChanged, mLoadedSamplePath);
}

// Banks come first because the lock state of the selected bank row is needed to fill the sample
// list. The flags choose how much is redone: with refreshSamples false the rows stay and only the
// selection is brought up to date.
void NewSampleBrowser::RefreshLists(bool forceBanks, bool forceSamples, bool refreshSamples, bool cue)
{
    const std::string bank = mBrowsedBankName.empty() ? mSettings.mDefaultBank : mBrowsedBankName;
    if (mCurrentBankList != nullptr)
    {
        mCurrentBankList->Populate(mSettings.mRoot, forceBanks, false, false);
        mCurrentBankList->SelectByName(bank, false);
        // With no selected row, the lock state from the previous refresh is kept.
        if (NewSampleBrowserItem* row = mCurrentBankList->GetItem(mCurrentBankList->GetSelectedIndex(true)))
            mSelectedBankLocked = row->IsLocked();
    }
    if (mSampleList == nullptr)
        return;
    if (refreshSamples)
    {
        // In folder mode the bank name is already a complete path, so it is passed alone.
        // Otherwise the path is joined from root, kind and bank, and the last flag is true only
        // for the locked default bank when a default sample is configured.
        if (mFolderMode)
            mSampleList->Populate(bank, forceSamples, false, false);
        else
            mSampleList->Populate(JoinPath({mSettings.mRoot, mBrowsedBankPath, bank}), forceSamples,
                                  mSelectedBankLocked,
                                  mSelectedBankLocked && bank == mSettings.mDefaultBank &&
                                      !mSettings.mDefaultSample.empty());
    }
    // A factory and a user bank can share a name, so the bank path must match as well. Folder mode
    // needs only the name, which is a full path there.
    const bool samePath = mLoadedBankPath == mBrowsedBankPath;
    // A cue from another bank leaves the selection alone, while a loaded sample from another bank
    // clears it, so no row is marked in a bank that does not hold it.
    if (cue)
    {
        if ((mFolderMode || samePath) && mLoadedBankName == bank)
            mSampleList->SelectByName(mLoadedCuePath, true);
    }
    else if ((mFolderMode || samePath) && mLoadedBankName == bank)
        mSampleList->SelectByName(mLoadedSamplePath, false);
    else
        mSampleList->ClearSelection();
}

// Changes the browsed position and announces it, but does not reload the lists; the caller must
// refresh them or post a message that does.
void NewSampleBrowser::SwitchBankList(bool factory, const std::string& bankName)
{
    mBrowsedBankPath = KindPath(factory);
    // The list depends on the mode, not on the factory flag: outside folder mode the same list
    // serves both kinds of bank.
    mCurrentBankList = mFolderMode ? mUserBankList : mFactoryBankList;
    mBrowsedBankName = bankName;
    // A slot connected to this signal may call ViewBankList at once. The flag makes that call
    // return early, so it cannot replace the bank name just set.
    mSwitching = true;
    Emit(mCommonSignals.switchedToFactoryBankList, factory ? 1 : 0);
    mSwitching = false;
}

// Leaves mCurrentBankList alone; the ViewFactoryBankList slot calls ViewBankList next to choose
// the matching list.
void NewSampleBrowser::SetFolderMode(bool folderMode)
{
    mFolderMode = folderMode;
    if (mSampleList)
        mSampleList->SetExplorer(folderMode);
}

void NewSampleBrowser::ViewBankList(bool factory)
{
    if (mSwitching || mCurrentBankList == nullptr)
        return;
    const std::string path = KindPath(factory);
    NewSampleBankList* list = mFolderMode ? mUserBankList : mFactoryBankList;
    // The name is read from the list being left, before mCurrentBankList changes below.
    std::string name = mCurrentBankList->GetSelectedName();
    if (name.empty())
        name = factory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    // The refresh below forces both lists to reload, so it is skipped when kind, list and name are
    // all unchanged.
    if (path == mBrowsedBankPath && list == mCurrentBankList && name == mBrowsedBankName)
        return;
    mBrowsedBankPath = path;
    mCurrentBankList = list;
    mBrowsedBankName = name;
    RefreshLists(true, true, true);
}

void NewSampleBrowser::BankSelected(const std::string& name, bool factory)
{
    mBrowsedBankName = name;
    mBrowsedBankPath = KindPath(factory);
    RefreshLists(false, false, true);
}

// ---- opening, closing, focus --------------------------------------------------------------------

void NewSampleBrowser::TakeFocus()
{
    if (hasKeyboardFocus(false))
        return;
    // JUCE gives keyboard focus only to a component that wants it, so this must come before the
    // grab. CloseComponent withdraws it again.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

// Browsing restarts at the bank of the loaded sample, wherever the user had wandered before.
// TakeFocus comes after the base call because it grabs focus only if the component is showing.
void NewSampleBrowser::OpenComponent()
{
    mBrowsedBankPath = mLoadedBankPath;
    mBrowsedBankName = mLoadedBankName;
    RefreshLists(true, true, true);
    FocusBankList();
    SmartComponent::OpenComponent();
    TakeFocus();
}

void NewSampleBrowser::CloseComponent()
{
    setWantsKeyboardFocus(false);
    SmartComponent::CloseComponent();
}

// The text argument is ignored. The signal goes out after closing, so listeners find the browser
// already closed.
void NewSampleBrowser::CloseBrowser(const std::string&)
{
    CloseComponent();
    Emit(mSampleDoubleClicked);
}

void NewSampleBrowser::FocusBankList()
{
    if (mCurrentBankList != nullptr)
        mCurrentBankList->TakeKeyboardFocus();
}

void NewSampleBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mCloseButton)
        CloseComponent();
    else if (component == mImportFolderButton)
        Emit(mCommonSignals.openFolderNavigator);
    else if (component == mImportSampleButton)
        Emit(mCommonSignals.openFileNavigator);
}

// Clearing the pointer keeps the destructor from calling RemoveListener on a component that no
// longer exists.
void NewSampleBrowser::onSmartComponentDeleted(SmartComponent* component)
{
    for (SmartComponent** button : {&mCloseButton, &mImportFolderButton, &mImportSampleButton})
        if (*button == component)
            *button = nullptr;
}

bool NewSampleBrowser::keyPressed(const juce::KeyPress& key)
{
    // Escape does not return here: in folder mode the key still goes on to the sample list, and
    // otherwise the method ends by returning false.
    if (key == juce::KeyPress::escapeKey)
        CloseComponent();
    if (mFolderMode)
        return mSampleList != nullptr && mSampleList->keyPressed(key);
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        // Up steps by -1 and down by 1. Right steps by 0, which clicks the selected row again
        // without moving.
        StepSample(key == juce::KeyPress::upKey ? -1 : (key == juce::KeyPress::downKey ? 1 : 0), false);
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        if (mSampleList != nullptr && mCurrentBankList != nullptr)
        {
            std::size_t row = mSampleList->GetSelectedIndex(false);
            // With no selection, Return takes the first row. The null check below covers a list
            // that has no such row.
            if (row == NewSampleBrowserList::kNone)
                row = 0;
            if (NewSampleBrowserItem* item = mSampleList->GetItem(row))
            {
                mSampleList->ItemClicked(item, true);
                mSampleList->SetSelectedIndex(row, true);
            }
        }
        return true;
    }
    return false;
}

// ---- choices ------------------------------------------------------------------------------------

bool NewSampleBrowser::WritePath(std::int32_t paramId, const std::string& text)
{
    // Both refusals leave the parameter untouched and return false, which CueSample uses to decide
    // whether to take the focus.
    if (!Files::CheckSamplePathLength(text, mPopup))
        return false;
    if (paramId == -1)
        return false;
    GetPressEditScope().Edit(paramId, [&] {
        // Exactly the bytes of the text are stored, without a terminator. An empty text therefore
        // stores zero bytes, which ShowPath reads as the default sample.
        SetParamData(paramId, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), true);
    });
    return true;
}

void NewSampleBrowser::LoadSample(const std::string& path, bool clear, std::int64_t depth)
{
    // ShowPath uses the depth to work out the bank from the path, so it must be in place before
    // the parameter changes.
    mFolderDepth = depth;
    WritePath(GetCurrentSamplePathId(), clear ? std::string() : path);
}

void NewSampleBrowser::CueSample(const std::string& path, std::int64_t depth)
{
    mFolderDepth = depth;
    if (WritePath(mRoles.mCueSample, path))
        TakeFocus();
}

void NewSampleBrowser::ShowLoadingFailed(const std::string& reason)
{
    Files::ShowLoadingFailed(mPopup, reason);
}

// Clears only the remembered path. The parameter keeps its text, so a later ShowPath for it can
// bring the sample back.
void NewSampleBrowser::ClearLoadedSample()
{
    mLoadedSamplePath.clear();
    RefreshLists(true, true, true);
}

void NewSampleBrowser::MoveToSampleList()
{
    if (mSampleList == nullptr)
        return;
    // With nothing selected the first row is chosen, then the selection is read again, so an empty
    // list ends without a click.
    if (mSampleList->GetSelectedIndex(true) == NewSampleBrowserList::kNone)
        mSampleList->SetSelectedIndex(0, true);
    if (NewSampleBrowserItem* item = mSampleList->GetItem(mSampleList->GetSelectedIndex(true)))
        mSampleList->ItemClicked(item, true);
}

// Steps through the banks as a ring, and needs mCurrentBankList to be set. With three banks,
// forward from row 2 gives row 0, and back from row 0 gives row 2.
void NewSampleBrowser::MoveBank(bool back, bool firstMove)
{
    const std::size_t banks = mCurrentBankList->GetItems().size();
    if (banks == 0)
        return;
    const std::size_t selected = mCurrentBankList->GetSelectedIndex(true);
    std::size_t next = 0;
    if (selected == NewSampleBrowserList::kNone || selected >= banks)
        next = 0;
    else if (back)
    {
        // On later moves of a backward search the ring is closed: the step stops at the first bank
        // and does not wrap again.
        if (selected == 0 && !firstMove)
            return;
        next = selected == 0 ? banks - 1 : selected - 1;
    }
    else
        next = selected + 1 >= banks ? 0 : selected + 1;
    mCurrentBankList->ItemClicked(mCurrentBankList->GetItem(next), true);
    mCurrentBankList->SetSelectedIndex(next, true);
}

// Moves the selection by delta rows and crosses into a neighbouring bank at either end. The main
// flag picks which of the list's selections is read and set, and is passed on with the click.
void NewSampleBrowser::StepSample(int delta, bool main)
{
    if (mSampleList == nullptr || mCurrentBankList == nullptr)
        return;
    const auto index = [&] {
        const std::size_t i = mSampleList->GetSelectedIndex(main);
        return i == NewSampleBrowserList::kNone ? -1L : static_cast<long>(i);
    };
    long sel = index();
    // The browsed bank may not hold the current sample. Returning to the loaded bank lets the
    // refresh select it, so the step starts from there.
    if (sel == -1)
    {
        mBrowsedBankPath = mLoadedBankPath;
        mBrowsedBankName = mLoadedBankName;
        RefreshLists(true, true, true);
        sel = index();
    }
    const long n = static_cast<long>(mSampleList->GetItems().size());
    long target = sel + delta;
    // With five rows and row 4 selected, a step of 1 gives 5, which is past the end, so the next
    // bank is opened.
    if (sel + delta < 0 || sel + delta >= n)
    {
        const bool back = sel + delta < 0;
        MoveBank(back, true);
        // Bounds the search when every bank is empty. Three banks give a limit of 4, so after the
        // first move at most three more follow before the method gives up.
        const std::size_t limit = mCurrentBankList->GetItems().size() + 1;
        for (std::size_t moves = 0; mSampleList->GetItems().empty(); ++moves)
        {
            if (moves + 1 >= limit)
                return;
            MoveBank(back, !back);
        }
        const long rows = static_cast<long>(mSampleList->GetItems().size());
        const std::size_t p = mSampleList->GetSelectedIndex(false);
        // Going back enters the new bank at its last row, for example row 3 of 4, unless a row
        // other than the first is already selected there; that row is then taken.
        if (back)
            target = p == NewSampleBrowserList::kNone || p == 0 ? rows - 1 : static_cast<long>(p);
        else
        {
            const long q = index();
            // Going forward takes the row after the selected one, or row 0 if there is none: row 2
            // of 4 gives 3, and row 3 wraps to 0. The loop above left at least one row, so the
            // division is never by zero.
            target = q == -1 ? 0 : (q + 1) % rows;
        }
    }
    if (NewSampleBrowserItem* item = mSampleList->GetItem(static_cast<std::size_t>(target)))
    {
        mSampleList->ItemClicked(item, main);
        mSampleList->SetSelectedIndex(static_cast<std::size_t>(target), main);
    }
}

// ---- removals -----------------------------------------------------------------------------------

void NewSampleBrowser::RemoveSample(const std::string& path)
{
    if (mSampleList == nullptr || !Files::RemoveSampleFile(path, mSampleList->GetRowPaths()))
        return;
    // The reload is posted, so it runs from the message loop after this call and not while the
    // rows may still be in use. JUCE takes ownership of the message.
    postMessage(new NewSampleBrowserMessage(1));
    Emit(mCommonSignals.removedSample, path);
}

void NewSampleBrowser::RemoveBank(const std::string& name)
{
    if (mFolderMode)
    {
        if (Files::UnregisterUserFolder(mSettings.mRoot, name))
            Emit(mCommonSignals.removedFolder, name);
        // A browsed folder below the removed one contains its path and is cleared as well.
        // RefreshLists then falls back to the default bank.
        if (mBrowsedBankName.find(name) != std::string::npos)
            mBrowsedBankName.clear();
        RefreshLists(true, true, true);
        if (name == mLoadedBankName || (mCurrentBankList && mCurrentBankList->GetItems().empty()))
            mLoadedBankName.clear();
        return;
    }
    const auto removed = Files::RemoveUserBank(Files::PathOf(mSettings.mRoot), mSettings.mBankSubfolder, name);
    if (!removed)
        return;
    // SwitchBankList does not reload the lists; the message posted below does, with the banks
    // forced.
    if (name == mBrowsedBankName)
        SwitchBankList(true, mSettings.mDefaultBank);
    if (name == mLoadedBankName)
    {
        // The loaded sample went with its bank, so the view falls back to the default factory bank
        // with no sample path. The parameter itself is not written here.
        mLoadedBankPath = KindPath(true);
        mLoadedBankName = mSettings.mDefaultBank;
        mLoadedSamplePath.clear();
    }
    postMessage(new NewSampleBrowserMessage(0));
    Emit(mCommonSignals.removedFolder, *removed);
}

void NewSampleBrowser::handleMessage(const juce::Message& message)
{
    // Message types that do not belong to the browser are ignored. Type 0 forces the banks to
    // reload and type 1 the samples.
    const auto* browserMessage = dynamic_cast<const NewSampleBrowserMessage*>(&message);
    if (browserMessage == nullptr)
        return;
    if (browserMessage->GetType() == 0)
        RefreshLists(true, false, true);
    else if (browserMessage->GetType() == 1)
        RefreshLists(false, true, true);
}

// ---- imports ------------------------------------------------------------------------------------

void NewSampleBrowser::AddFolder(const std::string& path, bool refresh)
{
    if (mFolderMode)
    {
        if (mSampleList == nullptr)
            return;
        // The sample list is filled from the new folder here, which is why the RefreshLists call
        // below leaves the sample rows alone.
        mSampleList->Populate(path, refresh, false, false);
        Files::RegisterUserFolder(mSettings.mRoot, path);
        mBrowsedBankName = path;
        RefreshLists(true, true, false);
        return;
    }
    // Outside folder mode the folder is imported as a user bank. The sample list decides which
    // file types are accepted, with "*.wav" standing in when there is no list.
    const auto bank = Files::ImportFolder(
        Files::PathOf(path), Files::BankKindFolder(Files::PathOf(mSettings.mRoot), "User", mSettings.mBankSubfolder),
        mSampleList ? mSampleList->GetAcceptedExtensions() : ParseWildcardExtensions("*.wav"));
    if (!bank)
        return;
    // The new bank becomes the browsed one even when refresh is false, so samples added afterwards
    // go into it.
    SwitchBankList(false, *bank);
    if (refresh)
        RefreshLists(true, true, true);
}

void NewSampleBrowser::AddSample(const std::string& path, bool refresh, bool load)
{
    // Outside sound design mode nothing is imported into a factory bank; the target moves to the
    // default user bank first. This must happen before the destination path is joined below.
    if (!ReadSoundDesignModes().soundDesignMode && mBrowsedBankPath == KindPath(true))
        SwitchBankList(false, mSettings.mDefaultUserBank);
    const auto target = Files::ImportSampleFile(
        Files::PathOf(path), Files::PathOf(JoinPath({mSettings.mRoot, mBrowsedBankPath, mBrowsedBankName})));
    // An import that gives no target loads nothing, so the parameter keeps its present sample.
    if (target && load)
        LoadSample(*target, false, 0);
    if (refresh)
        RefreshLists(false, true, true);
}

void NewSampleBrowser::AddMultipleSamples(const std::string& list)
{
    // Each piece is added without a refresh, and one forced refresh follows at the end. Only the
    // file flagged as last is loaded, so a drop of many files changes the parameter at most once.
    Files::ForEachDroppedPiece(
        SplitString(list, ";", true), mSampleList ? mSampleList->GetAcceptedExtensions() : ParseWildcardExtensions("*.wav"),
        [this](const std::string& folder) { AddFolder(folder, false); },
        [this](const std::string& file, bool last) { AddSample(file, false, last); });
    RefreshLists(true, true, true);
}

void NewSampleBrowser::LoadInSampleRoot(const std::string& text)
{
    if (const auto pieces = Files::SplitBankAndSample(text))
    {
        BankSelected(pieces->first, true);
        // The default sample is stored as an empty parameter, matching ShowPath, which shows the
        // default for empty text.
        LoadSample(pieces->second, pieces->second == mSettings.mDefaultSample, 0);
    }
}

// ---- signals and slots --------------------------------------------------------------------------

bool NewSampleBrowser::CreateSignal(const std::string& name)
{
    // The shared signals are tried first, then the two owned here; any other name is left to the
    // base class.
    if (mCommonSignals.Create(*this, name))
        return true;
    if (name == "SamplePathChanged")
        return RegisterOwnedSignal(name, mSamplePathChanged);
    if (name == "SampleDoubleClicked")
        return RegisterOwnedSignal(name, mSampleDoubleClicked);
    return SmartComponent::CreateSignal(name);
}

bool NewSampleBrowser::CreateSlot(const std::string& name)
{
    if (SampleBrowserShared::CreateTextSlot(*this, *this, name, [this] { RefreshLists(false, true, true); }))
        return true;
    // These two slots step with main true, whereas the arrow keys in keyPressed step with false.
    if (name == "LoadPrevious")
        RegisterSlot<void()>(name, [this] { StepSample(-1, true); });
    else if (name == "LoadNext")
        RegisterSlot<void()>(name, [this] { StepSample(1, true); });
    else if (name == "LoadingFailed")
        RegisterSlot<void()>(name, [this] { ShowLoadingFailed({}); });
    else if (name == "ViewFactoryBankList")
        RegisterSlot<void(int)>(name, [this](int value) {
            // The mode must be set first, because ViewBankList picks its list by it. A value of 0
            // gives folder mode with the user kind, and a positive value gives bank mode with the
            // factory kind.
            SetFolderMode(value == 0);
            ViewBankList(value > 0);
        });
    else if (name == "CloseBrowser")
        RegisterSlot<void()>(name, [this] { CloseComponent(); });
    else if (name == "ClearSelection")
        RegisterSlot<void()>(name, [this] { ClearLoadedSample(); });
    else
        return SmartComponent::CreateSlot(name);
    return true;
}

} // namespace Corvane::JuceCorvaneLib
