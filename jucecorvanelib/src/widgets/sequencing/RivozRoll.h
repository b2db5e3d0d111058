#pragma once

// The rivoz roll ("pianoroll"): a step grid whose rows are pitches or lanes (row 0 at the top)
// and whose columns are steps. A note is stored in its start cell only, as its length in steps;
// each note carries two values (param 1, param 2) kept in their own grids. The grids live in
// data parameters (rows x steps little-endian floats) so that the engine plays what the roll
// shows; the roll also shows the playback position and, with polyrhythm, one track length per
// row. Mouse and key editing change the grids only; the release writes them back. Message
// thread only.

#include "basictools/common/NumberConversion.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
}

namespace Corvane::JuceCorvaneLib
{

/// The most entries a roll sizes from one attribute (rows, or a product of sizes for the grids
/// and parameter lists), checked before anything is allocated.
inline constexpr std::int64_t kRollMaxEntries = std::int64_t{1} << 18;

/// Throws CException "Rivoz Roll : <attribute> out of range <value>" outside minimum..kRollMaxEntries.
void CheckRollSize(const std::string& attribute, std::int64_t value, std::int32_t minimum);

/// One grid of the roll: cell (row, step) at index step + row x steps.
struct StepGrid
{
    std::vector<float> mCells;
    std::int32_t mRows = 0;
    std::int32_t mSteps = 0;

    void Reset(std::int32_t rows, std::int32_t steps, float value);
    float& At(std::int32_t row, std::int32_t step) { return mCells[Index(row, step)]; }
    float At(std::int32_t row, std::int32_t step) const { return mCells[Index(row, step)]; }
    /// The cells as the bytes of a data parameter.
    std::span<const std::uint8_t> Bytes() const noexcept;
    /// Copies a data block in, up to the grid's size; true when a cell changed.
    bool CopyFrom(std::span<const std::uint8_t> data);

private:
    std::size_t Index(std::int32_t row, std::int32_t step) const
    {
        return static_cast<std::size_t>(step) + static_cast<std::size_t>(row) * static_cast<std::size_t>(mSteps);
    }
};

enum class RollMouseMode : std::int32_t
{
    None = 0,
    ResizeStart = 1,
    ResizeEnd = 2,
    Move = 3,
    TrackLength = 4,
    DragParam1 = 5,
    DragParam2 = 6,
    Lasso = 7,
    FreeDraw = 8
};

/// A (row, column) pair of the grid; (-1, -1) when unset.
struct RollCell
{
    std::int32_t mRow = -1;
    std::int32_t mColumn = -1;
    bool operator==(const RollCell&) const = default;
    bool IsSet() const noexcept { return mRow >= 0 && mColumn >= 0; }
};

/// The roll's look and editing switches, read from its element.
struct RollAttributes
{
    juce::Colour mBgDark{0xFF4C4C4Cu}, mBgLight{0xFF545454u}, mInactive{0xFF404040u}, mLines{0xFF404040u},
        mSteps{0xFF202020u}, mEditedNote{0xFFFFFFFFu}, mTrackLength{0xFFFFFFFFu}, mPlaybackLine{0xFFFF4040u};
    bool mStepEdit = true;
    bool mShowParamInStep = false;
    bool mShowSelectedStep = true;
    bool mShowParam1AsNote = false;
    bool mShowParam2AsVelocity = false;
    bool mResetParam2 = true;
    float mParam1Default = 0.0f;
    float mParam2Default = 0.0f;
    float mParam1Sensitivity = 0.004f;
    float mParam2Sensitivity = 0.004f;
    bool mColorKeyRows = false;
    std::int32_t mColorKeyRowsOffset = 0;
    bool mMultiSelect = false;
    bool mFreeDraw = false;
    bool mDragTopStep = true;
    bool mHalfSteps = false;
    std::int32_t mMaxStepsPerColumn = 0;
    bool mDelKey = false;
    bool mSelectAll = false;
    bool mNotesResizing = true;
};

class RivozRoll : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr const char* kTag = "pianoroll";
    enum Role : int
    {
        kIsRunning = 0,
        kCurrentStep,
        kInStep,
        kNotes,
        kParam1,
        kParam2,
        kTrackLength,
        kPolyrhythm,
        kOnOff,
        kRoleCount
    };

