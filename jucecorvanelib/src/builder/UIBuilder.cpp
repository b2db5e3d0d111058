/*
 * Turns an XML GUI description into a tree of components, with the actions and shared services
 * around it. BuildUI checks the file and adds resource roots, BuildUIFromXML handles errors, and
 * ReadDocument reads the sections in an order that matters: constants, styles and templates come
 * before the components that use them, and actions follow the components they refer to. The steps
 * work on one shared state, mShared. Parents own their child components, while the builder keeps
 * the parsed documents alive, because styles point into them. Thrown errors end up as text in
 * mLastError.
 */
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/DeclarativeUI/ColorSelector.h"
#include "jucecorvanelib/src/DeclarativeUI/CpuMeter.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ModulationDragSourceDisplay.h"
#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string_view>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr const char* kLocation = UIBuilder::kErrorSource;
/// The function that the document reader's log lines name, also those written by ReadDocument.
constexpr const char* kBuildUIFromXMLFunction = "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildUIFromXML";
constexpr const char* kViewComponent = "View Component";

// Takes the caller's line number, so the exception names the place that found the problem. Since
// it never returns, code after a null check may use the pointer without an else branch.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

// Tags that may stand among components without making one. BuildComponentNode returns before it
// asks for a title, so such an element needs none, and its children are not built either.
constexpr std::string_view kPassedOverTags[] = {"graphics", "multiple_params", "input-submenu", "output-submenu",
                                                "submenu", "signals", "point", "content", "lookandfeel",
                                                "project-save-popup"};

bool IsPassedOver(std::string_view tag)
{
    for (const std::string_view passed : kPassedOverTags)
    {
        if (passed == tag)
        {
            return true;
        }
    }
    return false;
}

// Reads the element alone: null stands in place of the style, so a title is never inherited from
// one.
std::string OwnTitle(const XmlNode* element)
{
    return std::string(AttributeText(FindAttribute("title", element, nullptr)));
}

/// Folder part of a path with "/" separators: trailing separators dropped, "\" turned to "/",
/// the text before the last "/".
std::string ParentOf(std::string path)
{
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t cut = path.rfind('/');
    // "/a/b/" gives "/a". A text without a separator has no folder, and "/a" has its only
    // separator at 0, so both give an empty string.
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

/// A plain line (no location) on `category`.
template <typename... Args>
void Note(std::string_view category, int level, const Args&... values)
{
    CLog::GetInstance().Log(category, level, values...);
}

// A 32-bit count of microseconds holds spans of up to about 71 minutes; a negative span counts as
// 0.
uint32_t ElapsedMicros(std::chrono::steady_clock::time_point start)
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    return micros < 0 ? 0u : static_cast<uint32_t>(micros);
}

/// Whole microseconds of a span of 100-nanosecond ticks, the remainder dropped.
uint32_t TicksToMicros(int64_t ticks)
{
    // Ten ticks make one microsecond, so 25 ticks give 2. A replaced tick source may run
    // backwards, and a negative span then counts as 0.
    return ticks < 0 ? 0u : static_cast<uint32_t>(ticks / 10);
}

// Fits a constructor that takes only a title to the signature of the creator table. The flag stays
// as the caller set it, so the element's children are built by the normal walk. The caller
// receives a raw pointer that it must hand to an owner.
template <typename Element>
SmartComponent* CreateNamed(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new Element(title);
}

SmartComponent* CreateCpuMeter(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return CpuMeter::Create(element, title, builder.GetShared());
}

SmartComponent* CreateModulationDragSourceDisplay(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return ModulationDragSourceDisplay::Create(title);
}
} // namespace

UIBuilder::UIBuilder(IPresetManager* presetManager, WrapperLib::IMidiAssignmentManager* midi, SmartComponent* root,
                     uint32_t slotIndex, const MidiDimensionsCheck& check)
    : mRootComponent(root), mPresetManager(presetManager), mMidi(midi)
{
    // CreateComponent asks this table before it considers fallback or product widgets, so a tag
    // listed here wins over a product row of the same name.
    AddWidgetCreators({
        {"label", &CreateNamed<SmartComponent>},
        {"smartcomponent", &CreateNamed<SmartComponent>},
        {"tuto_title", &CreateNamed<SmartComponent>},
        {"smartcomponentover", &CreateNamed<SmartComponentOver>},
        {"smartcomponentmousegroup", &CreateNamed<SmartComponentMouseGroup>},
        {"dropcomponentmousegroup", &CreateNamed<DropComponentMouseGroup>},
        {"cpumeter", &CreateCpuMeter},
        {"modulation_drag_source_display", &CreateModulationDragSourceDisplay},
    });
    AddBuilderActionCreators();
    ResetLayoutConstants();
    mShared.mRootComponent = root;
    mShared.mSlotIndex = slotIndex;
    mShared.mResourcesFolder = Resources::GetInstance().GetResourcesFolder();
    mShared.mParameterControllerGenerator = this;
    // This function and the child walk below hold the builder's address. They may be called only
    // while the builder lives, and copying the shared state elsewhere does not change that.
    mShared.mParamIdResolver = [this](const std::string& component, const std::string& text, bool& internal)
    { return GetParamIdFromName(component, text, internal); };
    mShared.mChildWalk = [this](const XmlNode* element, const XmlNodeVisitor& visitor)
    { ExpandTemplateNodes(element, mShared, visitor, 0); };
    mShared.mDebugFlag = false;
    mShared.mIsHosted = true;
    // The check is optional. When it is given and says no, the constructor throws and no builder
    // comes into being, so a mismatch shows at once instead of later as wrong assignments.
    if (check && !check(16, 130))
        Fail("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side", __LINE__);
    mShared.mComponents.clear();
    // The root gets its fixed name after the table was emptied; in the other order the entry would
    // be lost.
    SetViewComponent(root);
    CorvaneImageManager::GetInstance().InitSharedFolder();
}

UIBuilder::~UIBuilder()
{
    // The registered components may be gone already: the tool's listener unregisters itself.
    mDebugListener = nullptr;
    mDebugWindow.reset();
    ResetAccessibilityLayers();
    // The action table owns its actions, so they are deleted here. The component table does not
    // own anything: components belong to their parents and are not touched.
    for (auto& [name, action] : mShared.mActions)
        delete action;
    mShared.mActions.clear();
}

// Bit value 2 switches the debug flag and bit value 4 the collecting of used tags, so 6 turns on
// both. The full value is also handed to the components that exist now. Tags are collected while a
// build runs, so the flag has to be set before the build to have an effect.
void UIBuilder::SetDebugFlags(uint32_t flags)
{
    mDebugFlags = flags;
    mShared.mDebugFlag = (flags & 2u) != 0;
    mShared.mCollectUsedTags = (flags & 4u) != 0;
    if (mRootComponent != nullptr)
        mRootComponent->SetDebugFlags(flags);
    for (auto& [name, component] : mShared.mComponents)
        if (component != nullptr)
            component->SetDebugFlags(flags);
}

int32_t UIBuilder::GetParamIdFromName(const std::string& /*componentName*/, const std::string& text, bool& /*internal*/)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure here.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Nothing was converted, as for "abc" or an empty text. Text after the number is ignored:
    // "12abc" gives 12.
    if (end == begin)
        throw std::invalid_argument("invalid stoi argument");
    // Where long has 64 bits a value can pass strtol and still not fit an int, hence the range
    // test beside errno.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int32_t>(value);
}

std::string UIBuilder::GetProductDisplayName() const
{
    return GetInstrumentName(kProductInstrumentId, true);
}

void UIBuilder::SetViewComponent(SmartComponent* component)
{
    // The pointer may be null, as the constructor passes its root on unchecked. This is why the
    // walks over the component table test each entry.
    mShared.mComponents[kViewComponent] = component;
}

// Zeroes the names through which expressions read the parent's size and the edges of the previous
// sibling. It also creates the entries, so they exist before the first component is built, and it
// keeps one component's numbers from reaching another.
void UIBuilder::ResetLayoutConstants()
{
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        mShared.mDoubleConstants[name] = 0.0;
}

SmartComponent* UIBuilder::FindComponent(const std::string& name) const
{
    const auto it = mShared.mComponents.find(name);
    return it != mShared.mComponents.end() ? it->second : nullptr;
}

ISmartComponentListener* UIBuilder::FindAction(const std::string& name) const
{
    const auto it = mShared.mActions.find(name);
    return it != mShared.mActions.end() ? it->second : nullptr;
}

