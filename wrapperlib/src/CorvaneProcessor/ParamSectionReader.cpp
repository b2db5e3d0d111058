// The walk over the parameter sections: parameters, repeated blocks with their generated
// names and groups, conditional elements and included parameter files.

#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/BlockIndices.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"

namespace Corvane::WrapperLib
{

namespace
{
ParameterReadSettings SettingsOf(const SectionParsingHelper& helper)
{
    ParameterReadSettings settings;
    settings.mVstSection = helper.IsVstSection();
    settings.mMainProcessorName = helper.GetMainProcessorName();
    settings.mAssignableInternalParams = helper.AllowsAssignableInternalParams();
    settings.mMidiAssignableByDefault = helper.IsMidiAssignableByDefault();
    settings.mHostType = helper.GetHostType();
    return settings;
}

/// Separator-joined text, leaving out the separator when either side is empty as the naming
/// rules ask (the caller decides which side may be empty).
std::string JoinPrefixed(const std::string& prefix, bool separatorOn, const char* separator,
                         const std::string& text)
{
    if (prefix.empty())
        return text;
    return prefix + (separatorOn ? separator : "") + text;
}

/// The instance texts of a block's "name_list" or "display_name_list", checked against the
/// number of instances.
const ItemList* FindBlockNameList(const XmlNode* block, std::string_view attribute,
                                  const std::string& blockName, int64_t instances,
                                  const ContentLoaderContext& context)
{
    const XmlAttribute* listAttribute = FindXmlAttribute(block, attribute);
    if (!listAttribute)
        return nullptr;
    const std::string listName(AttributeText(listAttribute));
    const ItemList* list = context.FindItemList(listName);
    if (!list)
        THROW_DESCRIPTION_ERROR("can't find item_list " + listName + " for block " + blockName);
    if (static_cast<int64_t>(list->texts.size()) != instances)
        THROW_DESCRIPTION_ERROR("item_list " + listName + " has " + std::to_string(list->texts.size()) +
                                " values but block " + blockName + " expects " + std::to_string(instances));
    return list;
}

void ExpandBlock(const XmlNode* block, ContentLoaderContext& context, SectionParsingHelper& helper,
                 const BlockContext& inherited, const std::string& loadArgument)
{
    const std::string name = RequiredAttribute(block, "name");

    int64_t instances = 1;
    if (const XmlAttribute* nbblock = FindXmlAttribute(block, "nbblock"))
        instances = TruncateToInt64(EvaluateExpression(AttributeText(nbblock), context));
    if (instances < 0)
        THROW_DESCRIPTION_ERROR("Bad nbblock in block " + name + ": " + std::to_string(instances));
    if (instances > kMaxBlockInstances)
        THROW_DESCRIPTION_ERROR("Bad nbblock in block " + name + ": " + std::to_string(instances) +
                                " (at most " + std::to_string(kMaxBlockInstances) + " instances)");
    int64_t firstBlock = 1;
    if (const XmlAttribute* first = FindXmlAttribute(block, "firstblock"))
        firstBlock = TruncateToInt32(EvaluateExpression(AttributeText(first), context));

    const XmlAttribute* groupAttribute = FindXmlAttribute(block, "group_name");
    const XmlAttribute* parentGroupAttribute = FindXmlAttribute(block, "parent_group_name");
    const XmlAttribute* displayAttribute = FindXmlAttribute(block, "display_name");

    bool underscore = true;
    if (const XmlAttribute* attribute = FindXmlAttribute(block, "underscore"))
        underscore = GetBoolAttribute(attribute, "block");
    // A pure grouping block (no name, one instance) adds no separator.
    if (name.empty() && (groupAttribute || parentGroupAttribute) && instances == 1)
        underscore = false;
    bool noProcessorNamePrefix = false;
    if (const XmlAttribute* attribute = FindXmlAttribute(block, "block_procname_no_prefix"))
        noProcessorNamePrefix = GetBoolAttribute(attribute, "block");
    const std::string processorNameBase = OptionalAttribute(block, "block_procname");

    const ItemList* nameList = FindBlockNameList(block, "name_list", name, instances, context);
    const ItemList* displayList = FindBlockNameList(block, "display_name_list", name, instances, context);

    for (int64_t i = 0; i < instances; ++i)
    {
        const std::string j = std::to_string(i + 1);
        const std::string suffix = instances == 1 ? std::string() : std::to_string(firstBlock + i);
        const size_t index = static_cast<size_t>(i);

        std::string instanceName;
        if (const XmlAttribute* own = FindXmlAttribute(block, "block" + j + "_name"))
            instanceName = std::string(AttributeText(own));
        else if (nameList)
            instanceName = nameList->texts[index];
        else
            instanceName = name + suffix;
        const std::string fullName =
            JoinPrefixed(inherited.mNamePrefix, inherited.mUnderscore, "_", instanceName);

        std::string displayName;
        if (const XmlAttribute* own = FindXmlAttribute(block, "block" + j + "_displayname"))
            displayName = ReplaceBlockIndices(AttributeText(own), fullName, 0);
        else if (displayList)
            displayName = displayList->texts[index];
        else if (displayAttribute)
        {
            displayName = ReplaceBlockIndices(AttributeText(displayAttribute), fullName, 0);
            if (!displayName.empty())
                displayName += suffix;
        }
        else
            displayName = instanceName;
        const std::string fullDisplayName =
            displayName.empty()
                ? inherited.mDisplayPrefix
                : JoinPrefixed(inherited.mDisplayPrefix, inherited.mUnderscore, " ", displayName);

        const std::string ownProcessorPrefix =
            processorNameBase.empty() ? std::string() : processorNameBase + suffix;
        const std::string processorPrefix =
            JoinPrefixed(inherited.mProcessorPrefix, inherited.mUnderscore, "_", ownProcessorPrefix);

        const std::string label = displayName.empty() ? instanceName : displayName;
        const auto substitutedGroup = [&]()
        { return ReplaceBlockIndices(AttributeText(groupAttribute), fullName, 0); };
        std::string parentGroup = inherited.mParentGroup;
        std::string group = inherited.mGroup;
        if (parentGroupAttribute)
        {
            parentGroup = std::string(AttributeText(parentGroupAttribute));
            group = groupAttribute ? substitutedGroup() : label;
            if (parentGroup.empty())
            {
                parentGroup = JoinPrefixed(inherited.mParentGroup, true, " ", group);
                group.clear();
            }
        }
        else if (!inherited.mParentGroup.empty())
        {
            if (groupAttribute)
                group = substitutedGroup();
            else if (inherited.mGroup.empty())
                group = label;
        }
        else
        {
            parentGroup = groupAttribute ? substitutedGroup() : label;
        }

        BlockContext instance;
        instance.mNamePrefix = fullName;
        instance.mDisplayPrefix = fullDisplayName;
        instance.mProcessorPrefix = processorPrefix;
        instance.mUnderscore = underscore;
        instance.mNoProcessorNamePrefix = noProcessorNamePrefix;
        instance.mParentGroup = std::move(parentGroup);
        instance.mGroup = std::move(group);
        ContentLoader::ReadAndInsertParamsTags(block, context, helper, instance, loadArgument);
    }
}
} // namespace

void ContentLoader::ReadAndInsertParamsTags(const XmlNode* element, ContentLoaderContext& context,
                                            SectionParsingHelper& helper, const BlockContext& blockContext,
                                            const std::string& loadArgument)
{
    if (CLog::GetInstance().IsEnabled("description", CLog::kInfo))
        CLog::GetInstance().Log("description", CLog::kInfo, "ReadAndInsertParamsTags ", XmlName(element),
                                ", inBlockNodeName:", blockContext.mNamePrefix);

    for (const XmlNode* child = FirstChildElement(element); child; child = NextSiblingElement(child))
    {
        const std::string_view name = XmlName(child);
        if (name == "if")
        {
            if (IsIfConditionMet(child, context, IfConditionValue::kExact))
                ReadAndInsertParamsTags(child, context, helper, blockContext, loadArgument);
        }
        else if (name == "param")
        {
            ParamDescriptor descriptor;
            ReadParameterNode(descriptor, child, context, SettingsOf(helper), blockContext, loadArgument);
            if (descriptor.mName == "PluginEnabled")
                CLog::GetInstance().Log(
                    "description", CLog::kWarning,
                    "Deprecated mandatory parameter PluginEnabled found in xml parameters file, "
                    "consider removing it.");
            helper.OnParameterRead(descriptor, child, blockContext);
            AddParameterDescriptor(helper, std::move(descriptor));
        }
        else if (name == "block")
        {
            ExpandBlock(child, context, helper, blockContext, loadArgument);
        }
        else if (name == "xmlfile_parameters")
        {
            std::filesystem::path resolved;
            const XmlDocument& document = LoadIncludedXmlFile(child, context, resolved);
            ScopedIncludedFile scope(context, resolved);
            const XmlNode* root = document.GetFirstNode();
            ReadItemLists(root, context, false);
            ReadMappingTables(root, context);
            ReadAndInsertParamsTags(root, context, helper, blockContext, loadArgument);
        }
        else if (name != "constants" && name != "item_list" && name != "mapping-table")
        {
            THROW_DESCRIPTION_ERROR("Node not enabled " + std::string(name) + " under parent " +
                                    std::string(XmlName(element)));
        }
    }
}

ParamId ContentLoader::AddParameterDescriptor(SectionParsingHelper& helper, ParamDescriptor descriptor)
{
    return helper.InsertDescriptor(std::move(descriptor));
}

} // namespace Corvane::WrapperLib
