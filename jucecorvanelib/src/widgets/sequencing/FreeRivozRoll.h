#pragma once

// The free rivoz roll ("freepianoroll"): a grid of time steps and MIDI pitches on which the user
// draws, selects, moves, stretches, copies and deletes notes, sets their velocities, snaps them
// to a scale and imports the notes of a Standard MIDI File. Every note lives in one data
// parameter (FreeNoteBlob); each finished edit is written back to it and an outside change of it
// rebuilds the roll. Companion widgets follow the roll through FreeRivozRollListener. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/NoteRules.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class IMessagePopup;
class SShared;
}

namespace Corvane::JuceCorvaneLib
{

using FreeNote = DeclarativeUI::RivozNote;
using FreeNoteList = DeclarativeUI::RivozNoteList;

/// The notes parameter: a little-endian uint32 count, then 1024 records of 12 bytes (start and
/// length as floats, pitch, velocity, channel, flags).
inline constexpr std::size_t kFreeNoteRecordSize = 12;
inline constexpr std::size_t kFreeNoteBlobSize = 4 + kFreeNoteRecordSize * DeclarativeUI::kRivozRollMaxNotes;
using FreeNoteBlob = std::array<std::uint8_t, kFreeNoteBlobSize>;

/// Writes the count and the first count notes of `list` into `blob`; the records past the count
/// keep what they held. The entered pitch is not stored.
void WriteFreeNoteBlob(const FreeNoteList& list, FreeNoteBlob& blob) noexcept;
/// The notes of `blob`: its count clamped to 1024, each entered pitch set to the pitch, the
/// selected bit cleared.
/// Returns the count the blob holds.
std::uint32_t ReadFreeNoteBlob(const FreeNoteBlob& blob, FreeNoteList& list) noexcept;

/// The colours both rolls read from their element: the bars of the background, the inactive
/// area, the lines, the notes, the edited note, the track's end and the playback line.
struct RollColours
{
    juce::Colour mBgDark{0xFF4C4C4Cu};
    juce::Colour mBgLight{0xFF545454u};
    juce::Colour mInactive{0xFF404040u};
    juce::Colour mLines{0xFF404040u};
    juce::Colour mNotes{0xFF202020u};
    juce::Colour mEditedNote{0xFFFFFFFFu};
    juce::Colour mTrackLength{0xFFFFFFFFu};
    juce::Colour mPlaybackLine{0xFFFF4040u};
};

/// Reads "bg-dark", "bg-light", "col-inactive-color", "lines-color", "notes-color",
/// "edited-note-color", "track-length-color" and "playback-line-color" over `colours`; an absent
/// attribute keeps the colour it replaces.
void ReadRollColours(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared, RollColours& colours);

/// A span of time in steps; start = end is a cursor.
struct TimeRange
{
    float mStart = 0.0f;
    float mEnd = 0.0f;
    bool IsCursor() const noexcept { return mStart == mEnd; }
    bool operator==(const TimeRange&) const = default;
};

/// What both rolls show of the sequence: whether it plays, where, and how long the track is.
struct RollTransport
{
    enum Field : int
    {
        kPlaying,
        kPosition,
        kTrackLength
    };
    bool mPlaying = false;
    float mPosition = 0.0f;         ///< in steps
    std::uint32_t mTrackLength = 0; ///< in steps

    /// Takes `field` from its parameter (playing from 0.5 up, the position times the track's
    /// steps, the length as the item index + 1) and repaints what moved on `component`.
    void Update(Field field, const DeclarativeUI::IParameterController& controller, juce::Component& component,
                std::uint32_t trackMaxLength, float scale);
    /// The track-length line, the area after it and, while playing, the playback line.
    void Draw(juce::Graphics& g, juce::Colour trackLine, juce::Colour inactive, juce::Colour playbackLine,
              juce::Rectangle<float> bounds, float colW, float scale) const;
};

template <std::uint32_t N> class FreeRivozRoll;
using FreeRivozRoll1024 = FreeRivozRoll<DeclarativeUI::kRivozRollMaxNotes>;

/// A widget that follows a roll. It registers with one roll at most; either may be destroyed
/// first: the listener leaves its roll, and a roll that goes lets its listeners go.
class FreeRivozRollListener
{
public:
    FreeRivozRollListener() = default;
    FreeRivozRollListener(const FreeRivozRollListener&) = delete;
    FreeRivozRollListener& operator=(const FreeRivozRollListener&) = delete;
    virtual ~FreeRivozRollListener();

