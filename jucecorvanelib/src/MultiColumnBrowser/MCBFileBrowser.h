#pragma once

// The multi-column browser over files ("MCBFileBrowser"): the content folders below a root
// folder of the resources and the folders the user added, scanned level by level into the tree,
// files filtered by extension and folders without listed files dropped. It keeps the user
// folders in a JSON file, removes files and user folders after a confirmation, and saves under
// a new name into the user folder (the "SaveFile" signal's listener writes the file). Paths
// join with "/". Message thread only.

#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"

#include <boost/signals2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TextInputPopup;

class MCBFileBrowserTreeNode : public MCBTreeNode
{
public:
    using MCBTreeNode::MCBTreeNode;

    /// The name after its last separator, without its extension.
    std::string GetDisplayName() const override;
    /// An absolute node's own path; below it the parent's path, "/" and the own piece (left
    /// out with `withoutOwnPiece`, so that the result ends with "/").
    std::string GetFullPath(bool withoutOwnPiece = false) const override;

    bool mIsUserFolder = false;
};

class MCBFileBrowser : public IMCBBrowser
{
public:
    static constexpr const char* kTag = "MCBFileBrowser";
    /// The longest name "Save As" accepts, and its characters.
    static constexpr std::size_t kMaxSaveNameLength = 32;
    static constexpr const char* kSaveNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    MCBFileBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBFileBrowser() override;

    /// Throws CException on a missing "root-folder" and on "wildcards" with "extensions".
    static std::unique_ptr<MCBFileBrowser> Create(const XmlNode* element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // ---- the browser's operations ----
    MCBItemInfo GetItemInfo(std::size_t column, std::int64_t row) override;
    void AskRemoveNode(MCBTreeNode* node) override;
    bool DeleteNodeContent(MCBTreeNode& node) override;
    void ActOnSelectedNode() override {}
    /// Sorts the tree: "Factory" first, "User" last, folders before files, natural order.
    void OnDataTreeBuilt() override;
    MCBTreeNode* GetDefaultNode() override;
    std::unique_ptr<MCBTreeNode> CreateDataTree() override;

    void Save();
    void SaveAs();
    /// The answer of the "Save As" popup; false refuses the name and keeps the popup open.
    bool ConfirmSaveAs(const std::string& name);
    /// Emits "SaveFile" with `path`, rebuilds and selects again.
    MCBTreeNode* SaveImpl(const std::string& path);
    void AddUserFolder(const std::string& path);
    void RemoveUserFolder(const std::string& path, bool rebuild);
    void LoadUserFolderList();
    bool SaveUserFolderList();

    const std::string& GetRootPath() const noexcept { return mRootPath; }
    const std::vector<std::string>& GetContentFolders() const noexcept { return mContentFolders; }
    const std::vector<std::string>& GetExtensions() const noexcept { return mExtensions; }
    const std::vector<std::filesystem::path>& GetUserFolders() const noexcept { return mUserFolders; }
    const std::string& GetUserFolderPath() const noexcept { return mUserFolderPath; }
    /// Where the user-folder list is kept; empty without "user-folders-file".
    std::string GetUserFoldersFilePath() const;
    bool WasFallback() const noexcept { return mFallback; }

    // ---- component and element ----
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    bool HasRole(int role) const;
    std::string RoleText(int role);
    MCBTreeNode* FirstLeaf();
    MCBTreeNode* FindByFullPath(const std::string& path);
    bool IsUserFolderPath(const std::filesystem::path& path) const;
    void ShowUserFolderError();

    std::string mRootPath;
    std::string mUserFolderPath;
    /// The user content folder below the writable resource root, when that is not the one below
    /// `mRootPath` (a read-only resources folder): the tree reads it too, so that saved files show.
    std::string mWritableUserContent;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredFolders;
    bool mIgnoreSubfolders = false;
    bool mUsesSampleFolder = false;
    std::string mUserFoldersFile;
    TextInputPopup* mTextInputPopup = nullptr;
    MessagePopup* mPopup = nullptr;
    std::vector<std::string> mContentFolders;
    std::vector<std::filesystem::path> mUserFolders;
    std::unique_ptr<TextSignal> mSaveFileSignal;
    bool mFallback = false;
};

} // namespace Corvane::JuceCorvaneLib
