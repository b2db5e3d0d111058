#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// The constant vocabulary that classifies presets. Texts compare byte by byte; maps are walked
/// in ascending key order; lists keep their given order. Two vocabularies exist, for instrument
/// and for effect presets; the instrument's category decides (IsEffectInstrument).

/// Type name to its subtypes.
using TypeSubtypeMap = std::map<std::string, std::vector<std::string>>;
/// Characteristic category name to its admitted values.
using CharacteristicCategoryMap = std::map<std::string, std::vector<std::string>>;

/// The variations of an instrument.
struct VariationInfo
{
    std::string parameterName;      ///< Preset parameter selecting the variation; may be empty.
    std::vector<std::string> names; ///< Variation names; a variation index indexes this list.
    bool listEachVariation = false; ///< Lists show one row per variation.
};

inline constexpr const char* kFactoryBankName = "Factory";
/// The preset library product's factory bank.
inline constexpr const char* kLibraryFactoryBankName = "Sonarium Factory";
inline constexpr const char* kVintageFactoryBankName = "Vintage Factory";

/// True for the bank named kFactoryBankName itself, the bank a user may not name, delete or
/// rename; the other factory banks of FactoryBanksFor do not count.
constexpr bool IsMainFactoryBank(std::string_view bank) noexcept
{
    return bank == kFactoryBankName;
}

/// The tables, built on first use and never changed.
const TypeSubtypeMap& InstrumentTypeSubtypes();
const TypeSubtypeMap& EffectTypeSubtypes();
/// Instrument types in the browser's display order.
const std::vector<std::string>& InstrumentTypeDisplayOrder();
const CharacteristicCategoryMap& InstrumentCharacteristicCategories();
const CharacteristicCategoryMap& EffectCharacteristicCategories();
const std::vector<std::string>& InstrumentFactoryBanks();
const std::vector<std::string>& EffectFactoryBanks();
/// The maker's other products whose instruments have factory banks of their own, in lookup
/// order (each list begins with kFactoryBankName); FactoryBanksFor consults it first.
const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>>& OwnFactoryBankLists();
/// An instrument's former folder name to its present display name with version. The other
/// products' entries are not shipped with this program, so the table is empty here.
const std::map<std::string, std::string>& RenamedInstruments();
const std::map<std::int32_t, VariationInfo>& InstrumentVariations();
/// Superseded instrument id to the id that replaces it.
const std::map<std::int32_t, std::int32_t>& SuccessorInstruments();

/// True when `instrumentId` has a row of category 9 (effects).
bool IsEffectInstrument(std::int32_t instrumentId) noexcept;
/// The product's kind, one value for the whole process (at start the category of the product's
/// own instrument); kind 9 means an effect. The browser and the plug-in controller both read it.
std::int32_t PluginKind() noexcept;
void SetPluginKind(std::int32_t kind) noexcept;
/// True when PluginKind() is 9: the product is an effect.
bool IsEffectPlugin() noexcept;
/// The vocabulary tables that apply to presets of `instrumentId`.
const TypeSubtypeMap& TypeSubtypesFor(std::int32_t instrumentId);
const CharacteristicCategoryMap& CharacteristicCategoriesFor(std::int32_t instrumentId);
const std::vector<std::string>& FactoryBanksFor(std::int32_t instrumentId);
/// True when `bank` is one of FactoryBanksFor(instrumentId).
bool IsFactoryBankName(std::int32_t instrumentId, std::string_view bank);

/// The first type, in key order, whose list holds `subtype`.
std::optional<std::string> FindTypeOfSubtype(const TypeSubtypeMap& types, std::string_view subtype);
/// The first category, in key order, whose list holds `value`.
std::optional<std::string> FindCategoryOfCharacteristic(const CharacteristicCategoryMap& categories,
                                                        std::string_view value);
/// The variation entry of exactly `instrumentId`, or nullptr.
const VariationInfo* FindVariationInfo(std::int32_t instrumentId);
/// The replacing instrument of exactly `instrumentId` (one step only).
std::optional<std::int32_t> FindSuccessorInstrument(std::int32_t instrumentId);
/// Variation index selected by a parameter value: the whole part of count x value, limited to
/// 0..count-1 (0 when there are no names).
std::int32_t VariationIndexFromValue(const VariationInfo& info, float value) noexcept;
/// The found types that stand in InstrumentTypeDisplayOrder, in its order.
std::vector<std::string> OrderTypesForDisplay(const std::vector<std::string>& foundTypes);

} // namespace Corvane::JuceCorvaneLib
