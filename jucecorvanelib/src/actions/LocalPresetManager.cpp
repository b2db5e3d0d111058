/*
 * Stores the parameters of a section in preset files and loads them back, for the targets an XML
 * element describes. Create turns the element into settings and targets, and the constructor
 * registers the parameters, links the handlers and lists the files. Loading and saving both have
 * InitParamIdsFromTarget fill mWorking first; a parameter's position in that list is the id
 * written to the file, so both directions must build it in the same order. LoadPreset brackets the
 * work with a loading state that refuses nested loads, and LoadEntries applies the stored values,
 * then the defaults. An operation answers with a bool, while mErrorCode holds the last code set.
 */
#include "jucecorvanelib/src/actions/LocalPresetManager.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/Base64.h"
#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;
using DeclarativeUI::IParameterController;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kSource = "actions/LocalPresetManager";

void LogError(const auto&... values)
{
    CLog::GetInstance().Log(kLocalPresetChannel, CLog::kError, values...);
}

/// Visible with all its parents (on screen or not).
bool IsShown(const SmartComponent* component)
{
    // A null component counts as shown, because the loop then has nothing to reject.
    for (const juce::Component* at = component; at != nullptr; at = at->getParentComponent())
        if (!at->isVisible())
            return false;
    return true;
}

/// The component and its descendants, depth first in child order, that are controlled views.
void CollectViews(juce::Component& component, std::vector<IViewControlled*>& views)
{
    // The parent is added before its children, and this order carries over into the positions of
    // the preset file.
    if (auto* view = dynamic_cast<IViewControlled*>(&component))
        views.push_back(view);
    for (int i = 0; i < component.getNumChildComponents(); ++i)
        CollectViews(*component.getChildComponent(i), views);
}

// Turns one "controlled" element into target entries. An entry holds either a view, with -1 as its
// id, or a parameter id with a null view; later code tells the two apart by the null view. Exactly
// one of "name" and "param" must be given, otherwise a CException is thrown.
std::vector<LocalPresetManager::TargetEntry> ReadControlled(const XmlNode* child, const std::string& title,
                                                            DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(child, shared);
    const bool hasName = attributes.Has("name");
    const bool hasParam = attributes.Has("param");
    if (hasName && hasParam)
        throw CException(title + ": controlled can't have both 'name' and 'param' attribute.", kSource, __LINE__);
    if (!hasName && !hasParam)
        throw CException(title + ": controlled requires either 'name' or 'param' attribute.", kSource, __LINE__);
    std::vector<LocalPresetManager::TargetEntry> entries;
    if (hasParam)
    {
        entries.push_back({nullptr, DeclarativeUI::ResolveParamId(title, shared, attributes.Text("param"), false)});
        return entries;
    }
    const std::string name = attributes.Text("name");
    std::vector<IViewControlled*> views;
    // Components are looked up before actions, so a component hides an action of the same name; a
    // component registered as null falls through to the actions. A name found in neither, or one
    // that is not a controlled view, adds nothing and raises no error.
    if (const auto found = shared.mComponents.find(name); found != shared.mComponents.end() && found->second)
    {
        if (attributes.FlagOrConstant("recursive", false))
            CollectViews(*found->second, views);
        else if (auto* view = dynamic_cast<IViewControlled*>(found->second))
            views.push_back(view);
    }
    else if (const auto action = shared.mActions.find(name); action != shared.mActions.end())
    {
        if (auto* view = dynamic_cast<IViewControlled*>(action->second))
            views.push_back(view);
    }
    for (IViewControlled* view : views)
        entries.push_back({view, -1});
    return entries;
}
} // namespace

