#pragma once

// The toolbox through which widgets, drawables and the UI builder read the GUI XML: lookups
// with the predefined-style fallback, bounded expression readers, the build context's constant
// tables and their two substitution syntaxes, connector attributes, alias sets of "replace"
// elements, "for" loop variables and the search for a component definition across files.

#include "basictools/math/expression/ConstantsTable.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class Signals;
class Slots;
} // namespace DeclarativeUI
using DeclarativeUI::Signals;
using DeclarativeUI::Slots;

/// Most repetitions one "replace" or "for" element may ask for; the counts come from the GUI
/// XML, so they are checked before anything is iterated or allocated.
inline constexpr int64_t kMaxTemplateRepetitions = 100000;
/// Deepest chain of included component files that FindComponentDefinition follows.
inline constexpr int kMaxComponentIncludeDepth = 16;

// ---- Lookups --------------------------------------------------------------------------------

/// The element's first attribute of that name (an empty name: its first attribute), else the
/// style element's; null when neither has it. A null element throws CException
/// "Node null when accessing to attribute <name>".
const XmlAttribute* FindAttribute(std::string_view name, const XmlNode* element, const XmlNode* style);
/// FindAttribute of prefix + name, compared without building that text.
const XmlAttribute* FindPrefixedAttribute(std::string_view name, std::string_view prefix, const XmlNode* element,
                                          const XmlNode* style);
/// True when an attribute of the element or of the style element (either may be null) begins
/// with the prefix.
bool HasAttributeWithPrefix(std::string_view prefix, const XmlNode* element, const XmlNode* style) noexcept;

namespace XMLUtils
{
/// A position while iterating same-named children (or attributes): the current one, null at
/// the end, and the name searched (empty: any).
template <typename Item>
struct Named
{
    const Item* mCurrent = nullptr;
    std::string mName;
};
using NamedChild = Named<XmlNode>;
using NamedAttribute = Named<XmlAttribute>;

/// The first child element with that name (any child element for an empty name).
NamedChild FindFirstChild(const XmlNode* element, std::string_view name);
/// Moves to the next sibling element with the position's name.
void FindNextSibling(NamedChild& position);
/// The first attribute with that name (any attribute for an empty name).
NamedAttribute FindFirstAttribute(const XmlNode* element, std::string_view name);
/// Moves to the next attribute with the position's name.
void FindNextSibling(NamedAttribute& position);

/// The attribute (FindAttribute) evaluated over `constants`; none when absent.
std::optional<double> EvaluateAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        const ConstantsTable& constants);

/// The attribute evaluated without constants and truncated toward zero; `defaultValue` when
/// absent; above `maximum`: "attribute <name> too big: <value> (max <maximum>)".
int32_t GetAttributeInt(std::string_view name, const XmlNode* element, const XmlNode* style, int32_t defaultValue,
                        int32_t maximum);
/// The same over the number constants.
int32_t GetAttributeInt(std::string_view name, const XmlNode* element, const XmlNode* style, int32_t defaultValue,
                        const ConstantsTable& constants, int32_t maximum);
/// Evaluated, truncated to 64 bits, low 32 bits taken as unsigned (so -1 reads 4294967295),
/// then bounded by `maximum`.
uint32_t GetAttributeUInt(std::string_view name, const XmlNode* element, const XmlNode* style, uint32_t defaultValue,
                          const ConstantsTable& constants, uint32_t maximum);
/// Evaluated and truncated toward zero to an unsigned 64-bit value; `defaultValue` when absent;
/// above `maximum`, or outside what 64 unsigned bits hold: the too-big error.
uint64_t GetAttributeUInt64(std::string_view name, const XmlNode* element, const XmlNode* style,
                            uint64_t defaultValue, const ConstantsTable& constants, uint64_t maximum);
/// The required forms: "Attribute (<name>) required not defined" when absent, the too-big
/// error above `maximum`.
int32_t GetRequiredAttributeInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                const ConstantsTable& constants, int32_t maximum);
uint64_t GetRequiredAttributeUInt64(std::string_view name, const XmlNode* element, const XmlNode* style,
                                    const ConstantsTable& constants, uint64_t maximum);
/// As GetAttributeUInt, with the required-attribute error when absent.
uint32_t GetRequiredAttributeUInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                  const ConstantsTable& constants, uint32_t maximum);
/// Evaluated and rounded to float; `defaultValue` when absent; above `maximum` (both written
/// "%f"): the too-big error.
float GetFloatAttributeWithMax(std::string_view name, const XmlNode* element, const XmlNode* style,
                               float defaultValue, const ConstantsTable& constants, float maximum);
/// The required float form: missing is the required-attribute error with the context; above
/// `maximum`: context + ": attribute <name> too big: ...".
float GetRequiredAttributeFloat(std::string_view name, const XmlNode* element, const XmlNode* style,
                                const ConstantsTable& constants, const std::string& context, float maximum);
} // namespace XMLUtils

