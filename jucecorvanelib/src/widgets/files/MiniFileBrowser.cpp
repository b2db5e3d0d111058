#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/MiniFileBrowser";
constexpr const char* kTextInputPopupName = "TextInputPopup";
constexpr const char* kMessagePopupName = "MessagePopup";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

fs::path ToPath(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string ToText(const fs::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

/// The generic form: every backslash a forward slash.
std::string Generic(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string Stem(const std::string& path)
{
    const std::u8string stem = ToPath(path).stem().u8string();
    return std::string(stem.begin(), stem.end());
}

std::string FileName(const std::string& path)
{
    const std::u8string name = ToPath(path).filename().u8string();
    return std::string(name.begin(), name.end());
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The role of each listed parameter, in list order.
std::vector<std::string> RoleKeys(std::size_t count)
{
    std::vector<std::string> keys{"file-path", "file-name"};
    keys.resize(std::min(count, keys.size()));
    return keys;
}

std::string Join(const std::string& base, const std::string& path)
{
    if (base.empty())
        return Generic(path);
    if (path.empty())
        return Generic(base);
    return ToText(ToPath(base) / ToPath(path));
}
} // namespace

std::string NormaliseBrowserExtension(const std::string& text)
{
    const std::size_t dot = text.rfind('.');
    return dot == std::string::npos ? std::string() : Lower(text.substr(dot));
}

std::vector<std::string> ParseWildcardExtensions(const std::string& wildcard)
{
    std::string text;
    for (const char c : wildcard)
        if (c != '*')
            text.push_back(c);
    text = Lower(std::move(text));
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start))
    {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

bool HasAcceptedExtension(const std::string& path, const std::vector<std::string>& extensions)
{
    const std::string extension = NormaliseBrowserExtension(FileName(path));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool CompareBrowserFiles(const std::string& a, const std::string& b)
{
    const bool aDefault = Stem(a) == "Default";
    const bool bDefault = Stem(b) == "Default";
    if (aDefault != bDefault)
        return aDefault;
    return a < b;
}

// ---- creation -----------------------------------------------------------------------------------

MiniFileBrowser::MiniFileBrowser(const std::string& name, DeclarativeUI::SShared& shared)
    : ComboboxView(name), mShared(shared)
{
}

MiniFileBrowser::~MiniFileBrowser() = default;

MiniFileBrowser* MiniFileBrowser::Create(const XmlNode* element, const std::string& componentName,
                                         DeclarativeUI::SShared& shared)
{
    // Sample-path folders lie below the samples root of the slot's samples manager; without one
    // they are taken as given.
    const std::string samplesFolder =
        shared.mSampleSource != nullptr ? shared.mSampleSource->GetSamplesRootFolder() : std::string();
    // The extensions and the entries are read before the parameter attributes and their binding.
    auto plain = std::make_unique<MiniFileBrowser>(componentName, shared);
    plain->ReadEntries(element, samplesFolder);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    std::vector<std::int32_t> ids;
    if (!parameters.mParamIds.empty())
        ids.assign(parameters.mParamIds.begin(), parameters.mParamIds.begin() + std::min<std::size_t>(2, parameters.mParamIds.size()));
    else if (parameters.mParamId != -1)
        ids.push_back(parameters.mParamId);
    if (ids.empty())
    {
        plain->ReadViewAttributes(element);
        return plain.release();
    }
    std::unique_ptr<MiniFileBrowser> browser;
    {
        auto controlled = std::make_unique<MiniFileBrowserControlled>(componentName, shared, ids);
        MiniFileBrowser& read = *controlled;
        read.mExtensions = std::move(plain->mExtensions);
        read.mEntries = std::move(plain->mEntries);
        plain.reset();
        for (const int role : {MiniFileBrowserControlled::kFilePathRole, MiniFileBrowserControlled::kFileNameRole})
        {
            const std::int32_t id = controlled->GetRoleParamIds()[static_cast<std::size_t>(role)];
            if (id != -1 && !controlled->GetParameterController(id).IsData())
                Fail(role == MiniFileBrowserControlled::kFilePathRole
                         ? "MiniFileBrowser : file path param must be a data."
                         : "MiniFileBrowser : file name param must be a data.",
                     __LINE__);
        }
        controlled->SetIViewControlledAttributes(element, componentName, shared, parameters, controlled.get(), false);
        browser = std::move(controlled);
    }
    browser->ReadViewAttributes(element);
    return browser.release();
}

void MiniFileBrowser::ReadEntries(const XmlNode* element, const std::string& samplesFolder)
{
    const XmlNode* style = mShared.GetStyleNode(element);
    for (const std::string& piece : mShared.GetStringListAttribute("extension", element, style, ";"))
        mExtensions.push_back(NormaliseBrowserExtension(piece));

    mShared.ForEachChild(element, [&](const XmlNode* child) {
        const std::string name(XmlName(child));
        BrowserEntry entry;
        const auto text = [&](const char* fallback) { return mShared.GetAttribute("text", child, nullptr, fallback); };
        if (name == "folder")
            entry = ReadFolderEntry(child, samplesFolder);
        else if (name == "separator")
            entry.mType = kBrowserSeparator;
        else if (name == "save")
        {
            entry.mType = kBrowserSave;
            entry.mText = text("Save");
        }
        else if (name == "save_as")
        {
            entry.mType = kBrowserSaveAs;
            entry.mText = text("Save as...");
            entry.mExtension = mExtensions.size() == 1 && FindAttribute("extension", child, nullptr) == nullptr
                                   ? mExtensions.front()
                                   : NormaliseBrowserExtension(
                                         mShared.GetRequiredAttribute("extension", child, nullptr, "MiniFileBrowser"));
        }
        else if (name == "delete")
        {
            entry.mType = kBrowserDelete;
            entry.mText = text("Delete");
        }
        else if (name == "open")
        {
            entry.mType = kBrowserOpen;
            entry.mText = text("Open...");
        }
        else if (name == "multiple_params")
            return;
        else
            Fail("MiniFileBrowser : invalid sub-node " + name, __LINE__);
        mEntries.push_back(std::move(entry));
    });
}

void MiniFileBrowser::ReadViewAttributes(const XmlNode* element)
{
    const XmlNode* style = mShared.GetStyleNode(element);
    mEmptySelectionText = mShared.GetAttribute("empty-selection-text", element, style, mEmptySelectionText);
    SetComboboxViewAttributes(element, style, mShared);
}

BrowserEntry MiniFileBrowser::ReadFolderEntry(const XmlNode* child, const std::string& samplesFolder) const
{
    const auto flag = [&](const char* attribute) {
        return GetOptionalBoolAttributeOrConstant(attribute, child, nullptr, false, mShared.mDoubleConstants);
    };
    const std::string relative = mShared.GetRequiredAttribute("path", child, nullptr, "MiniFileBrowser");
    const std::string base = flag("is-sample-path") ? samplesFolder : mShared.mResourcesFolder;
    const std::string path = Join(base, relative);
    BrowserEntry entry;
    entry.mType = kBrowserFolder;
    entry.mFlags = (flag("is-read-only") ? BrowserEntry::kReadOnly : 0) |
                   (flag("create-if-doesnt-exist") ? BrowserEntry::kCreateIfMissing : 0) |
                   (flag("dont-show-in-list") ? BrowserEntry::kHidden : 0);
    std::error_code error;
    const fs::file_status status = fs::status(ToPath(path), error);
    if (!fs::exists(status))
    {
        if ((entry.mFlags & BrowserEntry::kCreateIfMissing) == 0)
            Fail("MiniFileBrowser : folder path " + path +
                     " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force creating the folder at "
                     "runtime.",
                 __LINE__);
    }
    else if (!fs::is_directory(status))
        Fail("MiniFileBrowser : folder path " + path + " is not a directory.", __LINE__);
    entry.mText = Generic(path);
    return entry;
}

bool MiniFileBrowser::HasEntry(std::int32_t type) const
{
    return std::any_of(mEntries.begin(), mEntries.end(), [type](const BrowserEntry& e) { return e.mType == type; });
}

void MiniFileBrowser::InitAfterAllGUILoaded()
{
    ComboboxView::InitAfterAllGUILoaded();
    const auto find = [this](const char* name) -> DeclarativeUI::SmartComponent* {
        const auto found = mShared.mComponents.find(name);
        return found == mShared.mComponents.end() ? nullptr : found->second;
    };
    if (HasEntry(kBrowserSaveAs))
    {
        mTextInputPopup = dynamic_cast<TextInputPopup*>(find(kTextInputPopupName));
        if (mTextInputPopup == nullptr)
            Fail(std::string("Mandatory component ") + kTextInputPopupName + " not found", __LINE__);
        if (std::none_of(mEntries.begin(), mEntries.end(), [](const BrowserEntry& e) {
                return e.mType == kBrowserFolder && (e.mFlags & BrowserEntry::kReadOnly) == 0;
            }))
            Fail("[MiniFileBrowser] You're adding a SaveAs option but all folders are read only.", __LINE__);
    }
    mMessagePopup = dynamic_cast<DeclarativeUI::IMessagePopup*>(find(kMessagePopupName));
    if (mMessagePopup == nullptr && HasEntry(kBrowserDelete))
        Fail(std::string("Mandatory component ") + kMessagePopupName + " not found", __LINE__);
    RebuildKnownFiles();
}

// ---- listing ------------------------------------------------------------------------------------

std::vector<std::string> MiniFileBrowser::ListFolder(const std::string& folder) const
{
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(ToPath(folder), error), end; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string path = ToText(it->path());
        if (!mExtensions.empty() && std::find(mExtensions.begin(), mExtensions.end(),
                                              NormaliseBrowserExtension(FileName(path))) == mExtensions.end())
            continue;
        files.push_back(path);
    }
    std::sort(files.begin(), files.end(), CompareBrowserFiles);
    return files;
}

void MiniFileBrowser::RebuildKnownFiles()
{
    mKnownFiles.clear();
    for (const BrowserEntry& entry : mEntries)
        if (entry.mType == kBrowserFolder)
            for (const std::string& file : ListFolder(entry.mText))
                mKnownFiles.insert(file);
}

bool MiniFileBrowser::IsCurrentFileRemovable() const
{
    if (mCurrentPath.empty())
        return false;
    const fs::path folder = ToPath(mCurrentPath).parent_path();
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const BrowserEntry& e) {
        std::error_code error;
        return e.mType == kBrowserFolder && (e.mFlags & BrowserEntry::kReadOnly) == 0 &&
               fs::equivalent(folder, ToPath(e.mText), error) && !error;
    });
}

juce::PopupMenu MiniFileBrowser::BuildMenu(std::vector<std::function<void()>>& actions)
{
    juce::PopupMenu menu;
    actions.clear();
    const auto add = [&](const std::string& text, std::function<void()> action) {
        actions.push_back(std::move(action));
        menu.addItem(static_cast<int>(actions.size()), Utf8ToJuce(text), true, false);
    };
    mKnownFiles.clear();
    bool deleteAdded = false;
    for (const BrowserEntry& entry : mEntries)
        switch (entry.mType)
        {
        case kBrowserFolder:
        {
            if ((entry.mFlags & BrowserEntry::kHidden) != 0)
                break;
            const fs::path folder = ToPath(entry.mText);
            std::error_code error;
            if (!fs::exists(folder, error) && (entry.mFlags & BrowserEntry::kCreateIfMissing) != 0)
                fs::create_directories(folder, error);
            if (!fs::is_directory(folder, error))
            {
                CLOG("gui", CLog::kError, "[MiniFileBroswer] Trying to read in an invalid path ", entry.mText);
                break;
            }
            for (const std::string& file : ListFolder(entry.mText))
            {
                mKnownFiles.insert(file);
                add(Stem(file), [this, file] { SelectFile(file); });
            }
            break;
        }
        case kBrowserSeparator:
            menu.addSeparator();
            break;
        case kBrowserSave:
            if (!mCurrentPath.empty())
                add(entry.mText, [this] { SaveCurrentFile(); });
            break;
        case kBrowserSaveAs:
            add(entry.mText, [this, extension = entry.mExtension] { OpenSaveAsPopup(extension); });
            break;
        case kBrowserDelete:
            if (!deleteAdded && IsCurrentFileRemovable())
            {
                add(entry.mText, [this] { AskRemoveCurrentFile(); });
                deleteAdded = true;
            }
            break;
        case kBrowserOpen:
            add(entry.mText, [this] { BrowseForFile(); });
            break;
        default:
            break;
        }
    return menu;
}

void MiniFileBrowser::mouseDown(const juce::MouseEvent& event)
{
    ComboboxView::mouseDown(event);
    auto actions = std::make_shared<std::vector<std::function<void()>>>();
    juce::PopupMenu menu = BuildMenu(*actions);
    menu.setLookAndFeel(&getLookAndFeel());
    MenuRunner::Show(menu, *this, [actions](int item) {
        if (item >= 1 && item <= static_cast<int>(actions->size()))
            (*actions)[static_cast<std::size_t>(item - 1)]();
    }, juce::PopupMenu::Options().withTargetComponent(this));
    mouseExit(event);
}

// ---- the current file ---------------------------------------------------------------------------

void MiniFileBrowser::ApplySelectedFile(const std::string& path)
{
    mCurrentPath = Generic(path);
    const std::string name = mCurrentPath.empty() ? std::string() : FileName(mCurrentPath);
    const std::string stem = mCurrentPath.empty() ? std::string() : Stem(mCurrentPath);
    Emit(mFilePathChanged, mCurrentPath);
    Emit(mFileNameWithExtensionChanged, name);
    Emit(mFileNameChanged, stem);
    SetDisplayedName(stem);
}

void MiniFileBrowser::SelectFile(const std::string& path)
{
    ApplySelectedFile(path);
}

void MiniFileBrowser::SetDisplayedName(const std::string& name)
{
    std::string text = name.empty() ? mEmptySelectionText : name;
    SetDisplayedText(text);
}

void MiniFileBrowser::SetFile(const std::string& text)
{
    if (text == "prev" || text == "next")
    {
        RebuildKnownFiles();
        if (mKnownFiles.size() < 2)
            return;
        const auto current = mKnownFiles.find(mCurrentPath);
        std::string chosen;
        if (text == "prev")
            chosen = current == mKnownFiles.end() || current == mKnownFiles.begin() ? *mKnownFiles.rbegin()
                                                                                    : *std::prev(current);
        else
            chosen = current == mKnownFiles.end() || std::next(current) == mKnownFiles.end() ? *mKnownFiles.begin()
                                                                                             : *std::next(current);
        SelectFile(chosen);
        return;
    }
    for (const BrowserEntry& entry : mEntries)
    {
        if (entry.mType != kBrowserFolder)
            continue;
        const std::string joined = Join(entry.mText, text);
        std::error_code error;
        if (fs::exists(ToPath(joined), error))
        {
            SelectFile(joined);
            return;
        }
    }
}

// ---- commands -----------------------------------------------------------------------------------

void MiniFileBrowser::SaveCurrentFile()
{
    Emit(mSaveFile, mCurrentPath);
}

void MiniFileBrowser::OpenSaveAsPopup(const std::string& extension)
{
    if (mTextInputPopup == nullptr)
        return;
    std::string folder;
    for (const BrowserEntry& entry : mEntries)
        if (entry.mType == kBrowserFolder && (entry.mFlags & BrowserEntry::kReadOnly) == 0)
            folder = entry.mText;
    mTextInputPopup->SetTitle("Save As");
    mTextInputPopup->SetMessage("");
    if (TextBox* entry = mTextInputPopup->GetTextEntry())
    {
        entry->SetInputRestriction(kMaxNameLength, kNameCharacters);
        entry->SetTextBoxText(mCurrentPath.empty() ? std::string() : Stem(mCurrentPath));
    }
    mTextInputPopup->SetValidateCallback([this, extension, folder](const std::string& name) {
        return ConfirmSaveAsName(name, extension, folder);
    });
    // Cancel only closes.
    mTextInputPopup->SetCancelCallback({});
    mTextInputPopup->OpenPopup();
}

bool MiniFileBrowser::ConfirmSaveAsName(const std::string& name, const std::string& extension,
                                        const std::string& folder)
{
    if (name.empty())
        return false;
    const std::string path = Join(folder, name + extension);
    if (CheckNameValidity(name) != kNameValid)
        return false;
    std::error_code error;
    const auto save = [this, path] {
        Emit(mSaveFile, path);
        SelectFile(path);
    };
    if (fs::exists(ToPath(path), error) && mMessagePopup != nullptr)
    {
        mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kSave);
        mMessagePopup->SetTitle("Save As");
        mMessagePopup->SetMessage("File '" + name + "' already exists. Do you want to replace it?");
        mMessagePopup->SetButton(0, "Ok", true, [save] {
            save();
            return true;
        }, true);
        mMessagePopup->SetButton(1, "Cancel", true, {}, true);
        mMessagePopup->OpenPopup();
        return true;
    }
    save();
    return true;
}

