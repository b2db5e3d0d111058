// The builder's skins ("__SKIN__") and developer tools: listeners attached to every registered
// component and the GUI mode marker files.

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/IAboutPanel.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/ModeMarkers.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace fs = std::filesystem;

namespace
{
constexpr const char* kLocation = UIBuilder::kErrorSource;
constexpr const char* kSkinConstant = "__SKIN__";

// Callers pass their own __LINE__, so the exception names the place that found the problem and not
// this helper.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

// Compares in lower case, so "Dark.XML" counts as a skin file, while "Dark.xml.bak" does not: the
// last extension decides.
bool HasXmlExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xml";
}

std::string InvalidSkinText(const std::string& name)
{
    return "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" + name + ")";
}
} // namespace

// Rebuilds the skin list from the skin folder, then picks the current skin from the stored
// property. With nothing stored the current skin stays empty, which leaves the choice to
// BuildSkinMacro. It has to run before BuildSkinMacro, which ignores the macro while the list is
// empty.
void UIBuilder::ReadSkins()
{
    std::vector<SkinInfo>& skins = mShared.mSkins;
    // List, choice and constant are reset before the first early return, so a second read that
    // finds no folder keeps nothing of the previous one.
    mShared.mCurrentSkin.clear();
    skins.clear();
    mShared.mStringConstants.erase(kSkinConstant);

    Resources& resources = Resources::GetInstance();
    resources.EnsurePathsInitialized();
    const std::string relative = GetSkinsFolder();
    std::string root;
    if (!resources.FindFile(relative, root, false))
        return; // no skins: no "__SKIN__" either
    const std::string folder = root + relative;
    CLog::GetInstance().Log("gui", CLog::kInfo, "Found skin folder: ", folder);

    std::set<std::string> subSkins;
    std::error_code error;
    // Status errors of a single entry go here. Sharing `error` would let one unreadable entry end
    // the loop and be reported as a failed listing.
    std::error_code entryError;
    // The non-throwing steps: a folder that cannot be listed (or not to its end) ends the
    // listing with what was read so far.
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        const fs::directory_entry& file = *entry;
        if (!file.is_regular_file(entryError) || !HasXmlExtension(file.path()))
        {
            continue;
        }
        SkinInfo skin;
        skin.mName = file.path().stem().string();
        skin.mDisplayName = skin.mName;
        const std::string path = file.path().generic_string();
        std::string found;
        if (!resources.FindFile(path, found))
            Fail("template-xml-file: File " + path + " not found", __LINE__);
        // An .xml file that cannot be loaded throws and ends the whole read, unlike a directory
        // error, which is only logged.
        std::unique_ptr<XmlDocument> document;
        if (!LoadXmlDocument(path, document))
            Fail("Failed to read file " + path, __LINE__);
        const XmlNode* skinRoot = document->GetFirstNode();
        if (skinRoot == nullptr || skinRoot->type() != rapidxml::node_element)
            Fail("File " + path + " has no root node.", __LINE__);
        // A skin for another syntax version is left out without a message, and before its subskins
        // are read, so it cannot hide other skins.
        if (XMLUtils::GetAttributeInt("syntax_version", skinRoot, nullptr, 1, INT32_MAX) !=
            mShared.mSyntaxVersion)
            continue;
        if (const XmlNode* element = XMLUtils::FindFirstChild(skinRoot, "skin").mCurrent)
        {
            if (const XmlAttribute* display = FindAttribute("display-name", element, nullptr))
                skin.mDisplayName = std::string(AttributeText(display));
            for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
            {
                if (child->type() != rapidxml::node_element || XmlName(child) != "subskin")
                    continue;
                const XmlAttribute* filename = FindAttribute("filename", child, nullptr);
                if (filename == nullptr)
                    Fail("Missing attribut filename which is mandatory for subskin", __LINE__);
                skin.mSubSkinFile = std::string(AttributeText(filename));
                subSkins.insert(skin.mSubSkinFile);
            }
        }
        skins.push_back(std::move(skin));
    }
    if (error)
    {
        CLOG("gui", CLog::kError, "Could not list the skin folder ", folder, " : ", error.message());
    }
    // Subskins drop out only after the loop because the directory order is arbitrary: a subskin's
    // own file may come before the skin that names it. The set is compared with file stems, so
    // filename="DarkSmall" removes the entry read from DarkSmall.xml.
    std::erase_if(skins, [&](const SkinInfo& skin) { return subSkins.count(skin.mName) != 0; });
    std::sort(skins.begin(), skins.end(), [](const SkinInfo& a, const SkinInfo& b) { return a.mName < b.mName; });

    IPresetManager* presets = GetPresetManager();
    std::string stored;
    // The index passed is 0 whatever mSlotIndex is, so a GUI with another slot index reads the
    // same stored value.
    if (presets == nullptr || !presets->FindSlotProperty(kSkinConstant, stored, 0))
        return; // the constants' "__SKIN__" entry chooses the default skin
    // A stored subskin name selects the skin that owns it: if Dark names "DarkSmall", a stored
    // "DarkSmall" makes mCurrentSkin "Dark".
    const auto it = std::find_if(skins.begin(), skins.end(), [&](const SkinInfo& skin)
                                 { return skin.mName == stored || skin.mSubSkinFile == stored; });
    // An unknown stored name is an error only for slot index 0. Another index takes the skin if
    // there is exactly one, and otherwise goes on with an empty current skin for BuildSkinMacro to
    // fill.
    if (it != skins.end())
        mShared.mCurrentSkin = it->mName;
    else if (mShared.mSlotIndex == 0)
        Fail(InvalidSkinText(stored), __LINE__);
    else if (skins.size() == 1)
        mShared.mCurrentSkin = skins.front().mName;
    mShared.mStringConstants[kSkinConstant] = mShared.mCurrentSkin;
}

