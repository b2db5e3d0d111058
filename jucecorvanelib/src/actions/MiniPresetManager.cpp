/*
 * Turns XML files of key and value pairs into parameter edits and back. Create reads the GUI
 * description into a flat list of params, each with its own copy of the conditions around it, and
 * loading, saving and the undo snapshot walk that list. The load slots and the load parameter lead
 * to LoadPresetFrom, which runs LoadStep, and that wraps LoadFile between two settings of the
 * loading indicator. LoadFile resets parameters first and then sends the file's pairs through
 * ReadAndNotifyValue, as undo does with its snapshot. Failures travel as result codes to
 * ReportResult; 0 means success.
 */
#include "jucecorvanelib/src/actions/MiniPresetManager.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/LocalPresetFiles.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"

#include "basictools/common/Base64.h"
#include "basictools/common/CException.h"
#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;
using DeclarativeUI::IParameterController;

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::MiniPresetManager::CreateImpl";

// Gives a path one spelling, so that C:\Presets\a.xml and C:/Presets/a.xml count as the same file
// when LoadFile compares with mCurrentPath.
std::string Slashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

void LogError(const auto&... values)
{
    CLog::GetInstance().Log(MiniPresetManager::kChannel, CLog::kError, values...);
}

/// Reads the "param" and "condition" children of `parent`, with the conditions in force.
void ReadChildren(const XmlNode* parent, const std::string& title, DeclarativeUI::SShared& shared,
                  std::vector<MiniPresetManager::SaveCondition>& conditions,
                  std::vector<MiniPresetManager::MiniPresetParam>& params)
{
    shared.ForEachChild(parent, [&](const XmlNode* child) {
        const ActionAttributes attributes(child, shared);
        if (XmlName(child) == "param")
        {
            const std::string key = attributes.RequiredAt("key", kCreateLocation, __LINE__);
            const std::string name = attributes.RequiredAt("name", kCreateLocation, __LINE__);
            // ReadAndNotifyValue takes the first param whose key matches, so a second one with
            // that key could be saved but not loaded. Duplicates are refused even when they sit
            // under different conditions.
            if (std::any_of(params.begin(), params.end(), [&](const auto& param) { return param.mKey == key; }))
                throw CException("[MiniPresetManager] Key: " + key + " already found. [" + title + "]", kCreateLocation,
                                 __LINE__);
            // The conditions are copied into the param, so the pop_back after the recursion leaves
            // its list intact.
            params.push_back({key, DeclarativeUI::ResolveParamId(title, shared, name, false), conditions});
            return;
        }
        if (XmlName(child) != "condition")
            return;
        const std::string name = attributes.RequiredAt("param", kCreateLocation, __LINE__);
        MiniPresetManager::SaveCondition condition{DeclarativeUI::ResolveParamId(title, shared, name, false), {}};
        // The first value may be called value or value1, and the rest follow as value2, value3 and
        // so on. When value is set, counting starts at 2 and value1 is not read. The first empty
        // number ends the list: value, value2 and value4 give two entries.
        int number = 1;
        if (const std::string first = attributes.Text("value"); !first.empty())
        {
            condition.mValues.push_back(first);
            number = 2;
        }
        for (;; ++number)
        {
            const std::string value = attributes.Text("value" + std::to_string(number));
            if (value.empty())
                break;
            condition.mValues.push_back(value);
        }
        if (condition.mValues.empty())
            throw CException("[MiniPresetManager] Condition values are undefined. Make sure to define them as "
                             "value=\"MyFirstValue\" (or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc.",
                             kCreateLocation, __LINE__);
        // The item names come from a controller obtained just for this check. Without a generator
        // the list stays empty, and the condition is refused like one on a parameter that has no
        // items.
        std::vector<std::string> items;
        if (shared.mParameterControllerGenerator != nullptr)
            if (const auto controller =
                    shared.mParameterControllerGenerator->CreateParameterController(condition.mParamId, nullptr, nullptr))
                items = controller->GetItemNames();
        if (items.empty())
            throw CException("[MiniPresetManager] Condition parameter must be discrete: " + name + " [" + title + "]",
                             kCreateLocation, __LINE__);
        // Names must match exactly, because AreSaveConditionsMet compares the same strings. A
        // misspelt value would simply never match, and its params could go missing from saved
        // files with no message.
        for (const std::string& value : condition.mValues)
            if (std::find(items.begin(), items.end(), value) == items.end())
                throw CException("[MiniPresetManager] Condition value " + value + " not valid for parameter " + name +
                                     " [" + title + "]",
                                 kCreateLocation, __LINE__);
        // The vector serves as a stack during the recursion. With condition B inside condition A,
        // a param inside B gets A, B, and a param that follows B inside A gets A alone.
        conditions.push_back(std::move(condition));
        ReadChildren(child, title, shared, conditions, params);
        conditions.pop_back();
    });
}

