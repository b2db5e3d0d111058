/*
 * Turns a PresetPack into JSON and back, and reads or writes it as a file through JsonFile. The
 * conversions sit in the struct's own namespace because nlohmann::json finds them by
 * argument-dependent lookup.
 */
#include "jucecorvanelib/src/SoundStore/PackInfoFile.h"

#include "jucecorvanelib/src/PresetBrowser/JsonFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace JsonData
{
void to_json(nlohmann::json& json, const PresetPack& pack)
{
    json = nlohmann::json{{"version", pack.version}, {"is_preview", pack.is_preview}};
}

void from_json(const nlohmann::json& json, PresetPack& pack)
{
    // get_to throws on a value of the wrong type, so decoding goes into a copy and a failure
    // leaves the pack untouched. An absent key keeps the caller's value.
    PresetPack read = pack;
    if (json.contains("version"))
        json.at("version").get_to(read.version);
    if (json.contains("is_preview"))
        json.at("is_preview").get_to(read.is_preview);
    pack = std::move(read);
}
} // namespace JsonData

bool ReadPackInfoFile(const std::filesystem::path& file, JsonData::PresetPack& out)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    nlohmann::json document;
    JsonData::PresetPack read = out;
    JsonFile<JsonData::PresetPack>::ParseJsonFile(file.string(), document, read);
    if (document.is_null() || !document.is_object())
        return false;
    // A decoding failure leaves `read` as it was and is logged by the reader.
    out = read;
    return true;
}

bool WritePackInfoFile(const std::filesystem::path& file, const JsonData::PresetPack& pack)
{
    return JsonFile<JsonData::PresetPack>::SerializeJsonFile(file.string(), pack);
}

} // namespace Corvane::JuceCorvaneLib
