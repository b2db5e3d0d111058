// Packs from a local-folder feed: the catalogue, the current pack's phases and action states,
// downloads into the temporary folder, installation into the instrument's folders, hostile
// archives, retries, demo songs and the store's end while a download runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "basictools/tests/helpers/ByteMutator.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"
#include "helpers/StoreTestHelpers.h"
#include "jucecorvanelib/src/SoundStore/PackInstall.h"
#include "jucecorvanelib/src/SoundStore/feed/LocalFolderCatalogueFeed.h"
#include "jucecorvanelib/src/UserPresets/tests/helpers/ZipBytes.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;
using Phases = std::vector<std::int32_t>;

// The optional change is handed the ZIP object, so a case can falsify a field of a directory
// entry, such as its declared size, CRC or attributes, that a list of names and contents cannot
// express.
std::string MakeZip(const Entries& entries, const std::function<void(zip::ZipFile&)>& change = {})
{
    return Testing::MakeZipBytes(entries, change);
}

/// The archive with its last entry renamed "../../x" in the local header and the directory.
std::string LeadingOut(Entries entries)
{
    entries.push_back({"zzzzzzz", "out"});
    std::string bytes = MakeZip(entries);
    // A ZIP holds an entry's name twice, so the loop runs until no copy is left. Searching again
    // from the same position ends, because the new text does not contain the old one.
    for (std::size_t at = bytes.find("zzzzzzz"); at != std::string::npos; at = bytes.find("zzzzzzz", at))
        bytes.replace(at, 7, "../../x");
    return bytes;
}

// Missing parent folders are created and an existing file is overwritten. The stream is a
// temporary that closes at the end of its statement, so the bytes are written out before the next
// line reads, unpacks or lists them.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file gives an empty string, so comparing the result with non-empty contents also
// checks that the file exists. Binary mode keeps archive and preset bytes unchanged on platforms
// that translate line ends.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a pack's "Presets/<name>.json". The flag tells a preview, whose samples come in a
// second archive, from a whole pack.
std::string InfoFile(bool preview)
{
    return std::string("{\"version\":\"1\",\"is_preview\":") + (preview ? "true" : "false") + "}";
}

/// A feed folder of six packs for the product's instrument (and one of another product):
/// 11 "Full" (whole pack), 12 "Preview" (presets and samples archives), 13 "NoPresets" (a
/// whole pack without "Presets"), 14 "Hostile" (its archive written by each case), 15
/// "Missing" (no archive), 16 "Second" (whole pack).
class PackFeedTest : public Testing::StoreFixture
{
protected:
    // Initialised from the base fixture's tree, which is constructed before this class's members.
    // The members below that use the tree rely on the same order.
    fs::path feedDir = tree.MakeDir("feed");
    // This is a path and not yet a folder: nothing here creates it, which lets a test put a plain
    // file in its place to make the samples' installation fail.
    fs::path samples = tree.Path("samples");
    // Not owned: SetUp moves the feed into the store, so this pointer must not be used once the
    // store is destroyed or given another feed.
    LocalFolderCatalogueFeed* feed = nullptr;
    Testing::RecordingPackViewer viewer;
    // Names the instrument's folder both inside an archive's "Presets" and under the presets root
    // after installation.
    std::string instrument = GetProductInstrumentName();

    // The order matters. The base fixture comes first because it provides the store and the tree,
    // the feed's files exist before the catalogue is requested, and the store is opened last.
    // Opening it is needed by nearly all the tests, since a selection made while the store is
    // hidden is dropped.
    void SetUp() override
    {
        StoreFixture::SetUp();
        WriteCatalogue();
        WritePack(11, "Full", true, true);
        WritePack(16, "Second", true, true);
        // The preview pack is split in two: "12-presets.zip" has the information file, marked as a
        // preview, and one preset, while "12-samples.zip" has the sound. The store has to ask for
        // them one after the other.
        const std::string preset = PresetBytes("Preview", "P One");
        WriteFile(feedDir / "packs" / "12-presets.zip",
                  MakeZip({{"Presets/Preview.json", InfoFile(true)},
                           {"Presets/" + instrument + "/Factory/Preview/P One", preset}}));
        WriteFile(feedDir / "packs" / "12-samples.zip", MakeZip({{"Samples/Preview/s.wav", "wav"}}));
        WriteFile(feedDir / "packs" / "13.zip", MakeZip({{"Shared/NoPresets/x.txt", "x"}}));
        // The demo song's address is compared but the file is not played, so a few bytes are
        // enough.
        WriteFile(feedDir / "demos" / "full.wav", "RIFF");

        auto owned = std::make_unique<LocalFolderCatalogueFeed>(feedDir);
        // Taken before the move below, which leaves the unique pointer empty.
        feed = owned.get();
        store->SetCatalogueFeed(std::move(owned));
        store->SetSamplesFolder(samples);
        std::vector<CatalogueEntry> catalogue;
        std::mutex mutex;
        EXPECT_TRUE(feed->RequestCatalogue(catalogue, mutex));
        // The catalogue gives parents by id, and the first callback supplies the name: parent 73
        // becomes "73,Parent 73", whatever name the catalogue entry carries. The second callback
        // takes a pack's preset names from the store.
        store->UpdatePurchasablePacks(BuildPurchasablePacks(
            catalogue, kStoreKey, [](std::int32_t id) { return "Parent " + std::to_string(id); },
            [this](std::int32_t id) { return store->GetPackPresetNames(id); }));
        store->setStoreComponent(&page);
        store->setPackViewer(&viewer);
        store->SetStoreOpened(true);
    }

