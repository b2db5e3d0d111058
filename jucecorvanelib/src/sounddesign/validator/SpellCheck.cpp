/*
 * Loads a Hunspell checker from resource files and scans blank-separated text with it in two ways.
 * One scan returns rejected words with their suggestions as structures; the other first splits
 * each token and formats every rejected word as a text entry. The preset comment check feeds the
 * second scan and files each entry as a warning. The checker passes to the caller as an owning
 * pointer that may be empty, so it must be tested before it is dereferenced for a scan.
 */
#include "jucecorvanelib/src/sounddesign/validator/SpellCheck.h"

#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include "basictools/common/StringUtils.h"
#include "basictools/resources/Resources.h"

#include <hunspell.hxx>

#include <sstream>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

namespace
{

constexpr std::int32_t kUncheckedInstruments[] = {16, 18};

/// The full path of a resource file, or "" when it is not found.
std::string FindResourceFile(Resources& resources, const std::string& name)
{
    // The lookup fills in the folder, which is joined to the name with no separator added between
    // them.
    std::string folder;
    return resources.FindFile(name, folder) ? folder + name : std::string();
}

bool EndsWithPunctuation(std::string_view word)
{
    return !word.empty() && kSpellingEndPunctuation.find(word.back()) != std::string_view::npos;
}

} // namespace

void HunspellDeleter::operator()(Hunspell* checker) const noexcept
{
    // The deletion stands here because the header only forward-declares Hunspell, and deleting
    // needs the complete type.
    delete checker;
}

SpellChecker LoadSpellChecker(Resources& resources)
{
    // All three are looked up first, so the lookup reports each file it could not find.
    const std::string affix = FindResourceFile(resources, kSpellAffixFile);
    const std::string dictionary = FindResourceFile(resources, kSpellDictionaryFile);
    const std::string extra = FindResourceFile(resources, kSpellExtraWordsFile);
    if (affix.empty() || dictionary.empty())
        return {};
    SpellChecker checker(new Hunspell(affix.c_str(), dictionary.c_str()));
    if (!extra.empty())
        checker->add_dic(extra.c_str());
    return checker;
}

SpellChecker LoadSpellChecker()
{
    return LoadSpellChecker(Resources::GetInstance());
}

std::vector<MisspelledWord> CollectMisspelledWords(Hunspell& checker, std::istream& text)
{
    std::vector<MisspelledWord> result;
    std::string word;
    while (text >> word)
    {
        // Only one character goes: "wait..." is checked as "wait..".
        if (EndsWithPunctuation(word))
            word.pop_back();
        if (!checker.spell(word))
            result.push_back({word, checker.suggest(word)});
    }
    return result;
}

void SplitSpellingToken(std::string_view& token, std::vector<std::string>& words)
{
    words.clear();
    // The punctuation goes first so that a closing bracket before it becomes the last character:
    // "(pad)." turns into "(pad)" and then "pad". In "(pad.)" the inner dot stays.
    if (EndsWithPunctuation(token))
        token.remove_suffix(1);
    // A lone quote would match as both opening and closing character, and size() - 2 would wrap
    // around.
    if (token.size() >= 2)
    {
        static constexpr std::pair<char, char> kPairs[] = {{'(', ')'}, {'[', ']'}, {'"', '"'}, {'\'', '\''}};
        for (const auto& [open, close] : kPairs)
            if (token.front() == open && token.back() == close)
            {
                token = token.substr(1, token.size() - 2);
                break;
            }
    }
    if (token.size() >= 2)
    {
        // Only the first slash splits: "a/b/c" gives "a" and "b/c". A first slash at either end
        // leaves the token whole.
        const std::size_t slash = token.find('/');
        if (slash != std::string_view::npos && slash != 0 && slash != token.size() - 1)
        {
            words.emplace_back(token.substr(0, slash));
            words.emplace_back(token.substr(slash + 1));
            return;
        }
    }
    words.emplace_back(token);
}

bool CollectMisspellings(std::istream& text, Hunspell& checker, std::vector<std::string>& entries)
{
    // The caller's list may already hold entries, so growth is measured instead of testing for
    // emptiness.
    const std::size_t before = entries.size();
    std::string token;
    std::vector<std::string> words;
    while (text >> token)
    {
        std::string_view rest = token;
        SplitSpellingToken(rest, words);
        for (const std::string& word : words)
        {
            if (checker.spell(word))
                continue;
            std::string entry = word;
            if (const std::vector<std::string> suggestions = checker.suggest(word); !suggestions.empty())
                entry += " -> (" + stlutils::join(", ", suggestions.begin(), suggestions.end()) + ")";
            entries.push_back(std::move(entry));
        }
    }
    return entries.size() > before;
}

void CheckCommentSpelling(PresetValidationReport& warnings, const PresetData& preset, Hunspell& checker)
{
    for (const std::int32_t instrument : kUncheckedInstruments)
        if (preset.id.instrumentId == instrument)
            return;
    const std::string prefix = preset.id.name + ": ";
    std::istringstream comment(preset.id.comment);
    std::vector<std::string> entries;
    CollectMisspellings(comment, checker, entries);
    for (const std::string& entry : entries)
        warnings.AddIssueForPreset(kIssueCommentSpelling, prefix + entry, preset);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
