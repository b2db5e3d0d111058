#pragma once

// The sample list as a folder tree ("samplefolderexplorer"): the sub-folders and accepted sample
// files of one folder, a click on a sub-folder opening it in place (its content indented below
// it) or closing it. It keeps a keyboard cursor of its own and, after each refill, re-opens the
// chain of folders the user last opened. Message thread only.

#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowserList.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SampleFolderExplorer : public NewSampleList
{
public:
    static constexpr const char* kTag = "samplefolderexplorer";

    SampleFolderExplorer(const std::string& name, float folderOffset);
    static SampleFolderExplorer* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    std::size_t GetCurrentIndex() const noexcept { return mCurrentIndex; }
    const std::vector<std::string>& GetExpandedPath() const noexcept { return mExpandedPath; }

    void ItemClicked(NewSampleBrowserItem* item, bool main) override;
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    int RowIndent(const NewSampleBrowserItem& row) const override;
    void FillItems(bool locked, bool defaultRow) override;

private:
    /// Inserts the folders, then the files, of `folder` from row `start` on.
    void ListFolder(const std::string& folder, std::size_t start, std::int64_t depth, bool locked);
    void RecordExpandedPath(const NewSampleBrowserItem& row);
    void ApplyExpandCollapse();
    void ReExpandPath();
    void SetFolderIcon(NewSampleBrowserItem& row, bool open);
    std::size_t IndexOf(const NewSampleBrowserItem& row) const;
    /// Activates the pre-selected row (row 0 without one) with `main`.
    std::size_t ActivatePreSelected(bool main);

    float mFolderOffset;
    std::size_t mCurrentIndex = kNone;
    std::vector<std::string> mExpandedPath;
};

} // namespace Corvane::JuceCorvaneLib
