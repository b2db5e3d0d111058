#pragma once

// Shared set-up of the description-loader tests: every load uses a fresh file, a fresh
// instrument id and fresh processor names, because the descriptor tables, the processor
// records and the parse-once registry are process-wide and never forget a read.

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::DescriptionTesting
{

using namespace Corvane;
using namespace Corvane::WrapperLib;

/// What loading a description adds to its own parameters: the reserved host parameters, the
/// MIDI CC helper parameters (host side too) and the reserved internal parameters.
inline constexpr size_t kReservedHost = 94;
inline constexpr size_t kMidiCCHelpers = 2080;
inline constexpr size_t kReservedInternal = 63;

/// Gives the process-wide processor records back as they were when it was made: a case that
/// declares processors (or clears the records) leaves none of its own behind, so that a later
/// controller of the same program does not try to load them.
class ProcessorRecordsScope
{
public:
    ProcessorRecordsScope()
    {
        const ProcessorDescriptors& records = ProcessorDescriptors::GetInstance();
        for (size_t i = 0; i < records.GetCount(); ++i)
            mRecords.push_back(records.GetByIndex(i));
    }
    ~ProcessorRecordsScope()
    {
        // A record's id is its position, so adding them again in order gives the same ids.
        ProcessorDescriptors::DestroyInstance();
        for (const ProcessorDescriptor& record : mRecords)
            ProcessorDescriptors::GetInstance().Add(record.mType, record.mName, record.mIsMain);
    }
    ProcessorRecordsScope(const ProcessorRecordsScope&) = delete;
    ProcessorRecordsScope& operator=(const ProcessorRecordsScope&) = delete;

private:
    std::vector<ProcessorDescriptor> mRecords;
};

/// Gives an instrument id an empty table for the life of the scope, then the table it had back:
/// a case that must load into a fixed id (the product's) leaves the table others built alone.
class InstrumentTableScope
{
public:
    explicit InstrumentTableScope(uint32_t instrumentId)
        : mId(instrumentId),
          mSaved(InstrumentParamDescArray::GetInstance().Exchange(instrumentId, std::make_unique<InstrumentParamDesc>()))
    {
    }
    ~InstrumentTableScope() { InstrumentParamDescArray::GetInstance().Exchange(mId, std::move(mSaved)); }
    InstrumentTableScope(const InstrumentTableScope&) = delete;
    InstrumentTableScope& operator=(const InstrumentTableScope&) = delete;

private:
    uint32_t mId;
    std::unique_ptr<InstrumentParamDesc> mSaved;
};

/// A processor every test may name without declaring it (loads with readProcessors false);
/// recorded again when a scope took it away.
inline const std::string& SharedProcessorName()
{
    static const std::string name = "SharedTestProcessor";
    const ProcessorDescriptors& records = ProcessorDescriptors::GetInstance();
    bool recorded = false;
    for (size_t i = 0; i < records.GetCount() && !recorded; ++i)
        recorded = records.GetByIndex(i).mName == name;
    if (!recorded)
        ProcessorDescriptors::GetInstance().Add("x64/shared.so", name, false);
    return name;
}

/// A fresh instrument id per table: the descriptor tables are process-wide and never removed.
inline int32_t NextInstrumentId()
{
    static std::atomic<int32_t> next{5000};
    return next++;
}

inline std::string UniqueProcessorName()
{
    static std::atomic<int> next{0};
    return "proc" + std::to_string(next++);
}

/// Replaces every "@PROC@" by `processor`.
inline std::string WithProcessor(std::string text, const std::string& processor)
{
    for (size_t at = text.find("@PROC@"); at != std::string::npos;
         at = text.find("@PROC@", at + processor.size()))
        text.replace(at, 6, processor);
    return text;
}

/// The two parameters a description that reads processors must declare.
inline constexpr const char* kMandatoryVst =
    "<param name=\"VST3_CtrlAllNotesOff\"/><param name=\"VST3_CtrlAllSoundsOff\"/>";

/// A whole description: one processor "@PROC@", the given root content, host and internal
/// parameters.
inline std::string Description(const std::string& vst, const std::string& internal = {},
                               const std::string& rootContent = {}, const std::string& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.2.3\" " + rootAttributes +
           ">\n<processor instance=\"@PROC@\" libname=\"engine\" libpath=\"x\" libpath64=\"x64\"/>\n" +
           rootContent + "\n<vst>" + kMandatoryVst + vst + "</vst>\n<internal>" + internal +
           "</internal>\n</rootnode>\n";
}

struct LoadResult
{
    int mState = 0;
    std::string mError;
    InstrumentParamDesc* mTable = nullptr;
    std::string mProcessor;
    std::string mPath;

    bool Loaded() const { return mState == MultiThreadLoader::kLoaded; }
    /// The descriptor of a parameter name (fails the test when it is missing).
    const ParamDescriptor& Param(const std::string& name) const
    {
        const std::optional<ParamId> id = mTable->GetParamIdxFromName(name);
        if (!id)
        {
            ADD_FAILURE() << "no parameter " << name;
            return mTable->GetDefaultDescriptor();
        }
        return mTable->GetDescriptor(*id);
    }
    bool Has(const std::string& name) const { return mTable->GetParamIdxFromName(name).has_value(); }
};

class DescriptionTest : public ::testing::Test
{
protected:
    /// Writes `text` (with "@PROC@" replaced by a new processor name) as a new file and loads it.
    LoadResult Load(const std::string& text, bool readProcessors = true, const std::string& fileName = {})
    {
        const std::string processor = UniqueProcessorName();
        const std::string name =
            fileName.empty() ? "description" + std::to_string(mFileCounter++) + ".xml" : fileName;
        const std::string path = mTree.Touch(name, WithProcessor(text, processor));
        LoadResult result = LoadPath(path, readProcessors);
        result.mProcessor = processor;
        return result;
    }

    LoadResult LoadPath(const std::string& path, bool readProcessors = true)
    {
        LoadResult result;
        const int32_t instrument = NextInstrumentId();
        ContentLoader loader(instrument, readProcessors, {});
        std::string argument = "argument";
        result.mState = loader.Load(path, &argument);
        result.mError = loader.GetErrorMessage();
        result.mTable = &InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(instrument));
        result.mPath = path;
        return result;
    }

    /// A file in the test's folder (for includes).
    std::string Write(const std::string& relative, const std::string& text)
    {
        return mTree.Touch(relative, text);
    }

    ProcessorRecordsScope mProcessorRecords;
    TempTree mTree;
    int mFileCounter = 0;
};

/// True when the whole error is `message` thrown by the content loader, at any line.
inline ::testing::AssertionResult IsLoaderError(const std::string& error, const std::string& message)
{
    std::string location;
    if (CExceptionCheckDetail::Split(error, message, location) &&
        location == "wrapperlib/src/CorvaneProcessor/ContentLoader")
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error was: " << error << "\nexpected: " << message
                                         << "(wrapperlib/src/CorvaneProcessor/ContentLoader:<line>)";
}

} // namespace Corvane::WrapperLib::DescriptionTesting