    /// Checks the roles and the data sizes, sizes the grids (CException on a fault).
    RivozRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              DeclarativeUI::ParamListInfo&& parameters, std::int32_t rows, std::int32_t steps, bool edit);
    ~RivozRoll() override;

    /// "pianoroll": the float variant with "param-type" "float", else the data-parameter roll.
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
    /// The attribute table, in order, then its conflicts (CException with the name in front).
    void ReadRollAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    // ---- own virtual operations ----
    virtual void PushToParameters();
    virtual void EmitEditedNoteSignals();
    /// Scales param 1 to a note number.
    virtual int GetMaxNoteValue() const { return 127; }
    virtual bool AdjustParam1(std::int32_t row, std::int32_t column, float delta);
    virtual juce::Colour GetNoteColour(float value) const;

    // ---- overrides ----
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Shows what the parameters hold when the GUI opens (without writing anything back).
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void OpenComponent() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- note operations (grids and edit state only) ----
    bool AddNote(std::int32_t row, std::int32_t column);
    bool DeleteNote(std::int32_t row, std::int32_t column, bool updateSelection);
    bool MoveNoteStart(std::int32_t row, std::int32_t column, std::int32_t newColumn);
    bool SetNoteEnd(std::int32_t row, std::int32_t start, std::int32_t end);
    bool SetNoteEndHalf(std::int32_t row, std::int32_t start, float end);
    bool MoveNote(std::int32_t row, std::int32_t column, std::int32_t newRow, std::int32_t newColumn, bool keepSource,
                  float length);
    bool SetTrackLength(std::int32_t row, std::int32_t length);
    bool AdjustParam2(std::int32_t row, std::int32_t column, float delta);
    void SelectRect(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height);
    void UpdateHoverMode(float x, float y);

    /// The start column of the note covering (row, column); -1 when none or outside.
    int FindNoteStart(std::int32_t row, std::int32_t column) const;
    int FindNoteStartHalf(std::int32_t row, float position) const;
    /// The cell under a point; row = rows or column = steps on the bottom or right edge.
    RollCell CellAt(float x, float y) const;
    /// The row and the column in half steps (the plain column without half steps).
    std::pair<std::int32_t, float> CellAtHalf(float x, float y) const;

    // ---- state ----
    const StepGrid& GetNotes() const noexcept { return mNotes; }
    const StepGrid& GetParam1() const noexcept { return mParam1; }
    const StepGrid& GetParam2() const noexcept { return mParam2; }
    const std::vector<float>& GetTrackLengths() const noexcept { return mTrackLengths; }
    const std::vector<float>& GetCurrentSteps() const noexcept { return mCurrentSteps; }
    const std::vector<float>& GetInStepPositions() const noexcept { return mInStep; }
    const std::vector<RollCell>& GetSelection() const noexcept { return mSelection; }
    RollCell GetCurrentCell() const noexcept { return mCurrent; }
    RollCell GetEditedNote() const noexcept { return mEditedNote; }
    RollCell GetHoveredCell() const noexcept { return mHovered; }
    RollMouseMode GetMouseMode() const noexcept { return mMode; }
    float GetEditedLength() const noexcept { return mEditedLength; }
    const RollAttributes& GetAttributes() const noexcept { return mAttributes; }
    std::int32_t GetRows() const noexcept { return mRows; }
    std::int32_t GetSteps() const noexcept { return mStepCount; }
    bool IsRunning() const noexcept { return mRunning; }
    bool IsOn() const noexcept { return mOn; }
    bool IsPolyrhythm() const noexcept { return mPolyrhythm; }

