#include "wrapperlib/src/Macros/InstrumentMappingData.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Corvane::WrapperLib
{

namespace
{

constexpr const char* kCategory = "parameters";
constexpr const char* kForNodeError = "[XML] Mapping : For Node bad formed (from and to are mandatory)";

std::string Text(const XmlAttribute* attribute)
{
    return std::string(AttributeText(attribute));
}

/// Reads the float of a present attribute into `field`; absent leaves it.
bool ReadFloat(const XmlNode* element, std::string_view name, float& field)
{
    const XmlAttribute* attribute = FindXmlAttribute(element, name);
    if (!attribute)
        return false;
    field = StringToFloat(Text(attribute));
    return true;
}

/// "IDX2" by idx2, then "IDX" by idx (-1: that replacement is skipped).
void ReplaceIndices(std::string& text, int32_t idx, int32_t idx2)
{
    if (idx2 != -1)
        ReplaceAllInPlace(text, "IDX2", std::to_string(idx2));
    if (idx != -1)
        ReplaceAllInPlace(text, "IDX", std::to_string(idx));
}

/// The "from" and "to" of a "for" element; none when one is missing. A loop longer than the
/// limit throws.
std::optional<std::pair<int32_t, int32_t>> ReadLoopBounds(const XmlNode* element)
{
    const XmlAttribute* from = FindXmlAttribute(element, "from");
    const XmlAttribute* to = FindXmlAttribute(element, "to");
    if (!from || !to)
        return std::nullopt;
    const int32_t first = StringToInt32(Text(from));
    const int32_t last = StringToInt32(Text(to));
    if (static_cast<int64_t>(last) - first + 1 > MappingReadLimits::kMaxLoopLength)
        THROW_CEXCEPTION("Attribute (to) of a for node: loop of " + std::to_string(static_cast<int64_t>(last) - first + 1) +
                         " indices above the limit " + std::to_string(MappingReadLimits::kMaxLoopLength));
    return std::make_pair(first, last);
}

void Count(MappingReadLimits* limits)
{
    if (limits)
        limits->Count();
}

bool IsSet(float field) noexcept
{
    return field != -1.0f;
}

/// A parameter name resolved in a slot, with what the tests read of it.
struct LiveParam
{
    ParamId id = kInvalidParamId;
    ParamInterface* param = nullptr;
    float value = 0.0f;
};

std::optional<LiveParam> Resolve(const std::string& name, uint32_t instrumentId, uint32_t slot, IParamManager& params)
{
    const std::optional<ParamId> index = ParameterDescriptors::GetParamIdxFromName(instrumentId, name);
    if (!index)
        return std::nullopt;
    LiveParam live;
    live.id = AddSlotToParamId(*index, slot);
    try
    {
        live.param = &params.GetParam(live.id);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
    const ParamValue& value = live.param->GetParamValue();
    live.value = value.IsFloat() ? value.GetFloat() : 0.0f;
    return live;
}

/// trunc(count x value) limited to 0 .. count - 1; 0 without items.
int64_t ItemIndex(size_t count, float value)
{
    if (count == 0)
        return 0;
    const double scaled = std::trunc(static_cast<double>(count) * value);
    return static_cast<int64_t>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
}

int64_t ItemIndexOf(const LiveParam& live, uint32_t instrumentId, const InstrumentParamDescProxy& proxy)
{
    return ItemIndex(proxy.GetDescriptor(live.id, instrumentId).GetItemList().texts.size(), live.value);
}

/// One comparison of a condition with its threshold (-1.0: not set).
struct Comparison
{
    enum Test
    {
        kItemEquals,
        kItemDiffers,
        kEquals,
        kDiffers,
        kAtLeast,
        kAtMost
    };

    float threshold;
    Test test;

    bool Holds(const LiveParam& live, uint32_t instrumentId, const InstrumentParamDescProxy& proxy) const
    {
        switch (test)
        {
        case kItemEquals: return ItemIndexOf(live, instrumentId, proxy) == static_cast<int64_t>(threshold);
        case kItemDiffers: return ItemIndexOf(live, instrumentId, proxy) != static_cast<int64_t>(threshold);
        case kEquals: return live.value == threshold;
        case kDiffers: return live.value != threshold;
        case kAtLeast: return live.value >= threshold;
        case kAtMost: return live.value <= threshold;
        }
        return true;
    }
};

void LogUnresolved(const std::string& name, uint32_t slot)
{
    CLog::GetInstance().Log(kCategory, CLog::kError, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", slot);
}

bool HasSample(const LiveParam& live)
{
    const ParamValue& value = live.param->GetParamValue();
    if (!value.IsData())
        return false;
    const ISamplesManager::AudioSample sample =
        DeserializeAudioSample(std::span<const uint8_t>(value.GetData(), value.GetSize()));
    return !sample.mPath.View().empty();
}

} // namespace

void MappingReadLimits::Count(uint64_t count)
{
    records += count;
    if (records > kMaxRecords)
        THROW_CEXCEPTION("Mapping configuration holds more than " + std::to_string(kMaxRecords) + " records");
}

void ReadMappingRange(const XmlNode* element, MappingRange& range)
{
    const std::pair<const char*, std::string*> fields[] = {{"min", &range.min},         {"max", &range.max},
                                                           {"env_ymin", &range.envYMin}, {"env_ymid", &range.envYMid},
                                                           {"env_xmid", &range.envXMid}, {"env_ymax", &range.envYMax}};
    for (const auto& [name, field] : fields)
        if (const XmlAttribute* attribute = FindXmlAttribute(element, name))
            *field = Text(attribute);
    // Attributes are few, so the walk for the next step number ends long before the limit.
    for (size_t n = 1;; ++n)
    {
        const XmlAttribute* step = FindXmlAttribute(element, "env_step" + std::to_string(n));
        if (!step)
            break;
        range.envSteps.push_back(Text(step));
        if (range.envSteps.size() > kMaxEnvelopeSteps)
            break;
    }
    if (range.envSteps.size() > kMaxEnvelopeSteps)
        THROW_CEXCEPTION("Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both "
                         "gui-macro.xml and macro-internal-params.xml");
}

bool ParseMappingCondition(const XmlNode* element, MappingCondition& condition, int32_t idx, int32_t idx2)
{
    const XmlAttribute* ifAttribute = FindXmlAttribute(element, "if");
    const XmlAttribute* paramAttribute = FindXmlAttribute(element, "param");
    if (!ifAttribute || !paramAttribute)
        return false;
    condition.ifParam = Text(ifAttribute);
    ReplaceIndices(condition.ifParam, idx, idx2);
    condition.param = Text(paramAttribute);
    ReplaceIndices(condition.param, idx, idx2);

    const std::pair<const char*, float*> comparisons[] = {{"discrete_value", &condition.discreteValue},
                                                          {"not_discrete_value", &condition.notDiscreteValue},
                                                          {"value", &condition.value},
                                                          {"greater_than", &condition.greaterThan},
                                                          {"less_than", &condition.lessThan}};
    bool compared = false;
    for (const auto& [name, field] : comparisons)
        if (ReadFloat(element, name, *field))
        {
            compared = true;
            break;
        }
    if (!compared)
    {
        if (FindXmlAttribute(element, "sample_active"))
            condition.sampleActive = true;
        else if (condition.ifParam != "1")
            return false;
    }

    condition.displayName = OptionalAttribute(element, "display_name");

    if (const XmlAttribute* andIf = FindXmlAttribute(element, "and_if"))
    {
        condition.andIf = Text(andIf);
        ReplaceIndices(condition.andIf, idx, idx2);
        ReadFloat(element, "and_discrete_value", condition.andDiscreteValue);
        ReadFloat(element, "and_not_discrete_value", condition.andNotDiscreteValue);
        ReadFloat(element, "and_value", condition.andValue);
        ReadFloat(element, "and_not_value", condition.andNotValue);
        ReadFloat(element, "and_greater_than", condition.andGreaterThan);
        ReadFloat(element, "and_less_than", condition.andLessThan);
        if (const XmlAttribute* and2If = FindXmlAttribute(element, "and2_if"))
        {
            condition.and2If = Text(and2If);
            ReplaceIndices(condition.and2If, idx, idx2);
            ReadFloat(element, "and2_discrete_value", condition.and2DiscreteValue);
            ReadFloat(element, "and2_not_discrete_value", condition.and2NotDiscreteValue);
            ReadFloat(element, "and2_value", condition.and2Value);
            ReadFloat(element, "and2_not_value", condition.and2NotValue);
        }
    }

    condition.elseParam = OptionalAttribute(element, "else_param");
    ReplaceIndices(condition.elseParam, idx, idx2);
    if (const XmlAttribute* elseName = FindXmlAttribute(element, "else_display_name"))
        condition.elseDisplayName = Text(elseName);
    else if (!condition.displayName.empty() && !condition.elseParam.empty())
        condition.elseDisplayName = condition.displayName;

    ReadMappingRange(element, condition.range);
    return true;
}

namespace
{

using ListLoops = std::vector<std::pair<const XmlNode*, std::pair<int32_t, int32_t>>>;

/// A "for" child of a "dest": its conditions once per index, with IDX and the evaluated idx2.
void ReadConditionLoop(const XmlNode* child, MappingDestination& destination, MappingReadLimits* limits)
{
    const auto bounds = ReadLoopBounds(child);
    if (!bounds)
        THROW_CEXCEPTION(kForNodeError);
    const XmlAttribute* idx2Text = FindXmlAttribute(child, "idx2");
    for (int64_t idx = bounds->first; idx <= bounds->second; ++idx)
    {
        int32_t idx2 = -1;
        if (idx2Text)
        {
            const ConstantsTable constants{{"IDX", static_cast<double>(idx)}};
            idx2 = static_cast<int32_t>(
                std::trunc(ArithmeticExpression::Evaluate(AttributeText(idx2Text), constants)));
        }
        for (const XmlNode* condition = FindChildElement(child, "condition"); condition;
             condition = FindNextSiblingElement(condition, "condition"))
        {
            Count(limits);
            MappingCondition parsed;
            parsed.range = destination.range;
            if (ParseMappingCondition(condition, parsed, static_cast<int32_t>(idx), idx2))
                destination.conditions.push_back(std::move(parsed));
        }
    }
}

/// A "dest" element: its attributes, its conditions (its own, its children's and its loops')
/// and its controller layouts.
MappingDestination ReadDestination(const XmlNode* dest, MappingReadLimits* limits)
{
    MappingDestination destination;
    destination.name = GetRequiredAttribute(dest, "name");
    if (const XmlAttribute* selectable = FindXmlAttribute(dest, "selectable"))
        destination.selectable = StringToBool(AttributeText(selectable), "selectable", "selectable");
    destination.displayName = OptionalAttribute(dest, "display_name");
    destination.displayParamName = OptionalAttribute(dest, "display_param_name");
    ReadMappingRange(dest, destination.range);

    MappingCondition own;
    if (ParseMappingCondition(dest, own, -1, -1))
        destination.conditions.push_back(std::move(own));
    for (const XmlNode* child = FirstChildElement(dest); child; child = NextSiblingElement(child))
    {
        const std::string_view childName = XmlName(child);
        if (childName == "condition")
        {
            Count(limits);
            MappingCondition condition;
            condition.range = destination.range;
            if (ParseMappingCondition(child, condition, -1, -1))
                destination.conditions.push_back(std::move(condition));
        }
        else if (childName == "for")
            ReadConditionLoop(child, destination, limits);
    }

    for (const XmlNode* layout = FindChildElement(dest, "layout"); layout;
         layout = FindNextSiblingElement(layout, "layout"))
    {
        Count(limits);
        MappingLayout entry;
        entry.controllerName = GetRequiredAttribute(layout, "name");
        entry.paramName = GetRequiredAttribute(layout, "param");
        destination.layouts.push_back(std::move(entry));
    }
    return destination;
}

/// Discrete destinations come first.
void CheckDiscreteFirst(const std::vector<MappingDestination>& destinations)
{
    bool continuousSeen = false;
    for (const MappingDestination& destination : destinations)
    {
        if (destination.IsDiscrete())
        {
            if (continuousSeen)
                THROW_CEXCEPTION("[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping");
        }
        else if (!destination.name.empty())
        {
            continuousSeen = true;
        }
    }
}

void ReadDependentRules(const XmlNode* list, MappingReadLimits* limits, std::vector<DependentParamRule>& dependentRules)
{
    dependentRules.clear();
    for (const XmlNode* link = FindChildElement(list, "link"); link; link = FindNextSiblingElement(link, "link"))
    {
        const XmlAttribute* name = FindXmlAttribute(link, "name");
        const XmlAttribute* linkedParam = FindXmlAttribute(link, "linked_param");
        const XmlAttribute* linkedValue = FindXmlAttribute(link, "linked_value");
        if (!name || !linkedParam || !linkedValue)
            continue;
        Count(limits);
        DependentParamRule rule;
        rule.name = Text(name);
        rule.linkedParam = Text(linkedParam);
        rule.linkedValue = StringToFloat(Text(linkedValue));
        ReadFloat(link, "linked_if_value", rule.linkedIfValue);
        const XmlAttribute* linkedParam2 = FindXmlAttribute(link, "linked_param2");
        const XmlAttribute* linkedValue2 = FindXmlAttribute(link, "linked_value2");
        if (linkedParam2 && linkedValue2)
        {
            rule.linkedParam2 = Text(linkedParam2);
            rule.linkedValue2 = StringToFloat(Text(linkedValue2));
            ReadFloat(link, "linked_if_value2", rule.linkedIfValue2);
        }
        dependentRules.push_back(std::move(rule));
    }
}

void ReadNameOverrides(const XmlNode* list, MappingReadLimits* limits, std::vector<ParamNameOverride>& nameOverrides)
{
    nameOverrides.clear();
    for (const XmlNode* names = FindChildElement(list, "names"); names; names = FindNextSiblingElement(names, "names"))
    {
        const XmlAttribute* name = FindXmlAttribute(names, "name");
        const XmlAttribute* displayParam = FindXmlAttribute(names, "display_param_name");
        if (!name || !displayParam)
            continue;
        Count(limits);
        nameOverrides.push_back({Text(name), Text(displayParam)});
    }
}

void ReadDisplayRules(const XmlNode* list, MappingReadLimits* limits, std::vector<ParamDisplayRule>& displayRules)
{
    displayRules.clear();
    for (const XmlNode* display = FindChildElement(list, "display"); display;
         display = FindNextSiblingElement(display, "display"))
    {
        const XmlAttribute* param = FindXmlAttribute(display, "param");
        const XmlAttribute* displayName = FindXmlAttribute(display, "display_name");
        if (!param || !displayName)
            continue;
        Count(limits);
        ParamDisplayRule rule{Text(param), Text(displayName), OptionalAttribute(display, "cond_param"), 0};
        if (const XmlAttribute* value = FindXmlAttribute(display, "cond_discrete_value"))
            rule.condDiscreteValue = StringToInt32(Text(value));
        displayRules.push_back(std::move(rule));
    }
}

/// The "for" children of the list: a malformed one is logged and passed over.
ListLoops ReadListLoops(const XmlNode* list)
{
    ListLoops loops;
    for (const XmlNode* loop = FindChildElement(list, "for"); loop; loop = FindNextSiblingElement(loop, "for"))
    {
        const auto bounds = ReadLoopBounds(loop);
        if (!bounds)
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, kForNodeError);
            continue;
        }
        loops.emplace_back(loop, *bounds);
    }
    return loops;
}

/// The display rules of the list's loops, once per index.
void ReadLoopDisplayRules(const ListLoops& loops, MappingReadLimits* limits, std::vector<ParamDisplayRule>& displayRules)
{
    for (const auto& [loop, bounds] : loops)
        for (int64_t idx = bounds.first; idx <= bounds.second; ++idx)
            for (const XmlNode* display = FindChildElement(loop, "display"); display;
                 display = FindNextSiblingElement(display, "display"))
            {
                const XmlAttribute* param = FindXmlAttribute(display, "param");
                const XmlAttribute* displayName = FindXmlAttribute(display, "display_name");
                const XmlAttribute* condParam = FindXmlAttribute(display, "cond_param");
                const XmlAttribute* condValue = FindXmlAttribute(display, "cond_discrete_value");
                if (!param || !displayName || !condParam || !condValue)
                    continue;
                Count(limits);
                ParamDisplayRule rule{Text(param), Text(displayName), Text(condParam), StringToInt32(Text(condValue))};
                ReplaceIndices(rule.param, static_cast<int32_t>(idx), -1);
                ReplaceIndices(rule.condParam, static_cast<int32_t>(idx), -1);
                displayRules.push_back(std::move(rule));
            }
}

/// The display names and parameter names the destinations and their conditions give.
void AddDestinationNames(const std::vector<MappingDestination>& destinations,
                         std::vector<ParamDisplayRule>& displayRules, std::vector<ParamNameOverride>& nameOverrides)
{
    for (const MappingDestination& destination : destinations)
    {
        for (const MappingCondition& condition : destination.conditions)
        {
            if (!condition.param.empty() && !condition.displayName.empty())
                displayRules.push_back({condition.param, condition.displayName, {}, -1});
            if (!condition.elseParam.empty() && !condition.elseDisplayName.empty())
                displayRules.push_back({condition.elseParam, condition.elseDisplayName, {}, -1});
        }
        if (!destination.name.empty() && !destination.displayName.empty())
            displayRules.push_back({destination.name, destination.displayName, {}, -1});
        if (!destination.displayParamName.empty())
            nameOverrides.push_back({destination.name, destination.displayParamName});
    }
}

/// The bipolar parameters of the list, then those of its loops, once per index.
void ReadBipolarParams(const XmlNode* list, const ListLoops& loops, MappingReadLimits* limits,
                       std::vector<std::string>& bipolarParams)
{
    bipolarParams.clear();
    for (const XmlNode* bipolar = FindChildElement(list, "bipolar"); bipolar;
         bipolar = FindNextSiblingElement(bipolar, "bipolar"))
        if (const XmlAttribute* name = FindXmlAttribute(bipolar, "name"))
            bipolarParams.push_back(Text(name));
    for (const auto& [loop, bounds] : loops)
        for (int64_t idx = bounds.first; idx <= bounds.second; ++idx)
            for (const XmlNode* bipolar = FindChildElement(loop, "bipolar"); bipolar;
                 bipolar = FindNextSiblingElement(bipolar, "bipolar"))
                if (const XmlAttribute* name = FindXmlAttribute(bipolar, "name"))
                {
                    Count(limits);
                    std::string text = Text(name);
                    ReplaceIndices(text, static_cast<int32_t>(idx), -1);
                    bipolarParams.push_back(std::move(text));
                }
}

} // namespace

bool ParamMappingInstrumentData::LoadDefaultParams(const XmlNode* list, std::vector<MappingDestination>& destinations,
                                                   MappingReadLimits* limits)
{
    destinations.clear();
    for (const XmlNode* dest = FindChildElement(list, "dest"); dest; dest = FindNextSiblingElement(dest, "dest"))
    {
        Count(limits);
        destinations.push_back(ReadDestination(dest, limits));
    }
    CheckDiscreteFirst(destinations);
    ReadDependentRules(list, limits, dependentRules);
    ReadNameOverrides(list, limits, nameOverrides);
    ReadDisplayRules(list, limits, displayRules);
    const ListLoops loops = ReadListLoops(list);
    ReadLoopDisplayRules(loops, limits, displayRules);
    AddDestinationNames(destinations, displayRules, nameOverrides);
    ReadBipolarParams(list, loops, limits, bipolarParams);
    return !destinations.empty();
}

ResolvedDestination ResolveMappingDestination(const MappingDestination& destination, uint32_t instrumentId,
                                              uint32_t slot, IParamManager& params,
                                              const InstrumentParamDescProxy& proxy)
{
    // The first set comparison of a list decides; none set holds.
    const auto holds = [&](const LiveParam& live, std::initializer_list<Comparison> comparisons) {
        for (const Comparison& comparison : comparisons)
            if (IsSet(comparison.threshold))
                return comparison.Holds(live, instrumentId, proxy);
        return true;
    };

    const ResolvedDestination own{destination.name, destination.range};
    for (const MappingCondition& q : destination.conditions)
    {
        if (q.ifParam == "1")
            return {q.param, q.range};
        const std::optional<LiveParam> tested = Resolve(q.ifParam, instrumentId, slot, params);
        if (!tested)
        {
            LogUnresolved(q.ifParam, slot);
            return own;
        }

        bool result = q.sampleActive ? HasSample(*tested)
                                     : holds(*tested, {{q.discreteValue, Comparison::kItemEquals},
                                                       {q.notDiscreteValue, Comparison::kItemDiffers},
                                                       {q.value, Comparison::kEquals},
                                                       {q.greaterThan, Comparison::kAtLeast},
                                                       {q.lessThan, Comparison::kAtMost}});
        if (!q.andIf.empty())
        {
            if (const std::optional<LiveParam> second = Resolve(q.andIf, instrumentId, slot, params))
            {
                result = result && holds(*second, {{q.andGreaterThan, Comparison::kAtLeast},
                                                   {q.andLessThan, Comparison::kAtMost},
                                                   {q.andDiscreteValue, Comparison::kItemEquals},
                                                   {q.andNotDiscreteValue, Comparison::kItemDiffers},
                                                   {q.andValue, Comparison::kEquals},
                                                   {q.andNotValue, Comparison::kDiffers}});
                if (!q.and2If.empty())
                {
                    if (const std::optional<LiveParam> third = Resolve(q.and2If, instrumentId, slot, params))
                        result = result && holds(*third, {{q.and2DiscreteValue, Comparison::kItemEquals},
                                                          {q.and2NotDiscreteValue, Comparison::kItemDiffers},
                                                          {q.and2Value, Comparison::kEquals},
                                                          {q.and2NotValue, Comparison::kDiffers}});
                    else
                        LogUnresolved(q.and2If, slot);
                }
            }
            else
            {
                LogUnresolved(q.andIf, slot);
            }
        }

        if (result)
            return {q.param, q.range};
        if (!q.elseParam.empty())
            return {q.elseParam, q.range};
    }
    return own;
}

std::optional<ParamDisplayRule> FindParamDisplayRule(const std::vector<ParamDisplayRule>& rules,
                                                     const std::string& name, uint32_t instrumentId,
                                                     uint32_t slot, IParamManager& params)
{
    for (const ParamDisplayRule& rule : rules)
    {
        if (rule.param != name)
            continue;
        if (rule.condParam.empty())
            return rule;
        const std::optional<LiveParam> condition = Resolve(rule.condParam, instrumentId, slot, params);
        if (!condition || condition->param->GetType() == 0)
            continue;
        if (ItemIndex(condition->param->GetNbItems(), condition->value) == rule.condDiscreteValue)
            return rule;
    }
    return std::nullopt;
}

} // namespace Corvane::WrapperLib
