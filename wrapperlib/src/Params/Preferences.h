#pragma once

#include "basictools/common/Base64.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

/// The values of one instrument that outlive presets and plug-in state: the parameters whose
/// descriptors are flagged "savedinpreffile" and two tables of GUI settings, kept in the file
/// "plugin.pref.xml" of the "tmp" folder under the instrument's resources folder.
///
/// The owner (the controller's slot record) reads and writes the four tables directly. Load and
/// Save never throw: a missing or damaged file is logged and leaves what could be read.
class Preferences
{
public:
    using ParamValues = std::vector<std::pair<std::string, float>>;
    using DataValues = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

    Preferences() = default;
    Preferences(const Preferences&) = default;
    Preferences& operator=(const Preferences&) = default;
    virtual ~Preferences() = default;

    /// The file becomes the folder part of `path` (everything up to and including its last
    /// '/') followed by "/tmp/plugin.pref.xml". A path without a folder gives no file: Load and
    /// Save then fail (logged) rather than touch a file relative to the working folder.
    void SetResourcesFolder(const std::string& path);
    const std::string& GetFilePath() const noexcept { return mFilePath; }

    /// The first entry of that name takes the value; without one the pair is appended.
    void SetParamPreference(const std::string& name, float value);
    /// The same for data: the bytes replace the old ones.
    void SetDataPreference(const std::string& name, std::vector<uint8_t> bytes);

    /// Empties the tables and reads the file. True when every element was read; false when the
    /// file is missing or not a preferences document, or when an element was broken (logged and
    /// skipped: the elements after it are still read).
    bool Load();
    /// Writes the tables (parameters, GUI values, GUI texts, data) in place of the file, which is
    /// replaced only once the new content is complete. The "tmp" folder is not created.
    /// True when the file was written.
    bool Save() const;

    ParamValues mParamValues;                       ///< "param" elements with "value", in order
    DataValues mDataValues;                         ///< elements with "data" (Base64), in order
    std::map<std::string, float> mGuiValues;        ///< "gui" elements
    std::map<std::string, std::string> mGuiTexts;   ///< "guiStr" elements

private:
    std::string mFilePath;
};

using Corvane::DecodeBase64;
using Corvane::EncodeBase64;

} // namespace Corvane::WrapperLib