// Returns null only when the attribute is absent and not required. An attribute that is present
// must name a registered component, even when it is optional; otherwise this throws. The component
// therefore has to be built before the element that refers to it.
SmartComponent* UIBuilder::GetWidgetFromAttribute(const XmlAttribute* attribute, const std::string& attributeName,
                                                  const std::string& elementName, bool required) const
{
    if (attribute == nullptr)
    {
        if (required)
            Fail(MissingAttributeMessage(attributeName), __LINE__);
        return nullptr;
    }
    const std::string name = mShared.ExpandConstants(AttributeText(attribute));
    SmartComponent* component = FindComponent(name);
    if (component == nullptr)
        Fail("Widget (" + name + ") not found on node " + elementName, __LINE__);
    return component;
}

// Climbs three levels from the file to a base folder. For "/p/a/b/r/g/main.xml" and the name "X"
// the base is "/p/a/b", so the results are "/p/X/resources" and "/p/a/b/X/resources". If the
// folder above the base is called "data", as in "/p/data/b/r/g/main.xml", both results are
// "/p/data/b/X/resources".
std::pair<std::string, std::string> UIBuilder::ComputeInstrumentResourceRoots(const std::string& guiFilePath,
                                                                             const std::string& name)
{
    const std::string base = ParentOf(ParentOf(ParentOf(guiFilePath)));
    const std::string second = base + "/" + name + "/" + "resources";
    const std::string parentOfBase = ParentOf(base);
    const std::size_t cut = parentOfBase.rfind('/');
    const std::string last = cut == std::string::npos ? parentOfBase : parentOfBase.substr(cut + 1);
    if (last == "data")
        return {second, second};
    return {ParentOf(parentOfBase) + "/" + name + "/" + "resources", second};
}

std::string UIBuilder::UsedComponentsFilePath(const std::string& guiFilePath)
{
    std::string path = guiFilePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    // A bare file name lies in the working folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is searched in the file name alone, so dots in folder names do no harm.
    // "/g/main.v2.xml" becomes "/g/usedcomponents_main.v2.csv".
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos)
        file = file.substr(0, dot);
    return folder + "/usedcomponents_" + file + ".csv";
}

// BuildUI calls this after a failed build too; the record then holds the tags met up to the error.
// The last tag is also followed by a comma.
void UIBuilder::WriteUsedComponentsFile() const
{
    if (!mShared.mCollectUsedTags)
        return;
    const std::string path = UsedComponentsFilePath(mGuiFilePath);
    Note("description", CLog::kNotice, "Record all used components on file ", path);
    std::string text;
    for (const std::string& tag : mShared.mUsedTags)
        text += tag + ",";
    // A read-only GUI folder loses the record, not the build.
    if (!WriteFileAtomically(path, text))
        CLOG("description", CLog::kError, "Could not write the used-components file ", path);
}

// Shortens paths for messages. With the root "/r" the path "/r/gui/a.xml" becomes "/gui/a.xml"; a
// path outside the root keeps its full length. The root is compared before the separators are
// unified, so both must be written with the same ones to match.
std::string UIBuilder::RelativeToResources(const std::string& path) const
{
    std::string relative = path;
    const std::string& root = mShared.mResourcesFolder;
    if (!root.empty() && relative.compare(0, root.size(), root) == 0)
        relative = relative.substr(root.size());
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return relative;
}

// Runs a whole build and reports success. Standard exceptions do not leave it: they become a false
// result, with the text in mLastError. A non-null `components` node is built instead of the
// document's own section, provided no override path is given.
bool UIBuilder::BuildUI(const std::string& guiFilePath, const std::string& instrumentResourcesName,
                        const std::string& overridePath, bool addResourceRoots, const XmlNode* components)
{
    const ScopedTimer timing("UIBuilder::BuildUI", mPerformanceRecorder, CLog::kNotice);
    mGuiFilePath = guiFilePath;
    mInstrumentResourcesName = instrumentResourcesName;
    ResetAccessibilityLayers();
    bool result = false;
    try
    {
        // Tested before parsing, so that a missing or unreadable file gets its own message and no
        // resource root is added for it.
        if (!juce::File(Utf8ToJuce(guiFilePath)).existsAsFile() ||
            !juce::File(Utf8ToJuce(guiFilePath)).hasReadAccess())
        {
            mLastError = "[XML] File not existing " + guiFilePath;
            Note("gui", CLog::kError, mLastError);
        }
        else
        {
            Note("gui", CLog::kNotice, "[XML] Parse file ", guiFilePath);
            if (addResourceRoots)
            {
                // The roots have to be known before the document is read, since included files are
                // looked up through Resources.
                Resources& resources = Resources::GetInstance();
                if (!instrumentResourcesName.empty())
                {
                    const auto [first, second] = ComputeInstrumentResourceRoots(guiFilePath, instrumentResourcesName);
                    Note("init", CLog::kNotice, "[BuildUI Slot] Sonarium : instrument_resources_path : ", first);
                    resources.AddNewResourcesPath(first);
                    resources.AddNewResourcesPath(second);
                }
                else
                {
                    // The separator is kept: "/g/main.xml" adds "/g/". A bare file name adds an
                    // empty path.
                    const std::size_t slash = guiFilePath.find_last_of("/\\");
                    resources.AddNewResourcesPath(slash == std::string::npos ? std::string()
                                                                             : guiFilePath.substr(0, slash + 1));
                }
            }
            PrepareBuild();
            // The qualified call reads an override file with this class's own reader, even if a
            // derived class has another one. The override's own components section is used, so
            // `components` is not passed on.
            result = overridePath.empty() ? BuildUIFromXML(guiFilePath, components)
                                          : UIBuilder::BuildUIFromXML(overridePath, nullptr);
        }
    }
    catch (const std::exception& e)
    {
        // BuildUIFromXML deals with its own errors, so what arrives here comes mainly from the
        // steps around it, such as adding roots or PrepareBuild.
        mLastError = "[XML] Error on parse file " + RelativeToResources(guiFilePath) + " : " + e.what();
        Note("gui", CLog::kError, mLastError);
        result = false;
    }
    WriteUsedComponentsFile();
    // Done on both outcomes; after a failed build the preset manager would otherwise still see a
    // rebuild as pending.
    if (mPresetManager != nullptr)
        mPresetManager->SetGuiRebuildPending(false);
    return result;
}

bool UIBuilder::BuildUIFromXML(const std::string& path, const XmlNode* components)
{
    mCurrentFile = path;
    // The chain of open files starts with the main document. EnterIncludedFile adds to it and
    // searches it for cycles, so the main document cannot include itself either.
    mOpenFiles.assign(1, path);
    bool result = false;
    try
    {
        result = ReadDocument(path, components);
    }
    catch (const std::exception& e)
    {
        const std::string text = e.what();
        // The parser's message for a missing element name, usually a stray closing bracket; it
        // arrives wrapped in the parse error's text.
        if (text == "expected element name" || text.find("with message: \"expected element name\"") != std::string::npos)
        {
            CLOG_AT("gui", CLog::kError, kLocation, __LINE__, kBuildUIFromXMLFunction,
                    " Error parsing the XML document, you might have too many closing brackets ", mGuiFilePath);
            // When an exception leaves an included file, LeaveIncludedFile is not reached and
            // mCurrentFile still names that file. The message thus points at the file with the
            // error and not at the main one. The two members are cleared only after the message is
            // made.
            mLastError = "[XML] Error on parse file " + RelativeToResources(mCurrentFile) + " : " + text;
        }
        else
        {
            mLastError = "[XML] Error on parse file " + RelativeToResources(mCurrentFile) + " : " + text;
        }
        Note("gui", CLog::kError, mLastError);
        result = false;
    }
    catch (...)
    {
        mLastError = "[XML] Error on parse file " + RelativeToResources(mCurrentFile);
        Note("gui", CLog::kError, mLastError);
        result = false;
    }
    mCurrentFile.clear();
    mOpenFiles.clear();
    return result;
}

