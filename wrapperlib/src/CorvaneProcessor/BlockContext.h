#pragma once

#include <string>

namespace Corvane::WrapperLib
{

/// The naming context that flows from a parameter section into its blocks and from each block
/// instance into its children. At a section every field has its default value.
struct BlockContext
{
    std::string mNamePrefix;             ///< full name of the enclosing block instance
    std::string mDisplayPrefix;          ///< display name of the enclosing block instance
    std::string mProcessorPrefix;        ///< prefix of processor parameter names
    bool mUnderscore = true;             ///< join name prefixes with "_" and display prefixes with " "
    bool mNoProcessorNamePrefix = false; ///< the enclosing block's "block_procname_no_prefix"
    std::string mParentGroup;            ///< default "parent_group_name" of the parameters inside
    std::string mGroup;                  ///< default "group_name" of the parameters inside
};

} // namespace Corvane::WrapperLib