    /// The list the roll shows changed.
    virtual void OnNotesChanged(const FreeNoteList& notes) = 0;
    /// The roll's range changed.
    virtual void OnRangeChanged(const TimeRange& range) = 0;

    /// Into the roll's working notes (an edit in progress), to the roll's other listeners, and
    /// the roll repaints; nothing while unregistered.
    void PushNotes(const FreeNoteList& notes);
    /// The roll's range, to its other listeners, and the roll repaints; nothing while unregistered.
    void PushRange(const TimeRange& range);
    /// Makes `notes` the roll's committed notes: the roll writes its parameter, ends its
    /// keyboard edit and tells its other listeners; nothing while unregistered.
    void CommitNotes(const FreeNoteList& notes);

    /// Registers with `roll` (leaving a previous one).
    void RegisterWith(FreeRivozRoll1024& roll);
    void Unregister();
    FreeRivozRoll1024* GetRoll() const noexcept { return mRoll; }

private:
    friend class FreeRivozRoll<DeclarativeUI::kRivozRollMaxNotes>;
    FreeRivozRoll1024* mRoll = nullptr;
};

template <std::uint32_t N>
class FreeRivozRoll : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList,
                      private juce::Timer
{
    static_assert(N == DeclarativeUI::kRivozRollMaxNotes, "the note lists hold 1024 notes");

public:
    static constexpr const char* kTag = "freepianoroll";
    enum Role : int
    {
        kIsRunning = 0,
        kPosition,
        kData,
        kTrackLength,
        kScale,
        kScaleMode,
        kRoleCount
    };
    enum Mode : int
    {
        kIdle = 0,
        kResizeStart = 1,
        kResizeEnd = 2,
        kMove = 3,
        kRectangle = 4,
        kShiftClick = 5,
        kVelocity = 6
    };
    /// Largest MIDI file the import reads.
    static constexpr std::int64_t kMaxMidiFileBytes = 200ll * 1024 * 1024;

    struct Colours : RollColours
    {
        juce::Colour mCursor{0xFFFFFFFFu};
    };

    /// Checks the notes parameter's size (CException naming 12292 and 1024).
    FreeRivozRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  DeclarativeUI::ParamListInfo&& parameters, std::uint32_t rows, std::uint32_t trackMaxLength,
                  std::uint32_t minMidiNote);
    ~FreeRivozRoll() override;

    /// The row checks (CException), the roll, its colours; it wants keyboard focus.
    static std::unique_ptr<FreeRivozRoll> Create(const XmlNode* element, const std::string& title,
                                                 DeclarativeUI::SShared& shared);

    // ---- component ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    virtual juce::Colour VelocityColour(float velocity) const;

    // ---- the slots' operations ----
    void Clear();
    void TransposeAll(int semitones);
    /// Imports the notes of a Standard MIDI File; a failure shows its message in the GUI's
    /// message popup and leaves the notes as they are. Returns the message ("" on success).
    std::string LoadMidiFile(const std::string& path);
    void ApplyScale();
    void Legato();
    void Duplicate();

    // ---- state ----
    const FreeNoteList& GetNotes() const noexcept { return *mNotes; }
    const FreeNoteList& GetWorkingNotes() const noexcept { return *mWorkingNotes; }
    /// The list shown: the working notes while editing, else the committed ones.
    const FreeNoteList& GetShownNotes() const noexcept { return mEditing ? *mWorkingNotes : *mNotes; }
    const TimeRange& GetRange() const noexcept { return mRange; }
    const TimeRange& GetWorkingRange() const noexcept { return mWorkingRange; }
    int GetMode() const noexcept { return mMode; }
    int GetEditedNote() const noexcept { return mEditedNote; }
    bool IsEditing() const noexcept { return mEditing; }
    std::uint32_t GetTrackLength() const noexcept { return mTransport.mTrackLength; }
    std::uint32_t GetTrackMaxLength() const noexcept { return mTrackMaxLength; }
    std::uint32_t GetRowsCount() const noexcept { return mRowsCount; }
    std::uint32_t GetMinMidiNote() const noexcept { return mMinMidiNote; }
    int GetScaleIndex() const noexcept { return mScaleIndex; }
    const RollTransport& GetTransport() const noexcept { return mTransport; }
    const Colours& GetColours() const noexcept { return mColours; }
    const std::vector<FreeRivozRollListener*>& GetListeners() const noexcept { return mListeners; }

private:
    friend class FreeRivozRollListener;

