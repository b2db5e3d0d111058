#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

namespace Corvane::JuceCorvaneLib
{

/// Largest library JSON file read; a larger one counts as invalid.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 32u * 1024u * 1024u;
/// Deepest nesting of arrays and objects, and most values (keys, scalars, arrays, objects) a
/// library JSON file may hold. A playlist or tag file is a few levels deep and holds a few
/// values per preset; the caps keep the tree of any file under the size cap to tens of MB.
inline constexpr int kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonValues = 500000;

/// nlohmann::json::parse of `in`, stopped (std::runtime_error) at the first value nested
/// deeper than kMaxJsonDepth or past kMaxJsonValues, so that no file costs more to open
/// than those caps allow.
inline nlohmann::json ParseBoundedJson(std::istream& in)
{
    std::size_t values = 0;
    const nlohmann::json::parser_callback_t bound =
        [&values](int depth, nlohmann::json::parse_event_t event, nlohmann::json&)
    {
        if (depth > kMaxJsonDepth)
            throw std::runtime_error("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        if (event != nlohmann::json::parse_event_t::object_end && event != nlohmann::json::parse_event_t::array_end &&
            ++values > kMaxJsonValues)
            throw std::runtime_error("JSON holds more than " + std::to_string(kMaxJsonValues) + " values");
        return true;
    };
    return nlohmann::json::parse(in, bound);
}

/// A library file holding one record of type T as JSON beside the preset database, with the
/// rows it mirrors. T is encoded by `to_json` / `from_json` found next to it. Short-lived:
/// construct (reads the file), change, UpdateDatabase, write when that succeeded, destroy.
template <typename T>
class JsonFile
{
public:
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    /// With `withDatabase`, the rows first; the file is written only when they were committed.
    virtual bool Save(bool withDatabase)
    {
        if (withDatabase && !UpdateDatabase())
            return false;
        return SerializeJsonFile(mPath, data);
    }
    /// Rewrites the record's link rows in one transaction; true when committed.
    virtual bool UpdateDatabase() = 0;

    /// Fills `document` and `record` from the file; nothing when it does not exist. A file that
    /// is too large, passes the caps of ParseBoundedJson, does not parse or does not decode is
    /// logged; `record` then keeps its value
    /// (and `document` is set when only the decoding failed).
    static void ParseJsonFile(const std::string& path, nlohmann::json& document, T& record)
    {
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            return;
        try
        {
            const std::uintmax_t size = std::filesystem::file_size(path);
            if (size > kMaxJsonFileBytes)
                throw std::runtime_error("file too large");
            std::ifstream in(path, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot open the file");
            document = ParseBoundedJson(in);
            in.close();
            T decoded = record;
            from_json(document, decoded);
            record = std::move(decoded);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "[INVALID JSON] The json file is not valid ", path, " ",
                                    e.what());
        }
    }

    /// Writes `record` compact (keys in byte order) through a temporary file, creating missing
    /// folders; the old file survives any failure. Logged, never thrown.
    static bool SerializeJsonFile(const std::string& path, const T& record)
    {
        try
        {
            nlohmann::json document;
            to_json(document, record);
            const std::string text = document.dump();
            const std::filesystem::path parent = std::filesystem::path(path).parent_path();
            std::error_code error;
            if (!parent.empty() && !std::filesystem::exists(parent, error))
                std::filesystem::create_directories(parent);
            if (!WriteFileAtomically(path, text))
                throw std::runtime_error("the file could not be written");
            return true;
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "[INVALID JSON] The json data is not valid ", path, " ",
                                    e.what());
            return false;
        }
    }

    /// The file's stem.
    const std::string& GetName() const noexcept { return mName; }
    /// The file's full path, lexically normalised, "/" separators.
    const std::string& GetPath() const noexcept { return mPath; }

    /// The document as last read; null when none was read or it did not parse.
    nlohmann::json document;
    /// The record.
    T data{};

protected:
    JsonFile(PresetBrowserModel& model, const std::filesystem::path& path)
        : mModel(model), mName(path.stem().string()), mPath(path.lexically_normal().generic_string())
    {
    }
    /// Reads the file into the record (the derived constructor calls it once its path is set).
    void Read() { ParseJsonFile(mPath, document, data); }

    PresetBrowserModel& mModel;
    std::string mName;
    std::string mPath;
};

} // namespace Corvane::JuceCorvaneLib
