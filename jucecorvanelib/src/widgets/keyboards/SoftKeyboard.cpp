/*
 * Builds a row of key buttons from a white and a black template and ties each key to a parameter
 * in a list, at the key's index plus a start offset. Attributes must be read before the keys are
 * built, because the first note decides which keys are black and how wide the gaps are. Mouse
 * events on a key arrive through listener callbacks and are written as velocity / 127, or 0 on
 * release, while parameter changes come back and set the key's toggle state. mHeldNotes links the
 * key pressed first to the one now sounding, which is how a drag glides over the keys. The image
 * based variant only makes its own templates and then follows the same path. The last part
 * registers the creators of the keyboard widgets with the UI builder.
 */
#include "jucecorvanelib/src/widgets/keyboards/SoftKeyboard.h"

#include "basictools/common/CException.h"
#include "basictools/common/MidiNotes.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/RequiredChild.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "jucecorvanelib/src/widgets/keyboards/Keyboard.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardSelector.h"
#include "jucecorvanelib/src/widgets/keyboards/RangeSelector.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Appended to the keyboard's name to find a template, leading space included: a keyboard named
// "Keys" looks for "Keys White Key Template".
constexpr const char* kWhiteTemplateSuffix = " White Key Template";
constexpr const char* kBlackTemplateSuffix = " Black Key Template";
} // namespace

// A negative key count becomes 0, so the build loops simply do nothing. The number of ids need not
// match the number of keys: KeyIndexOfEntry and WriteKey handle entries without a key and keys
// without an entry.
SoftKeyboard::SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids, int keyCount)
    : SmartComponent(name), ISmartComponentListener(name), IViewControlled(generator, ids, this),
      mKeyCount(std::max(keyCount, 0))
{
    // Makes the offset adjustable at run time through a slot found by name.
    RegisterSlot<void(int)>("SetStartNoteOffset", [this](int offset) { SetStartNoteOffset(offset); });
}

SoftKeyboard::~SoftKeyboard()
{
    // The press's gestures end while the controllers still exist; the keys go before the tables
    // that name them.
    GetPressEditScope().EndAll();
    // The map holds pointers to const, hence the cast. Once removed as a listener, this object
    // gets no callback from a key while the container is torn down.
    for (const auto& [key, index] : mKeyIndices)
        const_cast<SmartComponent*>(key)->RemoveListener(this);
    mKeyIndices.clear();
    mKeysContainer.reset();
}

std::unique_ptr<SoftKeyboard> SoftKeyboard::Create(const XmlNode* element, const std::string& title,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    int keyCount = XMLUtils::GetRequiredAttributeInt("nb-keys", element, nullptr, shared.mDoubleConstants, INT_MAX);
    // MIDI has no more notes, and each key is a button of its own: more would only exhaust memory.
    if (keyCount > kMidiNoteCount)
    {
        CLOG("gui", CLog::kError, "Soft keyboard ", title, ": nb-keys ", keyCount, " is more than ", kMidiNoteCount,
             ", ", kMidiNoteCount, " keys are built");
        keyCount = kMidiNoteCount;
    }
    // The default is the key count after the cap above, so without the attribute there is one
    // parameter per built key.
    const int handled =
        XMLUtils::GetAttributeInt("nb-keys-handled", element, nullptr, keyCount, shared.mDoubleConstants, 128);
    std::vector<std::int32_t> ids;
    // Internal parameters' ids have the top bit set: only -1 means "no parameter".
    if (parameters.mParamId != -1)
        for (int i = 0; i < handled; ++i)
            ids.push_back(parameters.mParamId + i);
    // The mere presence of this attribute, whatever its value, selects the older image
    // description.
    if (FindAttribute("white-pressed", element, nullptr) != nullptr)
    {
        CLOG("gui", CLog::kWarning,
             "Using old XML description for <soft-keyboard/>, you might consider moving to the new description with "
             "templates.");
        return std::make_unique<SoftKeyboardWithImages>(title, shared.mParameterControllerGenerator, ids, keyCount);
    }
    return std::make_unique<SoftKeyboard>(title, shared.mParameterControllerGenerator, ids, keyCount);
}