// Gathers the ids that the base class has to bind before GetParameterController is asked for them.
// Condition parameters are included because AreSaveConditionsMet reads their items. Two params
// under one condition bring its id twice; unique drops only equal neighbours, so the ids are
// sorted first.
std::vector<std::int32_t> BoundIds(const std::vector<MiniPresetManager::MiniPresetParam>& params,
                                   const MiniPresetManager::Settings& settings)
{
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : {settings.mLoadParam, settings.mLoadingParam})
        if (id != -1)
            ids.push_back(id);
    for (const auto& param : params)
    {
        ids.push_back(param.mParamId);
        for (const auto& condition : param.mConditions)
            ids.push_back(condition.mParamId);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::string ResourcesFolderOrEmpty()
{
    return Resources::GetInstance().GetResourcesFolder();
}
} // namespace

// Base classes are initialised before members, so BoundIds reads params and settings before the
// member initialisers move them away. Moving either one earlier would bind an incomplete set of
// ids.
MiniPresetManager::MiniPresetManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                                     std::vector<MiniPresetParam> params, Settings settings,
                                     DeclarativeUI::SmartComponent* root)
    : IViewControlled(generator, BoundIds(params, settings), nullptr), ISmartComponentListener(title),
      mGenerator(generator), mParams(std::move(params)), mSettings(std::move(settings)),
      mResourcesFolder(ResourcesFolderOrEmpty()), mRoot(root)
{
    if (mSettings.mLoadParam != -1 && !GetParameterController(mSettings.mLoadParam).IsData())
        throw CException("[MiniPresetManager] Load param should be a data representing a file path. [" + title + "]",
                         "Corvane::JuceCorvaneLib::MiniPresetManager::MiniPresetManager", __LINE__);
    RegisterSlot<void(const std::string&)>("LoadPreset", [this](const std::string& text) { LoadPresetFrom(text); });
    // The empty check has to come before the folder is added, since LoadPresetFrom could not
    // recognise an empty text afterwards. The samples folder is prepended as it stands, while the
    // resources folder is joined with a slash.
    RegisterSlot<void(const std::string&)>("LoadPresetFromSampleFolder", [this](const std::string& text) {
        if (!text.empty())
            LoadPresetFrom(mSettings.mSamplesFolder + text);
    });
    RegisterSlot<void(const std::string&)>("LoadPresetFromResourcesFolder", [this](const std::string& text) {
        if (!text.empty())
            LoadPresetFrom(mResourcesFolder + "/" + text);
    });
    RegisterSlot<void(const std::string&)>("SavePreset", [this](const std::string& text) { SaveInternal(text); });
}

MiniPresetManager* MiniPresetManager::Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    Settings settings;
    if (attributes.Has("load"))
        settings.mLoadParam = DeclarativeUI::ResolveParamId(title, shared, attributes.Text("load"), false);
    if (attributes.Has("preset-loading"))
        settings.mLoadingParam = DeclarativeUI::ResolveParamId(title, shared, attributes.Text("preset-loading"), false);
    settings.mDontReload = attributes.FlagOrConstant("dont-reload", false);
    settings.mUndoTransaction = attributes.FlagOrConstant("undo-redo-transaction", false);
    settings.mReversedUndo = attributes.FlagOrConstant("reversed-undo", true);
    settings.mSamplesFolder = SharedSamplesFolder(shared);
    // ReadChildren's stack of open conditions: empty at the top level, and empty again when the
    // call returns.
    std::vector<SaveCondition> conditions;
    std::vector<MiniPresetParam> params;
    ReadChildren(element, title, shared, conditions, params);
    return new MiniPresetManager(title, shared.mParameterControllerGenerator, std::move(params), std::move(settings),
                                 shared.mRootComponent);
}

