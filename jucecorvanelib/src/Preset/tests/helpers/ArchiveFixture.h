#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Builds hand-written archive texts token by token: numbers separated by single blanks, texts
/// as "length blank bytes". Kept apart from the product's writer so fixtures do not inherit its
/// faults.
class ArchiveFixture
{
public:
    /// Starts with the header of `libraryVersion`.
    explicit ArchiveFixture(unsigned libraryVersion = 10)
    {
        Text("serialization::archive");
        Num(libraryVersion);
    }

    ArchiveFixture& Num(std::int64_t value) { return Raw(std::to_string(value)); }
    ArchiveFixture& Raw(std::string_view token)
    {
        if (!mText.empty())
            mText += ' ';
        mText += token;
        return *this;
    }
    ArchiveFixture& Text(std::string_view text)
    {
        Num(static_cast<std::int64_t>(text.size()));
        mText += ' ';
        mText += text;
        return *this;
    }
    /// "0 version".
    ArchiveFixture& Preamble(unsigned version) { return Num(0).Num(version); }

    /// The archive with its closing line break.
    std::string Str() const { return mText + "\n"; }

private:
    std::string mText;
};
