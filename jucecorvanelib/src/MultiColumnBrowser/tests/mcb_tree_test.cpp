#include "jucecorvanelib/src/MultiColumnBrowser/MCBTreeNode.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/TreeShape.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{
namespace
{

std::unique_ptr<MCBTreeNode> MakeRoot()
{
    auto root = std::make_unique<MCBTreeNode>("root", "", false);
    root->SetLevel(MCBTreeNode::kRootLevel);
    return root;
}

MCBTreeNode* Folder(MCBTreeNode& parent, const std::string& name)
{
    return parent.AddChild(std::make_unique<MCBTreeNode>(name, false));
}

MCBTreeNode* Leaf(MCBTreeNode& parent, const std::string& name)
{
    return parent.AddChild(std::make_unique<MCBTreeNode>(name, true));
}

// "name(index)" of every child, in list order.
std::string Listing(const MCBTreeNode& node)
{
    std::string text;
    for (const MCBTreeNode* child : node.GetChildren())
    {
        if (!text.empty())
            text += ' ';
        text += std::string(child->GetName()) + "(" + std::to_string(child->GetIndexInParent().value_or(99)) + ")";
    }
    return text;
}

using test::Shape;

TEST(MCBTree, PathsFindTheNodeWhateverTheSlashes)
{
    auto root = MakeRoot();
    MCBTreeNode* a = Folder(*root, "A");
    MCBTreeNode* b = Folder(*a, "B");
    for (const char* path : {"", "/", "//"})
        EXPECT_EQ(root->FindByPath(path), root.get()) << '"' << path << '"';
    for (const char* path : {"A/B", "/A//B/", "A/B//"})
        EXPECT_EQ(root->FindByPath(path), b) << path;
    EXPECT_EQ(root->FindByPath("A/C"), nullptr);

    MCBTreeNode* deep = root->FindOrCreatePath("X/Y/Z");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(root->FindByPath("X")->GetLevel(), 0u);
    EXPECT_EQ(root->FindByPath("X/Y")->GetLevel(), 1u);
    EXPECT_EQ(deep->GetLevel(), 2u);
    EXPECT_FALSE(deep->IsLeaf());
    EXPECT_EQ(deep->GetPath(), "");
    EXPECT_EQ(root->FindOrCreatePath("X/Y/Z"), deep) << "an existing path is not created again";
    EXPECT_EQ((std::vector<std::size_t>{1, 0, 0}), deep->GetIndexPath());
    EXPECT_EQ(deep->GetTopLevelAncestor(), root->FindByPath("X"));
}

TEST(MCBTree, AddChildSetsIndexLevelsAndFullPath)
{
    auto root = MakeRoot();
    MCBTreeNode* a = Folder(*root, "Pads/");
    auto sub = std::make_unique<MCBTreeNode>("Warm/", false);
    sub->AddChild(std::make_unique<MCBTreeNode>("Soft", true));
    MCBTreeNode* warm = a->AddChild(std::move(sub));
    MCBTreeNode* soft = warm->GetChildByName("Soft");
    EXPECT_EQ(a->GetLevel(), 0u);
    EXPECT_EQ(warm->GetLevel(), 1u);
    EXPECT_EQ(soft->GetLevel(), 2u) << "the adopted subtree is shifted with its top";
    EXPECT_EQ(soft->GetFullPath(false), "Pads/Warm/Soft");
    EXPECT_EQ(*warm->GetIndexInParent(), 0u);
}

// With level except on for "gui" the add to a leaf is logged, throws the condition text and
// changes nothing; with logging off the add goes on.
TEST(MCBTree, AddChildToALeafThrowsUnderExceptAndGoesOnOtherwise)
{
    auto root = MakeRoot();
    MCBTreeNode* leaf = Leaf(*root, "leaf");
    {
        LogCapture log({"gui"});
        try
        {
            leaf->AddChild(std::make_unique<MCBTreeNode>("child", true));
            ADD_FAILURE() << "no logic error thrown";
        }
        catch (const std::logic_error& error)
        {
            EXPECT_STREQ(error.what(), "!IsLeaf()");
        }
        EXPECT_EQ(leaf->GetChildCount(), 0u);
        EXPECT_TRUE(log.Contains("assert fail  => !IsLeaf()\nat file : MCBTreeNode.cpp:"));
        EXPECT_TRUE(log.Contains("MCBTreeNode::AddChild: node cannot be a leaf (dangles the unique_ptr)"));
    }
    MCBTreeNode* child = leaf->AddChild(std::make_unique<MCBTreeNode>("child", true));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), leaf);
    EXPECT_EQ(leaf->GetChildCount(), 1u);
    MCBTreeNode* below = root->FindOrCreatePath("leaf/below");
    ASSERT_NE(below, nullptr) << "the creation goes on";
    EXPECT_EQ(below->GetParent(), leaf);
}

