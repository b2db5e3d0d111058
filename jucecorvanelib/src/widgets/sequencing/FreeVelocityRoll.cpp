#include "jucecorvanelib/src/widgets/sequencing/FreeVelocityRoll.h"

#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::kRivozNoteHighlighted;
using DeclarativeUI::kRivozNoteHovered;
using DeclarativeUI::kRivozNoteSelected;
using DeclarativeUI::kRivozRollMaxNotes;

namespace
{
const std::vector<std::string> kVelocityRoles = {"IsRunning", "CurentPosition", "TrackLength"};
constexpr float kMaxFloat = 3.4028235e38f;
/// Velocity units per roll height: a drag over 95 % of the height spans the whole range.
constexpr float kVelocityPerHeight = 133.68422f;
/// The share of the height, and of a step, where a marker answers the mouse.
constexpr float kBand = 0.05f;
constexpr std::uint8_t kHoverBits = kRivozNoteHighlighted | kRivozNoteHovered;

bool Selected(const FreeNote& note) noexcept
{
    return (note.mFlags & kRivozNoteSelected) != 0;
}

/// Top of a note's hit band, as a share of the height from the top.
float BandTop(const FreeNote& note) noexcept
{
    return 0.95f - 0.95f * (static_cast<float>(note.mVelocity) - 1.0f) / 127.0f;
}


std::string RollNameOf(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    return shared.SubstituteConstants(
        GetStringAttributeOrDefault("free-rivoz-roll", element, shared.GetStyleNode(element), ""));
}

std::uint32_t TrackMaxLengthOf(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const int length =
        XMLUtils::GetAttributeInt("track-max-length", element, shared.GetStyleNode(element), 32, INT_MAX);
    return static_cast<std::uint32_t>(std::max(length, 1));
}

/// The roll registered under `name`, when it is a free rivoz roll.
FreeRivozRoll1024* FindRoll(DeclarativeUI::SShared* shared, const std::string& name)
{
    if (shared == nullptr || name.empty())
        return nullptr;
    const auto found = shared->mComponents.find(name);
    return found != shared->mComponents.end() ? dynamic_cast<FreeRivozRoll1024*>(found->second) : nullptr;
}
} // namespace

// ---- velocity roll ------------------------------------------------------------------------------

template <std::uint32_t N>
FreeVelocityRoll<N>::FreeVelocityRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                      DeclarativeUI::ParamListInfo&& parameters, std::string rollName,
                                      std::uint32_t trackMaxLength)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, DeclarativeUI::WithRoleNames(std::move(parameters), kVelocityRoles)),
      mRollName(std::move(rollName)), mTrackMaxLength(std::max<std::uint32_t>(trackMaxLength, 1))
{
    RegisterSignal<void(int, int)>("SelectedVelocityRangeChanged", &mSelectedVelocityRangeChanged);
}

template <std::uint32_t N> FreeVelocityRoll<N>::~FreeVelocityRoll()
{
    Unregister();
}

template <std::uint32_t N>
std::unique_ptr<FreeVelocityRoll<N>> FreeVelocityRoll<N>::Create(const XmlNode* element, const std::string& title,
                                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, title, shared, "param"));
    auto roll = std::make_unique<FreeVelocityRoll>(title, shared.mParameterControllerGenerator, std::move(info),
                                                   RollNameOf(element, shared), TrackMaxLengthOf(element, shared));
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    Look& l = roll->mLook;
    ReadRollColours(element, style, shared, l);
    l.mHoveredNote = GetOptionalColourAttribute("hovered-note-color", element, style, l.mHoveredNote, shared);
    l.mDrawCircle = GetOptionalBoolAttribute("notes-draw-circle", element, style, true);
    l.mPrettyAlpha = GetOptionalBoolAttribute("pretty-alpha", element, style, false);
    l.mPrettyAlphaColour = GetOptionalColourAttribute("pretty-alpha-color", element, style, l.mPrettyAlphaColour, shared);
    l.mSelectedPrettyAlphaColour =
        GetOptionalColourAttribute("selected-note-pretty-alpha-color", element, style, l.mSelectedPrettyAlphaColour, shared);
    l.mPrettyAlphaAmount =
        XMLUtils::GetFloatAttributeWithMax("pretty-alpha-amount", element, style, 0.1f, constants, kMaxFloat);
    l.mNotesHeight = XMLUtils::GetFloatAttributeWithMax("notes-height", element, style, 20.0f, constants, kMaxFloat);
    roll->mShared = &shared;
    return roll;
}

template <std::uint32_t N> void FreeVelocityRoll<N>::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (FreeRivozRoll1024* roll = FindRoll(mShared, mRollName))
        RegisterWith(*roll);
}

