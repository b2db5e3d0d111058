// The controller's side of the mapping manager: the edit road's mapping step, the first load
// of the mappings at the end of initialisation and the manager as the audio side sees it.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/common/FlagScope.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <exception>

namespace Corvane::WrapperLib
{

IMacroMappings* BaseController::GetMacroMappings()
{
    return mMappingMgr.get();
}

void BaseController::ApplyMappingEdit(int32_t origin, ParamId id, const ParamValue& value)
{
    if (!mMappingMgr)
        return;
    try
    {
        mMappingMgr->OnParamEdited(origin, id, value);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "Mapping reaction to parameter ", id, " failed: ",
                                error.what());
    }
}

void BaseController::LoadInitialMappings()
{
    if (!mMappingMgr)
        return;
    mMappingMgr->mInitialized = true;
    FlagScope quiet(mSuppressPresetModified);
    try
    {
        mMappingMgr->LoadMappingsAfterPresetLoad(0);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("init", CLog::kError, "initialize: loading the mappings: ", error.what());
    }
}

void BaseController::SetParamCacheValue(ParamId id, float value)
{
    if (mProcessDataManager && GetPendingLoadState() != 1)
        mProcessDataManager->SetCachedValue(id, value);
}

} // namespace Corvane::WrapperLib
