#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

namespace Corvane::JuceCorvaneLib
{

/// Largest library JSON file read; a larger one counts as invalid.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 32u * 1024u * 1024u;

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
    /// is too large, does not parse or does not decode is logged; `record` then keeps its value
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
            document = nlohmann::json::parse(in);
            in.close();
            T decoded = record;
            from_json(document, decoded);
            record = std::move(decoded);
        }
        catch (const std::exception&)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "[INVALID JSON] The json file is not valid ", path);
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
