#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"

#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

ContentLoaderContext::ContentLoaderContext(InstrumentParamDesc* descriptorTable, ContentLoader* loader)
    : mDescriptorTable(descriptorTable), mLoader(loader)
{
    mItemLists.max_load_factor(1.0f);
}

const ItemList* ContentLoaderContext::FindItemList(std::string_view name) const
{
    const auto found = mItemLists.find(name);
    return found == mItemLists.end() ? nullptr : found->second;
}

ScopedIncludedFile::ScopedIncludedFile(ContentLoaderContext& context,
                                       const std::filesystem::path& canonicalPath)
    : mContext(context), mPreviousFile(context.mCurrentFile)
{
    // A file that includes itself, directly or through others, would be read forever.
    const bool alreadyOpen = std::find(context.mOpenIncludes.begin(), context.mOpenIncludes.end(),
                                       canonicalPath) != context.mOpenIncludes.end();
    if (alreadyOpen || static_cast<int>(context.mOpenIncludes.size()) >= kMaxIncludeDepth)
        THROW_DESCRIPTION_ERROR("xml file '" + canonicalPath.generic_string() + "' includes itself.");
    context.mOpenIncludes.push_back(canonicalPath);
    context.mCurrentFile = canonicalPath;
}

ScopedIncludedFile::~ScopedIncludedFile()
{
    mContext.mOpenIncludes.pop_back();
    mContext.mCurrentFile = mPreviousFile;
}

} // namespace Corvane::WrapperLib
