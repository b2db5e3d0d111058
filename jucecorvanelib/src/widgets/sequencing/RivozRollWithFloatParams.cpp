/*
 * Keeps a piano-roll grid and a flat list of float parameters in step with each other, for a roll
 * where a step can hold several voices. A layout computed from the step and voice counts fixes the
 * position of every parameter, and the names, the pushes and the pulls all index through it. Edits
 * go from the grid to the parameters in one pass, while a parameter change rereads the whole step
 * it belongs to. A flag held during a push stops the roll from reacting to its own writes. The
 * layout must exist before the parameter list, and the list before the roll.
 */
#include "jucecorvanelib/src/widgets/sequencing/RivozRollWithFloatParams.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Handed to CException as fixed values, so they do not follow edits to this file.
constexpr const char* kRivozRollWithFloatParamsSource = "jucecorvanelib/src/widgets/RivozRollWithFloatParams";
constexpr int kRivozRollWithFloatParamsLineMandatoryParameters = 44;
} // namespace

// Positions run as three playback entries, then pitch, length and velocity blocks of steps *
// voices each, one state per step, and two single entries. With 16 steps and 4 voices a block is
// 64, so lengths start at 67, velocities at 131, step states at 195, track length is 211, on/off
// 212 and the size 213.
ParamLayout ParamLayout::For(std::int32_t steps, std::int32_t voices)
{
    ParamLayout l;
    const std::int32_t block = steps * voices;
    l.mSteps = steps;
    l.mVoices = voices;
    l.mFirstLength = 3 + block;
    l.mFirstVelocity = 3 + 2 * block;
    l.mFirstStepState = 3 + 3 * block;
    l.mTrackLength = 3 + 3 * block + steps;
    l.mOnOff = 4 + 3 * block + steps;
    l.mSize = 5 + 3 * block + steps;
    return l;
}

// The order must match the positions computed in For, since a name's place in this vector is its
// parameter index. Within a block the voice runs fastest: with 4 voices, step 2 voice 1 is entry
// 9.
std::vector<std::string> ParamLayout::Names() const
{
    std::vector<std::string> names{"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"};
    names.reserve(static_cast<std::size_t>(mSize));
    for (const char* kind : {"Pitch", "Length", "Velocity"})
        for (std::int32_t s = 0; s < mSteps; ++s)
            for (std::int32_t v = 0; v < mVoices; ++v)
                names.push_back(std::string(kind) + "_S" + std::to_string(s) + "_I" + std::to_string(v));
    for (std::int32_t s = 0; s < mSteps; ++s)
        names.push_back("StepState_S" + std::to_string(s));
    names.emplace_back("TrackLength");
    names.emplace_back("OnOff");
    return names;
}

FloatRollSize FloatRollSize::Read(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared,
                                  bool withRows)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    FloatRollSize size;
    // Without rows the default row count stays, and it still passes through the checks below.
    if (withRows)
        size.mRows = XMLUtils::GetAttributeInt("rows-count", element, style, size.mRows, constants, INT_MAX);
    size.mSteps = XMLUtils::GetAttributeInt("steps-count", element, style, size.mSteps, constants, INT_MAX);
    size.mVoices =
        XMLUtils::GetAttributeInt("max-steps-per-column", element, style, size.mVoices, constants, INT_MAX);
    CheckRollSize("rows-count", size.mRows, 0);
    CheckRollSize("steps-count", size.mSteps, 0);
    // Voices divide the parameter positions into steps: at least one.
    CheckRollSize("max-steps-per-column", size.mVoices, 1);
    // The three grids and the parameter names grow with these products.
    CheckRollSize("rows-count x steps-count", std::int64_t{size.mRows} * size.mSteps, 0);
    // Widening to 64 bits before multiplying keeps the product from overflowing before it is
    // checked.
    CheckRollSize("steps-count x max-steps-per-column", std::int64_t{size.mSteps} * size.mVoices, 0);
    return size;
}

DeclarativeUI::ParamListInfo FloatRollParameters(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared, const ParamLayout& layout)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    info.mRoleNames = layout.Names();
    return info;
}

