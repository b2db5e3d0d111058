/*
 * Draws and edits a roll of notes with free start times and lengths, measured in steps across and
 * in semitone rows counted from the bottom. The notes live in one binary parameter:
 * UpdateViewFromModel hands a changed value to ReadNotesParameter, which unpacks it into mNotes,
 * and WriteNotesToParameter packs a list back and tells the listeners. Moves and resizes work on
 * mWorkingNotes and mWorkingRange, which CommitWorkingNotes then takes over into mNotes and
 * mRange. FreeRivozRollListener objects share this state and can push a provisional list or commit
 * a final one. RollTransport keeps the play position and track length apart from the notes and
 * repaints only the strips that change.
 */
#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRoll.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRollShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/MidiNotes.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::kRivozNoteHighlighted;
using DeclarativeUI::kRivozNoteSelected;
using DeclarativeUI::kRivozRollMaxNotes;
using FreeRollShared::kMinLength;
using FreeRollShared::Selected;

namespace
{
constexpr const char* kLocation = "src/widgets/FreeRivozRoll";
const std::vector<std::string> kRoleNames = {"IsRunning", "CurentPosition", "Data", "TrackLength", "Scale",
                                             "ScaleMode"};

// Callers pass their own __LINE__, so the exception points at the check that failed and not at
// this helper.
[[noreturn]] void Fail(const std::string& text, int line)
{
    throw CException(text, kLocation, line);
}

// Bit n of the mask stands for pitch class n, so a pitch is in the scale when bit pitch % 12 is
// set. An index outside the table gives 0x0FFF, all twelve bits, which lets every pitch through.
std::uint16_t ScaleMask(int index) noexcept
{
    return index >= 0 && index < DeclarativeUI::kRivozScaleCount
               ? DeclarativeUI::kRivozScaleMasks[static_cast<std::size_t>(index)]
               : std::uint16_t{0x0FFF};
}

// Stores the lowest byte first whatever the byte order of the machine, so the parameter bytes mean
// the same everywhere. For example 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F. The
// copy with memcpy reads the bits without breaking the aliasing rules.
void PutFloat(std::uint8_t* out, float value) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Exact inverse of PutFloat; the two must change together or stored notes become unreadable.
float GetFloat(const std::uint8_t* in) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Each byte is widened to 32 unsigned bits before its shift, otherwise a high fourth byte would be
// shifted into the sign bit of an int.
std::uint32_t GetCount(const FreeNoteBlob& blob) noexcept
{
    return static_cast<std::uint32_t>(blob[0]) | static_cast<std::uint32_t>(blob[1]) << 8 |
           static_cast<std::uint32_t>(blob[2]) << 16 | static_cast<std::uint32_t>(blob[3]) << 24;
}

} // namespace

// ---- the notes parameter ------------------------------------------------------------------------

void WriteFreeNoteBlob(const FreeNoteList& list, FreeNoteBlob& blob) noexcept
{
    // The blob starts with the note count in four bytes, lowest first, followed by one record per
    // note. Bytes after the last record written are left as they were in the blob.
    const std::uint32_t count = std::min(list.mCount, kRivozRollMaxNotes);
    for (int i = 0; i < 4; ++i)
        blob[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const FreeNote& note = list.mNotes[i];
        // Record layout: start at 0, length at 4, then pitch, velocity, channel and flags as
        // single bytes at 8 to 11. ReadFreeNoteBlob relies on the same offsets.
        std::uint8_t* record = blob.data() + 4 + kFreeNoteRecordSize * i;
        PutFloat(record, note.mStart);
        PutFloat(record + 4, note.mLength);
        record[8] = note.mPitch;
        record[9] = note.mVelocity;
        record[10] = note.mChannel;
        record[11] = note.mFlags;
    }
}

std::uint32_t ReadFreeNoteBlob(const FreeNoteBlob& blob, FreeNoteList& list) noexcept
{
    const std::uint32_t stored = GetCount(blob);
    // The count comes from outside data, so it is limited before it is used as an index. The
    // unlimited count is returned at the end, which lets the caller notice that notes were cut.
    list.mCount = std::min(stored, kRivozRollMaxNotes);
    for (std::uint32_t i = 0; i < list.mCount; ++i)
    {
        const std::uint8_t* record = blob.data() + 4 + kFreeNoteRecordSize * i;
        FreeNote& note = list.mNotes[i];
        note.mStart = GetFloat(record);
        note.mLength = GetFloat(record + 4);
        note.mPitch = record[8];
        note.mVelocity = record[9];
        note.mChannel = record[10];
        // Selection belongs to the view, so a loaded note starts out unselected even if it was
        // written while selected.
        note.mFlags = static_cast<std::uint8_t>(record[11] & ~kRivozNoteSelected);
        // The entered pitch is not part of the record, so it restarts from the stored pitch.
        note.mEnteredPitch = note.mPitch;
    }
    return stored;
}

// ---- transport ----------------------------------------------------------------------------------