    // Writes seven entries, six with the store's key and one with another, so that filtering by
    // key shows up in the row count. The date is built from the id: 11 gives 11 % 9 + 1 = 3 and so
    // "2021-03-03", and 17 gives "2021-03-09". A new id keeps a valid two-digit day, because the
    // result stays between 1 and 9.
    void WriteCatalogue()
    {
        nlohmann::json packs = nlohmann::json::array();
        const auto pack = [&](int id, const std::string& name, const std::string& key, const std::string& url)
        {
            nlohmann::json entry = {{"product_id", id},
                                    {"name", name},
                                    {"product_key", key},
                                    {"price", "US$ 9.99"},
                                    {"base_price", "US$ 19.99"},
                                    {"description", name + " description"},
                                    {"issued_on", "2021-03-0" + std::to_string(id % 9 + 1)},
                                    {"parents", {{{"product_id", 73}, {"name", "ignored"}}}},
                                    {"genres", {{{"name", "Keys"}, {"subgenres", {"Piano"}}}}},
                                    {"metadata", {{"intro_phrase", "Intro of " + name}, {"preset_count", 2}}}};
            // A pack without an address gets no "demo_songs" key at all, rather than an empty
            // list.
            if (!url.empty())
                entry["demo_songs"] = {{{"title", "T"}, {"file", "f"}, {"description", "d"}, {"url", url}}};
            packs.push_back(entry);
        };
        // The addresses cover the three outcomes of the demo song test: a path inside the feed's
        // folder, a scheme that is refused and a web address that is passed on.
        pack(11, "Full", kStoreKey, "demos/full.wav");
        pack(12, "Preview", kStoreKey, "ftp://example.invalid/p.mp3");
        pack(13, "NoPresets", kStoreKey, "");
        pack(14, "Hostile", kStoreKey, "https://example.invalid/h.mp3");
        pack(15, "Missing", kStoreKey, "");
        pack(16, "Second", kStoreKey, "");
        pack(17, "Elsewhere", "OtherProduct", "");
        WriteFile(feedDir / "catalogue.json", nlohmann::json({{"packs", packs}}).dump());
    }

    // Has the shared helper write a preset file and reads it back, so archives carry a preset that
    // the library can really load. The "scratch" folder stays in the tree, and the last test's
    // folder listing counts on it.
    std::string PresetBytes(const std::string& bank, const std::string& name)
    {
        const fs::path file = Testing::WritePresetFile(tree.MakeDir("scratch"), bank, name, true);
        return ReadFile(file);
    }

    // Builds a whole pack, replacing any archive with the same id. With both flags false the pack
    // has presets alone, which is still enough to be installed.
    void WritePack(int id, const std::string& name, bool shared, bool withSamples)
    {
        Entries entries = {{"Presets/" + name + ".json", InfoFile(false)},
                           {"Presets/" + instrument + "/Factory/" + name + "/Lead One", PresetBytes(name, "Lead One")}};
        if (shared)
            entries.push_back({"Shared/" + name + "/img.png", "png"});
        if (withSamples)
            entries.push_back({"Samples/" + name + "/kick.wav", "kick"});
        WriteFile(feedDir / "packs" / (std::to_string(id) + ".zip"), MakeZip(entries));
    }

    // Lets messages run until the condition holds, because the download's reports reach the store
    // through the message loop. The condition is tested before the clock, so one that already
    // holds returns at once and one met during the last pump still counts. The time limit turns a
    // stuck download into a failed assertion instead of a hang.
    bool WaitFor(const std::function<bool()>& done, int ms = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Pump(10);
        }
        return true;
    }
    // Goes through the list as a user's choice would: the store makes the pack current and, if its
    // content is neither installed nor already there, asks the feed for it.
    void Select(const std::string& name) { store->packsList.SetSelectedNames({name}, true); }
    // A download is unpacked into a folder with the pack's name, so "Presets", "Shared" and
    // "Samples" of different packs stay apart.
    fs::path Temp(const std::string& name) { return store->GetTemporaryFolder() / name; }
    std::int64_t Count(const std::string& sql) { return Db().ExecuteInt(SqlFragment(sql)); }
};

TEST_F(PackFeedTest, TheFolderFeedGivesTheInstrumentsPacksAndNothingWithoutItsFolder)
{
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Purchasable_Packs"), 6); // "Elsewhere" is another product's
    // The stored description is put together from the metadata's intro phrase, a line break and
    // the entry's own description.
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT description FROM Purchasable_Packs WHERE product_id = 11")),
              "Intro of Full\nFull description");
    // The catalogue says "US$ 9.99"; the leading "US" is dropped on the way to the database.
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT price FROM Purchasable_Packs WHERE product_id = 11")),
              "$ 9.99");
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT parents FROM Purchasable_Packs WHERE product_id = 11")),
              "73,Parent 73");
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT preset_count FROM Purchasable_Packs WHERE product_id = 11")),
              "2");
    // The catalogue gives this song as "demos/full.wav", and the feed turns it into an absolute
    // file address. The other two songs have schemes of their own, so the pattern finds just this
    // row.
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT url FROM Demo_Songs WHERE url LIKE 'file://%'")),
              "file://" + (feedDir / "demos" / "full.wav").generic_string());

    // A feed without its folder reports failure from both requests and leaves the caller's list
    // empty, so a caller can tell it from a catalogue that has no packs.
    LocalFolderCatalogueFeed offline(tree.Path("no-such-folder"));
    std::vector<CatalogueEntry> catalogue;
    std::mutex mutex;
    EXPECT_FALSE(offline.RequestCatalogue(catalogue, mutex));
    EXPECT_TRUE(catalogue.empty());
    EXPECT_FALSE(offline.RequestDownload(11, Temp("Full"), ""));
    EXPECT_FALSE(feed->RequestDownload(11, Temp("Full"), "everything")); // no such component
}

