/*
 * Implements a step roll on a grid of rows by steps, where a cell of mNotes holds a note's length
 * in steps and zero means no note. Two optional grids of the same shape hold a value per cell, and
 * three arrays hold track length, current step and position in the step per row. Parameter changes
 * enter through UpdateViewFromModel, which copies them into these arrays and repaints;
 * DrawComponent paints from the arrays alone. Edits made by slots go the other way: change the
 * grid, then push its whole block to the parameter.
 */
#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRollWithFloatParams.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"
#include "basictools/common/MidiNotes.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

// The data parameters carry little-endian floats: the cells are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace
{
// The position in this list is the role number: error messages index it by role, and
// UpdateViewFromModel turns the position of a parameter id back into a role. Keep the order equal
// to that of the role constants, or parameters end up in the wrong arrays.
const std::vector<std::string>& RoleNames()
{
    static const std::vector<std::string> names{"IsRunning",        "PositionPointerCurrentStep",
                                                "PositionPointerInStep", "SequencerState",
                                                "SequencerParam1State",  "SequencerParam2State",
                                                "TrackLength",           "SequencerPolyrhythm",
                                                "OnOff"};
    return names;
}

// Runs while the arguments of the delegating constructor are evaluated, so the role names are in
// place before the base class takes over the list. The Unchecked constructor does not pass through
// here and uses the names its caller has put in the list.
DeclarativeUI::ParamListInfo WithRoles(DeclarativeUI::ParamListInfo&& info)
{
    info.mRoleNames = RoleNames();
    return std::move(info);
}

/// The leading integer of an attribute; `fallback` without the attribute.
std::int64_t AttributeInteger(const char* name, const XmlNode* element, const XmlNode* style, std::int64_t fallback)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? fallback : LeadingInteger(AttributeText(attribute));
}

// The result is a view into the vector, valid until the vector is resized or destroyed. A grid of
// 4 rows and 32 steps gives 128 floats, so 512 bytes.
std::span<const std::uint8_t> FloatBytes(const std::vector<float>& values)
{
    return {reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * sizeof(float)};
}

/// Copies a block into a float array up to the array's size; true when a value changed.
bool CopyFloats(std::span<const std::uint8_t> data, std::vector<float>& into)
{
    // A shorter block changes the leading values and leaves the rest, and a longer one is cut off.
    // The comparison is by bytes, not by float equality: an identical NaN counts as unchanged,
    // while 0 replaced by -0 counts as a change.
    const std::size_t bytes = std::min(data.size(), into.size() * sizeof(float));
    if (bytes == 0 || std::memcmp(into.data(), data.data(), bytes) == 0)
        return false;
    std::memcpy(into.data(), data.data(), bytes);
    return true;
}

constexpr const char* kRivozRollSource = "jucecorvanelib/src/widgets/RivozRoll";
constexpr int kRivozRollLineRollSize = 230;
constexpr int kRivozRollLineMandatoryParameters = 241;
constexpr int kRivozRollLinePolyrhythmTrackLength = 256;
constexpr int kRivozRollLineTrackLengthSize = 260;
constexpr int kRivozRollLineCurrentStepSize = 264;
constexpr int kRivozRollLineInStepSize = 268;
constexpr int kRivozRollLineGridSize = 278;
constexpr int kRivozRollLineFreeDrawMultiSelect = 1857;
constexpr int kRivozRollLinePolyphonicFreeDraw = 1861;

// Does not return, so the code after a failed test can rely on the condition that was checked.
void Fail(const std::string& message, int line)
{
    throw CException(message, kRivozRollSource, line);
}