void RollTransport::Update(Field field, const DeclarativeUI::IParameterController& controller,
                           juce::Component& component, std::uint32_t trackMaxLength, float scale)
{
    // The lower limit of 1 keeps the division valid for a track without steps.
    const float colW = static_cast<float>(component.getWidth()) / static_cast<float>(std::max(trackMaxLength, 1u));
    // Repaints a narrow band that begins a little left of the step, wide enough for a line one
    // pixel thick. With 20 pixels per step and scale 1, step 4 repaints x from 78 to 88 around the
    // line at 80.
    const auto strip = [&](float step) {
        component.repaint(static_cast<int>(colW * step - 2.0f * scale), 0, static_cast<int>(10.0f * scale),
                          component.getHeight());
    };
    if (field == kPlaying)
    {
        // The switch arrives as a normalized value, and from 0.5 upwards it counts as playing.
        const bool playing = controller.GetNormalizedValue() >= 0.5f;
        if (playing != mPlaying)
        {
            mPlaying = playing;
            strip(mPosition);
        }
    }
    else if (field == kPosition)
    {
        // The position is normalized over the longest possible track, not over the current length:
        // 0.25 with 32 steps is step 8.
        const float position = controller.GetNormalizedValue() * static_cast<float>(trackMaxLength);
        if (position != mPosition)
        {
            // The band at the old position has to be requested before mPosition changes, or the
            // old line would stay on screen.
            strip(mPosition);
            mPosition = position;
            strip(mPosition);
        }
    }
    else
    {
        // Item indices start at 0 while the shortest track has one step, hence the added 1.
        // WriteTrackLength does the reverse.
        const auto length = static_cast<std::uint32_t>(controller.GetItemIndex() + 1);
        if (length == mTrackLength)
            return;
        // Only the columns between the old and new end change their look. Going from 16 to 24
        // steps repaints from column 16 over 8 columns, plus a margin for the end line.
        const float lo = static_cast<float>(std::min(length, mTrackLength));
        const float span = std::fabs(static_cast<float>(length) - static_cast<float>(mTrackLength));
        mTrackLength = length;
        component.repaint(static_cast<int>(lo * colW - 2.0f * scale), 0, static_cast<int>(span * colW + 10.0f * scale),
                          component.getHeight());
    }
}

void RollTransport::Draw(juce::Graphics& g, juce::Colour trackLine, juce::Colour inactive,
                         juce::Colour playbackLine, juce::Rectangle<float> bounds, float colW,
                         float scale) const
{
    const float w = bounds.getWidth();
    const int h = static_cast<int>(bounds.getHeight());
    float x = static_cast<float>(mTrackLength) * colW;
    // With the track at full length the end line would fall just outside the component, so it is
    // pulled inwards: at width 640 and scale 1 it is drawn at 638.
    if (x == w)
        x -= 2.0f * scale;
    g.setColour(trackLine);
    g.fillRect(static_cast<int>(x), 0, 1, h);
    g.setColour(inactive);
    // Greys out what lies behind the track end. The width is held at zero or more because x can
    // reach the right edge.
    g.fillRect(juce::Rectangle<float>(x + 1.0f, 0.0f, std::max(0.0f, w - x - 1.0f), bounds.getHeight()));
    if (mPlaying)
    {
        g.setColour(playbackLine);
        g.fillRect(static_cast<int>(mPosition * colW), 0, 1, h);
    }
}

// ---- listeners ----------------------------------------------------------------------------------

FreeRivozRollListener::~FreeRivozRollListener()
{
    // Leaves the roll's list, so the roll never calls a listener that is gone.
    Unregister();
}

// A listener belongs to one roll at a time. Leaving the previous roll first also means that
// registering twice with the same roll keeps a single entry.
void FreeRivozRollListener::RegisterWith(FreeRivozRoll1024& roll)
{
    Unregister();
    roll.mListeners.push_back(this);
    mRoll = &roll;
}

// Does nothing when not registered, which is also the state after the roll has been destroyed,
// since its destructor clears mRoll.
void FreeRivozRollListener::Unregister()
{
    if (mRoll == nullptr)
        return;
    auto& listeners = mRoll->mListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
    mRoll = nullptr;
}

// Shows a provisional list: it replaces the working notes and opens an edit, but neither mNotes
// nor the parameter is touched until a commit. The other listeners are told, the sender is skipped
// so that it does not get its own change back.
void FreeRivozRollListener::PushNotes(const FreeNoteList& notes)
{
    if (mRoll == nullptr)
        return;
    FreeRivozRoll1024& roll = *mRoll;
    *roll.mWorkingNotes = notes;
    roll.mEditing = true;
    // The drag origin and the edited index refer to the list that was just replaced, so both are
    // reset.
    roll.mDownStep = roll.mDownRow = 0.0f;
    roll.mEditedNote = -1;
    // Going by index with the size read on each turn keeps the loop valid if a callback registers
    // another listener and the vector reallocates.
    for (std::size_t i = 0; i < roll.mListeners.size(); ++i)
        if (roll.mListeners[i] != this)
            roll.mListeners[i]->OnNotesChanged(*roll.mWorkingNotes);
    roll.repaint();
}

// Sets the committed range only; the working range keeps its value.
void FreeRivozRollListener::PushRange(const TimeRange& range)
{
    if (mRoll == nullptr)
        return;
    FreeRivozRoll1024& roll = *mRoll;
    roll.mRange = range;
    for (std::size_t i = 0; i < roll.mListeners.size(); ++i)
        if (roll.mListeners[i] != this)
            roll.mListeners[i]->OnRangeChanged(range);
    roll.repaint();
}

// Final counterpart of PushNotes: the list becomes mNotes, the edit ends and the parameter is
// written.
void FreeRivozRollListener::CommitNotes(const FreeNoteList& notes)
{
    if (mRoll == nullptr)
        return;
    FreeRivozRoll1024& roll = *mRoll;
    *roll.mNotes = notes;
    roll.mEditing = false;
    // This write calls NotifyNotes itself, so the sender also receives the list here, unlike in
    // PushNotes.
    roll.WriteNotesToParameter(*roll.mNotes);
    // Looks for the first selected note in mNotes, so it has to run after the new list is in
    // place.
    roll.RefreshKeyAnchor();
    roll.mDownStep = roll.mDownRow = 0.0f;
    roll.mEditedNote = -1;
    for (std::size_t i = 0; i < roll.mListeners.size(); ++i)
        if (roll.mListeners[i] != this)
            roll.mListeners[i]->OnNotesChanged(*roll.mNotes);
    roll.repaint();
}

