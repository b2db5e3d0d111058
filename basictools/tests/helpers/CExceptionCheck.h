#pragma once

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace CExceptionCheckDetail
{
/// The whole text of the CException that `action` throws; fails the test when it throws none.
inline std::string Text(const std::function<void()>& action, const std::string& message)
{
    try
    {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const Corvane::CException& e)
    {
        return e.what();
    }
    return {};
}

/// True when `text` is `message`, "(", a location, ":", a line number and ")"; the location
/// goes to `location`.
inline bool Split(const std::string& text, const std::string& message, std::string& location)
{
    if (text.size() < message.size() + 4 || text.compare(0, message.size(), message) != 0 ||
        text[message.size()] != '(' || text.back() != ')')
        return false;
    const std::string_view rest(text.data() + message.size() + 1, text.size() - message.size() - 2);
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == rest.size())
        return false;
    for (const char c : rest.substr(colon + 1))
        if (c < '0' || c > '9')
            return false;
    location = std::string(rest.substr(0, colon));
    return true;
}
} // namespace CExceptionCheckDetail

/// Runs `action` and checks it throws a CException whose whole text is `message` followed by
/// "(" + `source` + ":" + `line` + ")".
inline void ExpectCException(const std::function<void()>& action, const std::string& message,
                             const std::string& source, int line)
{
    const std::string expected = message + "(" + source + ":" + std::to_string(line) + ")";
    EXPECT_EQ(CExceptionCheckDetail::Text(action, message), expected);
}

/// Checks that an error text already caught is `message` followed by "(" + `source` + ":", a
/// line number and ")".
inline void ExpectLocatedText(const std::string& text, const std::string& message, const std::string& source)
{
    std::string location;
    EXPECT_TRUE(CExceptionCheckDetail::Split(text, message, location) && location == source)
        << text << "\nexpected: " << message << "(" << source << ":<line>)";
}

/// For a table of error texts: as above when `line` is 0 (a thrower whose line is not fixed),
/// else the whole text `message` + "(" + `source` + ":" + `line` + ")".
inline void ExpectLocatedText(const std::string& text, const std::string& message, const std::string& source,
                              int line)
{
    if (line == 0)
        ExpectLocatedText(text, message, source);
    else
        EXPECT_EQ(text, message + "(" + source + ":" + std::to_string(line) + ")");
}

/// As above for a thrower whose line is not fixed: any line number after `source`.
inline void ExpectCException(const std::function<void()>& action, const std::string& message,
                             const std::string& source)
{
    ExpectLocatedText(CExceptionCheckDetail::Text(action, message), message, source);
}

/// For an error text located by its thrower's compiled file: `message`, then a path ending in
/// `fileName` and any line number.
inline void ExpectLocatedInFile(const std::string& text, const std::string& message, const std::string& fileName)
{
    std::string location;
    const bool split = CExceptionCheckDetail::Split(text, message, location);
    EXPECT_TRUE(
        split && location.size() >= fileName.size() &&
        location.compare(location.size() - fileName.size(), fileName.size(), fileName) == 0 &&
        (location.size() == fileName.size() || location[location.size() - fileName.size() - 1] == '/'))
        << text << "\nexpected: " << message << "(<path>/" << fileName << ":<line>)";
}

/// As above for the CException that `action` throws.
inline void ExpectCExceptionInFile(const std::function<void()>& action, const std::string& message,
                                   const std::string& fileName)
{
    ExpectLocatedInFile(CExceptionCheckDetail::Text(action, message), message, fileName);
}