TEST_F(PackFeedTest, AFullDownloadGoesThroughItsPhasesAndInstallsIntoTheInstrumentsFolders)
{
    Select("Full");
    // The request is accepted within the selection, and the worker's reports wait for the message
    // loop. The state can therefore be checked here without a race, however fast the download is.
    EXPECT_EQ(store->GetCurrentPackPhase(), 2);
    EXPECT_EQ(store->GetPackState(11), 2); // the viewer offers install while the download runs
    EXPECT_TRUE(store->IsPackDownloading(11));
    EXPECT_EQ(page.Last("PackDownloading"), "1");
    ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 7; }));
    // The viewer records the phases it is shown, so short ones such as 3, which polling the store
    // could miss, are checked too, along with their order.
    EXPECT_EQ(viewer.phases, (Phases{1, 2, 3, 7}));
    EXPECT_EQ(page.Last("PackDownloading"), "0");
    EXPECT_FALSE(store->IsPackDownloading(11));
    EXPECT_EQ(store->GetPackState(11), 2);
    // The downloaded presets are in the library, listed by the store, hidden from the browser.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 1);
    // The path shows that the row belongs to the unpacked download and not to an installed file;
    // the installation below has to replace it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/tmp/%/Full/Presets/%'"), 1);
    EXPECT_FALSE(viewer.progress.empty());

    store->PackInfoViewerAction(); // state 2: install
    // No messages are pumped between the action and this check: installing happens inside the
    // call, and phase 8 is reached when it returns.
    EXPECT_EQ(store->GetCurrentPackPhase(), 8);
    EXPECT_EQ(store->GetPackState(11), 3);
    EXPECT_EQ(viewer.phases.back(), 8);
    EXPECT_EQ(viewer.states.back(), 3);
    EXPECT_TRUE(fs::is_regular_file(root / "Full.json"));
    EXPECT_TRUE(fs::is_regular_file(root / instrument / "Factory" / "Full" / "Lead One"));
    EXPECT_EQ(ReadFile(tree.Path("Shared") + "/Full/img.png"), "png");
    EXPECT_EQ(ReadFile(samples / "Full" / "kick.wav"), "kick");
    // Content leaves the temporary folder once installed, so a later selection cannot take it for
    // a fresh download.
    EXPECT_FALSE(fs::exists(Temp("Full") / "Presets"));
    EXPECT_FALSE(fs::exists(Temp("Full") / "Samples"));
    // The rows point at the installed files now; the download's rows went with their files.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
    // Together with the total of one, this shows that the hidden row of the download is gone and a
    // visible one has taken its place. A leftover would make the total two.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0"), 1);
    EXPECT_TRUE(store->IsPackInstalled("Full"));

    // Selecting it again only refreshes: no new demo, the phase stays.
    const std::size_t demos = manager.demoUrls.size();
    Select("Full");
    EXPECT_EQ(store->GetCurrentPackPhase(), 8);
    EXPECT_EQ(manager.demoUrls.size(), demos);
}

TEST_F(PackFeedTest, AnInstallAskedWhileTheDownloadRunsFollowsIt)
{
    // The capture has to exist before the selection, because the download's "starting..." line is
    // logged during it.
    LogCapture log({"timing"});
    Select("Full");
    ASSERT_EQ(store->GetCurrentPackPhase(), 2);
    // The content is not there yet, so the request is merely remembered and the phase stays at 2.
    // The end of the download then goes on from 7 to 8 without a second action.
    store->PackInfoViewerAction();
    EXPECT_TRUE(store->IsInstallRequested());
    EXPECT_EQ(store->GetCurrentPackPhase(), 2);
    ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 8; }));
    EXPECT_EQ(viewer.phases, (Phases{1, 2, 3, 7, 8}));
    EXPECT_FALSE(store->IsInstallRequested());
    EXPECT_EQ(store->GetPackState(11), 3);
    EXPECT_TRUE(fs::is_regular_file(root / instrument / "Factory" / "Full" / "Lead One"));
    for (const char* line : {"[SoundStore] Download pack Full starting...", "[SoundStore] Download full for pack Full OK",
                             "[SoundStore] Install pack Full starting...", "[SoundStore] Install pack FullOK"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(PackFeedTest, AnInstallAskedBeforeAnyContentDownloadsThePackFirst)
{
    // "Missing" has no archive: its download is refused, and retried, until the feed has one.
    Select("Missing");
    // Calling the timer's callback directly uses up the retries without waiting for the real
    // interval.
    while (store->isTimerRunning(SoundStoreController::kDownloadRetryTimer))
        store->timerCallback(SoundStoreController::kDownloadRetryTimer);
    ASSERT_EQ(store->GetCurrentPackPhase(), 1);
    ASSERT_FALSE(store->isTimerRunning(SoundStoreController::kDownloadRetryTimer));
    // The archive appears after the last refusal, so the download that follows can come from
    // nothing but the install request.
    WritePack(15, "Missing", false, false);
    store->InstallCurrentPack();
    EXPECT_TRUE(store->IsInstallRequested());
    EXPECT_EQ(store->GetCurrentPackPhase(), 2) << "the download is asked for at once";
    ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 8; }));
    EXPECT_TRUE(store->IsPackInstalled("Missing"));
    EXPECT_FALSE(store->IsInstallRequested());
}