void MiniFileBrowser::AskRemoveCurrentFile()
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kDelete);
    mMessagePopup->SetMessage("Are you sure you want to remove this file?");
    mMessagePopup->SetButton(0, "Ok", true, [this] {
        std::error_code error;
        if (!fs::remove(ToPath(mCurrentPath), error))
            CLOG("MiniFileBrowser", CLog::kError, "Failed to remove file", mCurrentPath, "Error code:",
                 error ? error.message() : std::string());
        ApplySelectedFile({});
        return true;
    }, true);
    mMessagePopup->SetButton(1, "Cancel", true, {}, true);
    mMessagePopup->OpenPopup();
}

std::string MiniFileBrowser::GetFilePattern() const
{
    std::string pattern;
    for (const std::string& extension : mExtensions)
        pattern += (pattern.empty() ? "*" : ";*") + extension;
    return pattern;
}

void MiniFileBrowser::BrowseForFile()
{
    FileChooserRunner::Request request;
    request.mTitle = "Find a file";
    request.mPatterns = GetFilePattern();
    request.mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::Array<juce::File> results;
    juce::Component::SafePointer<MiniFileBrowser> alive(this);
    if (FileChooserRunner::Run(request, results) && alive != nullptr && !results.isEmpty())
        SelectFile(Generic(results.getFirst().getFullPathName().toStdString()));
}

