#pragma once

// The editor that pops up under a modulation destination: one amount knob per source that
// modulates it (in the source's colour, with an optional sidechain knob under it), the preview
// of an assignment while a source is dragged over the destination, and the drop zones that turn
// a dragged source into the sidechain of a shown assignment. The concrete editors store the
// assignments; this one lays them out.

#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"

#include <map>
#include <optional>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SoftKnob;
class SidechainDropZone;
class ModulationDragDest;

struct SourceEditorAttributes
{
    SourceEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared, std::uint32_t nbSrc);

    int mKnobSize = 60;
    int mSidechainKnobSize = 30;
    int mSpaceBetweenKnobs = 0;
    std::uint8_t mMaxKnobPerRow = 4;
    int mBgMargin = 15;
    int mMargin = 10;
    juce::Colour mSidechainZoneBgColour{0xff2b2b2bu};
    std::vector<juce::Colour> mSrcColours;
    std::vector<std::string> mSrcTooltips;
    std::vector<std::uint8_t> mSrcDisplayed;
    /// One flag per source.
    std::vector<bool> mSrcBipolar;
    /// Taken from the background element (unscaled); 0 without one.
    float mBgBorderThickness = 0.0f;
    float mBgCornerSize = 0.0f;
};

/// One assignment as the concrete editor reports it.
struct ModulationAssignment
{
    std::int32_t mSource = 0;
    std::int32_t mAmountParam = -1;
    std::optional<std::int32_t> mActivationParam;
    std::uint32_t mSidechainSource = 0;
    std::int32_t mSidechainAmountParam = -1;
    std::optional<std::int32_t> mSidechainActivationParam;
    bool mHasSidechain = false;
    std::optional<std::int32_t> mSidechainHandle;
};

/// One shown assignment.
struct ModulationAssignmentView
{
    std::int32_t mAmountParam = -1;
    std::optional<std::int32_t> mActivationParam;
    std::uint32_t mSidechainSource = 0;
    std::int32_t mSidechainAmountParam = -1;
    std::optional<std::int32_t> mSidechainActivationParam;
    bool mHasSidechain = false;
    std::uint8_t mSource = 0;
    juce::Colour mSourceColour;
    juce::Colour mSidechainColour;
    bool mIsPreview = false;
    std::optional<std::int32_t> mSidechainHandle;
};