TEST_F(PackFeedTest, AReportForAPackThatIsNotDownloadingOnlyResetsItsProgress)
{
    LogCapture log({"timing"});
    // The expected list is the whole list, so calls recorded while the store was set up must go
    // first.
    packsView.progressCalls.clear();
    // Pack 16 was never marked as downloading. Its successful full download would otherwise be
    // queued for installation, so the log line and the queue's timer must both be absent.
    store->OnPackDownloaded(16, true, "");
    EXPECT_EQ(packsView.progressCalls, (std::vector<std::string>{"Second:0.000000"}));
    EXPECT_FALSE(log.Contains("Download full for pack Second"));
    EXPECT_FALSE(store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    EXPECT_FALSE(store->IsPackDownloading(16));
}

TEST_F(PackFeedTest, TheDownloadReportNamesItsComponentAndResult)
{
    struct Case
    {
        const char* component;
        bool success;
        const char* line;
    };
    const Case cases[] = {
        {"", false, "[SoundStore] Download full for pack Second NOK"},
        {"samples", false, "[SoundStore] Download component samples for pack Second NOK"},
        {"presets", true, "[SoundStore] Download component presets for pack Second OK"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Without this mark the store would treat the report as one for an idle pack and log no
        // result. A report clears the mark, so each case sets it again.
        store->SetPackDownloading(16, true);
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        LogCapture log({"timing"});
        store->OnPackDownloaded(16, c.success, c.component);
        EXPECT_TRUE(log.HasMessage("timing", CLog::kNotice, c.line));
        // Neither a failure nor the presets alone queue an installation.
        EXPECT_FALSE(store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    }
}

TEST_F(PackFeedTest, TheFirstPresetIsPickedAfterTheDownloadOnlyOnThePackPage)
{
    struct Case
    {
        const char* pack;
        std::set<std::string> visible;
        int picked;
    };
    // With neither store page visible the first preset is picked; with the browse or the library
    // page in front it is not. Each case takes a different pack, so each has a download of its own
    // to wait for.
    const Case cases[] = {{"Full", {}, 1},
                          {"Second", {"Store Browse Page"}, 0},
                          {"Preview", {"Store Library Page"}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pack);
        page.visiblePages = c.visible;
        Select(c.pack);
        ASSERT_EQ(store->GetCurrentPackPhase(), 2);
        // The page's counter runs on over the cases, so the number of picks is the difference. It
        // is read while the download still runs, before the pick can happen.
        const int before = page.firstPresetSelected;
        ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 7; }));
        EXPECT_EQ(page.firstPresetSelected - before, c.picked);
    }
}

TEST_F(PackFeedTest, APreviewIsFollowedByItsSamples)
{
    Select("Preview");
    ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 7; }));
    // Guards the iterator arithmetic below, which would run past the list if fewer phases had been
    // recorded.
    ASSERT_GE(viewer.phases.size(), 4u);
    // Phase 2 comes twice, once for the presets and once for the samples, with 9 between them when
    // the presets have arrived. Only the beginning and the end of the list are compared, so
    // further entries between them are allowed.
    EXPECT_EQ((Phases(viewer.phases.begin(), viewer.phases.begin() + 4)), (Phases{1, 2, 9, 2}));
    EXPECT_EQ((Phases(viewer.phases.end() - 2, viewer.phases.end())), (Phases{3, 7}));
    EXPECT_EQ(ReadFile(Temp("Preview") / "Samples" / "Preview" / "s.wav"), "wav");
    EXPECT_TRUE(fs::is_regular_file(Temp("Preview") / "Presets" / "Preview.json"));
    // The information file came with the presets and still says preview, so the arrival of the
    // samples does not turn the pack into a full one.
    EXPECT_TRUE(store->DownloadedPackIsPreview("Preview", false));
}

TEST_F(PackFeedTest, AnInstalledPackLosesAFullDownloadLeftInTheTemporaryFolder)
{
    Select("Full");
    ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 7; }));
    store->InstallCurrentPack();
    ASSERT_EQ(store->GetCurrentPackPhase(), 8);
    WriteFile(Temp("Full") / "Presets" / "Full.json", InfoFile(false));
    WriteFile(Temp("Full") / "Shared" / "Full" / "left.png", "png");
    // Clearing the selection first makes the next one a real change; selecting the current pack
    // again would only refresh it. The leftovers are removed during that new selection.
    store->packsList.SetSelectedNames({}, true);
    EXPECT_EQ(store->GetCurrentPackPhase(), 0);
    EXPECT_TRUE(store->GetSelectedPackName().empty());
    Select("Full");
    EXPECT_EQ(store->GetCurrentPackPhase(), 8);
    EXPECT_EQ(store->GetPackState(11), 3);
    EXPECT_FALSE(fs::exists(Temp("Full") / "Presets"));
    EXPECT_FALSE(fs::exists(Temp("Full") / "Shared" / "Full"));
}