// Reads the main document section by section. A section that can go on after an error returns
// false, and the remaining ones are still read; an error that makes the rest useless is thrown and
// ends the build.
bool UIBuilder::ReadDocument(const std::string& path, const XmlNode* components)
{
    std::string text = ReadFileToString(path);
    const XmlNode* root = nullptr;
    // An empty file leaves the root null and so ends in the same error as a document without a
    // root element.
    if (!text.empty())
    {
        // Kept with the builder: the shared styles point into it after the build.
        mStyleDocuments.push_back(std::make_unique<XmlDocument>(std::move(text), false, path));
        root = mStyleDocuments.back()->GetFirstNode();
    }
    if (root == nullptr || root->type() != rapidxml::node_element)
    {
        CLOG_AT("gui", CLog::kError, kLocation, __LINE__, kBuildUIFromXMLFunction, " Error on opening XML document ",
                mGuiFilePath);
        Fail(MissingNodeMessage("rootnode"), __LINE__);
    }
    const int32_t version = XMLUtils::GetAttributeInt("syntax_version", root, nullptr, 1, INT32_MAX);
    // Included files are held to this version by LoadXmlFileWithSameSyntax, so it has to be set
    // before the first section that can include a file. From version 2 on, references to constants
    // are parsed.
    mShared.mSyntaxVersion = version;
    mShared.mParsedConstantReferences = version >= 2;
    ReadSkins();

    bool result = true;
    // The call stands before "&& result" on purpose. The other way round, one failed section would
    // keep the later ones from being read and their errors from being logged.
    result = BuildConstantsAndMacrosNode(XMLUtils::FindFirstChild(root, "constants").mCurrent, true) && result;
    result = ReadLookAndFeel(XMLUtils::FindFirstChild(root, "lookandfeel").mCurrent) && result;
    result = BuildResolutionsNode(XMLUtils::FindFirstChild(root, "resolutions").mCurrent) && result;
    result = BuildPredefinedStylesNode(XMLUtils::FindFirstChild(root, "predefined-styles").mCurrent) && result;
    result = BuildSharedComponentsNode(XMLUtils::FindFirstChild(root, "sharedcomponents").mCurrent) && result;
    // Loaded before the components, because the walk over children expands templates by looking up
    // their definitions.
    if (const XmlNode* templates = XMLUtils::FindFirstChild(root, "templates").mCurrent)
        LoadComponentTemplates(templates, mShared, [this](const XmlNode* file) { LoadTemplateFile(file); });

    {
        const ScopedTimer timing("BuildComponentsNode", mPerformanceRecorder);
        // A node handed in by the caller replaces the document's own section. In that case the
        // actions are not built and the message manager is not attached further down.
        const XmlNode* element = components;
        if (element == nullptr)
            element = XMLUtils::FindFirstChild(root, "components").mCurrent;
        if (element == nullptr)
            Fail(MissingNodeMessage("components"), __LINE__);
        // A root that has no parent yet offers its own size to the expressions in the section's
        // attributes. A size of 0 means that nothing was set, and the constant is left as it is.
        if (mRootComponent != nullptr && mRootComponent->getParentComponent() == nullptr)
        {
            if (mRootComponent->getWidth() != 0)
                mShared.mDoubleConstants["PW"] = mRootComponent->getWidth();
            if (mRootComponent->getHeight() != 0)
                mShared.mDoubleConstants["PH"] = mRootComponent->getHeight();
        }
        if (mRootComponent != nullptr)
        {
            SmartComponent::GetSmartComponentAttribute(element, *mRootComponent, mShared);
            // Only the name is read here. The component it refers to is one of the children, so
            // the background can be applied only after they are built.
            mOpenGLBackgroundName = mShared.GetAttribute("opengl-bg", element, mShared.GetStyleNode(element), "");
            result = BuildChildNodes(element, mRootComponent, 0) && result;
            ApplyOpenGLBackground();
        }
    }
    if (components == nullptr)
    {
        if (const XmlNode* actions = XMLUtils::FindFirstChild(root, "actions").mCurrent)
        {
            result = BuildActionsNode(actions) && result;
        }
    }
    // Components and actions are done, so no expansion needs the definitions any more. Left in
    // place, the ids would still be known in a later build.
    mShared.mComponentTemplates.clear();
    // Attached after the components, because its parent is looked up by name among them.
    if (mMessageManager != nullptr && components == nullptr)
        AttachMessageManager();

    {
        const ScopedTimer timing("InitAfterAllGUILoaded", mPerformanceRecorder);
        // Runs once the tree is complete, so a component may look up any other one here. The
        // actions get their call after all components, and the accessibility layers and cached
        // pointers follow when both are ready.
        for (auto& [name, component] : mShared.mComponents)
        {
            if (component != nullptr)
            {
                component->InitAfterAllGUILoaded();
            }
        }
        for (auto& [name, action] : mShared.mActions)
        {
            if (action != nullptr)
            {
                action->onAllGUILoaded();
            }
        }
        mAccessibilityLayers->CreateLayers(mShared);
        CacheBrowserComponents();
    }
    {
        const ScopedTimer timing("InitAsynchronouslyAtTheEnd (not asynchronous for now)", mPerformanceRecorder);
        // A second pass over the same components, run on the calling thread. Each of them can rely
        // on the first pass having finished for all the others.
        for (auto& [name, component] : mShared.mComponents)
            if (component != nullptr)
                component->InitAsynchronouslyAtTheEnd();
    }
    ReportBuildTimes(mComponentBuildTimes, mActionBuildTimes, mConstantsTime,
                     CorvaneImageManager::GetInstance().GetLoadTime(), mShared.mComponents.size());
    return result;
}

// Ticks of 100 nanoseconds from a clock that does not jump when the system time is changed. Its
// zero point has no meaning, so only differences between two readings are useful.
int64_t UIBuilder::SteadyClockTicks()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void UIBuilder::SetTickSource(TickSource ticks)
{
    // An empty source brings back the steady clock, so that mTickSource stays callable for
    // BuildComponentNode.
    mTickSource = ticks ? std::move(ticks) : TickSource(&UIBuilder::SteadyClockTicks);
}

// Each place in the array belongs to the name at the same index in kCachedBrowserComponents.
// Filled places are kept, and an empty one is filled only if the registered check accepts the
// component found for that index. Without a check nothing is cached.
void UIBuilder::CacheBrowserComponents()
{
    for (std::size_t i = 0; i < mCachedBrowserComponents.size(); ++i)
    {
        if (mCachedBrowserComponents[i] != nullptr)
        {
            continue;
        }
        SmartComponent* found = FindComponent(std::string(kCachedBrowserComponents[i]));
        if (found != nullptr && mCachedComponentCheck != nullptr && mCachedComponentCheck(i, *found))
        {
            mCachedBrowserComponents[i] = found;
        }
    }
}

// In slot 0 the root itself is the view; in other slots the view is taken from the component table
// by its fixed name. Nothing happens without a view or a name. A named component that is no
// background results in null being handed to the view.
void UIBuilder::ApplyOpenGLBackground()
{
    ViewComp* view = dynamic_cast<ViewComp*>(mRootComponent);
    if (mShared.mSlotIndex != 0)
        view = dynamic_cast<ViewComp*>(FindComponent("View Component"));
    if (view == nullptr || mOpenGLBackgroundName.empty())
        return;
    SmartComponent* named = mRootComponent->GetChild(mOpenGLBackgroundName, true);
    view->SetOpenGLBackground(dynamic_cast<IOpenGLBackground*>(named));
}

// Divides only for printing. Two tags of 1500 microseconds are shown as 1 ms each, while the sum
// is shown as 3 ms, so the lines need not add up to the total.
void UIBuilder::ReportBuildTimes(const std::map<std::string, uint32_t>& componentTimes,
                                 const std::map<std::string, uint32_t>& actionTimes, uint32_t constantsMicros,
                                 int32_t imagesMicros, std::size_t componentCount)
{
    uint32_t total = 0;
    for (const auto* table : {&componentTimes, &actionTimes})
        for (const auto& [name, micros] : *table)
        {
            Note("timing", CLog::kDebug, "[", name, "] BuildUI Loading time : ", micros / 1000, " ms.");
            total += micros;
        }
    Note("timing", CLog::kInfo, "[CONSTANTS] BuildUI Loading time : ", constantsMicros / 1000, " ms.");
    Note("timing", CLog::kInfo, "[COMPONENTS+ACTIONS] BuildUI Loading time : ", total / 1000, " ms.");
    Note("timing", CLog::kInfo, "[IMAGES] BuildUI Loading time : ", imagesMicros / 1000, " ms.");
    Note("timing", CLog::kInfo, "[XML] Parse file OK. (", componentCount, " Components)");
}

