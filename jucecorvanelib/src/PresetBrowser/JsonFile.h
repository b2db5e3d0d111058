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

/// Counts the values and nesting of a JSON text as nlohmann's reader goes through it, and
/// stops the reading at the first value past kMaxJsonDepth or kMaxJsonValues. Kept to
/// counting: nlohmann's parser callback rescans every object as it ends, which makes many small
/// objects cost quadratic time.
class JsonBoundsCounter
{
public:
    using Json = nlohmann::json;

    /// Why the text was refused; empty when it passed (or did not parse).
    const std::string& Refusal() const noexcept { return mRefusal; }

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool string(Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool key(Json::string_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    /// A value, key or container start inside `mOpen` containers.
    bool Value()
    {
        if (mOpen > kMaxJsonDepth)
            mRefusal = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        else if (++mValues > kMaxJsonValues)
            mRefusal = "JSON holds more than " + std::to_string(kMaxJsonValues) + " values";
        return mRefusal.empty();
    }
    bool Open()
    {
        if (!Value())
            return false;
        ++mOpen;
        return true;
    }
    bool Close()
    {
        --mOpen;
        return true;
    }

    int mOpen = 0;
    std::size_t mValues = 0;
    std::string mRefusal;
};

/// The JSON of `in` (a stream that can seek back), refused (std::runtime_error) when a value
/// is nested deeper than kMaxJsonDepth or passes kMaxJsonValues, so that no file costs more to
/// open than those caps allow. Both passes take time linear in the text and neither holds it
/// whole; a malformed text raises nlohmann's parse error.
inline nlohmann::json ParseBoundedJson(std::istream& in)
{
    const std::istream::pos_type start = in.tellg();
    JsonBoundsCounter counter;
    nlohmann::json::sax_parse(in, &counter);
    if (!counter.Refusal().empty())
        throw std::runtime_error(counter.Refusal());
    in.clear();
    if (start == std::istream::pos_type(-1) || !in.seekg(start))
        throw std::runtime_error("the JSON stream cannot be read a second time");
    return nlohmann::json::parse(in);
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
