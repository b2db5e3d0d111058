#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The bits that one variable of a bit pattern covers: lowest .. end - 1.
struct BitRange
{
    uint64_t mLowest = 0;
    uint64_t mEnd = 0;
};

/// A pattern over the item index of a discrete parameter: fixed bits that must match, ignored
/// bits, and named groups of adjacent bits (variables).
struct BitPattern
{
    uint32_t mFixedBits = 0;
    uint32_t mFixedMask = 0;
    std::map<char, BitRange> mVariables;

    bool Matches(uint32_t index) const noexcept { return (index & mFixedMask) == mFixedBits; }
};

/// One "case" of a splitter: when the source index matches the pattern, the destination takes
/// the value of the expression (or the inverse of its own value for "INV").
struct SplitCase
{
    ParamId mDestination = kInvalidParamId;
    std::string mValueExpression;
    BitPattern mPattern;
    bool mMerge = false; ///< a change of the destination is written back into the source
};

/// The action of a "param_splitter" element: treats the item index of a discrete source
/// parameter as a bit field whose cases set other parameters; merge cases also write a
/// destination's item index back into the source's bits. Message thread only.
class ParamSplitter : public IParamAction
{
public:
    static constexpr size_t kMaxPatternLength = 32;

    /// Configuration errors throw CException with a "[param_splitter] " text.
    static std::unique_ptr<ParamSplitter> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                 IParamManager& controller, const SShared& constants);

    /// One character per bit, most significant first: '0' and '1' fixed, '?' ignored, any other
    /// character a variable whose bits must be adjacent. Longer than 32 characters, or a
    /// variable split in two, throws CException.
    static BitPattern ParseBitPattern(std::string_view pattern);

    /// Takes an origin of its own and attaches to the source and to every merge destination.
    ParamSplitter(ParamId source, std::vector<SplitCase> cases, IParamManager& controller);

    /// The destination and value that a source value selects; none when no case matches.
    /// An expression error throws CException.
    std::optional<std::pair<ParamId, float>> ComputeSplitValue(float sourceValue) const;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    ParamId GetSource() const noexcept { return mSource; }
    const std::vector<SplitCase>& GetCases() const noexcept { return mCases; }
    int32_t GetOriginId() const noexcept { return mOriginId; }

private:
    void MergeIntoSource(const SplitCase& splitCase, ParamId id, float value);

    ParamId mSource;
    std::vector<SplitCase> mCases;
    IParamManager& mController;
    bool mBusy = false;
    int32_t mOriginId;
};

} // namespace Corvane
