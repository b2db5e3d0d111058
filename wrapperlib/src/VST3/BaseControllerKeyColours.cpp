// The colours of the host keyboard's light guide, one value per key, from slot 0's keyboard
// helper parameters.

#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cmath>

namespace Corvane::WrapperLib
{

namespace
{
// Turns a change of one parameter into colour values for keys 0 to 127, sent key by key through
// the notifier. The numbers below are the indexes by which slot 0's helper parameters are looked
// up, and a branch is skipped when the helper it needs does not exist. The branches are tested in
// a fixed order and the first match returns, so that order decides which helper answers an id of
// -1, which some branches accept in place of their own parameter.
enum : uint32_t
{
    kNoteColor1 = 1,
    kFirstPlayableNote = 17,
    kSplitMode = 21,
    kSplitPoint = 22,
    kBassOnOff = 23,
    kGreyKeys = 24,
    kLowerSplit = 25,
    kUpperSplit = 26,
    kMidiMode = 27,
    kRivozModel = 28,
};

constexpr uint8_t kPlayable = 16;
constexpr uint8_t kNotPlayable = 17;
constexpr uint8_t kLowRegion = 1;
constexpr uint8_t kHighRegion = 6;
constexpr uint8_t kBassRegion = 10;
} // namespace

void BaseController::UpdateKeyColours(ParamId id)
{
    // Key loops count with 8-bit keys, in ascending order; `last` is inclusive.
    const auto send = [this](int first, int last, uint8_t colour) {
        // The clamp keeps the key within what the 8-bit cast can hold. A range whose first key
        // lies above its last sends nothing, and the callers below use that for empty regions.
        for (int key = std::max(first, 0); key <= std::min(last, 127); ++key)
            mNksNotifier.SendKeyValue(static_cast<uint8_t>(key), colour);
    };
    const auto helper = [this](uint32_t index) { return GetHelperParamId(index, 0); };
    const auto is = [id](const std::optional<ParamId>& param) { return param && *param == id; };
    const auto items = [this](ParamId param) { return GetParamDescriptor(param).GetItemList().texts.size(); };

    if (const auto first = helper(kFirstPlayableNote); first && (id == *first || id == -1))
    {
        // Item 21 marks keys 0 to 20; item 0 gives a last key of -1, so nothing is sent.
        if (items(*first) > 0)
            send(0, ItemIndexOfParam(*first) - 1, kNotPlayable);
        return;
    }
    if (const auto model = helper(kRivozModel); model && (id == *model || id == -1))
    {
        const int index = ItemIndexOfParam(*model);
        // Items 4 to 9 leave keys 21 to 108 playable, 88 in all; other items, or an empty list,
        // leave 9 to 113.
        const bool narrow = items(*model) > 0 && index >= 4 && index <= 9;
        const int low = narrow ? 21 : 9;
        const int high = narrow ? 108 : 113;
        for (int key = 0; key < 128; ++key)
            mNksNotifier.SendKeyValue(static_cast<uint8_t>(key), key < low || key > high ? kNotPlayable : kPlayable);
        return;
    }
    // The helper is the base of 128 consecutive ids, one per key: with base 500, id 560 is key 60.
    // The value is the colour itself, unscaled.
    if (const auto colour = helper(kNoteColor1); colour && id >= *colour && id < *colour + 128)
    {
        mNksNotifier.SendKeyValue(static_cast<uint8_t>(id - *colour), static_cast<uint8_t>(GetParamValue(id)));
        return;
    }
    const auto splitMode = helper(kSplitMode);
    const auto splitPoint = helper(kSplitPoint);
    if (is(splitMode) || is(splitPoint) || id == -1)
    {
        if (splitPoint && splitMode && GetParamValue(*splitMode) != 0.0f)
        {
            // A value of 0.5 gives 64: key 64 is sent as low, then again as high, so the high
            // range must go second. A value of 1 gives 128, which makes every key low and the high
            // range empty.
            const int split = static_cast<int>(GetParamValue(*splitPoint) * 128.0f);
            send(0, std::min(split, 127), kLowRegion);
            send(split, 127, kHighRegion);
        }
        else
            send(0, 127, kPlayable);
        return;
    }
    const auto bass = helper(kBassOnOff);
    const auto grey = helper(kGreyKeys);
    if (is(bass) || is(grey))
    {
        send(0, 20, kNotPlayable);
        if (bass && GetParamValue(*bass) != 0.0f)
        {
            const int boundary = grey && GetParamValue(*grey) != 0.0f ? 60 : 48;
            send(21, boundary - 1, kLowRegion);
            send(boundary, 108, kHighRegion);
        }
        else
            send(21, 108, kPlayable);
        send(109, 127, kNotPlayable);
        return;
    }
    const auto midiMode = helper(kMidiMode);
    const auto lowerSplit = helper(kLowerSplit);
    const auto upperSplit = helper(kUpperSplit);
    if (!midiMode || !lowerSplit || !upperSplit || !(is(midiMode) || is(lowerSplit) || is(upperSplit)))
        return;
    const auto mode = static_cast<int>(std::lround(GetParamValue(*midiMode) * 4.0f));
    if (mode == 1)
    {
        send(0, 127, kNotPlayable);
        // Split keys as 8-bit numbers: a value of 0 wraps to 255.
        const auto splitKey = [this](ParamId param) {
            return static_cast<uint8_t>(static_cast<int>(std::lround(GetParamValue(param) * 129.0f)) - 1);
        };
        const int lower = splitKey(*lowerSplit);
        const int upper = splitKey(*upperSplit);
        int start = 36;
        // Lower 43 and upper 60 give bass on 36 to 42, low on 43 to 59 and high on 60 to 84. A
        // lower of 255 fills bass up to 48 and leaves the low range empty.
        if (lower >= 36)
        {
            send(36, std::min(lower, 49) - 1, kBassRegion);
            start = lower;
        }
        const int end = upper < 36 ? 36 : std::min(upper, 85);
        send(start, end - 1, kLowRegion);
        send(end, 84, kHighRegion);
        return;
    }
    // The split keys matter in mode 1 alone, so in other modes a change to them sends nothing.
    if (!is(midiMode))
        return;
    send(0, 127, kNotPlayable);
    if (mode == 0 || mode == 4)
        send(36, 84, kHighRegion);
    else if (mode == 2)
        send(36, 48, kBassRegion);
    else if (mode == 3)
        send(36, 84, kLowRegion);
    else
        send(0, 127, kPlayable);
}

} // namespace Corvane::WrapperLib