LocalPresetManager::LocalPresetManager(const std::string& title, IPresetManager* presetManager,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       std::vector<Target> targets, Settings settings,
                                       const std::vector<GuiHandler*>& handlers)
    : IViewControlled(generator,
                      [&] {
                          // The base class is initialised before the members, so this lambda still
                          // sees the full targets; the move into mTargets comes afterwards. The
                          // ids are a snapshot taken at construction: a parameter that a view
                          // gains later is not among them, and InitParamIdsFromTarget drops it.
                          std::vector<std::int32_t> ids;
                          const auto add = [&](std::int32_t id) {
                              // A parameter shared by several views or targets is registered once,
                              // and -1 marks an entry without a parameter.
                              if (id != -1 && std::find(ids.begin(), ids.end(), id) == ids.end())
                                  ids.push_back(id);
                          };
                          for (const Target& target : targets)
                              for (const TargetEntry& entry : target.mEntries)
                              {
                                  if (entry.mView == nullptr)
                                      add(entry.mParamId);
                                  else
                                      for (const auto& viewEntry : entry.mView->GetEntries())
                                          add(viewEntry.mParamId);
                              }
                          // The name parameters are registered too, but InitParamIdsFromTarget
                          // does not collect them, so a preset name enters the file only if a
                          // block also lists its parameter as controlled.
                          for (const Target& target : targets)
                              add(target.mPresetNameParam);
                          return ids;
                      }(),
                      nullptr),
      ISmartComponentListener(title), mPresetManager(presetManager), mGenerator(generator),
      mTargets(std::move(targets)), mSettings(std::move(settings)), mHandlers(handlers)
{
    // Sized from the member, since the constructor's own targets argument has been moved from by
    // now.
    mTargetPresetNames.resize(mTargets.size());
    for (GuiHandler* handler : mHandlers)
    {
        // A handler used by several managers points at the one constructed last, while its
        // mManagers list keeps them all for the unlinking in both destructors.
        handler->mLocalPresetManager = this;
        if (std::find(handler->mManagers.begin(), handler->mManagers.end(), this) == handler->mManagers.end())
            handler->mManagers.push_back(this);
    }
    RegisterSignal("LocalPresetLoading", &mLoadingSignal);
    // Without presets this asks for index -1, which the load refuses with its out-of-bounds error.
    RegisterSlot<void()>("LoadPrevious", [this] {
        LoadPreset(mCurrentPresetIndex == 0 ? GetPresetCount() - 1 : mCurrentPresetIndex - 1, mCurrentTarget);
    });
    RegisterSlot<void()>("LoadNext", [this] {
        // The check also keeps the modulo from dividing by zero. With 5 presets, index 4 leads to
        // (4 + 1) % 5 = 0, so the list wraps to its start.
        if (GetPresetCount() > 0)
            LoadPreset((mCurrentPresetIndex + 1) % GetPresetCount(), mCurrentTarget);
    });
    RegisterSlot<void(int)>("LoadIdx", [this](int index) {
        if (index >= 0 && index < GetPresetCount())
            LoadPreset(index, mCurrentTarget);
    });
    // Without this flag no folder is made here; the user folder then appears with the first save.
    // Creation errors are ignored, because an absent folder simply lists as empty.
    if (mSettings.mFolders.mCreateFactory)
    {
        std::error_code error;
        fs::create_directories(mSettings.mFolders.mFactory, error);
        fs::create_directories(mSettings.mFolders.mUser, error);
    }
    RefreshPresetLists();
}

LocalPresetManager::GuiHandler::~GuiHandler()
{
    // Handler and manager may be destroyed in either order: each side removes itself from the
    // other's list, so neither keeps a dangling pointer. std::erase takes out repeated entries as
    // well.
    for (LocalPresetManager* manager : mManagers)
        std::erase(manager->mHandlers, this);
}

LocalPresetManager::~LocalPresetManager()
{
    for (GuiHandler* handler : mHandlers)
    {
        std::erase(handler->mManagers, this);
        // The pointer is cleared only if it is this manager's; a handler taken over by a later
        // manager keeps that one.
        if (handler->mLocalPresetManager == this)
            handler->mLocalPresetManager = nullptr;
    }
}

