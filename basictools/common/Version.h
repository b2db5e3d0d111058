#pragma once

#include <array>
#include <string_view>

namespace Corvane
{

/// The product's version and build number, as its files record it: the project's version
/// (`project(... VERSION)` in the top CMakeLists.txt), written at configure time.
extern const char kProductVersionText[];

/// A version as (major, minor, patch); missing numbers are 0.
using Version = std::array<int, 3>;

/// Reads "a.b.c" into a Version. Parts are split at '.' (empty parts dropped); each part
/// gives its leading decimal digits (0 when it starts with anything else): "1.2" gives 1.2.0,
/// "1.2b.3" gives 1.2.3. An empty text gives 0.0.0 and a notice "Empty version"; more than
/// three parts log a notice and only the first three count ("3.3.4.6366" gives 3.3.4).
/// Both notices go to the category "common". Never throws.
Version ParseVersion(std::string_view text);

/// a <= b, comparing major, then minor, then patch.
bool VersionLessOrEqual(const Version& a, const Version& b) noexcept;

/// version <= ParseVersion(text).
bool IsVersionAtMost(const Version& version, std::string_view text);

/// version <= reference, each read as major.minor.patch: major from the start, minor after the
/// first '.', patch after the second, each as the C library reads a decimal integer (blanks, an
/// optional sign, digits; 0 without digits); missing numbers are 0. Logs nothing: "0.90.1.B" and
/// "0.90.1.2234" both read 0.90.1, " 2.-1" reads 2.-1.0.
bool CompareVersionAtMost(std::string_view version, std::string_view reference);

/// version < reference, read as CompareVersionAtMost reads them.
bool CompareVersionBefore(std::string_view version, std::string_view reference);

} // namespace Corvane
