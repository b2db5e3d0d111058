// The controller's side of the controller keyboards: the keyboard manager's life and the
// operations it and the smaller keyboard's browser ask of the controller.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{
constexpr int32_t kHardwareOrigin = 2;
constexpr float kRelativeStep = 0.007874016f; // 1 / 127

IKeyboardBrowser& RequireBrowser(IKeyboardBrowser* browser)
{
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}
} // namespace

void BaseController::CreateOutputHWManager()
{
    IUndoHistory* undo = GetUndoHistory();
    if (mOutputHWManager && undo != nullptr)
        undo->RemoveListener(mOutputHWManager.get());
    mOutputHWManager = std::make_unique<OutputHWManager>(this);
    mOutputHWManager->OnUndoHistoryChanged();
    if (undo != nullptr)
        undo->AddListener(mOutputHWManager.get());
}

IKeyboardBrowser* BaseController::GetKeyboardBrowser()
{
    // The browser controller comes and goes with the preset manager: the adapter follows it.
    if (mBrowserController == nullptr)
        return nullptr;
    mKeyboardBrowser.Bind(*mBrowserController);
    return &mKeyboardBrowser;
}

void BaseController::SendQuitToKeyboard()
{
    if (mOutputHWManager && mOutputMidiManager && mOutputMidiManager->GetCurrentControllerName() == "Vintry 3")
        mOutputHWManager->SendDisplayText("_Q", true);
}

void BaseController::ApplyRelativeChange(ParamId id, int steps, float fraction)
{
    if (id == kInvalidParamId)
        return;
    float delta = (static_cast<float>(steps) + fraction) * kRelativeStep;
    if (const std::size_t items = GetParamDescriptor(id).GetItemList().texts.size(); items > 0 && steps != 0)
    {
        const float itemStep = 1.0f / static_cast<float>(items);
        if (std::fabs(delta) < itemStep)
            delta = steps > 0 ? itemStep : -itemStep;
    }
    SetParam(kHardwareOrigin, id, std::clamp(GetParamValue(id) + delta, 0.0f, 1.0f));
}

void BaseController::BrowseFilter(int steps, float fraction, bool fromHardware)
{
    if (steps == 0 && fraction == 0.0f)
        return;
    const FilterInfo entry = RequireBrowser(GetKeyboardBrowser()).BrowseStep(steps, fraction, fromHardware);
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowseItem(entry);
}

namespace
{
// Steps a list parameter of the main slot by whole items; the item text after the step, none
// when the instrument lacks the parameter or it has fewer than two items.
std::optional<std::string> StepListParam(BaseController& controller, uint32_t instrument, const char* name, int steps)
{
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(instrument, 0, name);
    if (!id)
        return std::nullopt;
    const auto& items = controller.GetParamDescriptor(*id).GetItemList().texts;
    if (items.size() < 2)
        return std::nullopt;
    const int last = static_cast<int>(items.size()) - 1;
    const int index =
        std::clamp(static_cast<int>(controller.GetParamValue(*id) * static_cast<float>(items.size())), 0, last);
    const int next = std::clamp(index + steps, 0, last);
    controller.SetParam(kHardwareOrigin, *id, static_cast<float>(next) / static_cast<float>(last));
    return items[static_cast<std::size_t>(next)];
}
} // namespace

void BaseController::ChangePartMidiChannel(int part, int steps)
{
    const std::optional<std::string> text =
        StepListParam(*this, mSlots[0].mInstrumentId, part == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel", steps);
    if (text && mOutputHWManager)
        mOutputHWManager->ShowPartChannelText(part, *text);
}

void BaseController::ChangePartOctave(int part, int steps, bool transpose)
{
    const char* name = transpose ? (part == 1 ? "Slot1_Transpose" : "Slot2_Transpose")
                                 : (part == 1 ? "Slot1_TransposeOctave" : "Slot2_TransposeOctave");
    const std::optional<std::string> text = StepListParam(*this, mSlots[0].mInstrumentId, name, steps);
    if (text && mOutputHWManager)
        mOutputHWManager->ShowOctaveOrTranspose(part, *text, transpose, steps);
}

void BaseController::ChangePartRange(int steps)
{
    if (!mOutputHWManager)
        return;
    static constexpr const char* kEdges[] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote", "Slot2_HighNote"};
    const int edge = std::clamp(mOutputHWManager->GetPartRangeEdge(), 0, 3);
    const std::optional<ParamId> id =
        ParameterDescriptors::GetSlotParamIdFromName(mSlots[0].mInstrumentId, 0, kEdges[edge]);
    if (!id)
        return;
    const int note = std::clamp(static_cast<int>(GetParamValue(*id) * 128.0f) + steps, 0, 127);
    SetParam(kHardwareOrigin, *id, (static_cast<float>(note) + 0.5f) / 128.0f);
    mOutputHWManager->ShowPartRangesScreen();
}

void BaseController::ToggleBrowsedPresetLike(bool)
{
    IKeyboardBrowser& browser = RequireBrowser(GetKeyboardBrowser());
    const JuceCorvaneLib::PresetDataId browsed = browser.GetBrowsedPresetId(0);
    if (mOutputHWManager)
        mOutputHWManager->ShowLiked(!browsed.isFavorite, browsed);
}

void BaseController::ValidateFilter(bool pressed)
{
    if (pressed)
        return;
    const FilterInfo entry = RequireBrowser(GetKeyboardBrowser()).ApplyBrowsedFilter();
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowseItem(entry);
}

void BaseController::ValidatePreset(bool pressed)
{
    if (!pressed)
        RequireBrowser(GetKeyboardBrowser()).LoadBrowsedEntry();
}

void BaseController::SelectSlotFromHardware(int slot)
{
    if (mMappingMgr)
        mMappingMgr->ProcessHwEventToSelectSlot(static_cast<uint32_t>(slot), slot);
}

std::optional<ParamId> BaseController::GetMappedParam(ParamId control)
{
    int32_t target = kInvalidParamId;
    if (mMappingMgr && mMappingMgr->GetSingleMappedTarget(control, target) && target != kInvalidParamId)
        return target;
    return std::nullopt;
}

std::string BaseController::GetMappingDisplayName(ParamId control, bool twoPartPreset)
{
    return mMappingMgr ? mMappingMgr->GetParamDisplayName(control, twoPartPreset) : std::string();
}

} // namespace Corvane::WrapperLib
