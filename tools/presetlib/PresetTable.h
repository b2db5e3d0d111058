#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Tools::PresetLibrary
{

/// What the table may say about one parameter of the instrument description.
struct TableParameter
{
    std::string name;               ///< The description's name, the key of a preset's values.
    float defaultValue = 0.0f;      ///< Normalised.
    std::vector<std::string> items; ///< Item texts of a list parameter; empty otherwise.
    bool savedInPreset = true;
};

/// The parameters by the names a row may use: the description's name and its display name.
using ParameterLookup = std::map<std::string, const TableParameter*>;

/// One preset of the table.
struct TableRow
{
    int row = 0; ///< Line of the table, the header being line 1.
    std::string bank;
    std::string name;
    std::string type;
    std::string style;
    std::string designer;
    std::string comment;
    int featured = 0;                    ///< Position in the featured list, 0 when not featured.
    std::string song;                    ///< Song of the factory playlist, empty when none.
    std::map<std::string, float> values; ///< Description name to normalised value, as the row sets them.
};

/// A row that cannot become a preset: its line and the reason.
struct TableError
{
    int row = 0;
    std::string reason;
};

/// The columns of a table, in this order, named by its first line.
inline constexpr const char* kTableHeader = "bank,name,type,style,designer,comment,featured,song,values";

/// Reads a preset table: comma-separated fields (a field in double quotes may hold commas and
/// doubled quotes), one preset a line after the header. The "values" field lists
/// "Parameter=Value" pairs separated by ';', a parameter named as the description names it or by
/// its display name, a value given as an item text of a list parameter or as a normalised number
/// (0 to 1), never the parameter's default. Blank lines are skipped. The first error ends the
/// reading.
std::optional<std::vector<TableRow>> ReadPresetTable(const std::string& text, const ParameterLookup& parameters,
                                                     TableError& error);

} // namespace Corvane::Tools::PresetLibrary
