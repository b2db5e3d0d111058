// The controller and the maker's standalone application (its listener's catch-up and its
// messages), the preview mode and the store packs as this product runs them.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/SlotInfo.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "wrapperlib/src/GUI/DevazViewComp.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstring>
#include <map>
#include <span>
#include <filesystem>
#include <optional>

namespace Corvane::WrapperLib
{
namespace
{
/// Longest device name read from a message without a size.
constexpr size_t kMaxNameBytes = 4096;

/// The zero-terminated name of a device message, never read past its size.
std::string NameOf(const void* data, uint64_t size)
{
    if (data == nullptr)
        return {};
    const auto* text = static_cast<const char*>(data);
    const size_t limit = size != 0 ? static_cast<size_t>(std::min<uint64_t>(size, kMaxNameBytes)) : kMaxNameBytes;
    return std::string(text, strnlen(text, limit));
}
} // namespace

void BaseController::SetHostListener(IStandaloneHostListener* listener)
{
    StandaloneHostNotifier::SetHostListener(listener);

    if (const OutputMidiManager* manager = mOutputMidiManager.get())
    {
        for (const std::string& name : manager->GetExcludedMidiInputs())
            SendExcludedMidiInput(name);
        for (const std::string& name : manager->GetExcludedMidiOutputs())
            SendExcludedMidiOutput(name);
        if (manager->GetEnableMidiOutput())
        {
            const int32_t one = 1;
            Notify(4, &one, sizeof(one));
        }
        const bool allInputs = manager->GetOpenAllInputs();
        const bool allOutputs = manager->GetOpenAllOutputs();
        if (allInputs || allOutputs)
            SendOpenAllPorts(allInputs ? 1 : 0, allOutputs ? 1 : 0);
        if (!allInputs)
        {
            if (!manager->GetMidiInputs().empty())
            {
                for (const std::string& name : manager->GetMidiInputs())
                    SendMidiInputName(name);
            }
            else
            {
                // The current controller's two port names: those its settings chose, else the
                // first entries of its definition's input and output lists.
                std::string first = manager->GetInputPortName();
                std::string second = manager->GetOutputPortName();
                for (const ControllerDefinition& definition : mOutputMidiManager->GetControllers())
                {
                    if (definition.mName != manager->GetCurrentControllerName())
                        continue;
                    if (first.empty() && !definition.mInputNames.empty())
                        first = definition.mInputNames[0];
                    if (second.empty() && !definition.mOutputNames.empty())
                        second = definition.mOutputNames[0];
                    break;
                }
                if (!first.empty())
                {
                    SendMidiInputName(first);
                    if (!second.empty() && second != first)
                        SendMidiInputName(second);
                }
            }
        }
        if (!allOutputs)
            for (const std::string& name : manager->GetMidiOutputs())
                SendMidiOutputName(name);
    }

    std::vector<uint32_t>& pending = PendingValues();
    if (GetHostListener() != nullptr)
        SendValues(pending);
    pending.clear();

    NotifySampleRateRange(mMinSampleRate, mMaxSampleRate);
}

namespace
{
/// The first component of that name below `root`, depth first; null when there is none.
juce::Component* FindNamedComponent(juce::Component& root, const juce::String& name)
{
    for (juce::Component* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (juce::Component* found = FindNamedComponent(*child, name))
            return found;
    }
    return nullptr;
}
} // namespace

void BaseController::OnStandaloneHostMessage(int32_t type, const void* data, uint64_t size)
{
    try
    {
        switch (type)
        {
        case 0: // a MIDI input device was connected
        {
            const std::string name = NameOf(data, size);
            if (name.empty() || !mOutputMidiManager || !mOutputMidiManager->SelectControllerForInputPort(name))
                return;
            const std::optional<ParamId> id = GetReservedInternalParamId(kReservedMidiController, 0);
            if (!id)
                return;
            const std::string& current = mOutputMidiManager->GetCurrentControllerName();
            if (current.empty())
            {
                SetParam(OriginCode(EditOrigin::kHost), *id, 0.0f);
                return;
            }
            const ParamDescriptor& descriptor = GetParamDescriptor(*id);
            if (descriptor.mItemList == nullptr)
                return;
            const std::vector<std::string>& items = descriptor.mItemList->texts;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] == current)
                {
                    const float x = items.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(items.size() - 1);
                    SetParam(OriginCode(EditOrigin::kHost), *id, x);
                    return;
                }
            return;
        }
        case 1: // a MIDI device was removed
        {
            const std::string name = NameOf(data, size);
            if (!name.empty() && mOutputMidiManager)
                mOutputMidiManager->ReleaseController(name);
            return;
        }
        case 2: // console request
            OnStandaloneConsoleRequest();
            return;
        case 3: // tempo {float bpm, byte external sync}
        {
            if (data == nullptr || size < sizeof(float) + 1)
                return;
            float tempo = 0.0f;
            std::memcpy(&tempo, data, sizeof(tempo));
            const uint8_t sync = static_cast<const uint8_t*>(data)[sizeof(float)];
            if (const std::optional<ParamId> id = GetHelperParamId(kHelperStandaloneTempo, 0))
            {
                const float x = GetParamDescriptor(*id).mMapping.ToNormalized(tempo);
                if (x != GetParamValue(*id))
                    SetParam(OriginCode(EditOrigin::kHost), *id, x);
            }
            if (const std::optional<ParamId> id = GetHelperParamId(kHelperStandaloneTempoExternalSync, 0))
            {
                const float y = sync != 0 ? 1.0f : 0.0f;
                if (y != GetParamValue(*id))
                    SetParam(OriginCode(EditOrigin::kHost), *id, y);
            }
            return;
        }
        case 4: // focus to the first-start popup
            if (mPlugView != nullptr && mViewComp)
                if (juce::Component* popup = FindNamedComponent(*mViewComp, "First Start MessagePopup");
                    popup != nullptr && popup->isShowing())
                    popup->grabKeyboardFocus();
            return;
        default:
            return;
        }
    }
    catch (const std::exception& error)
    {
        LogError("standalone", std::string("OnStandaloneHostMessage: ") + error.what());
    }
    catch (...)
    {
        LogError("standalone", "OnStandaloneHostMessage: unknown error");
    }
}

