/*
 * Opens modal browsers for a file, several files or a folder and reports the choice through
 * signals. Create builds the widget from its XML element and loads the stored folder; the dialogs
 * are then started by slots or by a click on the selector child. Each goes through RunDialog,
 * stores the parent folder of the choice with StoreFolderOf, checks the choice and emits.
 * UpdateViewFromModel takes the stored folder back into mCurrentFile, where the next dialog starts
 * unless the default path is switched on. Both a dialog and a slot can delete the widget, so its
 * survival is checked after them.
 */
#include "jucecorvanelib/src/widgets/files/FileNavigator.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"

#include "platform/linux/KnownFolders.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string PathText(const juce::File& file)
{
    return Slashed(file.getFullPathName().toStdString());
}

/// A text from the GUI XML as a file, or none when it names no existing absolute path.
juce::File ExistingFile(const std::string& text)
{
    // The error_code overload reports a failed lookup as "does not exist" instead of throwing. The
    // test for an absolute path matters because juce::File expects a full path.
    std::error_code error;
    const std::filesystem::path path(text);
    if (text.empty() || !path.is_absolute() || !std::filesystem::exists(path, error))
        return {};
    return juce::File(Utf8ToJuce(text));
}

DeclarativeUI::SmartComponent* CreateFileNavigator(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                   const std::string& title, bool&)
{
    return FileNavigator::Create(element, title, builder.GetShared());
}

} // namespace

// The result always has the full 256 bytes. A long folder can fill them all, so a reader must not
// count on a closing zero.
std::array<std::uint8_t, kNavigatorFolderBytes> NavigatorFolderData(const std::string& utf8Folder)
{
    std::array<std::uint8_t, kNavigatorFolderBytes> data{};
    std::size_t size = std::min(utf8Folder.size(), kNavigatorFolderBytes);
    // Never keep the first bytes of a character whose last ones are cut off.
    if (size < utf8Folder.size())
        while (size > 0 && (static_cast<unsigned char>(utf8Folder[size]) & 0xC0u) == 0x80u)
            --size;
    std::copy_n(utf8Folder.begin(), size, data.begin());
    return data;
}

FileNavigator::FileNavigator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             std::int32_t paramId, std::string wildcard)
    : SmartComponent(name), IViewControlled(generator, paramId, this), ISmartComponentListener(name + "_Listener"),
      mWildcard(std::move(wildcard)),
      mFileChanged(std::make_unique<boost::signals2::signal<void(const std::string&)>>()),
      mMultiFileChanged(std::make_unique<boost::signals2::signal<void(const std::string&)>>()),
      mFolderChanged(std::make_unique<boost::signals2::signal<void(const std::string&)>>()),
      mFileChangedVoid(std::make_unique<boost::signals2::signal<void()>>())
{
    SetParameterView(this);
    // The slots call the virtual methods, so a subclass that overrides a browser is reached
    // through them too.
    RegisterSlot<void()>("OpenFileBrowser", std::function<void()>([this] { OpenFileBrowser(true); }));
    RegisterSlot<void()>("OpenMultiFileBrowser", std::function<void()>([this] { OpenMultiFileBrowser(true); }));
    RegisterSlot<void()>("OpenFolderBrowser", std::function<void()>([this] { OpenFolderBrowser(true); }));
    // Any value above 0 switches the default path on; 0 and negative values switch it off.
    RegisterSlot<void(int)>("UseDefaultPath", std::function<void(int)>([this](int on) { mUseDefaultPath = on > 0; }));
    RegisterSignal("FileChanged", mFileChanged.get());
    RegisterSignal("MultiFileChanged", mMultiFileChanged.get());
    RegisterSignal("FolderChanged", mFolderChanged.get());
    RegisterSignal("FileChangedVoid", mFileChangedVoid.get());
}

FileNavigator::~FileNavigator() = default;