// Scales saturation by 0.4 at value 0 up to 1.0 at value 1, so quiet notes stay visible; 0.5 gives
// a factor of 0.7. The cap matters for values above 1.
juce::Colour FloatRollNoteColour(juce::Colour steps, float value)
{
    const float saturation = std::min(1.0f, steps.getSaturation() * (0.4f + 0.6f * value));
    return juce::Colour(steps.getHue(), saturation, steps.getBrightness(), steps.getAlpha());
}

RivozRollWithFloatParams::RivozRollWithFloatParams(const std::string& name,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   DeclarativeUI::ParamListInfo&& parameters, std::int32_t rows,
                                                   std::int32_t steps, std::int32_t voices, bool edit,
                                                   const ParamLayout& layout)
    : RivozRoll(Unchecked{}, name, generator, std::move(parameters), rows, steps, edit),
      mLayout(layout),
      mRowsPlusOne(rows + 1),
      mRowsMinusOne(rows - 1)
{
    // Only the first nine positions must be bound. A later one may be missing, and WriteIfChanged
    // then skips it.
    for (int i = 0; i < 9; ++i)
        if (!Bound(i))
            throw CException(
                "Rivoz Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
                "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix",
                kRivozRollWithFloatParamsSource, kRivozRollWithFloatParamsLineMandatoryParameters);
    // A length of 0 means the cell holds no note, so the roll starts empty.
    mNotes.Reset(rows, steps, 0.0f);
    mParam1.Reset(rows, steps, 1.0f);
    mParam2.Reset(rows, steps, 0.8f);
    RegisterSignal<void(int, int)>("CurentNoteChanged", &mNoteChanged);
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int step, int voice) { SetEditedNote(step, voice); });
    mAttributes.mMaxStepsPerColumn = voices;
}

DeclarativeUI::SmartComponent* RivozRollWithFloatParams::Create(const XmlNode* element, const std::string& name,
                                                                DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const FloatRollSize size = FloatRollSize::Read(element, style, shared, true);
    const ParamLayout layout = ParamLayout::For(size.mSteps, size.mVoices);
    const bool edit = GetOptionalBoolAttribute("edit", element, style, false);
    // Held by a unique_ptr so that an exception while reading attributes does not leak the roll;
    // release at the end hands ownership to the caller.
    auto roll = std::make_unique<RivozRollWithFloatParams>(name, shared.mParameterControllerGenerator,
                                                           FloatRollParameters(element, name, shared, layout),
                                                           size.mRows, size.mSteps, size.mVoices, edit, layout);
    roll->ReadRollAttributes(element, style, shared);
    // Set again after the attributes are read, so the value agrees with the voice count the layout
    // was built from.
    roll->mAttributes.mMaxStepsPerColumn = size.mVoices;
    roll->mPitchReset = GetOptionalBoolAttribute("PitchReset", element, style, true);
    return roll.release();
}

// Unbound parameters have id -1 and are ignored. Skipping equal values avoids sending an edit for
// each untouched cell when the whole grid is pushed.
void RivozRollWithFloatParams::WriteIfChanged(std::int32_t index, float value)
{
    const std::int32_t id = IdAt(index);
    if (id == -1 || GetParameterController(id).GetNormalizedValue() == value)
        return;
    GetPressEditScope().SetParamValue(id, value, true);
}

