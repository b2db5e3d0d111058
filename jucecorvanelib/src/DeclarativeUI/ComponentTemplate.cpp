#include "jucecorvanelib/src/DeclarativeUI/ComponentTemplate.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <type_traits>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr const char* kComponentTemplateSource = "jucecorvanelib/src/DeclarativeUI/ComponentTemplate";
TemplateAttributeType ParseType(const std::string& keyword)
{
    if (keyword == "double")
        return kTemplateDouble;
    if (keyword == "string")
        return kTemplateString;
    if (keyword == "color")
        return kTemplateColor;
    if (keyword == "index")
        return kTemplateIndex;
    throw CException("<attribute>: type " + keyword +
                         " is not supported. Supported types: 'double', 'string', 'color'",
                     kComponentTemplateSource, __LINE__);
}

std::string StringKey(const SShared& shared, const std::string& name)
{
    return shared.mParsedConstantReferences ? name : "${" + name + "}";
}

/// The shared rule of the three Define...Parameter: refuse or save an existing key, then set it.
template <typename Table, typename Value>
void DefineParameter(TemplateArguments& arguments, const SShared& shared, Table& table,
                     SavedConstant::Kind kind, const std::string& key, const Value& value)
{
    if (const auto existing = table.find(key); existing != table.end())
    {
        if (!shared.mInsideTemplate)
            throw CException(
                "template:: attribute " + key +
                    " is already defined in the map, probably declared twice in the definition node",
                kComponentTemplateSource, __LINE__);
        SavedConstant saved;
        saved.mKey = key;
        saved.mKind = kind;
        if constexpr (std::is_same_v<Value, double>)
            saved.mNumber = existing->second;
        else if constexpr (std::is_same_v<Value, std::string>)
            saved.mText = existing->second;
        else
            saved.mColour = existing->second;
        arguments.mSavedConstants.push_back(std::move(saved));
    }
    table.insert_or_assign(key, value);
    arguments.mDefinedKeys.emplace_back(kind, key);
}

/// Removes what the instantiation defined and puts back what it replaced, in the order saved.
void RestoreConstants(TemplateArguments& arguments, SShared& shared) noexcept
{
    for (const auto& [kind, key] : arguments.mDefinedKeys)
    {
        if (kind == SavedConstant::kNumber)
            shared.mDoubleConstants.erase(key);
        else if (kind == SavedConstant::kString)
            shared.mStringConstants.erase(key);
        else
            shared.mColorConstants.erase(key);
    }
    arguments.mDefinedKeys.clear();
    for (const SavedConstant& saved : arguments.mSavedConstants)
    {
        if (saved.mKind == SavedConstant::kNumber)
            shared.mDoubleConstants.insert_or_assign(saved.mKey, saved.mNumber);
        else if (saved.mKind == SavedConstant::kString)
            shared.mStringConstants.insert_or_assign(saved.mKey, saved.mText);
        else
            shared.mColorConstants.insert_or_assign(saved.mKey, saved.mColour);
    }
    arguments.mSavedConstants.clear();
}
} // namespace

ComponentTemplateDefinition::ComponentTemplateDefinition(const XmlNode* templateElement,
                                                         const SShared& shared, const XmlNode* container)
    : mNode(templateElement), mContainer(container)
{
    for (XMLUtils::NamedChild position = XMLUtils::FindFirstChild(templateElement, {});
         position.mCurrent != nullptr; XMLUtils::FindNextSibling(position))
    {
        const XmlNode* child = position.mCurrent;
        if (XmlName(child) != "attribute")
            continue;
        TemplateAttribute attribute;
        attribute.mType = ParseType(shared.GetRequiredAttribute("type", child, nullptr, {}));
        attribute.mName = shared.GetRequiredAttribute("name", child, nullptr, {});
        if (attribute.mName == "predefined-style")
            throw CException("Template: attribute name '" + attribute.mName + "' is not allowed.",
                             kComponentTemplateSource, __LINE__);
        if (const XmlAttribute* defaultValue = FindAttribute("default", child, nullptr))
            attribute.mDefaultValue = shared.ExpandKnownConstants(AttributeText(defaultValue));
        mAttributes.push_back(std::move(attribute));
    }
}

