#pragma once

#include "basictools/math/expression/ConstantsTable.h"
#include "basictools/xml/XmlDocument.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane::WrapperLib
{

class ContentLoader;

/// The state shared by every reader of one instrument description while it is read: the
/// constants, the named item lists, the files included so far, the file being read and the
/// descriptor table that receives what is read. The parameter actions build an unbound one
/// (no table, no loader) to evaluate expressions with the same rules.
struct ContentLoaderContext
{
    using ItemListRegistry = std::unordered_map<std::string, const ItemList*, Fnv1aTextHash, std::equal_to<>>;

    ContentLoaderContext(InstrumentParamDesc* descriptorTable = nullptr, ContentLoader* loader = nullptr);

    ContentLoaderContext(const ContentLoaderContext&) = delete;
    ContentLoaderContext& operator=(const ContentLoaderContext&) = delete;

    /// The registered list of that name, or null.
    const ItemList* FindItemList(std::string_view name) const;

    /// Named top-level item lists and generated runs (the lists belong to the descriptor table).
    ItemListRegistry mItemLists;
    /// The "double" constants; every expression of the description is evaluated against them.
    ConstantsTable mNumericConstants;
    /// The "string" constants, ascending by name (substitution walks them in that order).
    StringConstants mTextConstants;
    /// Every file included during this read, parsed once, by canonical path.
    std::map<std::filesystem::path, std::unique_ptr<XmlDocument>> mIncludeCache;
    /// The file whose elements are being read; includes are resolved against its folder.
    std::filesystem::path mCurrentFile;
    /// The chain of included files being read right now (canonical), to refuse an include loop.
    std::vector<std::filesystem::path> mOpenIncludes;
    /// Names of the custom mapping tables read, in reading order (for tools that list them).
    std::vector<std::string> mMappingTableNames;
    /// Receives custom mapping tables, item lists and parameters; not owned.
    InstrumentParamDesc* mDescriptorTable = nullptr;
    /// The loader whose virtual operations the readers call; not owned.
    ContentLoader* mLoader = nullptr;
};

/// Makes an included file the context's current file for one scope and restores the previous
/// one afterwards (also when reading throws). Entering a file that is already being read, or
/// going deeper than kMaxIncludeDepth, throws "xml file '<path>' includes itself.".
class ScopedIncludedFile
{
public:
    ScopedIncludedFile(ContentLoaderContext& context, const std::filesystem::path& canonicalPath);
    ~ScopedIncludedFile();

    ScopedIncludedFile(const ScopedIncludedFile&) = delete;
    ScopedIncludedFile& operator=(const ScopedIncludedFile&) = delete;

private:
    ContentLoaderContext& mContext;
    std::filesystem::path mPreviousFile;
};

} // namespace Corvane::WrapperLib
