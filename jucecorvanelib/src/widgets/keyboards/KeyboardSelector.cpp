/*
 * Draws a keyboard on which a note zone, its fades and a root note can be dragged, or whose keys
 * are played when it is a real keyboard. The mouse handlers turn x into a note with NoteAt, pick a
 * handle with HitTest, and write normalised values to the bound parameters within one press.
 * UpdateViewFromModel carries parameter values back into the zone, fade, root and pressed-key
 * state, which the drawing methods read at the next repaint. LayoutKeys has to fill mKeyBounds
 * first, because drawing, hit-testing and the root marker's position all rely on it.
 */
#include "jucecorvanelib/src/widgets/keyboards/KeyboardSelector.h"

#include "basictools/common/CException.h"
#include "basictools/common/MidiNotes.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "Corvane::JuceCorvaneLib::KeyboardSelector";
const std::vector<std::string> kRoleNames = {"FirstNote", "LastNote", "RootNote", "LowFading", "HighFading",
                                             "NotePressed"};
constexpr float kFadeBarFraction = 0.2f;

// Takes the line from the caller's __LINE__, so the exception points at the check that failed and
// not at this helper.
[[noreturn]] void Fail(const std::string& name, const std::string& text, int line)
{
    throw CException(name + text, kLocation, line);
}

/// Advance to the centre of the next black key, in white-key widths, and its note distance.
struct BlackStep
{
    float mAdvance;
    int mNext;
};
// Advances are measured from a white note's left edge but from a black note's centre. Starting at
// C, the black centres fall at 0.95, 2.05, 3.9, 5.0 and 6.1 key widths and the next C sharp at
// 7.95, seven widths after the first, so the pattern repeats without drifting.
BlackStep BlackStepFrom(int note)
{
    switch (((note % 12) + 12) % 12)
    {
    case 0: return {0.95f, 1};
    case 2: return {1.05f, 1};
    case 3:
    case 10: return {1.85f, 3};
    case 4: return {1.9f, 2};
    case 5: return {0.9f, 1};
    case 7: return {1.0f, 1};
    case 9: return {1.1f, 1};
    case 11: return {1.95f, 2};
    default: return {1.1f, 2};
    }
}

juce::Rectangle<int> Container(float x, float y, float w, float h)
{
    return juce::Rectangle<float>(x, y, w, h).getSmallestIntegerContainer();
}
} // namespace

KeyboardSelectorAttributes KeyboardSelectorAttributes::Read(const XmlNode* element, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    KeyboardSelectorAttributes a;
    a.mNbKeys = static_cast<std::uint8_t>(GetRequiredDoubleAttribute("nb-keys", element, style, constants, name, 128));
    a.mFirstKey = static_cast<std::uint8_t>(GetDoubleAttribute("first-key", element, style, 0, constants, 127));
    a.mBlackHeight = XMLUtils::GetFloatAttributeWithMax("black-height", element, style, 0.5f, constants, 1.0f);
    a.mBlackWidth = XMLUtils::GetFloatAttributeWithMax("black-width", element, style, 0.7f, constants, 1.0f);
    a.mBlackInnerReduction = XMLUtils::GetAttributeUInt("black-h-reduc", element, style, 1, constants, 255);
    a.mFillBlackNotes = GetOptionalBoolAttribute("fill-black-notes", element, style, true);
    a.mBlackActiveContour = GetOptionalBoolAttribute("black-active-contour", element, style, true);
    a.mWhiteInactive = GetRequiredColourAttribute("white-inactive", element, style, shared, name);
    a.mWhiteActive = GetRequiredColourAttribute("white-active", element, style, shared, name);
    a.mBlackInactive = GetRequiredColourAttribute("black-inactive", element, style, shared, name);
    a.mBlackActive = GetRequiredColourAttribute("black-active", element, style, shared, name);
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        return GetOptionalColourAttribute(attribute, element, style, fallback, shared);
    };
    a.mWhitePressedActive = colour("white-pressed-active", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.7f));
    a.mWhitePressedInactive =
        colour("white-pressed-inactive", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.3f));
    a.mBlackPressedActive = colour("black-pressed-active", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.7f));
    a.mBlackPressedInactive =
        colour("black-pressed-inactive", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.3f));
    // The defaults are crossed: over keys in the zone, which have the active white, the marker
    // takes the inactive white, and the other way round, so it stands out on both.
    a.mRootInactive = colour("root-inactive", a.mWhiteActive);
    a.mRootActive = colour("root-active", a.mWhiteInactive);
    a.mCBorder = colour("c-border-color", a.mCBorder);
    a.mFading = colour("fading-color", a.mFading);
    a.mFadingBar = colour("fading-bar-color", a.mFading);
    a.mRealKeyboard = GetOptionalBoolAttribute("is-real-kbd", element, style, false);
    a.mHideWhenAllAvailable = GetOptionalBoolAttribute("dontDisplayIfAllRangeAvailable", element, style, false);
    a.mMouseInteraction = GetOptionalBoolAttribute("selector-mouse-interaction", element, style, true);
    a.mConstantSpacing = GetOptionalBoolAttribute("constant-spaced-notes", element, style, false);

    // LayoutKeys takes x 0 as the left edge of the first key, and BlackStepFrom measures from a
    // left edge only for white notes. Without constant spacing, a black first key would get no
    // rectangle.
    if (IsBlackKey(a.mFirstKey))
        Fail(name, ": first key must be white", __LINE__);
    // The width is shared among the white keys alone, so a black last key would hang over the
    // right border.
    if (IsBlackKey(a.mFirstKey + a.mNbKeys - 1))
        Fail(name, ": last key must be white", __LINE__);
    // The sum is made as int and can't wrap: 120 and 20 give 140 and fail, while 0 and 128 just
    // pass.
    if (a.mFirstKey + a.mNbKeys > 128)
        Fail(name, ": keys must be in [0,127]", __LINE__);
    return a;
}