// Builds the children of one element under `parent` and recurses through BuildComponentNode.
// Problems come as exceptions, so the result is true whenever it returns.
bool UIBuilder::BuildChildNodes(const XmlNode* element, SmartComponent* parent, int depth)
{
    auto& constants = mShared.mDoubleConstants;
    constants["PW"] = parent->getWidth();
    constants["PH"] = parent->getHeight();
    ExpandTemplateNodes(
        element, mShared,
        [&](const XmlNode* child)
        {
            const std::string_view name = XmlName(child);
            // A nested "components" element is just a group: it makes no component, its children
            // go to the same parent, and the depth does not rise.
            if (name == "components")
                BuildChildNodes(child, parent, depth);
            else if (name != "params")
                BuildComponentNode(child, parent, depth);
            // Building the child changed these constants: AttachAndRegister zeroes them and a
            // nested walk sets them to the child's size. They are written again before the walk
            // goes on with the next sibling.
            constants["PW"] = parent->getWidth();
            constants["PH"] = parent->getHeight();
            // The box of the child built last, for what the walk expands next. With x = 10 and a
            // width of 101, PXB is 10, PXE is 111 and PXC is 60, because the half is rounded down.
            // A parent without children leaves these values as they were.
            if (SmartComponent* last = parent->GetChild(parent->GetLastChildName(), false))
            {
                const juce::Rectangle<int> b = last->getBounds();
                constants["PXB"] = b.getX();
                constants["PXE"] = b.getRight();
                constants["PXC"] = b.getX() + b.getWidth() / 2;
                constants["PYB"] = b.getY();
                constants["PYE"] = b.getBottom();
                constants["PYC"] = b.getY() + b.getHeight() / 2;
            }
        },
        kExpandDefineNumeric | kExpandLogTiming);
    return true;
}

// Builds one element and its subtree: work out the tag, create the component, attach it, build its
// children, then tell it that they are complete. `depth` is 0 directly below the root.
bool UIBuilder::BuildComponentNode(const XmlNode* element, SmartComponent* parent, int depth)
{
    std::string tag(XmlName(element));
    if (tag == "component")
    {
        // The generic tag takes its real kind from the "component" attribute, on the element or on
        // its style. Without the attribute it is a "smartcomponent"; an attribute that expands to
        // nothing is an error.
        const XmlNode* style = mShared.GetStyleNodeUnchecked(element);
        const XmlAttribute* generic = FindAttribute("component", element, style);
        tag = generic == nullptr ? std::string("smartcomponent") : mShared.ExpandConstants(AttributeText(generic));
        if (tag.empty())
            Fail("Use of generic component tag <component/> but \" component\" attribute is left empty.", __LINE__);
    }
    // Nesting uses the call stack, so a limit turns endless depth into an error message instead of
    // a crash. Depths from 0 to one below the limit are accepted.
    if (depth >= kMaxComponentDepth)
        Fail("[XML] Components nested deeper than " + std::to_string(kMaxComponentDepth) + " levels at " + tag +
                 " title = " + OwnTitle(element),
             __LINE__);
    // Recorded before the tests below, so passed-over tags and file components appear in the
    // record too.
    if (mShared.mCollectUsedTags)
        mShared.mUsedTags.insert(tag);
    if (IsPassedOver(tag))
        return true;
    if (tag == "xmlfile_component")
        return BuildXMLFileComponentNode(element, parent, depth);

    // Only the creation, the attachment and the after-children call count under the tag; the
    // children count under their own tags.
    const int64_t start = mTickSource();
    // The title becomes the key in the component table, so an element without one is refused
    // before anything is created.
    if (FindAttribute("title", element, nullptr) == nullptr)
        Fail(MissingAttributeMessage("title", tag) + ". Parent: " + parent->getName().toStdString(), __LINE__);
    const std::string title = mShared.ExpandConstants(OwnTitle(element));
    // A creator may clear this flag when the element's children are its own business; the walk
    // below then leaves them alone.
    bool buildChildren = true;
    SmartComponent* created = CreateComponent(element, tag, title, buildChildren);
    // No table or fallback knew the tag. The message is indented by four spaces per level, so at
    // depth 2 it starts with eight spaces and "(2)".
    if (created == nullptr)
        throw CException("[XML] " + std::string(static_cast<std::size_t>(depth) * 4, ' ') + "(" +
                             std::to_string(depth) + ") Node not existing " + tag + " title = " + title,
                         "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildComponentNode", __LINE__);
    SmartComponent* raw = AttachAndRegister(parent, created, element);
    // The reference stays in use across the recursion below, which may add other tags. A std::map
    // keeps its elements in place on insertion; a container that moves them would break the second
    // addition.
    uint32_t& micros = mComponentBuildTimes[tag];
    micros += TicksToMicros(mTickSource() - start);

    if (buildChildren)
    {
        BuildChildNodes(element, raw, depth + 1);
    }

    // The clock is read again, so the time spent on the children is not counted under this tag.
    const int64_t finish = mTickSource();
    raw->UpdateAfterChildrenLoading();
    micros += TicksToMicros(mTickSource() - finish);
    return true;
}

namespace
{

/// The generated GUI files whose actions a slot GUI leaves to the main GUI.
bool IsGeneratedGuiFile(std::string_view filename)
{
    static constexpr std::string_view kFiles[] = {
        "gui_xml/gui-preset-info-generated.xml",
        "gui_xml/gui-side-panel-generated.xml",
        "gui_xml/gui-about-generated.xml",
        "gui_xml/QM7-tutorial-generated.xml",
        "gui_xml/gui-tuto-generated.xml",
        "gui_xml/gui-preset-browser-generated.xml",
        "gui_xml/gui-preset-browser-common-generated.xml",
        "gui_xml/gui-preset-browser-with-info-generated.xml",
        "gui_xml/gui-toolbar-generated.xml",
        "gui_xml/gui-bottom-toolbar-generated.xml",
        "gui_xml/gui-preset-browser-common-overriden.xml",
        "gui_xml/gui-preset-browser-with-info-overriden.xml",
        "gui_xml/gui-preset-info-overriden.xml",
    };
    // The whole text has to match, including the folder and the case of the letters.
    return std::find(std::begin(kFiles), std::end(kFiles), filename) != std::end(kFiles);
}

} // namespace

// Builds the content of another file in place of the element. The file brings its own constants,
// styles and templates; styles and templates are taken away again after use, so that two files may
// use the same names.
bool UIBuilder::BuildXMLFileComponentNode(const XmlNode* element, SmartComponent* parent, int depth)
{
    const std::string title = mShared.GetRequiredAttribute("title", element, nullptr, "");
    if (element->first_node() != nullptr)
        throw CException("XML File component " + title + " Should not have children",
                         "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildXMLFileComponentNode", __LINE__);
    CTiming timing("XML File component " + title, CLog::kInfo, "timing");
    const std::string filename = mShared.GetRequiredAttribute("filename", element, nullptr, "");
    // In a slot GUI these two files are not read. An empty component with the title takes their
    // place under the parent, but it is not entered in the component table.
    if (mShared.mSlotIndex != 0 && (filename == "gui_xml/gui-tuto-instrument-view-generated.xml" ||
                                    filename == "gui_xml/gui-macro-generated.xml"))
    {
        parent->AddChild(new SmartComponent(title));
        return true;
    }
    Note("gui", CLog::kInfo, "Read xmlfilecomponent ", filename);
    bool result = true;
    // The sections have to be handled inside the visitor, while the file counts as open; that way
    // an include within them can be checked against the whole chain.
    ForIncludedXmlFile(filename,
                       [&](const XmlNode* root)
                       {
                           std::vector<std::string> templateIds;
                           // False leaves the built-in constants as the main document set them and
                           // adds only those of the file.
                           result = BuildConstantsAndMacrosNode(XMLUtils::FindFirstChild(root, "constants").mCurrent,
                                                                false) &&
                                    result;
                           const XmlNode* styles = XMLUtils::FindFirstChild(root, "predefined-styles").mCurrent;
                           BuildPredefinedStylesNode(styles);
                           if (const XmlNode* templates = XMLUtils::FindFirstChild(root, "templates").mCurrent)
                           {
                               // Ids known before loading belong to someone else. If A exists and
                               // the file brings B, only B is noted and erased at the end, while A
                               // remains usable for the including document.
                               std::set<std::string> before;
                               for (const auto& [id, definition] : mShared.mComponentTemplates)
                                   before.insert(id);
                               LoadComponentTemplates(templates, mShared,
                                                      [this](const XmlNode* file) { LoadTemplateFile(file); });
                               for (const auto& [id, definition] : mShared.mComponentTemplates)
                                   if (before.count(id) == 0)
                                       templateIds.push_back(id);
                           }
                           if (const XmlNode* components = XMLUtils::FindFirstChild(root, "components").mCurrent)
                           {
                               // Attributes on the section need a component to apply to, so a
                               // wrapper is made under the element's title. Without attributes the
                               // children go directly to the parent and the title is not used for
                               // a component.
                               if (components->first_attribute() != nullptr)
                               {
                                   SmartComponent* wrapper = AttachAndRegister(parent, new SmartComponent(title), components);
                                   result = BuildChildNodes(components, wrapper, depth) && result;
                                   // The wrapper does not pass through BuildComponentNode, so the
                                   // call that follows the children has to be made here.
                                   wrapper->UpdateAfterChildrenLoading();
                               }
                               else
                                   result = BuildChildNodes(components, parent, depth) && result;
                           }
                           // The file's own styles exist only while it is built.
                           if (styles != nullptr)
                               RemovePredefinedStyles(styles);
                           // Actions come after the file's components, which they may refer to by
                           // name, and before its templates are erased, since they may expand
                           // those.
                           if (const XmlNode* actions = XMLUtils::FindFirstChild(root, "actions").mCurrent)
                           {
                               // A slot GUI keeps a placeholder for the generated files' actions,
                               // and their templates stay.
                               if (mShared.mSlotIndex != 0 && IsGeneratedGuiFile(filename))
                               {
                                   parent->AddChild(new SmartComponent(title));
                                   return;
                               }
                               result = BuildActionsNode(actions) && result;
                           }
                           for (const std::string& id : templateIds)
                               mShared.mComponentTemplates.erase(id);
                       });
    return result;
}

