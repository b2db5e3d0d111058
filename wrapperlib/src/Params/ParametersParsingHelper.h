#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <string>

namespace Corvane
{

/// The source that every error of reading an instrument description names, whichever file of
/// the reader throws it, so that messages read the same in every build.
inline constexpr const char* kDescriptionReaderSource = "wrapperlib/src/CorvaneProcessor/ContentLoader";

/// Inserts finished descriptors into an instrument's table while the description's parameter
/// sections are read: identifiers follow the order of insertion in the current section, and
/// in the host section every automatable parameter must come before the others.
class ParametersParsingHelper
{
public:
    enum class Section
    {
        kHost,
        kInternal
    };

    explicit ParametersParsingHelper(InstrumentParamDesc& table, std::string mainProcessorName = {});

    /// Moves the descriptor into the table: an empty display name becomes the name; the
    /// identifier is the current list size (bit 31 set in the internal section). An automatable
    /// host parameter after a non-automatable one throws CException; a duplicate name throws
    /// the table's duplicate-name error. Returns the identifier.
    ParamId InsertDescriptor(ParamDescriptor descriptor);

    void SetSection(Section section) noexcept { mSection = section; }
    Section GetSection() const noexcept { return mSection; }
    InstrumentParamDesc& GetTable() noexcept { return mTable; }
    const std::string& GetMainProcessorName() const noexcept { return mMainProcessorName; }
    void SetMainProcessorName(std::string name) { mMainProcessorName = std::move(name); }

private:
    InstrumentParamDesc& mTable;
    std::string mMainProcessorName;
    Section mSection = Section::kHost;
    bool mNonAutomatableInserted = false;
};

} // namespace Corvane
