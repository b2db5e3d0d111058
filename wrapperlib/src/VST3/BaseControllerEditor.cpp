// The host's editor: the view created around the GUI root, the notifications of its SDK part and
// the rebuild it asks for. Message thread only; nothing here lets an exception reach the host.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/AAXDevazBaseView.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <string>

namespace Corvane::WrapperLib
{
namespace
{
using JuceCorvaneLib::DeclarativeUI::SmartComponent;


/// The host type code as "PluginHostType" holds it: one 47th per code.
constexpr float kHostTypeStep = 0.021276595f;

/// Set until the first editor of the process was made.
std::atomic<bool> gFirstCreateView{true};
/// Taken when the module is loaded.
const std::chrono::steady_clock::time_point gModuleLoaded = std::chrono::steady_clock::now();

void Log(const char* category, int level, const std::string& text)
{
    CLog::GetInstance().Log(category, level, text);
}
} // namespace

void BaseController::AttachViewComp()
{
    if (mPlugView == nullptr || !mViewComp)
        return;
    if (DevazUIBuilder* builder = GetMainUIBuilder())
    {
        mPlugView->SetBuilder(builder);
        builder->SetBaseView(mPlugView);
    }
    mPlugView->SetViewComp(mViewComp.get());
    mViewComp->SetBaseView(mPlugView);
    // A rebuilt GUI has a new root: the AAX view listens to whichever root it shows.
    if (auto* aaxView = dynamic_cast<AAXDevazBaseView*>(mPlugView))
        aaxView->ListenToMouseOf(*mViewComp);
}

void BaseController::ChooseEditorResolution()
{
    DevazUIBuilder* builder = GetMainUIBuilder();
    if (builder == nullptr)
        return;
    for (const auto& [name, value] : mSlots[0].mPreferences.mParamValues)
        if (name == "GUI Size")
        {
            if (const std::optional<ParamId> id = GetHelperParamId(kHelperGuiSize, 0))
            {
                SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(value));
                ApplyGuiSize(*id);
                return;
            }
            break;
        }
    // The display that holds the root, its user area less the window frame (whose sizes are 0
    // on this platform), at the display's scale.
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const SmartComponent* root = builder->GetRootComponent();
    const juce::Displays::Display* display =
        root != nullptr ? displays.getDisplayForRect(root->getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;
    constexpr int kPaddedBorder = 0;
    constexpr int kCaptionHeight = 0;
    const juce::Rectangle<int> area = display->userArea;
    builder->FitResolutionToArea(area.getWidth(), area.getHeight() - 2 * kPaddedBorder - kCaptionHeight,
                                 static_cast<float>(display->scale));
}

void BaseController::ApplyGuiSize(ParamId id)
{
    DevazUIBuilder* builder = GetMainUIBuilder();
    if (builder == nullptr)
        return;
    // The size parameter's items are the resolutions' names.
    const auto& items = GetParamDescriptor(id).GetItemList().texts;
    const int item = ItemIndexOfParam(id);
    if (item >= 0 && static_cast<size_t>(item) < items.size())
        builder->SetResolution(items[static_cast<size_t>(item)]);
}

Steinberg::tresult PLUGIN_API BaseController::setKnobMode(Steinberg::Vst::KnobMode)
{
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API BaseController::openHelp(Steinberg::TBool)
{
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API BaseController::openAboutBox(Steinberg::TBool onlyCheck)
{
    if (!onlyCheck)
    {
        const platform::vst3::HostCallLock lock;
        if (lock.LockWasGained() && mPlugView != nullptr)
            mPlugView->OpenAboutBox();
    }
    return Steinberg::kResultTrue;
}

Steinberg::IPlugView* PLUGIN_API BaseController::createView(Steinberg::FIDString name)
{
    try
    {
        const platform::vst3::HostCallLock lock;
        if (name == nullptr || std::strcmp(name, Steinberg::Vst::ViewType::kEditor) != 0)
            return nullptr;
        const JuceCorvaneLib::ScopedTimer timing("BaseController::createView", GetPerformanceManager(), CLog::kNotice);
        // However the call ends, no slot stays marked as building its GUI.
        struct BuildingReset
        {
            BaseController& mController;
            ~BuildingReset()
            {
                if (!mController.IsGuiBusy())
                    return;
                mController.SetGuiBuilding(false);
                for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
                    mController.GetSlotInfo(slot).mGuiBuilding = false;
            }
        } reset{*this};
        SetGuiBuilding(true);
        Log("init", CLog::kDebug, "createView in");
        DevazBaseView* view = nullptr;
        try
        {
            bool built = true;
            if (!mViewComp || GetMainUIBuilder() == nullptr)
                built = BuildGui(false);
            const Steinberg::ViewRect size(0, 0, mViewComp->getWidth(), mViewComp->getHeight());
            if (IsAAXHost())
            {
                auto* aaxView = new AAXDevazBaseView(this, &size, GetMainUIBuilder(), mViewComp.get(), built);
                aaxView->SetAAXHost(nullptr);
                view = aaxView;
            }
            else
                view = new DevazBaseView(this, &size, GetMainUIBuilder(), mViewComp.get(), built);
            mPlugView = view;
            // The view marks the controller as building its GUI for the rebuild.
            view->SetGuiRebuilder([this](DevazBaseView&) {
                ReleaseSlotEditors();
                return BuildGui(false);
            });
            AttachViewComp();
            ChooseEditorResolution();
            NotifyParamsOfSlot(0, 2, {});
            mViewComp->AttachToParentRenderState();
            RunPendingEditorTasks();
            if (mHostNks)
            {
                mNksColorTimer = std::make_unique<NKSColorUpdaterTimer>(this);
                mNksColorTimer->Start();
            }
        }
        catch (const std::exception& error)
        {
            Log("internal", CLog::kError, std::string("exception caught when creating view :") + error.what());
        }
        catch (...)
        {
            Log("internal", CLog::kError, "non std exception caught when creating view");
        }

        Steinberg::IPlugView* answer = nullptr;
        if (mPlugView != nullptr)
        {
            Log("init", CLog::kDebug, "createView out");
            SetGuiBuilding(false);
            try
            {
                ShowUnsupportedSampleRatePopup();
            }
            catch (const std::exception& error)
            {
                Log("gui", CLog::kError, error.what());
            }
            if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedPluginHostType, 0))
                SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(static_cast<float>(GetHostType()) * kHostTypeStep));
            if (gFirstCreateView.exchange(false))
            {
                const float seconds = static_cast<float>(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - gModuleLoaded).count());
                CLog::GetInstance().Log("performance", CLog::kInfo, "First CreateView finished : ", seconds, " s");
                if (JuceCorvaneLib::Performance::IPerformanceManager* performance = GetPerformanceManager())
                    performance->SetNamedValue("First CreateView finished", "s", seconds);
            }
            answer = mPlugView;
        }
        else
            Log("gui", CLog::kError, "gui not loaded");
        return answer;
    }
    catch (const std::exception& error)
    {
        Log("internal", CLog::kError, std::string("exception caught when creating view :") + error.what());
    }
    catch (...)
    {
        Log("internal", CLog::kError, "non std exception caught when creating view");
    }
    return nullptr;
}

