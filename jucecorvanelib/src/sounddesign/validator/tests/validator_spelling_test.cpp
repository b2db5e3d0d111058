#include "jucecorvanelib/src/sounddesign/validator/SpellCheck.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <hunspell.hxx>

#include <filesystem>
#include <sstream>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager;

namespace
{

const std::string kDataDir = TESSARO_TEST_DATA_DIR;

/// The small test dictionary: warm, analog, pad, with, a, long, tail, bass, lead, bright.
Hunspell& SmallDictionary()
{
    static Hunspell checker((kDataDir + "/small.aff").c_str(), (kDataDir + "/small.dic").c_str());
    return checker;
}

std::vector<std::string> Misspellings(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> entries;
    const bool found = CollectMisspellings(stream, SmallDictionary(), entries);
    EXPECT_EQ(found, !entries.empty()) << text;
    return entries;
}

std::string OnlyWords(const std::vector<MisspelledWord>& words)
{
    std::string text;
    for (const MisspelledWord& word : words)
        text += "[" + word.word + "]";
    return text;
}

} // namespace

TEST(PresetValidatorSpelling, SplitTokens)
{
    struct Case
    {
        std::string token;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"Warm", {"Warm"}},
        {"(analog)", {"analog"}},
        {"pad,", {"pad"}},
        {"tail.", {"tail"}},
        {"bass/lead", {"bass", "lead"}},
        {"/lead", {"/lead"}},
        {"bass/", {"bass/"}},
        {"a/b/c", {"a", "b/c"}},
        {"\"quoted\"", {"quoted"}},
        {"'x'", {"x"}},
        {"[pad].", {"pad"}},
        {"((x))", {"(x)"}},
        {"(", {"("}},
        {"?", {""}},
        {"pad?!", {"pad?"}},
    };
    for (const Case& c : cases)
    {
        std::string_view token = c.token;
        std::vector<std::string> words{"left over"};
        SplitSpellingToken(token, words);
        EXPECT_EQ(words, c.words) << c.token;
    }
}

TEST(PresetValidatorSpelling, CommentEntries)
{
    EXPECT_TRUE(Misspellings("Warm (analog) pad, with a long tail.").empty());
    EXPECT_TRUE(Misspellings("bass/lead").empty());
    EXPECT_TRUE(Misspellings("").empty());
    EXPECT_EQ(Misspellings("/lead bass/"), (std::vector<std::string>{"/lead -> (lead)", "bass/ -> (bass)"}));
    EXPECT_EQ(Misspellings("warm bas/lead."), (std::vector<std::string>{"bas -> (bass)"}));
    EXPECT_EQ(Misspellings("pad qzxjv"), (std::vector<std::string>{"qzxjv"})); // no suggestion

    PresetData preset;
    preset.id.name = "Warm Pad";
    preset.id.instrumentId = 73;
    preset.id.comment = "Warm bas pad with qzxjv.";
    PresetValidationReport warnings;
    CheckCommentSpelling(warnings, preset, SmallDictionary());
    ASSERT_EQ(warnings.issues.count(44), 1u);
    std::vector<std::string> messages;
    for (const ValidationIssue& issue : warnings.issues.at(44))
        messages.push_back(issue.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"Warm Pad: bas -> (bass)", "Warm Pad: qzxjv"}));
    EXPECT_EQ(warnings.issues.at(44).front().preset.id.comment, preset.id.comment);

    for (const std::int32_t unchecked : {16, 18})
    {
        preset.id.instrumentId = unchecked;
        PresetValidationReport none;
        CheckCommentSpelling(none, preset, SmallDictionary());
        EXPECT_TRUE(none.issues.empty()) << unchecked;
    }
}

TEST(PresetValidatorSpelling, MisspelledWordScan)
{
    struct Case
    {
        std::string text;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"warm bas, pad.", "[bas]"},     // the comma is dropped, the correct word's full stop too
        {"bright pad?!", "[pad?]"},      // only the last character goes
        {"(lead bass", "[(lead]"},       // leading punctuation stays
        {"bass/lead", "[bass/lead]"},    // no split at "/"
        {"bas?", "[bas]"},                // every end character is dropped
        {"bas;", "[bas]"},
        {"bas:", "[bas]"},
        {"bas+", "[bas]"},
        {"bas&", "[bas]"},
        {"bas-", "[bas]"},
        {"bas!", "[bas]"},
        {"", ""},
        {"  \n\t ", ""},
    };
    for (const Case& c : cases)
    {
        std::istringstream text(c.text);
        EXPECT_EQ(OnlyWords(CollectMisspelledWords(SmallDictionary(), text)), c.words) << c.text;
    }
    std::istringstream text("warm bas");
    const std::vector<MisspelledWord> words = CollectMisspelledWords(SmallDictionary(), text);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].suggestions, (std::vector<std::string>{"bass"}));
}

#ifdef TESSARO_SYSTEM_DICTIONARY_DIR
TEST(PresetValidatorSpelling, AmericanEnglishDictionary)
{
    const std::string dir = TESSARO_SYSTEM_DICTIONARY_DIR;
    Hunspell checker((dir + "/en_US.aff").c_str(), (dir + "/en_US.dic").c_str());
    std::istringstream correct("Warm analog pad, with a long tail and a bright attack.");
    EXPECT_TRUE(CollectMisspelledWords(checker, correct).empty());

    std::istringstream wrong("A wram pad.");
    const std::vector<MisspelledWord> words = CollectMisspelledWords(checker, wrong);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].word, "wram");
    EXPECT_NE(std::find(words[0].suggestions.begin(), words[0].suggestions.end(), "warm"), words[0].suggestions.end());
}
#endif

TEST(PresetValidatorSpelling, LoaderFindsTheDictionaries)
{
    TempTree tree;
    Corvane::Resources resources(tree.Path("module/strikefront.so"));
    resources.SetResourcesFolder(tree.MakeDir("resources"));
    const std::filesystem::path dictionary = tree.MakeDir("resources/dictionary");
    std::filesystem::copy_file(kDataDir + "/small.aff", dictionary / "en_US.aff");
    {
        Corvane::LogCapture log({"description"});
        EXPECT_EQ(LoadSpellChecker(resources), nullptr); // the affix file alone
        EXPECT_TRUE(log.Contains("[CONF] File not found on ")) << "the dictionary";
        EXPECT_TRUE(log.Contains("dictionary/en_US_corvane.dic")) << "the word list is looked up as well";
    }

    std::filesystem::copy_file(kDataDir + "/small.dic", dictionary / "en_US.dic");
    SpellChecker plain = LoadSpellChecker(resources);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->spell(std::string("bass")));
    EXPECT_FALSE(plain->spell(std::string("Tessaro")));

    // The maker's word list of the bundle.
    const std::filesystem::path ours =
        std::filesystem::path(kDataDir) / "../../../../../../resources/dictionary/en_US_corvane.dic";
    std::filesystem::copy_file(ours, dictionary / "en_US_corvane.dic");
    SpellChecker extended = LoadSpellChecker(resources);
    ASSERT_NE(extended, nullptr);
    EXPECT_TRUE(extended->spell(std::string("Tessaro")));
    EXPECT_TRUE(extended->spell(std::string("Rivoz")));
    EXPECT_TRUE(extended->spell(std::string("bass")));

    std::filesystem::remove(dictionary / "en_US.aff");
    EXPECT_EQ(LoadSpellChecker(resources), nullptr); // the word list never stands alone
}