/// The text; missing: (context + ": " when given) + "Attribute (<name>) required not defined".
std::string GetStringAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                               const std::string& context);
/// The text, or `defaultText` when absent.
std::string GetStringAttributeOrDefault(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        const std::string& defaultText);
/// "0"/"false"/"1"/"true", or `defaultValue` when absent.
bool GetOptionalBoolAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                              bool defaultValue);
/// As GetOptionalBoolAttribute; the text may name a number constant.
bool GetOptionalBoolAttributeOrConstant(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        bool defaultValue, const ConstantsTable& constants);
/// The whole text evaluated without named constants; none when absent.
std::optional<double> GetExpressionAttribute(std::string_view name, const XmlNode* element, const XmlNode* style);
/// Evaluated over the constants, `defaultValue` when absent; above `maximum`: the too-big error.
double GetDoubleAttribute(std::string_view name, const XmlNode* element, const XmlNode* style, double defaultValue,
                          const ConstantsTable& constants, double maximum);
/// The required form; above `maximum`: context + ": attribute <name> too big: ...".
double GetRequiredDoubleAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                  const ConstantsTable& constants, const std::string& context, double maximum);

// ---- The shared build context ---------------------------------------------------------------

/// Colour constants by name.
using ColourConstants = std::map<std::string, juce::Colour, std::less<>>;

/// The base of every GUI build context: the string, colour and number constants and the
/// substitution syntax. Derived contexts supply the connector lookups.
class BasicShared
{
public:
    BasicShared() = default;
    virtual ~BasicShared() = default;
    BasicShared(const BasicShared&) = delete;
    BasicShared& operator=(const BasicShared&) = delete;

    /// The object that owns the signals of that name; none in the base.
    virtual Signals* GetSignalsByName(const std::string& name);
    /// The object that owns the slots of that name; none in the base.
    virtual Slots* GetSlotsByName(const std::string& name);
    /// Expands the string constants in the current syntax; derived contexts may add more.
    virtual std::string SubstituteConstants(std::string_view text) const;

    /// The string constants expanded in the current syntax (dollar-brace when the flag is set,
    /// plain names otherwise).
    std::string ExpandConstants(std::string_view text) const;
    /// ExpandConstants, except that an unknown "${name}" reference stays as written.
    std::string ExpandKnownConstants(std::string_view text) const;
    /// The required attribute (element, then style) with the constants expanded; missing:
    /// (context + ": " when given) + "Attribute (<name>) required not defined".
    std::string GetRequiredAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                     const std::string& context) const;
    /// The optional form: the expanded text, or `defaultText` (not expanded) when absent.
    std::string GetAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                             const std::string& defaultText) const;

    /// Under the plain-name syntax a name inside another (or holding one) throws
    /// "Conflict in constant names (one is a substring of the other): <name> vs <existing> ";
    /// an existing name keeps its text with `keepExisting`, else throws
    /// "String constant <name> already exists !".
    void AddStringConstant(const std::string& name, const std::string& text, bool keepExisting);
    /// An existing name keeps its colour with `keepExisting`, else "Color constant <name> already exists !".
    void AddColorConstant(const std::string& name, juce::Colour colour, bool keepExisting);
    /// An existing name keeps its value with `keepExisting`, else "Double constant <name> already exists !".
    void AddDoubleConstant(const std::string& name, double value, bool keepExisting);

    /// True unless the number constant "IS_USING_PLAYLISTS" exists with a value other than 1.
    bool IsUsingPlaylists() const;

    /// The "signal"/"src" pair of the element (own attributes, constants expanded) and the
    /// object owning that signal; null when the element names neither. A half pair or an unknown
    /// source throws CException led by the element's name.
    Signals* ReadConnectorSource(const XmlNode* element, std::string& signalName, std::string& sourceName);
    /// The "dest"/"slot" pair, as ReadConnectorSource.
    Slots* ReadConnectorDestination(const XmlNode* element, std::string& slotName, std::string& destinationName);

    StringConstants mStringConstants;       ///< by name, byte order
    ColourConstants mColorConstants;        ///< by name
    ConstantsTable mDoubleConstants;        ///< the table every expression reads
    int32_t mSyntaxVersion = 1;             ///< set to 1 at construction
    bool mParsedConstantReferences = false; ///< true: "${name}" references; false: plain names
};