// Reads the whole configuration from the element and returns a manager made with new, which the
// caller has to own. Missing required attributes, an empty path and wrong "controlled" elements
// end in an exception before the manager exists.
LocalPresetManager* LocalPresetManager::Create(const XmlNode* element, const std::string& title,
                                               DeclarativeUI::SShared& shared, IPresetManager* presetManager)
{
    const ActionAttributes attributes(element, shared);
    Settings settings;
    settings.mExtension = attributes.Required("extension", "LocalPresetManager", __LINE__);
    const std::string path = attributes.Required("path", "LocalPresetManager", __LINE__);
    if (path.empty())
        throw CException("Local Preset Manager : The preset path is empty.", kSource, __LINE__);
    settings.mShowSubfolders = attributes.FlagOrConstant("show-subfolders", false);
    settings.mSaveOnlyShownTargets = attributes.FlagOrConstant("save-only-shown-targets", false);
    settings.mSaveAllTargets = attributes.FlagOrConstant("save-all-targets", false);
    settings.mReverseUndo = attributes.FlagOrConstant("reverse-undo", false);
    settings.mVerboseSave = attributes.FlagOrConstant("verbose-save", false);
    settings.mHistoryDescription = attributes.Text("history-description");
    // This is an index into each view's own entry list, not a parameter id; the default of -1
    // matches no entry.
    settings.mPrioritaryParam = attributes.PlainInt("prioritary-param", -1);
    settings.mSampleFolder = SharedSamplesFolder(shared);
    // The instrument name is read once, here, and becomes part of the folder paths the manager
    // keeps in its settings.
    const std::string instrument =
        presetManager != nullptr ? presetManager->GetCurrentInstrumentName() : GetProductInstrumentName();
    settings.mFolders =
        MakeLocalPresetFolders(attributes.Flag("path_shared", false), path, instrument, shared.mResourcesFolder);

    std::vector<GuiHandler*> handlers;
    // Repeated "handler" attributes and comma-separated names add up: "a,b" followed by "c" gives
    // three handlers. Empty pieces, as in "a,,b", are skipped.
    for (const XmlAttribute* handler = element->first_attribute("handler"); handler != nullptr;
         handler = handler->next_attribute("handler"))
        for (const std::string& name : SplitString(shared.ExpandConstants(AttributeText(handler)), ","))
            if (!name.empty())
                handlers.push_back(
                    shared.GetRequiredComponentAs<GuiHandler>(name, "Local Preset Manager", "Must be a GuiHandler."));

    std::vector<Target> targets;
    // The target number used by load and save is the position of the "controlled-block" among its
    // siblings, counted from 0. An empty block still takes a number.
    shared.ForEachChild(element, [&](const XmlNode* block) {
        if (XmlName(block) != "controlled-block")
            return;
        Target target;
        const ActionAttributes blockAttributes(block, shared);
        if (blockAttributes.Has("preset-name-param"))
            target.mPresetNameParam =
                DeclarativeUI::ResolveParamId(title, shared, blockAttributes.Text("preset-name-param"), false);
        shared.ForEachChild(block, [&](const XmlNode* child) {
            if (XmlName(child) != "controlled")
                return;
            // Entries keep the order of the XML, which decides the positions in the preset files.
            // Reordering, inserting or removing a "controlled" element therefore changes which
            // parameter an already saved value goes to.
            const std::vector<TargetEntry> entries = ReadControlled(child, title, shared);
            target.mEntries.insert(target.mEntries.end(), entries.begin(), entries.end());
        });
        targets.push_back(std::move(target));
    });
    return new LocalPresetManager(title, presetManager, shared.mParameterControllerGenerator, std::move(targets),
                                  std::move(settings), handlers);
}

// Rebuilds both lists from disk. Pointers obtained from FindListEntry do not survive this call,
// and indices may shift: with user presets Bass and Pad, saving Lead moves Pad one place up.
void LocalPresetManager::RefreshPresetLists()
{
    mFactoryList.clear();
    mUserList.clear();
    // The user folder is listed even without a factory folder (the bundle may have none): what
    // was saved there stays reachable.
    mFactoryList = ListLocalPresets(mSettings.mFolders.mFactory, mSettings.mExtension, mSettings.mShowSubfolders, true);
    mUserList = ListLocalPresets(mSettings.mFolders.mUser, mSettings.mExtension, mSettings.mShowSubfolders, false);
}

// Maps one running index onto the two lists, factory entries first. With 3 factory and 2 user
// presets, index 2 is the last factory entry and index 3 becomes user entry 0. An index out of
// range is logged and gives null with kLocalPresetFileNotFound.
const std::string* LocalPresetManager::FindListEntry(int index)
{
    if (index < 0 || index >= GetPresetCount())
    {
        LogError(" Preset idx out of bounds.");
        mErrorCode = kLocalPresetFileNotFound;
        return nullptr;
    }
    const auto factory = static_cast<int>(mFactoryList.size());
    return index < factory ? &mFactoryList[static_cast<std::size_t>(index)]
                           : &mUserList[static_cast<std::size_t>(index - factory)];
}

