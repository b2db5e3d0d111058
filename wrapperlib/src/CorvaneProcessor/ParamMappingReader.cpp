#include "wrapperlib/src/CorvaneProcessor/ParamMappingReader.h"

#include "basictools/common/Version.h"
#include "wrapperlib/src/CorvaneProcessor/BlockIndices.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace Corvane::WrapperLib
{

namespace
{
using MappingTools::PotardMapper;

MappingTools::PotardMapper MapperFromTag(const std::string& tag, const ContentLoaderContext& context)
{
    if (context.mLoader)
        return context.mLoader->CreateMapperFromTag(tag);
    return PotardMapper(MappingTools::ParsePotardMappingTag(tag), 0.0f, 1.0f);
}

float EvaluateFloat(const XmlAttribute* attribute, const ContentLoaderContext& context)
{
    return static_cast<float>(EvaluateExpression(AttributeText(attribute), context));
}

int PrecisionValue(const XmlAttribute* attribute)
{
    const int64_t value = ParsePlainInteger(AttributeText(attribute));
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool IsLowerVersion(const Version& candidate, const VersionedMapping& last)
{
    const Version lastVersion{last.mMajor, last.mMinor, last.mBugfix};
    return candidate < lastVersion;
}
} // namespace

std::optional<PotardMapper> ReadMapping(const MappingAttributes& attributes, const std::string& contextName,
                                        const ContentLoaderContext& context)
{
    std::optional<PotardMapper> mapper;
    if (attributes.mMapping || attributes.mMin || attributes.mMax)
    {
        if (attributes.mTable)
            THROW_DESCRIPTION_ERROR(
                "mapping-table is not compatible with mapping, mapping-min, and mapping-max.");
        const std::string tag =
            attributes.mMapping ? std::string(AttributeText(attributes.mMapping)) : "linear";
        mapper = MapperFromTag(tag, context);
        // Absolute mappings give plain values themselves: their range is not read.
        if (!mapper->IsAbsolute())
        {
            if (!attributes.mMin)
                THROW_DESCRIPTION_ERROR(MissingAttributeMessage("mapping-min", contextName));
            if (!attributes.mMax)
                THROW_DESCRIPTION_ERROR(MissingAttributeMessage("mapping-max", contextName));
            const float min = EvaluateFloat(attributes.mMin, context);
            const float max = EvaluateFloat(attributes.mMax, context);
            mapper->SetRange(min, max);
        }
    }
    else if (attributes.mTable)
    {
        const std::string_view name = AttributeText(attributes.mTable);
        const MappingTools::IPotardMappingCustom* table =
            context.mDescriptorTable ? context.mDescriptorTable->FindMappingTable(name) : nullptr;
        if (!table)
            THROW_DESCRIPTION_ERROR("mapping-table '" + std::string(name) + "' not found.");
        const MappingTools::PotardMappingVariant reference{std::cref<MappingTools::IPotardMapping>(*table)};
        mapper.emplace(reference, table->GetMin(), table->GetMax());
    }
    else
    {
        return std::nullopt;
    }

    if (attributes.mPrecision)
    {
        const int precision = PrecisionValue(attributes.mPrecision);
        int finePrecision = attributes.mFinePrecision ? PrecisionValue(attributes.mFinePrecision) : -1;
        if (finePrecision == -1)
            finePrecision = precision;
        mapper->SetPrecision(precision);
        mapper->SetFinePrecision(finePrecision);
    }
    if (attributes.mFlipped)
        mapper->SetReverse(GetBoolAttribute(attributes.mFlipped, attributes.mElementName));
    return mapper;
}

std::optional<PotardMapper> ReadMappingFromNode(const XmlNode* element, const std::string& contextName,
                                                const ContentLoaderContext& context)
{
    MappingAttributes attributes;
    attributes.mElementName = std::string(XmlName(element));
    attributes.mMapping = FindXmlAttribute(element, "mapping");
    attributes.mMin = FindXmlAttribute(element, "mapping-min");
    attributes.mMax = FindXmlAttribute(element, "mapping-max");
    attributes.mPrecision = FindXmlAttribute(element, "mapping-precision");
    attributes.mFinePrecision = FindXmlAttribute(element, "mapping-precision-finetune");
    attributes.mFlipped = FindXmlAttribute(element, "mapping-flipped");
    attributes.mTable = FindXmlAttribute(element, "mapping-table");
    return ReadMapping(attributes, contextName, context);
}

void ReadParamMappings(const XmlNode* paramElement, const MappingAttributes& attributes,
                       ParamDescriptor& descriptor, const ContentLoaderContext& context)
{
    const std::string& name = descriptor.mName;
    if (std::optional<PotardMapper> own = ReadMapping(attributes, name, context))
    {
        descriptor.mMapping = *own;
        if (FindChildElement(paramElement, "mapping"))
            THROW_DESCRIPTION_ERROR(
                name + ": can't have <mapping> child node if the param already has mapping attributes");
        return;
    }

    bool anyVersion = false;
    for (const XmlNode* child = FindChildElement(paramElement, "mapping"); child;
         child = FindNextSiblingElement(child, "mapping"))
    {
        const std::string versionText = RequiredAttribute(child, "version", name);
        const Version version =
            ParseVersion(ReplaceConstantNames(versionText, context.mTextConstants));
        std::optional<PotardMapper> mapper = ReadMappingFromNode(child, name, context);
        if (!mapper)
            THROW_DESCRIPTION_ERROR(name + ": missing mapping info in <mapping> child node.");
        if (!descriptor.mVersionedMappings.empty() &&
            IsLowerVersion(version, descriptor.mVersionedMappings.back()))
            THROW_DESCRIPTION_ERROR("Versionned mappings must be ordered by version number");
        VersionedMapping entry;
        entry.mMajor = version[0];
        entry.mMinor = version[1];
        entry.mBugfix = version[2];
        entry.mMapper = *mapper;
        descriptor.mVersionedMappings.push_back(std::move(entry));
        anyVersion = true;
    }
    if (anyVersion)
        descriptor.mMapping = descriptor.mVersionedMappings.back().mMapper;
}

void CheckMappingRoleAttribute(const XmlAttribute* attribute, std::string_view attributeName, unsigned role,
                               const XmlAttribute* mappableParam, const XmlAttribute* mappingIndex,
                               ParamDescriptor& descriptor, const ContentLoaderContext& context)
{
    if (!attribute)
        return;
    const bool value = GetBoolAttribute(attribute, descriptor.mName);
    if (value && descriptor.HasMappingRole(kRoleMappingParam))
        THROW_DESCRIPTION_ERROR("Param " + descriptor.mName + " can't have " + "is_mapping_param" + " and " +
                                std::string(attributeName) + " at the same time.");
    descriptor.SetMappingRole(role, value);

    if (!mappableParam)
        THROW_DESCRIPTION_ERROR(MissingAttributeMessage("mappable_param"));
    descriptor.mMappableParam = ReplaceBlockIndices(AttributeText(mappableParam), descriptor.mName, 0);
    if (!mappingIndex)
        THROW_DESCRIPTION_ERROR(MissingAttributeMessage("mapping_index"));
    const std::string index = ReplaceBlockIndices(AttributeText(mappingIndex), descriptor.mName, 0);
    descriptor.mMappingIndex = TruncateToInt32(EvaluateExpression(index, context));
}

} // namespace Corvane::WrapperLib
