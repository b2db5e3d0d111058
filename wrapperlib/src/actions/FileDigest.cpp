#include "wrapperlib/src/actions/FileDigest.h"

#include <Poco/DigestEngine.h>
#include <Poco/DigestStream.h>
#include <Poco/MD5Engine.h>

#include <fstream>
#include <system_error>

namespace Corvane
{

std::string ComputeStreamMD5(std::istream& in)
{
    Poco::MD5Engine engine;
    Poco::DigestOutputStream digest(engine);
    char block[8192];
    while (in)
    {
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        digest.write(block, got);
    }
    digest.flush();
    return Poco::DigestEngine::digestToHex(engine.digest());
}

bool FileMatchesContent(const std::filesystem::path& path, std::istream& content, std::uint64_t size)
{
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error || fileSize != size)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    return ComputeStreamMD5(content) == ComputeStreamMD5(file);
}

} // namespace Corvane