void MiniPresetManager::UpdateViewFromModel(std::int32_t paramId)
{
    // The test for -1 matters because mLoadParam is itself -1 when no load parameter was declared,
    // and the two would then compare equal.
    if (paramId == -1 || paramId != mSettings.mLoadParam)
        return;
    IParameterController& controller = GetParameterController(paramId);
    const std::string text = controller.GetDataText();
    // During any load or state restore the value is only the path the restored state names.
    if (controller.IsManagerBusy())
        mCurrentPath = Slashes(text);
    else
        LoadPresetFrom(text);
}

void MiniPresetManager::SetLoadingIndicator(float value)
{
    if (mSettings.mLoadingParam != -1)
        SetParamValue(mSettings.mLoadingParam, value, false);
}

// The part of a load that runs both the first time and on redo. A failure is reported while the
// indicator is still at 1, and the indicator goes back to 0 on success and failure alike.
void MiniPresetManager::LoadStep(const std::string& path)
{
    SetLoadingIndicator(1.0f);
    if (const int result = LoadFile(path); result != 0)
        ReportResult(result, path);
    SetLoadingIndicator(0.0f);
}

// Records values in the text form a file would hold, so undo can pass them to ReadAndNotifyValue.
// Params whose conditions do not hold at this moment are left out. With mReversedUndo set, keys a,
// b, c come out as c, b, a, so a parameter declared first is restored last.
std::vector<std::pair<std::string, std::string>> MiniPresetManager::Snapshot()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const MiniPresetParam& param : mParams)
        if (AreSaveConditionsMet(param))
            pairs.emplace_back(param.mKey, GetValueText(param));
    if (mSettings.mReversedUndo)
        std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

void MiniPresetManager::LoadPresetFrom(const std::string& path)
{
    if (path.empty())
        return;
    IUndoSystem* undo = mSettings.mUndoTransaction ? FindUndoSystem(mGenerator) : nullptr;
    if (undo == nullptr)
    {
        LoadStep(path);
        return;
    }
    // The undo history may keep these lambdas longer than the manager lives. The weak pointer
    // expires together with mAlive, and the step then returns true without touching any member.
    const std::weak_ptr<int> alive = mAlive;
    // Must be taken before LoadStep, which overwrites the values recorded here.
    const auto snapshot = Snapshot();
    undo->AddLambdaChange(
        [this, alive, path] {
            if (!alive.expired())
                LoadStep(path);
            return true;
        },
        [this, alive, snapshot] {
            if (alive.expired())
                return true;
            SetLoadingIndicator(1.0f);
            // The first pair that fails ends the restore, and the indicator is still cleared
            // below.
            for (const auto& [key, value] : snapshot)
                if (const int result = ReadAndNotifyValue(key, value); result != 0)
                {
                    ReportResult(result, "");
                    break;
                }
            SetLoadingIndicator(0.0f);
            return true;
        },
        "Load " + fs::path(Slashes(path)).stem().string());
    // The load's own edits run with undo disabled, so the step added above stands for all of them.
    undo->SetEnabled(false);
    LoadStep(path);
    undo->SetEnabled(true);
}

