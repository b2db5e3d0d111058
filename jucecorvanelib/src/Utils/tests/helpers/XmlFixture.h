#pragma once

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"

#include <functional>
#include <memory>
#include <string>

/// A parsed fixture document kept alive with its text.
struct XmlFixture
{
    explicit XmlFixture(std::string text) : mDocument(Corvane::ParseXmlString(std::move(text), false)) {}
    /// The top-level element.
    const Corvane::XmlNode* Root() const { return mDocument->GetFirstNode(); }
    /// The first child element of the top-level element with that name.
    const Corvane::XmlNode* Child(const char* name) const { return Root()->first_node(name); }

    std::unique_ptr<Corvane::XmlDocument> mDocument;
};

/// The whole text of the CException that `action` throws, its "(location:line)" included, or
/// "no error".
inline std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Corvane::CException& error)
    {
        return error.what();
    }
    return "no error";
}

/// The location the CException that `action` throws carries (the text of its "(location:line)"
/// suffix before the line), or "no error".
inline std::string LocationOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Corvane::CException& error)
    {
        const std::string text = error.what();
        const std::size_t open = text.rfind('(');
        const std::size_t colon = text.rfind(':');
        if (open == std::string::npos || colon == std::string::npos || colon < open)
            return text;
        return text.substr(open + 1, colon - open - 1);
    }
    return "no error";
}
