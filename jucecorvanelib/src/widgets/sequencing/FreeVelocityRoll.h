/*
 * Declares two components that mirror one roll: both receive its note lists and ranges through the
 * FreeRivozRollListener callbacks and hold note lists and a range of their own. The velocity roll
 * has a second list for the time of an edit, and one flag decides which of the two its readers
 * see. Both templates accept a single note capacity and are declared extern at the end, so a file
 * that includes this one does not instantiate them itself.
 */
#pragma once

// The companions of the free rivoz roll, found by the roll's component name once the GUI is
// built: the velocity roll ("freevelocityroll"), one marker per note at the height of its
// velocity, on which the user selects notes and drags their velocities back into the roll; and
// the range display ("freepianoroll-rangedisplay"), a strip showing the roll's range or cursor
// and the spans of its selected notes. Message thread only.

#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRoll.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <optional>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
// The builder is named here just as a reference parameter, so a forward declaration is enough and
// its header stays out of this one.
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

template <std::uint32_t N>
class FreeVelocityRoll : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public FreeRivozRollListener
{
    // The callbacks exchange FreeNoteList objects of one fixed capacity, so another N would name a
    // roll whose lists do not match it; the build stops instead.
    static_assert(N == DeclarativeUI::kRivozRollMaxNotes, "the note lists hold 1024 notes");

public:
    static constexpr const char* kTag = "freevelocityroll";
    // The values are positions in GetRoleParamIds(), so a reordered entry makes RoleId return
    // another parameter. kRoleCount stays last, which makes it equal to the number of roles, here
    // 3.
    enum Role : int
    {
        kIsRunning = 0,
        kPosition,
        kTrackLength,
        kRoleCount
    };

    struct Look : RollColours
    {
        juce::Colour mHoveredNote{0xFFFFFFFFu};
        bool mDrawCircle = true;
        bool mPrettyAlpha = false;
        juce::Colour mPrettyAlphaColour{0xFFFFFFFFu};
        juce::Colour mSelectedPrettyAlphaColour{0xFFFFFFFFu};
        float mPrettyAlphaAmount = 0.1f;
        float mNotesHeight = 20.0f;
    };

    FreeVelocityRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     DeclarativeUI::ParamListInfo&& parameters, std::string rollName, std::uint32_t trackMaxLength);
    ~FreeVelocityRoll() override;

    static std::unique_ptr<FreeVelocityRoll> Create(const XmlNode* element, const std::string& title,
                                                    DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override;
    void UpdateAfterChildrenLoading() override;
    // ColW reads the present width on each call, so no stored column size has to be renewed after
    // a resize.
    void UpdateChildrenBounds() override { repaint(); }
    void DrawComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void OnNotesChanged(const FreeNoteList& notes) override;
    void OnRangeChanged(const TimeRange& range) override;
    virtual juce::Colour VelocityColour(float velocity) const;

    /// The note whose marker is at (x, y) pixels; -1 when none.
    int HitTestVelocity(float x, float y) const;

    // The result refers to a different list once mEditing changes, so fetch it again after an edit
    // begins or ends instead of keeping the reference.
    const FreeNoteList& GetShownNotes() const noexcept { return mEditing ? *mWorkingNotes : *mShownNotes; }
    const TimeRange& GetRange() const noexcept { return mRange; }
    const Look& GetLook() const noexcept { return mLook; }

private:
    // Pixels per step: 640 pixels over a maximum of 128 steps give 5. The maximum must not be
    // zero, since the float division would yield infinity or NaN without any error.
    float ColW() const noexcept { return static_cast<float>(getWidth()) / static_cast<float>(mTrackMaxLength); }
    float StepAt(float x) const noexcept;
    float LevelAt(float y) const noexcept;
    // The role is used as an index without a check, so pass a Role value below kRoleCount; a
    // negative one would turn into a huge index.
    std::int32_t RoleId(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    void EmitSelectedRange(const FreeNoteList& list);
    void SelectInVelocityRectangle(const juce::Rectangle<float>& rect);
    void Release(const juce::MouseEvent& event);
    void DrawVelocityNote(juce::Graphics& g, const FreeNote& note, bool selected, bool hovered);

    std::string mRollName;
    std::uint32_t mTrackMaxLength;
    Look mLook;
    // The lists lie on the heap, which keeps the component object itself small. Both exist from
    // construction on, and GetShownNotes depends on that because it dereferences them without a
    // test.
    std::unique_ptr<FreeNoteList> mShownNotes = std::make_unique<FreeNoteList>();
    std::unique_ptr<FreeNoteList> mWorkingNotes = std::make_unique<FreeNoteList>();
    bool mEditing = false;
    RollTransport mTransport;
    float mDownStep = 0.0f;
    float mDownLevel = 0.0f;
    bool mRectangleSelecting = false;
    juce::Rectangle<float> mSelectionRect;
    TimeRange mRange;
    boost::signals2::signal<void(int, int)> mSelectedVelocityRangeChanged;
    // A plain pointer without ownership: it is null until assigned, and the shared state must
    // outlive each use made through it.
    DeclarativeUI::SShared* mShared = nullptr;
};

template <std::uint32_t N>
class FreeRivozRollRangeDisplay : public DeclarativeUI::SmartComponent, public FreeRivozRollListener
{
    static_assert(N == DeclarativeUI::kRivozRollMaxNotes, "the note lists hold 1024 notes");

public:
    static constexpr const char* kTag = "freepianoroll-rangedisplay";

    struct Look
    {
        // Colours are written as alpha, red, green, blue. The alpha 0x33 is 51 of 255, so the
        // range is drawn at one fifth opacity over what lies beneath, while the other two defaults
        // are opaque.
        juce::Colour mRange{0x33FFFFFFu};
        juce::Colour mSelectedNotes{0xFFFFFFFFu};
        juce::Colour mCursor{0xFFFFFFFFu};
        float mRangeHeight = 20.0f;
        float mSelectedNotesHeight = 4.0f;
        float mCursorHeight = 20.0f;
        float mCursorWidth = 10.0f;
    };

    FreeRivozRollRangeDisplay(const std::string& name, std::string rollName, std::uint32_t trackMaxLength);

    static std::unique_ptr<FreeRivozRollRangeDisplay> Create(const XmlNode* element, const std::string& title,
                                                             DeclarativeUI::SShared& shared);

    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override { repaint(); }
    void DrawComponent(juce::Graphics& g) override;
    void OnNotesChanged(const FreeNoteList& notes) override;
    void OnRangeChanged(const TimeRange& range) override;

    const FreeNoteList& GetNotes() const noexcept { return *mNotes; }
    const TimeRange& GetRange() const noexcept { return mRange; }
    /// The span the range bar covers: the range widened over the selected notes; empty when none.
    std::optional<TimeRange> GetRangeBar() const;

private:
    std::string mRollName;
    std::uint32_t mTrackMaxLength;
    Look mLook;
    // Must stay non-null, because GetNotes dereferences it unchecked.
    std::unique_ptr<FreeNoteList> mNotes = std::make_unique<FreeNoteList>();
    TimeRange mRange;
    DeclarativeUI::SShared* mShared = nullptr;
};

// These lines need a matching explicit instantiation in one source file. The template bodies are
// not in this header, so a member used without it fails at link time.
extern template class FreeVelocityRoll<DeclarativeUI::kRivozRollMaxNotes>;
extern template class FreeRivozRollRangeDisplay<DeclarativeUI::kRivozRollMaxNotes>;

/// The rows of the free rivoz roll and its companions.
void AddFreeRivozRollWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
