/*
 * Builds a playable keyboard from a folder of pictures. The constructor turns file names into
 * records sorted by note, InitAsynchronouslyAtTheEnd makes the key components from them, and
 * UpdateKeyGeometry fits those to the current height. Mouse callbacks go through NoteOnMouse and
 * NoteOffMouse, which write a velocity to the key of the sounding note. mHeldNotes ties the key
 * where a press began to the note it sounds now, so a glide can change the note while the release
 * still finds it. The records hold plain pointers to the keys, so they must be cleared before the
 * children are deleted.
 */
#include "jucecorvanelib/src/widgets/keyboards/Keyboard.h"
#include "basictools/common/Paths.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "Corvane::JuceCorvaneLib::Keyboard::ReadKeyImages";
constexpr const char* kNameMessage = "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";
constexpr const char* kPartMessage =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top ";

/// A required attribute of the node itself read as a plain decimal integer (0 when the text is no number).
int RequiredDecimal(std::string_view name, const XmlNode* element)
{
    const XmlAttribute* attribute = FindAttribute(name, element, nullptr);
    XMLUtils::CheckRequiredAttribute(attribute, name, "");
    return LeadingInteger(AttributeText(attribute));
}

/// x start x scale truncated, held within half the int range so that neither the conversion nor
/// the later subtraction of the first key's x can overflow (a NaN scale gives 0).
int ScaledNameX(int xStart, float scale)
{
    // The limit is 1073741823, so even the widest difference of two results, 2147483646, still
    // fits an int.
    constexpr double kLimit = INT_MAX / 2;
    const double x = static_cast<double>(static_cast<float>(xStart) * scale);
    if (std::isnan(x))
        return 0;
    return static_cast<int>(std::clamp(x, -kLimit, kLimit));
}

/// The white-key distance down to the white note below, by note mod 12 (0: a black note).
constexpr int kWhiteStepBelow[12] = {1, 0, 2, 0, 2, 1, 0, 2, 0, 2, 0, 2};
} // namespace

// mFirstNote has to be set before the folder is read, because ReadKeyImages filters the notes by
// it. A folder that is not found is logged here, and the check of the records at the end decides
// whether construction fails.
Keyboard::Keyboard(const std::string& name, const std::string& folder, std::int32_t firstParamId, int firstNote,
                   int keyCount, DeclarativeUI::IParameterControllerGenerator* generator, const Settings& settings)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mGenerator(generator),
      mFirstParamId(firstParamId), mFirstNote(firstNote), mSettings(settings)
{
    const std::string resolved = ReplaceAll(folder, kImageSizeConstant, CurrentImageSizeFolder());
    std::string root;
    if (!Resources::GetInstance().FindFile(resolved, root))
        CLOG("gui", CLog::kError, "Keyboard ", name, ": image folder not found: ", resolved);
    const auto trimmed = [](std::string text) {
        // The size test leaves a lone "/" intact.
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    };
    const std::string scanned = trimmed(root + resolved);
    // The folder is scanned with the size resolved, but the paths kept in the records may start
    // differently: unless mOnly200pImages is set, they keep the size placeholder of `folder`.
    ReadKeyImages(scanned, mSettings.mOnly200pImages ? scanned : trimmed(root + folder), keyCount);

    CheckKeyRecords(keyCount, static_cast<int>(mKeys.size()), mFirstNote, mKeys.empty() ? 0 : mKeys.begin()->first,
                    "Corvane::JuceCorvaneLib::Keyboard::Keyboard");
}

Keyboard::~Keyboard()
{
    // Takes this listener off the keys while the keyboard's own members still exist.
    UnregisterKeys();
}

std::unique_ptr<Keyboard> Keyboard::Create(const XmlNode* element, const std::string& title,
                                           DeclarativeUI::SShared& shared)
{
    // The parameter found here belongs to the lowest key; the other keys count up from it.
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const std::string folder = shared.SubstituteConstants(GetStringAttribute("img-path", element, nullptr, ""));
    const int firstNote = RequiredDecimal("midi-first", element);
    const int keyCount = RequiredDecimal("nb-keys", element);
    const XmlNode* style = shared.GetStyleNode(element);
    Settings settings;
    settings.mXScale = XMLUtils::GetFloatAttributeWithMax("scale-keys-pos-x", element, nullptr, 1.0f,
                                                          shared.mDoubleConstants, FLT_MAX);
    settings.mTransparency =
        XMLUtils::GetAttributeInt("transparency", element, nullptr, 0, shared.mDoubleConstants, INT_MAX) > 0;
    settings.mAdjustSpacing =
        XMLUtils::GetAttributeInt("adjust-spacing", element, nullptr, 0, shared.mDoubleConstants, INT_MAX) > 0;
    settings.mMinimalSpacing =
        XMLUtils::GetAttributeInt("minimal-spacing", element, nullptr, 0, shared.mDoubleConstants, INT_MAX);
    // The margin and the 200p switch may also come from the style node; the settings read before
    // them look at the element alone.
    settings.mDragMargin = static_cast<int>(
        GetDoubleAttribute("drag-margin", element, style, 10.0, shared.mDoubleConstants, static_cast<double>(INT_MAX)));
    settings.mOnly200pImages =
        GetOptionalBoolAttributeOrConstant("only-200p-images", element, style, true, shared.mDoubleConstants);
    return std::make_unique<Keyboard>(title, folder, parameters.mParamId, firstNote, keyCount,
                                      shared.mParameterControllerGenerator, settings);
}