/// A float truncated towards zero in 64 bits: every float a grid position can hold keeps its pixel,
/// only magnitudes beyond 2^62 are held there so that sums of two stay in range (NaN gives 0).
std::int64_t RivozRollTruncTo64(float value) noexcept
{
    constexpr float kLimit = 4.611686e18f;
    // NaN is unequal to itself. It has to be caught here because it would pass through the clamp,
    // and converting it to an integer is undefined.
    if (!(value == value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

} // namespace

// Create passes the attribute's 64-bit value before narrowing it to 32 bits, so an oversized
// number is refused instead of wrapping round. Both bounds are inclusive; a minimum of 0 admits an
// empty roll, which drawing and PushToParameters then skip.
void CheckRollSize(const std::string& attribute, std::int64_t value, std::int32_t minimum)
{
    if (value < minimum || value > kRollMaxEntries)
        Fail("Rivoz Roll : " + attribute + " out of range " + std::to_string(value), kRivozRollLineRollSize);
}

// ---- StepGrid -----------------------------------------------------------------------------------

void StepGrid::Reset(std::int32_t rows, std::int32_t steps, float value)
{
    mRows = rows;
    mSteps = steps;
    // Each factor is widened before the multiplication, so the product is not formed in 32 bits.
    // All old cells are overwritten, and a reset to 0 by 0 leaves a grid whose Bytes are empty and
    // whose CopyFrom reports no change.
    mCells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(steps), value);
}

std::span<const std::uint8_t> StepGrid::Bytes() const noexcept
{
    return FloatBytes(mCells);
}

bool StepGrid::CopyFrom(std::span<const std::uint8_t> data)
{
    return CopyFloats(data, mCells);
}

// ---- construction -------------------------------------------------------------------------------

RivozRoll::RivozRoll(Unchecked, const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     DeclarativeUI::ParamListInfo&& parameters, std::int32_t rows, std::int32_t steps, bool edit)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, std::move(parameters)),
      mRows(rows),
      mStepCount(steps),
      mEdit(edit)
{
    // By default a column may hold a note in each row. ReadRollAttributes uses this value as the
    // fallback for max-steps-per-column, so it must be set before that call.
    mAttributes.mMaxStepsPerColumn = rows;
    mTrackLengths.assign(static_cast<std::size_t>(rows), static_cast<float>(steps));
    // Minus one stands for a position before the first step and keeps the playback line out of
    // view. With columns of 20 pixels, DrawComponent computes -20 + 0.5, truncates it to -19 and
    // draws left of the edge.
    mCurrentSteps.assign(static_cast<std::size_t>(rows), -1.0f);
    mInStep.assign(static_cast<std::size_t>(rows), 0.0f);
    RegisterSignalsAndSlots();
}

RivozRoll::RivozRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     DeclarativeUI::ParamListInfo&& parameters, std::int32_t rows, std::int32_t steps, bool edit)
    : RivozRoll(Unchecked{}, name, generator, WithRoles(std::move(parameters)), rows, steps, edit)
{
    // The delegated constructor has finished at this point, so the object counts as constructed
    // and a throw from the checks runs the destructor.
    CheckParameters();
}

RivozRoll::~RivozRoll()
{
    GetPressEditScope().EndAll();
}

void RivozRoll::CheckParameters()
{
    if (!Bound(kIsRunning) || !Bound(kCurrentStep) || !Bound(kInStep) || !Bound(kNotes))
        Fail("Rivoz Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
             "PositionPointerInStep, SequencerState",
             kRivozRollLineMandatoryParameters);
    const std::size_t gridBytes =
        static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mStepCount) * sizeof(float);
    const std::size_t rowBytes = static_cast<std::size_t>(mRows) * sizeof(float);
    // A controller that is not a data parameter counts as zero bytes, so the same size comparison
    // also refuses the wrong kind of parameter for any grid that has cells.
    const auto dataSize = [this](int role) {
        DeclarativeUI::IParameterController& controller = GetParameterController(RoleId(role));
        return controller.IsData() ? static_cast<std::size_t>(controller.GetDataSize()) : std::size_t{0};
    };
    for (const int role : {kNotes, kParam1, kParam2})
        if (Bound(role) && dataSize(role) != gridBytes)
            Fail("Rivoz Roll : Parameter " + RoleNames()[static_cast<std::size_t>(role)] + " expected size is " +
                     std::to_string(gridBytes),
                 kRivozRollLineGridSize);
    mNotes.Reset(mRows, mStepCount, 0.0f);
    // An unbound role gets a grid without cells. Test Bound before calling At on mParam1 or
    // mParam2, as the slots, the signals and TextOfNote do.
    mParam1.Reset(Bound(kParam1) ? mRows : 0, Bound(kParam1) ? mStepCount : 0, 0.0f);
    mParam2.Reset(Bound(kParam2) ? mRows : 0, Bound(kParam2) ? mStepCount : 0, 0.0f);
    // Without a polyrhythm parameter the step position and track length may be single values that
    // are spread over all rows. With one, each must be a block of one float per row, so 16 bytes
    // for 4 rows.
    if (!Bound(kPolyrhythm))
        return;
    if (!Bound(kTrackLength))
        Fail("Rivoz Roll Polyrhythm : Parameter TrackLength mandatory", kRivozRollLinePolyrhythmTrackLength);
    for (const int role : {kTrackLength, kCurrentStep, kInStep})
        if (dataSize(role) != rowBytes)
            Fail("Rivoz Roll : Parameter " + RoleNames()[static_cast<std::size_t>(role)] + " expected size is " +
                     std::to_string(rowBytes),
                 role == kTrackLength  ? kRivozRollLineTrackLengthSize
                 : role == kCurrentStep ? kRivozRollLineCurrentStepSize
                                        : kRivozRollLineInStepSize);
}

