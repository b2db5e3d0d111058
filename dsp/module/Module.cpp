/*
 * Drives a module through set-up, restart and single blocks; the first two raise the needs-update
 * flag and a processed block lowers it.
 */
#include "dsp/module/Module.h"

namespace Corvane::dsp
{

Module::Module(std::string name, uint32_t nbInputs, uint32_t nbOutputs)
    : mName(std::move(name)), mNbInputs(nbInputs), mNbOutputs(nbOutputs)
{
}

Module::~Module() = default;

void Module::Initialize(float sampleRate, uint32_t blockSize)
{
    // Set-up comes first so that UpdateParameters can work from the new rate and block size.
    SetUp(sampleRate, blockSize);
    UpdateParameters(true);
    mNeedsUpdate = true;
}

void Module::Restart(bool markDirty)
{
    UpdateParameters(markDirty);
    mNeedsUpdate = true;
}

void Module::AppendNamePrefix(ParamNameBuffer& buffer) const noexcept
{
    if (!mName.empty())
    {
        buffer.Append(mName);
        buffer.Append("_");
    }
}

bool RunModule(Module& child, ModuleProcessData& childData)
{
    if (!child.PrepareBlock(childData))
        return false;
    // PrepareBlock has already run here, so its effects remain even when the block is refused.
    if (childData.nbInputs > child.GetNbInputs() || childData.nbOutputs > child.GetNbOutputs())
        return false;
    child.Process(childData);
    child.SetNeedsUpdate(false);
    child.SetAllParamsDirty(false);
    return true;
}

} // namespace Corvane::dsp