void BaseController::editorAttached(Steinberg::Vst::EditorView* /*view*/)
{
    try
    {
        Log("init", CLog::kDebug, "editorAttached");
        SetGuiVisible(true);
    }
    catch (const std::exception& error)
    {
        Log("gui", CLog::kError, std::string("editorAttached: ") + error.what());
    }
    catch (...)
    {
        Log("gui", CLog::kError, "editorAttached failed");
    }
}

void BaseController::editorRemoved(Steinberg::Vst::EditorView* /*view*/)
{
    try
    {
        Log("exit", CLog::kDebug, "editorRemoved");
        mMessageListener->stopTimer(BaseControllerMessageListener::kFocusTimer);
        SetGuiVisible(false);
    }
    catch (const std::exception& error)
    {
        Log("gui", CLog::kError, std::string("editorRemoved: ") + error.what());
    }
    catch (...)
    {
        Log("gui", CLog::kError, "editorRemoved failed");
    }
}

void BaseController::editorDestroyed(Steinberg::Vst::EditorView* view)
{
    try
    {
        Log("exit", CLog::kDebug, "editorDestroyed in");
        if (view == nullptr)
            Log("gui", CLog::kError, "inView is null");
        if (mPlugView != nullptr)
        {
            if (view == nullptr)
                Log("gui", CLog::kWarning, "mPlugView != null but inView == null -> we delete mPlugView anyway");
            mPlugView = nullptr;
            mMessageListener->stopTimer(BaseControllerMessageListener::kFocusTimer);
            if (DevazUIBuilder* builder = GetMainUIBuilder())
                builder->SetBaseView(nullptr);
            if (mViewComp)
                mViewComp->SetBaseView(nullptr);
            Log("exit", CLog::kDebug, "editorDestroyed out");
        }
        else if (view != nullptr && view == mDetachedPlugView)
        {
            mDetachedPlugView = nullptr;
            Log("exit", CLog::kDebug, "editorDestroyed out (detached by terminate)");
        }
        else
            Log("gui", CLog::kError, "mPlugView already destroyed and null");
    }
    catch (const std::exception& error)
    {
        Log("gui", CLog::kError, std::string("editorDestroyed: ") + error.what());
    }
    catch (...)
    {
        Log("gui", CLog::kError, "editorDestroyed failed");
    }
}

bool BaseController::RebuildGui()
{
    // The view marks the controller as building its GUI for the rebuild.
    return mPlugView != nullptr && mPlugView->RebuildGui();
}

} // namespace Corvane::WrapperLib
