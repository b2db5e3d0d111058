#pragma once

// The Hunspell spell checker of the sound-design tools: loading it from the resources, the
// misspelled-word scan of a text, and the comment spell check of the validator.

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace Corvane
{
class Resources;
}

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

struct HunspellDeleter
{
    void operator()(Hunspell* checker) const noexcept;
};
/// A loaded spell checker; empty when the dictionaries were not found.
using SpellChecker = std::unique_ptr<Hunspell, HunspellDeleter>;

/// The dictionary files, looked up in the resources.
inline constexpr const char* kSpellAffixFile = "dictionary/en_US.aff";
inline constexpr const char* kSpellDictionaryFile = "dictionary/en_US.dic";
/// The maker's own words, added to the dictionary when present.
inline constexpr const char* kSpellExtraWordsFile = "dictionary/en_US_corvane.dic";

/// One character of these is dropped from the end of a word before it is checked.
inline constexpr std::string_view kSpellingEndPunctuation = "?,;:!+&-;.";

/// The checker of the affix and dictionary files found through `resources`, with the maker's
/// word list added; none when the affix or the dictionary file is missing.
SpellChecker LoadSpellChecker(Resources& resources);
/// The same through the process's resource lookup.
SpellChecker LoadSpellChecker();

/// A word the checker rejects, with its suggestions in the checker's order.
struct MisspelledWord
{
    std::string word;
    std::vector<std::string> suggestions;
};

/// Every blank-separated word of `text` (one final punctuation character dropped) that the
/// checker rejects, in text order.
std::vector<MisspelledWord> CollectMisspelledWords(Hunspell& checker, std::istream& text);

/// The words of one token of a comment: one final punctuation character and a pair of
/// brackets or quotes around it dropped, split once at an inner "/". `token` is shortened.
void SplitSpellingToken(std::string_view& token, std::vector<std::string>& words);

/// Appends an entry per doubtful word of `text` ("word", or "word -> (a, b)" with the
/// checker's suggestions); true when it appended any.
bool CollectMisspellings(std::istream& text, Hunspell& checker, std::vector<std::string>& entries);

/// 44 for every doubtful word of the preset's comment (presets of instruments 16 and 18 are
/// not checked).
void CheckCommentSpelling(PresetValidationReport& warnings, const PresetData& preset, Hunspell& checker);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