// ---- signals and slots --------------------------------------------------------------------------

bool MiniFileBrowser::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](std::unique_ptr<StringSignal>& signal) {
        if (!signal)
            signal = std::make_unique<StringSignal>();
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "FileNameChanged")
        return make(mFileNameChanged);
    if (name == "FileNameWithExtensionChanged")
        return make(mFileNameWithExtensionChanged);
    if (name == "FilePathChanged")
        return make(mFilePathChanged);
    if (name == "SaveFile")
        return make(mSaveFile);
    return ComboboxView::CreateSignal(name);
}

bool MiniFileBrowser::CreateSlot(const std::string& name)
{
    if (name == "SetFile")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetFile(text); });
    else if (name == "SetFilePath")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path) {
            std::error_code error;
            if (fs::exists(ToPath(path), error))
                ApplySelectedFile(path);
        });
    else if (name == "ResetFileName")
        RegisterSlot<void()>(name, [this] {
            Emit(mFileNameWithExtensionChanged, std::string());
            Emit(mFileNameChanged, std::string());
            SetDisplayedName({});
        });
    else
        return ComboboxView::CreateSlot(name);
    return true;
}

// ---- the controlled browser ---------------------------------------------------------------------

MiniFileBrowserControlled::MiniFileBrowserControlled(const std::string& name, DeclarativeUI::SShared& shared,
                                                     const std::vector<std::int32_t>& paramIds)
    : MiniFileBrowser(name, shared),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this, 2, {"file-path", "file-name"}, paramIds,
                                   RoleKeys(paramIds.size()))
{
}

