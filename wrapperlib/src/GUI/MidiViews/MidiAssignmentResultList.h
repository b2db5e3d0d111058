#pragma once

// The table of the MIDI-learn panel: one row per CC assignment with the columns "Ch", "CC",
// "Control", "Min" and "Max", edited in place by the row editors, a context menu (absolute or
// relative, delete, change parameter) and the companion button "Midi Assign From List" that
// picks the learn target from a menu. Every user action is a call on the assignment manager;
// the rows follow its notifications. With "controller-edit-mode" the list works on the attached
// controller's fallback configuration (its mode, passed as the fallback flag of every call).
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"
#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/GUI/MidiViews/MidiAssignmentEditors.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class Button;

namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace DeclarativeUI
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{
class IMidiAssignmentManager;

using JuceCorvaneLib::Button;
using JuceCorvaneLib::IPresetManager;
using JuceCorvaneLib::ISRows;
using JuceCorvaneLib::ResultList;
using JuceCorvaneLib::ResultListAttributes;
using JuceCorvaneLib::ResultListColumn;
using JuceCorvaneLib::ResultListHeader;
using JuceCorvaneLib::SRows;

/// One column of the list and its header.
struct MidiAssignmentColumn
{
    const char* mTitle;
    float mWidth;
    int mListJustification;
    int mHeaderJustification;
};

/// "Ch", "CC", "Control", "Min", "Max".
extern const std::array<MidiAssignmentColumn, 5> kMidiAssignmentColumns;

/// The options of the list element.
struct MidiAssignmentListOptions
{
    int mSliderMargin = 0;
    juce::Colour mSliderEmptyColour;
    juce::Colour mSliderFillColour;
    juce::Colour mSliderBorderColour;
    float mSliderBorderThickness = 0.0f;
    juce::Colour mSliderTextColour;
    float mSliderBackgroundTransparency = 0.0f;
    bool mControllerEditMode = false;
};

struct MidiAssignmentRow
{
    std::unique_ptr<DeclarativeUI::IParameterController> mController;
    int mParamId = -1;
    int mChannel = -1;
    int mCC = -1;
    float mMin = 0.0f;
    float mMax = 0.0f;
    bool mKeep = false;
    std::unique_ptr<MidiMinMaxSlider> mMinSlider;
    std::unique_ptr<MidiMinMaxSlider> mMaxSlider;
    std::unique_ptr<MidiAssignementChannel> mChannelSelector;
    std::unique_ptr<MidiAssignementCC> mCCBox;

    /// Throws CException "Out of bound column index in MidiAssignmentResultList" beyond 4.
    std::string GetCellText(int column) const;
};

class MidiAssignmentResultList : public SRows<MidiAssignmentRow>,
                                 public ResultList,
                                 public DeclarativeUI::IViewControlled,
                                 public WrapperLib::MidiConfigManager::IListener,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public IPresetManager::IListener
{
public:
    /// The timer that applies the pending row update.
    static constexpr int kPendingUpdateTimer = 2;
    static constexpr int kPendingUpdateMs = 50;

    /// The registry's creation: style, options (a missing required one throws the readers'
    /// "Attribute (...) required not defined"), bases, listeners, timer.
    static MidiAssignmentResultList* Create(const XmlNode* element, const std::string& name,
                                            DeclarativeUI::SShared& shared, IPresetManager* presets,
                                            WrapperLib::IMidiAssignmentManager& manager,
                                            DeclarativeUI::IParameterControllerGenerator& generator);

    MidiAssignmentResultList(const std::string& name, const ResultListAttributes& style,
                             const MidiAssignmentListOptions& options, DeclarativeUI::SShared& shared,
                             IPresetManager* presets,
                             WrapperLib::IMidiAssignmentManager& manager,
                             DeclarativeUI::IParameterControllerGenerator& generator);
    ~MidiAssignmentResultList() override;

    /// The parameter picker's menu; tests may replace the showing through MenuRunner.
    /// Runs `chosen` with the picked parameter id.
    void PickParameter(std::function<void(int paramId)> chosen);
    /// The generator the list makes its parameter controllers with from now on (the picker's
    /// items, the rows' controllers); the list does not own it.
    void SetParameterControllerGenerator(DeclarativeUI::IParameterControllerGenerator& generator) noexcept
    {
        mGenerator = &generator;
    }

    const MidiAssignmentListOptions& GetOptions() const noexcept { return mOptions; }
    bool IsControllerEditMode() const noexcept { return mOptions.mControllerEditMode; }
    bool HasPendingUpdate() const noexcept { return mPending.has_value(); }
    /// Applies the pending row update now (what timer 2 does).
    void ApplyPendingUpdate();

    // ---- ISRows ----
    void RowsChanged() override { repaint(); }

    // ---- SmartComponent / ResultList ----
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void ShowingStateChanged(bool showing) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void HandleRowClick(int clickType, int row, int x, juce::ModifierKeys mods) override;
    void timerCallback(int timerId) override;

    // ---- IViewControlled ----
    void UpdateViewFromModel(std::int32_t) override {}

    // ---- MidiConfigManager::IListener ----
    void OnMidiConfigChanged() override;
    void OnSelectedParamChanged(int paramId, bool fallback) override;
    void OnParamAssignmentChanged(int paramId, int cc, int channel, float min, float max, bool fallback) override;
    void OnMinMaxChanged(int cc, int channel, float min, float max, bool fallback) override;
    void OnRelativeChanged(int, bool) override {}
    void OnFallbackMidiConfigChanged() override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ---- IPresetManager::IListener ----
    void OnPresetListChanged() override {}
    void OnCurrentPresetChanged() override;

private:
    struct PendingUpdate
    {
        int mRow;
        std::unique_ptr<DeclarativeUI::IParameterController> mController;
        int mChannel;
        int mCC;
        int mTop;
    };

    void Rebuild();
    MidiAssignmentRow BuildRow(std::unique_ptr<DeclarativeUI::IParameterController> controller, int channel, int cc,
                               int top);
    void PlaceEditors(MidiAssignmentRow& row, int top);
    void PlaceSlider(MidiMinMaxSlider& slider, const ResultListColumn& column, int top);
    void Relayout(bool suppressScroll);
    /// Clears the selection and the active row and tells the base.
    void ClearSelection();
    void RemoveRowsWithoutCC(bool alsoKept);
    int FindRow(int cc, int channel) const;
    int FindRowOfParam(int paramId) const;
    void ShowContextMenu(int row);
    void ApplyContextMenu(int result, int row);
    void DeleteSelectedRows();
    bool IsMine(bool fallback) const noexcept { return fallback == mOptions.mControllerEditMode; }

    MidiAssignmentListOptions mOptions;
    DeclarativeUI::SShared* mShared;
    IPresetManager* mPresets;
    WrapperLib::IMidiAssignmentManager* mManager;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    Button* mAssignButton = nullptr;
    std::optional<PendingUpdate> mPending;
    bool mHandlingClick = false;
    bool mSuppressScroll = false;
    bool mRightClickOnSelected = false;
    bool mShowing = false;
};

class MidiAssignmentResultListHeader : public ResultListHeader
{
public:
    static MidiAssignmentResultListHeader* Create(const XmlNode* element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    MidiAssignmentResultListHeader(const std::string& name, const ResultListAttributes& style);
};

} // namespace Corvane::WrapperLib