void RivozRoll::RegisterSignalsAndSlots()
{
    RegisterSignal<void(int)>("CurrentEditedNoteOn", &mNoteOnSignal);
    RegisterSignal<void(double)>("CurrentEditedLength", &mLengthSignal);
    RegisterSignal<void(double)>("CurrentEditedParam1", &mParam1Signal);
    RegisterSignal<void(double)>("CurrentEditedParam2", &mParam2Signal);
    RegisterSignal<void(const std::string&)>("CurrentEditedStepInfo", &mStepInfoSignal);
    RegisterSignal<void(int)>("CurrentStepChanged", &mCurrentStepSignal);

    RegisterSlot<void(int, float)>("CurrentEditedLengthChanged", [this](int, float value) {
        const RollCell target = SlotTarget();
        if (!Inside(target.mRow, target.mColumn))
            return;
        // The slot receives the length as a fraction of the whole roll: 0.25 on 32 steps becomes 8
        // steps. EmitEditedNoteSignals divides by the same step count, so a length sent out and
        // returned comes back to the same cell value.
        mNotes.At(target.mRow, target.mColumn) = value * static_cast<float>(mStepCount);
        // Both fields take the new length, which brings their difference to zero; DrawComponent
        // adds that difference to the outlines of the selected notes.
        mLengthAtPress = mEditedLength = mNotes.At(target.mRow, target.mColumn);
        PushBlock(kNotes, mNotes.Bytes());
        repaint();
    });
    // Both slots below hold a copy of this lambda, since the local one is gone by the time they
    // are called. The grid is passed by reference and is a member, so the copies still write to
    // the roll's own cells.
    const auto valueSlot = [this](StepGrid& grid, int role, float value) {
        const RollCell target = SlotTarget();
        if (!Inside(target.mRow, target.mColumn))
            return;
        if (Bound(role))
        {
            grid.At(target.mRow, target.mColumn) = value;
            PushBlock(role, grid.Bytes());
        }
        repaint();
    };
    RegisterSlot<void(int, float)>("CurrentEditedParam1Changed",
                                   [this, valueSlot](int, float value) { valueSlot(mParam1, kParam1, value); });
    RegisterSlot<void(int, float)>("CurrentEditedParam2Changed",
                                   [this, valueSlot](int, float value) { valueSlot(mParam2, kParam2, value); });
    RegisterSlot<void(double, int)>("Param1TrackChanged", [this](double value, int row) {
        // The bound test comes first because the grid has no cells otherwise. The row is filled
        // completely before the push, so the parameter receives one block instead of one per cell.
        if (!Bound(kParam1) || row < 0 || row >= mRows)
            return;
        for (std::int32_t c = 0; c < mStepCount; ++c)
            mParam1.At(row, c) = static_cast<float>(value);
        PushBlock(kParam1, mParam1.Bytes());
        repaint();
    });
}

DeclarativeUI::SmartComponent* RivozRoll::Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    const XmlNode* style = shared.GetStyleNode(element);
    std::string type = "data";
    if (const XmlAttribute* attribute = FindAttribute("param-type", element, style))
        type = shared.ExpandConstants(AttributeText(attribute));
    if (type == "float")
        return RivozRollWithFloatParams::Create(element, name, shared);
    const std::int64_t rows = AttributeInteger("rows-count", element, style, 4);
    const std::int64_t steps = AttributeInteger("steps-count", element, style, 32);
    CheckRollSize("rows-count", rows, 0);
    CheckRollSize("steps-count", steps, 0);
    const bool edit = GetOptionalBoolAttribute("edit", element, style, false);
    // Held by a unique_ptr because ReadRollAttributes can throw on conflicting attributes, and the
    // roll is then destroyed. Ownership passes to the caller with the release at the end.
    auto roll = std::make_unique<RivozRoll>(name, shared.mParameterControllerGenerator, std::move(info),
                                            static_cast<std::int32_t>(rows), static_cast<std::int32_t>(steps), edit);
    roll->ReadRollAttributes(element, style, shared);
    return roll.release();
}