    float ColW() const noexcept { return static_cast<float>(getWidth()) / static_cast<float>(mTrackMaxLength); }
    float RowH() const noexcept { return static_cast<float>(getHeight()) / static_cast<float>(mRowsCount); }
    float StepAt(float x) const noexcept;
    float RowAt(float y) const noexcept;
    FreeNoteList& Shown() noexcept { return mEditing ? *mWorkingNotes : *mNotes; }
    std::int32_t RoleId(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    /// Internal parameters have negative ids of their own; -1 is none.
    bool Bound(int role) const { return RoleId(role) != -1; }

    void EmitHoveredNote(int pitch);
    void NotifyRange(const TimeRange& range);
    void NotifyNotes(const FreeNoteList& list);
    void HitTest(int x, int y, const juce::ModifierKeys& mods);
    float Snap(float delta, float anchor) const noexcept;
    bool AddNote(float step, float row);
    bool MoveSelectedNotes(float dx, int rows);
    bool ResizeSelectedNotes(float delta, bool resolve);
    void ResolveOverlaps(FreeNoteList& list, std::uint32_t index);
    void SnapPitchToScale(FreeNoteList& list, std::uint32_t index);
    void CompactNotes(std::uint32_t removed);
    void ApplyScaleToAllNotes();
    void WriteNotesToParameter(const FreeNoteList& list);
    void WriteTrackLength(std::uint32_t length);
    void SetCursor(float position);
    void FitRange(TimeRange& range, bool all);
    void SelectInRectangle(const juce::Rectangle<float>& rect);
    void CommitWorkingNotes();
    void RefreshKeyAnchor();
    void CopySelection();
    void PasteClipboard(bool deselect);
    void DeleteSelection();
    void DuplicateSelection();
    bool ArrowKey(const juce::KeyPress& key);
    void ReadNotesParameter();
    void ShowError(const std::string& message);
    /// Runs `edit` as one user edit (its own gesture unless a press holds one).
    template <class Edit> void AsOneEdit(Edit&& edit);
    /// Runs `edit` as a change that follows the model (a scale change, an imported file): its
    /// writes open no gesture of their own, only a press that is held takes them in.
    template <class Edit> void FollowModel(Edit&& edit);
    void timerCallback() override;

    std::uint32_t mRowsCount;
    std::uint32_t mTrackMaxLength;
    std::uint32_t mMinMidiNote;
    Colours mColours;

    // The lists are large: they live beside the component, allocated once.
    std::unique_ptr<FreeNoteList> mNotes = std::make_unique<FreeNoteList>();
    std::unique_ptr<FreeNoteList> mWorkingNotes = std::make_unique<FreeNoteList>();
    std::unique_ptr<FreeNoteList> mClipboard = std::make_unique<FreeNoteList>();
    std::unique_ptr<FreeNoteList> mPreviousWorkingNotes = std::make_unique<FreeNoteList>();
    std::unique_ptr<FreeNoteBlob> mParamBlob = std::make_unique<FreeNoteBlob>();
    float mClipboardLength = 0.0f;
    bool mEditing = false;
    bool mFollowingModel = false;

    TimeRange mRange;
    TimeRange mWorkingRange;
    bool mUseWorkingRange = false;
    int mEditedNote = -1;
    int mMode = kIdle;
    float mDownStep = 0.0f;
    float mDownRow = 0.0f;
    bool mDragStarted = false;
    bool mNoSnap = false;
    /// An arrow-key edit: its deltas are taken as they are, never snapped. The drags' snapping
    /// would round an Alt step of 0.025 back to nothing, so a fine nudge would never move a note.
    bool mKeyEdit = false;
    juce::Rectangle<float> mSelectionRect;

    int mKeyAnchorIndex = -1;
    float mKeyAnchorFraction = 0.0f;
    bool mKeyAnchorOnGrid = false;
    float mKeyMoveDelta = 0.0f;
    int mKeyPitchDelta = 0;
    float mKeyLengthDelta = 0.0f;

    RollTransport mTransport;
    int mScaleIndex = 0;
    int mScaleRounding = 0;

    std::vector<FreeRivozRollListener*> mListeners;
    std::unique_ptr<boost::signals2::signal<void(int)>> mHoveredNote;
    DeclarativeUI::SmartComponent* mGuiRoot = nullptr;
    DeclarativeUI::IMessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
};

extern template class FreeRivozRoll<DeclarativeUI::kRivozRollMaxNotes>;

} // namespace Corvane::JuceCorvaneLib