void SoftKeyboard::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    // The note sets the pattern of black and white keys, while the offset below only shifts which
    // parameter a key uses. Changing the offset therefore needs no rebuild.
    mFirstMidiNote =
        XMLUtils::GetRequiredAttributeInt("first-midi-note", element, nullptr, shared.mDoubleConstants, INT_MAX);
    mStartNoteOffset = XMLUtils::GetAttributeInt("start-note-offset", element, nullptr, mStartNoteOffset,
                                                 shared.mDoubleConstants, INT_MAX);
    mStretch = GetOptionalBoolAttributeOrConstant("stretch", element, style, mStretch, shared.mDoubleConstants);
}

std::int32_t SoftKeyboard::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

// The layout needs this count before any key exists. Starting at note 48, 25 keys span two octaves
// and one more C, so 15 are white. The 64 bit counter keeps a first note near the int limit from
// overflowing.
int SoftKeyboard::CountWhiteKeys() const noexcept
{
    int white = 0;
    for (std::int64_t note = mFirstMidiNote; note < std::int64_t{mFirstMidiNote} + mKeyCount; ++note)
        white += IsBlackKey(static_cast<int>(note % 12)) ? 0 : 1;
    return white;
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // The keys come first: showing the parameter values looks keys up in mKeyIndices, which is
    // empty until they are built.
    BuildKeys();
    UpdateViewFromAllParams();
}

// Can run again for a new set of keys. The tables are emptied before the old container is
// replaced, because mKeyIndices points at the keys inside it.
void SoftKeyboard::BuildKeys()
{
    const int W = getWidth();
    const int H = getHeight();
    mKeyIndices.clear();
    mHeldNotes.clear();
    if (mKeysContainer)
        removeChildComponent(mKeysContainer.get());
    mKeysContainer = std::make_unique<SmartComponent>(getName().toStdString() + "_KeysContainer");
    // The container keeps the size it has at build time. Later resizes only scale it, so key
    // positions are computed once, in these coordinates.
    mKeysContainer->setBounds(0, 0, W, H);
    mKeysContainer->setVisible(true);
    addAndMakeVisible(*mKeysContainer);

    const std::string name = getName().toStdString();
    // Looked up by name only when no template was set before, as the image based variant does
    // through SetTemplates.
    if (mWhiteTemplate == nullptr)
        mWhiteTemplate = DeclarativeUI::GetRequiredChildAs<IButton>(*this, name + kWhiteTemplateSuffix);
    if (mBlackTemplate == nullptr)
        mBlackTemplate = DeclarativeUI::GetRequiredChildAs<IButton>(*this, name + kBlackTemplateSuffix);

    const int n = CountWhiteKeys();
    const int ww = mWhiteTemplate->getWidth();
    const int wb = mBlackTemplate->getWidth();
    // Sums and products in 64 bits, held in the int range: template sizes near the int limits
    // (a white margin near the int minimum in the older description) stay defined.
    const float gap = n >= 2 ? static_cast<float>(std::int64_t{W} - std::int64_t{ww} * n) / static_cast<float>(n - 1)
                             : 0.0f;
    const int g = SaturateToInt32(gap);
    const int whiteStep = SaturateToInt32(static_cast<double>(std::int64_t{ww} + g));
    // Centres a black key on the gap after its white key. With white width 70, gap 2 and black
    // width 40 the offset is 70 + (2 - 40) / 2 = 51, so the black key spans 51 to 91 around 71,
    // the middle of the gap.
    const int blackOffset = SaturateToInt32(static_cast<double>(std::int64_t{ww} + (std::int64_t{g} - wb) / 2));
    const float fraction = gap - static_cast<float>(g);

    // Without stretching, the pixels lost to whole gaps are split between both ends. Nine keys
    // with gap 2.25 lose 8 * 0.25 = 2 pixels, so the row starts at x 1.
    std::int64_t whiteX = mStretch ? 0 : SaturateToInt32(static_cast<float>(n - 1) * fraction * 0.5f);
    std::int64_t blackX = 0;
    float accumulated = 0.0f;
    for (int j = 0; j < mKeyCount; ++j)
    {
        const bool white = !IsBlackKeyIndex(j);
        // With stretching, the lost fractions add up and a white key grows by one pixel when they
        // reach 1. Five keys of 70 at width 359 have gap 2.25: after four keys the sum is 1, so
        // the fifth is 71 wide and ends at 288 + 71 = 359.
        const int extra = mStretch && white && accumulated >= 1.0f ? 1 : 0;
        auto* key = new IButton(name + "_Key" + std::to_string(j));
        key->setVisible(true);
        mKeysContainer->addAndMakeVisible(key);
        // Must come before setBounds, which reads y, width and height back from the key and
        // changes only x and, for a stretched key, the width.
        key->CopyAppearanceFrom(white ? *mWhiteTemplate : *mBlackTemplate);
        key->SetMonostable(true);
        key->AddListener(this);
        key->setBounds(SaturateToInt32(static_cast<double>(white ? whiteX : blackX)), key->getY(),
                       SaturateToInt32(static_cast<double>(std::int64_t{key->getWidth()} + extra)), key->getHeight());
        mKeyIndices[key] = j;
        mKeysContainer->AddChild(key);
        if (white)
        {
            // Set from the white key just placed, before whiteX moves on, and including its extra
            // pixel. A row that starts with a black key has no such predecessor and puts that key
            // at 0.
            blackX = whiteX + extra + blackOffset;
            whiteX += extra + whiteStep;
            accumulated += fraction - static_cast<float>(extra);
        }
    }
    // A white key added after a black one would cover part of it, so the black keys are raised
    // once all keys exist.
    for (const auto& [key, index] : mKeyIndices)
        if (IsBlackKeyIndex(index))
            const_cast<SmartComponent*>(key)->toFront(false);
    // Closed only now, since the loop above copies from the templates.
    mWhiteTemplate->CloseComponent();
    mBlackTemplate->CloseComponent();
}