void RivozRoll::ReadRollAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    RollAttributes& a = mAttributes;
    // These three readers pass the field's present value as the fallback, so a missing attribute
    // leaves the default untouched.
    const auto colour = [&](const char* attribute, juce::Colour& into) {
        into = GetOptionalColourAttribute(attribute, element, style, into, shared);
    };
    const auto flag = [&](const char* attribute, bool& into) {
        into = GetOptionalBoolAttributeOrConstant(attribute, element, style, into, constants);
    };
    const auto number = [&](const char* attribute, float& into) {
        into = XMLUtils::GetFloatAttributeWithMax(attribute, element, style, into, constants, FLT_MAX);
    };
    colour("bg-dark", a.mBgDark);
    colour("bg-light", a.mBgLight);
    colour("col-inactive-color", a.mInactive);
    colour("lines-color", a.mLines);
    colour("steps-color", a.mSteps);
    colour("edited-note-color", a.mEditedNote);
    colour("track-length-color", a.mTrackLength);
    colour("playback-line-color", a.mPlaybackLine);
    flag("enable-step-edit", a.mStepEdit);
    flag("show-param-in-step", a.mShowParamInStep);
    flag("show-selected-step", a.mShowSelectedStep);
    flag("show-param1-as-note", a.mShowParam1AsNote);
    flag("show-param2-as-velocity", a.mShowParam2AsVelocity);
    flag("reset-param2", a.mResetParam2);
    number("param1-default-val", a.mParam1Default);
    number("param2-default-val", a.mParam2Default);
    number("param1-sensitivity", a.mParam1Sensitivity);
    number("param2-sensitivity", a.mParam2Sensitivity);
    flag("color-key-rows", a.mColorKeyRows);
    a.mColorKeyRowsOffset =
        XMLUtils::GetAttributeInt("color-key-rows-offset", element, style, a.mColorKeyRowsOffset, constants, INT_MAX);
    flag("multi-select", a.mMultiSelect);
    flag("free-draw", a.mFreeDraw);
    flag("enable-drag-top-step", a.mDragTopStep);
    flag("length-in-half-steps", a.mHalfSteps);
    a.mMaxStepsPerColumn =
        XMLUtils::GetAttributeInt("max-steps-per-column", element, style, a.mMaxStepsPerColumn, constants, INT_MAX);
    flag("enable-del-key", a.mDelKey);
    // Read after multi-select, whose value it needs: without multi-select the attribute is not
    // even looked at and select-all stays off.
    a.mSelectAll = a.mMultiSelect &&
                   GetOptionalBoolAttributeOrConstant("enable-select-all", element, style, false, constants);
    flag("enable-notes-resizing", a.mNotesResizing);
    const std::string name = getName().toStdString();
    if (a.mFreeDraw && a.mMultiSelect)
        Fail(name + " : can't have both free-draw mode and multiselect", kRivozRollLineFreeDrawMultiSelect);
    // The fallback for the column limit is the row count, so a free-draw roll of 4 rows that
    // leaves max-steps-per-column out has a limit of 4 and fails here. It must set the limit to 1.
    if (a.mFreeDraw && a.mMaxStepsPerColumn > 1)
        Fail(name + " : can't be both polyphonic and free-draw mode", kRivozRollLinePolyphonicFreeDraw);
    // Needs the final values of both flags, so it comes after they are read; a roll without either
    // key action leaves the keyboard focus to others.
    setWantsKeyboardFocus(a.mDelKey || a.mSelectAll);
}

// ---- parameters ---------------------------------------------------------------------------------

void RivozRoll::PushBlock(int role, std::span<const std::uint8_t> bytes)
{
    // An unbound role is skipped silently, so callers can push the blocks without testing each
    // one. The span covers the whole grid even when a single cell was edited.
    const std::int32_t id = RoleId(role);
    if (id == -1)
        return;
    // Without the echo: the roll's own refresh from the note block would drop the current cell.
    GetPressEditScope().Edit(id, [&] { SetParamData(id, bytes, false); });
}

void RivozRoll::PushTrackLength()
{
    if (!Bound(kTrackLength))
        return;
    const std::int32_t id = RoleId(kTrackLength);
    if (GetParameterController(id).IsData())
    {
        PushBlock(kTrackLength, FloatBytes(mTrackLengths));
        return;
    }
    // A single value cannot hold a length per row, so the first row speaks for all. Lengths 1 to
    // 32 map to 0 to 1 on 32 steps: length 17 gives 16 / 31, about 0.516. A roll of one step would
    // divide by zero and sends 0 instead.
    const float value = mStepCount <= 1 ? 0.0f
                                        : (mTrackLengths.front() - 1.0f) / static_cast<float>(mStepCount - 1);
    GetPressEditScope().SetParamValue(id, value, true);
}