// Fills mKeys from file names such as key_up_60_bounds_120_150, which splits into six pieces; a
// trailing _top or _bottom makes seven. The order in which the directory lists its files does not
// matter for the keys, since the map sorts by note.
void Keyboard::ReadKeyImages(const std::string& folder, const std::string& prefix, int keyCount)
{
    mKeys.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // An unreadable folder leaves mKeys empty, which the constructor then passes on as a count of
    // 0.
    if (error)
        return;
    const auto fail = [this](const char* message, const std::string& path) {
        mKeys.clear();
        throw CException(message + path, kLocation, __LINE__);
    };
    for (const std::filesystem::directory_entry& entry : entries)
    {
        if (entry.is_directory(error))
            continue;
        const std::filesystem::path& path = entry.path();
        const std::vector<std::string> pieces = SplitString(path.stem().string(), "_");
        // Files with fewer than five pieces are skipped silently, so unrelated short names may lie
        // in the folder. From five pieces on, a wrong first or fourth piece throws.
        if (pieces.size() < 5)
            continue;
        if (pieces[0] != "key" || pieces[3] != "bounds")
            fail(kNameMessage, path.string());
        // A note that is no number is outside the keyboard like any other: the file is ignored.
        const std::optional<int> note = ParseKeyNameNumber(pieces[2]);
        if (!note || *note < mFirstNote || *note >= mFirstNote + keyCount)
            continue;
        const int xStart = LeadingInteger(pieces[4]);
        const bool pressed = pieces[1] == "down";
        // This test comes after the note filter, so a wrong state word throws just for notes
        // inside the keyboard's range.
        if (!pressed && pieces[1] != "up")
            fail(kNameMessage, path.string());
        bool bottom = false;
        if (pieces.size() == 7)
        {
            if (pieces[6] != "top" && pieces[6] != "bottom")
                fail(kPartMessage, path.string());
            bottom = pieces[6] == "bottom";
            // A released part switches the whole keyboard to two-part mode; pressed parts alone do
            // not.
            if (!pressed)
                mTwoPartKeys = true;
        }
        KeyRecord& record = mKeys[*note];
        const std::string stored = JoinPath({prefix, path.filename().string()});
        const int x = ScaledNameX(xStart, mSettings.mXScale);
        // Seven pieces ending in "bottom" select a bottom slot; whole keys and top parts share the
        // top slot. The x is stored per state, not per part, so of two parts with different x the
        // one read last counts.
        std::string& slot = pressed ? (bottom ? record.mPressedBottom : record.mPressedTop)
                                    : (bottom ? record.mReleasedBottom : record.mReleasedTop);
        slot = stored;
        (pressed ? record.mPressedXFromName : record.mReleasedXFromName) = x;
    }
}

