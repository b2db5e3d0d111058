#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/Database.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib::Testing
{

/// Every column of every row, as texts ("NULL" for SQL NULL).
inline std::vector<std::vector<std::string>> Rows(Database& db, const SqlFragment& sql)
{
    std::vector<std::vector<std::string>> rows;
    db.execute(sql, [](void* ctx, int columns, char** texts, char**) {
        auto& out = *static_cast<std::vector<std::vector<std::string>>*>(ctx);
        out.emplace_back();
        for (int c = 0; c < columns; ++c)
            out.back().emplace_back(texts[c] ? texts[c] : "NULL");
        return 0;
    }, &rows);
    return rows;
}

/// The first column of the last row; empty when none.
inline std::string Single(Database& db, const SqlFragment& sql)
{
    const auto rows = Rows(db, sql);
    return rows.empty() || rows.back().empty() ? std::string() : rows.back().front();
}

inline std::int64_t Count(Database& db, const SqlFragment& sql)
{
    const std::string text = Single(db, sql);
    return text.empty() ? -1 : std::stoll(text);
}

} // namespace Corvane::JuceCorvaneLib::Testing