int MiniPresetManager::LoadFile(const std::string& rawPath)
{
    const std::string path = Slashes(rawPath);
    // mCurrentPath also follows the load parameter while a state is being restored, so with
    // mDontReload a path that arrived that way counts as loaded and its file is not read.
    if (mSettings.mDontReload && path == mCurrentPath)
        return 0;
    mCurrentPath = path;
    // Both are declared outside the try block because the tree under root has to stay valid until
    // the templates have been expanded.
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        root = LoadXmlRootNode(path, document, text);
    }
    catch (const std::exception&)
    {
        // An exception is treated like a null root, so either way the caller gets code 2. No
        // parameter has been changed at that point.
        root = nullptr;
    }
    if (root == nullptr)
        return 2;
    // Parameters that can be reset go back to their defaults first, so a key absent from the file
    // does not keep its value from the previous preset. Those that cannot be reset keep theirs.
    for (const MiniPresetParam& param : mParams)
    {
        IParameterController& controller = GetParameterController(param.mParamId);
        if (!controller.CanReset())
            continue;
        // Data has no default value here and is filled with zero bytes. A negative size is raised
        // to 0, because the cast to size_t would turn it into a huge one.
        if (controller.IsData())
            SetParamData(param.mParamId, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(controller.GetDataSize(), 0)), 0), false);
        else
            SetParamValue(param.mParamId, controller.GetDefaultValue(), false);
    }
    int result = 0;
    // The file's own templating is expanded with no constants of the GUI in force.
    DeclarativeUI::SShared fresh;
    try
    {
        // Only key and value are looked at. The normalized attribute that SaveInternal writes
        // plays no part in a load.
        DeclarativeUI::ExpandTemplateNodes(
            root, fresh, "param",
            [&](const XmlNode* child) {
                const XmlAttribute* key = FindXmlAttribute(child, "key");
                const XmlAttribute* value = FindXmlAttribute(child, "value");
                result = key == nullptr || value == nullptr
                             ? 3
                             : ReadAndNotifyValue(std::string(AttributeText(key)), std::string(AttributeText(value)));
            },
            0);
    }
    catch (const std::exception& error)
    {
        // Values applied before the exception stay set; only the result code tells that the load
        // stopped early.
        LogError(" cannot expand the file's templates: ", error.what());
        return 3;
    }
    return result;
}

int MiniPresetManager::ReadAndNotifyValue(const std::string& key, const std::string& value)
{
    const auto param = std::find_if(mParams.begin(), mParams.end(), [&](const auto& p) { return p.mKey == key; });
    // A key that no param declares is skipped and counts as success, so a file with extra keys
    // still loads.
    if (param == mParams.end())
        return 0;
    const std::int32_t id = param->mParamId;
    IParameterController& controller = GetParameterController(id);
    if (!controller.IsData())
    {
        float normalized = 0.0f;
        // Items are spread evenly over 0 to 1: with four items, the one at index 2 gives 2/3. An
        // unknown name leaves 0, which selects the first item. The size test avoids dividing by
        // zero when there is a single item.
        if (const std::vector<std::string> items = controller.GetItemNames(); !items.empty())
        {
            const auto found = std::find(items.begin(), items.end(), value);
            if (found != items.end() && items.size() > 1)
                normalized = static_cast<float>(found - items.begin()) / static_cast<float>(items.size() - 1);
        }
        else if (const std::optional<float> plain = ParseWholeValue(value); plain && std::isfinite(*plain))
            normalized = std::clamp(controller.GetMapping().ToNormalized(*plain), 0.0f, 1.0f);
        else
        {
            // Reached by text that does not parse as a whole value, and by infinities and NaN. The
            // finite test is needed because std::clamp lets NaN through.
            LogError(" cannot decode float value for key ", key);
            return 3;
        }
        GetPressEditScope().SetParamValue(id, normalized, false);
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    if (controller.IsFilePath())
    {
        // The samples folder is passed along because GetValueText stores paths below it without
        // that prefix.
        bytes = StoredPathBytes(value, mSettings.mSamplesFolder);
    }
    else if (!DecodeStoredData(value, static_cast<std::size_t>(std::max(controller.GetDataSize(), 0)), bytes))
    {
        LogError(" cannot decode data for key ", key);
        return 3;
    }
    GetPressEditScope().Edit(id, [&] { SetParamData(id, bytes, false); });
    return 0;
}

// Each condition has to hold, but one matching item name is enough for each. A param outside any
// condition is always saved.
bool MiniPresetManager::AreSaveConditionsMet(const MiniPresetParam& param)
{
    for (const SaveCondition& condition : param.mConditions)
    {
        IParameterController& controller = GetParameterController(condition.mParamId);
        const std::vector<std::string> items = controller.GetItemNames();
        const int item = controller.GetItemIndex();
        // The range test comes first, so an index outside the item list makes the condition fail
        // instead of reading past the end.
        if (item < 0 || static_cast<std::size_t>(item) >= items.size() ||
            std::find(condition.mValues.begin(), condition.mValues.end(), items[static_cast<std::size_t>(item)]) ==
                condition.mValues.end())
            return false;
    }
    return true;
}

std::string MiniPresetManager::GetValueText(const MiniPresetParam& param)
{
    IParameterController& controller = GetParameterController(param.mParamId);
    if (controller.IsData())
    {
        if (controller.IsFilePath())
        {
            const std::string path = controller.GetDataText();
            const std::string& folder = mSettings.mSamplesFolder;
            // With the folder /Samples/, the path /Samples/kick.wav is stored as kick.wav. Paths
            // elsewhere are stored whole.
            return !folder.empty() && path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
        }
        return EncodeBase64(controller.GetDataView());
    }
    // An index outside the list is clamped, so -1 gives the first item. The list is not empty
    // here, so the upper bound is at least 0.
    if (const std::vector<std::string> items = controller.GetItemNames(); !items.empty())
        return items[static_cast<std::size_t>(std::clamp(controller.GetItemIndex(), 0, static_cast<int>(items.size()) - 1))];
    return FormatStoredValue(controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue()));
}