template <std::uint32_t N> void FreeVelocityRoll<N>::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (int role = kIsRunning; role < kRoleCount; ++role)
        if (RoleId(role) != -1)
            UpdateViewFromModel(RoleId(role));
}

template <std::uint32_t N> float FreeVelocityRoll<N>::StepAt(float x) const noexcept
{
    return getWidth() > 0 ? x / static_cast<float>(getWidth()) * static_cast<float>(mTrackMaxLength) : 0.0f;
}

template <std::uint32_t N> float FreeVelocityRoll<N>::LevelAt(float y) const noexcept
{
    return getHeight() > 0 ? y / static_cast<float>(getHeight()) : 0.0f;
}

template <std::uint32_t N> void FreeVelocityRoll<N>::UpdateViewFromModel(std::int32_t paramId)
{
    int role = -1;
    for (int r = kIsRunning; r < kRoleCount; ++r)
        if (RoleId(r) != -1 && RoleId(r) == paramId)
            role = r;
    if (role < 0)
        return;
    const RollTransport::Field field = role == kIsRunning ? RollTransport::kPlaying
                                       : role == kPosition  ? RollTransport::kPosition
                                                            : RollTransport::kTrackLength;
    mTransport.Update(field, GetParameterControllerAt(role), *this, mTrackMaxLength, GetScale());
}

template <std::uint32_t N> void FreeVelocityRoll<N>::OnNotesChanged(const FreeNoteList& notes)
{
    mEditing = false;
    *mShownNotes = notes;
    EmitSelectedRange(*mShownNotes);
    repaint();
}

template <std::uint32_t N> void FreeVelocityRoll<N>::OnRangeChanged(const TimeRange& range)
{
    mRange = range;
    repaint();
}

template <std::uint32_t N> void FreeVelocityRoll<N>::EmitSelectedRange(const FreeNoteList& list)
{
    int lo = 128;
    int hi = -1;
    for (std::uint32_t i = 0; i < list.mCount; ++i)
        if (Selected(list.mNotes[i]))
        {
            lo = std::min<int>(lo, list.mNotes[i].mVelocity);
            hi = std::max<int>(hi, list.mNotes[i].mVelocity);
        }
    mSelectedVelocityRangeChanged(lo, hi);
}

template <std::uint32_t N> int FreeVelocityRoll<N>::HitTestVelocity(float x, float y) const
{
    const FreeNoteList& list = *mShownNotes;
    const float h = static_cast<float>(getHeight());
    const float colW = ColW();
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    bool bestSelected = false;
    for (std::uint32_t i = 0; i < list.mCount; ++i)
    {
        const FreeNote& note = list.mNotes[i];
        const float top = BandTop(note) * h;
        if (y < top || y > top + kBand * h || x < note.mStart * colW || x >= (note.mStart + note.mLength) * colW)
            continue;
        const float distance = x - note.mStart * colW;
        const bool selected = Selected(note);
        if (best < 0 || (selected && !bestSelected) || (selected == bestSelected && distance < bestDistance))
        {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestSelected = selected;
        }
    }
    return best;
}

template <std::uint32_t N> void FreeVelocityRoll<N>::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    FreeNoteList& shown = *mShownNotes;
    for (std::uint32_t i = 0; i < shown.mCount; ++i)
        shown.mNotes[i].mFlags &= static_cast<std::uint8_t>(~kHoverBits);
    const int hit = HitTestVelocity(event.position.x, event.position.y);
    if (hit >= 0)
    {
        shown.mNotes[static_cast<std::size_t>(hit)].mFlags |= kHoverBits;
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    }
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
    *mWorkingNotes = shown;
    PushNotes(*mWorkingNotes);
    mEditing = true;
    repaint();
}

template <std::uint32_t N> void FreeVelocityRoll<N>::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    FreeNoteList& shown = *mShownNotes;
    const int hit = HitTestVelocity(event.position.x, event.position.y);
    mEditing = true;
    mDownStep = StepAt(event.position.x);
    mDownLevel = LevelAt(event.position.y);
    if (hit < 0)
    {
        for (std::uint32_t i = 0; i < shown.mCount; ++i)
            shown.mNotes[i].mFlags = 0;
        mRange = {std::round(mDownStep), std::round(mDownStep)};
        PushRange(mRange);
        mRectangleSelecting = true;
    }
    else if (Selected(shown.mNotes[static_cast<std::size_t>(hit)]))
    {
        for (std::uint32_t i = 0; i < shown.mCount; ++i)
            shown.mNotes[i].mFlags &= static_cast<std::uint8_t>(~kHoverBits);
    }
    else
    {
        for (std::uint32_t i = 0; i < shown.mCount; ++i)
            shown.mNotes[i].mFlags = 0;
        FreeNote& note = shown.mNotes[static_cast<std::size_t>(hit)];
        note.mFlags = kRivozNoteSelected;
        mRange = {std::floor(note.mStart), std::ceil(note.mStart + note.mLength)};
        PushRange(mRange);
    }
    *mWorkingNotes = shown;
    PushNotes(*mWorkingNotes);
    repaint();
    EmitSelectedRange(*mWorkingNotes);
}