namespace
{

/// Whether "NotePressed", when given, is the element's last parameter: the keys' parameters
/// follow its id.
bool NotePressedIsLast(const DeclarativeUI::ParamListInfo& info)
{
    const auto it = std::find(info.mParamKeys.begin(), info.mParamKeys.end(), kRoleNames[KeyboardSelector::kNotePressed]);
    return it == info.mParamKeys.end() || it + 1 == info.mParamKeys.end();
}
} // namespace

KeyboardSelector::KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   DeclarativeUI::ParamListInfo&& parameters,
                                   const KeyboardSelectorAttributes& attributes)
    : KeyboardSelector(name, generator, NotePressedIsLast(parameters), std::move(parameters), attributes)
{
}

KeyboardSelector::KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   bool notePressedLast, DeclarativeUI::ParamListInfo&& parameters,
                                   const KeyboardSelectorAttributes& attributes)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, DeclarativeUI::WithRoleNames(std::move(parameters), kRoleNames)),
      KeyboardSelectorAttributes(attributes)
{
    // PlayNote and mouseUp write to the note parameters without asking whether they are bound, so
    // that is settled here once.
    if (mRealKeyboard && !Bound(kNotePressed))
        Fail(name, ": Can't be real kbd if no note linked", __LINE__);
    // DrawFading tests only kLowFading before it draws both fades, and ApplyFading weighs each
    // fade against the other, so a lone one is refused.
    if (Bound(kLowFading) != Bound(kHighFading))
        Fail(name, ": You need to provide both 2 fading parameters or none", __LINE__);
    if (Bound(kLowFading))
        mFadeBarFraction = kFadeBarFraction;
    if (Bound(kNotePressed))
    {
        if (!notePressedLast)
            Fail(name, ": NotePressed must be the last parameter.", __LINE__);
        // The other keys' parameters follow the first one's id, one per displayed key.
        std::vector<std::int32_t> ids;
        // Ids count up from the first key's: with first key 36, note 40 uses the base id plus 4.
        // UpdateViewFromModel and PlayNote rely on the same sum.
        for (int k = 1; k < mNbKeys; ++k)
            ids.push_back(RoleId(kNotePressed) + k);
        if (!ids.empty())
            InitParameterControllers(ids);
    }
    for (int note = mFirstKey; note <= LastDisplayed(); ++note)
        mWhiteKeyCount += IsBlackKey(note) ? 0 : 1;

    RegisterSignal<void(int, int)>("ActiveZoneDragged", &mActiveZoneDragged);
    RegisterSignal<void(int)>("RootNoteDragged", &mRootNoteDragged);
    RegisterSlot<void(int, int)>("SetActiveZone", [this](int first, int last) { SetActiveZone(first, last); });
    RegisterSlot<void(int)>("SetActiveNote", [this](int note) { SetActiveZone(note, note); });
    RegisterSlot<void(const std::string&)>("SetBlackActiveColor", [this](const std::string& text) {
        mBlackActive = ColourFromHexString(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetWhiteActiveColor", [this](const std::string& text) {
        mWhiteActive = ColourFromHexString(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetAllPressedColor", [this](const std::string& text) {
        mWhitePressedActive = mWhitePressedInactive = mBlackPressedActive = mBlackPressedInactive =
            ColourFromHexString(text);
        repaint();
    });
}

KeyboardSelector::~KeyboardSelector()
{
    GetPressEditScope().EndAll();
}

std::unique_ptr<KeyboardSelector> KeyboardSelector::Create(const XmlNode* element, const std::string& title,
                                                           DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, title, shared, "param"));
    const KeyboardSelectorAttributes attributes = KeyboardSelectorAttributes::Read(element, title, shared);
    auto selector =
        std::make_unique<KeyboardSelector>(title, shared.mParameterControllerGenerator, std::move(info), attributes);
    if (selector->Bound(kFirstNote) != selector->Bound(kLastNote))
        Fail(title, ": KeyboardSelector require both FirstNote and LastNote parameters, or none of them.", __LINE__);
    return selector;
}

// ---- parameters ---------------------------------------------------------------------------------