// The node returned becomes the parent of everything SaveInternal writes, and null makes the save
// end with code 4.
XmlNode* MiniPresetManager::StartDocument(XmlDom& document)
{
    return CreateXmlDeclaration(&document);
}

int MiniPresetManager::SaveInternal(const std::string& path)
{
    XmlDom document;
    XmlNode* root = StartDocument(document);
    int result = 0;
    if (root == nullptr)
    {
        LogError(" Error on creating XML document.");
        result = 4;
    }
    else
    {
        AppendXmlAttribute(document, CreateXmlNode(document, "instrument_version", root), "value", kProductVersionText);
        for (const MiniPresetParam& param : mParams)
        {
            if (!AreSaveConditionsMet(param))
                continue;
            XmlNode* node = CreateXmlNode(document, "param", root);
            AppendXmlAttribute(document, node, "key", param.mKey);
            AppendXmlAttribute(document, node, "value", GetValueText(param));
            if (IParameterController& controller = GetParameterController(param.mParamId); !controller.IsData())
                AppendXmlAttribute(document, node, "normalized", FormatStoredValue(controller.GetNormalizedValue()));
        }
        // The error code overload keeps create_directories from throwing. Its result is not
        // examined, since a missing folder shows up as a failed write below. A bare file name has
        // no parent, and the call is skipped.
        std::error_code error;
        if (const fs::path parent = fs::path(path).parent_path(); !parent.empty())
            fs::create_directories(parent, error);
        if (!SaveXmlFileOrFail(path, document))
        {
            LogError(" Failed to save preset ", path);
            result = 5;
        }
    }
    if (result != 0)
        ReportResult(result, path);
    return result;
}

void MiniPresetManager::ReportResult(int code, const std::string& path)
{
    static const std::map<int, std::pair<const char*, const char*>> kMessages = {
        {2, {"An error occured when loading file ", ". File could not be opened."}},
        {3, {"An error occured when loading file ", ". File content is corrupted."}},
        {4, {"An error occured when saving file ", ". File content could not be created."}},
        {5, {"An error occured when saving file ", ". File could not be written on disk."}}};
    const auto message = kMessages.find(code);
    if (message == kMessages.end())
        return;
    // The popup is searched for once, at the first code that has a message, and the outcome is
    // kept even when nothing was found.
    if (!mPopupLooked && mRoot != nullptr)
    {
        mPopupLooked = true;
        mPopup = dynamic_cast<DeclarativeUI::IMessagePopup*>(mRoot->GetChild("MessagePopup", true));
    }
    if (mPopup == nullptr)
        return;
    const std::string text = message->second.first + path + message->second.second;
    mPopup->SetType(DeclarativeUI::IMessagePopup::kError);
    mPopup->SetMessage(text);
    mPopup->OpenPopup();
}

} // namespace Corvane::JuceCorvaneLib