FileNavigator* FileNavigator::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* param = FindAttribute("param", element, nullptr);
    // -1 stands for "not bound"; StoreFolderOf and UpdateViewFromModel then do nothing.
    std::int32_t paramId = -1;
    if (param != nullptr)
        paramId = DeclarativeUI::GetParametersAttributes(element, name, shared, "param").mParamId;
    std::string wildcard(AttributeText(FindAttribute("wildcard", element, nullptr)));
    // A missing or blank wildcard would leave the dialog without a pattern, so it becomes "*".
    if (wildcard.find_first_not_of(" \t\r\n") == std::string::npos)
        wildcard = "*";
    // Held by a unique_ptr until the end, so an exception while the remaining attributes are read
    // does not leak the widget.
    auto navigator = std::make_unique<FileNavigator>(name, shared.mParameterControllerGenerator, paramId, wildcard);

    // Has to precede the reading of the default paths and titles, whose texts may use this
    // constant. When the folder is not found, the constant is not added here.
    std::string programData;
    if (platform::FindKnownFolder(platform::KnownFolder::ProgramData, programData))
        shared.AddStringConstant("__PROGRAM_DATA__", programData, true);
    // The candidates are tried in turn and the first that exists wins: with "/missing" followed by
    // "/usr/share", the second is kept. If none exists, mDefaultPath stays empty.
    for (XMLUtils::NamedAttribute it = XMLUtils::FindFirstAttribute(element, "default-path"); it.mCurrent != nullptr;
         XMLUtils::FindNextSibling(it))
    {
        const juce::File candidate = ExistingFile(shared.SubstituteConstants(AttributeText(it.mCurrent)));
        if (candidate != juce::File())
        {
            navigator->mDefaultPath = candidate;
            break;
        }
    }
    // An absent attribute leaves the target as it is, so the titles keep their built-in texts and
    // the selector name stays empty.
    const auto readText = [&](const char* attribute, std::string& target) {
        if (const XmlAttribute* found = FindAttribute(attribute, element, nullptr))
            target = shared.SubstituteConstants(AttributeText(found));
    };
    readText("file-navigator-title", navigator->mFileTitle);
    readText("multifile-navigator-title", navigator->mMultiFileTitle);
    readText("folder-navigator-title", navigator->mFolderTitle);
    readText("selector-name", navigator->mSelectorName);
    // Loads the stored folder now, so that the very first dialog can already start there.
    navigator->UpdateViewFromModel(paramId);
    return navigator.release();
}

std::int32_t FileNavigator::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

// Shared by the three browsers. On false the caller has to return at once without touching a
// member, because the widget may be gone.
bool FileNavigator::RunDialog(const std::string& title, int flags, juce::Array<juce::File>& results, bool& alive)
{
    FileChooserRunner::Request request;
    request.mTitle = title;
    // Read at each call, so the "UseDefaultPath" slot takes effect from the next dialog on.
    request.mStart = mUseDefaultPath ? mDefaultPath : mCurrentFile;
    request.mPatterns = mWildcard;
    request.mFlags = flags;
    // The dialog runs a nested loop: a GUI rebuild or the editor closing may delete this widget.
    const juce::Component::SafePointer<juce::Component> self(this);
    const bool confirmed = FileChooserRunner::Run(request, results);
    // `alive` is a local of the caller and `self` one of this call, so both can be used even after
    // the widget was deleted.
    alive = self != nullptr;
    return confirmed && alive;
}

// Works on the parent in every case: the file "/music/kicks/a.wav" stores "/music/kicks", and the
// chosen folder "/music/kicks" stores "/music". An empty file has no relative path either and
// stores an empty folder, that is 256 zero bytes.
void FileNavigator::StoreFolderOf(const juce::File& first)
{
    const std::int32_t id = GetMainParamId();
    if (id == -1 || !HasControllers())
        return;
    // A path made of a single element (a bare root such as "/") has no parent folder: store an empty one.
    const std::filesystem::path chosen(first.getFullPathName().toStdString());
    const std::string folder = chosen.has_relative_path() ? Slashed(chosen.parent_path().string()) : std::string();
    const auto data = NavigatorFolderData(folder);
    GetPressEditScope().Edit(id, [&] { SetParamData(id, data, true); });
}

