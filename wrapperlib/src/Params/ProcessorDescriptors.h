#pragma once

#include "basictools/common/Singleton.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{

/// The process-wide list of the processor instances that the instrument descriptions name, in
/// registration order (a record's id is its position). Filled by the description loader while
/// it reads the processor nodes, read afterwards. Failed lookups give a default record whose
/// name is empty and id -1.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    /// Appends a record; an empty type or name is refused (logged, false).
    bool Add(const std::string& type, const std::string& name, bool isMain);
    /// The record of that instance name (exact), else the default record (logged).
    const ProcessorDescriptor& Find(std::string_view name) const;
    /// The record at a position, else the default record (logged).
    const ProcessorDescriptor& GetByIndex(size_t position) const;
    size_t GetCount() const noexcept { return mDescriptors.size(); }
    /// "ProcessorDescriptor idx<i> Type:<type> Name:<name> Id:<id>", one line per record.
    std::string Dump() const;

private:
    friend class CSingleton<ProcessorDescriptors>;
    ProcessorDescriptors() = default;
    ~ProcessorDescriptors() = default;

    std::vector<ProcessorDescriptor> mDescriptors;
    ProcessorDescriptor mDefault;
};

} // namespace Corvane