// Reads a constants section and, with `builtIns`, first sets the constants that come from the
// program itself. A null element is allowed: the built-in ones are then still set and the result
// is true.
bool UIBuilder::BuildConstantsAndMacrosNode(const XmlNode* element, bool builtIns)
{
    const auto start = std::chrono::steady_clock::now();
    if (builtIns)
    {
        ResetLayoutConstants();
        const std::vector<std::string>* instruments =
            mPresetManager != nullptr ? mPresetManager->GetInstrumentList() : nullptr;
        // Only the main GUI, slot 0, gets the two counts, and only if the preset manager has a
        // list. One is added to the number of instruments: 3 of them give INSTRUMENTS_NB = 4.
        if (instruments != nullptr && mShared.mSlotIndex == 0)
        {
            mShared.mDoubleConstants["INSTRUMENTS_NB"] = static_cast<double>(instruments->size()) + 1.0;
            mShared.mDoubleConstants["VARIATIONS_NB"] = CountInstrumentVariationEntries(*instruments);
        }
        mShared.mDoubleConstants["__HOSTED__"] = mShared.mIsHosted ? 1.0 : 0.0;
        mShared.mDoubleConstants["SOUND_DESIGN_MODE"] =
            mPresetManager != nullptr && mPresetManager->IsSoundDesignMode() ? 1.0 : 0.0;
        mShared.mStringConstants["PRODUCT_NAME"] = GetProductDisplayName();
    }
    bool result = true;
    if (element != nullptr)
        ExpandTemplateNodes(
            element, mShared, [&](const XmlNode* entry) { result = BuildConstantEntry(entry) && result; }, 0);
    mConstantsTime += ElapsedMicros(start);
    return result;
}

// Handles one entry: either an included file or a constant of the kind double, color or string. An
// unknown kind is logged and gives false, while a missing name or value throws.
bool UIBuilder::BuildConstantEntry(const XmlNode* entry)
{
    const std::string_view kind = XmlName(entry);
    if (kind == "xmlfile")
    {
        const std::string file = mShared.GetRequiredAttribute("filename", entry, nullptr, "");
        bool result = true;
        ForIncludedXmlFile(file,
                           [&](const XmlNode* root)
                           {
                               // An included file may bring constants, resolutions and a look and
                               // feel, in this order; a section that is missing is no error.
                               result = BuildConstantsAndMacrosNode(
                                            XMLUtils::FindFirstChild(root, "constants").mCurrent, false) &&
                                        result;
                               if (const XmlNode* sizes = XMLUtils::FindFirstChild(root, "resolutions").mCurrent)
                                   BuildResolutionsNode(sizes);
                               result = ReadLookAndFeel(XMLUtils::FindFirstChild(root, "lookandfeel").mCurrent) &&
                                        result;
                           });
        return result;
    }
    const XmlAttribute* nameAttribute = FindAttribute("name", entry, nullptr);
    if (nameAttribute == nullptr)
        Fail(MissingAttributeMessage("name"), __LINE__);
    const std::string name(AttributeText(nameAttribute));
    // A name that begins this way would look like a number inside an arithmetic expression.
    if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
        Fail("Constants can't begin with a '-' or a number: " + name, __LINE__);
    const XmlAttribute* value = FindAttribute("value", entry, nullptr);
    const XmlAttribute* ignore = FindAttribute("ignore-if-exists", entry, nullptr);
    // Only the text "1" counts; "true" would not keep the old value. The skin constant is kept in
    // any case.
    const bool keepExisting = name == "__SKIN__" || (ignore != nullptr && AttributeText(ignore) == "1");
    // Checked only when it is called, because an entry that takes its value from a parameter needs
    // no "value" attribute.
    const auto requiredValue = [&]() -> std::string_view
    {
        if (value == nullptr)
            Fail(MissingAttributeMessage("value"), __LINE__);
        return AttributeText(value);
    };
    const XmlAttribute* param = FindAttribute("param", entry, nullptr);
    if (kind == "double")
    {
        // The expression sees the constants declared so far: after W = 100 the text "W+20" gives
        // 120.
        const double number = param != nullptr
                                  ? ReadParamDoubleConstant(entry, name)
                                  : ArithmeticExpression::Evaluate(requiredValue(), mShared.mDoubleConstants);
        mShared.AddDoubleConstant(name, number, keepExisting);
        return true;
    }
    if (kind == "color")
    {
        mShared.AddColorConstant(name, ParseColour(mShared, requiredValue()), keepExisting);
        return true;
    }
    if (kind == "string")
    {
        constexpr std::string_view kBlock = "BLOCK_IDX";
        // In the older syntax a name is refused if it contains the reserved word or is a part of
        // it, so both "MY_BLOCK_IDX" and "IDX" fail. With parsed references only the exact name is
        // refused.
        if (!mShared.mParsedConstantReferences &&
            (name.find(kBlock) != std::string::npos || std::string_view(kBlock).find(name) != std::string_view::npos))
            Fail("Constant " + name + " conflicts with macro BLOCK_IDX reserved by ParamBlockSelector.", __LINE__);
        if (mShared.mParsedConstantReferences && name == kBlock)
            Fail("Constant BLOCK_IDX is reserved by ParamBlockSelector.", __LINE__);
        if (name == "__SKIN__")
        {
            BuildSkinMacro(entry);
            return true;
        }
        if (name == "__SIZE__")
        {
            // The size parameter; no constant is declared.
            if (!mShared.mSizeValueText.empty())
                return true;
            mShared.mSizeParamId = GetParametersAttributes(entry, name, mShared, "param").mParamId;
            // The controller is created once and kept with the builder. The value text stored
            // below makes later entries of this name return early, unless that text is empty.
            if (mSizeParamController == nullptr)
                mSizeParamController = CreateParameterController(mShared.mSizeParamId, nullptr, nullptr);
            if (mSizeParamController == nullptr)
                Fail("No parameter controller for constant " + name, __LINE__);
            mShared.mSizeValueText = mSizeParamController->GetValueText();
            return true;
        }
        if (param != nullptr)
            mShared.AddStringConstant(
                name, mShared.BasicShared::SubstituteConstants(ReadParamStringConstant(entry, name)),
                keepExisting);
        else
            mShared.AddStringConstant(name, mShared.SubstituteConstants(requiredValue()), keepExisting);
        return true;
    }
    Note("gui", CLog::kError, "[XML] Constants Node not existing ", kind, " title = ", name);
    return false;
}