// ---- construction -------------------------------------------------------------------------------

template <std::uint32_t N>
FreeRivozRoll<N>::FreeRivozRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                DeclarativeUI::ParamListInfo&& parameters, std::uint32_t rows,
                                std::uint32_t trackMaxLength, std::uint32_t minMidiNote)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, DeclarativeUI::WithRoleNames(std::move(parameters), kRoleNames)),
      mRowsCount(rows), mTrackMaxLength(trackMaxLength), mMinMidiNote(minMidiNote)
{
    // The notes parameter is mandatory and must be checked before its controller is asked for a
    // size. The size has to match exactly because the blob is a fixed array for the full number of
    // notes, however few are in use.
    RequireParam(kData);
    const int size = GetParameterControllerAt(kData).GetDataSize();
    if (size != static_cast<int>(kFreeNoteBlobSize))
        Fail("data param must be size of " + std::to_string(kFreeNoteBlobSize) + " because you have specified " +
                 std::to_string(N) + " notes, you can change it with the attribute 'nb-notes'.",
             __LINE__);
}

// The timer stops first so that no callback reaches a half destroyed roll. Each listener's link is
// cleared directly, because Unregister would erase from the vector this loop walks through. Edits
// still open are ended last.
template <std::uint32_t N> FreeRivozRoll<N>::~FreeRivozRoll()
{
    stopTimer();
    for (FreeRivozRollListener* listener : mListeners)
        listener->mRoll = nullptr;
    mListeners.clear();
    GetPressEditScope().EndAll();
}

void ReadRollColours(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared, RollColours& colours)
{
    // The colour already held is passed as the fallback for its own attribute, so the struct's
    // initial values act as the defaults.
    RollColours& c = colours;
    c.mBgDark = GetOptionalColourAttribute("bg-dark", element, style, c.mBgDark, shared);
    c.mBgLight = GetOptionalColourAttribute("bg-light", element, style, c.mBgLight, shared);
    c.mInactive = GetOptionalColourAttribute("col-inactive-color", element, style, c.mInactive, shared);
    c.mLines = GetOptionalColourAttribute("lines-color", element, style, c.mLines, shared);
    c.mNotes = GetOptionalColourAttribute("notes-color", element, style, c.mNotes, shared);
    c.mEditedNote = GetOptionalColourAttribute("edited-note-color", element, style, c.mEditedNote, shared);
    c.mTrackLength = GetOptionalColourAttribute("track-length-color", element, style, c.mTrackLength, shared);
    c.mPlaybackLine =
        GetOptionalColourAttribute("playback-line-color", element, style, c.mPlaybackLine, shared);
}

template <std::uint32_t N>
std::unique_ptr<FreeRivozRoll<N>> FreeRivozRoll<N>::Create(const XmlNode* element, const std::string& title,
                                                           DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, title, shared, "param"));
    const XmlNode* style = shared.GetStyleNode(element);
    // Each size is checked as soon as it is read.
    const int rows = XMLUtils::GetAttributeInt("rows-count", element, style, 128, INT_MAX);
    if (rows < 1 || rows > 128)
        Fail("Number of rows should be between 1 and 128 to be a valid rivoz roll", __LINE__);
    // Checked together with the rows, because the top row must still be a MIDI note. With 24 rows
    // the highest start is 104, which puts the top row at 127.
    const int minNote = XMLUtils::GetAttributeInt("min-midi-note", element, style, 0, INT_MAX);
    if (rows + minNote > 128)
        Fail("Minimum midi note should be smaller than 128 - " + std::to_string(rows), __LINE__);
    if (minNote < 0)
        Fail("Minimum midi note should positive or null", __LINE__);
    const int trackMax = XMLUtils::GetAttributeInt("track-max-length", element, style, 32, INT_MAX);
    if (trackMax < 0)
        Fail("Track length note should positive or null", __LINE__);
    // A roll without columns would divide by zero everywhere: it gets one.
    auto roll = std::make_unique<FreeRivozRoll>(title, shared.mParameterControllerGenerator, std::move(info),
                                                static_cast<std::uint32_t>(rows),
                                                static_cast<std::uint32_t>(std::max(trackMax, 1)),
                                                static_cast<std::uint32_t>(minNote));
    Colours& c = roll->mColours;
    ReadRollColours(element, style, shared, c);
    c.mCursor = GetOptionalColourAttribute("cursor-color", element, style, c.mCursor, shared);
    // The roll keeps a plain pointer and reads the root component through it in
    // InitAfterAllGUILoaded, so shared has to live at least until then.
    roll->mShared = &shared;
    roll->setWantsKeyboardFocus(true);
    return roll;
}

// Loads the current value of each bound parameter once, as no change may arrive to trigger it, and
// skips roles left unbound. The timer then fires every 40 ms, about 25 times a second.
template <std::uint32_t N> void FreeRivozRoll<N>::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (int role = kIsRunning; role < kRoleCount; ++role)
        if (Bound(role))
            UpdateViewFromModel(RoleId(role));
    startTimer(40);
}

template <std::uint32_t N> void FreeRivozRoll<N>::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    mGuiRoot = mShared != nullptr ? mShared->mRootComponent : nullptr;
}