// Detaches the keys and forgets them without deleting them, so calling it again is harmless.
void Keyboard::UnregisterKeys()
{
    for (auto& [note, record] : mKeys)
    {
        if (record.mKey != nullptr)
            record.mKey->RemoveListener(this);
        if (record.mBottom != nullptr)
            record.mBottom->RemoveListener(this);
        record.mKey = record.mBottom = nullptr;
    }
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // The pointers are dropped before the children are deleted, otherwise the records would point
    // at destroyed keys. Held notes go too, as they belong to presses on the old keys.
    UnregisterKeys();
    DeleteAllChildren();
    mHeldNotes.Clear();
    if (mKeys.empty())
        return;
    const std::string name = getName().toStdString();
    int i = 0;
    for (auto& [note, record] : mKeys)
    {
        // Ids follow the ascending note order of the map: with first note 36 and first id 100,
        // note 40 gets id 104.
        record.mKey = new KeyboardKey(name + "_" + std::to_string(note), note, mGenerator, mFirstParamId + i);
        const auto setImages = [](KeyboardKey& key, const std::string& pressed, const std::string& released) {
            key.SetImagePath("img-on", pressed, true);
            key.SetImagePath("img-hover-on", pressed, true);
            key.SetImagePath("img-off", released, true);
            key.SetImagePath("img-hover-off", released, true);
        };
        setImages(*record.mKey, record.mPressedTop, record.mReleasedTop);
        // The bottom part is bound to the same parameter as the top one, so both follow the same
        // value.
        if (mTwoPartKeys && !record.mPressedBottom.empty())
        {
            record.mBottom = new KeyboardKey(record.mKey->getName().toStdString() + "_Bottom", note, mGenerator,
                                             mFirstParamId + i);
            setImages(*record.mBottom, record.mPressedBottom, record.mReleasedBottom);
        }
        ++i;
    }
    // Shifts all keys so that the lowest one starts at 0 in its leftmost state: with 40 pressed
    // and 42 released, the offset is 40 and the key's x values become 0 and 2.
    mXOffset = std::min(mKeys.begin()->second.mPressedXFromName, mKeys.begin()->second.mReleasedXFromName);
    // Z-order -1 puts a key in front of those already added, 0 puts it behind them. With
    // transparency and 61 keys, count / 2 is 30, so the first 30 keys go in front and the others
    // behind.
    const int count = static_cast<int>(mKeys.size());
    i = 0;
    for (auto& [note, record] : mKeys)
    {
        record.mPressedX = record.mPressedXFromName - mXOffset;
        record.mReleasedX = record.mReleasedXFromName - mXOffset;
        for (KeyboardKey* key : {record.mKey, record.mBottom})
        {
            if (key == nullptr)
                continue;
            key->AddListener(this);
            // With transparency the lower half of the keys overlaps from left to right.
            addAndMakeVisible(key, mSettings.mTransparency && i < count / 2 ? -1 : 0);
            int w = 0, h = 0;
            // A key without a released picture gets an empty size instead of leftover values.
            if (!key->GetImageSize("img-off", w, h))
                w = h = 0;
            key->setBounds(record.mReleasedX, 0, w, h);
            AddChild(key);
            key->UpdateViewFromAllParams();
        }
        ++i;
    }
    // Stacking needs all keys in place, since it compares neighbours that are looked up by note.
    if (mTwoPartKeys)
        FixTwoPartStacking();
    UpdateChildrenBounds();
}

void Keyboard::FixTwoPartStacking()
{
    // The lookup answers null for a note outside the map and for the bottom of a key that has
    // none.
    FixSplitKeyStacking(mFirstNote, static_cast<int>(mKeys.size()), [this](int note, bool bottom) -> juce::Component* {
        const auto it = mKeys.find(note);
        if (it == mKeys.end())
            return nullptr;
        return bottom ? it->second.mBottom : it->second.mKey;
    });
}

// Both parts of a split key get the same rectangle, so their pictures are expected to share one
// frame.
void Keyboard::ApplyKeyGeometry(const KeyRecord& record, bool pressed)
{
    const juce::Rectangle<int> bounds =
        pressed ? juce::Rectangle<int>(record.mPressedX, 0, record.mPressedWidth, record.mPressedHeight)
                : juce::Rectangle<int>(record.mReleasedX, 0, record.mReleasedWidth, record.mReleasedHeight);
    if (record.mKey != nullptr)
        record.mKey->setBounds(bounds);
    if (record.mBottom != nullptr)
        record.mBottom->setBounds(bounds);
}

void Keyboard::UpdateChildrenBounds()
{
    // The base layout has to come first, because UpdateKeyGeometry reads the x it leaves on the
    // keys.
    SmartComponent::UpdateChildrenBounds();
    UpdateKeyGeometry();
}