TEST(MCBTree, TwinNamesRemovalsAndCompaction)
{
    auto root = MakeRoot();
    MCBTreeNode* first = Leaf(*root, "Twin");
    MCBTreeNode* second = Leaf(*root, "Twin");
    EXPECT_EQ(root->FindByPath("Twin"), second) << "the index holds the later twin";
    MCBTreeNode* moved = MCBTreeNode::MoveChild(*root, *root, "Dest", "Twin");
    EXPECT_EQ(moved, first) << "a move takes the first twin in list order";
    EXPECT_EQ(MCBTreeNode::MoveChild(*root, *root, "Dest", "Twin"), nullptr) << "the name left the index";
    EXPECT_EQ(root->GetChildByIndex(1), second);

    auto other = MakeRoot();
    Leaf(*other, "a");
    Leaf(*other, "b");
    Leaf(*other, "c");
    other->RemoveChildAt(1);
    EXPECT_EQ(Listing(*other), "a(0) c(1)");
    other->RemoveChildAt(7);
    EXPECT_EQ(Listing(*other), "a(0) c(1)");

    auto mixed = MakeRoot();
    Folder(*mixed, "empty");
    Leaf(*mixed, "leaf");
    Leaf(*Folder(*mixed, "full"), "x");
    mixed->RemoveEmptyChildren();
    EXPECT_EQ(Listing(*mixed), "leaf(0) full(1)");
    EXPECT_EQ(mixed->FindByPath("empty"), nullptr);
}

// Column 0: A[a1 a2] E[] B[b1]; column 1: a1 a2 b1.
struct ColumnTree
{
    std::unique_ptr<MCBTreeNode> root = MakeRoot();
    MCBTreeNode* a = Folder(*root, "A");
    MCBTreeNode* a1 = Leaf(*a, "a1");
    MCBTreeNode* a2 = Leaf(*a, "a2");
    MCBTreeNode* e = Folder(*root, "E");
    MCBTreeNode* b = Folder(*root, "B");
    MCBTreeNode* b1 = Leaf(*b, "b1");
};