int KeyboardSelector::NoteOfRole(int role, int fallback)
{
    // An unbound role or an element without controllers gives the fallback, so callers pass a
    // value that is neutral for them: 0 for the first note, 128 for the last, 255 for the root.
    if (!Bound(role) || !HasControllers())
        return fallback;
    return KeyboardValueToNote(GetParameterController(RoleId(role)).GetNormalizedValue());
}

void KeyboardSelector::WriteRole(int role, float value, bool notify)
{
    if (Bound(role) && HasControllers())
        GetPressEditScope().SetParamValue(RoleId(role), value, notify);
}

// Turns a fade length into the note where the fade ends and keeps the two fades from crossing.
// With zone 40 to 60 and a high fade of 5, g is 55; a low fade of 20 puts f at 60, so mLowFadeEnd
// stops at 55 and the parameter is rewritten as 15. It is the fade named by `role` that gives way,
// not the other one.
void KeyboardSelector::ApplyFading(int role)
{
    const int d = NoteOfRole(kFirstNote, 0);
    const int e = NoteOfRole(kLastNote, 128);
    const int f = d + NoteOfRole(kLowFading, 0);
    const int g = e - (Bound(kHighFading) ? NoteOfRole(kHighFading, 0) : e - 128);
    if (role == kLowFading)
    {
        mLowFadeEnd = f;
        if (g < f)
        {
            mLowFadeEnd = g;
            WriteRole(kLowFading, NoteToKeyboardValue(g - d), false);
        }
        else if (f < d)
        {
            mLowFadeEnd = mZoneFirst;
            WriteRole(kLowFading, 0.0f, false);
        }
    }
    else
    {
        mHighFadeStart = g;
        if (g < f)
        {
            mHighFadeStart = f;
            WriteRole(kHighFading, NoteToKeyboardValue(e - f), false);
        }
        else if (e < g)
        {
            mHighFadeStart = mZoneLast;
            WriteRole(kHighFading, 0.0f, false);
        }
    }
}

// Finds the role an id belongs to and refreshes the matching state. mApplying holds the id being
// handled, so a nested call for the same id returns at once, while a write to the opposite edge
// may still come back in under its own id.
void KeyboardSelector::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == mApplying || !HasControllers())
        return;
    mApplying = paramId;
    const int d = NoteOfRole(kFirstNote, 0);
    const int e = NoteOfRole(kLastNote, 128);
    if (paramId == RoleId(kFirstNote))
    {
        mZoneFirst = d;
        // The edge that moved wins: with the last note at 60, a first note of 70 takes the last
        // note along to 70, so the zone shrinks to one note and doesn't turn inside out.
        if (e < d)
        {
            mZoneLast = d;
            WriteRole(kLastNote, GetParameterController(RoleId(kFirstNote)).GetNormalizedValue());
        }
        if (Bound(kLowFading))
        {
            // The fade at the moved edge goes first, so it is the first to be shortened if the two
            // would now cross. The last-note branch uses the opposite order for the same reason.
            ApplyFading(kLowFading);
            ApplyFading(kHighFading);
        }
    }
    else if (paramId == RoleId(kLastNote))
    {
        mZoneLast = std::min(e, 127);
        if (e < d)
        {
            mZoneFirst = e;
            WriteRole(kFirstNote, GetParameterController(RoleId(kLastNote)).GetNormalizedValue());
        }
        if (Bound(kLowFading))
        {
            ApplyFading(kHighFading);
            ApplyFading(kLowFading);
        }
    }
    else if (paramId == RoleId(kRootNote))
    {
        mRoot = NoteOfRole(kRootNote, 255);
        LayoutRootMarker();
    }
    else if (paramId == RoleId(kLowFading))
        ApplyFading(kLowFading);
    else if (paramId == RoleId(kHighFading))
        ApplyFading(kHighFading);
    else if (Bound(kNotePressed) && paramId >= RoleId(kNotePressed) && paramId < RoleId(kNotePressed) + mNbKeys)
    {
        const int note = mFirstKey + (paramId - RoleId(kNotePressed));
        mPressed.set(static_cast<std::size_t>(note), GetParameterController(paramId).GetNormalizedValue() > 0.0f);
    }
    mApplying = -1;
    repaint();
}

// Only the low byte counts, and values above 127 go to the far ends: -1 becomes 255, so (-1, -1)
// gives first 127 and last 0. A last note below the first is the empty zone, in which
// DrawBlackKeys treats no key as active.
void KeyboardSelector::SetActiveZone(int first, int last)
{
    first &= 0xFF;
    last &= 0xFF;
    mZoneFirst = first > 127 ? 127 : first;
    mZoneLast = last > 127 ? 0 : last;
    WriteRole(kFirstNote, NoteToKeyboardValue(mZoneFirst));
    WriteRole(kLastNote, NoteToKeyboardValue(mZoneLast));
    repaint();
}

