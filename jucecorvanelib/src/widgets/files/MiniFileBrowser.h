#pragma once
// A small file picker in the look of a drop-down: it shows the current file's name, and a press
// opens a menu of the files of its declared folders with the declared commands (save, save as,
// delete, open another file). It keeps one current file and announces every change through its
// signals; what the files hold is its listeners' business. MiniFileBrowserControlled keeps the
// path and the name in two data parameters, so the choice follows the instrument's state.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TextInputPopup;

namespace DeclarativeUI
{
class IMessagePopup;
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

enum BrowserEntryType : std::int32_t
{
    kBrowserFolder = 0,
    kBrowserSeparator = 1,
    kBrowserSave = 2,
    kBrowserSaveAs = 3,
    kBrowserDelete = 4,
    kBrowserOpen = 5
};

/// One declared menu entry.
struct BrowserEntry
{
    /// Folder flags.
    static constexpr std::int32_t kReadOnly = 1;
    static constexpr std::int32_t kCreateIfMissing = 2;
    static constexpr std::int32_t kHidden = 4;

    std::int32_t mType = kBrowserFolder;
    /// The label; for a folder its path in generic form.
    std::string mText;
    /// Save-as entries: the extension of saved files, lower case with its dot.
    std::string mExtension;
    std::int32_t mFlags = 0;
};

/// The extension of a path from its last dot on, lower-cased ("*.WAV" and "a.wav" give ".wav",
/// "wav" gives nothing).
std::string NormaliseBrowserExtension(const std::string& text);
/// The accepted extensions of a "wildcard" text: every "*" removed, lower-cased, split at each
/// ";" with empty pieces kept ("*.wav;;*.AIF" gives ".wav", "" and ".aif"). An empty piece
/// accepts the files without an extension.
std::vector<std::string> ParseWildcardExtensions(const std::string& wildcard);
/// True when the extension of `path`'s file name (NormaliseBrowserExtension) is one of
/// `extensions` (as ParseWildcardExtensions gives them).
bool HasAcceptedExtension(const std::string& path, const std::vector<std::string>& extensions);
/// True when `a` sorts before `b`: a file named "Default" (without extension) first, else the
/// paths byte-wise.
bool CompareBrowserFiles(const std::string& a, const std::string& b);

class MiniFileBrowser : public ComboboxView
{
public:
    static constexpr int kMaxNameLength = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    MiniFileBrowser(const std::string& name, DeclarativeUI::SShared& shared);
    ~MiniFileBrowser() override;

    /// "mini_file_browser": the plain or the controlled browser. Throws CException.
    static MiniFileBrowser* Create(const XmlNode* element, const std::string& componentName,
                                   DeclarativeUI::SShared& shared);

    // ---- commands ----
    /// Emits "SaveFile" with the current path.
    virtual void SaveCurrentFile();
    /// Opens the "Save As" text input for a new file of `extension` in the last writable folder.
    virtual void OpenSaveAsPopup(const std::string& extension);
    /// Makes `path` the current file (the controlled browser writes its path parameter instead).
    virtual void SelectFile(const std::string& path);
    /// Asks, then removes the current file and clears the selection.
    virtual void AskRemoveCurrentFile();
    /// The file chooser for one existing file of the accepted extensions.
    virtual void BrowseForFile();
    /// Shows `name`, or the empty-selection text for an empty one.
    virtual void SetDisplayedName(const std::string& name);

    /// The current file becomes `path`: the three change signals, then the displayed name.
    void ApplySelectedFile(const std::string& path);
    /// The save-as popup's check of `name` (the popup closes on true).
    bool ConfirmSaveAsName(const std::string& name, const std::string& extension, const std::string& folder);
    /// "prev", "next" or a file name looked up in the folders.
    void SetFile(const std::string& text);
    /// Rebuilds the known files from every folder, hidden ones included.
    void RebuildKnownFiles();
    /// Builds the menu (rebuilding the known files of the shown folders); `actions[id - 1]` is
    /// what item id does.
    juce::PopupMenu BuildMenu(std::vector<std::function<void()>>& actions);
    /// The chooser's pattern: "*" + each extension, joined with ";".
    std::string GetFilePattern() const;

    const std::vector<BrowserEntry>& GetEntries() const noexcept { return mEntries; }
    const std::vector<std::string>& GetExtensions() const noexcept { return mExtensions; }
    const std::set<std::string>& GetKnownFiles() const noexcept { return mKnownFiles; }
    const std::string& GetCurrentPath() const noexcept { return mCurrentPath; }
    const std::string& GetEmptySelectionText() const noexcept { return mEmptySelectionText; }

    // ---- SmartComponent ----
    void mouseDown(const juce::MouseEvent& event) override;
    /// Finds the popups the entries need and lists the folders. Throws CException.
    void InitAfterAllGUILoaded() override;
    void DrawOverlay(juce::Graphics&) override {}
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

protected:
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    /// The files of one folder (regular files of the accepted extensions), in menu order.
    std::vector<std::string> ListFolder(const std::string& folder) const;
    /// Reads the extensions and the entries. Throws CException.
    void ReadEntries(const XmlNode* element, const std::string& samplesFolder);
    /// Reads the empty-selection text, then the drop-down view attributes.
    void ReadViewAttributes(const XmlNode* element);

    std::vector<BrowserEntry> mEntries;
    std::set<std::string> mKnownFiles;
    std::vector<std::string> mExtensions;
    TextInputPopup* mTextInputPopup = nullptr;           ///< not owned
    DeclarativeUI::IMessagePopup* mMessagePopup = nullptr; ///< not owned
    std::string mCurrentPath;
    std::string mEmptySelectionText;
    std::unique_ptr<StringSignal> mFileNameChanged;
    std::unique_ptr<StringSignal> mFileNameWithExtensionChanged;
    std::unique_ptr<StringSignal> mFilePathChanged;
    std::unique_ptr<StringSignal> mSaveFile;
    DeclarativeUI::SShared& mShared;

private:
    BrowserEntry ReadFolderEntry(const XmlNode* child, const std::string& samplesFolder) const;
    bool HasEntry(std::int32_t type) const;
    /// Whether the current file lies in one of the writable folders.
    bool IsCurrentFileRemovable() const;
};

class MiniFileBrowserControlled : public MiniFileBrowser, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr int kFilePathRole = 0;
    static constexpr int kFileNameRole = 1;

    MiniFileBrowserControlled(const std::string& name, DeclarativeUI::SShared& shared,
                              const std::vector<std::int32_t>& paramIds);

    void SelectFile(const std::string& path) override;
    void SetDisplayedName(const std::string& name) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// The browser's own part, then the file the parameters hold shown, without any write.
    void InitAfterAllGUILoaded() override;
    std::int32_t GetMainParamId() override { return GetRoleParamIds()[kFilePathRole]; }

    std::int32_t GetFilePathParamId() const { return GetRoleParamIds()[kFilePathRole]; }
    std::int32_t GetFileNameParamId() const { return GetRoleParamIds()[kFileNameRole]; }
};

/// The row "mini_file_browser".
void AddMiniFileBrowserWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
