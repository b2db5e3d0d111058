/*
 * Checks the YAML description that ExportToYaml writes for the current pack, as raw text and, for
 * two of the files, as parsed YAML. ResultList writes presets to disk and loads them as a pack; a
 * test then runs the export and compares the file with text assembled from Head, Host and Tail.
 * Slugs and versions of instruments are looked up, so only the layout is fixed here. One
 * controller serves several exports within a test, so each step starts from the pack and results
 * left by the one before.
 */
#include "helpers/SoundDesignFixture.h"

#include <yaml-cpp/yaml.h>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
class PackInfoTest : public SoundDesignFixture
{
protected:
    void SetUp() override
    {
        SoundDesignFixture::SetUp();
        controller->SetExportFolder(out.string());
    }

    /// Puts presets of the given designers, types and instruments into the browser's result list.
    void ResultList(const std::vector<std::tuple<const char*, const char*, std::int32_t>>& presets)
    {
        auto& results = library->GetModel().results;
        results.clear();
        // Numbering restarts at P1 on each call and follows the argument order, so the n-th entry
        // of `presets` is the n-th result and appears as the n-th name under all_presets.
        int n = 0;
        for (const auto& [designer, type, instrument] : presets)
        {
            const std::string name = "P" + std::to_string(++n);
            // The init captures give the lambda its own copies of designer and type, because C++17
            // does not let a lambda capture structured bindings directly.
            const fs::path path = WriteCleanPreset(tree.Path("list"), "Bank", name, true, instrument,
                                                   [&, designer = designer, type = type](PresetData& p) {
                                                       p.id.soundDesigner = designer;
                                                       p.id.type = type;
                                                   });
            results.emplace_back().filePath = path.string();
        }
        controller->LoadPack("Full Result List");
    }

    std::string Slug(std::int32_t id) const { return std::string(GetInstrumentInfo(static_cast<std::uint32_t>(id)).slug); }
    std::string Version(std::int32_t id) const
    {
        return std::to_string(GetInstrumentInfo(static_cast<std::uint32_t>(id)).version);
    }

    /// The fixed part of a description up to "all_presets: ".
    std::string Head(const std::string& pack, const std::string& designers, std::size_t count) const
    {
        // Lines end in CRLF. `designers` goes in unchanged, so the caller must pass the " , "
        // after each name, the last one included, or an empty string for none. The preset names
        // are added by the caller after the returned text.
        return "---\r\n  product_id: TBD\r\n  slug: TBD\r\n  is_inapp: true\r\n  name: " + pack +
               "\r\n  baseline: TBD\r\n  intro_phrase: TBD\r\n  sound_designer: " + designers +
               "\r\n  preset_count: " + std::to_string(count) +
               "\r\n  price: 500\r\n  title_color: 0xFFFF0000\r\n  bg_color: 0xFFFF0000\r\n  description: TBD\r\n\r\n"
               "  previewable: \r\n    - \r\n    - \r\n    - \r\n    - \r\n    - \r\n\r\n"
               "  subgenres: \r\n    - genre: TBD\r\n      subgenre: TBD\r\n\r\n  all_presets: \r\n";
    }
    std::string Host(const std::string& slug, const std::string& version) const
    {
        return "    - slug: " + slug + "\r\n      version: " + version + "\r\n";
    }
    std::string Tail(bool third) const
    {
        std::string text;
        const std::string version = Version(kHostMultiInstrumentId);
        text += Host("corvane-hub", version) + Host("corvane-stage", version);
        if (third)
            text += Host("corvane-session", version);
        return text + "\r\n  demo_songs: \r\n    - title:\r\n      file:\r\n";
    }

    fs::path out = tree.MakeDir("out");
};