void KeyboardSelector::UpdateAfterChildrenLoading()
{
    // The zone, fades, root and pressed keys show what the parameters hold when the editor opens.
    for (int role = kFirstNote; role < kNotePressed; ++role)
        if (Bound(role))
            UpdateViewFromModel(RoleId(role));
    if (Bound(kNotePressed))
        for (int k = 0; k < mNbKeys; ++k)
            UpdateViewFromModel(RoleId(kNotePressed) + k);
}

void KeyboardSelector::InitAfterAllGUILoaded()
{
    // Sends the same pair as mouseUp after a zone drag, so listeners start out as if no drag were
    // under way.
    mActiveZoneDragged(127, 0);
}

// ---- layout -------------------------------------------------------------------------------------

void KeyboardSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    LayoutKeys();
    LayoutRootMarker();
    repaint();
}

void KeyboardSelector::LayoutKeys()
{
    mKeyBounds.fill({});
    const float H = KeyAreaHeight();
    const float width = static_cast<float>(getWidth());
    if (mNbKeys == 0)
        return;
    if (mConstantSpacing)
    {
        const float a = width / static_cast<float>(mNbKeys);
        for (int k = 0; k < mNbKeys; ++k)
            mKeyBounds[static_cast<std::size_t>(mFirstKey + k)] = Container(static_cast<float>(k) * a, 0.0f, a, H);
        return;
    }
    const float a = width / static_cast<float>(std::max(mWhiteKeyCount, 1));
    float l = 0.0f;
    int previousRight = -1;
    for (int note = mFirstKey; note <= LastDisplayed(); ++note)
    {
        if (IsBlackKey(note))
            continue;
        juce::Rectangle<int> key = Container(l, 0.0f, a - 1.0f, H);
        // Joins each white key to the one before. At 20 pixels a key, the first covers 0 to 19 and
        // the next would start at 20; pulling its left side back to 19 leaves no gap.
        if (previousRight >= 0)
            key = key.withLeft(previousRight);
        mKeyBounds[static_cast<std::size_t>(note)] = key;
        previousRight = key.getRight();
        l += a;
    }
    const float bw = static_cast<float>(static_cast<int>(a * mBlackWidth));
    // x starts as the left edge of the white first key and is then the centre of the latest black
    // key, which matches how BlackStepFrom measures. At 20 pixels a key and a black width of 0.7,
    // C sharp is centred at 19 and spans 12 to 26.
    float x = 0.0f;
    int note = mFirstKey;
    while (true)
    {
        const BlackStep step = BlackStepFrom(note);
        x += step.mAdvance * a;
        note += step.mNext;
        if (note > LastDisplayed())
            break;
        mKeyBounds[static_cast<std::size_t>(note)] = Container(x - bw / 2.0f, 0.0f, bw, H * mBlackHeight);
    }
}

void KeyboardSelector::LayoutRootMarker()
{
    mRootMarker = {};
    if (!Bound(kRootNote) || mRoot < mFirstKey || mRoot > LastDisplayed())
        return;
    const float H = KeyAreaHeight();
    const float markerWidth = 0.7f * static_cast<float>(getWidth()) / static_cast<float>(std::max(mWhiteKeyCount, 1));
    const float r = 0.15f * H;
    const juce::Rectangle<int> key = mKeyBounds[static_cast<std::size_t>(mRoot)];
    float centre = static_cast<float>(key.getCentreX());
    const float m = mBlackHeight;
    // Tall black keys put the marker up between them, so it is centred on the visible part of a
    // white key: with the left neighbour ending at 30 and the right one starting at 44, that is
    // 37. At either end of the keyboard the component's border stands in for the neighbour.
    if (m > 0.5f && !IsBlackKey(mRoot))
    {
        const int below = mRoot == mFirstKey ? 0 : mKeyBounds[static_cast<std::size_t>(mRoot - 1)].getRight();
        const int above = mRoot == LastDisplayed() ? getWidth() : mKeyBounds[static_cast<std::size_t>(mRoot + 1)].getX();
        centre = static_cast<float>((below + above) / 2);
    }
    // Short black keys leave room below them: with H 100, a black height of 0.5 and r 15, the
    // marker starts at 67.5, midway in the free lower part. Taller ones put it midway between the
    // fade bar's share and their own lower end.
    const float top = m > 0.5f ? (mFadeBarFraction * H + m * H - r) / 2.0f : m * H + ((1.0f - m) * H - r) / 2.0f;
    mRootMarker = Container(centre - markerWidth / 2.0f, top, markerWidth, r);
}

