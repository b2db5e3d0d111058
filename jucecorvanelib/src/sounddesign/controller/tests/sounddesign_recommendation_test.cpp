/*
 * Checks GenerateRecommendationData, which goes through the presets of one pack or of all factory
 * packs and leaves a text list and a JSON dataset in the package's recommendation folder. The
 * outcome is read from the controller's last status, its progress and those files, while the
 * recorded statuses reveal messages that later ones replaced. The cases cover generating, check
 * mode, cancelling, empty input and output paths that cannot be written.
 */
#include "helpers/SoundDesignFixture.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
constexpr std::int32_t kEffectInstrumentId = 29; // a row of the effect category

class RecommendationTest : public SoundDesignFixture
{
protected:
    // A preset of another instrument in the same pack: runs for the product leave it out and count
    // 3, while the host multi includes it and reaches 4.
    void ExtraPresets() override { WriteCleanPreset(root, "Pack A", "Hosted", true, kHostMultiInstrumentId); }

    fs::path package = tree.MakeDir("package");
    fs::path folder = package / "recommendation";
};

TEST_F(RecommendationTest, EveryProcessedPresetIsListed)
{
    controller->LoadPack("Pack A");
    // Starts as true so that the false below must come from the call. False goes together with a
    // success status here, so the return value alone does not tell how the run went.
    bool result = true;
    RunAndWait([&] { result = controller->GenerateRecommendationData(package, false, false, true, false); });
    EXPECT_FALSE(result);
    EXPECT_EQ(StatusText(), "Generated 3 / 3 files");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_EQ(Slurp(folder / "dataset_mfcc.json"), "null");
    std::string expected;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        expected += std::string("Pack A/") + name + " - " + GetProductInstrumentName() + " - Path : " +
                    GetProductInstrumentName() + "/Factory/Pack A/" + name + "\r\n";
    EXPECT_EQ(Slurp(folder / "Pack A_GENERATED.txt"), expected);
    EXPECT_EQ(SeenStatusTexts("Generating "),
              (std::vector<std::string>{"Generating Pack A/Alpha - 1 / 3", "Generating Pack A/Beta - 2 / 3",
                                        "Generating Pack A/Gamma - 3 / 3"}));
    EXPECT_TRUE(SawStatus(kStatusWarning, "Generating Pack A/Alpha - 1 / 3"));

    // Check mode: the same presets are reported as not generated.
    RunAndWait([&] { result = controller->GenerateRecommendationData(package, false, true, false, false); });
    EXPECT_EQ(StatusText(), "Failed to generate 3 files");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(Slurp(folder / "Pack A_CHECKED.txt"), expected);

    // Every factory pack of the product; the spare flag changes nothing.
    RunAndWait([&] { result = controller->GenerateRecommendationData(package, true, false, false, false, true); });
    EXPECT_EQ(StatusText(), "Generated 3 / 3 files");
    EXPECT_TRUE(SawStatus(kStatusWarning, "Getting all presets... "));

    // An effect product has no presets to go through: the factory list is not even asked for.
    auto effect = MakeController(kEffectInstrumentId);
    // The reference form of dynamic_cast throws std::bad_cast on a mismatch, so the test cannot go
    // on with a controller that records no statuses.
    auto& effectStatuses = dynamic_cast<StatusRecordingController&>(*effect);
    EXPECT_TRUE(effect->GenerateRecommendationData(package, true, false, false, false));
    EXPECT_EQ(effect->GetStatus().text, "Generated 0 / 0 files");
    for (const SoundDesignStatus& status : effectStatuses.Seen())
        EXPECT_NE(status.text, "Getting all presets... ");

    // The host multi takes the presets of every instrument.
    auto multi = MakeController(kHostMultiInstrumentId);
    multi->GenerateRecommendationData(package, true, false, false, false);
    EXPECT_EQ(multi->GetStatus().text, "Generated 4 / 4 files");
}

TEST_F(RecommendationTest, ACancelAfterTheFirstPresetShowsItsCountThenTheFinalStatus)
{
    controller->LoadPack("Pack A");
    // Cancelling from inside the status callback fixes the moment: preset 1 is already announced,
    // preset 2 is not. Alpha is still finished and listed, which gives 1/3. The final count then
    // replaces the cancel message, which is why that one is looked up among the recorded statuses.
    Recorder().onStatus = [&](const std::string& text) {
        if (text == "Generating Pack A/Alpha - 1 / 3")
            controller->RequestCancel();
    };
    RunAndWait([&] { controller->GenerateRecommendationData(package, false, false, true, false); });
    EXPECT_TRUE(SawStatus(kStatusWarning, "Generation cancelled, done 1/3"));
    EXPECT_EQ(SeenStatusTexts("Generating ").size(), 1u);
    EXPECT_EQ(StatusText(), "Generated 1 / 3 files");
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_EQ(Slurp(folder / "Pack A_GENERATED.txt"),
              "Pack A/Alpha - " + GetProductInstrumentName() + " - Path : " + GetProductInstrumentName() +
                  "/Factory/Pack A/Alpha\r\n");
}

TEST_F(RecommendationTest, ACancelledGenerationListsNothingAndEndsWithItsCount)
{
    controller->LoadPack("Pack A");
    RunAndWait([&] {
        // The request is made inside the job, ahead of the call, so it is pending before the first
        // preset. With 0 presets done no list file is created, unlike after a cancel at 1/3.
        controller->RequestCancel();
        controller->GenerateRecommendationData(package, false, false, false, false);
    });
    EXPECT_EQ(StatusText(), "Generated 0 / 3 files");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_FALSE(fs::exists(folder / "Pack A_GENERATED.txt"));
}

TEST_F(RecommendationTest, NothingToProcessAndAFolderThatCannotBeMade)
{
    controller->LoadPack("Nothing");
    EXPECT_TRUE(controller->GenerateRecommendationData(package, false, true, false, false));
    EXPECT_EQ(StatusText(), "OK");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_FALSE(fs::exists(folder / "Nothing_CHECKED.txt"));
    // Same arguments as above except for the last flag, which turns the result for an empty pack
    // from true to false.
    EXPECT_FALSE(controller->GenerateRecommendationData(package, false, true, false, true));

    // The result list is no pack.
    controller->mUseResultList = true;
    // Pack A does have presets, yet with mUseResultList set it contributes none and the count is 0
    // / 0.
    controller->mCurrentPack = "Pack A";
    EXPECT_TRUE(controller->GenerateRecommendationData(package, false, false, false, false));
    EXPECT_EQ(StatusText(), "Generated 0 / 0 files");

    std::ofstream(tree.Path("blocked")) << "a file where the folder goes";
    controller->LoadPack("Pack A");
    // The recommendation folder cannot be created below a regular file, so the run ends with the
    // open error.
    controller->GenerateRecommendationData(tree.Path("blocked"), false, false, true, false);
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);
}

TEST_F(RecommendationTest, ADatasetThatCannotBeWrittenStillLeavesTheList)
{
    fs::create_directories(folder / "dataset_mfcc.json"); // a folder where the file goes
    controller->LoadPack("Pack A");
    RunAndWait([&] { controller->GenerateRecommendationData(package, false, false, true, false); });
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    const std::string list = Slurp(folder / "Pack A_GENERATED.txt");
    // rfind from position 0 matches only at the very start, so Alpha must be the first line;
    // Gamma, the last preset, shows that the list was carried through to its end.
    EXPECT_EQ(list.rfind("Pack A/Alpha - ", 0), 0u) << list;
    EXPECT_NE(list.find("Pack A/Gamma - "), std::string::npos) << list;
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