TEST(MCBTree, ColumnNavigationWrapsAndSkipsEmptyFolders)
{
    ColumnTree t;
    struct Case
    {
        MCBTreeNode* from;
        bool forward;
        bool stay;
        MCBTreeNode* expected;
    };
    const Case cases[] = {
        {t.a2, true, true, t.a1},    // stays in its parent
        {t.a2, true, false, t.b1},   // goes on under the next parent, past the empty one
        {t.b1, true, false, t.a1},   // from the column's end to its start
        {t.b1, true, true, t.b1},    // an only child is its own neighbour
        {t.a1, false, false, t.b1},  // backwards from the start to the end
        {t.a, true, false, t.b},     // the empty folder is skipped
        {t.b, true, false, t.a},
        {t.a, false, true, t.b},
    };
    for (const Case& c : cases)
    {
        MCBTreeNode* got = c.forward ? c.from->GetNextInColumn(c.stay) : c.from->GetPreviousInColumn(c.stay);
        EXPECT_EQ(got, c.expected) << c.from->GetName() << (c.forward ? " next" : " previous") << " stay=" << c.stay;
    }

    EXPECT_EQ(MCBTreeNode::NavigateInColumn(t.a1, 2, 1, false, false), t.b1);
    EXPECT_EQ(MCBTreeNode::NavigateInColumn(t.a, 1, 1, false, true), t.b1) << "down to a leaf";
    EXPECT_EQ(MCBTreeNode::NavigateInColumn(t.b, 1, -1, false, true), t.a2) << "backwards to the last leaf";

    auto empties = MakeRoot();
    MCBTreeNode* first = Folder(*empties, "x");
    Folder(*empties, "y");
    EXPECT_EQ(first->GetNextInColumn(false), nullptr) << "a column of empty folders gives none";
    EXPECT_EQ(first->GetNextInColumn(true), nullptr);
    EXPECT_EQ(MCBTreeNode::NavigateInColumn(first, 3, 1, false, false), first) << "no move: the start node stays";
    MCBTreeNode lone("lone", false);
    MCBTreeNode* inner = Leaf(lone, "inner");
    EXPECT_EQ(MCBTreeNode::NavigateInColumn(&lone, 3, 1, false, true), inner)
        << "no move, then down to a leaf from the start node";
    EXPECT_EQ(empties->GetNextInColumn(false), nullptr) << "a root has no column";
    EXPECT_EQ(MCBTreeNode::NavigateInColumn(empties.get(), 2, 1, false, true), empties.get())
        << "a root stays and is not descended";
}

// Preorder walks: matching descendants, leaves, the first leaf of a display name; clearing.
TEST(MCBTree, CollectionsAndLookupsWalkInPreorder)
{
    ColumnTree t;
    const auto names = [](const std::vector<MCBTreeNode*>& nodes) {
        std::string text;
        for (const MCBTreeNode* node : nodes)
            text += std::string(node->GetName()) + ' ';
        return text;
    };

    std::vector<MCBTreeNode*> matching;
    t.root->CollectMatching(matching, [](const MCBTreeNode& node) { return node.GetName().size() == 1; });
    EXPECT_EQ(names(matching), "A E B ") << "descendants only, in preorder";
    matching.clear();
    t.a->CollectMatching(matching, [](const MCBTreeNode&) { return true; });
    EXPECT_EQ(names(matching), "a1 a2 ") << "the node itself is not collected";

    std::vector<MCBTreeNode*> leaves;
    t.root->CollectLeaves(leaves);
    EXPECT_EQ(names(leaves), "a1 a2 b1 ");
    leaves.clear();
    t.b1->CollectLeaves(leaves);
    EXPECT_EQ(names(leaves), "b1 ") << "a leaf collects itself";
    EXPECT_EQ(names(MCBTreeNode::CollectLeavesOf({t.b, t.e, t.a2, t.a})), "b1 a2 a1 a2 ")
        << "one list, in the given order";

    MCBTreeNode* twin = Leaf(*t.b, "a1");
    EXPECT_EQ(t.root->FindLeafByDisplayName("a1"), t.a1) << "the first leaf in preorder";
    EXPECT_EQ(t.b->FindLeafByDisplayName("a1"), twin);
    EXPECT_EQ(t.root->FindLeafByDisplayName("A"), nullptr) << "folders are not matched";
    EXPECT_EQ(t.root->FindLeafByDisplayName("A1"), nullptr) << "byte for byte";
    EXPECT_EQ(t.b1->FindLeafByDisplayName("b1"), t.b1);

    t.a->ClearChildren();
    EXPECT_EQ(t.a->GetChildCount(), 0u);
    EXPECT_EQ(t.a->FindByPath("a1"), nullptr) << "the index is emptied too";
    EXPECT_EQ(t.root->GetFirstLeaf(), t.b1);
}

