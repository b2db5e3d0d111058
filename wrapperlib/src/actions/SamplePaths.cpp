#include "wrapperlib/src/actions/SamplePaths.h"

#include "wrapperlib/src/Params/TextConversion.h"

#include <system_error>
#include <vector>

namespace Corvane
{

namespace fs = std::filesystem;

fs::path LexicallyNormalPath(const fs::path& path)
{
    if (path.empty())
        return {};
    if (path == ".")
        return ".";

    std::vector<fs::path> elements(path.begin(), path.end());
    fs::path result;
    bool kept = false; // an empty element (a trailing separator) counts as kept too
    size_t pending = 0;
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
    {
        if (*element == ".")
            continue;
        if (*element == "..")
        {
            ++pending;
            continue;
        }
        if (pending > 0)
        {
            --pending;
            continue;
        }
        result = kept ? *element / result : *element;
        kept = true;
    }
    for (; pending > 0; --pending)
        result = result.empty() ? fs::path("..") : fs::path("..") / result;
    return result;
}

fs::path WeaklyCanonicalPath(const fs::path& path)
{
    std::error_code error;
    fs::path existing = path;
    std::vector<fs::path> missing; // trailing elements that do not exist, last first
    while (!existing.empty() && !fs::exists(existing, error))
    {
        missing.push_back(existing.filename());
        const fs::path parent = existing.parent_path();
        if (parent == existing)
            break;
        existing = parent;
    }

    fs::path rest;
    for (auto element = missing.rbegin(); element != missing.rend(); ++element)
        rest = rest.empty() ? *element : rest / *element;
    const fs::path normalRest = LexicallyNormalPath(rest);

    if (!existing.empty())
    {
        fs::path canonical = fs::canonical(existing, error);
        if (error)
            canonical = LexicallyNormalPath(existing);
        return normalRest.empty() ? canonical : canonical / normalRest;
    }
    if (normalRest.empty() || normalRest.is_absolute())
        return normalRest;
    const fs::path current = fs::canonical(".", error);
    return error ? normalRest : current / normalRest;
}

fs::path PathFromUtf8(std::string_view text)
{
    return fs::path(Utf8ToWide(text));
}

std::string GenericUtf8(const fs::path& path)
{
    return ToUtf8GenericPath(path.u16string());
}

std::string LexicallyNormalText(std::string_view text)
{
    return GenericUtf8(LexicallyNormalPath(PathFromUtf8(text)));
}

std::string WeaklyCanonicalText(std::string_view text)
{
    return GenericUtf8(WeaklyCanonicalPath(PathFromUtf8(text)));
}

bool IsAbsoluteSamplePath(const fs::path& path)
{
    return path.is_absolute();
}

fs::path MakeNumberedPath(const fs::path& path, unsigned n)
{
    fs::path numbered = path;
    numbered.replace_filename(path.stem().string() + "_" + std::to_string(n) + path.extension().string());
    return numbered;
}

} // namespace Corvane
