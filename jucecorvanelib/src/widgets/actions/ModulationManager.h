#pragma once

// The "modulationmanager" action: turns ordinary widgets into the editor of a modulation matrix
// of S sources and D destinations. Every cell (source, destination) is a set of parameters laid
// out in destination-major blocks of S ids; the manager reaches a cell by rebinding entries of
// its own parameter list and binds the cells of the source or destination in focus to the
// destination widgets and the source controls. It follows the current source and destination
// parameters, previews on hover after 50 ms, colours the source titles by assignment, offers a
// remove menu on a destination's select button, locks sources, and routes slots and signals to
// numbered groups of its members. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ButtonControlled;
class ModulationManagerDest;
class SignalDispatcher;

/// The parsed configuration of a modulation manager.
struct ModulationManagerAttributes
{
    static constexpr std::uint32_t kUnsetColour = 0x00FFFFFFu;

    struct Destination
    {
        std::uint64_t index = 0;
        DeclarativeUI::SmartComponent* component = nullptr; ///< null once deleted
        DeclarativeUI::IViewControlled* view = nullptr;
        ModulationManagerDest* dest = nullptr;
        bool onlyOneSource = false;
        std::array<std::int32_t, 3> groups{};
    };
    struct Select
    {
        std::uint64_t index = 0;
        DeclarativeUI::SmartComponent* component = nullptr;
    };
    struct SourceTitle
    {
        std::uint64_t source = 0;
        ButtonControlled* button = nullptr;
        std::int32_t group = 0;
    };
    struct SourceControl
    {
        std::uint64_t source = 0;
        DeclarativeUI::SmartComponent* component = nullptr;
        DeclarativeUI::IViewControlled* view = nullptr;
        int entry = 0; ///< the view's entry that shows the cell
    };

    bool hoverOnSource = false;
    bool signalAssignedToDest = false;
    /// Title components in document order; `destinationByComponent` indexes them.
    std::vector<Destination> destinations;
    std::unordered_map<DeclarativeUI::SmartComponent*, std::size_t> destinationByComponent;
    std::unordered_map<DeclarativeUI::SmartComponent*, Select> selects;
    std::vector<SourceTitle> sourceTitles;
    std::vector<SourceControl> amounts;
    std::vector<SourceControl> sidechains;
    std::vector<SourceControl> sidechainAmounts;
    std::vector<SourceControl> activations;
    std::vector<std::pair<std::uint64_t, std::vector<std::int32_t>>> sourceGroupFilters;
    std::vector<std::pair<std::int32_t, DeclarativeUI::SmartComponent*>> miscMembers;
    std::uint64_t destinationCount = 0;
    std::uint64_t sourceCount = 0;
    std::uint32_t assignedColour = kUnsetColour;
    std::uint32_t defaultColour = kUnsetColour;
    bool coloursEnabled = false;
    bool allowRemovePopup = false;
};

class ModulationManager : public ModulationManagerAttributes,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlledWithParamList,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public juce::MultiTimer
{
public:
    /// The list entries of the parameter roles.
    enum Entry
    {
        kFirstAmount,
        kCurrentSource,
        kCurrentDest,
        kFirstActivated,
        kFirstDestAssigned,
        kFirstSidechain,
        kFirstSidechainAmount,
        kFirstSidechainActivated,
        kEntryCount
    };
    enum TimerId
    {
        kSourceHoverTimer,
        kDestHoverTimer,
        kAmountHoverTimer
    };
    static constexpr int kHoverDelayMs = 50;