void RivozRoll::PushToParameters()
{
    // An empty grid has nothing to send, and PushTrackLength reads the front of mTrackLengths,
    // which needs at least one row.
    if (mRows == 0 || mStepCount == 0)
        return;
    PushBlock(kNotes, mNotes.Bytes());
    PushBlock(kParam1, mParam1.Bytes());
    PushBlock(kParam2, mParam2.Bytes());
    PushTrackLength();
}

void RivozRoll::UpdateViewFromModel(std::int32_t paramId)
{
    const auto& ids = GetRoleParamIds();
    const auto found = std::find(ids.begin(), ids.end(), paramId);
    // Unbound roles are stored as -1, so a search for -1 would match the first of them; the test
    // keeps such a call from reaching a controller that does not exist.
    if (paramId == -1 || found == ids.end())
        return;
    const int role = static_cast<int>(found - ids.begin());
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    const bool on = controller.GetNormalizedValue() >= 0.5f;
    switch (role)
    {
    case kIsRunning:
        mRunning = on;
        break;
    case kOnOff:
        mOn = on;
        break;
    case kCurrentStep:
        if (controller.IsData())
        {
            // An unchanged block returns here, which saves both the signal and the repaint. When
            // rows differ, the signal below reports the first row's step.
            if (!CopyFloats(controller.GetDataView(), mCurrentSteps))
                return;
            mCurrentStepSignal(SaturateToInt32(mCurrentSteps.front()));
        }
        else
        {
            // The range runs from the first step to the last, so 1.0 on 32 steps gives 31, not 32.
            // The same value goes to all rows.
            const float v = controller.GetNormalizedValue() * static_cast<float>(mStepCount - 1);
            if (std::all_of(mCurrentSteps.begin(), mCurrentSteps.end(), [v](float s) { return s == v; }))
                return;
            std::fill(mCurrentSteps.begin(), mCurrentSteps.end(), v);
            mCurrentStepSignal(SaturateToInt32(v));
        }
        break;
    case kInStep:
        if (controller.IsData())
        {
            if (!CopyFloats(controller.GetDataView(), mInStep))
                return;
        }
        else
        {
            const float v = controller.GetNormalizedValue();
            if (std::all_of(mInStep.begin(), mInStep.end(), [v](float s) { return s == v; }))
                return;
            std::fill(mInStep.begin(), mInStep.end(), v);
        }
        break;
    case kNotes:
        mNotes.CopyFrom(controller.GetDataView());
        // Done on each refresh, whether or not the block changed a cell, because the edit state
        // refers to cells that the new block may have replaced.
        ResetEditState();
        break;
    case kParam1:
        mParam1.CopyFrom(controller.GetDataView());
        break;
    case kParam2:
        mParam2.CopyFrom(controller.GetDataView());
        break;
    case kTrackLength:
        if (controller.IsData())
            CopyFloats(controller.GetDataView(), mTrackLengths);
        else
        {
            // The item index counts from zero and lengths count from one: item 15 means 16 steps.
            const float length = static_cast<float>(controller.GetItemIndex() + 1);
            if (std::all_of(mTrackLengths.begin(), mTrackLengths.end(), [length](float t) { return t == length; }))
                return;
            std::fill(mTrackLengths.begin(), mTrackLengths.end(), length);
        }
        break;
    case kPolyrhythm:
        mPolyrhythm = on;
        // Leaving polyrhythm gives all rows the longest track: lengths 8, 16 and 12 all become 16.
        // The emptiness test matters because max_element of an empty range returns its end, which
        // must not be dereferenced.
        if (!mPolyrhythm && !mTrackLengths.empty())
            std::fill(mTrackLengths.begin(), mTrackLengths.end(),
                      *std::max_element(mTrackLengths.begin(), mTrackLengths.end()));
        // During the initial load some grids may not have been read yet, and pushing them would
        // overwrite the parameters with initial values. UpdateAfterChildrenLoading raises this
        // flag around its pass for that reason.
        if (!mReadingModel)
            PushToParameters();
        break;
    default:
        return;
    }
    repaint();
}

// The index is a position in the parameter list, not a parameter id. An unbound entry reads as 0,
// so a caller that must tell it from a real zero has to test the id itself, as ApplySwitchEntry
// does.
float RivozRoll::ValueAtIndex(std::int32_t index)
{
    const std::int32_t id = GetParamIdFromIdx(index);
    return id == -1 ? 0.0f : GetParameterController(id).GetNormalizedValue();
}

int RivozRoll::ItemAtIndex(std::int32_t index)
{
    const std::int32_t id = GetParamIdFromIdx(index);
    return id == -1 ? 0 : GetParameterController(id).GetItemIndex();
}

