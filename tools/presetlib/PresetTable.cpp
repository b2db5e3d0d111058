#include "tools/presetlib/PresetTable.h"

#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

namespace Corvane::Tools::PresetLibrary
{
namespace
{

/// Splits one line into its fields; none when a quote is left open or stray text follows one.
std::optional<std::vector<std::string>> SplitCsvLine(const std::string& line, std::string& reason)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool afterQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (quoted)
        {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += '"', ++i;
            else
                quoted = false, afterQuote = true;
        }
        else if (c == ',')
        {
            fields.emplace_back();
            afterQuote = false;
        }
        else if (c == '"' && fields.back().empty() && !afterQuote)
        {
            quoted = true;
        }
        else if (afterQuote || c == '"')
        {
            reason = "a quoted field must end at its closing quote";
            return std::nullopt;
        }
        else
        {
            fields.back() += c;
        }
    }
    if (quoted)
    {
        reason = "a quote is not closed";
        return std::nullopt;
    }
    return fields;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<float> ParseNormalised(const std::string& text)
{
    float value = 0.0f;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || !(value >= 0.0f && value <= 1.0f))
        return std::nullopt;
    return value;
}

/// The normalised value of an item text or a number; none when it is neither.
std::optional<float> ParseValue(const TableParameter& parameter, const std::string& text)
{
    const auto item = std::find(parameter.items.begin(), parameter.items.end(), text);
    if (item != parameter.items.end())
    {
        const std::size_t last = parameter.items.size() - 1;
        return last == 0 ? 0.0f : static_cast<float>(item - parameter.items.begin()) / static_cast<float>(last);
    }
    return ParseNormalised(text);
}

bool ParseValues(const std::string& text, const ParameterLookup& parameters, TableRow& row, std::string& reason)
{
    std::istringstream list(text);
    for (std::string pair; std::getline(list, pair, ';');)
    {
        pair = Trim(pair);
        if (pair.empty())
            continue;
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
        {
            reason = "\"" + pair + "\" is not Parameter=Value";
            return false;
        }
        const std::string name = Trim(pair.substr(0, equals));
        const std::string value = Trim(pair.substr(equals + 1));
        const auto found = parameters.find(name);
        if (found == parameters.end())
        {
            reason = "unknown parameter \"" + name + "\"";
            return false;
        }
        const TableParameter& parameter = *found->second;
        if (!parameter.savedInPreset)
        {
            reason = "parameter \"" + name + "\" is not saved in presets";
            return false;
        }
        const std::optional<float> normalised = ParseValue(parameter, value);
        if (!normalised)
        {
            reason = "value \"" + value + "\" of \"" + name + "\" is neither one of its items nor a number from 0 to 1";
            return false;
        }
        // The table holds what differs from the defaults: an entry equal to one is a mistake.
        if (*normalised == parameter.defaultValue)
        {
            reason = "\"" + name + "=" + value + "\" is the default of \"" + name + "\"";
            return false;
        }
        if (!row.values.emplace(parameter.name, *normalised).second)
        {
            reason = "parameter \"" + name + "\" is set twice";
            return false;
        }
    }
    return true;
}

bool CheckTaxonomy(const TableRow& row, std::string& reason)
{
    const JuceCorvaneLib::TypeSubtypeMap& types = JuceCorvaneLib::InstrumentTypeSubtypes();
    const auto type = types.find(row.type);
    if (type == types.end())
    {
        reason = "unknown type \"" + row.type + "\"";
        return false;
    }
    if (!row.style.empty() && std::find(type->second.begin(), type->second.end(), row.style) == type->second.end())
    {
        reason = "style \"" + row.style + "\" is not one of type \"" + row.type + "\"";
        return false;
    }
    return true;
}

std::optional<TableRow> ParseRow(const std::vector<std::string>& fields, const ParameterLookup& parameters,
                                 std::string& reason)
{
    TableRow row;
    row.bank = Trim(fields[0]);
    row.name = Trim(fields[1]);
    row.type = Trim(fields[2]);
    row.style = Trim(fields[3]);
    row.designer = Trim(fields[4]);
    row.comment = Trim(fields[5]);
    row.song = Trim(fields[7]);
    for (const auto& [what, text] : {std::pair{"bank", row.bank}, {"name", row.name}, {"song", row.song}})
        if ((!text.empty() || std::string_view(what) != "song") && !IsSafePathComponent(text))
        {
            reason = std::string(what) + " \"" + text + "\" cannot be a file name";
            return std::nullopt;
        }
    if (row.designer.empty())
    {
        reason = "designer is empty";
        return std::nullopt;
    }
    if (!CheckTaxonomy(row, reason))
        return std::nullopt;
    if (const std::string featured = Trim(fields[6]); !featured.empty())
    {
        const auto [end, failure] = std::from_chars(featured.data(), featured.data() + featured.size(), row.featured);
        if (failure != std::errc() || end != featured.data() + featured.size() || row.featured < 1)
        {
            reason = "featured \"" + featured + "\" is not a position from 1";
            return std::nullopt;
        }
    }
    if (!ParseValues(fields[8], parameters, row, reason))
        return std::nullopt;
    return row;
}

} // namespace

std::optional<std::vector<TableRow>> ReadPresetTable(const std::string& text, const ParameterLookup& parameters,
                                                     TableError& error)
{
    const auto fail = [&](int row, std::string reason) {
        error = {row, std::move(reason)};
        return std::nullopt;
    };
    std::vector<TableRow> rows;
    std::set<std::pair<std::string, std::string>> presets;
    std::set<int> featured;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1)
        {
            if (line != kTableHeader)
                return fail(number, std::string("the header must be \"") + kTableHeader + "\"");
            continue;
        }
        if (Trim(line).empty())
            continue;
        std::string reason;
        const std::optional<std::vector<std::string>> fields = SplitCsvLine(line, reason);
        if (!fields)
            return fail(number, reason);
        if (fields->size() != 9)
            return fail(number, "expected 9 fields, found " + std::to_string(fields->size()));
        std::optional<TableRow> row = ParseRow(*fields, parameters, reason);
        if (!row)
            return fail(number, reason);
        if (!presets.emplace(row->bank, row->name).second)
            return fail(number, "preset \"" + row->name + "\" is already in bank \"" + row->bank + "\"");
        if (row->featured != 0 && !featured.insert(row->featured).second)
            return fail(number, "featured position " + std::to_string(row->featured) + " is taken");
        row->row = number;
        rows.push_back(std::move(*row));
    }
    if (number == 0)
        return fail(1, "the table is empty");
    if (!featured.empty() && *featured.rbegin() != static_cast<int>(featured.size()))
        return fail(number, "featured positions must run from 1 without gaps");
    return rows;
}

} // namespace Corvane::Tools::PresetLibrary
