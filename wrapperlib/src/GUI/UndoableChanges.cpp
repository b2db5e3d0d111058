/*
 * Replays parameter edits and preset loads for the undo history and builds the text shown for
 * them. Undoing or redoing a parameter edit sends its before or after value through the controller
 * as one complete gesture; merging replaces only the after value and rebuilds the text. A preset
 * load writes the chosen record to a temporary file, loads that file through the preset target and
 * cleans up behind itself. Both kinds finish within the call and answer true, and a preset that
 * cannot be written throws instead of answering false.
 */
#include "wrapperlib/src/GUI/UndoableChanges.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <pluginterfaces/vst/vsttypes.h>
#include <public.sdk/source/vst/vstparameters.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Corvane::WrapperLib
{

// ---- Parameter change ----------------------------------------------------------------------------

ParameterUndoableChange::ParameterUndoableChange(ParamId id, ParamValue before, ParamValue after,
                                                 IParamManager& controller)
    : mId(id), mBefore(std::move(before)), mAfter(std::move(after)), mController(controller)
{
    Describe();
}

bool ParameterUndoableChange::Apply(const ParamValue& value)
{
    mController.BeginEdit(OriginCode(EditOrigin::kEdit), mId);
    // Sends a copy, so the stored value stays intact for the next undo or redo.
    mController.SetParam(OriginCode(EditOrigin::kEdit), mId, ParamValue(value));
    mController.EndEdit(OriginCode(EditOrigin::kEdit), mId);
    if (IPresetManager* presets = mController.GetPresetManager())
        presets->OnPresetParameterEdited(-1, 0, -1);
    return true;
}

bool ParameterUndoableChange::TryMerge(const UndoableChange& other)
{
    const auto* change = dynamic_cast<const ParameterUndoableChange*>(&other);
    if (change == nullptr || change->mId != mId)
        return false;
    // The before value stays, so the merged change spans both edits. For example 0.2 > 0.5
    // followed by 0.5 > 0.2 becomes 0.2 > 0.2, which IsNoOp then reports.
    mAfter = change->mAfter;
    Describe();
    return true;
}

std::string ParameterUndoableChange::ValueText(const ParamValue& value) const
{
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    ParamInterface& param = mController.GetParam(mId);
    const ParamDescriptor& descriptor = mController.GetParamDescriptor(mId);
    const auto& texts = descriptor.GetItemList().texts;
    if ((param.GetType() != 0 || descriptor.mDiscrete) && !texts.empty())
    {
        const double last = static_cast<double>(texts.size() - 1);
        // Splits 0..1 evenly over the entries: with four texts 0.5 gives index 2, while 1.0 gives
        // 4 and is clamped to 3. NaN is caught before the clamp, which would let it through to the
        // integer cast.
        const double index = std::trunc(static_cast<double>(texts.size()) * v);
        return texts[static_cast<size_t>(std::isnan(index) ? 0.0 : std::clamp(index, 0.0, last))];
    }
    if (IsInternalParamId(mId))
    {
        char buffer[64];
        const int written = std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(v));
        std::string text(buffer, written > 0 ? static_cast<size_t>(written) : 0);
        // This cuts and does not round: 0.9996 prints as 0.999600 and is shown as 0.999.
        text.resize(text.size() >= 3 ? text.size() - 3 : 0); // six decimals become three
        return text;
    }
    std::string text;
    if (const auto* host = dynamic_cast<const Steinberg::Vst::Parameter*>(&param))
    {
        // Zeroed, so the view built below ends at a terminator even if nothing is written.
        Steinberg::Vst::String128 wide{};
        host->toString(static_cast<Steinberg::Vst::ParamValue>(v), wide);
        std::u16string_view view(reinterpret_cast<const char16_t*>(wide));
        text = WideToUtf8(view);
    }
    if (!descriptor.mUnit.empty())
        text += " " + descriptor.mUnit;
    return text;
}

void ParameterUndoableChange::Describe()
{
    const std::string& name = mController.GetParam(mId).GetName();
    if (!mBefore.IsFloat())
    {
        mDescription = name + " modified";
        return;
    }
    mDescription = name + " : " + ValueText(mBefore) + " > " + ValueText(mAfter);
}

// ---- Preset load ------------------------------------------------------------------------------------

namespace
{
std::string DescribePresetLoad(const PresetData& after, int32_t part)
{
    if (part == 0)
        return "Preset Load : " + after.id.name;
    // Parts count from 1, so part 2 reads parts[1]. A part that is negative or beyond the list
    // leaves the name empty.
    const auto index = static_cast<size_t>(part - 1);
    const std::string name = part > 0 && index < after.parts.size() ? after.parts[index].name : std::string();
    return "Preset Load (Part " + std::to_string(part) + ") : " + name;
}
} // namespace

// The base is initialised before the members, so the default description still reads `after`
// before it is moved into mAfter.
PresetUndoableChange::PresetUndoableChange(IPresetUndoTarget& presets, bool beforeModified, PresetData before,
                                           PresetData after, int32_t part, std::string beforeText,
                                           std::string afterText, std::string description, bool afterModified)
    : UndoableChange(description.empty() ? DescribePresetLoad(after, part) : std::move(description)),
      mPresets(presets), mBefore(std::move(before)), mAfter(std::move(after)), mBeforeModified(beforeModified),
      mAfterModified(afterModified), mPart(part), mBeforeText(std::move(beforeText)), mAfterText(std::move(afterText))
{
}

bool PresetUndoableChange::Load(const PresetData& preset, bool modified)
{
    std::filesystem::path path;
    if (!mPresets.WriteTemporaryPreset(preset, path))
        throw std::runtime_error("could not write the preset of the undo history to a temporary file");
    {
        // The flag and the temporary folder are cleaned up even when the load throws.
        struct Cleanup
        {
            IPresetUndoTarget& presets;
            ~Cleanup()
            {
                presets.RemoveTemporaryPresets();
                presets.SetLoadingFromHistory(false);
            }
        } cleanup{mPresets};
        // Set only once the cleanup object exists, so a throwing load still clears the flag.
        mPresets.SetLoadingFromHistory(true);
        mPresets.LoadPresetFromHistory(path);
    }
    // Runs after the cleanup, with the flag already cleared; a load that threw does not get here.
    if (modified)
        mPresets.MarkPresetModified();
    return true;
}

} // namespace Corvane::WrapperLib