// Finds the note from x alone, so a black key answers over the full height. The search takes the
// first key whose right side reaches x, and depends on right sides rising from note to note.
int KeyboardSelector::NoteAt(int x) const
{
    int lo = mFirstKey;
    int hi = LastDisplayed();
    // One past the last key, which PlayNote takes as no key at all; on a keyboard that ends at 127
    // it is 127 itself.
    if (mNbKeys == 0 || x > mKeyBounds[static_cast<std::size_t>(hi)].getRight())
        return std::min(mFirstKey + mNbKeys, 127);
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (mKeyBounds[static_cast<std::size_t>(mid)].getRight() >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    // A black key overlaps the right side of the white one before it. With C at 0 to 19 and C
    // sharp at 12 to 26, x 15 first finds C, and C sharp is taken because it starts before 15.
    if (!IsBlackKey(lo) && lo < LastDisplayed() && mKeyBounds[static_cast<std::size_t>(lo + 1)].getX() < x)
        return lo + 1;
    return lo;
}

// ---- drawing ------------------------------------------------------------------------------------

void KeyboardSelector::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    if (mHideWhenAllAvailable && mZoneFirst <= mFirstKey && mZoneLast >= mFirstKey + mNbKeys)
        return;
    {
        // The shifted origin and the clip cuts made for the keys end with this scope, so the fades
        // and the root marker are drawn in the component's own coordinates.
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, static_cast<int>(static_cast<float>(getHeight()) * mFadeBarFraction));
        // Black-key contours reach one pixel above the keys; this keeps them out of the fade bar.
        g.excludeClipRegion({0, -2, getWidth(), 2});
        // Black keys come first: each cuts itself out of the clip region, so the white keys can
        // then be filled as plain rectangles around them.
        DrawBlackKeys(g);
        DrawWhiteKeys(g);
    }
    DrawFading(g);
    DrawRootMarker(g);
}

void KeyboardSelector::DrawBlackKeys(juce::Graphics& g)
{
    const bool emptyZone = mZoneLast < mZoneFirst;
    const int activeTop = std::min(mZoneLast, mFirstKey + mNbKeys);
    const auto blackAt = [this](int note) -> std::optional<juce::Rectangle<int>> {
        if (note < mFirstKey || note > LastDisplayed() || !IsBlackKey(note))
            return std::nullopt;
        return mKeyBounds[static_cast<std::size_t>(note)];
    };
    for (int note = mFirstKey + 1; note <= LastDisplayed(); ++note)
    {
        if (!IsBlackKey(note))
            continue;
        const bool active = !emptyZone && note >= mZoneFirst && note <= activeTop;
        const bool pressed = IsNotePressed(note);
        const juce::Colour colour = pressed ? (active ? mBlackPressedActive : mBlackPressedInactive)
                                            : (active ? mBlackActive : mBlackInactive);
        const juce::Rectangle<int> key = mKeyBounds[static_cast<std::size_t>(note)];
        if (mFillBlackNotes)
        {
            g.setColour(colour);
            g.fillRect(key);
        }
        else
        {
            g.setColour(active ? mBlackActive : mBlackInactive);
            g.drawRect(key, 1);
            const int reduction = static_cast<int>(mBlackInnerReduction);
            g.setColour(pressed ? colour : (active ? mWhiteActive : mWhiteInactive));
            g.fillRect(key.getX() + 1, key.getY() + reduction, std::max(key.getWidth() - 2, 0),
                       std::max(key.getHeight() - 2 * reduction, 0));
        }
        g.excludeClipRegion(key.expanded(0, 1));
    }
    if (!mBlackActiveContour || emptyZone)
        return;
    // One-pixel rings where the zone's edges fall on black keys, so the edge reads on the keyboard.
    const auto ring = [&](int note, juce::Colour colour, int neighbour, bool neighbourShifted) {
        const auto key = blackAt(note);
        if (!key)
            return;
        juce::RectangleList<int> area(key->expanded(1));
        area.subtract(*key);
        if (const auto other = blackAt(neighbour); other || (neighbour >= mFirstKey && neighbour <= LastDisplayed()))
        {
            juce::Rectangle<int> next = mKeyBounds[static_cast<std::size_t>(neighbour)];
            if (neighbourShifted)
                next = next.translated(1, 0);
            area.subtract(next);
        }
        g.setColour(colour);
        g.fillRectList(area);
        for (const auto& r : area)
            g.excludeClipRegion(r);
    };
    // Edge notes in the zone get the active white and the notes just outside it the inactive one,
    // each on the side where it meets the other colour.
    ring(mZoneFirst, mWhiteActive, mZoneFirst + 1, true);
    ring(mZoneLast, mWhiteActive, mZoneLast - 1, false);
    ring(mZoneFirst - 1, mWhiteInactive, mZoneFirst - 2, false);
    ring(mZoneLast + 1, mWhiteInactive, mZoneLast + 2, true);
}