// Applies the default skin from the XML, but only when ReadSkins left the choice open: a skin
// taken from the stored property wins. Throws when the value attribute is missing or names no
// listed skin.
void UIBuilder::BuildSkinMacro(const XmlNode* entry)
{
    if (mShared.mSkins.empty())
    {
        CLog::GetInstance().Log(
            "gui", CLog::kNotice,
            "[UIBuilder] Found __SKIN__ macro definition but no skins are available. Let's ignore it.");
        return;
    }
    std::string& current = mShared.mCurrentSkin;
    if (!current.empty())
    {
        return;
    }
    const XmlAttribute* value = FindAttribute("value", entry, nullptr);
    if (value == nullptr)
    {
        Fail(MissingAttributeMessage("value"), __LINE__);
    }
    // `current` refers to mCurrentSkin, so the shared choice already changes here, before the name
    // is checked against the list.
    current = mShared.BasicShared::SubstituteConstants(AttributeText(value));
    // Declared like every string constant, so that an overlapping name fails; the kept value is then
    // replaced, since a slot GUI without a usable stored skin was given an empty one by the skin list.
    mShared.AddStringConstant(kSkinConstant, current, true);
    mShared.mStringConstants[kSkinConstant] = current;
    const bool known = std::any_of(mShared.mSkins.begin(), mShared.mSkins.end(),
                                   [&](const SkinInfo& skin) { return skin.mName == current; });
    if (!known)
    {
        Fail(InvalidSkinText(current), __LINE__);
    }
    IPresetManager* presets = GetPresetManager();
    std::string stored;
    // Slot index 0 stores the default, and only when nothing is stored yet, so the next ReadSkins
    // finds it and an earlier choice is not overwritten.
    if (mShared.mSlotIndex == 0 && presets != nullptr && !presets->FindSlotProperty(kSkinConstant, stored, 0))
        presets->SetSlotText(kSkinConstant, current, true, 0);
}

void UIBuilder::SetDebugListener(ISmartComponentListener* listener)
{
    MoveToolListener(mDebugListener, listener, true);
}