// The result tells whether the index was one of the two switch entries, not whether anything
// changed: an unbound entry also gives true. False leaves the index for the caller to handle.
bool RivozRoll::ApplySwitchEntry(std::int32_t index, std::int32_t onOffIndex, std::int32_t trackLengthIndex)
{
    if (index != onOffIndex && index != trackLengthIndex)
        return false;
    // An unbound entry keeps the roll on and its tracks at full length.
    if (GetParamIdFromIdx(index) == -1)
        return true;
    if (index == onOffIndex)
        mOn = ValueAtIndex(index) >= 0.5f;
    else if (index == trackLengthIndex)
    {
        if (GetParameterController(GetParamIdFromIdx(index)).IsData())
            CopyFloats(GetParameterController(GetParamIdFromIdx(index)).GetDataView(), mTrackLengths);
        else
            std::fill(mTrackLengths.begin(), mTrackLengths.end(), static_cast<float>(ItemAtIndex(index) + 1));
    }
    return true;
}

void RivozRoll::UpdateAfterChildrenLoading()
{
    mReadingModel = true;
    UpdateViewFromAllParams();
    mReadingModel = false;
}

// ---- signals ------------------------------------------------------------------------------------

RollCell RivozRoll::EditedPosition() const
{
    // The lower bound is applied first and the upper bound last. In a roll of 4 rows, row 3 moved
    // by 2 stays at 3; in a roll without rows the result is -1, which EmitEditedNoteSignals tests
    // for. Swapping the two would return 0 there and lead to a read outside the grid.
    return {std::min(mRows - 1, std::max(0, mCurrent.mRow + mRowOffset)),
            std::min(mStepCount - 1, std::max(0, mCurrent.mColumn + mColumnOffset))};
}

void RivozRoll::EmitEditedNoteSignals()
{
    const RollCell at = EditedPosition();
    if (at.mRow < 0 || at.mColumn < 0)
    {
        mNoteOnSignal(0);
        return;
    }
    mStepInfoSignal("[" + std::to_string(at.mRow) + "," + std::to_string(at.mColumn) + "]");
    const float value = mNotes.At(at.mRow, at.mColumn);
    // Written as a negated comparison so that NaN also counts as no note. Length and values are
    // sent just for a real note, after the note-on signal; otherwise listeners receive a 0 and
    // nothing more.
    if (!(value > 0.0f))
    {
        mNoteOnSignal(0);
        return;
    }
    mNoteOnSignal(1);
    mLengthSignal(value / static_cast<float>(mStepCount));
    if (Bound(kParam1))
        mParam1Signal(mParam1.At(at.mRow, at.mColumn));
    if (Bound(kParam2))
        mParam2Signal(mParam2.At(at.mRow, at.mColumn));
}

void RivozRoll::OpenComponent()
{
    // Sends the state of the edited cell once on opening, so connected listeners do not have to
    // wait for the next edit.
    SmartComponent::OpenComponent();
    EmitEditedNoteSignals();
}

// ---- drawing ------------------------------------------------------------------------------------

juce::Colour RivozRoll::GetNoteColour(float value) const
{
    std::uint8_t alpha = 255;
    // Zero, negative values and NaN become fully transparent, and 1 or more stays opaque. In
    // between the alpha is rounded: 0.5 gives 127.5 and so 128.
    if (!(value > 0.0f))
        alpha = 0;
    else if (value < 1.0f)
        alpha = static_cast<std::uint8_t>(std::lround(255.0f * value));
    return mAttributes.mSteps.withAlpha(alpha);
}

RivozRoll::NoteText RivozRoll::TextOfNote(std::int32_t row, std::int32_t column) const
{
    NoteText text;
    // The shade is filled in along with the text, so when this returns early it keeps the default
    // of NoteText even if the second parameter is bound.
    if (!mAttributes.mShowParamInStep || !Bound(kParam1))
        return text;
    text.mShown = true;
    text.mShade = Bound(kParam2) ? mParam2.At(row, column) : 1.0f;
    const float p1 = mParam1.At(row, column);
    if (mAttributes.mShowParam1AsNote)
    {
        // With a maximum of 127, a value of 0.5 gives 63.5 and rounds to 64. The clamp keeps
        // values outside 0 to 1 within the MIDI note range before the name is looked up.
        const long note = std::clamp(std::lround(static_cast<float>(GetMaxNoteValue()) * p1), 0L, 127L);
        text.mText = MidiNoteName(static_cast<int>(note));
        text.mJustification = juce::Justification::topLeft;
        return text;
    }
    // The mapping belongs to a role's controller, which only a bound role has.
    auto& self = const_cast<RivozRoll&>(*this);
    const long shown = std::lround(self.GetParameterController(RoleId(kParam1)).GetMapping().NormalizedToValue(p1));
    // DrawComponent skips the whole note, body included, when this is false, so a value that
    // rounds to zero hides a note that still has a length in the grid.
    text.mDrawn = shown != 0;
    text.mText = std::to_string(shown);
    return text;
}

