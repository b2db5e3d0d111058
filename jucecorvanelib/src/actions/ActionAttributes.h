#pragma once

// How the actions of a GUI document read their element: an attribute is looked up on the
// element, then (for the readers built with a style) on the predefined style the element names.
// Strings have the string constants expanded, numbers are expressions over the number
// constants, plain integers are decimal text (0 for text that is no number). Errors are
// CException located at "actions/<class>" and the line.

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <limits>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ActionAttributes
{
public:
    /// `withStyle`: attributes missing on the element come from its "predefined-style".
    ActionAttributes(const XmlNode* element, const DeclarativeUI::SShared& shared, bool withStyle = false);

    const XmlNode* GetElement() const noexcept { return mElement; }
    const XmlNode* GetStyle() const noexcept { return mStyle; }
    bool Has(std::string_view name) const;

    /// The text with the string constants expanded; `defaultText` when absent.
    std::string Text(std::string_view name, const std::string& defaultText = {}) const;
    /// The text as written; `defaultText` when absent.
    std::string RawText(std::string_view name, const std::string& defaultText = {}) const;
    /// The expanded text; absent throws "Attribute (<name>) required not defined".
    std::string Required(std::string_view name) const;
    /// As Required; the error is located at "actions/<actionClass>" and `line`, the caller's.
    std::string Required(std::string_view name, const char* actionClass, int line) const;
    /// As Required; the error is located at `location` (a whole source location) and `line`.
    std::string RequiredAt(std::string_view name, const char* location, int line) const;
    /// "0", "false", "1" or "true"; `defaultValue` when absent.
    bool Flag(std::string_view name, bool defaultValue) const;
    /// As Flag; the text may also name a constant.
    bool FlagOrConstant(std::string_view name, bool defaultValue) const;
    /// Decimal text, 0 when it is no number; `defaultValue` when absent.
    std::int32_t PlainInt(std::string_view name, std::int32_t defaultValue) const;
    /// The expression over the number constants; `defaultValue` when absent.
    double Number(std::string_view name, double defaultValue) const;
    /// Number truncated toward zero; above `maximum` it throws
    /// "attribute <name> too big: <value> (max <maximum>)", below the int range it saturates.
    std::int32_t Int(std::string_view name, std::int32_t defaultValue,
                     std::int32_t maximum = std::numeric_limits<std::int32_t>::max()) const;
    /// The built component named by the attribute (constants expanded); null when the attribute
    /// is absent or no component has that name.
    DeclarativeUI::SmartComponent* Component(std::string_view name) const;
    /// The built component the required attribute names; a missing attribute, or an unknown name
    /// (thrown as `unknownPrefix` + the name), is located at "actions/<actionClass>" and `line`.
    DeclarativeUI::SmartComponent& RequiredComponent(std::string_view name, const std::string& unknownPrefix,
                                                     const char* actionClass, int line) const;

private:
    const XmlNode* mElement;
    const XmlNode* mStyle = nullptr;
    const DeclarativeUI::SShared& mShared;
};

/// Calls `visit` with each child element of `element` named `tag`, as they stand (no template
/// expansion), in document order.
void ForEachChildNamed(const XmlNode* element, std::string_view tag, const std::function<void(const XmlNode*)>& visit);

/// The pieces of a list text between its separators: an empty text gives none, a trailing
/// separator adds nothing, two separators in a row (or a leading one) give an empty piece.
std::vector<std::string> SplitPieces(std::string_view text, char separator);

/// Decimal text as the plain integer attributes read it: 0 for text that is no number.
std::int32_t DecimalOrZero(std::string_view text);

/// The leading decimal integer of `text` (as atoi: blanks, sign, digits); 0 without one.
std::int32_t LeadingInt(std::string_view text);
/// The leading decimal number of `text` (as atof); 0 without one.
float LeadingFloat(std::string_view text);

/// The ids an element binds: its parameter list, else its main parameter when it has one.
std::vector<std::int32_t> BoundParamIds(const DeclarativeUI::ParametersAttributes& parameters);

/// The position of `paramId` in `ids`; -1 when it is not there.
int PositionOfId(const std::vector<std::int32_t>& ids, std::int32_t paramId);

/// Throws CException with `message`, located at "actions/<actionClass>" and `line`.
[[noreturn]] void ThrowActionError(const std::string& message, const char* actionClass, int line);

} // namespace Corvane::JuceCorvaneLib
