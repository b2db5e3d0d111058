// tessaro-aaxhost: plays an AAX host for a module on Linux, where no AAX host runs.
//
//   tessaro-aaxhost describe <module.so>
//
// describe: loads the module by its absolute path, registers it and prints the description,
// the assertions it raised and what its factory procedures make. Exit 0 when the registration
// succeeded, 1 when it failed or the module cannot be loaded, 2 on a usage error.

#include "tools/aaxhost/AaxHost.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace
{
using namespace Corvane::Tools::AaxHost;

int Usage()
{
    std::cerr << "usage: tessaro-aaxhost describe <module.so>\n";
    return 2;
}

int Describe(const std::string& path)
{
    AaxHost host;
    std::string error;
    if (!host.Load(path, error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    uint64_t version = 0;
    host.GetSdkVersion(version);
    const platform::aax::AAX_Result result = host.Describe();
    std::fflush(stdout);
    std::cout << "module: " << path << "\n"
              << "layer version: " << version << "\n"
              << "registration result: " << result << "\n"
              << FormatDescription(host.GetDescription());
    std::cout << "assertions: " << host.Assertions().size() << "\n";
    for (const AssertionRecord& assertion : host.Assertions())
        std::cout << "  " << assertion.file << ":" << assertion.line << ": " << assertion.note << "\n";
    for (const EffectRecord& effect : host.GetDescription().effects)
    {
        std::string reason;
        auto instance = host.CreateInstance(effect, reason);
        std::cout << "parameters object: " << (instance != nullptr ? "made" : reason) << "\n";
        auto gui = host.CreateGUI(effect, reason);
        std::cout << "GUI object: " << (gui != nullptr ? "made" : reason) << "\n";
    }
    return result == platform::aax::AAX_SUCCESS ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "describe")
        return Describe(argv[2]);
    return Usage();
}
