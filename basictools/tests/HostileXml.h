#pragma once

#include <string>
#include <vector>

namespace Corvane::test
{

/// Openings that once walked a nesting check around: a quote in a name, an unknown "<!...>"
/// or a DOCTYPE with a quote or bracket in it. Each is followed by 60,000 nested elements, so
/// a reader that lets one through recurses far past a small host thread's stack.
inline const std::vector<std::string>& HostileXmlPrefixes()
{
    static const std::vector<std::string> prefixes = {
        "<rootnode\">",       "<rootnode'>",      "<rootnode><b></b\">", "<rootnode><!x \">",
        "<rootnode><!x [>",   "<rootnode><!-x \">", "<!DOCTYPE x \"><rootnode>",
    };
    return prefixes;
}

/// `prefix` followed by `levels` unclosed elements.
inline std::string HostileXml(const std::string& prefix, int levels = 60000)
{
    std::string text = prefix;
    text.reserve(prefix.size() + 3 * static_cast<std::size_t>(levels));
    for (int level = 0; level < levels; ++level)
        text += "<a>";
    return text;
}

} // namespace Corvane::test