protected:
    /// The variants' constructor: no role checks and no grid sizing (they size their own).
    struct Unchecked
    {
    };
    RivozRoll(Unchecked, const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              DeclarativeUI::ParamListInfo&& parameters, std::int32_t rows, std::int32_t steps, bool edit);

    /// The normalised value and the item of the parameter at a list position (0 when unbound).
    float ValueAtIndex(std::int32_t index);
    int ItemAtIndex(std::int32_t index);
    /// The float rolls' "OnOff" and "TrackLength" entries (the length as the discrete value + 1);
    /// false for another position.
    bool ApplySwitchEntry(std::int32_t index, std::int32_t onOffIndex, std::int32_t trackLengthIndex);

    std::int32_t RoleId(int index) const { return GetRoleParamIds()[static_cast<std::size_t>(index)]; }
    bool Bound(int index) const { return RoleId(index) != -1; }
    bool Inside(std::int32_t row, std::int32_t column) const noexcept
    {
        return row >= 0 && column >= 0 && row < mRows && column < mStepCount;
    }
    /// The note-grid value of a cell; 0 outside.
    float NoteAt(RollCell cell) const { return Inside(cell.mRow, cell.mColumn) ? mNotes.At(cell.mRow, cell.mColumn) : 0.0f; }
    int StartsInColumn(std::int32_t column, std::int32_t skipRow = -1) const;
    bool LimitsColumns() const noexcept { return mAttributes.mMaxStepsPerColumn < mRows; }
    /// Empties a cell: no note start, default values where bound.
    void ClearCell(std::int32_t row, std::int32_t column);
    /// The current cell, offsets, end delta and lengths back to their rest values.
    void ResetEditState();
    /// The track lengths as the plain "TrackLength" value (or the data block).
    void PushTrackLength();
    /// A data block of a role (rows x steps or rows floats), inside the press's gesture.
    void PushBlock(int role, std::span<const std::uint8_t> bytes);
    /// The edited position (current cell plus the offsets, clamped to the grid).
    RollCell EditedPosition() const;
    void ApplyHoverCursor();

    /// The note-text of a note: whether it has one, the text and the shading value.
    struct NoteText
    {
        bool mShown = false;
        bool mDrawn = true;
        std::string mText;
        juce::Justification mJustification = juce::Justification::centred;
        float mShade = 1.0f;
    };
    NoteText TextOfNote(std::int32_t row, std::int32_t column) const;

    std::int32_t mRows;
    std::int32_t mStepCount;
    bool mEdit;
    StepGrid mNotes, mParam1, mParam2;
    std::vector<float> mTrackLengths, mCurrentSteps, mInStep;
    RollAttributes mAttributes;
    bool mRunning = false;
    bool mOn = true;
    bool mPolyrhythm = false;
    bool mReadingModel = false;
    RollCell mCurrent;
    std::int32_t mColumnOffset = 0;
    std::int32_t mEndDelta = 0;
    std::int32_t mRowOffset = 0;
    float mLengthAtPress = 0.0f;
    float mEditedLength = 0.0f;
    RollCell mEditedNote;
    RollCell mHovered;
    std::vector<RollCell> mSelection;
    juce::Rectangle<int> mLasso;
    float mParam1Base = -1.0f;
    float mParam2Base = -1.0f;
    RollMouseMode mMode = RollMouseMode::None;
    juce::Point<int> mPressOrigin;

    boost::signals2::signal<void(int)> mNoteOnSignal;
    boost::signals2::signal<void(double)> mLengthSignal;
    boost::signals2::signal<void(double)> mParam1Signal;
    boost::signals2::signal<void(double)> mParam2Signal;
    boost::signals2::signal<void(const std::string&)> mStepInfoSignal;
    boost::signals2::signal<void(int)> mCurrentStepSignal;

private:
    void RegisterSignalsAndSlots();
    void CheckParameters();
    /// The target cell of the edit slots: the edited note, else the hovered cell.
    RollCell SlotTarget() const { return mEditedNote.IsSet() ? mEditedNote : mHovered; }
    bool AdjustParam(StepGrid& grid, float& base, std::int32_t row, std::int32_t column, float delta);
    bool InSelectedNote(RollCell cell) const;
    void DragResizeStart(RollCell cell);
    void DragResizeEnd(RollCell cell, const juce::MouseEvent& event);
    void DragMove(RollCell cell, const juce::MouseEvent& event);
    void DragFree(RollCell cell);
    bool ReleaseByMode(const juce::MouseEvent& event, const std::vector<float>& lengths);
};

} // namespace Corvane::JuceCorvaneLib
