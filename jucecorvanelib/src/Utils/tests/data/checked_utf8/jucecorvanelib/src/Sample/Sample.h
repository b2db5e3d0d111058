// Fixture of check_checked_utf8.sh (never compiled): each line ending in "planted" must be
// reported, no other line.
#pragma once

#include <string>
#include <vector>

struct Job
{
    std::string fileName;
    std::vector<std::string> items;
    int count = 0;
};