void RivozRollWithFloatParams::PushToParameters()
{
    // While this is set UpdateViewFromModel returns at once; otherwise a write could trigger a
    // pull that overwrites a step still being pushed.
    const juce::ScopedValueSetter<bool> pushing(mPushing, true);
    const float rows = static_cast<float>(mRows);
    for (std::int32_t s = 0; s < mStepCount; ++s)
    {
        std::int32_t k = 0;
        for (std::int32_t j = 0; j < mRows; ++j)
        {
            // Row 0 is the highest pitch, so j climbs from the bottom row and voices are numbered
            // from the lowest note up. With 12 rows, j = 3 is row 8 and pitch 3/12 = 0.25. Notes
            // beyond the voice count stay in the grid but are not written.
            const std::int32_t r = mRows - 1 - j;
            const float length = mNotes.At(r, s);
            if (!(length > 0.0f) || k >= mLayout.mVoices)
                continue;
            mParam1.At(r, s) = rows > 0.0f ? static_cast<float>(j) / rows : 0.0f;
            // Lengths are stored as half-cell codes over 127, and the cast rounds down: 1.5 cells
            // gives code 2, which the pull turns back into (2 + 1) * 0.5 = 1.5, while 1.7 also
            // ends as 1.5.
            WriteIfChanged(mLayout.Length(s, k), static_cast<float>(static_cast<int>(2.0f * length - 1.0f)) / 127.0f);
            WriteIfChanged(mLayout.Pitch(s, k), mParam1.At(r, s));
            WriteIfChanged(mLayout.Velocity(s, k), mParam2.At(r, s));
            ++k;
        }
        // Pitch 1.0 marks an unused voice, as a real note reaches at most (rows - 1) / rows. With
        // the reset off, unused voices keep their earlier pitch.
        if (mPitchReset)
            for (std::int32_t v = k; v < mLayout.mVoices; ++v)
                WriteIfChanged(mLayout.Pitch(s, v), 1.0f);
        WriteIfChanged(mLayout.StepState(s), k > 0 ? 1.0f : 0.0f);
    }
    const std::int32_t id = IdAt(mLayout.mTrackLength);
    // Without rows there is no track length to write.
    if (id == -1 || mTrackLengths.empty())
        return;
    // A data parameter receives the raw floats of all track lengths as one edit; a plain one gets
    // only the first length, mapped from 1..steps to 0..1. With 16 steps, length 9 becomes 8/15.
    if (GetParameterController(id).IsData())
    {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(mTrackLengths.data()),
                                                  mTrackLengths.size() * sizeof(float));
        GetPressEditScope().Edit(id, [&] { SetParamData(id, bytes, true); });
        return;
    }
    WriteIfChanged(mLayout.mTrackLength, mStepCount <= 1 ? 0.0f
                                                         : (mTrackLengths.front() - 1.0f) /
                                                               static_cast<float>(mStepCount - 1));
}

// Rebuilds one grid column from its parameters. The column is cleared first, because a changed
// pitch moves a note to another row and the old cell would otherwise remain.
void RivozRollWithFloatParams::PullStepFromParameters(std::int32_t step)
{
    if (step < 0 || step >= mStepCount)
        return;
    // Cells without a note take the velocity of voice 0, unless the reset attribute asks for 0.
    // Reading voice 0 relies on there being at least one voice.
    const float velocity = ValueAtIndex(mLayout.Velocity(step, 0));
    for (std::int32_t r = 0; r < mRows; ++r)
    {
        mNotes.At(r, step) = 0.0f;
        if (mPitchReset)
            mParam1.At(r, step) = 1.0f;
        mParam2.At(r, step) = mAttributes.mResetParam2 ? 0.0f : velocity;
    }
    // A step that is switched off shows no notes, whatever its voices hold.
    if (!(ValueAtIndex(mLayout.StepState(step)) > 0.5f))
        return;
    for (std::int32_t k = 0; k < mLayout.mVoices; ++k)
    {
        const int pitch = ItemAtIndex(mLayout.Pitch(step, k));
        // Unused voices are skipped rather than ending the loop, since a used one may follow. If
        // two voices share a pitch, the later one wins the cell.
        if (pitch > mRowsMinusOne || pitch < 0)
            continue;
        const int code = ItemAtIndex(mLayout.Length(step, k));
        const std::int32_t r = mRowsMinusOne - pitch;
        mNotes.At(r, step) = static_cast<float>(code + 1) * 0.5f;
        mParam1.At(r, step) = static_cast<float>(pitch) / static_cast<float>(mRows);
        mParam2.At(r, step) = ValueAtIndex(mLayout.Velocity(step, k));
    }
}

void RivozRollWithFloatParams::UpdateViewFromModel(std::int32_t paramId)
{
    const int i = GetParamIdxFromId(paramId);
    if (i < 0 || mPushing)
        return;
    if (i <= 2)
    {
        RivozRoll::UpdateViewFromModel(paramId);
        return;
    }
    // Must come before the step-state test: track length and on/off lie above mFirstStepState and
    // would otherwise be taken for steps.
    if (ApplySwitchEntry(i, mLayout.mOnOff, mLayout.mTrackLength))
    {
    }
    else if (i >= mLayout.mFirstStepState)
        PullStepFromParameters(i - mLayout.mFirstStepState);
    else
        PullStepFromParameters(mLayout.EntryOf(i) / mLayout.mVoices);
    // The note being edited may have vanished in the pull, so the edit state that refers to it is
    // dropped.
    if (mCurrent.IsSet() && !(NoteAt(mCurrent) > 0.0f))
    {
        mSelection.clear();
        mEditedVoice = {-1, -1};
        mEditedNote = {};
        ResetEditState();
    }
    // One missing note clears the whole selection, not just that cell.
    if (std::any_of(mSelection.begin(), mSelection.end(), [this](const RollCell& c) { return !(NoteAt(c) > 0.0f); }))
        mSelection.clear();
    repaint();
}

