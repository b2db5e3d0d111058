#pragma once

// A comma-decimal process locale for the life of the object (LC_ALL, C and C++), when one is
// installed; the "C" locale again afterwards.

#include <clocale>
#include <locale>

namespace Corvane
{

class CommaLocale
{
public:
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_ALL, name) != nullptr)
            {
                mName = name;
                std::locale::global(std::locale(name));
                return;
            }
    }
    ~CommaLocale()
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    /// Whether a comma-decimal locale is in force.
    bool Active() const noexcept { return mName != nullptr; }

private:
    const char* mName = nullptr;
};

} // namespace Corvane