// Picks one child element by the current value of a parameter and hands its "val" text to
// `chosen`. For a parameter with 3 values at index 1, the second child is chosen. The children
// must match the values one to one: 2 children for 3 values throw.
void UIBuilder::WalkParamConstant(const XmlNode* entry, const std::string& name,
                                  const std::function<void(std::string_view)>& chosen)
{
    const ParametersAttributes parameters = GetParametersAttributes(entry, name, mShared, "param");
    // Needed only to read the count, the index and the name, so it is freed when the walk ends.
    const std::unique_ptr<IParameterController> controller =
        CreateParameterController(parameters.mParamId, nullptr, nullptr);
    if (controller == nullptr)
        Fail("No parameter controller for constant " + name, __LINE__);
    const int count = controller->GetItemCount();
    const int index = controller->GetItemIndex();
    int children = 0;
    for (const XmlNode* child = entry->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the children must not be counted, or the index would pick the
        // wrong one.
        if (child->type() != rapidxml::node_element)
            continue;
        // Demanded of the children that are not chosen too, so a missing "val" shows up whatever
        // value the parameter has at the moment.
        const XmlAttribute* val = FindAttribute("val", child, nullptr);
        if (val == nullptr)
            Fail(MissingAttributeMessage("val"), __LINE__);
        if (children == index)
            chosen(AttributeText(val));
        ++children;
    }
    // Tested after `chosen` has run. A mismatch throws, so a caller never gets to use the value it
    // was handed.
    if (children != count)
        Fail("Number of values node of constant " + name + " doesn't match with nb of discrete values of param " +
                 controller->GetName() + " : " + std::to_string(children) + " vs " + std::to_string(count) + " ",
             __LINE__);
}

double UIBuilder::ReadParamDoubleConstant(const XmlNode* entry, const std::string& name)
{
    // Stays 0.0 if no child has the current index, for instance when the parameter has no values
    // and the entry no children.
    double result = 0.0;
    WalkParamConstant(entry, name,
                      [&](std::string_view text)
                      { result = ArithmeticExpression::Evaluate(text, mShared.mDoubleConstants); });
    return result;
}

std::string UIBuilder::ReadParamStringConstant(const XmlNode* entry, const std::string& name)
{
    std::string result;
    // Copied into a string of its own, since the view points into the document.
    WalkParamConstant(entry, name, [&](std::string_view text) { result = std::string(text); });
    return result;
}

// Reads the styles below one element; a null element has none and is fine. The kinds "array",
// "for" and "if" call this function again on their content, so they can be nested.
bool UIBuilder::BuildPredefinedStylesNode(const XmlNode* element)
{
    if (element == nullptr)
        return true;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view name = XmlName(child);
        if (name == "predef-xml-file")
            ReadPredefXmlFile(child);
        else if (name == "predefined-style")
            AddPredefinedStyle(child);
        else if (name == "array")
            BuildPredefinedStylesArray(child);
        else if (name == "for")
            BuildPredefinedStylesLoop(child);
        else if (name == "if")
        {
            const XmlAttribute* constant = FindAttribute("constant", child, nullptr);
            if (constant == nullptr)
                Fail(MissingAttributeMessage("constant", "if"), __LINE__);
            const double evaluated =
                ArithmeticExpression::Evaluate(mShared.ExpandConstants(AttributeText(constant)), mShared.mDoubleConstants);
            // The value is cut to a whole number first, so 0.9 counts as 0 and skips the content.
            // A value of 2 is an error, unless the "positive_or_negative" attribute is present;
            // then it holds like 1.
            const int32_t truth = TruncateToInt32OrIndefinite(evaluated);
            const bool holds =
                (FindAttribute("positive_or_negative", child, nullptr) != nullptr && truth > 0) || truth == 1;
            if (holds)
                BuildPredefinedStylesNode(child);
            else if (truth != 0)
                Fail("<if>: constant must evaluate to 0 or 1.", __LINE__);
        }
        else
            Fail("predefined-styles    - Node not existing    " + std::string(name), __LINE__);
    }
    return true;
}

void UIBuilder::ReadPredefXmlFile(const XmlNode* element)
{
    const std::string file = mShared.GetRequiredAttribute("filename", element, nullptr, "");
    const std::string includer = mCurrentFile;
    // Set before the file is looked up, so a file that cannot be found is reported under its own
    // name.
    mCurrentFile = file;
    // The document stays until the end of the build: its styles are referenced.
    mStyleDocuments.push_back(LoadXmlFileWithSameSyntax(EnterIncludedFile(file)));
    // Nested files append to the same list. It holds pointers to the documents, so growing it does
    // not move them and `root` stays valid.
    const XmlNode* root = mStyleDocuments.back()->GetFirstNode();
    BuildConstantsAndMacrosNode(XMLUtils::FindFirstChild(root, "constants").mCurrent, false);
    BuildPredefinedStylesNode(XMLUtils::FindFirstChild(root, "predefined-styles").mCurrent);
    LeaveIncludedFile(includer);
}

// Drops what an earlier section created and builds the new one. A null element only clears, so a
// document without the section leaves no old manager behind.
bool UIBuilder::BuildSharedComponentsNode(const XmlNode* element)
{
    const ScopedTimer timing("UIBuilder::BuildSharedComponentsNode", mPerformanceRecorder);
    // The managers of an earlier section are gone: nothing may still point at them. The
    // tooltip managers go before the message manager they show on.
    mShared.mParamTooltipManager = nullptr;
    mShared.mTextTooltipManager = nullptr;
    mParamTooltipManager.reset();
    mTextTooltipManager.reset();
    if (mMessageManager != nullptr)
    {
        // Never attached (an earlier read stopped): its name must not outlive it.
        const auto entry = mShared.mComponents.find(kMessageAreaName);
        // The name may belong to another component by now; only an entry that points at this very
        // manager is removed.
        if (entry != mShared.mComponents.end() && entry->second == mMessageManager.get())
            mShared.mComponents.erase(entry);
        mMessageManager.reset();
    }
    mColorSelector.reset();
    mMessageManagerParent.clear();
    ReleaseSharedComponents();
    if (element != nullptr)
        ExpandTemplateNodes(element, mShared, [this](const XmlNode* child) { BuildSharedComponent(child); }, 0);
    return true;
}

// Tries the built-in names first, then the registered rows, and last AcceptSharedComponent. Only a
// name that none of them takes is an error. "messagemanager" and "text_tooltip" count as built-in
// only if a message manager creator was set; otherwise they go on to the rows.
void UIBuilder::BuildSharedComponent(const XmlNode* element)
{
    const std::string name(XmlName(element));
    if (mShared.mCollectUsedTags)
        mShared.mUsedTags.insert(name);
    if (name == "predef-xml-file")
        ReadPredefXmlFile(element);
    else if (name == "predefined-style")
        AddPredefinedStyle(element);
    else if (name == "template-xml-file")
        LoadTemplateFile(element);
    else if (name == "dialog_midi_assign")
        return;
    else if (name == "color_selector")
        mColorSelector = ColorSelector::Create();
    else if (name == "messagemanager" && mMessageManagerCreator != nullptr)
    {
        if (mShared.mTextTooltipManager != nullptr)
            Fail("Can't have both \"text_tooltip\" and \"messagemanager\".", __LINE__);
        bool buildChildren = false;
        // Held locally until it is complete, so an error in the lines below frees it and leaves
        // the member empty.
        std::unique_ptr<SmartComponent> manager(mMessageManagerCreator(*this, element, kMessageAreaName, buildChildren));
        // Both tooltip managers show their texts on this component, so it has to be a message
        // area.
        if (dynamic_cast<IMessageArea*>(manager.get()) == nullptr)
            Fail("messagemanager: the created component is no message area", __LINE__);
        SmartComponent::GetSmartComponentAttribute(element, *manager, mShared);
        mParamTooltipManager = std::make_unique<ParamTooltipManager>(manager.get());
        mShared.mParamTooltipManager = mParamTooltipManager.get();
        mTextTooltipManager = std::make_unique<TextTooltipManager>(manager.get());
        mShared.mTextTooltipManager = mTextTooltipManager.get();
        mShared.mComponents[kMessageAreaName] = manager.get();
        // Moving the owner does not move the object, so the raw pointers given to the tooltip
        // managers and to the component table remain valid.
        mMessageManager = std::move(manager);
        // As written: the build road attaches the manager under this component.
        mMessageManagerParent = std::string(AttributeText(FindAttribute("parent", element, nullptr)));
    }
    else if (name == "text_tooltip" && mMessageManagerCreator != nullptr)
    {
        mTextTooltipManager = std::make_unique<TextTooltipManager>(std::make_unique<Tooltip>());
        mShared.mTextTooltipManager = mTextTooltipManager.get();
    }
    else if (const SharedCreator create = FindRow(mSharedCreators, name))
    {
        // A creator may return null: the element counts as handled and there is nothing to keep.
        if (std::unique_ptr<IViewControlled> component = create(*this, element))
            mSharedComponents.push_back(std::move(component));
    }
    else if (!AcceptSharedComponent(element))
        Fail("sharedcomponent - Node not existing " + name, __LINE__);
}

