/*
 * Lowers the polyphony parameter while unison is active, so that polyphony times unison voices
 * fits the largest polyphony of the list, and signals which items are out of reach. Parameter
 * changes arrive in UpdateViewFromModel, which updates the stored state and hands over to
 * ApplyConstraint. mRequested keeps the value held before a reduction, to be written back when
 * unison goes off. Writes made here come back as updates, and mWrittenItem marks them so that they
 * don't pass for a new choice. While a preset is loading or being restored, nothing is written or
 * signalled.
 */
#include "jucecorvanelib/src/actions/UnisonPolyConstrainer.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kClass = "UnisonPolyConstrainer";

// Skips empty pieces and sorts, so "8,,4" gives 4 and 8. ApplyConstraint needs this order: it
// takes the front as the smallest and the back as the largest. An empty text gives an empty list,
// which the constructor turns into a single 1.
std::vector<int> ReadPolyphonies(const std::string& text)
{
    std::vector<int> list;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            list.push_back(LeadingInt(std::string_view(text).substr(start, comma - start)));
        start = comma + 1;
    }
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

UnisonPolyConstrainer* UnisonPolyConstrainer::Create(const XmlNode* element, const std::string& title,
                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const ActionAttributes attributes(element, shared);
    std::vector<int> polyphonies{1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
    if (attributes.Has("poly-voices"))
        polyphonies = ReadPolyphonies(attributes.Text("poly-voices"));
    return new UnisonPolyConstrainer(title, shared.mParameterControllerGenerator, BoundParamIds(parameters),
                                     attributes.FlagOrConstant("invert-poly-mode", false), std::move(polyphonies));
}

UnisonPolyConstrainer::UnisonPolyConstrainer(const std::string& title,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<std::int32_t>& ids, bool invertPolyMode,
                                             std::vector<int> polyphonies)
    : ISmartComponentListener(title), IViewControlled(generator, ids, nullptr), mIds(ids), mGenerator(generator),
      mInvertPolyMode(invertPolyMode), mPolyphonies(std::move(polyphonies))
{
    // The four are read by position; any further one is not read.
    if (mIds.size() < 4)
        ThrowActionError("[UnisonPolyConstrainer] expects 4 parameters", kClass, __LINE__);
    if (mPolyphonies.empty())
        mPolyphonies.push_back(1);
    RegisterSignal("DisableItem", &mDisableItem);

    DeclarativeUI::IParameterController& unison = GetParameterControllerAt(kUnisonVoices);
    const std::vector<std::string> names = unison.GetItemNames();
    if (names.empty())
        ThrowActionError("[UnisonPolyConstrainer] Unison voices parameter must be discrete.", kClass, __LINE__);
    if (static_cast<int>(names.size()) != unison.GetItemCount())
        ThrowActionError("[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices "
                         "parameters discrete values.",
                         kClass, __LINE__);
    for (const std::string& name : names)
    {
        int voices = 0;
        // The whole name must be a number: "4 voices" would parse as 4 but leave text behind, so
        // it is refused.
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), voices);
        if (error != std::errc() || end != name.data() + name.size())
            ThrowActionError("[UnisonPolyConstrainer] Error converting unison voices parameter list to number, ensure "
                             "strings can be cast to integers.",
                             kClass, __LINE__);
        // The cap divides by the voice count.
        if (voices < 1)
            ThrowActionError("[UnisonPolyConstrainer] Unison voices must be at least 1.", kClass, __LINE__);
        mUnisonList.push_back(voices);
    }
}

bool UnisonPolyConstrainer::IsLoading() const
{
    const IPresetManager* presets = mGenerator != nullptr ? mGenerator->GetPresetManager() : nullptr;
    return presets != nullptr && presets->IsLoadingOrRestoring();
}

// Writes a position in mPolyphonies, not a voice count, so the list needs one entry per step of
// the parameter. mWrittenItem is set before the write because the update may come back during the
// call.
void UnisonPolyConstrainer::WritePolyphonyItem(int item)
{
    // A write that changes nothing is not reported back.
    mWrittenItem = GetParameterControllerAt(kPolyphony).GetItemIndex() == item ? -1 : item;
    GetPressEditScope().SetParamValue(
        mIds[kPolyphony], DeclarativeUI::StepIndexToNormalized(item, static_cast<int>(mPolyphonies.size())), false);
}