std::string LocalPresetManager::GetPresetNameFromIdx(int index)
{
    const std::string* entry = FindListEntry(index);
    if (entry == nullptr)
        return {};
    // Listed names have the form "S/N" for files in a subfolder; only the part after the first
    // slash is returned, so "Pads/Soft" gives "Soft". Presets of the same name in different
    // subfolders cannot be told apart by this result.
    const std::size_t slash = entry->find('/');
    return mSettings.mShowSubfolders && slash != std::string::npos ? entry->substr(slash + 1) : *entry;
}

std::string LocalPresetManager::GetPresetPathFromIdx(int index)
{
    const std::string* entry = FindListEntry(index);
    if (entry == nullptr)
        return {};
    const bool factory = index < static_cast<int>(mFactoryList.size());
    const fs::path path =
        (factory ? mSettings.mFolders.mFactory : mSettings.mFolders.mUser) / (*entry + "." + mSettings.mExtension);
    std::error_code error;
    // Catches a listed file that has disappeared since the last refresh. The empty path is the
    // failure signal for the callers, and the code is kLocalPresetCorrupted, unlike the one for a
    // bad index.
    if (!fs::is_regular_file(path, error))
    {
        mErrorCode = kLocalPresetCorrupted;
        return {};
    }
    return path.string();
}

// Builds mWorking, the ordered parameter list behind one load or save. Callers clear it when they
// are done.
bool LocalPresetManager::InitParamIdsFromTarget(int target)
{
    if (target < 0 || static_cast<std::size_t>(target) >= mTargets.size())
    {
        LogError(" Trying to set param ids from an out of bounds target");
        mErrorCode = kLocalPresetBadTarget;
        return false;
    }
    mWorking.clear();
    for (std::size_t t = 0; t < mTargets.size(); ++t)
    {
        // With save-all-targets the entries of all blocks are collected whichever target was asked
        // for; the target must still be valid, and it then only decides where the preset name
        // goes.
        if (!mSettings.mSaveAllTargets && t != static_cast<std::size_t>(target))
            continue;
        for (const TargetEntry& entry : mTargets[t].mEntries)
        {
            if (entry.mView == nullptr)
            {
                mWorking.push_back({entry.mParamId, true});
                continue;
            }
            // Hidden views are still collected and merely marked, so that their parameters keep a
            // position. Leaving them out would make the numbering depend on what is visible at the
            // moment.
            const bool shown = !mSettings.mSaveOnlyShownTargets || IsShown(entry.mView->GetOwner());
            const auto& viewEntries = entry.mView->GetEntries();
            for (std::size_t i = 0; i < viewEntries.size(); ++i)
            {
                const WorkingEntry working{viewEntries[i].mParamId, shown};
                // The prioritary entry of each view goes to the very front, so the view handled
                // last comes first. With index 1 and views holding 10, 11 and 20, 21, the list
                // becomes 21, 11, 10, 20.
                if (static_cast<int>(i) == mSettings.mPrioritaryParam)
                    mWorking.insert(mWorking.begin(), working);
                else
                    mWorking.push_back(working);
            }
        }
    }
    // Keeps a parameter only if this manager registered it, its controller reports the same id,
    // and it takes part in states or is a file path. This runs before positions are used, so the
    // numbers close up: if 11 is dropped from 10, 11, 12, then 12 has position 1.
    std::erase_if(mWorking, [this](const WorkingEntry& working) {
        for (const auto& own : GetEntries())
            if (own.mParamId == working.mParamId && own.mController)
                return own.mController->GetParamId() != working.mParamId ||
                       !(own.mController->TakesPartInStates() || own.mController->IsFilePath());
        return true;
    });
    return true;
}

// Gives ids only between a successful InitParamIdsFromTarget and the moment the list is cleared;
// after a load or save it is empty.
std::vector<std::int32_t> LocalPresetManager::GetWorkingIds() const
{
    std::vector<std::int32_t> ids;
    for (const WorkingEntry& entry : mWorking)
        ids.push_back(entry.mParamId);
    return ids;
}

