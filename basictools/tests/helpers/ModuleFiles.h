#pragma once

// What a test can see of a built shared library from outside: the symbols it exports and
// whether this process has it mapped.

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace Corvane::test
{

/// The defined dynamic symbols of the library at `path` (global, weak or unique), as readelf
/// lists them; empty when readelf cannot be run.
inline std::set<std::string> ExportedSymbols(const std::string& path)
{
    std::string output;
    if (FILE* pipe = popen(("readelf --dyn-syms -W '" + path + "'").c_str(), "r"))
    {
        char buffer[4096];
        while (size_t count = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        pclose(pipe);
    }
    std::istringstream table(output);
    std::set<std::string> exported;
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string number, value, size, type, bind, visibility, index, name;
        if (!(fields >> number >> value >> size >> type >> bind >> visibility >> index >> name))
            continue;
        if (number.back() == ':' && index != "UND" && index != "Ndx" && (bind == "GLOBAL" || bind == "WEAK" || bind == "UNIQUE"))
            exported.insert(name);
    }
    return exported;
}

/// True while this process maps the file at `path`.
inline bool IsMapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos)
            return true;
    return false;
}

} // namespace Corvane::test