void UnisonPolyConstrainer::UpdateViewFromModel(std::int32_t paramId)
{
    const int position = PositionOfId(mIds, paramId);
    if (position < 0)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    switch (position)
    {
        case kPolyMode:
        {
            const float value = controller.GetNormalizedValue();
            mPolyModeOn = mInvertPolyMode ? value < 0.5f : value > 0.0f;
            ApplyConstraint(false);
            return;
        }
        case kPolyphony:
        {
            const int item = std::clamp(controller.GetItemIndex(), 0, static_cast<int>(mPolyphonies.size()) - 1);
            // Our own write coming back is no choice of the user's.
            if (std::exchange(mWrittenItem, -1) == item)
                return;
            // A new choice sets both values, which drops any earlier one still waiting to be
            // restored.
            mCurrent = mRequested = mPolyphonies[static_cast<std::size_t>(item)];
            mRestoreBlocked = false;
            ApplyConstraint(false);
            return;
        }
        case kUnisonVoices:
        case kUnisonSwitch:
            break;
        default:
            // Any further parameter is not read.
            return;
    }
    const bool loading = IsLoading();
    if (paramId == mIds[kUnisonVoices])
    {
        const int item = std::clamp(controller.GetItemIndex(), 0, static_cast<int>(mUnisonList.size()) - 1);
        mUnisonVoices = mUnisonList[static_cast<std::size_t>(item)];
        mUnisonActive = mUnisonVoices != 1;
    }
    else
        mUnisonActive = controller.GetNormalizedValue() > 0.5f;
    // With the default list and a polyphony of 16, four unison voices allow 32 / 4 = 8; when
    // unison goes off, the 16 is written back here.
    if (!mUnisonActive && !loading && !mRestoreBlocked && mCurrent != mRequested)
    {
        mCurrent = mRequested;
        const auto last = mPolyphonies.end() - 1;
        // The search ends at the last entry, so a value missing from the list is written as the
        // last item and not as an index past the end.
        WritePolyphonyItem(static_cast<int>(std::find(mPolyphonies.begin(), last, mRequested) - mPolyphonies.begin()));
    }
    // Forced, so that a unison change takes effect even with poly mode off. During loading it is
    // not forced, and ApplyConstraint then returns at once.
    ApplyConstraint(!loading);
}

// Looks for the largest polyphony within the cap. With the default list and three voices the cap
// is 32 / 3 = 10; as 8 <= 10 < 16, index 7 is kept and items 8 and 9 are disabled. With one voice
// the cap is 32, no pair matches, and the last index stands.
void UnisonPolyConstrainer::ApplyConstraint(bool force)
{
    if (!((!IsLoading() && mPolyModeOn) || force))
        return;
    const int count = static_cast<int>(mPolyphonies.size());
    const int cap = mPolyphonies.back() / mUnisonVoices;
    int index = count - 1;
    int allowed = cap;
    if (cap < mPolyphonies.front())
    {
        // Even one voice of the smallest polyphony exceeds the cap: the smallest is all there is.
        index = 0;
        allowed = mPolyphonies.front();
    }
    else
        for (int i = 0; i + 1 < count; ++i)
            if (mPolyphonies[static_cast<std::size_t>(i)] <= cap && cap < mPolyphonies[static_cast<std::size_t>(i + 1)])
            {
                index = i;
                allowed = mPolyphonies[static_cast<std::size_t>(i)];
                break;
            }
    if (mUnisonActive && mCurrent > allowed)
    {
        // Saved before mCurrent is lowered; the other way round, the value to restore would be
        // lost.
        mRequested = mCurrent;
        mCurrent = allowed;
        WritePolyphonyItem(index);
    }
    // Signals each item, not just those beyond the index, so that one disabled earlier receives a
    // 0 when the voice count falls or unison goes off.
    for (int j = 0; j < count; ++j)
        mDisableItem(j, mUnisonActive && j > index ? 1 : 0);
}

} // namespace Corvane::JuceCorvaneLib