void SoftKeyboard::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mKeysContainer || mKeysContainer->getWidth() < 1 || mKeysContainer->getHeight() < 1)
        return;
    // A container built 500 wide in a keyboard now 750 wide is scaled by 1.5. The size test above
    // keeps an empty container from causing a division by zero.
    mKeysContainer->setTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(mKeysContainer->getWidth()),
        static_cast<float>(getHeight()) / static_cast<float>(mKeysContainer->getHeight())));
}

// Searches by value because the map is keyed by component. The downcast holds because BuildKeys
// puts only IButton objects in the map. Gives null for an index without a key.
IButton* SoftKeyboard::GetKey(int index) const
{
    for (const auto& [key, keyIndex] : mKeyIndices)
        if (keyIndex == index)
            return static_cast<IButton*>(const_cast<SmartComponent*>(key));
    return nullptr;
}

int SoftKeyboard::KeyIndexOf(const DeclarativeUI::SmartComponent* component) const
{
    const auto it = mKeyIndices.find(component);
    return it == mKeyIndices.end() ? -1 : it->second;
}

// The reverse of the sum in WriteKey: with offset 12, entry 12 is key 0, while entry 5 gives -7
// and so -1, meaning that no displayed key shows it.
int SoftKeyboard::KeyIndexOfEntry(int entryIndex) const noexcept
{
    const std::int64_t index = std::int64_t{entryIndex} - mStartNoteOffset;
    return index >= 0 && index < mKeyCount ? static_cast<int>(index) : -1;
}

void SoftKeyboard::ShowKey(int index, bool pressed)
{
    // Skips the call when the state already matches, so repeated parameter updates do not set the
    // toggle again.
    if (IButton* key = GetKey(index); key != nullptr && key->GetToggleState() != pressed)
        key->SetToggleState(pressed);
}