// Connects the roll's own slot names first and passes other names to the base classes, the second
// being asked only when the first refuses. Returns false when nobody knows the name.
template <std::uint32_t N> bool FreeRivozRoll<N>::CreateSlot(const std::string& name)
{
    if (name == "clear")
        RegisterSlot<void()>(name, [this] { Clear(); });
    else if (name == "transpose")
        RegisterSlot<void(int)>(name, [this](int semitones) {
            // The notes are written also when the shift is refused and nothing moved.
            AsOneEdit([this, semitones] {
                TransposeAll(semitones);
                WriteNotesToParameter(*mNotes);
            });
        });
    else if (name == "loadfile")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path) { LoadMidiFile(path); });
    else if (name == "applyscale")
        RegisterSlot<void()>(name, [this] { ApplyScale(); });
    else if (name == "legato")
        RegisterSlot<void()>(name, [this] { Legato(); });
    else if (name == "duplicate")
        RegisterSlot<void()>(name, [this] { Duplicate(); });
    else
        return SmartComponent::CreateSlot(name) || IViewControlled::CreateSlot(*this, name);
    return true;
}

template <std::uint32_t N> bool FreeRivozRoll<N>::CreateSignal(const std::string& name)
{
    // The signal object exists only once something asks for it by this name, which is why
    // EmitHoveredNote tests the pointer.
    if (name == "HoveredNote")
        return RegisterOwnedSignal(name, mHoveredNote);
    return SmartComponent::CreateSignal(name) || IViewControlled::CreateSignal(*this, name);
}

// ---- helpers ------------------------------------------------------------------------------------

template <std::uint32_t N> float FreeRivozRoll<N>::StepAt(float x) const noexcept
{
    return getWidth() > 0 ? static_cast<float>(mTrackMaxLength) * x / static_cast<float>(getWidth()) : 0.0f;
}

// Rows count upwards while pixels count downwards, so y is flipped. At height 256 with 128 rows, y
// = 250 is row 3.
template <std::uint32_t N> float FreeRivozRoll<N>::RowAt(float y) const noexcept
{
    const float h = static_cast<float>(getHeight());
    return h > 0.0f ? (h - y) * static_cast<float>(mRowsCount) / h : 0.0f;
}

template <std::uint32_t N> void FreeRivozRoll<N>::EmitHoveredNote(int pitch)
{
    if (mHoveredNote)
        (*mHoveredNote)(pitch);
}

template <std::uint32_t N> void FreeRivozRoll<N>::NotifyRange(const TimeRange& range)
{
    for (std::size_t i = 0; i < mListeners.size(); ++i)
        mListeners[i]->OnRangeChanged(range);
}

template <std::uint32_t N> void FreeRivozRoll<N>::NotifyNotes(const FreeNoteList& list)
{
    for (std::size_t i = 0; i < mListeners.size(); ++i)
        mListeners[i]->OnNotesChanged(list);
}

template <std::uint32_t N> float FreeRivozRoll<N>::Snap(float d, float anchor) const noexcept
{
    const float f = anchor - std::floor(anchor);
    // fmod keeps the sign of d, so negative distances are lifted by one: -0.3 gives 0.7. A
    // negative whole number gives 1, takes the ceil branch and stays unchanged.
    const float fd = std::fmod(d, 1.0f) + (d < 0.0f ? 1.0f : 0.0f);
    // Within one step the candidates are 0, 1 - f and 1. The limits used below, h and h + 0.5, are
    // the midpoints between neighbouring candidates.
    const float h = (1.0f - f) / 2.0f;
    if (fd < h)
        return std::floor(d);
    if (fd >= h + 0.5f)
        return std::ceil(d);
    return std::floor(d) + 1.0f - f;
}

template <std::uint32_t N> void FreeRivozRoll<N>::timerCallback()
{
    // Repaints only the band where DrawComponent puts the cursor, with the same choice between
    // working and committed range. Nothing is requested while the roll or a parent is hidden.
    if (isVisible() && isShowing())
    {
        const float scale = GetScale();
        const float at = (mUseWorkingRange ? mWorkingRange.mStart : mRange.mStart) * ColW();
        repaint(static_cast<int>(at - 2.0f * scale), 0, static_cast<int>(10.0f * scale), getHeight());
    }
}

// ---- parameters ---------------------------------------------------------------------------------

template <std::uint32_t N> void FreeRivozRoll<N>::UpdateViewFromModel(std::int32_t paramId)
{
    // Translates the parameter id into a role. An id bound to no role is ignored, and if one
    // parameter serves several roles the last one wins.
    int role = -1;
    for (int r = kIsRunning; r < kRoleCount; ++r)
        if (Bound(r) && RoleId(r) == paramId)
            role = r;
    if (role < 0)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(role);
    switch (role)
    {
    case kIsRunning:
    case kPosition:
        mTransport.Update(role == kIsRunning ? RollTransport::kPlaying : RollTransport::kPosition, controller, *this,
                          mTrackMaxLength, GetScale());
        break;
    case kTrackLength:
        mTransport.Update(RollTransport::kTrackLength, controller, *this, mTrackMaxLength, GetScale());
        break;
    case kData: ReadNotesParameter(); break;
    case kScale:
    case kScaleMode:
        (role == kScale ? mScaleIndex : mScaleRounding) = controller.GetItemIndex();
        // A new scale or rounding mode can move pitches, so the notes are snapped again and
        // written. This runs inside FollowModel because the change came from the model;
        // WriteNotesToParameter chooses its way of writing by mFollowingModel.
        FollowModel([this] { ApplyScaleToAllNotes(); });
        repaint();
        break;
    default: break;
    }
}

