// The remote console of the controller: made when the maker's standalone application asks for
// it, gone with terminate or the controller; plug-in hosts never get one.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <juce_events/juce_events.h>

namespace Corvane::WrapperLib
{
namespace
{
const std::string kConsoleServerName = std::string(JuceCorvaneLib::kProductInstrumentName) + ".control";
} // namespace

void BaseController::RemoteControllerDeleter::operator()(RemoteController* console) const noexcept
{
    delete console;
}

BaseController::RemoteControllerPtr BaseController::CreateRemoteController()
{
    RemoteControllerLinks links;
    links.params = this;
    links.standalone = this;
    links.mappings = mMappingMgr.get();
    links.perf = GetPerformanceManager();
    links.productInstrumentId = mProductInstrumentId;
    links.browser = [this] { return mBrowserController; };
    links.processors = [this] { return mPlugInsManager.get(); };
    links.engineCache = [this]() -> const EngineCache* { return mSlots[0].mEngineCache.get(); };
    links.gui = [this]() -> JuceCorvaneLib::DeclarativeUI::UIBuilder* { return GetMainUIBuilder(); };
    links.view = [this]() -> JuceCorvaneLib::DeclarativeUI::ViewComp* { return mViewComp.get(); };
    return RemoteControllerPtr(new RemoteController(links, kConsoleServerName));
}

void BaseController::OnStandaloneConsoleRequest()
{
    if (!IsStandaloneHost())
    {
        CLog::GetInstance().Log("vesk", CLog::kNotice, "Console request ignored outside the standalone host");
        return;
    }
    // The old console gives up its socket before the new one claims the name.
    DestroyRemoteController();
    mRemoteController = CreateRemoteController();
}

void BaseController::DestroyRemoteController() noexcept
{
    mRemoteController.reset();
}

void BaseController::ClearRemoteParamNameCache(uint32_t slot)
{
    if (platform::vst3::IsMessageThreadOrLockHolder())
    {
        if (mRemoteController)
            mRemoteController->ClearParamNameCache(slot);
        return;
    }
    // The preset loader's thread: the console belongs to the message thread.
    JuceCorvaneLib::PostWhileAlive(mAliveToken, [this, slot] {
        if (mRemoteController)
            mRemoteController->ClearParamNameCache(slot);
    });
}

} // namespace Corvane::WrapperLib