void KeyboardSelector::DrawWhiteKeys(juce::Graphics& g)
{
    const int H = static_cast<int>(KeyAreaHeight());
    const float a = mConstantSpacing ? static_cast<float>(getWidth()) / static_cast<float>(std::max<int>(mNbKeys, 1))
                                     : static_cast<float>(getWidth()) / static_cast<float>(std::max(mWhiteKeyCount, 1));
    // The zone's frame runs along white keys, so a black edge moves to the white key inside it.
    // From first key 36, zone 37 to 42 becomes 38 to 41, white positions 1 and 3, and the lines
    // run from one key width to four.
    const int firstWhite = IsBlackKey(mZoneFirst) ? mZoneFirst + 1 : mZoneFirst;
    const int lastWhite = IsBlackKey(mZoneLast) ? mZoneLast - 1 : mZoneLast;
    const auto position = [this](int note) {
        if (mConstantSpacing)
            return note - mFirstKey;
        int count = 0;
        for (int n = mFirstKey; n < note; ++n)
            count += IsBlackKey(n) ? 0 : 1;
        return note < mFirstKey ? -1 : count;
    };
    const int i1 = position(firstWhite);
    const int i2 = position(lastWhite);
    const bool linesAllowed = mConstantSpacing || (mZoneFirst >= mFirstKey && mZoneLast >= mFirstKey);
    if (i1 <= i2 && linesAllowed && mZoneFirst <= mZoneLast)
    {
        const float left = static_cast<float>(i1) * a;
        const float right = static_cast<float>(i2 + 1) * a;
        const juce::Rectangle<int> top = Container(left, 0.0f, right - left, 1.0f);
        const juce::Rectangle<int> bottom = Container(left, static_cast<float>(H - 1), right - left, 1.0f);
        g.setColour(mBlackActive);
        g.fillRect(top);
        g.fillRect(bottom);
        g.excludeClipRegion(top);
        g.excludeClipRegion(bottom);
    }
    int previous = -1;
    for (int note = mFirstKey; note <= LastDisplayed(); ++note)
    {
        // With constant spacing black notes pass through here too, but DrawBlackKeys has already
        // cut them out of the clip region. They still matter as `previous` for the next key's
        // border.
        if (IsBlackKey(note) && !mConstantSpacing)
            continue;
        const juce::Rectangle<int> key = mKeyBounds[static_cast<std::size_t>(note)];
        const bool zone = InZone(note);
        const bool pressed = IsNotePressed(note);
        g.setColour(pressed ? (zone ? mWhitePressedActive : mWhitePressedInactive)
                            : (zone ? mWhiteActive : mWhiteInactive));
        g.fillRect(key.getX() + 1, key.getY(), key.getWidth() - 1, key.getHeight());
        // A key draws only its left border. A C takes its own colour unless that is fully zero;
        // elsewhere the active colour is used when the key on either side lies in the zone, so the
        // zone is closed on its right as well.
        if (note % 12 == 0 && mCBorder.getARGB() != 0)
            g.setColour(mCBorder);
        else
            g.setColour(zone || (previous >= 0 && InZone(previous)) ? mBlackActive : mBlackInactive);
        g.fillRect(key.getX(), key.getY(), 1, key.getHeight());
        previous = note;
    }
    g.setColour(InZone(LastDisplayed()) ? mBlackActive : mBlackInactive);
    g.fillRect(getWidth() - 1, 0, 1, H);
    g.setColour(mBlackInactive);
    g.fillRect(0, 0, getWidth(), 1);
    g.fillRect(0, H - 1, getWidth(), 1);
}

void KeyboardSelector::DrawFading(juce::Graphics& g)
{
    if (!Bound(kLowFading) || mNbKeys == 0)
        return;
    const float c = static_cast<float>(static_cast<int>(static_cast<float>(getHeight()) * mFadeBarFraction));
    const float height = static_cast<float>(getHeight());
    // A fade start can be 128, since NoteOfRole falls back to that for an unbound last note, so
    // the index is clamped.
    const auto keyAt = [this](int note) { return mKeyBounds[static_cast<std::size_t>(std::clamp(note, 0, 127))]; };
    const auto leftEdge = [&](int note) {
        if (IsBlackKey(note))
            return keyAt(note).getX() - 1;
        if (note > mFirstKey && IsBlackKey(note - 1))
            return keyAt(note - 1).getRight() + 1;
        return keyAt(note).getX();
    };
    const float e = static_cast<float>(leftEdge(mZoneFirst));
    const float gx = static_cast<float>(IsBlackKey(mLowFadeEnd) ? keyAt(mLowFadeEnd).getX()
                                        : (mLowFadeEnd > mFirstKey && IsBlackKey(mLowFadeEnd - 1))
                                            ? keyAt(mLowFadeEnd - 1).getRight()
                                            : keyAt(mLowFadeEnd).getX());
    const auto rightEdge = [&](int note, int extra) {
        if (note < LastDisplayed() && IsBlackKey(note + 1))
            return keyAt(note + 1).getX() - (extra > 0 ? 1 : 0);
        return keyAt(note).getRight() + extra;
    };
    const float l = static_cast<float>(rightEdge(mHighFadeStart, 0));
    const float t = static_cast<float>(rightEdge(mZoneLast, 1));
    g.setColour(mFading);
    if (mZoneFirst != mLowFadeEnd)
    {
        juce::Path low;
        // Full height at the zone's edge, narrowing to nothing where the fade ends; the high fade
        // mirrors it.
        low.addTriangle(e, c, gx, c, e, height);
        g.fillPath(low);
    }
    if (mHighFadeStart != mZoneLast)
    {
        juce::Path high;
        high.addTriangle(l, c, t, c, t, height);
        g.fillPath(high);
    }
    juce::Colour bar = mFadingBar;
    if (mTarget == kLowFade || mTarget == kHighFade)
        bar = bar.interpolatedWith(juce::Colours::white, 0.2f);
    g.setColour(bar);
    g.fillRect(juce::Rectangle<float>(gx, 0.0f, l - gx, c - 1.0f));
}