template <std::uint32_t N> void FreeRivozRoll<N>::ReadNotesParameter()
{
    const std::span<const std::uint8_t> data = GetParameterControllerAt(kData).GetDataView();
    // The size is checked before comparing or copying, since both run over the whole of data
    // against an array of fixed size.
    if (data.size() != kFreeNoteBlobSize)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "FreeRivozRoll ", getName().toStdString(), " : a notes value of ",
                                data.size(), " bytes instead of ", kFreeNoteBlobSize, " is ignored, the notes stay");
        return;
    }
    // What the roll wrote last, or nothing new: reading its own write back would deselect every
    // note and end a keyboard edit after each change.
    if (std::equal(data.begin(), data.end(), mParamBlob->begin()))
    {
        return;
    }
    std::copy(data.begin(), data.end(), mParamBlob->begin());
    const std::uint32_t stored = ReadFreeNoteBlob(*mParamBlob, *mNotes);
    if (stored > N)
        CLog::GetInstance().Log("gui", CLog::kError, "FreeRivozRoll ", getName().toStdString(), " : a notes value of ",
                                stored, " notes is cut to ", N);
    // Both ranges and any running edit refer to the notes just replaced, so they are dropped along
    // with the drag origin and the edited index.
    mRange = mWorkingRange = {};
    NotifyRange(mRange);
    mEditing = false;
    mDownStep = mDownRow = 0.0f;
    mEditedNote = -1;
    NotifyNotes(*mNotes);
    NotifyRange(mRange);
    repaint();
}

// Packs the list and writes the parameter only when the bytes differ, but tells the listeners in
// either case. Without a bound parameter the listeners are still served.
template <std::uint32_t N> void FreeRivozRoll<N>::WriteNotesToParameter(const FreeNoteList& list)
{
    // Filled before the parameter is written: if the write comes back through UpdateViewFromModel,
    // ReadNotesParameter finds equal bytes and leaves notes and selection alone.
    WriteFreeNoteBlob(list, *mParamBlob);
    if (Bound(kData) && HasControllers())
    {
        const std::int32_t id = RoleId(kData);
        const std::span<const std::uint8_t> current = GetParameterControllerAt(kData).GetDataView();
        const auto write = [this, id] {
            SetParamData(id, std::span<const std::uint8_t>(mParamBlob->data(), mParamBlob->size()), true);
        };
        // The form with four iterators also compares the sizes, so a current value of another
        // length counts as different.
        if (!std::equal(current.begin(), current.end(), mParamBlob->begin(), mParamBlob->end()))
        {
            // A change that only follows the model is written directly, without opening an edit of
            // its own. While a press is held, or when the user made the change, the write goes
            // through the edit scope.
            if (mFollowingModel && !GetPressEditScope().IsPressHeld())
                write();
            else
                GetPressEditScope().Edit(id, write);
        }
    }
    NotifyNotes(list);
}

// Maps lengths from 1 to the maximum onto 0 to 1: 16 of 32 steps gives 15 / 31, about 0.48. The
// length must be at least 1 because the subtraction is unsigned. A track of a single step has no
// span to divide by and gets 0.
template <std::uint32_t N> void FreeRivozRoll<N>::WriteTrackLength(std::uint32_t length)
{
    if (!Bound(kTrackLength))
        return;
    const float value = mTrackMaxLength <= 1 ? 0.0f
                                             : static_cast<float>(length - 1) / static_cast<float>(mTrackMaxLength - 1);
    GetPressEditScope().SetParamValue(RoleId(kTrackLength), value, true);
}

// ---- note rules ---------------------------------------------------------------------------------

template <std::uint32_t N> void FreeRivozRoll<N>::ResolveOverlaps(FreeNoteList& list, std::uint32_t index)
{
    DeclarativeUI::ResolveNoteOverlaps(list, index, static_cast<float>(mTrackMaxLength));
}

template <std::uint32_t N> void FreeRivozRoll<N>::SnapPitchToScale(FreeNoteList& list, std::uint32_t index)
{
    DeclarativeUI::SnapNoteToScale(list, index, mScaleIndex, mScaleRounding);
}

template <std::uint32_t N> void FreeRivozRoll<N>::CompactNotes(std::uint32_t)
{
    // Turns marked notes into removed ones on the list being shown. Because it ends in
    // ApplyScaleToAllNotes, the parameter is written here and callers need no write of their own.
    FreeNoteList& list = Shown();
    list.mCount = std::min(list.mCount, N);
    // Removed notes start past the end: sorted last, then dropped with anything else out of the track.
    std::stable_sort(list.mNotes.begin(), list.mNotes.begin() + list.mCount,
                     [](const FreeNote& a, const FreeNote& b) { return a.mStart < b.mStart; });
    // After sorting, everything out of the track sits at the tail, so the loop can stop at the
    // first note that starts before the end. With 32 steps, a note parked at 33 by AddNote goes,
    // and so does one starting exactly at 32.
    const float end = static_cast<float>(mTrackMaxLength);
    while (list.mCount > 0 && !(list.mNotes[list.mCount - 1].mStart < end))
        --list.mCount;
    // Sorting and cutting shift the indices, so an edited index kept from before could point at
    // another note.
    mDownStep = mDownRow = 0.0f;
    mEditedNote = -1;
    ApplyScaleToAllNotes();
}

template <std::uint32_t N> void FreeRivozRoll<N>::ApplyScaleToAllNotes()
{
    FreeNoteList& list = Shown();
    for (std::uint32_t i = 0; i < list.mCount; ++i)
        SnapPitchToScale(list, i);
    WriteNotesToParameter(list);
    repaint();
}

