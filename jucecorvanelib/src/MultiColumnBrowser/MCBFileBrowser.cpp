/*
 * Builds a browser tree from folders on disk and keeps it in step with parameters, saved files and
 * a list of folders the user added. CreateDataTree reads that list from its JSON file, scans the
 * content folders and the user's folders, and OnDataTreeBuilt then sorts the result.
 * GetDefaultNode maps the bound parameters to a node and leaves in mFallback whether it had to
 * settle for the first leaf, which UpdateViewFromModel reads when it emits the label signals.
 * Because each tree build rereads the list, a change to mUserFolders must be saved before
 * RefreshData is called.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "basictools/common/Paths.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowser/JsonFile.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::MCBFileBrowser::CreateDataTree";
constexpr const char* kScanLocation = "Corvane::JuceCorvaneLib::MCBFileBrowser::CreateDataTree::ScanFolderIntoNode";
constexpr const char* kSaveLocation = "Corvane::JuceCorvaneLib::MCBFileBrowser::SaveImpl";

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder adds no separator, so a relative name stays relative. After a folder that
    // ends in '/', the name is simply appended: "/res/" and "Loops" give "/res/Loops", and "/res/"
    // with an empty name stays "/res/".
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : JoinPath({folder, name});
}

std::string Lower(std::string text)
{
    // The characters pass through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Exists(const fs::path& path)
{
    // With the error code nothing is thrown. Links are followed, so a link to a missing target
    // counts as absent, and so does a path whose status cannot be read.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

bool IsDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error) && !error;
}

bool SamePath(const fs::path& a, const fs::path& b)
{
    // Compares the text of the paths without touching the disk: "/a/./b" equals "/a/b", but
    // "/a/b/" does not, and links and letter case are not resolved.
    return a.lexically_normal() == b.lexically_normal();
}

std::string Stem(const std::string& path)
{
    // Cuts the last extension and nothing more: "/x/Kick.01.wav" gives "Kick.01".
    return fs::path(path).stem().string();
}

MCBFileBrowserTreeNode* AsFileNode(MCBTreeNode* node)
{
    return dynamic_cast<MCBFileBrowserTreeNode*>(node);
}

// "param": the selected path, the selected name and the legacy switch, as the base's roles.
DeclarativeUI::ParamListInfo FileBrowserParams(const XmlNode* element, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info;
    DeclarativeUI::ParametersAttributes attributes = DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    std::vector<std::int32_t> ids = attributes.mParamIds;
    // The id of a "param" attribute must stand first, as the first position is the selected path;
    // it is not added twice if it is there already.
    if (FindAttribute("param", element, nullptr) != nullptr && (ids.empty() || ids.front() != attributes.mParamId))
        ids.insert(ids.begin(), attributes.mParamId);
    static const char* const kRoles[] = {"selected-item", "selected-item-name", "legacy-activated"};
    // The position decides the role, so unbound ids are skipped without moving the rest: {-1, 34}
    // binds 34 to "selected-item-name". Entries after the third are ignored.
    for (std::size_t i = 0; i < ids.size() && i < 3; ++i)
    {
        if (ids[i] < 0)
            continue;
        info.mParamKeys.emplace_back(kRoles[i]);
        info.mParamIds.push_back(ids[i]);
    }
    return info;
}

} // namespace

// ---- tree node -----------------------------------------------------------------------------------

std::string MCBFileBrowserTreeNode::GetDisplayName() const
{
    // A user folder's node is named with its whole path, so the text up to the last separator goes
    // first and the last extension after it: "/music/Loops" shows as "Loops" and "Kick.01.wav" as
    // "Kick.01".
    std::string name(GetName());
    if (const std::size_t cut = name.find_last_of("/\\"); cut != std::string::npos)
        name = name.substr(cut + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name = name.substr(0, dot);
    return name;
}

std::string MCBFileBrowserTreeNode::GetFullPath(bool withoutOwnPiece) const
{
    // The climb ends at the first node that holds a complete path. Below the user folder
    // "/music/Loops", the nodes "Drums" and "Kick.wav" add up to "/music/Loops/Drums/Kick.wav". A
    // node with a complete path has no parent part to return.
    if (HasFullPath() || !GetParent())
        return withoutOwnPiece ? std::string() : GetPath();
    return Join(GetParent()->GetFullPath(false), withoutOwnPiece ? std::string() : GetPath());
}

// ---- construction --------------------------------------------------------------------------------

MCBFileBrowser::MCBFileBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    : IMCBBrowser(element, name, shared, FileBrowserParams(element, name, shared))
{
    const XmlNode* style = shared.GetStyleNode(element);
    const auto expanded = [&](const char* attribute) {
        return shared.GetAttribute(attribute, element, style, std::string());
    };
    mUsesSampleFolder = GetOptionalBoolAttribute("uses-sample-folder", element, style, false);
    mUserFoldersFile = expanded("user-folders-file");
    // The root gets a closing slash here, and so does the samples root below, so that Join can
    // append to it directly.
    mRootPath = Resources::GetInstance().GetResourcesFolder();
    if (mRootPath.empty() || mRootPath.back() != '/')
        mRootPath += "/";
    // Below the samples root, Factory and User come first: "Factory/<root folder>".
    bool sampleRoot = false;
    if (mUsesSampleFolder)
    {
        const std::string samples =
            shared.mSampleSource != nullptr ? shared.mSampleSource->GetSamplesRootFolder() : std::string();
        if (samples.empty())
            CLog::GetInstance().Log("gui", CLog::kWarning, name,
                                    ": \"uses-sample-folder\" needs a samples manager; the resources folder is used");
        else
        {
            mRootPath = samples.back() == '/' ? samples : samples + "/";
            sampleRoot = true;
        }
    }
    const std::string rootFolder = GetStringAttribute("root-folder", element, style, std::string());
    // With "root-folder" set to "Loops", the resources folder gives "Loops/Factory" and
    // "Loops/User", the samples root "Factory/Loops" and "User/Loops". The user part must stay
    // last, since the code for "create-user-directory" takes it with back(). Without the split
    // there is one content folder, and an empty "root-folder" makes it the root itself.
    const bool factoryUser = GetAttributes().mUsesFactoryUserPath;
    if (factoryUser)
        for (const char* part : {"Factory", "User"})
            mContentFolders.push_back(sampleRoot ? Join(part, rootFolder) : Join(rootFolder, part));
    else
        mContentFolders.push_back(rootFolder);

    // Each extension needs its dot, as it is compared with what std::filesystem returns for a
    // file: ".wav;.aif".
    mExtensions = SplitString(expanded("extensions"), ";");
    if (mExtensions.empty())
    {
        CLog::GetInstance().Log("gui", CLog::kWarning, name,
                                " MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to "
                                "\"extensions\" and format should be adapted.");
        // The legacy form "*.wav;*.aif" becomes ".wav" and ".aif"; a piece that does not begin
        // with '*' is dropped.
        for (const std::string& piece : SplitString(expanded("wildcards"), ";"))
            if (piece.front() == '*')
                mExtensions.push_back(piece.substr(1));
    }
    // Refused after the legacy warning, which an empty "extensions" beside "wildcards" still gets.
    if (FindAttribute("wildcards", element, style) != nullptr && FindAttribute("extensions", element, style) != nullptr)
        throw CException(std::string("[MCBFileBrowser] cannot use both attributes '") + "wildcards" + "' and '" +
                             "extensions" + "' together, prefer using attribute " + "extensions",
                         "Corvane::JuceCorvaneLib::MCBFileBrowser::MCBFileBrowser", __LINE__);
    mIgnoredFolders = SplitString(expanded("ignore-folder"), ";");
    // "all" counts only as the first entry. It lets folders through directly below the tree's root
    // and no deeper.
    mIgnoreSubfolders = !mIgnoredFolders.empty() && mIgnoredFolders.front() == "all";

    // This branch alone sets mUserFolderPath, and SaveAs and ConfirmSaveAs refuse to work while
    // that is empty. It needs the Factory and User split because it takes the last content folder
    // as the user's.
    if (GetOptionalBoolAttribute("create-user-directory", element, style, false) && factoryUser)
    {
        // Saved files go where the product may write: the writable resource root, or for samples
        // the user part of the samples root.
        std::string writable = sampleRoot ? mRootPath : GetWritableResourcesFolder();
        if (writable.empty())
            writable = mRootPath;
        // The writable folder is remembered only if it differs from the user folder the tree scans
        // anyway; otherwise its entries would be listed twice.
        const std::string userContent = Join(writable, mContentFolders.back());
        if (!SamePath(userContent, Join(mRootPath, mContentFolders.back())))
            mWritableUserContent = userContent;
        mUserFolderPath = Join(userContent, "User");
        std::error_code error;
        // create_directories also returns false when the folder is already there, so the error
        // code tells the cases apart: a real error ends the construction with an exception, an
        // existing folder gets a debug line.
        if (!fs::create_directories(mUserFolderPath, error))
        {
            if (error)
                throw fs::filesystem_error("create-user-directory", mUserFolderPath, error);
            CLog::GetInstance().Log("init", CLog::kDebug, "Could not create folder. Path is : ", mUserFolderPath);
        }
    }

    // Folders that hold no listed file disappear, level by level.
    SetNodeFilter([](const MCBTreeNode& node) { return node.IsLeaf() || node.GetChildCount() > 0; });
}

MCBFileBrowser::~MCBFileBrowser() = default;

std::unique_ptr<MCBFileBrowser> MCBFileBrowser::Create(const XmlNode* element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<MCBFileBrowser>(element, name, shared);
}

std::string MCBFileBrowser::GetUserFoldersFilePath() const
{
    // Without a "user-folders-file" there is no path, and then the list is neither read nor saved.
    // Otherwise the file lies in the writable folder, or below the root path when there is none.
    if (mUserFoldersFile.empty())
        return {};
    std::string folder = GetWritableResourcesFolder();
    if (folder.empty())
        folder = mRootPath;
    return Join(folder, mUserFoldersFile);
}

bool MCBFileBrowser::HasRole(int role) const
{
    // A role is a position in the id list and is not range-checked here, so pass one of the role
    // constants. A negative id marks a role without a parameter.
    return GetRoleParamIds()[static_cast<std::size_t>(role)] >= 0;
}

std::string MCBFileBrowser::RoleText(int role)
{
    const std::int32_t id = GetRoleParamIds()[static_cast<std::size_t>(role)];
    if (id < 0)
        return {};
    const DeclarativeUI::IParameterController& controller = GetParameterController(id);
    // Text is cut at the first zero character, which a std::string would otherwise carry along,
    // making every later path or name comparison fail.
    std::string text = controller.IsData() ? controller.GetDataText() : controller.GetTextProperty();
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// ---- the tree ------------------------------------------------------------------------------------

std::unique_ptr<MCBTreeNode> MCBFileBrowser::CreateDataTree()
{
    // Replaces the list in memory with the one on disk, so a folder that was added but not saved
    // is lost here.
    LoadUserFolderList();
    auto root = std::make_unique<MCBFileBrowserTreeNode>(mRootPath, mRootPath, false);
    root->SetLevel(MCBTreeNode::kRootLevel);
    root->SetHasFullPath(true);
    // A missing root is an error only when there are no user folders either; with some, the tree
    // is built from those alone.
    if (!Exists(mRootPath) && mUserFolders.empty())
    {
        CLog::GetInstance().Log("filesystem", CLog::kError, "Root folder ", mRootPath,
                                "not found on disk. Cannot create data tree", kCreateLocation, __LINE__);
        // The base keeps the tree it has; without one, the empty root keeps the columns safe.
        if (GetRoot() != nullptr)
        {
            return nullptr;
        }
        return root;
    }

    // Reads one folder into children of `parent` and returns just the folders it added, which the
    // caller reads next. An empty `folder` stands for the parent's own path. With `absolute` the
    // nodes hold complete paths, which the entries of content folders need because their parent is
    // the root and not the folder they lie in.
    const auto scan = [this, &root](MCBTreeNode& parent, const std::string& folder,
                                    bool absolute) -> std::vector<MCBTreeNode*> {
        std::vector<MCBTreeNode*> found;
        const std::string path = folder.empty() ? parent.GetFullPath(false) : folder;
        try
        {
            // The iterator throws if the folder cannot be opened or read on. The handler below
            // logs it, and the entries added up to then stay in the tree.
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
            {
                std::string name = entry.path().filename().string();
                std::replace(name.begin(), name.end(), '\\', '/');
                std::error_code error;
                const bool isDirectory = entry.is_directory(error);
                // Tells whether a folder is let in by its name: not on the ignore list, compared
                // with exact case, not starting with a dot, and, if "all" was given, directly
                // below the root.
                const bool passing = isDirectory &&
                                     std::find(mIgnoredFolders.begin(), mIgnoredFolders.end(), name) ==
                                         mIgnoredFolders.end() &&
                                     name.front() != '.' && (!mIgnoreSubfolders || &parent == root.get());
                // Links are not followed: a link could lead out of the folders or in a circle.
                if (entry.is_symlink(error))
                    continue;
                const std::string extension = Lower(entry.path().extension().string());
                // The extension test holds for folders too: a folder "x.wav" is listed even when ignored,
                // but a folder whose name begins with a dot never is while extensions are set.
                const bool hiddenFolder = isDirectory && name.front() == '.';
                // With no extensions set, each entry that gets this far is listed. Otherwise case
                // is ignored on both sides, so ".wav" also admits "Kick.WAV".
                const bool listed =
                    mExtensions.empty() || passing ||
                    (!hiddenFolder && std::any_of(mExtensions.begin(), mExtensions.end(),
                                                  [&](const std::string& e) { return Lower(e) == extension; }));
                if (!listed)
                    continue;
                // Files become leaves. A nested node stores just its name, and GetFullPath puts
                // the pieces together again.
                auto node = std::make_unique<MCBFileBrowserTreeNode>(
                    name, absolute ? entry.path().string() : name, !isDirectory);
                node->SetLevel(parent.GetLevel() + 1);
                node->SetHasFullPath(absolute);
                // Both flags are copied down from the parent, so they must be right on a folder
                // before its content is scanned.
                if (auto* fileParent = AsFileNode(&parent))
                    node->mIsUserFolder = fileParent->mIsUserFolder;
                node->SetFactory(parent.IsFactory());
                // A child that was not added gives null and is not read further.
                MCBTreeNode* added = parent.AddChild(std::move(node));
                if (added && isDirectory)
                    found.push_back(added);
            }
        }
        catch (const std::exception&)
        {
            CLog::GetInstance().Log("filesystem", CLog::kError, "Folder ", path,
                                    " couldn't be read from the disk. Cannot create data tree", kScanLocation, __LINE__);
        }
        return found;
    };

    std::vector<MCBTreeNode*> level;
    for (const std::string& content : mContentFolders)
    {
        // The entries of a content folder go straight under the root, so the content folder itself
        // does not appear in the tree. One that is missing is logged and the others are still
        // read.
        const std::string folder = Join(mRootPath, content);
        if (!IsDirectory(folder))
        {
            CLog::GetInstance().Log("filesystem", CLog::kError, "Folder ", folder,
                                    " not found on disk. Cannot create data tree", kCreateLocation, __LINE__);
            continue;
        }
        const std::vector<MCBTreeNode*> found = scan(*root, folder, true);
        level.insert(level.end(), found.begin(), found.end());
    }
    // The writable user folder may not exist yet, which is no error and is not logged.
    if (!mWritableUserContent.empty() && IsDirectory(mWritableUserContent))
    {
        const std::vector<MCBTreeNode*> found = scan(*root, mWritableUserContent, true);
        level.insert(level.end(), found.begin(), found.end());
    }
    for (const fs::path& folder : mUserFolders)
    {
        if (!IsDirectory(folder))
        {
            CLog::GetInstance().Log("filesystem", CLog::kWarning, "Folder ", folder.string(),
                                    " not found on disk. Did not add it to the data-tree.", kCreateLocation, __LINE__);
            continue;
        }
        // Unlike a content folder, a user folder gets a node of its own in the first column, and
        // its content is read by the loop below. A folder that is missing, say on a drive that is
        // not connected, is left out of the tree but stays in the list.
        auto node = std::make_unique<MCBFileBrowserTreeNode>(folder.string(), folder.string(), false);
        node->SetLevel(0);
        node->SetHasFullPath(true);
        node->mIsUserFolder = true;
        if (MCBTreeNode* added = root->AddChild(std::move(node)))
            level.push_back(added);
    }
    for (MCBTreeNode* node : level)
        node->SetFactory(node->GetFullPath(false).find("/Factory/") != std::string::npos);
    // Breadth first: every folder is read once, level by level.
    while (!level.empty())
    {
        std::vector<MCBTreeNode*> next;
        for (MCBTreeNode* folder : level)
        {
            // Ends when a level yields no more folders, which is certain to happen because links
            // are not followed.
            const std::vector<MCBTreeNode*> found = scan(*folder, std::string(), false);
            next.insert(next.end(), found.begin(), found.end());
        }
        level = std::move(next);
    }
    return root;
}

void MCBFileBrowser::OnDataTreeBuilt()
{
    MCBTreeNode* root = GetRoot();
    if (!root || root->GetChildCount() == 0)
        return;
    // The order is "Factory" first, "User" last, and between them folders before files, each group
    // by name: Factory, Drums, Kick.wav, User.
    root->SortSubtree([](const MCBTreeNode& a, const MCBTreeNode& b) {
        const std::string an = a.GetDisplayName();
        const std::string bn = b.GetDisplayName();
        for (const char* edge : {"Factory", "User"})
        {
            const bool aEdge = an == edge;
            const bool bEdge = bn == edge;
            if (aEdge || bEdge)
            {
                // Two items with the same special name must compare as equal; answering true both
                // ways would break the strict ordering that sorting relies on.
                if (aEdge == bEdge)
                    return false;
                return std::string_view(edge) == "Factory" ? aEdge : bEdge;
            }
        }
        if (a.IsLeaf() != b.IsLeaf())
            return !a.IsLeaf();
        return NaturalLess(an, bn);
    });
}

MCBTreeNode* MCBFileBrowser::FirstLeaf()
{
    MCBTreeNode* root = GetRoot();
    if (!root)
        return nullptr;
    if (root->IsLeaf())
        return root;
    // Takes the first child that has a leaf below it, so the result depends on the order
    // OnDataTreeBuilt has set.
    for (MCBTreeNode* child : root->GetChildren())
        if (MCBTreeNode* leaf = child->GetFirstLeaf())
            return leaf;
    return nullptr;
}

MCBTreeNode* MCBFileBrowser::FindByFullPath(const std::string& path)
{
    MCBTreeNode* root = GetRoot();
    if (!root)
        return nullptr;
    return root->FindFirstMatching([&path](const MCBTreeNode& node) { return SamePath(node.GetFullPath(false), path); });
}

MCBTreeNode* MCBFileBrowser::GetDefaultNode()
{
    // Cleared on each call, since UpdateViewFromModel reads it afterwards to learn whether the
    // selection is a real match or a stand-by choice.
    mFallback = false;
    MCBTreeNode* root = GetRoot();
    const bool hasPath = HasRole(kSelectedItem);
    const bool hasName = HasRole(kSelectedItemName);
    const std::string& defaultItem = GetAttributes().mDefaultItem;
    const auto fallback = [this] {
        mFallback = true;
        return FirstLeaf();
    };
    if (!hasPath && !hasName && defaultItem.empty())
        return fallback();
    // A bound path decides alone; the name is not tried even if the path is not found.
    if (hasPath)
    {
        std::string path = RoleText(kSelectedItem);
        // An empty path selects the dummy item if one is configured, before the default item is
        // considered.
        if (path.empty() && !GetAttributes().mShaping.mDummyItem.empty() && root)
        {
            if (MCBTreeNode* dummy = root->FindFirstMatching([](const MCBTreeNode& n) { return n.IsDummyItem(); }))
                return dummy;
            return fallback();
        }
        if (path.empty() && !defaultItem.empty())
            path = Join(mRootPath, defaultItem);
        if (path.empty())
            return fallback();
        if (MCBTreeNode* found = FindByFullPath(path))
            return found;
        return fallback();
    }
    if (hasName && root)
    {
        // Only leaves are compared, by display name and so without extension. A miss also gives
        // the first leaf, but leaves mFallback false.
        if (MCBTreeNode* found = root->FindLeafByDisplayName(RoleText(kSelectedItemName)))
            return found;
        return FirstLeaf();
    }
    return root;
}

// ---- items and removal ---------------------------------------------------------------------------

MCBItemInfo MCBFileBrowser::GetItemInfo(std::size_t column, std::int64_t row)
{
    MCBItemInfo info;
    MCBTreeNode* node = FindNode(column, row);
    // A row without a node gets the default-constructed info.
    if (!node)
        return info;
    info.isFactory = node->IsFactory();
    info.isLeaf = node->IsLeaf();
    info.name = node->GetDisplayName();
    // A user folder can be removed in the first column, where the folder itself stands, but not
    // the items inside it. Other items are deletable unless they are factory content, and in sound
    // design mode factory content is too.
    if (const MCBFileBrowserTreeNode* file = AsFileNode(node))
        info.isDeletable = (column == 0 && file->mIsUserFolder) ||
                           (!file->mIsUserFolder && (!file->IsFactory() || ReadSoundDesignModes().soundDesignMode));
    return info;
}

bool MCBFileBrowser::IsUserFolderPath(const fs::path& path) const
{
    return std::any_of(mUserFolders.begin(), mUserFolders.end(),
                       [&path](const fs::path& folder) { return SamePath(folder, path); });
}

void MCBFileBrowser::AskRemoveNode(MCBTreeNode* node)
{
    if (!node)
        return;
    MCBFileBrowserTreeNode* file = AsFileNode(node);
    // Anything that does not belong to a user folder takes the base's way of asking.
    if (!file || !file->mIsUserFolder)
    {
        IMCBBrowser::AskRemoveNode(node);
        return;
    }
    // Inside a user folder nothing can be removed: the node must be the top one and its path must
    // be in the list.
    if (file->GetLevel() != 0 || !IsUserFolderPath(file->GetFullPath(false)) || !mPopup)
        return;
    mPopup->SetType(DeclarativeUI::IMessagePopup::kDelete);
    mPopup->SetTitle("Remove Folder");
    mPopup->SetMessage("Are you sure you want to remove this folder (it will not be deleted from the disk) ?");
    // The answer may come after a rebuild: the folder is found again by its path.
    const std::string path = file->GetFullPath(false);
    // The popup may still hold the action when this browser is gone. The SafePointer turns null
    // then, and `this` must not be used before it is checked.
    juce::Component::SafePointer<juce::Component> alive(this);
    mPopup->SetButton(
        0, "Ok", true,
        [this, alive, path] {
            if (!alive)
                return true;
            MCBTreeNode* again = FindByFullPath(path);
            // The level is checked again because the path may by now lead to a different node; the
            // refresh follows only a successful removal.
            if (again && again->GetLevel() == 0 && RemoveNode(again))
                RefreshData();
            return true;
        },
        true);
    mPopup->SetButton(1, "Cancel", true, {}, true);
    mPopup->OpenPopup();
}

bool MCBFileBrowser::DeleteNodeContent(MCBTreeNode& node)
{
    const std::string path = node.GetFullPath(false);
    // For a folder from the user's list only the entry goes, and the disk is left alone. There is
    // no rebuild here because the caller still holds `node`; the Ok action of AskRemoveNode
    // refreshes afterwards.
    if (node.GetLevel() == 0 && !node.IsLeaf() && IsUserFolderPath(path))
    {
        RemoveUserFolder(path, false);
        return true;
    }
    std::error_code error;
    // Removes a file or an empty folder. A folder with content fails with an error, and a path
    // that no longer exists also gives false, though with no error set.
    if (!fs::remove(path, error))
    {
        CLog::GetInstance().Log("MCBFileBrowser", CLog::kError, "Failed to remove file", path, "Error code:",
                                error.message());
        return false;
    }
    return true;
}

// ---- saving --------------------------------------------------------------------------------------

void MCBFileBrowser::Save()
{
    // Saves over the selected node's own path without asking; with no selection nothing happens.
    if (MCBTreeNode* current = GetSelectedNode())
        SaveImpl(current->GetFullPath(false));
}

void MCBFileBrowser::SaveAs()
{
    if (mUserFolderPath.empty())
    {
        CLog::GetInstance().Log("init", CLog::kDebug, "User folder is none. Can't save file.");
        return;
    }
    if (!mTextInputPopup)
        return;
    mTextInputPopup->SetTitle("Save As");
    mTextInputPopup->SetMessage("");
    if (TextBox* entry = mTextInputPopup->GetTextEntry())
    {
        // The field limits length and characters while typing, and ConfirmSaveAs checks the name
        // once more.
        entry->SetInputRestriction(static_cast<int>(kMaxSaveNameLength), kSaveNameCharacters);
        entry->SetText(GetSelectedNode() ? GetSelectedNode()->GetDisplayName() : std::string());
    }
    juce::Component::SafePointer<juce::Component> alive(this);
    mTextInputPopup->SetValidateCallback(
        [this, alive](const std::string& name) { return alive && ConfirmSaveAs(name); });
    // The popup is shared: a previous owner's Cancel action must not run here.
    mTextInputPopup->SetCancelCallback([] {});
    mTextInputPopup->OpenComponent();
}

bool MCBFileBrowser::ConfirmSaveAs(const std::string& name)
{
    if (name.empty() || mUserFolderPath.empty())
        return false;
    // The first extension is the one files are saved with: "Kick" with ".wav;.aif" becomes
    // "Kick.wav" in the user folder.
    std::string path = Join(mUserFolderPath, name + (mExtensions.empty() ? std::string() : mExtensions.front()));
    std::replace(path.begin(), path.end(), '\\', '/');
    // The name is checked before the disk is queried or anything is saved under that path.
    if (CheckNameValidity(name) != kNameValid)
        return false;
    // For an existing file the answer true means that the name was accepted, not that the file was
    // saved; that waits for Ok in the second popup.
    if (Exists(path) && mPopup)
    {
        mPopup->SetType(DeclarativeUI::IMessagePopup::kSave);
        mPopup->SetMessage("File '" + name + "' already exists. Do you want to replace it?");
        juce::Component::SafePointer<juce::Component> alive(this);
        mPopup->SetButton(
            0, "Ok", true,
            [this, alive, path] {
                if (alive)
                    SaveImpl(path);
                return true;
            },
            true);
        mPopup->SetButton(1, "Cancel", true, {}, true);
        mPopup->OpenPopup();
        return true;
    }
    SaveImpl(path);
    // Sent after SaveImpl, so the new name comes after whatever the refresh has emitted.
    EmitBrowserSignal("ItemNameChanged", name);
    return true;
}

MCBTreeNode* MCBFileBrowser::SaveImpl(const std::string& path)
{
    // When the selection is held by name alone, the parameter takes the new file's name first, so
    // that GetDefaultNode can find the file by it after the refresh.
    if (!HasRole(kSelectedItem) && HasRole(kSelectedItemName))
    {
        const std::int32_t id = GetRoleParamIds()[kSelectedItemName];
        SetParamValueFromText(id, Stem(path), true);
    }
    // The file is written by whoever listens to this signal, not by this class. The slots run
    // during the call, so the file is on disk before the tree is read again; in the other order it
    // would be missing from the columns.
    if (mSaveFileSignal)
        (*mSaveFileSignal)(path);
    try
    {
        // A failed refresh is logged and goes no further, since the save signal has already been
        // sent.
        RefreshData();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("filesystem", CLog::kError, "Folder ", error.what(), kSaveLocation, __LINE__);
    }
    catch (...)
    {
        CLog::GetInstance().Log("filesystem", CLog::kError, "Folder ", "Unknown exception", kSaveLocation, __LINE__);
    }
    return GetSelectedNode();
}

// ---- user folders --------------------------------------------------------------------------------

void MCBFileBrowser::LoadUserFolderList()
{
    mUserFolders.clear();
    const std::string path = GetUserFoldersFilePath();
    // A file that does not exist yet simply means an empty list.
    if (path.empty() || !Exists(path))
        return;
    try
    {
        std::ifstream in(path, std::ios::binary);
        const nlohmann::json document = ParseBoundedJson(in);
        // The expected form is an object such as {"user-folders": ["/music/Loops"]}. Any other
        // shape is treated like unreadable JSON, while a single entry that is not a string is just
        // skipped.
        if (!document.is_object() || !document.contains("user-folders") || !document["user-folders"].is_array())
            throw std::runtime_error("no \"user-folders\" list");
        for (const nlohmann::json& folder : document["user-folders"])
            if (folder.is_string())
                mUserFolders.emplace_back(folder.get<std::string>());
    }
    catch (const std::exception& error)
    {
        // Kept aside, so that the next save does not wipe what the user may still recover.
        CLog::GetInstance().Log("gui", CLog::kError, "The user folder list ", path, " is not valid (", error.what(),
                                "); it is kept as ", path, ".broken");
        std::error_code ignored;
        fs::rename(path, path + ".broken", ignored);
        // Folders read before the error are dropped too, so the list is either complete or empty.
        mUserFolders.clear();
    }
}

bool MCBFileBrowser::SaveUserFolderList()
{
    const std::string path = GetUserFoldersFilePath();
    if (path.empty())
        return false;
    juce::Array<juce::var> folders;
    for (const fs::path& folder : mUserFolders)
        folders.add(Utf8ToJuce(folder.string()));
    juce::DynamicObject::Ptr document(new juce::DynamicObject());
    document->setProperty("user-folders", folders);
    std::error_code ignored;
    // A failure here is not reported by itself; it shows up when the write below fails.
    fs::create_directories(fs::path(path).parent_path(), ignored);
    const juce::String text = juce::JSON::toString(juce::var(document.get()), false, 15);
    if (!WriteFileAtomically(path, text.toStdString()))
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Could not open user folder list JSON file ", mUserFoldersFile,
                                " for saving");
        return false;
    }
    return true;
}

void MCBFileBrowser::ShowUserFolderError()
{
    if (!mPopup)
        return;
    mPopup->SetType(DeclarativeUI::IMessagePopup::kSave);
    mPopup->SetTitle("User Folder Error");
    mPopup->SetMessage("Hard drives cannot be added as a user folder.\nOnly folders containing audio files can be added.");
    mPopup->SetButton(0, "Ok", true, {}, true);
    mPopup->OpenPopup();
}

void MCBFileBrowser::AddUserFolder(const std::string& path)
{
    try
    {
        // canonical throws if the path does not exist, which leads to the error popup. It also
        // resolves links and dots, so the same folder reached by two routes is stored once.
        const fs::path canonical = fs::canonical(path);
        if (!IsUserFolderPath(canonical))
        {
            // The order matters: the tree build reads the list from disk, so a refresh before the
            // save would lose the new folder.
            mUserFolders.push_back(canonical);
            SaveUserFolderList();
            RefreshData();
        }
    }
    catch (const std::exception&)
    {
        CLog::GetInstance().Log("filesystem", CLog::kError, "Tried to add unsupported user path to MCB : ",
                                getName().toStdString(), ". Error path is : ", path);
        ShowUserFolderError();
    }
}

void MCBFileBrowser::RemoveUserFolder(const std::string& path, bool rebuild)
{
    try
    {
        // weakly_canonical, unlike canonical, accepts a path that no longer exists, so a folder
        // already deleted from the disk can still be taken off the list.
        const fs::path canonical = fs::weakly_canonical(path);
        const auto found = std::find_if(mUserFolders.begin(), mUserFolders.end(),
                                        [&](const fs::path& folder) { return SamePath(folder, canonical); });
        if (found != mUserFolders.end())
            mUserFolders.erase(found);
        // Saved before the refresh for the same reason as in AddUserFolder.
        SaveUserFolderList();
        if (rebuild)
            RefreshData();
    }
    catch (const std::exception&)
    {
        CLog::GetInstance().Log("filesystem", CLog::kError, "Tried to delete unsupported user path to MCB : ",
                                getName().toStdString(), ". Error path is : ", path);
    }
}

// ---- component and element -----------------------------------------------------------------------

void MCBFileBrowser::InitAfterAllGUILoaded()
{
    IMCBBrowser::InitAfterAllGUILoaded();
    // The popups are separate components of the GUI, so they are looked up once all of it is
    // loaded. The methods that open them check for null.
    mPopup = GetMessagePopup();
    mTextInputPopup = GetShared().GetRequiredComponentAs<TextInputPopup>("TextInputPopup", "", "");
}

void MCBFileBrowser::UpdateViewFromModel(std::int32_t paramId)
{
    const std::int32_t pathId = GetRoleParamIds()[kSelectedItem];
    // Only the path parameter is handled here; changes to the name or the legacy switch, or a call
    // without a tree, go to the base.
    if (pathId < 0 || paramId != pathId || !GetRoot())
    {
        IMCBBrowser::UpdateViewFromModel(paramId);
        return;
    }
    SelectDefaultNode();
    MCBTreeNode* current = GetSelectedNode();
    // A node without a parent is the root, which stands for no item, so no label signals are sent.
    if (!current || !current->GetParent())
    {
        // Without a current node the columns are emptied all the same.
        RefreshColumns();
        return;
    }
    // The stored path is not in the tree, and the first leaf merely stands in. The label still
    // names the stored file, so "/old/Kick.wav" gives "Kick", while the other texts are emptied;
    // with the legacy switch on, the name is empty as well.
    if (mFallback)
    {
        EmitBrowserSignal("ItemPathChanged", "");
        EmitBrowserSignal("ItemNameChanged", !IsLegacyActive() ? Stem(RoleText(kSelectedItem)) : std::string());
        EmitBrowserSignal("ParentItemNameChanged", "");
        EmitBrowserSignal("FirstColumnItemNameChanged", "");
    }
    else
    {
        EmitBrowserSignal("ItemPathChanged", std::string(current->GetName()));
        EmitBrowserSignal("ItemNameChanged", current->GetDisplayName());
        EmitBrowserSignal("ParentItemNameChanged", current->GetParent()->GetDisplayName());
        MCBTreeNode* top = current->GetTopLevelAncestor();
        // An item without a top-level ancestor is reported as its own first column.
        EmitBrowserSignal("FirstColumnItemNameChanged", top ? top->GetDisplayName() : current->GetDisplayName());
    }
    RefreshColumns();
}

bool MCBFileBrowser::CreateSlot(const std::string& name)
{
    if (name == "SaveAs" || name == "Save" || name == "DeletePreSelected")
    {
        RegisterSlot<void()>(name, std::function<void()>([this, name] {
                                 if (name == "SaveAs")
                                     SaveAs();
                                 else if (name == "Save")
                                     Save();
                             }));
        return true;
    }
    if (name == "AddUserFolder")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path) { AddUserFolder(path); });
        return true;
    }
    if (name == "RemoveUserFolder")
    {
        // Called from outside, the removal has to rebuild the tree itself, unlike the call from
        // DeleteNodeContent.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path) { RemoveUserFolder(path, true); });
        return true;
    }
    return IMCBBrowser::CreateSlot(name);
}

bool MCBFileBrowser::CreateSignal(const std::string& name)
{
    // SaveImpl emits through this member and skips it while it is null.
    if (name == "SaveFile")
        return RegisterOwnedSignal(name, mSaveFileSignal);
    return IMCBBrowser::CreateSignal(name);
}

} // namespace Corvane::JuceCorvaneLib
