#include "tools/render/DefaultParameters.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace Corvane::Tools::Render
{
namespace
{
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}
} // namespace

std::vector<DefaultParameter> ReadDefaultParameters(const std::string& path, std::vector<std::string>& errors)
{
    std::vector<DefaultParameter> result;
    std::ifstream file(path);
    if (!file)
    {
        errors.push_back("cannot open the default parameter file " + path);
        return result;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        std::string_view text(line);
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos)
            text = text.substr(0, hash);
        text = Trim(text);
        if (text.empty())
            continue;
        const std::size_t equals = text.rfind('=');
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (equals == std::string_view::npos)
        {
            errors.push_back(where + "expected \"name = value\"");
            continue;
        }
        const std::string name(Trim(text.substr(0, equals)));
        const std::string value(Trim(text.substr(equals + 1)));
        char* end = nullptr;
        const float normalised = value.empty() ? NAN : std::strtof(value.c_str(), &end);
        if (name.empty() || value.empty() || end == nullptr || *end != '\0' || !std::isfinite(normalised))
        {
            errors.push_back(where + "expected \"name = value\"");
            continue;
        }
        if (normalised < 0.0f || normalised > 1.0f)
        {
            errors.push_back(where + "value " + value + " of \"" + name + "\" is outside 0..1");
            continue;
        }
        result.push_back(DefaultParameter{name, normalised, number});
    }
    return result;
}

void QueueDefaults(Corvane::WrapperLib::ProcessorHost& host, const std::vector<DefaultParameter>& defaults,
                   std::vector<std::string>& warnings)
{
    for (const DefaultParameter& entry : defaults)
        if (!host.QueueParameter(entry.name, entry.normalised))
            warnings.push_back("line " + std::to_string(entry.line) + ": no parameter named \"" + entry.name + "\"");
}

} // namespace Corvane::Tools::Render
