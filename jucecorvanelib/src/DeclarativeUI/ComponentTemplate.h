#pragma once

// Component templates of the GUI XML: parameterised groups of elements declared in a
// "templates" section, possibly inheriting parameter defaults from another template, and their
// instantiation, during which the parameters are constants of the build.

#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SShared;

/// Deepest nesting of template instances; a template whose content instantiates itself,
/// directly or through others, stops here.
inline constexpr int kMaxTemplateNestingDepth = 32;

/// The kind of a declared parameter: "double", "string", "color" or "index".
enum TemplateAttributeType : int32_t
{
    kTemplateDouble = 0,
    kTemplateString = 1,
    kTemplateColor = 2,
    kTemplateIndex = 3,
};

/// One declared parameter of a template.
struct TemplateAttribute
{
    std::string mName;
    std::string mDefaultValue; ///< empty when none
    TemplateAttributeType mType = kTemplateDouble;
};

/// One template: the element whose children are its content (the base's for an inheriting
/// template), its parameters in declaration order and the "templates" element it came from.
class ComponentTemplateDefinition
{
public:
    /// A new template from the "attribute" children of `templateElement`. A type other than the
    /// four keywords, a missing "name"/"type" or the name "predefined-style" throws CException.
    ComponentTemplateDefinition(const XmlNode* templateElement, const SShared& shared,
                                const XmlNode* container);
    /// A template inheriting from `base`: its node and parameters, with the defaults overridden by
    /// the element's predefined style, then by the element itself. An inheriting element with
    /// children throws CException.
    ComponentTemplateDefinition(const ComponentTemplateDefinition& base, const XmlNode* templateElement,
                                const SShared& shared, const XmlNode* container);

    const XmlNode* mNode = nullptr;
    std::vector<TemplateAttribute> mAttributes;
    const XmlNode* mContainer = nullptr;
};

/// Every attribute of `element` except "id", "predefined-style" and "title" becomes the default
/// of the parameter of that name, as written; an unknown name logs a "gui" warning.
void OverrideDefaults(ComponentTemplateDefinition& definition, const XmlNode* element);

/// A constant that a parameter replaced while its template was expanded.
struct SavedConstant
{
    enum Kind : int32_t
    {
        kNumber = 1,
        kString = 2,
        kColour = 3,
    };
    std::string mKey;
    Kind mKind = kNumber;
    double mNumber = 0.0;
    std::string mText;
    juce::Colour mColour;
};

/// The values of one instantiation and what its parameters replaced.
struct TemplateArguments
{
    /// Parameter name to value text (views into the XML, which outlives the instantiation).
    std::unordered_map<std::string, std::string_view> mValues;
    std::vector<SavedConstant> mSavedConstants;
    /// Every (kind, key) defined so far, in order, so that an unwinding instantiation removes
    /// exactly what it added.
    std::vector<std::pair<SavedConstant::Kind, std::string>> mDefinedKeys;
};

/// Loads a "template-xml-file" element (the builder's file loader).
using TemplateFileLoader = std::function<void(const XmlNode* fileElement)>;

/// Reads every child of a "templates" element into the template map: "template" (new, or
/// "own:base" inheriting from a template defined before), "template-xml-file" (handed to
/// `loadFile`); anything else throws. The first definition of an id is kept.
void LoadComponentTemplates(const XmlNode* templatesElement, SShared& shared,
                            const TemplateFileLoader& loadFile);

/// Adds the element's attributes (except "id" and "predefined-style") to the values; a name
/// already collected takes the later value; an empty value throws "template:: attribute has no value".
void CollectTemplateArguments(TemplateArguments& arguments, const XmlNode* element);

/// Defines every parameter as a constant of its type from its value or default; a parameter
/// with neither throws "template:: attribute <name> must be defined or have a default value".
void DefineTemplateParameters(TemplateArguments& arguments, SShared& shared,
                              const std::vector<TemplateAttribute>& parameters);

// One parameter as a number, string or colour constant. An existing key throws "template::
// attribute <key> is already defined in the map, probably declared twice in the definition node"
// outside a template's content; inside, its value is saved first. A string's key is "${name}"
// under the plain-name syntax, so that "${name}" in the content works in both syntaxes.
void DefineNumericParameter(TemplateArguments& arguments, SShared& shared, const std::string& name,
                            double value);
void DefineStringParameter(TemplateArguments& arguments, SShared& shared, const std::string& name,
                           const std::string& value);
void DefineColourParameter(TemplateArguments& arguments, SShared& shared, const std::string& name,
                           juce::Colour value);

/// Erases the string constant of a parameter (its key as DefineStringParameter makes it).
void RemoveStringParameter(const TemplateAttribute& parameter, SShared& shared);

/// Builds an instance of template `id` in place of `instance`: collects the values (style
/// first, so the instance's own attributes win), defines the parameters, sets mInsideTemplate
/// and calls `buildContent` with the definition's element, then removes the parameters and puts
/// back what they replaced, also when building throws. An unknown id throws "template: invalid
/// id: '<id>' not found in the component template map"; nesting beyond
/// kMaxTemplateNestingDepth throws "template: '<id>' nested too deeply".
void InstantiateComponentTemplate(const XmlNode* instance, const std::string& id, SShared& shared,
                                  const std::function<void(const XmlNode* content)>& buildContent);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