ComponentTemplateDefinition::ComponentTemplateDefinition(const ComponentTemplateDefinition& base,
                                                         const XmlNode* templateElement,
                                                         const SShared& shared, const XmlNode* container)
    : mNode(base.mNode), mAttributes(base.mAttributes), mContainer(container)
{
    if (const XmlNode* style = shared.GetStyleNodeUnchecked(templateElement))
        OverrideDefaults(*this, style);
    OverrideDefaults(*this, templateElement);
    if (XMLUtils::FindFirstChild(templateElement, {}).mCurrent != nullptr)
        throw CException(
            "Template: defining extra XML nodes is not supported when inheriting from a base template.",
            kComponentTemplateSource, __LINE__);
}

void OverrideDefaults(ComponentTemplateDefinition& definition, const XmlNode* element)
{
    for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view name = XmlName(attribute);
        if (name == "id" || name == "predefined-style" || name == "title")
            continue;
        bool found = false;
        for (TemplateAttribute& parameter : definition.mAttributes)
            if (parameter.mName == name)
            {
                parameter.mDefaultValue = std::string(AttributeText(attribute));
                found = true;
                break;
            }
        if (!found) // the text first, its source location after it
            CLog::GetInstance().Log("gui", CLog::kWarning, "Inherited template defines an attribute \"", name,
                                    "\" but this attribute is not defined in the base template.",
                                    LogDetail::BaseName(__FILE__), ":", __LINE__, " [", __func__, "] ");
    }
}

void LoadComponentTemplates(const XmlNode* templatesElement, SShared& shared,
                            const TemplateFileLoader& loadFile)
{
    for (XMLUtils::NamedChild position = XMLUtils::FindFirstChild(templatesElement, {});
         position.mCurrent != nullptr; XMLUtils::FindNextSibling(position))
    {
        const XmlNode* child = position.mCurrent;
        const std::string_view name = XmlName(child);
        if (name == "template")
        {
            const std::string id = shared.GetRequiredAttribute("id", child, nullptr, {});
            const size_t colon = id.find(':');
            if (colon == std::string::npos)
            {
                if (shared.mComponentTemplates.count(id) == 0)
                    shared.mComponentTemplates.emplace(
                        id, ComponentTemplateDefinition(child, shared, templatesElement));
                continue;
            }
            const std::string ownId = id.substr(0, colon);
            const std::string baseId = id.substr(colon + 1);
            const auto base = shared.mComponentTemplates.find(baseId);
            if (base == shared.mComponentTemplates.end())
                throw CException("template: trying to inherit from undefined template \"" + baseId + "\"",
                                 kComponentTemplateSource, __LINE__);
            if (shared.mComponentTemplates.count(ownId) == 0)
            {
                ComponentTemplateDefinition inherited(base->second, child, shared, templatesElement);
                shared.mComponentTemplates.emplace(ownId, std::move(inherited));
            }
        }
        else if (name == "template-xml-file")
        {
            loadFile(child);
        }
        else
        {
            throw CException("templates can only have template children", kComponentTemplateSource, __LINE__);
        }
    }
}

void CollectTemplateArguments(TemplateArguments& arguments, const XmlNode* element)
{
    for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (attribute->value_size() == 0)
            throw CException("template:: attribute has no value", kComponentTemplateSource, __LINE__);
        const std::string_view name = XmlName(attribute);
        if (name == "id" || name == "predefined-style")
            continue;
        arguments.mValues.insert_or_assign(std::string(name), AttributeText(attribute));
    }
}