template <std::uint32_t N> void FreeVelocityRoll<N>::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mRectangleSelecting)
    {
        const float step = StepAt(event.position.x);
        const float level = LevelAt(event.position.y);
        mSelectionRect = {std::min(step, mDownStep), std::min(level, mDownLevel), std::fabs(mDownStep - step),
                          std::fabs(mDownLevel - level)};
        SelectInVelocityRectangle(mSelectionRect);
    }
    else
    {
        *mWorkingNotes = *mShownNotes;
        const float d = std::round(event.position.y - event.mouseDownPosition.y);
        const int change = static_cast<int>(-d * kVelocityPerHeight / static_cast<float>(std::max(1, getHeight())));
        FreeNoteList& working = *mWorkingNotes;
        for (std::uint32_t i = 0; i < working.mCount; ++i)
            if (Selected(working.mNotes[i]))
                working.mNotes[i].mVelocity =
                    static_cast<std::uint8_t>(std::clamp(working.mNotes[i].mVelocity + change, 1, 127));
        EmitSelectedRange(working);
    }
    PushNotes(*mWorkingNotes);
    repaint();
}

template <std::uint32_t N> void FreeVelocityRoll<N>::SelectInVelocityRectangle(const juce::Rectangle<float>& rect)
{
    FreeNoteList& working = *mWorkingNotes;
    for (std::uint32_t i = 0; i < working.mCount; ++i)
    {
        FreeNote& note = working.mNotes[i];
        const float b = BandTop(note);
        const float timeOverlap = std::min(note.mStart + kBand, rect.getRight()) - std::max(note.mStart, rect.getX());
        const float levelOverlap = std::min(b + kBand, rect.getBottom()) - std::max(b, rect.getY());
        if (timeOverlap > 0.0f && levelOverlap > 0.0f)
            note.mFlags |= kRivozNoteSelected;
        else
            note.mFlags &= static_cast<std::uint8_t>(~kRivozNoteSelected);
    }
    mRange = {std::round(rect.getX()), std::round(rect.getRight())};
    PushRange(mRange);
    EmitSelectedRange(working);
    repaint();
}

template <std::uint32_t N> void FreeVelocityRoll<N>::Release(const juce::MouseEvent&)
{
    if (mEditing)
        *mShownNotes = *mWorkingNotes;
    mSelectionRect = {};
    mRectangleSelecting = false;
    CommitNotes(*mShownNotes);
    mEditing = false;
    repaint();
}

template <std::uint32_t N> void FreeVelocityRoll<N>::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    Release(event);
}

template <std::uint32_t N> void FreeVelocityRoll<N>::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    // Leaving ends the gesture as a release does, hovering included: the working list is committed.
    Release(event);
}

template <std::uint32_t N> juce::Colour FreeVelocityRoll<N>::VelocityColour(float velocity) const
{
    return DeclarativeUI::VelocityRollNoteColour(mLook.mNotes, mLook.mNotes.getFloatAlpha(), velocity);
}

