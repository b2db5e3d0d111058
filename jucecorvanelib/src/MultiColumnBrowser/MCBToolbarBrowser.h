#pragma once

// The multi-column browser over the preset library ("MCBToolbarPresetBrowser"): a first column
// with "All", "Filter" (while the main browser filters) and one group per preset type, or per
// subtype for the types named in "show-subtypes-for-types"; a second column with the group's
// presets. A chosen preset brings the main browser's filters and current preset in line with
// the choice and goes to the preset toolbar, which loads it. Message thread only.

#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class PresetBrowserController;

namespace DeclarativeUI
{
class UIBuilder;
}

class MCBToolbarBrowser : public IMCBBrowser
{
public:
    static constexpr const char* kTag = "MCBToolbarPresetBrowser";
    /// The instrument id that stands for every instrument, and the query mode of every mode.
    static constexpr std::int32_t kAnyInstrument = 105;
    static constexpr std::int32_t kAnyMode = 2;

    MCBToolbarBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                      IPresetManager* presetManager);
    ~MCBToolbarBrowser() override;

    static std::unique_ptr<MCBToolbarBrowser> Create(const XmlNode* element, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager);
    /// The widget row's creator: the builder's preset manager goes to the browser.
    static DeclarativeUI::SmartComponent* CreateWidget(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                       const std::string& title, bool& handled);

    // ---- the browser's operations ----
    bool DeleteNodeContent(MCBTreeNode&) override { return false; }
    void ActOnSelectedNode() override {}
    /// The node selected after a build (FindInitialNode).
    MCBTreeNode* GetDefaultNode() override;
    std::unique_ptr<MCBTreeNode> CreateDataTree() override;
    /// The base's selection; a preset chosen for good then aligns the main browser with it.
    void SelectNode(MCBTreeNode* node, bool preselect, bool fromStep) override;

    std::int32_t GetInstrumentId() const noexcept { return mInstrumentId; }
    std::int32_t GetQueryMode() const noexcept { return mQueryMode; }
    const std::vector<std::string>& GetSubtypeTypes() const noexcept { return mSubtypeTypes; }
    const std::string& GetLastGroupName() const noexcept { return mLastGroupName; }

    /// "a;;b;" gives a, "", b: an empty piece between separators is a name, a final separator
    /// ends the list.
    static std::vector<std::string> SplitTypeList(const std::string& text);

private:
    /// Throws std::runtime_error without a browser controller.
    PresetBrowserController& Controller() const;
    /// Active filters, or browse mode 1 or 2.
    bool IsFiltered(PresetBrowserController& controller) const;
    /// The group names in the order of the first column: subtype groups of the named types,
    /// then the other types.
    std::vector<std::string> GroupNames(PresetBrowserController& controller) const;
    /// The type-to-subtypes table of the instrument the tree was built for.
    const std::map<std::string, std::vector<std::string>>& SubtypeTable() const;
    void FillFilterGroup(MCBTreeNode& group, PresetBrowserController& controller);
    void SetTypeFilter(PresetBrowserController& controller, const std::string& group);

    IPresetManager* mPresetManager;
    std::int32_t mInstrumentId = 0;
    std::int32_t mQueryMode = kAnyMode;
    std::vector<std::string> mSubtypeTypes;
    std::string mLastGroupName;
    /// Leaves point into these lists; a deque keeps its records in place while it grows.
    std::deque<PresetDataId> mPresets;
    std::deque<ResultRow> mFilterList;
    const std::array<std::string, 2> mFixedGroupNames{"All", "Filter"};
};

} // namespace Corvane::JuceCorvaneLib