void DefineTemplateParameters(TemplateArguments& arguments, SShared& shared,
                              const std::vector<TemplateAttribute>& parameters)
{
    for (const TemplateAttribute& parameter : parameters)
    {
        std::string value;
        if (const auto given = arguments.mValues.find(parameter.mName); given != arguments.mValues.end())
            value = std::string(given->second);
        else if (parameter.mType == kTemplateString || !parameter.mDefaultValue.empty())
            value = parameter.mDefaultValue;
        else
            throw CException("template:: attribute " + parameter.mName +
                                 " must be defined or have a default value",
                             kComponentTemplateSource, __LINE__);

        switch (parameter.mType)
        {
        case kTemplateDouble:
            DefineNumericParameter(
                arguments, shared, parameter.mName,
                ArithmeticExpression::Evaluate(shared.ExpandKnownConstants(value), shared.mDoubleConstants));
            break;
        case kTemplateString:
            DefineStringParameter(arguments, shared, parameter.mName, shared.ExpandKnownConstants(value));
            break;
        case kTemplateColor:
            DefineColourParameter(arguments, shared, parameter.mName, ParseColour(shared, value));
            break;
        case kTemplateIndex:
        {
            const int32_t index =
                TruncateToInt32OrIndefinite(ArithmeticExpression::Evaluate(value, shared.mDoubleConstants));
            DefineNumericParameter(arguments, shared, parameter.mName, static_cast<double>(index));
            DefineStringParameter(arguments, shared, parameter.mName, std::to_string(index));
            break;
        }
        }
    }
}

void DefineNumericParameter(TemplateArguments& arguments, SShared& shared, const std::string& name,
                            double value)
{
    DefineParameter(arguments, shared, shared.mDoubleConstants, SavedConstant::kNumber, name, value);
}

void DefineStringParameter(TemplateArguments& arguments, SShared& shared, const std::string& name,
                           const std::string& value)
{
    DefineParameter(arguments, shared, shared.mStringConstants, SavedConstant::kString,
                    StringKey(shared, name), value);
}

void DefineColourParameter(TemplateArguments& arguments, SShared& shared, const std::string& name,
                           juce::Colour value)
{
    DefineParameter(arguments, shared, shared.mColorConstants, SavedConstant::kColour, name, value);
}

void RemoveStringParameter(const TemplateAttribute& parameter, SShared& shared)
{
    shared.mStringConstants.erase(StringKey(shared, parameter.mName));
}

void InstantiateComponentTemplate(const XmlNode* instance, const std::string& id, SShared& shared,
                                  const std::function<void(const XmlNode* content)>& buildContent)
{
    const auto found = shared.mComponentTemplates.find(id);
    if (found == shared.mComponentTemplates.end())
        throw CException("template: invalid id: '" + id + "' not found in the component template map",
                         kComponentTemplateSource, __LINE__);
    if (shared.mTemplateNestingDepth >= kMaxTemplateNestingDepth)
        throw CException("template: '" + id + "' nested too deeply", kComponentTemplateSource, __LINE__);
    const ComponentTemplateDefinition& definition = found->second;

    // The instance's own values are collected last and replace the style's.
    TemplateArguments arguments;
    if (const XmlNode* style = shared.GetStyleNodeUnchecked(instance))
        CollectTemplateArguments(arguments, style);
    CollectTemplateArguments(arguments, instance);

    // Whatever happens below, the constants, the flag and the depth are as before on leaving.
    struct Scope
    {
        TemplateArguments& mArguments;
        SShared& mShared;
        const bool mWasInside = mShared.mInsideTemplate;
        ~Scope()
        {
            mShared.mInsideTemplate = mWasInside;
            --mShared.mTemplateNestingDepth;
            RestoreConstants(mArguments, mShared);
        }
    } scope{arguments, shared};
    ++shared.mTemplateNestingDepth;

    DefineTemplateParameters(arguments, shared, definition.mAttributes);
    shared.mInsideTemplate = true;
    buildContent(definition.mNode);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
