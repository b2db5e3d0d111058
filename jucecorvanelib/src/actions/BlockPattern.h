#pragma once

// Families of parameters repeated in blocks at a fixed stride, as the block actions read them
// from a "block-start-param" pattern: the pattern names the first parameter of block 0 with the
// macro BLOCK_IDX standing for the block's index text; expanding it for blocks 0 and 1 gives the
// first id and the stride. Message thread only, during a build.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct BlockFamily
{
    std::int32_t start = 0; ///< the first parameter of block 0
    std::int32_t size = 0;  ///< ids from one block to the next
};

struct BlockPatternRules
{
    std::string firstIndex;  ///< BLOCK_IDX in the names of block 0
    std::string secondIndex; ///< and of block 1
    std::string actionTag;   ///< named by the error on an existing BLOCK_IDX constant
    std::string source;      ///< where the refusals are located: the reading action's unit
    /// Check that no parameter of block 0 comes before the pattern's parameter.
    bool checkFirst = true;
    /// That error names the parameter before block 1 instead of the one before the pattern's.
    bool nameBeforeSecondBlock = false;
};

/// The family of `pattern`; every refused pattern throws CException led by `name`, located at
/// `rules.source` and the caller's `line`. BLOCK_IDX is defined only while the pattern is read.
BlockFamily ReadBlockPattern(const std::string& pattern, const std::string& name, DeclarativeUI::SShared& shared,
                             const BlockPatternRules& rules, int line);

/// The name of a parameter through a controller made for it and dropped at once; empty when
/// the generator has no such parameter.
std::string NameOfParameter(DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t id);

/// Defines BLOCK_IDX for as long as it lives, without looking for an existing one.
class ScopedBlockIndex
{
public:
    ScopedBlockIndex(DeclarativeUI::SShared& shared, const std::string& text);
    ~ScopedBlockIndex();
    ScopedBlockIndex(const ScopedBlockIndex&) = delete;
    ScopedBlockIndex& operator=(const ScopedBlockIndex&) = delete;

private:
    DeclarativeUI::SShared& mShared;
};

inline constexpr const char* kBlockMacro = "BLOCK_IDX";

} // namespace Corvane::JuceCorvaneLib
