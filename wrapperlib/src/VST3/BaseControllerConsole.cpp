// The controller's remote console, made when the standalone application asks for it.

#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Remote/RemoteController.h"

namespace Corvane::WrapperLib
{
namespace
{
/// The console's server name (one console per process answers on it).
constexpr const char* kConsoleServerName = "Tessaro3.control";
} // namespace

void BaseController::RemoteConsoleDeleter::operator()(RemoteController* console) const noexcept
{
    delete console;
}

void BaseController::CreateRemoteConsole()
{
    RemoteControllerLinks links;
    links.params = this;
    links.standalone = this;
    links.mappings = mMappingMgr.get();
    links.productInstrumentId = kProductInstrumentId;
    // The previous console gives up the server name before the new one takes it.
    mRemoteConsole.reset();
    mRemoteConsole.reset(new RemoteController(links, kConsoleServerName));
}

} // namespace Corvane::WrapperLib