void RivozRoll::DrawComponent(juce::Graphics& g)
{
    // Guards the divisions below, which would otherwise divide by a zero row or step count.
    if (mRows <= 0 || mStepCount <= 0)
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float colW = width / static_cast<float>(mStepCount);
    const float rowH = height / static_cast<float>(mRows);
    const RollAttributes& a = mAttributes;

    // 1. Beat stripes.
    if (mStepCount >= 4)
    {
        // The integer division drops a remainder, and the stripes are then stretched over the full
        // width: 32 steps give 8 stripes of 4 steps, while 30 steps give 7 stripes of one seventh
        // of the width each.
        const int beats = mStepCount / 4;
        const float beatW = width / static_cast<float>(beats);
        for (int b = 0; b < beats; ++b)
            for (int r = 0; r < mRows; ++r)
            {
                juce::Colour colour = b % 2 == 0 ? a.mBgDark : a.mBgLight;
                // Rows count downwards and pitches upwards, hence the 11 minus. With offset 0, row
                // 0 is pitch 11, a white key, and row 1 is pitch 10, a black one. The second
                // modulo keeps negative offsets in range: offset -1 on row 0 gives 11 and so pitch
                // 0. The sum is formed in 64 bits because the offset may lie near INT_MAX.
                if (a.mColorKeyRows && IsBlackKey(static_cast<int>(
                                             11 - (((std::int64_t{r} + a.mColorKeyRowsOffset) % 12) + 12) % 12)))
                {
                    // Scales a channel to five sixths and truncates, so 100 becomes 83. The alpha
                    // is passed on unscaled.
                    const auto dim = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 0.8333333f); };
                    colour = juce::Colour(dim(colour.getRed()), dim(colour.getGreen()), dim(colour.getBlue()),
                                          colour.getAlpha());
                }
                g.setColour(colour);
                g.fillRect(juce::Rectangle<float>(static_cast<float>(b) * beatW, static_cast<float>(r) * rowH, beatW,
                                                  rowH));
            }
    }

    // 2. Grid lines.
    g.setColour(a.mLines);
    if (height > 0.0f)
        for (int i = 0; i < mStepCount; ++i)
            g.fillRect(juce::Rectangle<float>(static_cast<float>(SaturateToInt32(static_cast<float>(i) * colW + 0.5f)), 0.0f,
                                              1.0f, height));
    if (width > 0.0f)
        for (int i = 0; i < mRows; ++i)
            g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(SaturateToInt32(static_cast<float>(i) * rowH + 0.5f)),
                                              width, 1.0f));

    // 3. Notes.
    g.setColour(a.mSteps);
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mStepCount; ++c)
        {
            const float length = mNotes.At(r, c);
            if (!(length > 0.0f))
                continue;
            const NoteText text = TextOfNote(r, c);
            if (!text.mDrawn)
                continue;
            const float x = width / static_cast<float>(mStepCount) * static_cast<float>(c);
            const float y = height / static_cast<float>(mRows) * static_cast<float>(r);
            // A note is drawn a twentieth of a step short and with small margins above and below,
            // so neighbours stay apart: length 2 on columns of 20 pixels is 39 pixels wide, not
            // 40.
            const juce::Rectangle<float> body(x, y + 0.025f * rowH, (length - 0.05f) * colW, 0.95f * rowH);
            g.setColour(a.mShowParam2AsVelocity ? GetNoteColour(text.mShade) : a.mSteps);
            g.fillRect(body);
            if (!text.mShown)
                continue;
            g.setColour(Text().GetTextColour());
            g.setFont(Text().GetFont());
            g.drawText(text.mText,
                       juce::Rectangle<int>(SaturateToInt32(x + 0.1f * colW), SaturateToInt32(y + 0.025f * rowH),
                                            SaturateToInt32(0.8f * body.getWidth()), SaturateToInt32(0.95f * rowH)),
                       text.mJustification, true);
            g.setColour(a.mSteps);
        }

    // 4. Edit outline.
    if (a.mStepEdit && mEditedLength > 0.0f)
    {
        g.setColour(a.mEditedNote);
        if (a.mMultiSelect && !mSelection.empty())
        {
            // All selected notes show the same change in length: an edit from 4 to 6 steps adds 2,
            // so a note of 3 is outlined as 5, less the gap. Inside tests the stored cell because
            // that is where the length is read; the drag offsets only shift the drawn position.
            for (const RollCell& note : mSelection)
                if (Inside(note.mRow, note.mColumn))
                    g.drawRect(juce::Rectangle<float>(
                                   static_cast<float>(note.mColumn + mColumnOffset) * colW,
                                   static_cast<float>(note.mRow + mRowOffset) * rowH + 0.025f * rowH,
                                   (mEditedLength - mLengthAtPress + mNotes.At(note.mRow, note.mColumn) - 0.05f) *
                                       colW,
                                   0.95f * rowH),
                               1.0f);
        }
        else
        {
            // A single note uses the clamped position, so its outline starts inside the grid
            // however far the drag goes, unlike the selection outlines above.
            const RollCell at = EditedPosition();
            g.drawRect(juce::Rectangle<float>(static_cast<float>(at.mColumn) * colW,
                                              static_cast<float>(at.mRow) * rowH + 0.025f * rowH,
                                              (mEditedLength - 0.05f) * colW, 0.95f * rowH),
                       1.0f);
        }
    }

    // 5. Track lengths, inactive areas, playback lines. Positions beyond the roll are drawn one pixel
    // past its edge, so that the renderer never sees huge coordinates and no visible pixel changes.
    const std::int64_t widthPixels = getWidth();
    const auto drawnX = [widthPixels](std::int64_t x) {
        return static_cast<float>(std::clamp(x, -1 - widthPixels, widthPixels + 1));
    };
    for (int r = 0; r < mRows; ++r)
    {
        const std::size_t i = static_cast<std::size_t>(r);
        const float top = static_cast<float>(r) * rowH;
        std::int64_t trackX = RivozRollTruncTo64(colW * mTrackLengths[i]);
        // A track of full length would put its marker just outside the roll. On 640 pixels it
        // moves from 640 to 639 and stays visible, and the inactive area to its right then has no
        // width.
        if (trackX == widthPixels)
            --trackX;
        const float xt = drawnX(trackX);
        if (rowH > 0.0f)
        {
            g.setColour(a.mTrackLength);
            g.fillRect(juce::Rectangle<float>(xt, top, 1.0f, rowH));
        }
        g.setColour(a.mInactive);
        g.fillRect(juce::Rectangle<float>(xt + 1.0f, top, width - xt - 1.0f, rowH));
        if (mRunning && rowH > 0.0f)
        {
            g.setColour(a.mPlaybackLine);
            // The step and the position within it are truncated separately and then added. On
            // columns of 20 pixels, step 5 gives 100 and an in-step value of 0.5 gives 10, so the
            // line is at 110.
            const float x =
                drawnX(RivozRollTruncTo64(colW * mCurrentSteps[i] + 0.5f) + RivozRollTruncTo64(colW * mInStep[i]));
            g.fillRect(juce::Rectangle<float>(x, top, 1.0f, rowH));
        }
    }

    // 6. The whole roll inactive while the sequencer is off.
    if (!mOn)
    {
        // Painted after the notes and playback lines but before the lasso and the selection, so
        // the last two are not dimmed by it.
        g.setColour(a.mInactive);
        g.fillRect(getLocalBounds().toFloat());
    }

    // 7. Lasso.
    if (mMode == RollMouseMode::Lasso)
    {
        g.setColour(juce::Colour(0xFFFFFFFFu));
        // The lasso is kept in cells, not pixels: column 2 with a width of 3 covers pixels 40 to
        // 100 on columns of 20.
        g.drawRect(juce::Rectangle<float>(static_cast<float>(mLasso.getX()) * colW,
                                          static_cast<float>(mLasso.getY()) * rowH,
                                          static_cast<float>(mLasso.getWidth()) * colW,
                                          static_cast<float>(mLasso.getHeight()) * rowH),
                   2.0f);
    }

    // 8. Selected notes.
    if (a.mMultiSelect)
    {
        // These outlines stay at the stored cells and lengths, whereas the edit outline in step 4
        // follows the drag, so a moved selection shows both where it was and where it would go.
        g.setColour(a.mEditedNote);
        for (const RollCell& note : mSelection)
            if (Inside(note.mRow, note.mColumn))
                g.drawRect(juce::Rectangle<float>(static_cast<float>(note.mColumn) * colW,
                                                  static_cast<float>(note.mRow) * rowH + 0.025f * rowH,
                                                  (mNotes.At(note.mRow, note.mColumn) - 0.05f) * colW, 0.95f * rowH),
                           1.0f);
    }
}

} // namespace Corvane::JuceCorvaneLib
