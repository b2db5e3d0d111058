#pragma once

#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

/// A parameter inside blocks has a full name that holds each enclosing block instance's name
/// followed by its instance number (Osc2_Cutoff for instance Osc2). A text can refer to that
/// number as "IDX_" + block name; this gives the text with every such reference replaced by
/// the instance number plus `offset` (0 for names and texts, -1 for zero-based indices).
/// Throws CException for an empty block name, a block that the full name does not hold with
/// a number, and a number beyond 32 bits.
std::string ReplaceBlockIndices(std::string_view text, std::string_view fullName, int offset);

} // namespace Corvane::WrapperLib