// Registers a style under its title. "Big:Small" declares "Big" on the basis of "Small", which
// must have been declared before. If "Small" has w = 10 and h = 20 and "Big" sets h = 30, the
// result has w = 10 and h = 30. A plain style is not copied: the table points at the element
// itself, so its document must stay alive.
void UIBuilder::AddPredefinedStyle(const XmlNode* element)
{
    if (FindAttribute("title", element, nullptr) == nullptr)
        Fail(MissingAttributeMessage("title"), __LINE__);
    const std::string title = mShared.ExpandConstants(AttributeText(FindAttribute("title", element, nullptr)));
    std::string name = title;
    const XmlNode* style = element;
    const std::size_t colon = title.find(':');
    if (colon != std::string::npos)
    {
        name = title.substr(0, colon);
        const std::string base = title.substr(colon + 1);
        const auto found = mShared.mPredefinedStyles.find(base);
        if (found == mShared.mPredefinedStyles.end())
            Fail("Style    " + base + " not found in predefined styles so " + name + " can't inherits from", __LINE__);
        // A builder-made document holds the copy: the base's attributes and children, then the
        // declaring element's attributes over them and its children after them. The declaring
        // element keeps its own attributes, so the removal after an included file can still read
        // its "title".
        auto document = std::make_unique<XmlDocument>("<style/>", false, "<style>");
        XmlDom& dom = document->GetDocument();
        XmlNode* copy = CopyXmlNodeTree(dom, XmlName(found->second), nullptr, found->second);
        dom.remove_all_nodes();
        dom.append_node(copy);
        for (const XmlAttribute* a = element->first_attribute(); a != nullptr; a = a->next_attribute())
        {
            // The inherited attribute goes before the own one is added, so the copy has a single
            // attribute of that name.
            if (XmlAttribute* old = copy->first_attribute(a->name(), a->name_size()))
                copy->remove_attribute(old);
            AppendXmlAttribute(dom, copy, XmlName(a), AttributeText(a));
        }
        for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                CopyXmlNodeTree(dom, XmlName(child), copy, child);
        if (XmlAttribute* own = copy->first_attribute("title"))
            copy->remove_attribute(own);
        style = copy;
        // The document moves into the list, but its nodes keep their addresses, so `style` is
        // still valid for the table.
        mStyleDocuments.push_back(std::move(document));
    }
    // A name can be declared only once at a time. Files read by BuildXMLFileComponentNode may
    // repeat each other's names, because their styles are removed after use.
    if (mShared.mPredefinedStyles.count(name) != 0)
        Fail("Style    " + name + " already found    in predefined styles", __LINE__);
    mShared.mPredefinedStyles.emplace(name, style);
}

// Takes the styles of an included file out of the table; their documents stay loaded. A style that
// is no longer there is passed over. Styles that came from a "predef-xml-file" entry are not
// removed here.
void UIBuilder::RemovePredefinedStyles(const XmlNode* element)
{
    ExpandTemplateNodes(
        element, mShared,
        [&](const XmlNode* child)
        {
            const std::string_view name = XmlName(child);
            if (name == "predefined-style")
            {
                const std::string title = mShared.GetRequiredAttribute("title", child, nullptr, "");
                // "Big:Small" declared the style "Big".
                const auto it = mShared.mPredefinedStyles.find(title.substr(0, title.find(':')));
                if (it != mShared.mPredefinedStyles.end())
                    mShared.mPredefinedStyles.erase(it);
            }
            else if (name != "predef-xml-file")
                Fail("predefined-styles    - Node not existing    " + std::string(name), __LINE__);
        },
        0);
}

// Loads an included document or throws, so callers need not test the result for null. The document
// must have the syntax version of the main one, because the shared state has a single setting for
// how references to constants are read.
std::unique_ptr<XmlDocument> UIBuilder::LoadXmlFileWithSameSyntax(const std::string& path)
{
    CorvaneImageManager& images = CorvaneImageManager::GetInstance();
    // A path with the wrong case works on some file systems and fails on others; the check helps
    // to notice it on the former.
    if (images.IsCaseCheckEnabled())
        images.CheckPathCase(path);
    std::string text = ReadFileToString(path);
    if (text.empty())
        Fail("Failed to read file " + path, __LINE__);
    auto document = std::make_unique<XmlDocument>(std::move(text), false, path);
    const XmlNode* root = document->GetFirstNode();
    if (root == nullptr || root->type() != rapidxml::node_element)
        Fail("File " + path + " has no root node.", __LINE__);
    const int32_t version = XMLUtils::GetAttributeInt("syntax_version", root, nullptr, 1, INT32_MAX);
    if (version != mShared.mSyntaxVersion)
        Fail("The file has an incompatible syntax version.\n  " + RelativeToResources(mGuiFilePath) +
                 " uses version " + std::to_string(mShared.mSyntaxVersion) + ".\n  " +
                 RelativeToResources(path) + " uses version " + std::to_string(version) + ".\n",
             __LINE__);
    return document;
}

// Finds a file, refuses cycles and puts its full path on the chain of open files. If main includes
// a, a includes b and b includes a again, the last step throws and the message lists the chain.
// Including a file twice in a row is allowed, as it is taken off the chain in between.
std::string UIBuilder::EnterIncludedFile(const std::string& name)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsurePathsInitialized();
    std::string folder;
    if (!resources.FindFile(name, folder))
        Fail("template-xml-file: File " + name + " not found", __LINE__);
    const std::string path = folder + name;
    const bool repeated = std::find(mOpenFiles.begin(), mOpenFiles.end(), path) != mOpenFiles.end();
    // The size limit also ends chains in which no path repeats. The main document counts as one of
    // the entries.
    if (repeated || mOpenFiles.size() >= kMaxIncludeDepth)
    {
        std::string chain;
        for (const std::string& open : mOpenFiles)
            chain += RelativeToResources(open) + " > ";
        Fail("Included file " + name + " includes itself: " + chain + RelativeToResources(path), __LINE__);
    }
    mOpenFiles.push_back(path);
    return path;
}

// Must follow each successful EnterIncludedFile once the file is done; without it a second,
// harmless include would look like a cycle. The caller passes the name it saved, because the chain
// holds full paths while mCurrentFile may hold a short name.
void UIBuilder::LeaveIncludedFile(const std::string& includer)
{
    if (!mOpenFiles.empty())
        mOpenFiles.pop_back();
    mCurrentFile = includer;
}

void UIBuilder::ForIncludedXmlFile(const std::string& name, const XmlNodeVisitor& visitor)
{
    const std::string includer = mCurrentFile;
    const std::string path = EnterIncludedFile(name);
    mCurrentFile = path;
    // Kept with the builder: a slot GUI that stops before the file's actions keeps its templates
    // and styles, which point into it.
    mStyleDocuments.push_back(LoadXmlFileWithSameSyntax(path));
    // The file is still on the chain while the visitor runs, so includes made from inside it are
    // checked against it.
    visitor(mStyleDocuments.back()->GetFirstNode());
    LeaveIncludedFile(includer);
}

// Reads a file of templates, which may name further template files; these come back here through
// the callback and are covered by the same cycle check. A file without a templates section is an
// error.
void UIBuilder::LoadTemplateFile(const XmlNode* element)
{
    const std::string name = mShared.GetRequiredAttribute("filename", element, nullptr, "");
    const std::string includer = mCurrentFile;
    mCurrentFile = name;
    const std::string path = EnterIncludedFile(name);
    // Kept with the builder, since the template definitions refer to nodes of this document while
    // the components are built.
    mTemplateDocuments.push_back(LoadXmlFileWithSameSyntax(path));
    const XmlNode* root = mTemplateDocuments.back()->GetFirstNode();
    BuildConstantsAndMacrosNode(XMLUtils::FindFirstChild(root, "constants").mCurrent, true);
    const XmlNode* templates = XMLUtils::FindFirstChild(root, "templates").mCurrent;
    if (templates == nullptr)
        Fail("template-xml-file: No node templates found", __LINE__);
    LoadComponentTemplates(templates, mShared, [this](const XmlNode* file) { LoadTemplateFile(file); });
    LeaveIncludedFile(includer);
}

