#pragma once

#include "wrapperlib/src/Params/TextConversion.h"

#include <cstdint>
#include <string_view>

namespace Corvane
{

/// The interface of the samples manager that the preset side and the description readers see.
/// Only its sample record is needed so far; the manager's operations join it with the samples
/// manager itself.
class ISamplesManager
{
public:
    /// One audio-sample reference as a sample parameter stores it.
    struct AudioSample
    {
        /// The empty record: no path, tag -1, folder index -1.
        AudioSample() noexcept = default;
        /// A record for a path text and a tag value, not yet placed in an indexed folder.
        AudioSample(std::string_view path, int32_t tag) noexcept : mTag(tag) { mPath.Assign(path); }

        FixedString256 mPath;
        int32_t mTag = -1;
        int32_t mFolderIndex = -1;
    };

    virtual ~ISamplesManager() = default;
};

} // namespace Corvane