void UIBuilder::SetTutoEditorListener(ISmartComponentListener* listener)
{
    // A listener that no longer exists must not be used through the old pointer. Once it is null,
    // MoveToolListener passes null to RemoveListener instead of a dangling pointer.
    if (IsTutoEditorListenerGone())
        mTutoEditorListener = nullptr;
    mTutoEditorComponent = dynamic_cast<juce::Component*>(listener);
    mTutoEditorListenerIsComponent = mTutoEditorComponent != nullptr;
    // The editor gone, nothing stays marked as picked for it.
    if (listener == nullptr && mTutoEditorListener != nullptr)
        for (const auto& [name, component] : mShared.mComponents)
            if (component != nullptr)
                component->SetSelectionHighlight(false);
    // False means the same listener or none, so InitAfterAllGUILoaded runs once per newly attached
    // editor and not on a repeated call.
    if (!MoveToolListener(mTutoEditorListener, listener, false))
        return;
    // The tutorial editor's controller is an element itself.
    if (auto* editor = dynamic_cast<SmartComponent*>(listener))
        editor->InitAfterAllGUILoaded();
}

// Takes the old listener off the registered components, then adds the new one. `current` is the
// caller's member and is updated in between. Components registered after the call are not reached
// by it.
bool UIBuilder::MoveToolListener(ISmartComponentListener*& current, ISmartComponentListener* listener,
                                 bool debugFlag)
{
    if (listener == current)
        return false;
    for (const auto& [name, component] : mShared.mComponents)
        if (component != nullptr)
        {
            component->RemoveListener(current);
            if (debugFlag)
                component->mDebugFlag = false;
        }
    current = listener;
    if (listener == nullptr)
        return false;
    for (const auto& [name, component] : mShared.mComponents)
        if (component != nullptr)
        {
            component->AddListener(listener);
            if (debugFlag)
                component->mDebugFlag = true;
        }
    return true;
}

// The opener supplies the window together with its listener. The listener is attached last, so a
// failed opening leaves the components untouched.
void UIBuilder::OpenDebugWindow(bool openWidgetEditor)
{
    if (mDebugWindow != nullptr)
        return;
    if (!mDebugWindowOpener)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[UIBuilder] No debug window in this build: nothing opens");
        return;
    }
    DebugWindowParts parts = mDebugWindowOpener(*this, openWidgetEditor);
    if (parts.mWindow == nullptr)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[UIBuilder] The debug window could not be made");
        return;
    }
    mDebugWindow = std::move(parts.mWindow);
    mDebugWindow->setBounds(100, 100, 500, 680);
    mDebugWindow->setUsingNativeTitleBar(true);
    mDebugWindow->setVisible(true);
    SetDebugListener(parts.mListener);
}

void UIBuilder::CloseDebugWindow()
{
    if (mDebugWindow == nullptr)
        return;
    // The listener comes off the components while the window still exists, so none of them can
    // call it during or after the window's destruction.
    SetDebugListener(nullptr);
    // Out of the member first: the window's destruction must not find itself still open.
    std::unique_ptr<juce::DocumentWindow> window = std::move(mDebugWindow);
    window.reset();
}

// The mode is on when its marker file can be opened: "debug" asks for "debugmode.txt". The content
// is not read, so an empty file is enough, and an exception counts as off.
bool UIBuilder::ReadGuiModeFile(const std::string& mode)
{
    try
    {
        const std::ifstream marker(GetModeMarkerPath((mode + "mode.txt").c_str()));
        return marker.good();
    }
    catch (...)
    {
        return false;
    }
}

void UIBuilder::OpenAboutBox()
{
    const auto it = mShared.mComponents.find("AboutPanel");
    // A missing entry and a null entry both give null, and dynamic_cast of null is null, so they
    // share the error below with a component of another type.
    SmartComponent* panel = it != mShared.mComponents.end() ? it->second : nullptr;
    if (dynamic_cast<IAboutPanel*>(panel) == nullptr)
    {
        CLOG("gui", CLog::kError, "No component called AboutPanel");
        return;
    }
    panel->OpenComponent();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