// Puts a new component under its parent, reads its attributes and enters it in the component
// table. It returns the plain pointer for further work, while the parent owns the object.
SmartComponent* UIBuilder::AttachAndRegister(SmartComponent* parent, SmartComponent* created, const XmlNode* element)
{
    // The parent owns the component from AddChild on; until then a failure frees it here.
    std::unique_ptr<SmartComponent> component(created);
    component->setVisible(true);
    // Done before the attributes are read, so that the component already has its parent when its
    // position and size are worked out.
    parent->addAndMakeVisible(component.get(), -1);
    component->AttachToParentRenderState();
    ResetLayoutConstants();
    SmartComponent::GetSmartComponentAttribute(element, *component, mShared);
    // Tested after the attributes are read, since they can bring the tooltip text. Components
    // without one are not registered.
    if (mShared.mTextTooltipManager != nullptr && !component->GetTooltip().empty())
        mShared.mTextTooltipManager->AddComponent(component.get());
    const std::string name = component->getName().toStdString();
    SmartComponent* raw = component.release();
    parent->AddChild(raw);
    // The parent already owns the component, so throwing here loses nothing, and the first
    // component keeps its entry in the table.
    if (mShared.mComponents.count(name) != 0)
    {
        Fail("Component " + name + " already found.", __LINE__);
    }
    mShared.mComponents[name] = parent->GetChild(name, false);
    return raw;
}

// Builds the same styles once per set of aliases. The aliases become string constants, and the
// copy made next has them filled in, so the following round can change the constants without
// altering the styles already built.
void UIBuilder::BuildPredefinedStylesArray(const XmlNode* element)
{
    for (const AliasSet& entry : ReplaceNodeGetListOfAliasMap(element, mShared))
    {
        ApplyAliasesToConstants(entry.mAliases, mShared.mStringConstants, mShared.mParsedConstantReferences);
        const XmlNode* styles = XMLUtils::FindFirstChild(entry.mTarget, "predefined-styles").mCurrent;
        if (styles == nullptr)
            Fail(MissingNodeMessage("predefined-styles"), __LINE__);
        BuildPredefinedStylesNode(AddExpandedStyleCopy(styles));
    }
}

// The loop is advanced before each round, the first one included. The title of a style inside has
// to contain a loop variable: with a fixed title the second round would meet the name again and
// throw.
void UIBuilder::BuildPredefinedStylesLoop(const XmlNode* element)
{
    std::vector<ForLoopVariable> variables = ParseForLoopVariables(element, mShared);
    while (AdvanceForLoop(variables, mShared, true))
        BuildPredefinedStylesNode(AddExpandedStyleCopy(element));
}

// Makes a copy of the element in which the constants are replaced by their present values, and
// returns its root. The callers walk only the children of that root.
const XmlNode* UIBuilder::AddExpandedStyleCopy(const XmlNode* element)
{
    // A builder-made document per copy: the styles read from it stay referenced after the build.
    auto document = std::make_unique<XmlDocument>("<copy/>", false, "<copy>");
    XmlDom& dom = document->GetDocument();
    // The text parsed above serves only to obtain a document; its node makes room for the copy.
    dom.remove_all_nodes();
    XmlNode* copy = CloneNodeWithConstants(dom, XmlName(element), nullptr, element, mShared);
    dom.append_node(copy);
    mStyleDocuments.push_back(std::move(document));
    return copy;
}

bool UIBuilder::ReadLookAndFeel(const XmlNode* element)
{
    // The look and feel is one object for the whole process, so slot GUIs leave it as the main GUI
    // set it.
    if (mShared.mSlotIndex != 0)
        return true;
    return ALookAndFeel::GetInstance().InitFromXML(element, mShared);
}

// Hands the message manager over to its parent in the finished tree. Without a parent name it goes
// under the root; a name that is not found is an error.
void UIBuilder::AttachMessageManager()
{
    SmartComponent* parent = mRootComponent;
    if (!mMessageManagerParent.empty())
    {
        parent = FindComponent(mMessageManagerParent);
        if (parent == nullptr)
            Fail("Couldn't find component " + mMessageManagerParent + " (parent of messagemanager)", __LINE__);
    }
    if (parent == nullptr)
        Fail("Couldn't find component  (parent of messagemanager)", __LINE__);
    SmartComponent* manager = mMessageManager.get();
    manager->setVisible(true);
    parent->addAndMakeVisible(manager);
    // Brought in front of its siblings, which would otherwise cover the messages.
    manager->toFront(false);
    // From here on the parent is the owner and the member is null, so a later shared-components
    // section does not free the manager a second time.
    parent->AddChild(mMessageManager.release());
    manager->UpdateAfterChildrenLoading();
}

void UIBuilder::AddSharedComponentCreators(std::initializer_list<SharedRow> rows)
{
    AddRows(mSharedCreators, std::span<const SharedRow>(rows.begin(), rows.size()));
}

void UIBuilder::ReleaseSharedComponents()
{
    // Emptied before the components are freed, so that no entry can outlast a component it may
    // refer to.
    mShared.mSampleMemories.clear();
    mSharedComponents.clear();
}

void UIBuilder::AddWidgetCreators(std::span<const WidgetRow> rows)
{
    AddRows(mWidgetCreators, rows);
}

UIBuilder::WidgetCreator UIBuilder::FindWidgetCreator(std::string_view tag) const
{
    return FindRow(mWidgetCreators, tag);
}

// Takes over the tables of another builder. For a tag in both, the other builder's row wins; rows
// that exist only here remain. Functions the other builder has not set do not erase the ones set
// here.
void UIBuilder::CopyWidgetRowsFrom(const UIBuilder& other)
{
    if (&other == this)
        return;
    for (const auto& entry : other.mWidgetCreators)
        mWidgetCreators[entry.first] = entry.second;
    for (const auto& entry : other.mProductWidgetCreators)
        mProductWidgetCreators[entry.first] = entry.second;
    if (other.mMessageManagerCreator != nullptr)
        mMessageManagerCreator = other.mMessageManagerCreator;
    if (other.mCachedComponentCheck != nullptr)
        mCachedComponentCheck = other.mCachedComponentCheck;
}

void UIBuilder::AddProductWidgetRows(std::span<const WidgetRow> rows)
{
    AddRows(mProductWidgetCreators, rows);
}

// Looks up a product row and calls it; null means that the tag is unknown. The row gets an empty
// title, so it has to take the title from the element.
SmartComponent* UIBuilder::CreateProductWidget(const XmlNode* element, const std::string& tag)
{
    const WidgetCreator create = FindRow(mProductWidgetCreators, tag);
    if (!create)
        return nullptr;
    // Only the registry's own call hands its flag on; a row's nested builds set their own.
    bool buildChildren = true;
    // Taking the pointer also clears it. If the row creates further widgets through this function,
    // they find null and use the local flag, so they cannot change whether the outer element's
    // children are built.
    bool* const flag = std::exchange(mProductBuildChildren, nullptr);
    return create(*this, element, std::string(), flag != nullptr ? *flag : buildChildren);
}

// Asks three sources in turn: the widget table, then the fallback for certain instruments, or else
// the product rows. Null means that nobody knows the tag, which BuildComponentNode turns into an
// error.
SmartComponent* UIBuilder::CreateComponent(const XmlNode* element, const std::string& tag, const std::string& title,
                                           bool& buildChildren)
{
    if (!tag.empty())
        if (const WidgetCreator create = FindWidgetCreator(tag))
            return create(*this, element, title, buildChildren);
    // Without a resource name the product's own instrument decides which of the two remaining
    // sources is used.
    const uint32_t instrument =
        mInstrumentResourcesName.empty() ? static_cast<uint32_t>(kProductInstrumentId) : GetInstrumentIndex(mInstrumentResourcesName);
    if (instrument == kOwnFallbackBuilderInstrumentId || UsesFirstFallbackBuilder(instrument))
        return CreateFallbackWidget(element, title, buildChildren);
    // Passes the caller's flag around CreateProductWidget, whose signature has no place for it.
    // The pointer refers to a variable of the caller, so it is cleared after success and after an
    // exception alike; left set, it would outlive that variable.
    mProductBuildChildren = &buildChildren;
    try
    {
        SmartComponent* product = CreateProductWidget(element, tag);
        mProductBuildChildren = nullptr;
        return product;
    }
    catch (...)
    {
        mProductBuildChildren = nullptr;
        throw;
    }
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