void SoftKeyboard::UpdateViewFromModel(std::int32_t paramId)
{
    // From id to list entry to key. An unknown id or an entry outside the displayed keys changes
    // nothing on screen.
    const int index = KeyIndexOfEntry(GetParamIdxFromId(paramId));
    if (index < 0)
        return;
    const float value = std::clamp(GetParameterController(paramId).GetNormalizedValue(), 0.0f, 1.0f);
    // Any velocity above 0 shows the key as pressed, even the lowest one, 1 / 127.
    ShowKey(index, value > 0.0f);
}

// A new offset gives the same parameters to other keys: going from 0 to 12, entry 14 moves from
// key 14 to key 2. Keys with an entry are therefore set again from the parameter they now stand
// for.
void SoftKeyboard::SetStartNoteOffset(int offset)
{
    if (offset != mStartNoteOffset)
        mStartNoteOffset = offset;
    bool anyShown = false;
    for (const auto& [key, index] : mKeyIndices)
        anyShown = anyShown || static_cast<const IButton*>(key)->GetToggleState();
    if (!anyShown)
        return;
    const int entries = static_cast<int>(GetEntries().size());
    for (int entry = 0; entry < entries; ++entry)
    {
        const int index = KeyIndexOfEntry(entry);
        if (index < 0)
            continue;
        const std::int32_t id = GetEntries()[static_cast<std::size_t>(entry)].mParamId;
        ShowKey(index, std::clamp(GetParameterController(id).GetNormalizedValue(), 0.0f, 1.0f) > 0.0f);
    }
}

// Neither flag is used here, so black and white keys get their velocity from the height alone.
int SoftKeyboard::VelocityFromPosition(bool, bool, int y, int height)
{
    return DeclarativeUI::VelocityFromHeight(y, height);
}

// Adds the offset to find the list entry: with offset 12, key 3 writes entry 15. A value of 0
// releases the note. Keys beyond the list are dropped, so they can be clicked without effect on a
// parameter.
void SoftKeyboard::WriteKey(int keyIndex, float value)
{
    // Beyond the int range the entry is outside the list either way; the clamped index is logged.
    const std::int64_t entry = std::int64_t{mStartNoteOffset} + keyIndex;
    const std::int32_t id =
        GetParamIdFromIdx(static_cast<int>(std::clamp<std::int64_t>(entry, INT_MIN, INT_MAX)));
    if (id == -1)
        return; // GetParamIdFromIdx logged it (internal ids are negative too)
    GetPressEditScope().SetParamValue(id, value, true);
}

void SoftKeyboard::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    const int index = KeyIndexOf(component);
    if (index < 0)
        return;
    // Opened before the first write, so that the note on, the glides and the release all belong to
    // one press.
    GetPressEditScope().BeginPress();
    const int y = static_cast<int>(std::lround(event.getMouseDownPosition().y));
    const int velocity = VelocityFromPosition(IsBlackKeyIndex(index), false, y, component->getHeight());
    // A fresh press sounds its own key; a glide later changes the value but keeps this map key.
    mHeldNotes[index] = index;
    WriteKey(index, static_cast<float>(velocity) / 127.0f);
}

void SoftKeyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    const int index = KeyIndexOf(component);
    if (index < 0)
        return;
    // Releases the note now sounding, not necessarily the key that was pressed. After pressing key
    // 4 and gliding to 7, the event still comes from key 4, but the 0 goes to 7. A value of -1
    // means the drag already released the note.
    if (const auto held = mHeldNotes.find(index); held != mHeldNotes.end() && held->second != -1)
    {
        WriteKey(held->second, 0.0f);
        mHeldNotes.erase(held);
    }
    // After the release write, so that the final 0 is still part of the press.
    GetPressEditScope().EndPress();
}