// Places a note of one step at the grid step under x, in the row under y. It changes mNotes only:
// writing the parameter and dropping replaced notes is left to a later step such as CompactNotes.
template <std::uint32_t N> bool FreeRivozRoll<N>::AddNote(float x, float y)
{
    // y counts rows from the bottom, and the cast cuts the fraction: 36 as lowest note and y = 4.7
    // give pitch 40.
    const auto pitch = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(mMinMidiNote) + y));
    if ((ScaleMask(mScaleIndex) >> (pitch % 12) & 1u) == 0)
        return false;
    const float s = std::floor(x);
    FreeNoteList& notes = *mNotes;
    // Notes of the same pitch that start within the same step are replaced. They are moved past
    // the track end, not erased, so the indices of other notes stay valid until CompactNotes.
    for (std::uint32_t i = 0; i < notes.mCount; ++i)
        if (std::floor(notes.mNotes[i].mStart) == s && notes.mNotes[i].mPitch == pitch)
            notes.mNotes[i].mStart = static_cast<float>(mTrackMaxLength) + 1.0f;
    if (notes.mCount >= N)
        return false;
    FreeNote& note = notes.mNotes[notes.mCount++];
    note.mStart = s;
    note.mLength = 1.0f;
    note.mPitch = note.mEnteredPitch = pitch;
    note.mVelocity = 100;
    note.mFlags = kRivozNoteSelected;
    // The range covers the new note exactly: a click at 5.6 gives 5 to 6.
    mRange = mWorkingRange = {s, s + 1.0f};
    NotifyRange(mRange);
    return true;
}

// Shifts the selected working notes as one block. dx is taken from the committed state, as both
// the anchor and the new working range are computed from mNotes and mRange. Returns false, with no
// note changed, when there is nothing to move.
template <std::uint32_t N> bool FreeRivozRoll<N>::MoveSelectedNotes(float dx, int rows)
{
    FreeNoteList& working = *mWorkingNotes;
    // Without a grabbed note, as can happen with keyboard moves, the first selected one serves as
    // the anchor.
    if (mEditedNote < 0)
        for (std::uint32_t i = 0; i < working.mCount && mEditedNote < 0; ++i)
            if (Selected(working.mNotes[i]))
                mEditedNote = static_cast<int>(i);
    if (mEditedNote < 0 || static_cast<std::uint32_t>(mEditedNote) >= working.mCount)
        return false;
    const float anchor = mNotes->mNotes[static_cast<std::size_t>(mEditedNote)].mStart;
    // Keyboard moves skip this snapping. For a drag from a grid position, 0.1 snaps back to 0, 0.5
    // moves freely, and 1.2 passes the threshold and snaps to 1. From then on snapping stays on
    // unless mNoSnap is set.
    if (!mKeyEdit)
    {
        if (!mDragStarted)
        {
            if (std::fabs(dx) > 1.0f)
            {
                mDragStarted = true;
                dx = Snap(dx, anchor);
            }
            else if (std::fabs(dx) < 0.2f)
                dx = Snap(dx, anchor);
        }
        else if (!mNoSnap)
            dx = Snap(dx, anchor);
    }
    // The limits start open and are narrowed by each note concerned, so the whole group stops when
    // its first member reaches a border and keeps its shape. Notes starting at 2 and 5 cannot move
    // left by more than 2.
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    int rowLo = INT_MIN;
    int rowHi = INT_MAX;
    const float end = static_cast<float>(mTrackMaxLength);
    const int top = static_cast<int>(mMinMidiNote + mRowsCount) - 1;
    for (std::uint32_t i = 0; i < working.mCount; ++i)
    {
        const FreeNote& note = working.mNotes[i];
        if (!Selected(note) && static_cast<int>(i) != mEditedNote)
            continue;
        lo = std::max(lo, -note.mStart);
        hi = std::min(hi, end - (note.mStart + note.mLength));
        rowLo = std::max(rowLo, static_cast<int>(mMinMidiNote) - note.mPitch);
        rowHi = std::min(rowHi, top - note.mPitch);
    }
    dx = dx < lo ? lo : std::min(dx, hi);
    rows = rows < rowLo ? rowLo : std::min(rows, rowHi);
    for (std::uint32_t i = 0; i < working.mCount; ++i)
    {
        FreeNote& note = working.mNotes[i];
        if (!Selected(note))
            continue;
        note.mStart += dx;
        note.mPitch = static_cast<std::uint8_t>(std::clamp(note.mPitch + rows, 0, 128));
        note.mEnteredPitch = static_cast<std::uint8_t>(std::clamp(note.mEnteredPitch + rows, 0, 128));
        SnapPitchToScale(working, i);
    }
    // Needs a pass of its own: while the first loop runs, some selected notes are still at their
    // old place and would be treated as overlaps.
    for (std::uint32_t i = 0; i < working.mCount; ++i)
        if (Selected(working.mNotes[i]))
            ResolveOverlaps(working, i);
    // Uses dx after snapping and limiting, so the range moves exactly as far as the notes.
    mWorkingRange = {mRange.mStart + dx, mRange.mEnd + dx};
    NotifyRange(mWorkingRange);
    return true;
}

