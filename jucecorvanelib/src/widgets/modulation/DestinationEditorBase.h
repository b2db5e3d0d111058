#pragma once

// The editor that pops up under a modulation source: one row per destination the source
// modulates (name, amount bar, optional switch and sidechain controls), the named groups of
// destinations declared in the GUI XML, and the highlight of a hovered destination's slider
// through the source editor. The concrete editors list the destinations.

#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include <map>
#include <set>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SoftBar;
class SourceEditorBase;
class ZoomableComponent;

struct DestinationEditorAttributes
{
    DestinationEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

    int mOffsetXFromSource = 0;
    std::vector<std::string> mDestNames;
    std::string mSourceEditorName;
};

/// One row of widgets.
struct DestinationRow
{
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    DeclarativeUI::SmartComponent* mText = nullptr;
    SoftBar* mAmount = nullptr;
    DeclarativeUI::IViewControlled* mOnOff = nullptr;
    DeclarativeUI::IViewControlled* mSidechainSource = nullptr;
    SoftBar* mSidechainAmount = nullptr;
    DeclarativeUI::SmartComponent* mSidechainAmountBorder = nullptr;
};

/// One destination as the concrete editor reports it.
struct DestinationEntry
{
    std::int32_t mAmountParam = -1;
    std::int32_t mOnOffParam = -1;
    std::int32_t mDestination = 0;
    std::string mName;
    std::int32_t mSidechainSourceParam = -1;
    std::int32_t mSidechainAmountParam = -1;
};

class DestinationEditorBase : public IModulationEditor,
                              public DeclarativeUI::ISmartComponentListener,
                              public DestinationEditorAttributes
{
public:
    DestinationEditorBase(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    virtual std::vector<DestinationEntry> GetDestinations(std::uint8_t source) = 0;
    virtual std::int32_t GetSourceOnOffParam(std::uint8_t source) = 0;

    void ShowForOwner() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void setVisible(bool visible) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* child, const juce::MouseEvent&) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* child, const juce::MouseEvent&) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* child, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* child, const juce::MouseEvent&) override;

    /// Slot "SetDestName".
    void SetDestName(const std::string& name, int index);
    /// The sidechain amount of a row follows its sidechain source choice.
    void UpdateSidechainAmount(const DestinationRow& row);

    const std::vector<DestinationRow>& GetRows() const noexcept { return mRows; }
    const std::vector<DestinationEntry>& GetShownEntries() const noexcept { return mEntries; }
    const std::map<std::uint8_t, std::string>& GetGroupNames() const noexcept { return mGroupNames; }
    const std::map<std::int32_t, std::set<std::uint8_t>>& GetGroupsOfDestination() const noexcept
    {
        return mGroupsOfDestination;
    }
    SourceEditorBase* GetSourceEditor() const noexcept { return mSourceEditor; }

private:
    void ReadGroups(const XmlNode* element, DeclarativeUI::SShared& shared);
    void AmountHovered(DeclarativeUI::SmartComponent* child, int flag);
    void SidechainSourceEdited(DeclarativeUI::SmartComponent* child);
    void EmitGroupsOf(std::int32_t destination, int flag);

    std::vector<DestinationRow> mRows;
    std::vector<DestinationEntry> mEntries;
    DeclarativeUI::IViewControlled* mOnOff = nullptr;
    std::vector<ZoomableComponent*> mZoomables;
    SourceEditorBase* mSourceEditor = nullptr;
    std::map<std::uint8_t, std::string> mGroupNames;
    std::map<std::int32_t, std::set<std::uint8_t>> mGroupsOfDestination;
    DeclarativeUI::SShared& mShared;

    boost::signals2::signal<void(int, int)> mAmountIsHovered;
    boost::signals2::signal<void(int, int)> mDestIsEdited;
    boost::signals2::signal<void(int, int)> mGroupIsEdited;
    boost::signals2::signal<void(int, int)> mDestSwitchModId;
};

/// Binds the control's first parameter to `paramId` and refreshes it from the model.
void BindControl(DeclarativeUI::IViewControlled& control, std::int32_t paramId);

} // namespace Corvane::JuceCorvaneLib