void LocalPresetManager::SetLoading(bool loading)
{
    // Loading stays set while the end is announced, so a load started from the 0 emission is refused.
    if (loading)
    {
        // Set before the preset manager and the signal are told, so a load started by a listener
        // of the 1 emission is refused as well.
        mLoading = true;
    }
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetLocalPresetLoading(loading);
    }
    mLoadingSignal(loading ? 1 : 0);
    if (!loading)
    {
        mLoading = false;
    }
}

bool LocalPresetManager::LoadPreset(int index, int target)
{
    // A refused nested call returns before touching mErrorCode or mWorking, which still belong to
    // the load in progress.
    if (mLoading)
        return false;
    SetLoading(true);
    mErrorCode = kLocalPresetNoError;
    // The file is opened only for a valid target; on a bad one the short circuit skips LoadEntries
    // and keeps kLocalPresetBadTarget.
    const bool loaded = InitParamIdsFromTarget(target) && LoadEntries(index, target);
    mWorking.clear();
    SetLoading(false);
    return loaded;
}

// Applies one stored text to the parameter at the given position, which the caller has checked
// against mWorking. It returns false only for a value that is not finite, which tells LoadEntries
// to use the default instead.
bool LocalPresetManager::ApplyEntry(int position, const std::string& value)
{
    const std::int32_t paramId = mWorking[static_cast<std::size_t>(position)].mParamId;
    IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsData())
    {
        // A stored value is normalised: NaN and the infinities are refused, the rest clamped.
        const float read = ParseLeadingValue(value);
        // Must come before the clamp, since std::clamp passes NaN through. A text without a number
        // reads as 0 and is applied as 0, while "1.7" is logged and applied as 1.
        if (!std::isfinite(read))
        {
            LogError(" Preset entry refused (not a finite value: ", value, ") for param index ",
                     GetParamIdxFromId(paramId), " - name ", controller.GetName());
            return false;
        }
        const float normalized = std::clamp(read, 0.0f, 1.0f);
        if (normalized != read)
            LogError(" Preset entry out of range (", value, "), clamped to ", normalized, " for param index ",
                     GetParamIdxFromId(paramId), " - name ", controller.GetName());
        GetPressEditScope().SetParamValue(paramId, normalized, true);
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (controller.IsFilePath())
    {
        std::optional<std::vector<std::uint8_t>> path =
            ResolveStoredPathBytes(value, mSettings.mSampleFolder, kLocalPresetChannel);
        // A refused path leaves the parameter's current file in place; the entry still counts as
        // handled.
        if (!path)
            return true;
        // A negative data size is raised to 0 below, because converting it to size_t would ask for
        // a huge buffer. After a decoding error the buffer still has the parameter's full size,
        // with the readable part at its start, and is applied all the same.
        bytes = std::move(*path);
    }
    else if (!DecodeStoredData(value, static_cast<std::size_t>(std::max(controller.GetDataSize(), 0)), bytes))
        LogError(" Error while reading preset (bad data for param index ", position, " - name ",
                 controller.GetName(), ")");
    GetPressEditScope().Edit(paramId, [&] { SetParamData(paramId, bytes, true); });
    return true;
}