// The viewer's button adds the pack to the cart in state 0, installs it in state 2 and does
// nothing in any other state.
TEST_F(PackFeedTest, TheViewersButtonAddsToTheCartOnlyInStateZero)
{
    Select("Full");
    // Waiting for the end of the download fixes the phase at 7, so an installation started by
    // mistake would show as a change to 8.
    ASSERT_TRUE(WaitFor([&] { return store->GetCurrentPackPhase() == 7; }));
    struct Case
    {
        std::int32_t state;
        bool inCart;
    };
    // State 2 is left out because the button would install there. The value -1 checks that a state
    // outside the usual range does nothing either.
    const Case cases[] = {{1, false}, {3, false}, {5, false}, {-1, false}, {0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Empties the cart of this pack, so that its presence afterwards is the work of this
        // case's action.
        store->RemoveFromCart(11);
        store->SetPackState(11, c.state);
        store->PackInfoViewerAction();
        const std::vector<std::int32_t> cart = store->GetPacksInCart();
        EXPECT_EQ(std::find(cart.begin(), cart.end(), 11) != cart.end(), c.inCart);
        EXPECT_EQ(store->GetCurrentPackPhase(), 7) << "no installation";
        EXPECT_FALSE(store->IsInstallRequested());
        EXPECT_FALSE(store->IsPackInstalled("Full"));
    }
}

TEST_F(PackFeedTest, ASelectionWhileTheStoreIsHiddenIsDropped)
{
    store->SetStoreOpened(false);
    // Closing gets some time in the message loop before it is checked. A selection made while the
    // store still counted as open would start a download and test the wrong thing.
    Pump(60);
    ASSERT_FALSE(store->IsStoreOpen());
    Select("Full");
    EXPECT_TRUE(store->packsList.selected.empty());
    EXPECT_EQ(store->GetCurrentPackPhase(), 0);
    // Product id 0 stands for having no current pack.
    EXPECT_EQ(store->GetCurrentPack().mProductId, 0);
    EXPECT_FALSE(fs::exists(Temp("Full")));
}

TEST_F(PackFeedTest, HostileArchivesAreRefusedAndLeaveTheDownloadFolderAsItWas)
{
    const std::string preset = PresetBytes("Hostile", "H");
    // The order matters: the cases below spoil entry 2, the sample, and leave the two before it
    // intact. A refusal must therefore also leave nothing behind from entries that are good in
    // themselves.
    const Entries good = {{"Presets/Hostile.json", InfoFile(false)},
                          {"Presets/" + instrument + "/Factory/Hostile/H", preset},
                          {"Samples/big.wav", "data"}};
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const std::string whole = MakeZip(good);
    const std::vector<Case> cases = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"4 GiB declared for a few bytes",
         MakeZip(good, [](zip::ZipFile& z) { z.mDirectoryEntries[2].uncompressedSize = zip::ZipFile::kMaxEntryBytes; })},
        {"a CRC mismatch", MakeZip(good, [](zip::ZipFile& z) { z.mDirectoryEntries[2].crc32 ^= 1u; })},
        {"a link entry", MakeZip(good,
                                 [](zip::ZipFile& z)
                                 {
                                     // The upper byte of this field names the system that made the
                                     // entry, and 3 is Unix. It gives the upper 16 bits of the
                                     // external attributes their meaning as a Unix file mode.
                                     z.mDirectoryEntries[2].versionMadeBy = 3u << 8;
                                     // Mode 0120777 is a symbolic link with full permissions, so
                                     // the entry's contents would be read as the link's target.
                                     z.mDirectoryEntries[2].externalAttributes = 0120777u << 16;
                                 })},
        {"a name leading out", LeadingOut(good)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(feedDir / "packs" / "14.zip", c.bytes);
        // A file already in the download folder must survive the refusal, which rules out cleaning
        // up by deleting the whole folder.
        WriteFile(Temp("Hostile") / "kept.txt", "kept");
        store->packsList.SetSelectedNames({}, true);
        LogCapture log({"soundstore"});
        Select("Hostile");
        ASSERT_TRUE(WaitFor([&] { return !store->IsPackDownloading(14); }));
        // Phase 1 with state 2 is where the pack ended up after its last refused request as well:
        // not busy, and ready to be asked for again.
        EXPECT_EQ(store->GetCurrentPackPhase(), 1);
        EXPECT_EQ(store->GetPackState(14), 2);
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("download of pack 14 refused") != std::string::npos; }),
                  1);
        // Lists folders as well as files in the whole temporary folder, so a half-written entry,
        // an empty folder or a forgotten archive would show up.
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(store->GetTemporaryFolder()))
            left.push_back(entry.path().lexically_relative(store->GetTemporaryFolder()).generic_string());
        EXPECT_EQ(left, (std::vector<std::string>{"Hostile", "Hostile/kept.txt"}));
        EXPECT_FALSE(fs::exists(tree.Path("x")));
    }
}

TEST_F(PackFeedTest, MutatedDownloadsAreUnpackedReadAndInstalledOrRefused)
{
    // A whole pack as the feed sends it; each run mutates the archive itself, its pack
    // information or its preset, then goes the download's way: the archive unpacked into the
    // temporary folder, its presets read into the library, the pack installed.
    const std::string info = InfoFile(false);
    const std::string preset = PresetBytes("Hostile", "H");
    const std::string presetEntry = "Presets/" + instrument + "/Factory/Hostile/H";
    const auto archive = [&](const std::string& infoBytes, const std::string& presetBytes) {
        return MakeZip({{"Presets/Hostile.json", infoBytes}, {presetEntry, presetBytes}, {"Samples/Hostile/s.wav", "wav"}});
    };
    const std::string whole = archive(info, preset);
    const fs::path file = tree.Path("download.zip");
    LogCapture quiet({"soundstore", "preset", "database", "internal", "timing"});
    // A fixed seed repeats the same mutations on every run of the test, so a failure can be
    // reproduced.
    Corvane::ByteMutator mutator(20261231);
    int installed = 0;
    for (int run = 0; run < 1000; ++run)
    {
        // The runs take turns: run 0 damages the finished archive, run 1 the pack information and
        // run 2 the preset, and run 3 starts over. The last two kinds are zipped after the damage,
        // so their checksums match and the bad bytes get past the unpacking to the code that reads
        // them.
        const std::string bytes = run % 3 == 0   ? mutator.Mutate(whole)
                                  : run % 3 == 1 ? archive(mutator.Mutate(info), preset)
                                                 : archive(info, mutator.Mutate(preset));
        WriteFile(file, bytes);
        // Removes what the previous run unpacked or left after a failed installation, so the
        // result depends on this run's bytes alone.
        fs::remove_all(Temp("Hostile"));
        std::string first;
        std::string error;
        if (!UnpackArchive(file, Temp("Hostile"), first, error))
            continue;
        store->AddPackPresetsToDB(14, true);
        installed += InstallDownloadedPackFiles(*store, "Hostile") ? 1 : 0;
        // Takes the installed files out of the presets root again, so the next run does not meet
        // them as existing files.
        fs::remove_all(root / instrument / "Factory" / "Hostile");
        fs::remove(root / "Hostile.json");
    }
    // The two bounds show that the loop reached both outcomes. If every archive were refused, or
    // none, the runs would prove little about the other path.
    EXPECT_GT(installed, 0);
    EXPECT_LT(installed, 1000);
}