namespace XMLUtils
{
/// BasicShared::GetRequiredAttribute: the attribute (element, then style) with the string
/// constants expanded in the context's syntax; missing throws CException
/// (context + ": " when given) + "Attribute (<name>) required not defined".
inline std::string GetRequiredAttribute(const BasicShared& shared, std::string_view name, const XmlNode* element,
                                        const XmlNode* style, const std::string& context)
{
    return shared.GetRequiredAttribute(name, element, style, context);
}
/// Nothing for a found attribute; for none throws the required-attribute error at the
/// caller's source and line.
void CheckRequiredAttribute(const XmlAttribute* attribute, const char* sourceFile, int line, std::string_view name,
                            const std::string& context);
/// As above, at the location of the required-attribute reader (BasicShared::GetRequiredAttribute),
/// for a caller that reads the attribute's text its own way.
void CheckRequiredAttribute(const XmlAttribute* attribute, std::string_view name, const std::string& context);
} // namespace XMLUtils

/// The text of the string constant `name`; missing throws "String constant is missing : <name>".
const std::string& GetConstStringAlias(const BasicShared& shared, const std::string& name);

/// For each alias in name order: the string constant of that name must exist (else
/// "Constant <name> has not been defined in string constants") and takes the alias text
/// substituted over the constants as they stand.
void ApplyAliasesToConstants(const StringConstants& aliases, StringConstants& constants, bool syntaxVersion2);

// ---- Templates --------------------------------------------------------------------------------

/// One repetition of a "replace": its aliases and the element whose children it builds.
struct AliasSet
{
    StringConstants mAliases;
    const XmlNode* mTarget = nullptr;
};

/// The repetitions of an element's "replace" and "group" children, in order. Over
/// kMaxTemplateRepetitions sets throws CException naming the element.
std::vector<AliasSet> ReplaceNodeGetListOfAliasMap(const XmlNode* element, BasicShared& shared);

/// Applies each alias set to the constants (and, with `numeric`, defines the number constants
/// of the aliases that read as numbers) and calls `callback` for the target's children of that
/// name (every child when empty), except "replace" children.
void ForEachAliasedChild(const XmlNode* element, BasicShared& shared, std::string_view childName,
                         const std::function<void(const XmlNode*)>& callback, bool numeric);

/// One variable of a "for" element.
struct ForLoopVariable
{
    std::string mName;
    std::string mFrom;
    std::string mTo;
    std::string mCurrent; ///< empty before the first step
    bool mDescending = false;
    bool mInclusive = true;
    int32_t mStep = 1;
    bool mNumeric = false;
    std::vector<std::string> mValues; ///< an "in" list; empty for a range
    size_t mIndex = 0;

    /// One step: defines (first step) or overwrites the constant of the name; false, with the
    /// constants removed, when the loop has finished.
    bool Advance(BasicShared& shared, bool numeric);
};

/// One iteration of a "for" element: advances every variable (all of them, in order); false as
/// soon as one has finished, which ends the loop.
bool AdvanceForLoop(std::vector<ForLoopVariable>& variables, BasicShared& shared, bool numeric);

/// The variables of a "for" element: "src", "src2", ... with "from"/"to"/"inc" or "in", and an
/// optional "index". A step of 0 or below, a range whose step misses "to", an empty "in" list
/// or more than kMaxTemplateRepetitions iterations throw CException naming the element.
std::vector<ForLoopVariable> ParseForLoopVariables(const XmlNode* forElement, BasicShared& shared);

/// The element (or the first of its subtree, depth first) whose "title", expanded and cut
/// before its first ':', equals `title`; null for none or a null element.
const XmlNode* FindNodeByTitle(const XmlNode* element, std::string_view title, const BasicShared& shared);
/// Every element of the subtree with that name, the element itself first.
std::vector<const XmlNode*> FindNodesByName(const XmlNode* element, std::string_view name);

/// Where a component is defined.
struct ComponentDefinitionLocation
{
    const XmlNode* mNode = nullptr; ///< null when not found
    std::string mFileName;
    StringConstants mLoopValues; ///< loop variable to its value where the node was found
};

/// Searches folder + fileName (and, with `searchIncludedFiles`, the "xmlfile_component"
/// includes: the direct ones before the ones they include) for the component titled `title`.
/// `document` holds the last file loaded. A file that does not load gives an empty location
/// (logged when broken); a cycle, an absolute include or one that leaves the folder is skipped
/// with a "gui" warning.
ComponentDefinitionLocation FindComponentDefinition(const std::string& folder, const std::string& fileName,
                                                    std::string_view title, std::string_view containerName,
                                                    std::unique_ptr<XmlDocument>& document, BasicShared& shared,
                                                    bool skipOwnSearch, bool searchIncludedFiles);

// ---- Boolean expressions ------------------------------------------------------------------------

/// "0"/"false" false, "1"/"true" true; any other text is expanded with the string constants
/// (syntax per the flag) and evaluated over the variables: non-zero is true.
bool ReadBoolExpression(const XmlAttribute* attribute, std::string_view contextName, const ConstantsTable& variables,
                        const StringConstants& constants, bool syntaxVersion2);

} // namespace Corvane::JuceCorvaneLib