void Keyboard::UpdateKeyGeometry()
{
    // Scales a picture to the keyboard's height and keeps its proportions: 50 x 200 at height 100
    // gives k = 0.5 and a size of 25 x 100. Without a usable picture, w and h keep their previous
    // values.
    const auto scaled = [this](const KeyboardKey& key, const char* image, int& w, int& h) {
        int iw = 0, ih = 0;
        if (!key.GetImageSize(image, iw, ih) || ih <= 0)
            return;
        const float k = static_cast<float>(getHeight()) / static_cast<float>(ih);
        w = static_cast<int>(static_cast<float>(iw) * k);
        h = static_cast<int>(static_cast<float>(ih) * k);
    };
    for (auto& [note, record] : mKeys)
    {
        if (record.mKey == nullptr || record.mKey->getWidth() <= 0)
            continue;
        record.mPressedX = record.mReleasedX = record.mKey->getX();
        // Sizes are computed afresh from the pictures, so spacing corrections of an earlier layout
        // do not add up.
        scaled(*record.mKey, "img-on", record.mPressedWidth, record.mPressedHeight);
        scaled(*record.mKey, "img-off", record.mReleasedWidth, record.mReleasedHeight);
        ApplyKeyGeometry(record, false);
    }
    if (!mSettings.mAdjustSpacing)
        return;
    const auto lowerWhite = [this](int note) -> KeyRecord* {
        // Note 65 has index 5 and step 1, so its lower white key is 64; for 64 the step is 2,
        // giving 62. The double modulo keeps the index within 0..11 for negative notes as well.
        const int step = kWhiteStepBelow[((note % 12) + 12) % 12];
        if (step == 0)
            return nullptr;
        const auto it = mKeys.find(note - step);
        return it == mKeys.end() || it->second.mKey == nullptr ? nullptr : &it->second;
    };
    const auto gapOf = [](const KeyRecord& upper, const KeyRecord& lower) {
        // Measured from the right edge of the lower key's pressed picture; negative when the two
        // overlap.
        return upper.mPressedX - (lower.mPressedX + lower.mPressedWidth);
    };
    int target = 1000;
    for (auto& [note, record] : mKeys)
        if (const KeyRecord* lower = lowerWhite(note); lower != nullptr && record.mKey != nullptr)
            target = std::min(target, gapOf(record, *lower));
    // With gaps of 3, 1 and 2 and a minimum of 0 the target is 1, so the lower key of the first
    // pair grows by 2. With a minimum of 2 the target is 2, and the lower key of the second pair
    // shrinks by 1.
    target = std::max(target, mSettings.mMinimalSpacing);
    for (auto& [note, record] : mKeys)
    {
        KeyRecord* lower = lowerWhite(note);
        if (lower == nullptr || record.mKey == nullptr)
            continue;
        const int gap = gapOf(record, *lower);
        if (gap == target)
            continue;
        // A white key is the lower neighbour of at most one other, so its width is corrected once
        // and the remaining gaps are not disturbed. The released width moves by the same amount,
        // which keeps the difference between the two states.
        lower->mPressedWidth += gap - target;
        lower->mReleasedWidth += gap - target;
        ApplyKeyGeometry(*lower, false);
    }
}

int Keyboard::VelocityFromPosition(bool blackKey, bool noAdjustment, int y, int height)
{
    if (!blackKey || noAdjustment)
        return DeclarativeUI::VelocityFromHeight(y, height);
    // On a black key 60 high, y 15 gives 0.25 and is passed on as 0.5. A height of 0 counts as
    // ratio 1 and avoids the division.
    const float ratio = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 1.0f;
    return DeclarativeUI::VelocityFromRatio(ratio * 2.0f);
}

KeyboardKey* Keyboard::KeyOf(DeclarativeUI::SmartComponent* component) const
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return nullptr;
    const auto it = mKeys.find(key->GetNote());
    // Comparing pointers as well as notes rejects a key of another keyboard that has the same
    // note.
    return it != mKeys.end() && (it->second.mKey == key || it->second.mBottom == key) ? key : nullptr;
}

KeyboardKey* Keyboard::GetKey(int note) const
{
    const auto it = mKeys.find(note);
    return it == mKeys.end() ? nullptr : it->second.mKey;
}

KeyboardKey* Keyboard::GetBottomKey(int note) const
{
    const auto it = mKeys.find(note);
    return it == mKeys.end() ? nullptr : it->second.mBottom;
}

int Keyboard::GetSoundingNote(unsigned parentKey) const
{
    return mHeldNotes.SoundingNote(static_cast<int>(parentKey));
}

void Keyboard::NoteOnMouse(unsigned note, int velocity, unsigned parentKey)
{
    const auto it = mKeys.find(static_cast<int>(note));
    if (it == mKeys.end() || it->second.mKey == nullptr)
    {
        CLOG("midi", CLog::kError, "Midi Note sent not enabled on Keyboard");
        CLOG("midi", CLog::kError, "[LOG] ## ", "inKeyNum", " = ", note);
        CLOG("midi", CLog::kError, "[LOG] ## ", "inParentKey", " = ", parentKey);
        return;
    }
    // The entry is filed under the key where the press began, not under the sounding one, because
    // the later drag and release arrive with that key.
    mHeldNotes.At(static_cast<int>(parentKey)).mSounding = static_cast<int>(note);
    it->second.mKey->SetVelocity(velocity);
}

