#pragma once

// A browser variant over an in-memory tree for the tests ("test-mcbbrowser"), and a fixture
// that builds it with the real builder, its parameters bound to recording controllers.
//
// The tree, described as text: entries separated by spaces, a folder written name[children].
// "Keys[Piano Organ] Drums[Kick Snare Tom] Fx[Verb]" by default; "default-item" names the
// default entry by path.

#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MultiColumnBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// Headless, a test's root component stands for a window on screen: a browser counts as showing
/// while it is visible with every parent.
inline bool ShownInHeadlessWindow(const juce::Component& component)
{
    for (const juce::Component* c = &component; c; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

class MemoryBrowser : public IMCBBrowser
{
public:
    static constexpr const char* kTag = "test-mcbbrowser";

    MemoryBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
        : IMCBBrowser(element, name, shared, std::vector<std::string>{})
    {
        SetOnScreenCheck(&ShownInHeadlessWindow);
    }

    static std::unique_ptr<MemoryBrowser> Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
    {
        return std::make_unique<MemoryBrowser>(element, name, shared);
    }

    std::unique_ptr<MCBTreeNode> CreateDataTree() override
    {
        ++mBuilds;
        auto root = std::make_unique<MCBTreeNode>("root", "", false);
        root->SetLevel(MCBTreeNode::kRootLevel);
        std::size_t at = 0;
        Parse(*root, at);
        return root;
    }
    MCBTreeNode* GetDefaultNode() override
    {
        return GetRoot() && !GetAttributes().mDefaultItem.empty() ? GetRoot()->FindByPath(GetAttributes().mDefaultItem)
                                                                  : nullptr;
    }
    bool DeleteNodeContent(MCBTreeNode& node) override
    {
        mDeleted.emplace_back(node.GetName());
        return mAllowDelete;
    }
    void ActOnSelectedNode() override {}

    std::string mTree = "Keys[Piano Organ] Drums[Kick Snare Tom] Fx[Verb]";
    bool mAllowDelete = true;
    std::vector<std::string> mDeleted;
    int mBuilds = 0;

private:
    // Folder/leaf names of mTree from `at`, up to the closing bracket of the parent.
    void Parse(MCBTreeNode& parent, std::size_t& at)
    {
        while (at < mTree.size())
        {
            const char c = mTree[at];
            if (c == ' ')
            {
                ++at;
                continue;
            }
            if (c == ']')
            {
                ++at;
                return;
            }
            const std::size_t end = mTree.find_first_of(" []", at);
            const std::string name = mTree.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? mTree.size() : end;
            const bool folder = at < mTree.size() && mTree[at] == '[';
            MCBTreeNode* node = parent.AddChild(std::make_unique<MCBTreeNode>(name, name + "/", !folder));
            if (folder)
            {
                ++at;
                Parse(*node, at);
            }
            else
                node->SetPath(name);
        }
    }
};

/// Builds one browser "b" beside the shared message popup; parameters 10 to 14 are the
/// browser's five roles (data parameters of 64 bytes), gestures journalled.
class MemoryBrowserGui
{
public:
    MemoryBrowserGui() { mRoot.setVisible(true); }
    ~MemoryBrowserGui() { mRoot.DeleteAllChildren(); }

    /// A browser "b" whose columns (200 x 300, rows of 30) are made from templates into a
    /// strip scrolled by a zoomable component 600 wide.
    std::string Build(const std::string& attributes, const std::string& tree = {})
    {
        return BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" + std::string(kStrip) +
                                   attributes + ">" + kStripChildren + kTemplates + "</test-mcbbrowser>",
                               tree);
    }

    static constexpr const char* kStrip =
        R"(zoomable-component="b_zoom" list-container="b_strip" list-template="b_list" item-template="b_item" )";
    static constexpr const char* kStripChildren =
        R"(<zoomablecomponent title="b_zoom" attached_comp="b_strip" x="0" y="0" w="600" h="300" zooming="0">)"
        R"(<flex-horizontal title="b_strip" x="0" y="0" w="600" h="300" adapt-to-children-length="1"/>)"
        R"(</zoomablecomponent>)";
    static constexpr const char* kTemplates =
        R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)"
        R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30" bg-color="#ff202020" )"
        R"(bg-active-color="#ffc00000" text-color="#ffffffff" bg-color-pre-selected="#ff0000c0"/>)";

    /// Builds `xml` beside the message popup; every test browser gets `tree` (the default when
    /// empty).
    std::string BuildComponents(const std::string& xml, const std::string& tree = {})
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(mPresetManager, nullptr, &mRoot, 0);
        mBuilder->AddWidgetCreators({{MemoryBrowser::kTag, &CreateMemoryBrowser}});
        AddMultiColumnBrowserCreators(*mBuilder);
        mBuilder->mParameters.mRecordGestures = true;
        for (int id = 10; id <= 13; ++id)
            mBuilder->mParameters.mDataSizes[id] = 64;
        mBuilder->mParameters.mItemCounts[14] = 2;
        mBuilder->GetShared().mSampleSource = mSampleSource;
        sTree = tree;
        const bool built = mBuilder->BuildText(
            R"(<rootnode><components x="0" y="0" w="600" h="400">)" + xml + PopupXml("message-popup", "MessagePopup", "") + "</components></rootnode>");
        return built ? std::string() : mBuilder->GetLastErrorMessage();
    }

    MemoryBrowser& Browser(const std::string& name = "b")
    {
        return dynamic_cast<MemoryBrowser&>(*mBuilder->FindComponent(name));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> journal;
        journal.swap(mBuilder->mParameters.mJournal);
        return journal;
    }
    /// The text last written to parameter `id`.
    std::string Text(std::int32_t id)
    {
        auto& controller = static_cast<DeclarativeUI::RecordingController&>(
            Browser().GetParameterControllerAt(Browser().GetParamIdxFromId(id)));
        return std::string(controller.mData.begin(), controller.mData.end());
    }

    static constexpr const char* kRoles =
        R"(selected-item="10" pre-selected-item="11" selected-item-name="12" pre-selected-item-name="13" )"
        R"(legacy-activated="14" )";

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    /// The samples manager the next build hands to the widgets (not owned; null: none).
    IMissingSampleSource* mSampleSource = nullptr;
    /// The preset manager the next build hands to the widgets (not owned; null: none).
    IPresetManager* mPresetManager = nullptr;

private:
    static DeclarativeUI::SmartComponent* CreateMemoryBrowser(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                              const std::string& title, bool&)
    {
        auto browser = MemoryBrowser::Create(element, title, builder.GetShared());
        if (!sTree.empty())
            browser->mTree = sTree;
        return browser.release();
    }

    static inline std::string sTree;
};

} // namespace Corvane::JuceCorvaneLib::test