// Fills the grid from the parameters once at load. The base method is called directly for the
// playback entries, bypassing the override's index dispatch.
void RivozRollWithFloatParams::UpdateAfterChildrenLoading()
{
    for (std::int32_t s = 0; s < mStepCount; ++s)
        PullStepFromParameters(s);
    for (const std::int32_t i : {mLayout.mIsRunning, mLayout.mCurrentStep, mLayout.mInStep})
        RivozRoll::UpdateViewFromModel(IdAt(i));
    ApplySwitchEntry(mLayout.mOnOff, mLayout.mOnOff, mLayout.mTrackLength);
    ApplySwitchEntry(mLayout.mTrackLength, mLayout.mOnOff, mLayout.mTrackLength);
}

// Counts the notes below this row in the same step, which is the numbering PushToParameters uses.
// With notes on rows 8 and 5, row 8 is voice 0 and row 5 is voice 1.
std::int32_t RivozRollWithFloatParams::VoiceOf(std::int32_t row, std::int32_t step) const
{
    std::int32_t voice = 0;
    for (std::int32_t r = mRows - 1; r > row; --r)
        if (mNotes.At(r, step) > 0.0f)
            ++voice;
    return voice;
}

void RivozRollWithFloatParams::EmitEditedNoteSignals()
{
    RivozRoll::EmitEditedNoteSignals();
    // The pair -1, -1 tells listeners to forget earlier notes before the current ones are
    // announced, one signal per note.
    mNoteChanged(-1, -1);
    const RollCell at = EditedPosition();
    if (at.mRow < 0 || at.mColumn < 0)
    {
        mEditedVoice = {-1, -1};
        return;
    }
    if (!mSelection.empty())
    {
        mNoteChanged(-1, -1);
        for (const RollCell& note : mSelection)
            if (Inside(note.mRow, note.mColumn))
                mNoteChanged(note.mColumn, VoiceOf(note.mRow, note.mColumn));
    }
    else if (mCurrent.IsSet() && Inside(mCurrent.mRow, mCurrent.mColumn))
        mNoteChanged(mCurrent.mColumn, VoiceOf(mCurrent.mRow, mCurrent.mColumn));
}

bool RivozRollWithFloatParams::AdjustParam1(std::int32_t row, std::int32_t column, float delta)
{
    // Param1 holds the pitch, which a push recomputes from the row, so a change made to it would
    // be lost; the adjustment goes to velocity instead.
    return AdjustParam2(row, column, delta);
}

juce::Colour RivozRollWithFloatParams::GetNoteColour(float value) const
{
    return FloatRollNoteColour(mAttributes.mSteps, value);
}

// Takes the same step and voice pair that mNoteChanged sends, with -1, -1 meaning no note. It
// emits no signal itself.
void RivozRollWithFloatParams::SetEditedNote(std::int32_t step, std::int32_t voice)
{
    if (step == -1 && voice == -1)
    {
        mColumnOffset = mRowOffset = 0;
        mLengthAtPress = mEditedLength = 0.0f;
        mSelection.clear();
        mEditedVoice = {-1, -1};
        mEditedNote = {};
        mCurrent = {};
        repaint();
        return;
    }
    if (step < 0 || step >= mStepCount || voice < 0 || voice >= mLayout.mVoices)
        return;
    // The row comes from the voice's pitch parameter, not from the grid; an unused voice or one
    // out of range leaves the current edit untouched.
    const int pitch = ItemAtIndex(mLayout.Pitch(step, voice));
    if (pitch > mRowsMinusOne || pitch < 0)
        return;
    mCurrent = {mRowsMinusOne - pitch, step};
    mLengthAtPress = mEditedLength = NoteAt(mCurrent);
    mEditedNote = mCurrent;
    mEditedVoice = {step, voice};
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
