/*
 * Turns velocity-curve points into the XML text of a curve file and reads such a file back.
 * Numbers bypass the process locale in both directions, so a host that uses a decimal comma
 * changes nothing. Writing prints coordinates as they come; the clamp to 0..1 happens on reading.
 */
#include "jucecorvanelib/src/widgets/tessaro1/VelocityCurveFile.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <sstream>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/widgets/tessaro1/VelocityCurveFile";
constexpr const char* kPointElement = "velocity-curve-point";

/// "%f" of the value, whatever locale the host process runs in.
std::string FormatCoordinate(float value)
{
    // 64 bytes hold the longest finite float: a sign, 39 digits, the point and 6 decimals make 47
    // characters. A value of 1/3 comes out as "0.333333".
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

/// The "C" numeric locale, made once; strtof_l reads with it whatever the process locale is.
locale_t CNumericLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string VelocityCurveToText(const VelocityCurvePoints& points)
{
    XmlDom document;
    XmlNode* root = CreateXmlDeclaration(&document);
    for (const auto& [x, y] : points)
    {
        XmlNode* point = CreateXmlNode(document, kPointElement, root);
        AppendXmlAttribute(document, point, "x", FormatCoordinate(x));
        AppendXmlAttribute(document, point, "y", FormatCoordinate(y));
    }
    std::ostringstream text;
    PrintXmlNode(text, &document, 0);
    return text.str();
}

float ParseVelocityCurveCoordinate(std::string_view text)
{
    // strtof_l needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    // strtof_l sets errno on a range error but does not clear it, so a stale ERANGE would reject a
    // good number.
    errno = 0;
    const float value = strtof_l(begin, &end, CNumericLocale());
    if (end == begin)
        throw CException("Velocity curve file - not a number: \"" + copy + "\"", kLocation, __LINE__);
    if (errno == ERANGE)
        throw CException("Velocity curve file - number out of range: \"" + copy + "\"", kLocation, __LINE__);
    // Tested before the clamp, because fmax(0, NaN) returns 0 and would turn the value into 0
    // instead of 1.
    if (std::isnan(value))
        return 1.0f;
    return std::fmin(1.0f, std::fmax(0.0f, value));
}

std::optional<VelocityCurvePoints> ReadVelocityCurveFile(const std::filesystem::path& file)
{
    XmlDom document;
    std::string text;
    const XmlNode* root = LoadXmlRootNode(file.string(), document, text);
    if (root == nullptr)
        throw CException("Velocity curve file - cannot be read or has no rootnode", kLocation, __LINE__);
    VelocityCurvePoints points;
    for (const XmlNode* point = root->first_node(kPointElement); point != nullptr;
         point = point->next_sibling(kPointElement))
    {
        const XmlAttribute* x = point->first_attribute("x");
        const XmlAttribute* y = point->first_attribute("y");
        // One incomplete point discards those already read, while a rootnode without points gives
        // an empty list, not nullopt.
        if (x == nullptr || y == nullptr)
            return std::nullopt;
        points.emplace_back(ParseVelocityCurveCoordinate({x->value(), x->value_size()}),
                            ParseVelocityCurveCoordinate({y->value(), y->value_size()}));
    }
    return points;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