bool FileNavigator::OpenFileBrowser(bool emit)
{
    juce::Array<juce::File> results;
    bool alive = false;
    if (!RunDialog(mFileTitle, kFileFlags, results, alive))
        return false;
    const juce::File first = results.isEmpty() ? juce::File() : results.getFirst();
    // Comes before the checks below, so a confirmed choice that is then refused, such as a name
    // that does not exist, still sets the stored folder.
    StoreFolderOf(first);
    if (first == juce::File())
        mLastChosenPath.clear();
    if (first.isDirectory() || !first.existsAsFile())
        return false;
    // Set before the signals, so that a slot can already read it through GetLastChosenPath.
    mLastChosenPath = PathText(first);
    if (emit)
    {
        const juce::Component::SafePointer<juce::Component> self(this);
        (*mFileChanged)(mLastChosenPath);
        // A slot of the first signal may have deleted the widget, and the second signal would have
        // gone with it. The return value needs no member.
        if (self != nullptr)
            (*mFileChangedVoid)();
    }
    return true;
}

bool FileNavigator::OpenFolderBrowser(bool emit)
{
    juce::Array<juce::File> results;
    bool alive = false;
    if (!RunDialog(mFolderTitle, kFolderFlags, results, alive))
        return false;
    const juce::File first = results.isEmpty() ? juce::File() : results.getFirst();
    // What is kept is the folder above the chosen one, so the next browser opens where the choice
    // can be seen among its neighbours.
    StoreFolderOf(first);
    if (first == juce::File())
        mLastChosenPath.clear();
    if (!first.isDirectory())
        return false;
    mLastChosenPath = PathText(first);
    if (emit)
    {
        const juce::Component::SafePointer<juce::Component> self(this);
        (*mFolderChanged)(mLastChosenPath);
        if (self != nullptr)
            (*mFileChangedVoid)();
    }
    return true;
}

bool FileNavigator::OpenMultiFileBrowser(bool emit)
{
    juce::Array<juce::File> results;
    bool alive = false;
    if (!RunDialog(mMultiFileTitle, kMultiFileFlags, results, alive))
        return false;
    // Only the first file decides the stored folder. Unlike the other two browsers, this one
    // leaves mLastChosenPath alone.
    if (!results.isEmpty())
        StoreFolderOf(results.getFirst());
    std::string text;
    for (const juce::File& file : results)
    {
        // One folder among the results refuses the whole choice, and no signal is emitted.
        if (file.isDirectory())
            return false;
        // Every path is followed by ";", the last one too: two files give "/a/x.wav;/a/y.wav;". A
        // slot that splits the text has to expect an empty last piece.
        text += PathText(file) + ";";
    }
    if (emit)
    {
        const juce::Component::SafePointer<juce::Component> self(this);
        (*mMultiFileChanged)(text);
        if (self != nullptr)
            (*mFileChangedVoid)();
    }
    return true;
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    // The selector is looked up by name here because the children do not exist yet when Create
    // runs. Without a name the widget has no button of its own.
    mSelector = mSelectorName.empty() ? nullptr : GetChild(mSelectorName, false);
    if (mSelector != nullptr)
        mSelector->AddListener(this);
}

void FileNavigator::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // The null test keeps a null component from matching an unset mSelector. A click opens the
    // single-file browser; the other two are reached through their slots.
    if (component != nullptr && component == mSelector)
        OpenFileBrowser(true);
}

void FileNavigator::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1 || !HasControllers())
        return;
    const DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsData())
        return;
    // An empty text leaves mCurrentFile unchanged, so storing an empty folder does not reset the
    // starting place in use.
    const std::string text = controller.GetDataText();
    // Despite its name, mCurrentFile receives the folder that StoreFolderOf wrote. A text that is
    // not an absolute path clears it.
    if (!text.empty())
        mCurrentFile = std::filesystem::path(text).is_absolute() ? juce::File(Utf8ToJuce(text))
                                                                 : juce::File();
}

void AddFileNavigatorWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"file_navigator", &CreateFileNavigator}});
}

} // namespace Corvane::JuceCorvaneLib
