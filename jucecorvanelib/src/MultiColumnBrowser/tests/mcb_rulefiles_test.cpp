/*
 * Checks how rule files are parsed and how ReshapeTree applies them to a small tree of folders and
 * leaves. Each test writes its files into a temporary resources folder, names them in an
 * MCBTreeShaping or reads them directly, and compares the outcome. Trees are compared as text in
 * which a folder's children stand in brackets, so the order of siblings counts as well.
 * ReshapeTree changes the tree it is given, which is why every case builds a fresh one.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBRuleFiles.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/TreeShape.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::Shape;

// The resources folder belongs to a process-wide singleton, so TearDown resets it; otherwise later
// tests would still point at a deleted temporary tree.
class MCBRuleFiles : public ::testing::Test
{
protected:
    void SetUp() override { Resources::GetInstance().SetResourcesFolder(mTree.MakeDir("resources")); }
    void TearDown() override { Resources::GetInstance().SetResourcesFolder(""); }

    // Names are relative to the resources folder, the same names that MCBRuleFilePath and the
    // shaping fields take.
    void Write(const std::string& name, const std::string& content) { mTree.Touch("resources/" + name, content); }

    // Keys[Piano Organ] Legacy[Old] Drums[Drum_Kick Drum_Snare Tom]
    static std::unique_ptr<MCBTreeNode> BuildTree()
    {
        auto root = std::make_unique<MCBTreeNode>("root", "", false);
        // Levels count from the folders below the root: a leaf inside such a folder is at level 1,
        // as the dummy item's check shows.
        root->SetLevel(MCBTreeNode::kRootLevel);
        MCBTreeNode* keys = root->AddChild(std::make_unique<MCBTreeNode>("Keys", false));
        keys->AddChild(std::make_unique<MCBTreeNode>("Piano", true));
        keys->AddChild(std::make_unique<MCBTreeNode>("Organ", true));
        root->AddChild(std::make_unique<MCBTreeNode>("Legacy", false))
            ->AddChild(std::make_unique<MCBTreeNode>("Old", true));
        MCBTreeNode* drums = root->AddChild(std::make_unique<MCBTreeNode>("Drums", false));
        for (const char* name : {"Drum_Kick", "Drum_Snare", "Tom"})
            drums->AddChild(std::make_unique<MCBTreeNode>(name, true));
        return root;
    }

    TempTree mTree;
    LogCapture mLog{{"gui"}};
};

TEST_F(MCBRuleFiles, IllFormedLinesAreLoggedAndSkipped)
{
    // Fields are item, parent and new group. The second line has an empty field and the third only
    // two fields, so both are dropped. The Organ and Piano lines share the parent Keys and end up
    // in one entry, although the Bass line stands between them.
    Write("reorder.txt", "Organ;Keys;Organs\r\na;;b\nshort;line\nBass;Low;Basses\nPiano;Keys;Pianos;extra\n");
    const std::string path = MCBRuleFilePath("reorder.txt");
    const std::vector<MCBRuleEntry> entries = ReadReorderFile(path, false);
    ASSERT_EQ(entries.size(), 2u) << "one entry per parent, in the order the parents first appear";
    EXPECT_EQ(entries[0].mPath, "Keys");
    ASSERT_EQ(entries[0].mPairs.size(), 2u);
    EXPECT_EQ(entries[0].mPairs[0], (std::pair<std::string, std::string>("Organ", "Organs"))) << "no carriage return";
    EXPECT_EQ(entries[0].mPairs[1], (std::pair<std::string, std::string>("Piano", "Pianos")))
        << "a fourth field is ignored";
    EXPECT_EQ(entries[1].mPath, "Low");
    ASSERT_EQ(entries[1].mPairs.size(), 1u);
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning, "File " + path + " has an ill-formed line: a;;b"));
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning, "File " + path + " has an ill-formed line: short;line"));

    // Here a surplus field makes the line invalid, unlike in a reorder file. The first field is
    // the path, and the pair holds the group followed by the prefix.
    Write("regroup.txt", "Drums;Kit;Drum;extra\nDrums;Kit;Drum\n");
    const std::vector<MCBRuleEntry> regroups = ReadRegroupFile(MCBRuleFilePath("regroup.txt"));
    ASSERT_EQ(regroups.size(), 1u) << "a regroup line has exactly three fields";
    EXPECT_EQ(regroups[0].mPairs[0], (std::pair<std::string, std::string>("Kit", "Drum")));

    // A missing file gives no lines and a warning, so callers see the same result as for an empty
    // file.
    EXPECT_TRUE(ReadRuleFileLines(MCBRuleFilePath("missing.txt")).empty());
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning, "Unable to open file: " + MCBRuleFilePath("missing.txt")));
}

TEST_F(MCBRuleFiles, LegacyLinesFollowTheLegacyFlag)
{
    // With the flag off, the first rule removes the Legacy folder together with its leaf; with it
    // on, the folder stays in place. The second rule applies either way: Organ leaves Keys for a
    // new folder Organs at the end of the root.
    Write("reorder.txt", "Legacy;##ROOT;##LEGACY\nOrgan;Keys;Organs\n");
    MCBTreeShaping shaping;
    shaping.mReorderFile = "reorder.txt";

    auto off = BuildTree();
    // The empty last argument means no filter, so no leaf is dropped on its account.
    ReshapeTree(*off, shaping, false, {});
    EXPECT_EQ(Shape(*off), "Keys[Piano] Drums[Drum_Kick Drum_Snare Tom] Organs[Organ]");

    auto on = BuildTree();
    ReshapeTree(*on, shaping, true, {});
    EXPECT_EQ(Shape(*on), "Keys[Piano] Legacy[Old] Drums[Drum_Kick Drum_Snare Tom] Organs[Organ]");
}

TEST_F(MCBRuleFiles, UnlistedContentGoesUnderItsCategory)
{
    // Only Keys is listed. Legacy and Drums move under Other as whole folders, keeping their own
    // children.
    Write("listed.txt", "Keys\n");
    MCBTreeShaping shaping;
    shaping.mUnlistedContentFile = "listed.txt";
    shaping.mUnlistedContentCategory = "Other";
    auto root = BuildTree();
    ReshapeTree(*root, shaping, false, {});
    EXPECT_EQ(Shape(*root), "Keys[Piano Organ] Other[Legacy[Old] Drums[Drum_Kick Drum_Snare Tom]]");

    // This file is never written, so even Keys counts as unlisted.
    shaping.mUnlistedContentFile = "unreadable.txt";
    auto all = BuildTree();
    ReshapeTree(*all, shaping, false, {});
    EXPECT_EQ(Shape(*all), "Other[Keys[Piano Organ] Legacy[Old] Drums[Drum_Kick Drum_Snare Tom]]")
        << "an unreadable file lists nothing";

    auto again = BuildTree();
    // Here the tree already has a folder with the category's name. Its leaf must stay reachable at
    // Other/Kept, not Other/Other/Kept, while the unlisted folders move in as well.
    again->AddChild(std::make_unique<MCBTreeNode>("Other", false))
        ->AddChild(std::make_unique<MCBTreeNode>("Kept", true));
    ReshapeTree(*again, shaping, false, {});
    EXPECT_NE(again->FindByPath("Other/Kept"), nullptr) << "the category never moves into itself";
    EXPECT_NE(again->FindByPath("Other/Keys/Piano"), nullptr);
}

TEST_F(MCBRuleFiles, DummyPathMergingRegroupingAndFilter)
{
    Write("regroup.txt", "Drums;Kits;Drum\n");
    MCBTreeShaping shaping;
    // A double slash separates the folder from the leaf here, whereas FindByPath takes a single
    // one.
    shaping.mDummyItem = "None//Empty";
    shaping.mRegroupFile = "regroup.txt";
    auto root = BuildTree();
    // Organ fails the predicate and disappears. The regroup rule takes the leaves of Drums that
    // begin with Drum, strips the prefix and delimiter, and puts Kick and Snare into Kits under
    // the root; Tom does not match and stays.
    ReshapeTree(*root, shaping, false, [](const MCBTreeNode& node) { return node.GetName() != "Organ"; });
    EXPECT_EQ(Shape(*root), "Keys[Piano] Legacy[Old] Drums[Tom] None[Empty] Kits[Kick Snare]");
    MCBTreeNode* dummy = root->FindByPath("None/Empty");
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->IsLeaf());
    EXPECT_TRUE(dummy->IsDummyItem());
    EXPECT_EQ(dummy->GetLevel(), 1u);
    EXPECT_FALSE(root->FindByPath("None")->IsLeaf());

    MCBTreeShaping merging;
    // Leaves sharing the text before the delimiter go into a folder of that name inside their own
    // parent, so Drum appears within Drums and not under the root as with regrouping. Tom has no
    // delimiter and keeps its place ahead of the new folder.
    merging.mMergeDelimiter = "_";
    auto merged = BuildTree();
    ReshapeTree(*merged, merging, false, {});
    EXPECT_EQ(Shape(*merged), "Keys[Piano Organ] Legacy[Old] Drums[Tom Drum[Kick Snare]]");

    // Leaves right under the root are merged there too.
    auto topLevel = BuildTree();
    for (const char* name : {"Pad_Warm", "Pad_Cold"})
        topLevel->AddChild(std::make_unique<MCBTreeNode>(name, true));
    ReshapeTree(*topLevel, merging, false, {});
    EXPECT_EQ(Shape(*topLevel), "Keys[Piano Organ] Legacy[Old] Drums[Tom Drum[Kick Snare]] Pad[Warm Cold]");
}

TEST_F(MCBRuleFiles, RandomRestrictionGroups)
{
    // Each line makes one group and the blank line an empty one, so group indices match line
    // positions. The final newline adds no fourth group.
    Write("random.txt", "Keys;Drums\n\nLegacy\n");
    const auto groups = ReadRandomRestriction(MCBRuleFilePath("random.txt"));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<std::string>{"Keys", "Drums"}));
    EXPECT_TRUE(groups[1].empty());
    EXPECT_EQ(groups[2], (std::vector<std::string>{"Legacy"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