bool LocalPresetManager::LoadEntries(int index, int target)
{
    const std::string path = GetPresetPathFromIdx(index);
    if (path.empty())
    {
        LogError(" OpenPreset : specified path is empty.");
        return false;
    }
    LocalPresetContent content;
    const int read = ReadLocalPresetFile(path, content);
    if (read != kLocalPresetNoError)
    {
        // A "param" without "value" reads as -1 and sets no code, so the load fails with
        // mErrorCode still 0. Callers have to go by the returned bool.
        if (read > 0)
            mErrorCode = read;
        return false;
    }
    // Looked up once the file is read: a bad index has logged its one line already.
    const std::string name = GetPresetNameFromIdx(index);
    // Inside a group a caller opened (a browser's own step) the load joins that group.
    IUndoSystem* undo = FindUndoSystem(mGenerator);
    // Dropping the pointer skips both the begin here and the end below, so a group opened by the
    // caller is not closed by this load.
    if (undo != nullptr && undo->IsNamedTransactionOpen())
        undo = nullptr;
    // Opened only after the file was read, so a failed load adds no empty undo step. Every path
    // from here must reach EndNamedTransaction; an early return would leave the group open.
    if (undo != nullptr)
        undo->BeginNamedTransaction(
            (mSettings.mHistoryDescription.empty() ? std::string("Load") : mSettings.mHistoryDescription) + " " + name,
            mSettings.mReverseUndo);
    std::vector<bool> named(mWorking.size(), false);
    for (const LocalPresetEntry& entry : content.mEntries)
    {
        // Ids beyond the list are ignored, as happens when the file was saved with more parameters
        // than the target has now. If an id occurs twice, both values are applied in file order
        // and the last one decides whether the position counts as named.
        if (entry.mPosition < 0 || static_cast<std::size_t>(entry.mPosition) >= mWorking.size())
            continue;
        // A refused entry leaves its position to the defaults below.
        named[static_cast<std::size_t>(entry.mPosition)] =
            ApplyEntry(entry.mPosition, entry.mValue);
    }
    // Only the positions the file does not name go back to their defaults: a file saved from
    // the shown views only names positions that need not be contiguous.
    for (std::size_t position = 0; position < mWorking.size(); ++position)
    {
        const std::int32_t id = mWorking[position].mParamId;
        // Data parameters the file does not name keep their current content; only value parameters
        // are reset.
        if (!named[position] && !GetParameterController(id).IsData())
            GetPressEditScope().SetParamValue(id, GetParameterController(id).GetDefaultValue(), true);
    }
    SetTargetPresetName(target, name);
    mCurrentTarget = target;
    mCurrentPresetIndex = index;
    if (undo != nullptr)
        undo->EndNamedTransaction(false);
    return true;
}

// Gives the text a parameter is stored as, the counterpart of ApplyEntry: 0.5 becomes "0.500000",
// a file path is made relative to the sample folder, other data becomes Base64. A path outside
// that folder is stored as an empty text.
std::string LocalPresetManager::ValueText(std::int32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsData())
        return FormatStoredValue(controller.GetNormalizedValue());
    if (controller.IsFilePath())
        return StoredPathText(controller.GetDataText(), mSettings.mSampleFolder);
    return EncodeBase64(controller.GetDataView());
}

// This text is extra information in verbose files: LocalPresetEntry has no field for it, so
// loading does not use it. Data parameters give an empty text, which the writer leaves out.
std::string LocalPresetManager::MappedValueText(std::int32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    if (controller.IsData())
        return {};
    const std::vector<std::string> items = controller.GetItemNames();
    // The index is clamped to the list, so index 7 with 3 items gives the last item rather than
    // reading past the end.
    if (!items.empty())
        return items[static_cast<std::size_t>(std::clamp(controller.GetItemIndex(), 0, static_cast<int>(items.size()) - 1))];
    return FormatStoredValue(controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue()));
}

bool LocalPresetManager::SavePreset(const std::string& name, int target, bool refuseExisting)
{
    mErrorCode = kLocalPresetNoError;
    // The name becomes a file name inside the user folder: nothing that leads out of it.
    if (!IsValidLocalPresetName(name))
    {
        mErrorCode = kLocalPresetInvalidName;
        return false;
    }
    if (!InitParamIdsFromTarget(target))
    {
        // Replaces the kLocalPresetBadTarget that InitParamIdsFromTarget has just set, so a save
        // with a bad target reports kLocalPresetCannotCreate.
        mErrorCode = kLocalPresetCannotCreate;
        return false;
    }
    const fs::path path = mSettings.mFolders.mUser / (name + "." + mSettings.mExtension);
    std::error_code error;
    // A failure is not checked here; it shows when the file cannot be written below.
    fs::create_directories(mSettings.mFolders.mUser, error);
    if (refuseExisting && fs::exists(path, error))
    {
        mWorking.clear();
        mErrorCode = kLocalPresetExisting;
        return false;
    }
    std::vector<LocalPresetWriteEntry> entries;
    for (std::size_t position = 0; position < mWorking.size(); ++position)
    {
        // Skipped entries leave gaps in the ids: with 4 parameters and the second one hidden, the
        // file names 0, 2 and 3. On loading, position 1 then falls back to its default if it is a
        // value parameter.
        if (!mWorking[position].mShown)
            continue;
        const std::int32_t id = mWorking[position].mParamId;
        LocalPresetWriteEntry entry{static_cast<int>(position), ValueText(id), {}, {}};
        if (mSettings.mVerboseSave)
        {
            entry.mParamName = GetParameterController(id).GetName();
            entry.mMappedValue = MappedValueText(id);
        }
        entries.push_back(std::move(entry));
    }
    mWorking.clear();
    if (!WriteLocalPresetFile(path.string(), entries))
    {
        mErrorCode = kLocalPresetCannotCreate;
        return false;
    }
    // Done only after a successful write, so the new preset is listed before its name is announced
    // to the target.
    RefreshPresetLists();
    SetTargetPresetName(target, name);
    return true;
}