TEST(MCBTree, MovesCreateTargetsAndLegacyRemoves)
{
    auto root = MakeRoot();
    MCBTreeNode* drums = Folder(*root, "Drums");
    Leaf(*drums, "Kick");
    Leaf(*drums, "Snare");
    Leaf(*root, "Old");

    EXPECT_EQ(MCBTreeNode::MoveChild(*root, *root, "##LEGACY", "Old"), nullptr);
    EXPECT_EQ(root->FindByPath("Old"), nullptr);
    EXPECT_EQ(MCBTreeNode::MoveChild(*root, *root, "New/Deeper", "Missing"), nullptr);
    EXPECT_NE(root->FindByPath("New/Deeper"), nullptr) << "the target exists even when the child is missing";

    MCBTreeNode* kick = MCBTreeNode::MoveChild(*root, *drums, "Perc", "Kick");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->GetPath(), "Drums/Kick") << "the moved node keeps the path it had";
    EXPECT_TRUE(kick->HasFullPath());

    root->ApplyMoveRules({{"##ROOT", {{"Drums/*", "All"}}}});
    EXPECT_EQ(Shape(*root), "New[Deeper[]] Perc[Kick] All[Snare]")
        << "the emptied folder is gone; compaction is one level deep";

    EXPECT_EQ(MCBTreeNode::MoveChild(*root, *root, "All/Inside", "All"), nullptr) << "a node never moves into itself";
    EXPECT_NE(root->FindByPath("All/Snare"), nullptr);
}

TEST(MCBTree, PrefixRulesAndGrouping)
{
    auto root = MakeRoot();
    MCBTreeNode* kits = Folder(*root, "Kits");
    Leaf(*kits, "Drum_Kick");
    Leaf(*kits, "Drum");
    Leaf(*kits, "Drum_");
    Leaf(*kits, "Bass");
    root->ApplyPrefixRules({{"Kits", {{"Drums", "Drum"}}}});
    EXPECT_NE(root->FindByPath("Drums/Kick"), nullptr) << Shape(*root);
    EXPECT_NE(root->FindByPath("Drums/Drum"), nullptr) << "a name that is the prefix alone keeps its name";
    EXPECT_EQ(Listing(*root->FindByPath("Drums")), "Kick(0) Drum(1) (2)")
        << "the prefix and its separator are cut, leaving nothing of \"Drum_\"";
    EXPECT_EQ(Listing(*kits), "Bass(0)");

    auto grouped = MakeRoot();
    MCBTreeNode* n = Folder(*grouped, "N");
    Leaf(*n, "A_x");
    Leaf(*n, "keep");
    Leaf(*n, "B_y");
    Leaf(*n, "A_z");
    n->GroupLeavesBySeparator("_", *grouped);
    EXPECT_EQ(Shape(*n), "keep A[x z] B[y]");
    EXPECT_EQ(Listing(*n), "keep(0) A(1) B(2)");
    EXPECT_EQ(n->FindByPath("A/z")->GetLevel(), 2u);

    // An existing top-level folder of the prefix takes the leaves; its children's paths get
    // its own path in front.
    auto joined = MakeRoot();
    MCBTreeNode* pads = Folder(*joined, "Pads");
    Leaf(*pads, "Old");
    MCBTreeNode* deeper = Folder(*joined, "Deeper");
    Leaf(*deeper, "Pads_New");
    deeper->GroupLeavesBySeparator("_", *joined);
    EXPECT_EQ(Shape(*joined), "Pads[Old New] Deeper[]") << "only the node's own children are compacted";
    EXPECT_EQ(pads->FindByPath("Old")->GetPath(), "Pads/Old");
    EXPECT_EQ(pads->GetPath(), "");

    // A top-level leaf of the prefix's name keeps its place; the leaves get their own group.
    auto beside = MakeRoot();
    Leaf(*beside, "Keys");
    MCBTreeNode* list = Folder(*beside, "List");
    Leaf(*list, "Keys_Soft");
    Leaf(*list, "Keys_Hard");
    list->GroupLeavesBySeparator("_", *beside);
    EXPECT_EQ(Shape(*beside), "Keys List[Keys[Soft Hard]]") << "no leaf is lost";
}

TEST(MCBTree, PresetNodesAreLevelOneLeaves)
{
    PresetDataId preset;
    preset.name = "Grand";
    MCBPresetTreeNode node(preset);
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_EQ(node.GetLevel(), 1u);
    EXPECT_EQ(node.GetName(), "Grand");
    EXPECT_EQ(node.GetPath(), "Grand");
    EXPECT_EQ(node.GetPreset(), &preset);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
