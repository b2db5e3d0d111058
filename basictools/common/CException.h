#pragma once

#include <exception>
#include <string>

namespace Corvane
{

/// The system's one exception type. Its whole diagnostic is in the text:
/// the message followed by "(file:line)" of the thrower.
class CException : public std::exception
{
public:
    CException(const std::string& message, const char* sourceFile, int line);
    ~CException() override = default;

    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

} // namespace Corvane

/// Throws a CException located at the call site.
#define THROW_CEXCEPTION(message) throw ::Corvane::CException((message), __FILE__, __LINE__)
