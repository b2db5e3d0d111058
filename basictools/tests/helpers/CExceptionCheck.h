#pragma once

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

/// Runs `action` and checks it throws a CException whose text is `message` followed by the
/// location (which opens with '(').
inline void ExpectCException(const std::function<void()>& action, const std::string& message)
{
    try
    {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const Corvane::CException& e)
    {
        const std::string what = e.what();
        EXPECT_EQ(what.substr(0, message.size() + 1), message + "(") << what;
    }
}