TEST_F(PackFeedTest, AProductWithoutAPackRowReadsEveryBankOfThePresetsRoot)
{
    // No download folder and no pack name: the pass reads the presets root, and the empty
    // name lets every bank through, not none.
    Testing::WritePresetFile(store->GetPresetFolderPath(), "Loose", "Stray One", true);
    Testing::WritePresetFile(store->GetPresetFolderPath(), "Other", "Stray Two", true);
    LogCapture quiet({"soundstore", "preset", "database", "internal", "timing"});
    // Id 99 is in no catalogue entry, so the store has no name for it by which to choose a folder
    // or a bank.
    store->AddPackPresetsToDB(99, false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Loose/Stray One'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Other/Stray Two'"), 1);
}

TEST_F(PackFeedTest, ARefusedRequestIsRetriedAndTheLastRefusalEndsTheBusyState)
{
    Select("Missing");
    EXPECT_EQ(store->GetCurrentPackPhase(), 1);
    EXPECT_EQ(store->GetPackState(15), 5);
    EXPECT_TRUE(store->isTimerRunning(SoundStoreController::kDownloadRetryTimer));
    EXPECT_EQ(store->getTimerInterval(SoundStoreController::kDownloadRetryTimer), 500) << "retried after 500 ms";
    // Each retry is refused at once and waits again while retries remain.
    int retries = 0;
    // The limit of ten keeps the loop finite should the timer be started again without end; the
    // count is checked after it.
    for (; retries < 10 && store->isTimerRunning(SoundStoreController::kDownloadRetryTimer); ++retries)
    {
        EXPECT_TRUE(store->IsPackDownloading(15));
        EXPECT_EQ(store->GetPackState(15), 5);
        store->timerCallback(SoundStoreController::kDownloadRetryTimer);
    }
    // The selection's own request is refused and starts the timer, and the one retry is refused
    // and does not. That makes two requests in all.
    EXPECT_EQ(retries, 1) << "one retry for the selection's request";
    // After the last refusal nothing runs: the pack offers its download again.
    EXPECT_EQ(store->GetPackState(15), 2);
    EXPECT_EQ(viewer.states.back(), 2);
    EXPECT_FALSE(store->IsPackDownloading(15));
    EXPECT_FALSE(store->isTimerRunning(SoundStoreController::kDownloadRetryTimer));
}

TEST_F(PackFeedTest, DownloadPackNamesEveryBadArgument)
{
    LogCapture log({"soundstore"});
    store->DownloadPack(0, "", 1);
    EXPECT_TRUE(log.Contains("Can't download pack \"\" product id 0 : - bad product id - bad name"));
    // Appended to the temporary folder, this name would lead to "Full" beside that folder, which
    // is the path checked below. The product id is good, so the message lists the name alone.
    store->DownloadPack(11, "../Full", 1);
    EXPECT_TRUE(log.Contains("Can't download pack \"../Full\" product id 11 : - bad name"));
    EXPECT_FALSE(fs::exists(store->GetTemporaryFolder().parent_path() / "Full"));
}

TEST_F(PackFeedTest, FullDownloadsOfOtherPacksAreInstalledOnePerTick)
{
    // Neither pack is selected, so neither is the current one. Their full downloads go to the
    // installation queue by themselves, while a selected pack stops at phase 7 until an
    // installation is asked for.
    store->DownloadPack(11, "Full", 1);
    store->DownloadPack(16, "Second", 1);
    ASSERT_TRUE(WaitFor([&] { return store->IsPackInstalled("Full") && store->IsPackInstalled("Second"); }));
    EXPECT_EQ(store->GetCurrentPackPhase(), 0);
    EXPECT_TRUE(fs::is_regular_file(root / instrument / "Factory" / "Second" / "Lead One"));
    EXPECT_FALSE(store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    EXPECT_EQ(store->GetPackState(11), 3);
}

TEST_F(PackFeedTest, QueuedInstallationsRunOnePerTickInCompletionOrder)
{
    // Two full downloads of packs that are not the current one, reported Second first.
    for (const std::string name : {"Full", "Second"})
    {
        // The unpacked content is placed by hand, so the order of the reports is the test's choice
        // and not the result of two racing downloads.
        WriteFile(Temp(name) / "Presets" / (name + ".json"), InfoFile(false));
        WriteFile(Temp(name) / "Presets" / instrument / "Factory" / name / "Lead One", PresetBytes(name, "Lead One"));
    }
    store->SetPackDownloading(11, true);
    store->SetPackDownloading(16, true);
    // Second is reported first although its id is the higher one and its name sorts later. An
    // order by id or by name would therefore fail the checks below.
    store->OnPackDownloaded(16, true, "");
    store->OnPackDownloaded(11, true, "");
    EXPECT_FALSE(store->IsPackDownloading(16));
    EXPECT_FALSE(store->IsPackDownloading(11));
    ASSERT_TRUE(store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    EXPECT_EQ(store->getTimerInterval(SoundStoreController::kInstallQueueTimer), 50);
    EXPECT_FALSE(store->IsPackInstalled("Second"));

    // The tick is made by hand and no messages are pumped in this part, so the real timer cannot
    // install the next pack between the checks.
    store->timerCallback(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(store->IsPackInstalled("Second"));
    EXPECT_FALSE(store->IsPackInstalled("Full")) << "one pack per tick";
    EXPECT_TRUE(store->isTimerRunning(SoundStoreController::kInstallQueueTimer));

    store->timerCallback(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(store->IsPackInstalled("Full"));
    EXPECT_FALSE(store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
}

TEST_F(PackFeedTest, InstallationKeepsTheUsersFoldersAndReportsWhatFailed)
{
    LogCapture log({"soundstore"});
    // No "Presets": nothing is installed and the log names the folder.
    WriteFile(Temp("NoPresets") / "Shared" / "NoPresets" / "x.txt", "x");
    EXPECT_FALSE(InstallDownloadedPackFiles(*store, "NoPresets"));
    EXPECT_TRUE(log.Contains("Error when installing preset pack: folder \"\"" +
                             (Temp("NoPresets") / "Presets").string() + "\"\" not found."));
    // "Shared" was there to be copied, so its absence here shows that a missing "Presets" stops
    // the installation before anything is written.
    EXPECT_FALSE(fs::exists(tree.Path("Shared") + "/NoPresets"));

    // A deprecated instrument folder moves; presets and shared go in when the samples cannot.
    const std::string old = DeprecatedInstruments().front().first;
    WriteFile(Temp("Pack") / "Presets" / "Pack.json", InfoFile(false));
    // The preset lies under the deprecated instrument's name. It has to arrive under the current
    // instrument, and no folder with the old name may appear in the presets root.
    WriteFile(Temp("Pack") / "Presets" / old / "Factory" / "Pack" / "P", "p");
    WriteFile(Temp("Pack") / "Shared" / "Pack" / "s.txt", "s");
    WriteFile(Temp("Pack") / "Samples" / "Pack" / "w.wav", "w");
    // The samples folder cannot be written (a plain file stands where it should be; a mode
    // would not stop a test run as root).
    WriteFile(samples, "not a folder");
    EXPECT_FALSE(InstallDownloadedPackFiles(*store, "Pack"));
    // All three folders stay in the download, even the two whose content was already copied, so a
    // later attempt still finds the complete pack.
    EXPECT_TRUE(fs::exists(Temp("Pack") / "Presets"));
    EXPECT_TRUE(fs::exists(Temp("Pack") / "Shared"));
    EXPECT_TRUE(fs::exists(Temp("Pack") / "Samples"));
    EXPECT_EQ(ReadFile(samples), "not a folder");
    EXPECT_TRUE(log.Contains("Deprecated instrument " + old + ", move presets into " + instrument));
    EXPECT_EQ(ReadFile(root / instrument / "Factory" / "Pack" / "P"), "p");
    EXPECT_FALSE(fs::exists(root / old));
    EXPECT_EQ(ReadFile(tree.Path("Shared") + "/Pack/s.txt"), "s");

    // A pack of presets alone (no "Shared", no "Samples") installs from them.
    fs::remove(samples);
    WriteFile(Temp("Lone") / "Presets" / "Lone.json", InfoFile(false));
    WriteFile(Temp("Lone") / "Presets" / instrument / "Factory" / "Lone" / "Only", "o");
    EXPECT_TRUE(InstallDownloadedPackFiles(*store, "Lone"));
    EXPECT_EQ(ReadFile(root / instrument / "Factory" / "Lone" / "Only"), "o");
    EXPECT_FALSE(fs::exists(Temp("Lone") / "Presets"));
    EXPECT_FALSE(fs::exists(tree.Path("Shared") + "/Lone"));
}

TEST_F(PackFeedTest, AFailedInstallationIsLoggedAsItsKindAndKeepsTheDownload)
{
    // This text ends in a full stop and the next one in a colon. The difference lets a search tell
    // the general line from the one that adds the file system's message.
    const std::string failed = "Error when installing downloaded preset pack.";
    const std::string fileError = "Error when installing downloaded preset pack:";
    const std::string unknown = "Unknown error when installing downloaded preset pack";
    struct Case
    {
        const char* what;
        // Empty for the case that fails through a real obstacle on the disk; the others throw from
        // inside the installation.
        std::function<void()> fault;
        std::vector<std::string> lines; ///< the "soundstore" lines, in order
    };
    const Case cases[] = {
        // A folder where the information file goes: the copy's own line, then the installation's.
        {"a failed copy", {}, {failed, failed}},
        {"a file-system error",
         [] { throw fs::filesystem_error("no disk", std::make_error_code(std::errc::io_error)); },
         {fileError + "filesystem error: no disk", failed}},
        {"any other error", [] { throw std::runtime_error("out of luck"); }, {unknown}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Temp("Second"));
        WriteFile(Temp("Second") / "Presets" / "Second.json", InfoFile(false));
        WriteFile(Temp("Second") / "Presets" / instrument / "Factory" / "Second" / "Lead One", "o");
        // A folder with the information file's name blocks the copy, since a file never replaces a
        // folder.
        if (!c.fault)
            fs::create_directories(root / "Second.json");
        // The fault stays set until it is replaced, so it is cleared right after the call. That
        // happens even if an exception gets out, because the check around the call catches it.
        SetPackInstallFaultForTesting(c.fault);
        LogCapture log({"soundstore", "timing"});
        EXPECT_NO_THROW(store->InstallPack(16, "Second"));
        SetPackInstallFaultForTesting({});
        fs::remove_all(root / "Second.json");
        std::vector<std::string> lines;
        // Other messages may use the same channel, so the lines about installing are picked out
        // before they are counted and compared in order.
        for (const std::string& line : log.Lines())
            if (line.find("preset pack") != std::string::npos)
                lines.push_back(line);
        // Stops the test on a wrong count, because the loop below uses one index for both lists.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
        EXPECT_TRUE(log.HasMessage("timing", CLog::kNotice, "[SoundStore] Install pack SecondNOK"));
        EXPECT_TRUE(fs::is_regular_file(Temp("Second") / "Presets" / "Second.json"));
        EXPECT_FALSE(store->IsPackInstalled("Second"));
        EXPECT_EQ(store->GetPackState(16), 5) << "busy until the lists are refreshed";
    }
}

TEST(PackCopyTest, AFileNeverReplacesAFolderAndLinksAreNotCopied)
{
    TempTree tree;
    const fs::path from = tree.MakeDir("from");
    const fs::path to = tree.MakeDir("to");
    WriteFile(from / "FolderOverFile" / "a.txt", "a");
    WriteFile(to / "FolderOverFile", "old file");
    WriteFile(from / "FileOverFolder", "new");
    WriteFile(to / "FileOverFolder" / "user.txt", "user");
    WriteFile(from / "FileOverFile", "new");
    WriteFile(to / "FileOverFile", "old");
    WriteFile(tree.Path("outside") + "/secret.txt", "secret");
    // The link leads to a folder outside the source. Following it would bring "secret.txt" into
    // the target.
    fs::create_directory_symlink(tree.Path("outside"), from / "Link");
    LogCapture log({"soundstore"});

    struct Case
    {
        const char* entry;
        bool copied;
    };
    // A folder may take the place of a file, and a file that of a file. A file over a folder is
    // refused because it would delete what the user keeps there, here "user.txt".
    for (const Case& c : {Case{"FolderOverFile", true}, Case{"FileOverFolder", false}, Case{"FileOverFile", true},
                          Case{"Link", false}})
    {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(CopyPathInto(from / c.entry, to), c.copied);
    }
    EXPECT_EQ(ReadFile(to / "FolderOverFile" / "a.txt"), "a");
    EXPECT_EQ(ReadFile(to / "FileOverFolder" / "user.txt"), "user");
    EXPECT_EQ(ReadFile(to / "FileOverFile"), "new");
    // The status is taken from the link itself. A plain existence check would follow a copied link
    // and miss one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(to / "Link")));
    EXPECT_FALSE(CopyFolderContents(from, to)); // the two refused entries again
    EXPECT_TRUE(log.Contains("Failed to copy \"" + (from / "Link").string() + "\" to \"" + to.string() + "\""));
}

TEST_F(PackFeedTest, TheDemoSongIsTheFeedsFileOrAWebAddressAndNothingElse)
{
    Select("Full");
    ASSERT_FALSE(manager.demoUrls.empty());
    EXPECT_EQ(manager.demoUrls.back(), "file://" + (feedDir / "demos" / "full.wav").generic_string());
    LogCapture log({"soundstore"});
    Select("Preview");
    // The refusal sends an empty address, so the last entry is no longer the song of the pack
    // selected before.
    EXPECT_EQ(manager.demoUrls.back(), "");
    EXPECT_TRUE(log.Contains("refused demo song URL \"ftp://example.invalid/p.mp3\""));
    Select("Hostile");
    EXPECT_EQ(manager.demoUrls.back(), "https://example.invalid/h.mp3");
    Select("Missing");
    EXPECT_EQ(manager.demoUrls.back(), "");
    // A file URL outside the feed's folder is refused too.
    Db().execute(SqlFragment("UPDATE Demo_Songs SET url = ? WHERE url LIKE 'file://%'",
                             {"file://" + tree.Path("outside.wav")}));
    // The address was changed in the database after the catalogue was loaded, so an empty result
    // shows that it is checked when the pack is selected, not just when it is stored.
    Select("Full");
    EXPECT_EQ(manager.demoUrls.back(), "");
}

TEST_F(PackFeedTest, DestroyingTheStoreStopsARunningDownloadAndRemovesItsFolder)
{
    Entries big = {{"Presets/Full.json", InfoFile(false)}};
    // 200 entries of 64 KiB make 12.5 MiB, enough work for the download to be still running when
    // the store is destroyed.
    for (int i = 0; i < 200; ++i)
        big.push_back({"Samples/Full/s" + std::to_string(i) + ".wav", std::string(64 * 1024, static_cast<char>(i))});
    WriteFile(feedDir / "packs" / "11.zip", MakeZip(big));
    Select("Full");
    ASSERT_EQ(store->GetCurrentPackPhase(), 2);
    // Copied now, because the store that knows the path is gone after the reset.
    const fs::path temporary = store->GetTemporaryFolder();
    store.reset();
    Pump(50); // posted reports of the dead store are dropped
    // Checked after the pump as well as after the reset, so a worker that outlived the store and
    // wrote its folder again would be noticed.
    EXPECT_FALSE(fs::exists(temporary));
    std::vector<std::string> top;
    for (const fs::directory_entry& entry : fs::directory_iterator(tree.Path("")))
        top.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(top.begin(), top.end());
    // Nothing beside the library, the resources (with the emptied "tmp"), the feed and the fixtures.
    EXPECT_EQ(top, (std::vector<std::string>{"feed", "lib", "re_s", "scratch"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