int SoftKeyboard::KeyIndexAt(juce::Point<int> point) const
{
    // Black keys are tried first because they lie over the white ones.
    for (const bool black : {true, false})
        for (const auto& [key, index] : mKeyIndices)
        {
            if (IsBlackKeyIndex(index) != black || !key->isVisible() || !key->getBounds().contains(point))
                continue;
            // A black key must also be enabled and accept the point in its own coordinates;
            // otherwise the search goes on to the white key beneath. White keys are matched by
            // their bounds alone. Between keys the result is -1.
            if (black && !(key->isEnabled() && const_cast<SmartComponent*>(key)->hitTest(point.x - key->getX(),
                                                                                      point.y - key->getY())))
                continue;
            return index;
        }
    return -1;
}

void SoftKeyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // JUCE keeps sending drag events to the component that took the press, so this is the parent
    // key for the whole glide. An unknown component gives -1, which is not in mHeldNotes either.
    const int pressed = KeyIndexOf(component);
    const auto held = mHeldNotes.find(pressed);
    if (pressed < 0 || held == mHeldNotes.end() || !mKeysContainer)
        return;
    // The conversion takes the container's scaling into account, so the point can be compared with
    // the key bounds as they were laid out.
    const juce::Point<int> point =
        mKeysContainer->getLocalPoint(component, event.getPosition());
    const int target = KeyIndexAt(point);
    // The old note is released before the new one starts. Moving within the same key changes
    // nothing, so the note is not retriggered.
    if (target != held->second && held->second != -1)
    {
        WriteKey(held->second, 0.0f);
        held->second = -1;
    }
    // Covers both moving straight to another key and coming back from a gap, as the held note is
    // -1 in both cases. Going from key 4 to 5 writes 0 to 4, then the velocity to 5.
    if (target != -1 && target != held->second)
    {
        held->second = target;
        const IButton* key = GetKey(target);
        // The y of the event on the pressed key, over the height of the key it enters.
        const int y = event.y;
        WriteKey(target, static_cast<float>(DeclarativeUI::VelocityFromHeight(y, key->getHeight())) / 127.0f);
    }
}

// ---- SoftKeyboardWithImages -------------------------------------------------------------------

SoftKeyboardWithImages::~SoftKeyboardWithImages() = default;

void SoftKeyboardWithImages::ReadOwnAttributes(const XmlNode* element, const XmlNode* style,
                                               DeclarativeUI::SShared& shared)
{
    SoftKeyboard::ReadOwnAttributes(element, style, shared);
    const std::string name = getName().toStdString();
    const std::pair<const char*, const char*> images[] = {{"white-pressed", "WhitePressed"},
                                                          {"white-released", "WhiteReleased"},
                                                          {"black-pressed", "BlackPressed"},
                                                          {"black-released", "BlackReleased"}};
    for (const auto& [attribute, key] : images)
    {
        // The path is kept under the image's key as well, because BuildTemplates loads the images
        // again into the template buttons.
        const std::string file = XMLUtils::GetRequiredAttribute(shared, attribute, element, nullptr, "");
        // A missing image leaves its template at size 0; the rest of the GUI still builds.
        if (!SetImagePath(key, file, true))
        {
            CLOG("gui", CLog::kError, "Can't find image " + file + " for component " + name);
        }
        mImageFiles[key] = file;
    }
    // Taken off each white key's width in BuildTemplates; a negative margin widens the keys.
    mWhiteMargin = XMLUtils::GetAttributeInt("white-margin", element, nullptr, mWhiteMargin, shared.mDoubleConstants,
                                             INT_MAX);
}

void SoftKeyboardWithImages::UpdateAfterChildrenLoading()
{
    // The templates must exist before the base class builds the keys, which takes their appearance
    // and widths from them.
    BuildTemplates();
    SoftKeyboard::UpdateAfterChildrenLoading();
}

