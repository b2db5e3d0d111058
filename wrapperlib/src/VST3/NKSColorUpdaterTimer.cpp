#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <exception>

namespace Corvane::WrapperLib
{

void NKSColorUpdaterTimer::timerCallback()
{
    stopTimer();
    try
    {
        Refresh();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("internal", CLog::kError, "NKS colour refresh failed: ", e.what());
    }
}

void NKSColorUpdaterTimer::Refresh()
{
    if (mController != nullptr)
        mController->UpdateKeyColours(-1);
}

} // namespace Corvane::WrapperLib