void MiniFileBrowserControlled::SelectFile(const std::string& path)
{
    const std::int32_t id = GetFilePathParamId();
    if (id == -1)
    {
        MiniFileBrowser::SelectFile(path);
        return;
    }
    const std::string generic = Generic(path);
    GetPressEditScope().Edit(id, [&] {
        SetParamData(id, std::span(reinterpret_cast<const std::uint8_t*>(generic.data()), generic.size()), true);
    });
}

void MiniFileBrowserControlled::SetDisplayedName(const std::string& name)
{
    const std::int32_t id = GetFileNameParamId();
    if (id == -1)
    {
        MiniFileBrowser::SetDisplayedName(name);
        return;
    }
    GetPressEditScope().Edit(id, [&] { SetParamValueFromText(id, name, true); });
}

void MiniFileBrowserControlled::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == GetFilePathParamId())
        ApplySelectedFile(GetParameterController(paramId).GetDataText());
    else if (paramId == GetFileNameParamId())
        MiniFileBrowser::SetDisplayedName(GetParameterController(paramId).GetDataText());
}

void MiniFileBrowserControlled::InitAfterAllGUILoaded()
{
    MiniFileBrowser::InitAfterAllGUILoaded();
    const std::int32_t pathId = GetFilePathParamId();
    const std::int32_t nameId = GetFileNameParamId();
    if (pathId != -1)
        mCurrentPath = Generic(GetParameterController(pathId).GetDataText());
    const std::string name = nameId != -1 ? GetParameterController(nameId).GetDataText()
                                          : (mCurrentPath.empty() ? std::string() : Stem(mCurrentPath));
    MiniFileBrowser::SetDisplayedName(name);
}

namespace
{
DeclarativeUI::SmartComponent* CreateMiniFileBrowser(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title, bool& buildChildren)
{
    // The children are the browser's entries, not components.
    buildChildren = false;
    return MiniFileBrowser::Create(element, title, builder.GetShared());
}
} // namespace

void AddMiniFileBrowserWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"mini_file_browser", &CreateMiniFileBrowser}});
}

} // namespace Corvane::JuceCorvaneLib