// Changes the length of each selected working note by d. Unlike a move, each note is limited by
// itself, so relative lengths can change at the borders. With resolve false, neighbouring notes
// are left untouched.
template <std::uint32_t N> bool FreeRivozRoll<N>::ResizeSelectedNotes(float d, bool resolve)
{
    FreeNoteList& working = *mWorkingNotes;
    if (!mKeyEdit && mEditedNote >= 0 && static_cast<std::uint32_t>(mEditedNote) < mNotes->mCount)
    {
        const FreeNote& edited = mNotes->mNotes[static_cast<std::size_t>(mEditedNote)];
        // The end is what the user drags, so the end is what snaps to the grid.
        const float anchor = edited.mStart + edited.mLength;
        if (!mDragStarted)
        {
            if (std::fabs(d) > 1.0f)
            {
                mDragStarted = true;
                d = Snap(d, anchor);
            }
        }
        else if (!mNoSnap)
            d = Snap(d, anchor);
    }
    const float end = static_cast<float>(mTrackMaxLength);
    for (std::uint32_t k = working.mCount; k-- > 0;)
    {
        FreeNote& note = working.mNotes[k];
        if (!Selected(note))
            continue;
        // The lower limit is tested first: a note never gets shorter than kMinLength. Upwards it
        // stops at the track end: with 32 steps, a note at 30 of length 1 stretched by 5 becomes 2
        // long.
        note.mLength = d < kMinLength - note.mLength ? kMinLength : std::min(note.mLength + d, end - note.mStart);
        if (resolve)
            ResolveOverlaps(working, k);
    }
    return true;
}

// Clears the selection in mNotes and sets an empty range, which is drawn as a cursor. It neither
// writes the parameter nor repaints; that is left to the caller.
template <std::uint32_t N> void FreeRivozRoll<N>::SetCursor(float position)
{
    for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
        mNotes->mNotes[i].mFlags &= static_cast<std::uint8_t>(~kRivozNoteSelected);
    mRange = mWorkingRange = {position, position};
    NotifyRange(mRange);
}

// With all set, the range is rebuilt from the selected notes alone; otherwise the given range only
// grows to include them, with its start held at 0 or later.
template <std::uint32_t N> void FreeRivozRoll<N>::FitRange(TimeRange& range, bool all)
{
    // For a rebuild the bounds start crossed, 33 and -1 with 32 steps, so the first selected note
    // sets both. Notes at 4 to 6 and 10 to 11 give 4 to 11. If they are still crossed at the end,
    // nothing was selected and the range is reset.
    float lo = all ? static_cast<float>(mTrackMaxLength) + 1.0f : std::max(range.mStart, 0.0f);
    float hi = all ? -1.0f : range.mEnd;
    const FreeNoteList& list = Shown();
    for (std::uint32_t i = 0; i < list.mCount; ++i)
        if (Selected(list.mNotes[i]))
        {
            lo = std::min(lo, list.mNotes[i].mStart);
            hi = std::max(hi, list.mNotes[i].mStart + list.mNotes[i].mLength);
        }
    range = lo > hi ? TimeRange{} : TimeRange{lo, hi};
    NotifyRange(range);
}

// The rectangle is in steps and rows, not pixels, with rows counted from the bottom.
template <std::uint32_t N> void FreeRivozRoll<N>::SelectInRectangle(const juce::Rectangle<float>& rect)
{
    FreeNoteList& working = *mWorkingNotes;
    for (std::uint32_t i = 0; i < working.mCount; ++i)
    {
        FreeNote& note = working.mNotes[i];
        const float timeOverlap =
            std::min(note.mStart + note.mLength, rect.getRight()) - std::max(note.mStart, rect.getX());
        const float row = static_cast<float>(note.mPitch) - static_cast<float>(mMinMidiNote);
        const float rowOverlap = std::min(row + 1.0f, rect.getBottom()) - std::max(row, rect.getY());
        // Toggles instead of setting, so selected notes under the rectangle become deselected, and
        // a second call on the same list undoes the first. Merely touching an edge is not enough,
        // since both overlaps must be greater than zero.
        if (timeOverlap > 0.0f && rowOverlap > 0.0f)
            note.mFlags ^= kRivozNoteSelected;
    }
    const float x0 = std::round(rect.getX());
    const float x1 = std::round(rect.getRight());
    // A plain cursor is replaced by the rectangle's span, while an existing range is widened: 4 to
    // 8 with a rectangle from 6 to 12 gives 4 to 12.
    if (mRange.IsCursor())
        mWorkingRange = {x0, x1};
    else
        mWorkingRange = {mRange.mStart > x0 ? x0 : mRange.mStart, mRange.mEnd > x1 ? mRange.mEnd : x1};
    FitRange(mWorkingRange, false);
    repaint();
}

// Takes the working copy over as the committed state. Without a running edit it returns at once,
// because the working copy may then be out of date. The key deltas are already contained in the
// notes and must restart at zero. The parameter is not written here.
template <std::uint32_t N> void FreeRivozRoll<N>::CommitWorkingNotes()
{
    if (!mEditing)
        return;
    *mNotes = *mWorkingNotes;
    mRange = mWorkingRange;
    mKeyMoveDelta = 0.0f;
    mKeyPitchDelta = 0;
    mKeyLengthDelta = 0.0f;
    mKeyAnchorOnGrid = false;
    mEditing = false;
}

template <std::uint32_t N> void FreeRivozRoll<N>::RefreshKeyAnchor()
{
    mKeyMoveDelta = 0.0f;
    mKeyPitchDelta = 0;
    mKeyLengthDelta = 0.0f;
    mEditing = false;
    mKeyAnchorFraction = 0.0f;
    mKeyAnchorIndex = -1;
    mKeyAnchorOnGrid = false;
    for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
        if (Selected(mNotes->mNotes[i]))
        {
            const float start = mNotes->mNotes[i].mStart;
            mKeyAnchorIndex = static_cast<int>(i);
            mKeyAnchorFraction = start - std::floor(start);
            mKeyAnchorOnGrid = mKeyAnchorFraction == 0.0f;
            return;
        }
}

// ---- drawing ------------------------------------------------------------------------------------