void KeyboardSelector::DrawRootMarker(juce::Graphics& g)
{
    if (!Bound(kRootNote) || mRootMarker.isEmpty())
        return;
    const int low = std::max(mRoot - 1, 0);
    const int high = std::min(mRoot + 1, LastDisplayed());
    // Paints the marker twice, each time with the keys of the other kind cut from the clip region,
    // so its colour changes where the zone's edge passes under it. Only the root and its two
    // neighbours are looked at, as the marker is just 0.7 of a white key wide.
    for (const bool activePass : {true, false})
    {
        juce::Graphics::ScopedSaveState state(g);
        for (int note = low; note <= high; ++note)
        {
            if (note < mFirstKey)
                continue;
            const bool zone = InZone(note);
            // The active colour shows over keys in the zone, the inactive one over the others;
            // black keys on the other side of the zone edge keep the marker's part above them.
            const bool exclude = activePass ? (!zone && !(IsBlackKey(note) && InZone(note)))
                                            : (zone && !(IsBlackKey(note) && !InZone(note)));
            if (exclude)
                g.excludeClipRegion(mKeyBounds[static_cast<std::size_t>(note)].translated(
                    0, static_cast<int>(static_cast<float>(getHeight()) * mFadeBarFraction)));
        }
        g.setColour(activePass ? mRootActive : mRootInactive);
        g.fillRect(mRootMarker);
    }
    g.excludeClipRegion(mRootMarker);
}

// ---- mouse --------------------------------------------------------------------------------------

int KeyboardSelector::HitTest(juce::Point<int> point)
{
    if (Bound(kRootNote) && mRootMarker.expanded(5).contains(point))
        return kRootMarker;
    const bool inKeys = static_cast<float>(point.y) >= static_cast<float>(getHeight()) * mFadeBarFraction;
    if (inKeys || !(Bound(kLowFading) && Bound(kHighFading)))
    {
        const int n = NoteAt(point.x);
        if (n < mZoneFirst)
            return kLowEdge;
        if (n > mZoneLast)
            return kHighEdge;
        const int lo = std::max(mZoneFirst, static_cast<int>(mFirstKey));
        const int hi = std::min(mZoneLast, mFirstKey + mNbKeys);
        // In a wide zone the outer seven notes at either end are the handles: for 40 to 80, 40 to
        // 46 is the low edge, 47 to 73 moves the zone and 74 to 80 is the high edge.
        if (n - lo > 6)
            return hi - n < 7 ? kHighEdge : kWholeZone;
        // A narrow zone is split into thirds instead. For 60 to 69 a third is 3, so 60 to 63 takes
        // the low edge, 64 and 65 the whole zone, and 66 to 69 the high edge.
        if (hi - n > 6 || (mZoneLast - mZoneFirst) / 3 >= n - mZoneFirst)
            return kLowEdge;
        return (mZoneLast - mZoneFirst) / 3 < mZoneLast - n ? kWholeZone : kHighEdge;
    }
    const auto keyAt = [this](int note) { return mKeyBounds[static_cast<std::size_t>(std::clamp(note, 0, 127))]; };
    const int toLow = std::abs(point.x - keyAt(mLowFadeEnd).getX());
    const int toHigh = std::abs(point.x - keyAt(mHighFadeStart).getRight());
    return toLow < toHigh ? kLowFade : kHighFade;
}

void KeyboardSelector::ApplyCursor()
{
    switch (mTarget)
    {
    case kLowEdge:
    case kLowFade: setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor); break;
    case kHighEdge:
    case kHighFade: setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor); break;
    case kRootMarker: setMouseCursor(juce::MouseCursor::DraggingHandCursor); break;
    case kWholeZone: setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor); break;
    default: setMouseCursor(juce::MouseCursor::NormalCursor); break;
    }
}