TEST_F(PackInfoTest, DesignersTypesInstrumentsAndHosts)
{
    // Types are compared in lower case and counted per run of neighbours, while instruments are
    // counted over the whole list. P1 and P2 give keys 2, P3 gives pad 1, and P4 opens a new keys
    // run of 1; the product instrument still totals 3 from P1, P2 and P4. Instrument 105 yields an
    // empty slug and version 0 but keeps its own entry.
    ResultList({{"Anna", "Keys", kProductInstrumentId},
                {"Ann", "keys", kProductInstrumentId},
                {"Bob", "Pad", 105},
                {"Anna", "Keys", kProductInstrumentId}});
    RunAndWait([&] { controller->ExportToYaml(); });
    EXPECT_TRUE(SawStatus(kStatusWarning, "Exporting to .Yaml"));
    EXPECT_EQ(StatusText(), "Successfully exported Full Result List to .YAML");
    EXPECT_EQ(controller->GetProgress(), 1.0);
    const std::string expected =
        Head("Full Result List", "Anna , Bob , ", 4) + "    - P1\r\n    - P2\r\n    - P3\r\n    - P4\r\n\r\n" +
        "  sounds_distribution: \r\n    - type: keys\r\n      nb: 2\r\n    - type: pad\r\n      nb: 1\r\n"
        "    - type: keys\r\n      nb: 1\r\n\r\n" +
        "  plugins_distribution: \r\n    - slug: " + Slug(kProductInstrumentId) + "\r\n      version: " +
        Version(kProductInstrumentId) + "\r\n      nb: 3\r\n    - slug: \r\n      version: 0\r\n      nb: 1\r\n\r\n" +
        "  hosts: \r\n" + Host(Slug(kHostMultiInstrumentId), Version(kHostMultiInstrumentId)) + Tail(true);
    EXPECT_EQ(Slurp(out / "Full Result List_info.yml"), expected);

    // What the store's scripts read of it.
    const YAML::Node doc = YAML::LoadFile((out / "Full Result List_info.yml").string());
    EXPECT_EQ(doc["name"].as<std::string>(), "Full Result List");
    // A plain YAML scalar loses its trailing space, so the parsed value ends in a comma where the
    // file has a comma and a space.
    EXPECT_EQ(doc["sound_designer"].as<std::string>(), "Anna , Bob ,");
    EXPECT_EQ(doc["preset_count"].as<int>(), 4);
    EXPECT_EQ(doc["price"].as<int>(), 500);
    ASSERT_TRUE(doc["previewable"].IsSequence());
    EXPECT_EQ(doc["previewable"].size(), 5u);
    EXPECT_TRUE(doc["previewable"][0].IsNull());
    EXPECT_EQ(doc["subgenres"][0]["subgenre"].as<std::string>(), "TBD");
    ASSERT_EQ(doc["all_presets"].size(), 4u);
    EXPECT_EQ(doc["all_presets"][3].as<std::string>(), "P4");
    ASSERT_EQ(doc["sounds_distribution"].size(), 3u);
    EXPECT_EQ(doc["sounds_distribution"][1]["type"].as<std::string>(), "pad");
    EXPECT_EQ(doc["sounds_distribution"][0]["nb"].as<int>(), 2);
    ASSERT_EQ(doc["plugins_distribution"].size(), 2u);
    EXPECT_EQ(doc["plugins_distribution"][1]["version"].as<int>(), 0);
    EXPECT_TRUE(doc["plugins_distribution"][1]["slug"].IsNull());
    ASSERT_EQ(doc["hosts"].size(), 4u);
    EXPECT_EQ(doc["hosts"][1]["slug"].as<std::string>(), "corvane-hub");
    EXPECT_TRUE(doc["demo_songs"][0]["title"].IsNull());
}

TEST_F(PackInfoTest, SoleInstrumentHostsAndAnEmptyPack)
{
    // Both presets use instrument 48, so it is listed as a host too, between the host multi
    // instrument and the fixed hosts.
    ResultList({{"Anna", "Keys", 48}, {"Anna", "Keys", 48}});
    RunAndWait([&] { controller->ExportToYaml(); });
    const std::string text = Slurp(out / "Full Result List_info.yml");
    const std::string hosts = "  hosts: \r\n" + Host(Slug(kHostMultiInstrumentId), Version(kHostMultiInstrumentId)) +
                              Host(Slug(48), Version(48)) + Tail(true);
    // Compares only the end of the file. The min keeps the unsigned subtraction from wrapping when
    // the text is shorter than the expected hosts; the check then fails normally instead of substr
    // throwing.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), hosts.size())), hosts);

    // An empty designer adds nothing, also when it comes first.
    ResultList({{"", "Keys", kProductInstrumentId}, {"Anna", "Keys", kProductInstrumentId}});
    RunAndWait([&] { controller->ExportToYaml(); });
    const std::string designers = Slurp(out / "Full Result List_info.yml");
    // The line breaks on both sides are part of the search, so the whole line has to match; a
    // separator left in front of Anna would fail.
    EXPECT_NE(designers.find("\r\n  sound_designer: Anna , \r\n"), std::string::npos) << designers;

    // A hostless instrument drops the third fixed host.
    ResultList({{"Anna", "Keys", 4}});
    RunAndWait([&] { controller->ExportToYaml(); });
    const std::string hostless = Slurp(out / "Full Result List_info.yml");
    EXPECT_EQ(hostless.substr(hostless.size() - Tail(false).size()), Tail(false));

    // The result list still holds a preset here, but the newly loaded pack has none. Without
    // presets the hosts are the multi, then 22, 66 and 48, then the three fixed ones: 1 + 3 + 3 =
    // 7.
    controller->LoadPack("Nothing");
    RunAndWait([&] { controller->ExportToYaml(); });
    EXPECT_EQ(Slurp(out / "Nothing_info.yml"),
              Head("Nothing", "", 0) + "\r\n  sounds_distribution: \r\n\r\n  plugins_distribution: \r\n\r\n"
              "  hosts: \r\n" + Host(Slug(kHostMultiInstrumentId), Version(kHostMultiInstrumentId)) +
              Host(Slug(22), Version(22)) + Host(Slug(66), Version(66)) + Host(Slug(48), Version(48)) + Tail(true));
    const YAML::Node empty = YAML::LoadFile((out / "Nothing_info.yml").string());
    EXPECT_EQ(empty["preset_count"].as<int>(), 0);
    EXPECT_TRUE(empty["all_presets"].IsNull());
    EXPECT_TRUE(empty["sounds_distribution"].IsNull());
    EXPECT_EQ(empty["hosts"].size(), 7u);

    // Set directly rather than through LoadPack, so that the export itself meets a name leading
    // out of the folder. Progress still ends at 1.0 on this failure.
    controller->mCurrentPack = "../Nothing";
    RunAndWait([&] { controller->ExportToYaml(); });
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(controller->GetProgress(), 1.0);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