    static ModulationManager* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    ModulationManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                      DeclarativeUI::ParamListInfo&& parameters, ModulationManagerAttributes attributes);
    ~ModulationManager() override;

    /// The id of cell (source, dest) of the family whose first id is `first`; -1 for an absent
    /// family or, logged, a source or destination out of range.
    std::int32_t GetModParamId(std::int32_t first, std::int64_t source, std::int64_t dest) const;
    std::int32_t GetFirstId(Entry family) const { return mFirstIds[family]; }

    void UpdateViewFromModel(std::int32_t paramId) override;
    void timerCallback(int timerId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /// The remove menu of destination `dest` on its select component; the choice applies when
    /// the menu returns.
    void ShowRemovePopup(std::int64_t dest, DeclarativeUI::SmartComponent& select);

    std::int64_t GetCurrentSource() const noexcept { return mCurrentSource; }
    std::int64_t GetCurrentDest() const noexcept { return mCurrentDest; }
    bool IsFilterOn() const noexcept { return mFilter; }
    const std::vector<Destination*>& GetDestinationsByIndex() const noexcept { return mDestinationsByIndex; }

    /// The group slots and signals of the element's "slot" and "signal" children.
    void AddGroupSlot(const XmlNode* child, DeclarativeUI::SShared& shared);
    void AddGroupSignal(const XmlNode* child, DeclarativeUI::SShared& shared);

private:
    void Connect(DeclarativeUI::SmartComponent& component, const char* slot, const std::string& error);
    /// Binds entry `entry` of `view` to `paramId` and refreshes the view from it.
    static void Rebind(DeclarativeUI::IViewControlled& view, int entry, std::int32_t paramId);
    /// The controller of cell `paramId` reached through own entry `family`.
    DeclarativeUI::IParameterController& Reach(Entry family, std::int32_t paramId);
    void WriteCell(Entry family, std::int64_t source, std::int64_t dest, float value);
    float Amount(std::int64_t source, std::int64_t dest);
    float NeutralOf(std::int64_t dest) const;
    std::int64_t DecodeSelection(Entry entry);
    bool IsSourceVisibleOnDest(std::int64_t source, const Destination& dest);

    void ShowSourceOnDestinations(std::int64_t source, std::int64_t filter);
    void ShowDestination(std::int64_t dest);
    void UpdateSourcesAssignedToDest(std::int64_t dest, float neutral);
    void ColourSource(std::uint64_t source, bool assigned);
    void OnAmountChanged(std::int32_t paramId, float value);
    void OnSidechainChanged(Entry family, std::int32_t paramId);
    void LockSource(int source, int lock);
    void ApplyRemoveChoice(std::int64_t dest, const std::vector<std::int64_t>& assigned, int itemId);
    void StartHoverTimer(TimerId timer);
    /// The source of a title button or amount control; -1 when it is none.
    std::int64_t SourceOfTitle(const DeclarativeUI::SmartComponent* component) const;
    std::int64_t SourceOfAmount(const DeclarativeUI::SmartComponent* component) const;
    /// The destination of a title or select component; -1 when it is none.
    std::int64_t DestOfTitleOrSelect(DeclarativeUI::SmartComponent* component) const;
    /// The group members of `groups`, in the order the group routes use.
    std::vector<std::pair<DeclarativeUI::SmartComponent*, std::string>> GroupMembers(const std::vector<std::int32_t>& groups);

    std::array<std::int32_t, kEntryCount> mFirstIds{};
    std::vector<Destination*> mDestinationsByIndex;
    std::int64_t mHoveredSource = -1;
    std::int64_t mSourceHoverOverride = -1;
    std::int64_t mHoveredDest = -1;
    std::int64_t mCurrentSource = -1;
    std::int64_t mCurrentDest = -1;
    boost::signals2::signal<void(int)> mFocusedSource;
    boost::signals2::signal<void(int)> mHoveredDestSignal;
    boost::signals2::signal<void(int, int)> mSourceAssignedToCurrentDest;
    boost::signals2::signal<void(int)> mAtLeastOneSourceAssigned;
    std::vector<std::unique_ptr<SignalDispatcher>> mDispatchers;
    std::map<std::string, std::unique_ptr<boost::signals2::signal<void(int)>>> mGroupSignals;
    std::vector<std::uint8_t> mSourceLocks;
    bool mFilter = false;
    /// When each hover timer may fire (ActionClock milliseconds).
    std::array<double, 3> mTimerDue{};
    /// A menu answer arriving after the manager is gone finds it expired.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Corvane::JuceCorvaneLib
