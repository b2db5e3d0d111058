/*
 * Gives each descriptor its identifier from the current size of the host or internal list, so the
 * order of the InsertDescriptor calls and the section set before them fix the ids.
 */
#include "wrapperlib/src/Params/ParametersParsingHelper.h"

#include "basictools/common/CException.h"

namespace Corvane
{

namespace
{
// Passed to CException as the line, so the message stays the same when the code moves.
constexpr int kLineAutomatableAfterNonAutomatable = 315;
} // namespace

ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc& table, std::string mainProcessorName)
    : mTable(table), mMainProcessorName(std::move(mainProcessorName))
{
}

ParamId ParametersParsingHelper::InsertDescriptor(ParamDescriptor descriptor)
{
    if (descriptor.mDisplayName.empty())
        descriptor.mDisplayName = descriptor.mName;

    ParamId id;
    if (mSection == Section::kHost)
    {
        // Hosts expect the automatable parameters first, in one block.
        const bool automatable = (descriptor.mHostFlags & HostFlags::kAutomatable) != 0;
        if (automatable && mNonAutomatableInserted)
            throw CException("Parameter " + descriptor.mName +
                                 " can't be automatable because the previous parameter  is non automatable.",
                             kDescriptionReaderSource, kLineAutomatableAfterNonAutomatable);
        // Taken before the insertion makes the list longer: with three host parameters present,
        // the next id is 3.
        id = static_cast<ParamId>(mTable.GetNbVstParams());
        mTable.AddDescriptor(std::move(descriptor), id);
        // Once set it stays set, and a throwing AddDescriptor leaves it unchanged.
        mNonAutomatableInserted = mNonAutomatableInserted || !automatable;
    }
    else
    {
        // Internal parameters count separately: with two present, the next has index 2 plus the
        // internal bit.
        id = MakeParamId(0, static_cast<uint32_t>(mTable.GetNbInternalParams()), true);
        mTable.AddDescriptor(std::move(descriptor), id);
    }
    return id;
}

} // namespace Corvane