template <std::uint32_t N> juce::Colour FreeRivozRoll<N>::VelocityColour(float velocity) const
{
    return DeclarativeUI::RivozRollNoteColour(mColours.mNotes, mColours.mNotes.getFloatAlpha(), velocity);
}

template <std::uint32_t N> void FreeRivozRoll<N>::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float colW = ColW();
    const float rowH = RowH();
    const float scale = GetScale();
    // The background alternates every four steps. With fewer than four there are no bars, and the
    // division by bars in the loop is never reached.
    const int bars = static_cast<int>(mTrackMaxLength / 4);
    const std::uint16_t mask = ScaleMask(mScaleIndex);
    for (int b = 0; b < bars; ++b)
        for (std::uint32_t j = 0; j < mRowsCount; ++j)
        {
            // j counts rows from the top, so the pitch falls as j rises: 36 as lowest note and 24
            // rows make the top row 59, pitch class 11.
            const int pitchClass = static_cast<int>((mMinMidiNote + mRowsCount - j - 1) % 12);
            juce::Colour colour = b % 2 == 0 ? mColours.mBgDark : mColours.mBgLight;
            // Scale index 0 gets no tint; for the others the rows inside the scale take on a
            // quarter of the note colour. Black keys are darkened afterwards, so they stay
            // recognisable in tinted rows.
            if (mScaleIndex != 0 && (mask >> pitchClass & 1u) != 0)
                colour = colour.interpolatedWith(mColours.mNotes, 0.25f);
            if (IsBlackKey(pitchClass))
                colour = juce::Colour::fromFloatRGBA(colour.getFloatRed() * 0.8333333f, colour.getFloatGreen() * 0.8333333f,
                                                     colour.getFloatBlue() * 0.8333333f, colour.getFloatAlpha());
            g.setColour(colour);
            const float barW = w / static_cast<float>(bars);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(b) * barW, static_cast<float>(j) * rowH, barW, rowH));
        }
    g.setColour(mColours.mLines);
    for (std::uint32_t k = 0; k < mTrackMaxLength; ++k)
        g.fillRect(static_cast<int>(static_cast<float>(k) * colW + 0.5f), 0, 1, getHeight());
    for (std::uint32_t j = 0; j < mRowsCount; ++j)
        g.fillRect(0, static_cast<int>(static_cast<float>(j) * rowH + 0.5f), getWidth(), 1);

    // Drawn before the notes, so the cursor lies beneath them.
    const TimeRange& drawn = mUseWorkingRange ? mWorkingRange : mRange;
    if (drawn.IsCursor())
    {
        g.setColour(mColours.mCursor);
        g.fillRect(juce::Rectangle<float>(drawn.mStart * colW - 1.5f * scale, 0.0f, 3.0f * scale, h));
    }
    const FreeNoteList& shown = GetShownNotes();
    // Marks the edge being dragged with a vertical guide, the end when resizing and otherwise the
    // start. It is twice as thick while snapping is active. The index is checked because the shown
    // list may be shorter than when it was set.
    if (mEditing && mEditedNote >= 0 && static_cast<std::uint32_t>(mEditedNote) < shown.mCount)
    {
        const FreeNote& edited = shown.mNotes[static_cast<std::size_t>(mEditedNote)];
        const float at = mMode == kResizeEnd ? edited.mStart + edited.mLength : edited.mStart;
        g.setColour(juce::Colours::black);
        g.fillRect(juce::Rectangle<float>(at * colW, 0.0f, (mDragStarted && !mNoSnap ? 4.0f : 2.0f) * scale, h));
    }
    for (std::uint32_t i = 0; i < shown.mCount; ++i)
    {
        const FreeNote& note = shown.mNotes[i];
        // The highest pitch gets row 0 at the top: with 36 as lowest note and 24 rows, pitch 59
        // gives 60 - 59 - 1 = 0. Very short notes are drawn at kMinLength so they remain visible.
        const juce::Rectangle<float> box(note.mStart * colW,
                                         (static_cast<float>(mMinMidiNote + mRowsCount) - note.mPitch - 1.0f) * rowH,
                                         std::max(note.mLength, kMinLength) * colW, rowH);
        juce::Colour fill = VelocityColour(static_cast<float>(note.mVelocity) / 127.0f);
        // Half a turn of the hue gives the complementary colour, which sets highlighted notes
        // apart at any velocity.
        if ((note.mFlags & kRivozNoteHighlighted) != 0)
            fill = fill.withRotatedHue(0.5f);
        g.setColour(fill);
        g.fillRect(box);
        g.setColour(Selected(note) ? mColours.mEditedNote : juce::Colours::black);
        g.drawRect(box, 1.0f);
    }
    // Comes after the notes so that the inactive area covers those behind the track end.
    mTransport.Draw(g, mColours.mTrackLength, mColours.mInactive, mColours.mPlaybackLine,
                    getLocalBounds().toFloat(), colW, scale);
    if (mMode == kRectangle)
    {
        g.setColour(juce::Colours::white);
        // The rectangle is kept with rows from the bottom and must be flipped: with 24 rows, y = 4
        // and height 3, its upper edge is at row 17 from the top.
        g.drawRect(juce::Rectangle<float>(mSelectionRect.getX() * colW,
                                          (static_cast<float>(mRowsCount) - mSelectionRect.getY() -
                                           mSelectionRect.getHeight()) *
                                              rowH,
                                          mSelectionRect.getWidth() * colW, mSelectionRect.getHeight() * rowH),
                   2.0f);
    }
}

// The member templates are defined in a source file, so other code can link only against the size
// instantiated here. Another note count needs a line of its own.
template class FreeRivozRoll<kRivozRollMaxNotes>;

} // namespace Corvane::JuceCorvaneLib
