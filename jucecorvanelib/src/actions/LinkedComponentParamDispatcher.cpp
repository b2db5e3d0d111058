/*
 * Moves follower parameters when a slot reports a new value of the master. mReference holds the
 * master's last known value, and mLinks maps a follower's id to that reference minus the
 * follower's own value. SetStatus picks master and followers, MasterChanged computes and delivers
 * the targets, and UpdateViewFromModel measures a follower's distance again after it changes. The
 * master has to be set before links are made, because their distance is taken from mReference.
 */
#include "jucecorvanelib/src/actions/LinkedComponentParamDispatcher.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::LinkedComponentParamDispatcher::Create";
}

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(const std::string& name,
                                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                                               const std::vector<std::int32_t>& family,
                                                               Settings settings)
    : ISmartComponentListener(name), IViewControlled(generator, family, nullptr), mSettings(settings)
{
    RegisterSignal("lcpd_updateparam", &mUpdateParam);
    RegisterSlot<void(int, int)>("LinkedComponentParamDispatcherStatus",
                                 [this](int index, int status) { SetStatus(index, status); });
    RegisterSlot<void(int, float)>("lcpdParamChanged", [this](int id, float value) { MasterChanged(id, value); });
}

LinkedComponentParamDispatcher* LinkedComponentParamDispatcher::Create(const XmlNode* node, const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(node, shared);
    for (const char* required : {"param_prefix", "params_count"})
        if (!attributes.Has(required))
            throw CException(std::string("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute ") + required,
                             kCreateLocation, __LINE__);
    const std::string prefix = attributes.RawText("param_prefix");
    const std::string suffix = attributes.RawText("param_suffix");
    const std::int32_t count = attributes.PlainInt("params_count", 0);
    Settings settings;
    settings.signalMode = attributes.RawText("update-mode") == "signal";
    settings.absoluteLink = attributes.PlainInt("absolute_link", 0) == 1;
    settings.keepDifference = attributes.PlainInt("keep_diff", 0) == 1;

    std::vector<std::int32_t> family;
    for (std::int32_t j = 1; j <= count; ++j)
    {
        const std::string parameter = prefix + std::to_string(j) + suffix;
        const std::int32_t id = DeclarativeUI::ResolveParamId("", shared, parameter, false);
        // The lookup answers -1 for an unknown name; such an entry must never reach a controller.
        if (id < 0)
            CLog::GetInstance().Log("gui", CLog::kError, "[LINKED COMPONENT PARAM DISPATCHER] ", name, ": ", parameter,
                                    " names no parameter; index ", j - 1, " is skipped");
        // The -1 keeps later numbers at their index: if number 2 of 3 is unknown, index 2 still
        // means number 3, and SetStatus ignores index 1.
        family.push_back(id < 0 ? -1 : id);
    }
    return new LinkedComponentParamDispatcher(name, shared.mParameterControllerGenerator, family, settings);
}

float LinkedComponentParamDispatcher::ValueOf(std::int32_t id)
{
    return GetParameterController(id).GetNormalizedValue();
}

void LinkedComponentParamDispatcher::SetStatus(int index, int status)
{
    const std::int32_t id = GetParamIdFromIdx(index);
    if (id < 0)
        return;
    switch (status)
    {
    case kUnlink: mLinks.erase(id); break;
    case kLink:
        // Linking again keeps the distance already stored. With the reference at 0.6 and the
        // parameter at 0.4, it is 0.2.
        if (!mLinks.contains(id))
            mLinks.emplace(id, mReference - ValueOf(id));
        break;
    case kMaster:
        mMaster = id;
        mReference = ValueOf(id);
        // The new master must not follow itself, so a link it had is dropped.
        mLinks.erase(id);
        break;
    default: break;
    }
}

void LinkedComponentParamDispatcher::MasterChanged(std::int32_t paramId, float value)
{
    if (!mMaster || paramId != *mMaster)
        return;
    const float step = mReference == -1.0f ? 0.0f : value - mReference;
    // Stored before the writes, because UpdateViewFromModel measures against it when they come
    // back. With the reference going from 0.5 to 0.7 and a follower from 0.4 to 0.6, the distance
    // stays 0.1; against the old reference it would become -0.1.
    mReference = value;
    // A copy: the writes below come back through UpdateViewFromModel, which edits the table.
    const std::map<std::int32_t, float> links = mLinks;
    for (const auto& [id, difference] : links)
    {
        const float current = ValueOf(id);
        float target = current + step;
        // Tested first, so it wins when both settings are on. With neither, the follower moves by
        // the master's step.
        if (mSettings.absoluteLink)
            target = value;
        else if (mSettings.keepDifference)
            target = value - difference;
        // Clamped before the comparison, so a follower resting at 1.0 is not written again when
        // pushed further up.
        target = std::clamp(target, 0.0f, 1.0f);
        if (target == current)
            continue;
        if (mSettings.signalMode)
            mUpdateParam(id, target);
        else
            GetPressEditScope().SetParamValue(id, target, false);
    }
}

void LinkedComponentParamDispatcher::UpdateViewFromModel(std::int32_t paramId)
{
    if (const auto link = mLinks.find(paramId); link != mLinks.end())
        link->second = mReference - ValueOf(paramId);
}

} // namespace Corvane::JuceCorvaneLib
