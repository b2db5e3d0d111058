#include "wrapperlib/src/actions/LocalPresetReseter.h"
#include "basictools/common/Paths.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

namespace Corvane
{

namespace
{
constexpr const char* kLogCategory = "LocalPresetReseter";

/// Joins two parts with one separator, unless the left part is empty or already ends with a
/// separator (or a drive colon), or the right part starts with one.
std::string JoinPath(const std::string& left, const std::string& right)
{
    const bool leftEnds = left.empty() || left.back() == '/' || left.back() == '\\' || left.back() == ':';
    const bool rightStarts = !right.empty() && (right.front() == '/' || right.front() == '\\');
    return leftEnds || rightStarts ? left + right : ::Corvane::JoinPath({left, right});
}

/// The folder part of a path, up to and including its last separator.
std::string FolderPart(const std::string& path)
{
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string SharedFolderOrEmpty()
{
    try
    {
        return GetSharedFolderPath();
    }
    catch (const std::exception& error)
    {
        CLOG("description", CLog::kError, error.what());
        return {};
    }
}
} // namespace

std::unique_ptr<LocalPresetReseter> LocalPresetReseter::Create(const XmlNode* node, const std::string& actionName,
                                                               const ParamNameResolver& resolve,
                                                               IParamManager& controller, const SShared& shared)
{
    std::vector<ParamId> params;
    ForEachExpandedChild(node, shared, "param", [&](const XmlNode* child) {
        const std::string name = shared.GetRequiredAttribute("name", child, nullptr, {});
        const ParamId id = resolve(name);
        if (id == kInvalidParamId)
            THROW_CEXCEPTION("[LocalPresetReseter] preset parameter not found: " + name);
        if (!controller.GetParamDescriptor(id).mDefaultValue.IsFloat())
            THROW_CEXCEPTION("[LocalPresetReseter] preset parameters must be floats: " + name);
        params.push_back(id);
    });

    const XmlAttribute* sharedAttribute = FindAttribute("path-shared", node, nullptr);
    const bool pathShared =
        sharedAttribute != nullptr && GetBoolAttributeOrConstant(sharedAttribute, actionName, shared.mDoubleConstants);
    const std::string relativePath = shared.GetRequiredAttribute("path", node, nullptr, actionName);

    std::string path;
    if (pathShared)
    {
        const uint32_t slot = static_cast<uint32_t>(std::max(shared.mSlotIndex, 0));
        IPresetManager* presetManager = controller.GetPresetManager();
        const std::string instrument = presetManager != nullptr
                                           ? presetManager->GetSlotInstrumentName(slot)
                                           : controller.GetInstrumentName(controller.GetSlotInstrumentId(slot), true);
        path = JoinPath(JoinPath(SharedFolderOrEmpty(), instrument), relativePath);
    }
    else
    {
        path = JoinPath(JoinPath(FolderPart(Resources::GetInstance().GetResourcesFolder()), "resources"), relativePath);
    }
    std::replace(path.begin(), path.end(), '\\', '/');

    const ParamId enableParam = resolve(shared.GetRequiredAttribute("reset-enable-param", node, nullptr, actionName));
    return std::make_unique<LocalPresetReseter>(controller, std::move(params), std::move(path), enableParam);
}

LocalPresetReseter::LocalPresetReseter(IParamManager& controller, std::vector<ParamId> params, std::string path,
                                       ParamId enableParam)
    : mController(controller), mParams(std::move(params)), mPath(std::move(path)), mEnableParam(enableParam)
{
    if (IPresetManager* presetManager = mController.GetPresetManager())
        presetManager->AddListener(this);
}

LocalPresetReseter::~LocalPresetReseter()
{
    if (IPresetManager* presetManager = mController.GetPresetManager())
        presetManager->RemoveListener(this);
}

void LocalPresetReseter::OnCurrentPresetChanged()
{
    const bool restoring = mController.IsRestoringState();
    if (restoring)
    {
        // The host's restore before the controller is ready is the start-up state: the local
        // preset applies whatever the enabling parameter says.
        if (!mController.IsInitialized())
            LoadLocalPreset();
        return;
    }
    const bool enabled =
        mEnableParam == kInvalidParamId || FloatOrZero(mController.GetParam(mEnableParam).GetParamValue()) >= 0.5f;
    if (enabled)
        LoadLocalPreset();
}

void LocalPresetReseter::LoadLocalPreset()
{
    if (mPath.empty())
    {
        CLOG(kLogCategory, CLog::kError, " specified path is empty.");
        return;
    }

    std::vector<float> values;
    try
    {
        XmlDom document;
        std::string text;
        const XmlNode* root = LoadXmlRootNode(mPath, document, text);
        if (root == nullptr)
        {
            CLOG(kLogCategory, CLog::kError, " Error on opening XML file (", mPath, ")");
            return;
        }
        for (const XmlNode* param = root->first_node("param"); param != nullptr; param = param->next_sibling("param"))
        {
            const XmlAttribute* value = FindAttribute("value", param, nullptr);
            if (value == nullptr)
                return;
            values.push_back(static_cast<float>(std::atof(std::string(value->value(), value->value_size()).c_str())));
        }
    }
    catch (const std::exception& error)
    {
        // A malformed file is outside input like a missing one: logged, nothing written.
        CLOG(kLogCategory, CLog::kError, " Error on opening XML file (", mPath, ") ", error.what());
        return;
    }

    if (values.size() != mParams.size())
    {
        CLOG(kLogCategory, CLog::kError,
             "Error, the number of params declared does not correspond to the number of parameters in the preset file");
        return;
    }
    for (size_t i = 0; i < mParams.size(); ++i)
        mController.SetParam(OriginCode(EditOrigin::kEdit), mParams[i], ParamValue(values[i]));
}

} // namespace Corvane
