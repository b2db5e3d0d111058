#include "wrapperlib/src/CorvaneProcessor/BlockIndices.h"

#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"

#include <cstdint>
#include <limits>

namespace Corvane::WrapperLib
{

namespace
{
constexpr std::string_view kReference = "IDX_";

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string ReplaceBlockIndices(std::string_view text, std::string_view fullName, int offset)
{
    std::string result(text);
    size_t searchFrom = 0;
    while (true)
    {
        const size_t reference = result.find(kReference, searchFrom);
        if (reference == std::string::npos)
            return result;

        // The block name runs up to the first '_', blank or next reference.
        const size_t nameStart = reference + kReference.size();
        size_t nameEnd = result.find_first_of("_ ", nameStart);
        const size_t nextReference = result.find(kReference, nameStart);
        if (nextReference < nameEnd)
            nameEnd = nextReference;
        if (nameEnd == std::string::npos)
            nameEnd = result.size();
        const std::string blockName = result.substr(nameStart, nameEnd - nameStart);
        if (blockName.empty())
            THROW_DESCRIPTION_ERROR("Empty block name in '" + std::string(text) + "' for parameter " +
                                    std::string(fullName));

        // The first occurrence of the block name that a number follows.
        size_t found = fullName.find(blockName);
        while (found != std::string_view::npos)
        {
            const size_t after = found + blockName.size();
            if (after < fullName.size() && IsDigit(fullName[after]))
                break;
            found = fullName.find(blockName, found + 1);
        }
        if (found == std::string_view::npos)
            THROW_DESCRIPTION_ERROR("Couldn't find idx in block " + blockName + " for parameter " +
                                    std::string(fullName));

        const size_t digitsStart = found + blockName.size();
        size_t digitsEnd = digitsStart;
        while (digitsEnd < fullName.size() && IsDigit(fullName[digitsEnd]))
            ++digitsEnd;
        const std::string_view digits = fullName.substr(digitsStart, digitsEnd - digitsStart);
        int64_t number = 0;
        for (char digit : digits)
        {
            number = number * 10 + (digit - '0');
            if (number > std::numeric_limits<int32_t>::max())
                THROW_DESCRIPTION_ERROR("Bad block index for parameter " + std::string(fullName) + ": " +
                                        std::string(digits));
        }

        const std::string replacement = std::to_string(number + offset);
        result.replace(reference, kReference.size() + blockName.size(), replacement);
        searchFrom = reference + replacement.size();
    }
}

} // namespace Corvane::WrapperLib