void KeyboardSelector::ActOnMouse(juce::Point<int> point, bool dragging)
{
    const int previous = mTarget;
    // During a drag the grabbed handle is kept, even when the pointer passes over another one.
    // This covers the targets up to kHighFade in the enum's order and the whole zone; any other
    // target is looked up again at each move.
    if (!dragging || !(mTarget <= kHighFade || mTarget == kWholeZone))
        mTarget = HitTest(point);
    ApplyCursor();
    const int note = NoteAt(point.x);
    if (mTarget == kWholeZone)
    {
        if (mZoneMoveArmed)
        {
            int delta = note - mZoneMoveReference;
            // Stops the zone at the ends of the range and keeps its width: with 110 to 120, a step
            // of 10 is cut to 7 and gives 117 to 127.
            delta = delta < 0 ? std::max(delta, -mZoneFirst) : std::min(delta, 127 - mZoneLast);
            // At either end of the range the clamp leaves nothing to move: nothing is written.
            if (delta != 0)
            {
                // Both ends are worked out before the first write, as applying that write can
                // change mZoneFirst and mZoneLast through UpdateViewFromModel.
                const int first = mZoneFirst + delta;
                const int last = mZoneLast + delta;
                WriteRole(kFirstNote, NoteToKeyboardValue(first));
                WriteRole(kLastNote, NoteToKeyboardValue(last));
                mZoneFirst = first;
                mZoneLast = last;
            }
        }
        // Moves on even when the step was cut, so the zone follows as soon as the pointer turns
        // back.
        mZoneMoveReference = note;
    }
    else
    {
        const int role = mTarget == kLowEdge ? kFirstNote
                         : mTarget == kHighEdge ? kLastNote
                         : mTarget == kRootMarker ? kRootNote
                         : mTarget == kLowFade ? kLowFading
                                               : kHighFading;
        if (Bound(role) && HasControllers())
        {
            // Edges and root store the note itself, fades a length from their zone edge: with zone
            // 40 to 60, pointer note 45 is a low fade of 5 or a high fade of 15. Beyond the edge
            // the length is 0.
            int value = note;
            if (mTarget == kLowFade)
                value = note > mZoneFirst ? note - mZoneFirst : 0;
            else if (mTarget == kHighFade)
                value = note < mZoneLast ? mZoneLast - note : 0;
            const float normalised = NoteToKeyboardValue(value);
            const bool changed = GetParameterController(RoleId(role)).GetNormalizedValue() != normalised;
            if (changed)
                WriteRole(role, normalised);
            // A press is signalled even without a change, so listeners learn that a drag has
            // begun.
            if (changed || !dragging)
            {
                if (mTarget == kLowEdge || mTarget == kHighEdge)
                    mActiveZoneDragged(mZoneFirst, mZoneLast);
                else if (mTarget == kRootMarker)
                    mRootNoteDragged(mRoot);
            }
        }
    }
    const auto fade = [](int target) { return target == kLowFade || target == kHighFade; };
    if (fade(previous) != fade(mTarget))
        repaint();
}

void KeyboardSelector::PlayNote(int note)
{
    if (note == mPlayedKey)
        return;
    const bool displayed = note >= mFirstKey && note <= LastDisplayed();
    // The old key is let go before the new one goes down, so a glide holds at most one key; 255
    // stands for none.
    if (mPlayedKey != 255)
        GetPressEditScope().SetParamValue(RoleId(kNotePressed) + (mPlayedKey - mFirstKey), 0.0f, true);
    // Past the last key there is no key to press: the held one is released and none sounds.
    mPlayedKey = displayed ? note : 255;
    if (displayed)
        GetPressEditScope().SetParamValue(RoleId(kNotePressed) + (note - mFirstKey), 1.0f, true);
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    if (mRealKeyboard || !mMouseInteraction)
        return;
    const int previous = mTarget;
    mTarget = HitTest(event.getPosition());
    ApplyCursor();
    const auto fade = [](int target) { return target == kLowFade || target == kHighFade; };
    if (fade(previous) != fade(mTarget))
        repaint();
}

void KeyboardSelector::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    if (mRealKeyboard || !mMouseInteraction)
        return;
    mTarget = kWholeZone;
    repaint();
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // Opened before the early returns, since mouseUp closes the press on each path.
    GetPressEditScope().BeginPress();
    if (mRealKeyboard)
    {
        PlayNote(NoteAt(event.x));
        return;
    }
    if (!mMouseInteraction)
        return;
    mTarget = HitTest(event.getPosition());
    mZoneMoveArmed = mTarget == kWholeZone;
    // The reference is the pressed note itself, so the first ActOnMouse finds a step of 0 and the
    // press alone doesn't shift the zone. A press on an edge, in contrast, moves that edge to the
    // pointer at once.
    mZoneMoveReference = NoteAt(event.x);
    ActOnMouse(event.getPosition(), false);
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mRealKeyboard)
    {
        PlayNote(NoteAt(event.x));
        return;
    }
    if (mMouseInteraction)
        ActOnMouse(event.getPosition(), true);
}

void KeyboardSelector::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mRealKeyboard)
    {
        // The release is written before EndPress, so it belongs to the same press as the key-down.
        if (mPlayedKey != 255)
            GetPressEditScope().SetParamValue(RoleId(kNotePressed) + (mPlayedKey - mFirstKey), 0.0f, true);
        mPlayedKey = 255;
    }
    else if (mMouseInteraction)
    {
        // These values tell listeners that the drag is over: 255 is no note, and a last note below
        // the first is no real zone.
        if (mTarget == kRootMarker)
            mRootNoteDragged(255);
        else if (mTarget == kLowEdge || mTarget == kHighEdge || mTarget == kWholeZone)
            mActiveZoneDragged(127, 0);
        if (mTarget == kWholeZone)
            mZoneMoveArmed = false;
    }
    GetPressEditScope().EndPress();
}

} // namespace Corvane::JuceCorvaneLib