// Needs the image paths from ReadOwnAttributes. The released images set the proportions; the
// pressed ones are not measured.
void SoftKeyboardWithImages::BuildTemplates()
{
    const auto size = [this](const char* key) {
        int w = 0, h = 0;
        if (!GetImageSize(key, w, h))
            w = h = 0;
        return std::pair<float, float>(static_cast<float>(w), static_cast<float>(h));
    };
    // At least 1, because the width is divided by it.
    const int n = std::max(CountWhiteKeys(), 1);
    // Summed in 64 bits and held in the int range, as are the black key's sizes: a margin near
    // the int minimum or a very unequal image pair stays defined.
    const std::int64_t share = SaturateToInt32(static_cast<float>(getWidth()) / static_cast<float>(n));
    const int whiteWidth = static_cast<int>(std::clamp<std::int64_t>(share - mWhiteMargin, INT_MIN, INT_MAX));
    const auto [whiteW, whiteH] = size("WhiteReleased");
    const auto [blackW, blackH] = size("BlackReleased");
    // The black key keeps its size relative to the white one. At width 700 with seven white keys
    // and margin 2, a white key is 98 wide; images 49 and 30 wide then give 30 * 98 / 49 = 60. The
    // height follows the same rule, and a missing white image gives 0 instead of a division by
    // zero.
    const int blackWidth = whiteW > 0.0f ? SaturateToInt32(blackW * static_cast<float>(whiteWidth) / whiteW) : 0;
    const int blackHeight = whiteH > 0.0f ? SaturateToInt32(static_cast<float>(getHeight()) * blackH / whiteH) : 0;

    const std::string name = getName().toStdString();
    const auto make = [&](const char* suffix, const char* released, const char* pressed, int w, int h) {
        auto* button = new IButton(name + suffix);
        button->SetImagePath("bg-image", mImageFiles[released], true);
        button->SetImagePath("active-bg-image", mImageFiles[pressed], true);
        // Passes the keyboard's own alpha hit test settings on to the templates.
        button->SetAlphaHitTest(IsAlphaHitTest());
        button->SetAlphaHitTestThreshold(GetAlphaHitTestThreshold());
        button->setBounds(0, 0, w, h);
        addAndMakeVisible(button);
        AddChild(button);
        return button;
    };
    IButton* white = make(" White Key Template", "WhiteReleased", "WhitePressed", whiteWidth, getHeight());
    IButton* black = make(" Black Key Template", "BlackReleased", "BlackPressed", blackWidth, blackHeight);
    SetTemplates(white, black);
}

// ---- rows -------------------------------------------------------------------------------------

namespace
{
// Like the other creators below, gives up the unique_ptr with release(), so the caller receives a
// raw pointer it has to take over. The flag parameter is left unnamed and untouched.
DeclarativeUI::SmartComponent* CreateSoftKeyboard(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                  const std::string& title, bool&)
{
    return SoftKeyboard::Create(element, title, builder.GetShared()).release();
}
DeclarativeUI::SmartComponent* CreateBitmapKeyboard(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                    const std::string& title, bool&)
{
    return Keyboard::Create(element, title, builder.GetShared()).release();
}
DeclarativeUI::SmartComponent* CreateEightPositionsKeyboard(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                            const std::string& title, bool&)
{
    return EightPositionsKeyboard::Create(element, title, builder.GetShared()).release();
}
DeclarativeUI::SmartComponent* CreateRangeSelector(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                   const std::string& title, bool&)
{
    return RangeSelector::Create(element, title, builder.GetShared()).release();
}
DeclarativeUI::SmartComponent* CreateKeyboardSelector(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                      const std::string& title, bool&)
{
    return KeyboardSelector::Create(element, title, builder.GetShared()).release();
}
} // namespace

// Maps each element tag to its creator. A further keyboard widget needs a function of the same
// form above and a row here.
void AddKeyboardsWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{SoftKeyboard::kTag, &CreateSoftKeyboard},
                               {Keyboard::kTag, &CreateBitmapKeyboard},
                               {EightPositionsKeyboard::kTag, &CreateEightPositionsKeyboard},
                               {RangeSelector::kTag, &CreateRangeSelector},
                               {KeyboardSelector::kTag, &CreateKeyboardSelector}});
}

} // namespace Corvane::JuceCorvaneLib