void BaseController::OnPreviewModeChanged()
{
    try
    {
        const auto messageThreadSteps = [this] {
            UpdatePurchasablePacks(false, true);
            if (mPresetManager != nullptr)
                mPresetManager->NotifyListeners(1);
            // A previewed sound is no part set-up of the user's: the part views go.
            if (IsPreviewMode())
                ReleaseSlotEditors();
        };
        const bool onMessageThread = platform::vst3::IsMessageThreadOrLockHolder();
        if (onMessageThread)
        {
            messageThreadSteps();
        }
        else
        {
            JuceCorvaneLib::PostWhileAlive(mAliveToken, messageThreadSteps);
        }
        if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedPreviewMode, 0))
        {
            SetParam(OriginCode(EditOrigin::kEdit), *id, IsPreviewMode() ? 1.0f : 0.0f); // posted when off the message thread
        }
    }
    catch (const std::exception& error)
    {
        LogError("standalone", std::string("OnPreviewModeChanged: ") + error.what());
    }
    catch (...)
    {
        LogError("standalone", "OnPreviewModeChanged: unknown error");
    }
}

bool BaseController::UpdatePurchasablePacks(bool refresh, bool notify)
{
    JuceCorvaneLib::PresetBrowserController* browser = mBrowserController;
    if (mPresetManager == nullptr || browser == nullptr || browser->IsBackgroundPopulationRunning())
        return false;
    // Never in this product: its hook answers false, so its browser is no store.
    auto* store = dynamic_cast<JuceCorvaneLib::SoundStoreController*>(browser);
    if (store != nullptr && UsesSoundStore() && refresh)
    {
        const JuceCorvaneLib::ScopedTimer timing("UpdatePurchasablePacks", GetPerformanceManager());
        CLog::GetInstance().Log("internal", 2, "Loading Purchasable Content into Sound Store Controller");
        store->UpdatePurchasablePacks(JuceCorvaneLib::BuildPurchasablePacks(
            store->CopyCatalogue(), JuceCorvaneLib::kStoreKey, &BaseController::InstrumentNameOfProductId,
            [store](int32_t id) { return store->GetPackPresetNames(id); }));
    }
    if (notify)
        browser->RefreshResults(true, true);
    browser->NotifyBrowserUpdated();
    return true;
}

void BaseController::UsePackSampleFolders()
{
    auto* store = dynamic_cast<JuceCorvaneLib::SoundStoreController*>(mBrowserController);
    if (store == nullptr)
        return;
    const std::string pack = store->GetPackName(store->GetCurrentPack().mProductId);
    // The store refuses a pack name that is no single path component (logged there).
    const std::optional<std::filesystem::path> download = pack.empty() ? std::nullopt : store->DownloadFolder(pack);
    if (!download)
        return;
    for (SlotInfo& slot : mSlots)
    {
        if (!slot.mSamplesManager)
            continue;
        // An instrument without a name would make "/Samples/" an absolute path.
        const std::string name = JuceCorvaneLib::GetInstrumentName(slot.mSamplesManager->GetInstrumentIndex(), true);
        if (!name.empty())
            slot.mSamplesManager->SetPackSamplesFolder(*download / std::filesystem::u8path(name + "/Samples/"));
    }
}

void BaseController::RequestStoreCatalogue()
{
    auto* store = dynamic_cast<JuceCorvaneLib::SoundStoreController*>(mBrowserController);
    if (store == nullptr || !UsesSoundStore())
        return;
    if (store->RequestCatalogue())
        PostParamMessage(PostMessageToMessageQueue::kUpdatePurchasablePacks, 0, 0.0f);
}

void BaseController::PlayDemoSong(const std::string& url)
{
    if (mPreviewStreamer)
        mPreviewStreamer->SetUrl(url);
}

void BaseController::SetPreviewPlaying(bool play)
{
    if (!mPreviewStreamer)
        return;
    if (play && mMessageListener)
        mMessageListener->startTimer(BaseControllerMessageListener::kPreviewTimer, 50);
    mPreviewStreamer->SetPlaying(play);
}

bool BaseController::ReleasePreview()
{
    if (!mPreviewStreamer)
        return false;
    mPreviewStreamer->ReleaseFinished();
    return mPreviewStreamer->HasActiveSource();
}

std::map<int32_t, std::string> BaseController::MakeProductNameMap(std::span<const int32_t> productIds)
{
    std::map<int32_t, std::string> names;
    for (uint32_t index = 1; index < productIds.size() && index < JuceCorvaneLib::kInstrumentCount; ++index)
        if (productIds[index] != 0) // 0: the instrument is no store product
            names[productIds[index]] = std::string(JuceCorvaneLib::GetInstrumentInfo(index).name);
    return names;
}

std::string BaseController::InstrumentNameOfProductId(int32_t productId)
{
    // The store product id of each instrument, by instrument index; none is sold through the
    // store in this product.
    static constexpr std::array<int32_t, JuceCorvaneLib::kInstrumentCount> kStoreProductIds{};
    static const std::map<int32_t, std::string> names = MakeProductNameMap(kStoreProductIds);
    const auto found = names.find(productId);
    return found != names.end() ? found->second : std::string();
}

} // namespace Corvane::WrapperLib