void Keyboard::NoteOffMouse(unsigned parentKey)
{
    const int sounding = mHeldNotes.SoundingNote(static_cast<int>(parentKey));
    const auto it = mKeys.find(sounding);
    // A press that holds nothing yields -1, finds no key and ends here with a log.
    if (it == mKeys.end() || it->second.mKey == nullptr)
    {
        CLOG("midi", CLog::kError, "Midi Note sent not enabled on Keyboard");
        CLOG("midi", CLog::kError, "[LOG] ## ", "inParentKey", " = ", parentKey);
        return;
    }
    it->second.mKey->SetVelocity(0);
    // In two-part mode the entry must survive a glide, as it carries the last trigger point;
    // onSmartComponentMouseUp removes it there.
    if (!mTwoPartKeys)
        mHeldNotes.Release(static_cast<int>(parentKey));
}

void Keyboard::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    KeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    const int velocity = VelocityFromPosition(IsBlackKey(note), false, event.y, key->getHeight());
    NoteOnMouse(static_cast<unsigned>(note), velocity, static_cast<unsigned>(note));
    if (mTwoPartKeys)
    {
        MouseHeldNotes::Held& held = mHeldNotes.At(note);
        // The point is kept in keyboard coordinates, so it can be compared when the pointer is
        // over another key: a key at x 120 hit at 5 stores 125.
        held.mLastX = key->getX() + event.x;
        held.mLastY = key->getY() + event.y;
    }
}

void Keyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    KeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    // JUCE sends the mouse-up to the component that took the press, so this note is the parent key
    // even after a glide.
    NoteOffMouse(static_cast<unsigned>(key->GetNote()));
    if (mTwoPartKeys)
        mHeldNotes.Release(key->GetNote());
}

void Keyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    KeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const unsigned parent = static_cast<unsigned>(key->GetNote());
    const juce::Point<int> pointer(key->getX() + event.x, key->getY() + event.y);
    auto* target = dynamic_cast<KeyboardKey*>(getComponentAt(pointer));
    MouseHeldNotes::Held* held = mHeldNotes.Find(static_cast<int>(parent));
    // Where the pointer is over no key, nothing is released and the current note goes on sounding.
    if (target == nullptr || held == nullptr)
        return;
    // Copied out, because the release inside GlideToKey can remove the entry that `held` points
    // to.
    const int c = held->mSounding;
    const int d = target->GetNote();
    const int yInTarget = pointer.y - target->getY();
    if (!mTwoPartKeys)
    {
        if (d != c)
            GlideToKey(parent, c, *target, yInTarget);
        return;
    }
    // Rounded up after scaling: 10 at scale 1.25 is 12.5 and becomes 13.
    const int margin = static_cast<int>(std::ceil(static_cast<float>(mSettings.mDragMargin) * GetScale()));
    const bool retrigger =
        SplitKeyGlideRetriggers(c, d, pointer.x, held->mLastX, yInTarget, held->mLastY, margin);
    if (!retrigger)
        return;
    // The reference point moves just on a retrigger, so slow movements are measured from the last
    // trigger and not from the previous drag event.
    held->mLastX = pointer.x;
    held->mLastY = pointer.y;
    GlideToKey(parent, c, *target, yInTarget);
}

// Releases the old note before starting the new one under the same parent. A press on 60 that
// glides to 62 and then 64 keeps its entry under 60, and the mouse-up releases 64.
void Keyboard::GlideToKey(unsigned parentKey, int from, KeyboardKey& target, int y)
{
    CLOG("gui_event", CLog::kNotice, "Drag kbd - release note ", from);
    NoteOffMouse(parentKey);
    // A glide applies the plain height rule to black keys too, without the doubling used for a
    // click.
    const int velocity = DeclarativeUI::VelocityFromHeight(y, target.getHeight());
    CLOG("gui_event", CLog::kNotice, "Drag event from ", parentKey, " to ", target.GetNote(), "(velo:", velocity, ")");
    NoteOnMouse(static_cast<unsigned>(target.GetNote()), velocity, parentKey);
}

void Keyboard::onSmartComponentToggled(DeclarativeUI::SmartComponent* component)
{
    KeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    // KeyOf has confirmed the record, so the index operator cannot insert a new one. Whichever
    // part toggles, both parts take the bounds of the new state.
    ApplyKeyGeometry(mKeys[key->GetNote()], key->GetToggleState());
}

} // namespace Corvane::JuceCorvaneLib