class SourceEditorBase : public IModulationEditor,
                         public DeclarativeUI::ISmartComponentListener,
                         public juce::DragAndDropTarget,
                         public SourceEditorAttributes
{
public:
    enum OwnTimerId : int
    {
        kHighlightTimer = kFirstOwnTimer,
        kHoverReleaseTimer,
        kAmountHoverTimer
    };
    static constexpr int kHighlightDelayMs = 100;
    /// The colour of a sidechain whose source has no colour.
    static constexpr juce::uint32 kFallbackColour = 0xff0000ffu;
    /// The alpha of a dimmed knob.
    static constexpr juce::uint8 kDimmedAlpha = 51;

    SourceEditorBase(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    ~SourceEditorBase() override;

    // ---- what the concrete editors supply, in order ----
    virtual std::vector<ModulationAssignment> GetAssignments(int destination) = 0;
    virtual bool IsAssignmentActive(std::uint8_t source, int destination);
    virtual bool IsSourceFree(std::uint8_t source);
    virtual std::string GetSourceTooltip(std::uint8_t source, int destination, std::int32_t amountParam);
    virtual bool IsSidechainActive(std::uint8_t source, int destination);
    virtual std::optional<std::int32_t> AddAssignment(std::uint8_t source, int destination) = 0;
    virtual std::optional<std::int32_t> AddSidechain(std::uint8_t assignmentSource, int destination,
                                                     std::uint8_t draggedSource,
                                                     std::optional<std::int32_t> currentHandle) = 0;
    virtual void RemoveAssignment(std::int32_t amountParam) = 0;
    virtual void RemoveSidechain(std::int32_t handle, std::optional<std::int32_t> zoneHandle) = 0;
    virtual void PruneSidechain(std::uint8_t source, int destination, std::optional<std::int32_t> handle) = 0;
    virtual void ShowAssignmentOnDest(const ModulationAssignmentView& assignment);
    virtual void ClearDestHighlight();

    // ---- overrides ----
    void ShowForOwner() override;
    void UpdateAfterChildrenLoading() override;
    void CloseComponent() override;
    void setVisible(bool visible) override;
    void EditorEntered() override;
    void EditorLeft(juce::Point<int> pointInParent) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* child, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* child, const juce::MouseEvent&) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // ---- used by the drop targets and zones ----
    void RegisterDestination(int destination, ModulationDragDest& target);
    void ShowDestModulation(int destination, std::uint8_t source, std::int32_t amountParam);
    void ClearDestModulation(int destination);
    void RefreshKnobColours();
    /// Rebuilds the shown assignments for the owner index.
    void RebuildAssignments();
    /// The amount knobs, sidechain knobs and drop zones are as many.
    bool ListsMatch() const noexcept;
    /// The colour of a source; none for an index outside the colour list.
    std::optional<juce::Colour> SourceColour(std::uint32_t source) const;

    const std::vector<ModulationAssignmentView>& GetShownAssignments() const noexcept { return mShown; }
    const std::vector<SoftKnob*>& GetAmountKnobs() const noexcept { return mAmountKnobs; }
    const std::vector<SoftKnob*>& GetSidechainKnobs() const noexcept { return mSidechainKnobs; }
    const std::vector<SidechainDropZone*>& GetZones() const noexcept { return mZones; }

    std::optional<std::int32_t> mPreview;
    std::optional<std::int32_t> mSidechainPreview;
    bool mDragOver = false;
    bool mDropOnEditor = false;
    std::uint8_t mDraggedSource = 0;
    /// Set by the matrix source editor: the editor opens for no owner while it is set.
    bool mSuppressed = false;

protected:
    void OwnDelayElapsed(int id) override;
    /// A knob takes the colour, its alpha 51 when not active.
    static void SetKnobColour(SoftKnob& knob, juce::Colour colour, bool active);

private:
    void EmitSourceHighlight();
    void PlaceItem(std::size_t index, int x, int y, std::size_t visiblePlaceholders,
                   const std::vector<DeclarativeUI::SmartComponent*>& placeholders);
    void PositionZone(SidechainDropZone& zone, const ModulationAssignmentView& assignment, int x, int y);
    void PruneShownSidechains();
    void LayOutOnEditor(std::size_t n);
    void LayOut(std::size_t n, std::size_t items, const std::vector<DeclarativeUI::SmartComponent*>& placeholders,
                bool previewOnly);

    std::vector<ModulationAssignmentView> mShown;
    std::optional<std::uint8_t> mHoveredAssignment;
    std::uint8_t mHoveredSource = 0;
    std::optional<std::uint8_t> mHoveredSidechainSource;
    DeclarativeUI::SmartComponent* mBackground = nullptr;
    std::map<std::int32_t, std::vector<ModulationDragDest*>> mRegistry;
    std::vector<SoftKnob*> mAmountKnobs;
    std::vector<SoftKnob*> mSidechainKnobs;
    std::vector<DeclarativeUI::SmartComponent*> mPlaceholders;
    std::vector<SidechainDropZone*> mZones;
    DeclarativeUI::SShared& mShared;

    boost::signals2::signal<void(int, int)> mSrcAssignedToCurrentDst;
    boost::signals2::signal<void(int, int)> mSrcIsEdited;
    boost::signals2::signal<void(int)> mOneAmountIsHovered;
    boost::signals2::signal<void(int, int)> mEditedModAmountId;
    boost::signals2::signal<void(int, int)> mEditedModAmountDestId;
    boost::signals2::signal<void(int)> mEditedModAmountSrc;
};

} // namespace Corvane::JuceCorvaneLib