template <std::uint32_t N>
void FreeVelocityRoll<N>::DrawVelocityNote(juce::Graphics& g, const FreeNote& note, bool selected, bool hovered)
{
    const float scale = GetScale();
    const float w = static_cast<float>(getWidth());
    const float hTotal = static_cast<float>(getHeight());
    (void)w;
    const float h = mLook.mNotesHeight * scale;
    const float colW = ColW();
    const float v = (static_cast<float>(note.mVelocity) - 1.0f) / 127.0f;
    const float x0 = note.mStart * colW;
    const float lineWidth = note.mLength * colW;
    const float thickness = selected ? 2.0f : 1.0f;
    const juce::Colour line = hovered ? mLook.mHoveredNote : mLook.mEditedNote;
    if (lineWidth > h)
    {
        const int y = static_cast<int>((hTotal - h) * (1.0f - v) + h / 2.0f);
        g.setColour(line);
        g.drawLine(mLook.mDrawCircle ? x0 + h : x0, static_cast<float>(y), x0 + lineWidth, static_cast<float>(y),
                   thickness);
        if (mLook.mPrettyAlpha)
        {
            const float amount = mLook.mPrettyAlphaAmount;
            const std::uint8_t alpha = amount <= 0.0f   ? 0
                                       : amount >= 1.0f ? 255
                                                        : static_cast<std::uint8_t>(std::lround(255.0f * amount));
            const juce::Colour colour =
                (selected ? mLook.mSelectedPrettyAlphaColour : mLook.mPrettyAlphaColour).withAlpha(alpha);
            g.setGradientFill(juce::ColourGradient(colour, 0.0f, 0.0f, colour.withAlpha(std::uint8_t{0}), 0.0f,
                                                   0.9f * hTotal, false));
            g.fillRect(juce::Rectangle<float>(x0, static_cast<float>(y), lineWidth, hTotal));
        }
    }
    if (mLook.mDrawCircle)
    {
        juce::Colour colour = VelocityColour(v);
        if (hovered)
            colour = colour.withRotatedHue(0.5f);
        g.setColour(colour);
        const juce::Rectangle<float> circle(x0, (hTotal - h) * (1.0f - v), h, h);
        if (selected)
            g.fillEllipse(circle);
        g.drawEllipse(circle, thickness);
    }
    g.setColour(mLook.mNotes);
}

template <std::uint32_t N> void FreeVelocityRoll<N>::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float colW = ColW();
    const float scale = GetScale();
    const int bars = static_cast<int>(mTrackMaxLength / 4);
    for (int b = 0; b < bars; ++b)
    {
        g.setColour(b % 2 == 0 ? mLook.mBgDark : mLook.mBgLight);
        const float barW = w / static_cast<float>(bars);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(b) * barW, 0.0f, barW, h));
    }
    g.setColour(mLook.mLines);
    for (std::uint32_t k = 0; k < mTrackMaxLength; ++k)
        g.fillRect(static_cast<int>(static_cast<float>(k) * colW + 0.5f), 0, 1, getHeight());
    const FreeNoteList& shown = GetShownNotes();
    for (int pass = 0; pass < 3; ++pass)
        for (std::uint32_t i = 0; i < shown.mCount; ++i)
        {
            const FreeNote& note = shown.mNotes[i];
            const bool selected = Selected(note);
            const bool hovered = (note.mFlags & kRivozNoteHovered) != 0;
            if ((pass == 0 && !selected && !hovered) || (pass == 1 && selected && !hovered) || (pass == 2 && hovered))
                DrawVelocityNote(g, note, selected, hovered);
        }
    mTransport.Draw(g, mLook.mTrackLength, mLook.mInactive, mLook.mPlaybackLine, getLocalBounds().toFloat(), colW,
                    scale);
    if (mRectangleSelecting)
    {
        g.setColour(juce::Colours::white);
        g.drawRect(juce::Rectangle<float>(mSelectionRect.getX() * colW, mSelectionRect.getY() * h,
                                          mSelectionRect.getWidth() * colW, mSelectionRect.getHeight() * h),
                   2.0f);
    }
}

// ---- range display ------------------------------------------------------------------------------

template <std::uint32_t N>
FreeRivozRollRangeDisplay<N>::FreeRivozRollRangeDisplay(const std::string& name, std::string rollName,
                                                        std::uint32_t trackMaxLength)
    : SmartComponent(name), mRollName(std::move(rollName)), mTrackMaxLength(std::max<std::uint32_t>(trackMaxLength, 1))
{
}

template <std::uint32_t N>
std::unique_ptr<FreeRivozRollRangeDisplay<N>> FreeRivozRollRangeDisplay<N>::Create(const XmlNode* element,
                                                                                   const std::string& title,
                                                                                   DeclarativeUI::SShared& shared)
{
    // "nb-notes" names the capacity; 1024 is the only one built, whatever it says.
    (void)XMLUtils::GetAttributeInt("nb-notes", element, shared.GetStyleNode(element), 1024, INT_MAX);
    auto display =
        std::make_unique<FreeRivozRollRangeDisplay>(title, RollNameOf(element, shared), TrackMaxLengthOf(element, shared));
    display->mShared = &shared;
    return display;
}

