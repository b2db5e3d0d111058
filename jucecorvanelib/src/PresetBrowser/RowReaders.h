#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Row readers for Database::execute; each takes its target as the context.

/// Appends the first column of each row (a NULL first column adds nothing). Context: vector<string>.
int CollectFirstColumn(void* context, int columns, char** texts, char** names);

/// Target of CollectAllColumns: the texts and the column count fixed by the first row.
struct AllColumns
{
    std::vector<std::string> texts;
    int columnCount = -1;
};
/// Appends every non-NULL column; the first row's column count bounds later rows.
int CollectAllColumns(void* context, int columns, char** texts, char** names);

/// A one-column row's text replaces the target (the last row wins). Context: string.
int ReadSingleText(void* context, int columns, char** texts, char** names);

/// A one-column row read as an unsigned decimal number (the last row wins); a text that is no
/// number throws, which the database reports. Context: uint64_t.
int ReadSingleUnsigned(void* context, int columns, char** texts, char** names);

/// A row (name, category) with both columns appends the name to its category's list.
/// Context: map<string, vector<string>>.
int CollectCharacteristic(void* context, int columns, char** texts, char** names);

/// One written form of a path for storing and comparing: canonical (`strict`, every component
/// must exist) or weakly canonical, forward slashes, an upper-case drive letter. A path that
/// cannot be resolved is returned in the same form, unresolved. Never throws.
std::string PathToGenericString(const std::string& path, bool strict);

} // namespace Corvane::JuceCorvaneLib
