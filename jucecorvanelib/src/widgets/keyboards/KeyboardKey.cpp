/*
 * Implements one key of an on-screen keyboard, together with the free helpers for keyboards built
 * from such keys. A velocity reaches a key's main parameter through WriteKeyVelocity, which
 * SetVelocity calls with its own log prefix. The other helpers read numbers from picture names,
 * check a loaded key folder, decide when a glide starts a new note, and stack the parts of split
 * keys. They keep no state, so the caller passes in the last trigger position and a lookup for key
 * parts.
 */
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"

#include "basictools/common/CException.h"
#include "basictools/common/MidiNotes.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include <charconv>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

KeyboardKey::KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::int32_t paramId)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    if (HasControllers() && GetParameterController(paramId).IsDiscrete())
        throw CException("Do not use a discrete parameter for Keyboard keys - it makes the top part of the keys "
                         "inactive due to a velocity < 0.5",
                         "Corvane::JuceCorvaneLib::KeyboardKey::KeyboardKey", __LINE__);
    SetClickOnMouseDown(true);
    SetLayoutMode(kLayoutScaled);
}

KeyboardKey::~KeyboardKey() = default;

void KeyboardKey::SetVelocity(int velocity)
{
    WriteKeyVelocity(*this, velocity, "Keyboard key clicked, ");
}

std::optional<int> ParseKeyNameNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end check turns "12a" away, and
    // a number too large for int comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string CurrentImageSizeFolder()
{
    // An absolute name is substituted and handed back as it is: the manager is asked for the
    // constant without any file lookup.
    return CorvaneImageManager::GetInstance().ResolveImagePath(std::string("/") + kImageSizeConstant).substr(1);
}

void WriteKeyVelocity(ButtonControlled& key, int velocity, const std::string& logPrefix)
{
    if (!key.HasControllers())
        return;
    // Nothing is clamped here, so velocity has to lie in 0 to 127 to land in 0 to 1; 64 gives
    // about 0.504.
    const float value = static_cast<float>(velocity) * (1.0f / 127.0f);
    CLOG("gui_event", CLog::kNotice, logPrefix, "param:", key.GetParameterController(key.GetMainParamId()).GetName(),
         " velocity:", value);
    key.GetPressEditScope().SetParamValue(key.GetMainParamId(), value, true);
}

void CheckKeyRecords(int keyCount, int records, int firstNote, int lowestNote, const char* location)
{
    if (records != keyCount)
        throw CException("Nb keys in xml (" + std::to_string(keyCount) + ") is different of nb resources files (" +
                             std::to_string(records) + ")",
                         location, __LINE__);
    if (records > 0 && lowestNote != firstNote)
        throw CException("Midi Note found in xml (" + std::to_string(firstNote) + ") is not in the file (" +
                             std::to_string(lowestNote) + ")",
                         location, __LINE__);
}

bool SplitKeyGlideRetriggers(int from, int to, int pointerX, int lastX, int yInTarget, int lastY, int margin)
{
    if (to > from && pointerX > lastX + margin)
        return true;
    if (to < from && pointerX < lastX - margin)
        return true;
    if (to == from)
        return false;
    // y grows downwards: with lastY 40 and margin 3, going from a black key to a white one needs
    // yInTarget above 43, and the way back needs it below 37.
    if (IsBlackKey(from) && !IsBlackKey(to))
        return yInTarget > lastY + margin;
    if (!IsBlackKey(from) && IsBlackKey(to))
        return yInTarget < lastY - margin;
    return false;
}

void FixSplitKeyStacking(int f, int n, const std::function<juce::Component*(int, bool)>& part)
{
    const auto front = [&part](int note, bool bottom) {
        if (juce::Component* key = part(note, bottom))
            key->toFront(false);
    };
    const auto white = [](int note) { return !IsBlackKey(note); };
    // Each call raises its part over those raised before, so the order of calls is the stacking
    // order and the parts nearest the middle end up on top.
    for (int i = 0; i < n / 2; ++i)
    {
        front(f + i + 1, false);
        front(f + n - i - 2, false);
        front(f + i, true);
        front(f + n - i - 1, true);
        // No black key separates two adjacent white ones, so the neighbour's top part is raised
        // again over this key's bottom part.
        if (white(f + i) && white(f + i + 1))
            front(f + i + 1, false);
        if (white(f + n - i - 1) && white(f + n - i - 2))
            front(f + n - i - 2, false);
    }
    if (white(f + n / 2))
        front(f + n / 2, true);
}

void KeyboardKey::mouseDown(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseDown(event);
}

void KeyboardKey::mouseUp(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseUp(event);
}

} // namespace Corvane::JuceCorvaneLib