template <std::uint32_t N>
void FreeRivozRollRangeDisplay<N>::ReadOwnAttributes(const XmlNode* element, const XmlNode* style,
                                                     DeclarativeUI::SShared& shared)
{
    SmartComponent::ReadOwnAttributes(element, style, shared);
    const ConstantsTable& constants = shared.mDoubleConstants;
    Look& l = mLook;
    l.mRange = GetOptionalColourAttribute("range-color", element, style, l.mRange, shared);
    l.mSelectedNotes = GetOptionalColourAttribute("selected-notes-color", element, style, l.mSelectedNotes, shared);
    l.mCursor = GetOptionalColourAttribute("cursor-color", element, style, l.mCursor, shared);
    l.mRangeHeight = XMLUtils::GetFloatAttributeWithMax("range-height", element, style, 20.0f, constants, kMaxFloat);
    l.mSelectedNotesHeight =
        XMLUtils::GetFloatAttributeWithMax("selected-notes-height", element, style, 4.0f, constants, kMaxFloat);
    l.mCursorHeight = XMLUtils::GetFloatAttributeWithMax("cursor-height", element, style, 20.0f, constants, kMaxFloat);
    l.mCursorWidth = XMLUtils::GetFloatAttributeWithMax("cursor-width", element, style, 10.0f, constants, kMaxFloat);
}

template <std::uint32_t N> void FreeRivozRollRangeDisplay<N>::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (FreeRivozRoll1024* roll = FindRoll(mShared, mRollName))
        RegisterWith(*roll);
}

template <std::uint32_t N> void FreeRivozRollRangeDisplay<N>::OnNotesChanged(const FreeNoteList& notes)
{
    *mNotes = notes;
    repaint();
}

template <std::uint32_t N> void FreeRivozRollRangeDisplay<N>::OnRangeChanged(const TimeRange& range)
{
    mRange = range;
    repaint();
}

template <std::uint32_t N> std::optional<TimeRange> FreeRivozRollRangeDisplay<N>::GetRangeBar() const
{
    if (mRange.IsCursor())
        return std::nullopt;
    const bool reversed = mRange.mStart > mRange.mEnd;
    float lo = reversed ? static_cast<float>(mTrackMaxLength) + 1.0f : mRange.mStart;
    float hi = reversed ? -1.0f : mRange.mEnd;
    for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
        if (Selected(mNotes->mNotes[i]))
        {
            lo = std::min(lo, mNotes->mNotes[i].mStart);
            hi = std::max(hi, mNotes->mNotes[i].mStart + mNotes->mNotes[i].mLength);
        }
    if (!(hi > lo))
        return std::nullopt;
    return TimeRange{lo, hi};
}

template <std::uint32_t N> void FreeRivozRollRangeDisplay<N>::DrawComponent(juce::Graphics& g)
{
    g.setColour(Background().GetColour());
    g.fillRect(getLocalBounds());
    const float h = static_cast<float>(getHeight());
    const float colW = static_cast<float>(getWidth()) / static_cast<float>(mTrackMaxLength);
    const float scale = GetScale();
    if (mRange.IsCursor())
    {
        const float m = mLook.mCursorHeight * scale;
        const float c = mLook.mCursorWidth * scale;
        const float x = mRange.mStart * colW;
        g.setColour(mLook.mCursor);
        g.fillRect(juce::Rectangle<float>(x - 1.5f * scale, h - m, 3.0f * scale, m));
        juce::Path triangle;
        triangle.addTriangle(x, h - m + c / 2.0f, x - c / 2.0f, h - m, x + c / 2.0f, h - m);
        g.fillPath(triangle);
    }
    else if (const std::optional<TimeRange> bar = GetRangeBar())
    {
        g.setColour(mLook.mRange);
        g.fillRect(juce::Rectangle<float>(bar->mStart * colW, 0.0f, (bar->mEnd - bar->mStart) * colW,
                                          mLook.mRangeHeight * scale));
    }
    g.setColour(mLook.mSelectedNotes);
    for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
    {
        const FreeNote& note = mNotes->mNotes[i];
        if (Selected(note))
            g.fillRect(juce::Rectangle<float>(note.mStart * colW, 0.0f, note.mLength * colW,
                                              mLook.mSelectedNotesHeight * scale));
    }
}

template class FreeVelocityRoll<kRivozRollMaxNotes>;
template class FreeRivozRollRangeDisplay<kRivozRollMaxNotes>;

void AddFreeRivozRollWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {FreeRivozRoll1024::kTag, &CreateWidgetOf<FreeRivozRoll1024>},
        {FreeVelocityRoll<kRivozRollMaxNotes>::kTag, &CreateWidgetOf<FreeVelocityRoll<kRivozRollMaxNotes>>},
        {FreeRivozRollRangeDisplay<kRivozRollMaxNotes>::kTag, &CreateWidgetOf<FreeRivozRollRangeDisplay<kRivozRollMaxNotes>>},
    });
}

} // namespace Corvane::JuceCorvaneLib
