#include "processor/engine/OrroStateUpdateGuard.h"

namespace Corvane::Processor
{

void OrroStateUpdateGuard::BeginUpdate() noexcept
{
    mStartTick = mTicks;
    mPending = true;
    mUpdating = true;
}

bool OrroStateUpdateGuard::Poll() noexcept
{
    if (!mPending)
    {
        mUpdating = false;
        return false;
    }
    if (mTicks >= mStartTick && mTicks - mStartTick < mThreshold)
    {
        mUpdating = true; // the engine is not asked during the first 100 ms
        return true;
    }
    return AskEngine();
}

bool OrroStateUpdateGuard::Settle() noexcept
{
    if (!mPending)
    {
        mUpdating = false;
        return false;
    }
    return AskEngine();
}

bool OrroStateUpdateGuard::AskEngine() noexcept
{
    if (mBinding != nullptr)
    {
        if (!mBinding->HasEntryPoint())
            mUpdating = false; // no engine to wait for
        else
        {
            orro::StateStatus status;
            orro::EngineCommand record;
            record.ptr0 = &status;
            mBinding->Send(orro::kCmdPollState, &record);
            mUpdating = status.applied != 1;
        }
    }
    if (!mUpdating)
        mPending = false;
    return mUpdating;
}

} // namespace Corvane::Processor
