/*
 * Collects processor records in a vector that only grows, and looks them up by name or position; a
 * failed lookup gives the default record, so callers must test for its empty name or id -1.
 */
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/log/CLog.h"

namespace Corvane
{

bool ProcessorDescriptors::Add(const std::string& type, const std::string& name, bool isMain)
{
    if (type.empty() || name.empty())
    {
        CLOG("description", CLog::kError, "empty id or type of descriptor");
        return false;
    }
    ProcessorDescriptor descriptor;
    descriptor.mType = type;
    descriptor.mName = name;
    // The size before the push, so ids run 0, 1, 2 and match the positions.
    descriptor.mId = static_cast<int32_t>(mDescriptors.size());
    descriptor.mIsMain = isMain;
    mDescriptors.push_back(std::move(descriptor));
    return true;
}

const ProcessorDescriptor& ProcessorDescriptors::Find(std::string_view name) const
{
    // Add accepts a repeated name; the first record then wins.
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mName == name)
            return descriptor;
    CLOG("description", CLog::kError, "ProcessorDescriptors: processor not found: ", name);
    return mDefault;
}

const ProcessorDescriptor& ProcessorDescriptors::GetByIndex(size_t position) const
{
    // The reference points into the vector, so a later Add may invalidate it.
    if (position < mDescriptors.size())
        return mDescriptors[position];
    CLOG("description", CLog::kError, "parameter not found");
    return mDefault;
}

std::string ProcessorDescriptors::Dump() const
{
    std::string text;
    for (size_t i = 0; i < mDescriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = mDescriptors[i];
        text += "ProcessorDescriptor idx" + std::to_string(i) + " Type:" + descriptor.mType +
                " Name:" + descriptor.mName + " Id:" + std::to_string(descriptor.mId) + "\n";
    }
    return text;
}

} // namespace Corvane
