#pragma once

// The "file-path-formatter" action of a GUI document: splits a file path into the texts a GUI
// shows (the path, the file name with and without its extension, the parent folder's name).
// Bound to a data parameter it formats that parameter's text; unbound it formats what its slot
// "FormatFilePath" receives. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class FilePathFormatter : public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlled
{
public:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    /// Reads a "file-path-formatter" element and returns the new formatter, owned by the caller.
    /// A "param" that holds no data throws CException.
    static FilePathFormatter* Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);

    /// Bound to the one id listed (its parameter must hold data), or unbound for an empty list.
    FilePathFormatter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::int32_t>& paramIds);
    ~FilePathFormatter() override;

    /// "empty-path-file-name", "empty-path-parent-folder-name" and "check-if-path-exists".
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /// Splits a UTF-8 path ("\" read as "/") and emits the four texts in order.
    void Format(const std::string& path);

    /// Formats the bound parameter's data.
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// A bound formatter formats its parameter once.
    void onAllGUILoaded() override;

    bool IsBound() const noexcept { return mBound; }
    const std::string& GetEmptyPathFileName() const noexcept { return mEmptyPathFileName; }
    const std::string& GetEmptyPathParentFolderName() const noexcept { return mEmptyPathParentFolderName; }
    bool GetCheckIfPathExists() const noexcept { return mCheckIfPathExists; }

private:
    void FormatBoundParameter();

    TextSignal mFilePathSignal;
    TextSignal mFileNameWithExtSignal;
    TextSignal mFileNameSignal;
    TextSignal mParentFolderNameSignal;
    std::string mEmptyPathFileName;
    std::string mEmptyPathParentFolderName;
    bool mCheckIfPathExists = true;
    bool mBound = false;
};

} // namespace Corvane::JuceCorvaneLib