bool LocalPresetManager::RemovePreset(int index)
{
    mErrorCode = kLocalPresetNoError;
    const std::string path = GetPresetPathFromIdx(index);
    if (path.empty())
        return false;
    LocalPresetContent content;
    // The protection flag is known only once the file has been read, so a file that cannot be read
    // or parsed is not removed.
    if (ReadLocalPresetFile(path, content) != kLocalPresetNoError)
        return false;
    if (content.mFlag && *content.mFlag != "User" && *content.mFlag != "Factory")
        LogError(" Unkonwn protection flag. Set to User by default");
    // Only a listed user file is removed: factory files (and anything outside the user folder)
    // stay whatever their flag says.
    std::error_code error;
    const fs::path user = fs::weakly_canonical(mSettings.mFolders.mUser, error);
    const fs::path file = fs::weakly_canonical(path, error);
    // Compares whole path components, not characters: a folder "User2" next to "User" does not
    // pass as being inside it. The file is inside when all components of the user folder have
    // matched.
    const auto [userEnd, fileAt] = std::mismatch(user.begin(), user.end(), file.begin(), file.end());
    const bool insideUser = !error && userEnd == user.end() && index >= static_cast<int>(mFactoryList.size());
    // A file flagged "Factory" stays even when it lies in the user folder; a missing or unknown
    // flag is treated like "User".
    if ((content.mFlag && *content.mFlag == "Factory") || !insideUser)
    {
        mErrorCode = kLocalPresetFactoryRemoval;
        return false;
    }
    if (!fs::remove(file, error) || error)
        return false;
    RefreshPresetLists();
    return true;
}

// Remembers the name for the target and, if the block names a parameter for it, writes it there
// too. An invalid target is ignored.
void LocalPresetManager::SetTargetPresetName(int target, const std::string& name)
{
    if (target < 0 || static_cast<std::size_t>(target) >= mTargets.size())
        return;
    mTargetPresetNames[static_cast<std::size_t>(target)] = name;
    const std::int32_t id = mTargets[static_cast<std::size_t>(target)].mPresetNameParam;
    if (id == -1)
        return;
    // The buffer takes the size of the parameter's present data: a shorter name is padded with
    // zeros, a longer one is cut, so "Piano" in 4 bytes becomes "Pian".
    std::vector<std::uint8_t> bytes(GetParameterController(id).GetDataView().size(), 0);
    std::copy_n(name.begin(), std::min(name.size(), bytes.size()), bytes.begin());
    SetParamData(id, bytes, false);
}

const std::string& LocalPresetManager::GetTargetPresetName(int target) const
{
    // The result is a reference, so an invalid target needs an empty string that outlives the
    // call.
    static const std::string none;
    return target >= 0 && static_cast<std::size_t>(target) < mTargetPresetNames.size()
               ? mTargetPresetNames[static_cast<std::size_t>(target)]
               : none;
}

// Follows changes of the name parameters and passes them on to the handlers. Without handlers it
// returns early, and the remembered names then change only through SetTargetPresetName.
void LocalPresetManager::UpdateViewFromModel(std::int32_t paramId)
{
    if (mHandlers.empty() || paramId == -1)
        return;
    for (std::size_t target = 0; target < mTargets.size(); ++target)
    {
        // The loop goes on after a match, because several targets may share one name parameter.
        if (mTargets[target].mPresetNameParam != paramId)
            continue;
        // The parameter's own text replaces the remembered name, so a name cut to the data size is
        // also remembered in its cut form.
        mTargetPresetNames[target] = GetParameterController(paramId).GetDataText();
        for (GuiHandler* handler : mHandlers)
            handler->OnPresetNameChanged(static_cast<int>(target), mTargetPresetNames[target]);
    }
}

} // namespace Corvane::JuceCorvaneLib
