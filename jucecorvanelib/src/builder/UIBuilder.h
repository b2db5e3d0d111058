#pragma once

// The builder of one GUI slot: reads a GUI document and the files it includes, section by
// section, into a tree of named SmartComponents under the root its owner supplies.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/actions/AccessibilityLayersManager.h"
#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include "basictools/xml/XmlDocument.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{
class IMidiAssignmentManager;
}

namespace Corvane::JuceCorvaneLib
{
class IMidiAssignmentLookup;
class Layout;
}

namespace juce
{
class DocumentWindow;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;
class ColorSelector;
class IWindowResizer;
class BaseView;

/// The djb2 hash of a tag, every byte read as a signed char (so bytes above 127 subtract).
constexpr uint64_t TagKey(std::string_view tag) noexcept
{
    uint64_t hash = 5381;
    for (const char c : tag)
        hash = hash * 33 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    return hash;
}

/// Most nested included files one chain may hold; GUI files are outside input.
inline constexpr std::size_t kMaxIncludeDepth = 32;
/// Most levels of nested components one build may reach, counted across included files and
/// expanded templates; the builder descends one call chain per level.
inline constexpr int kMaxComponentDepth = 64;

class UIBuilder : public IParameterControllerGenerator
{
public:
    /// The location that the builder's own errors carry.
    static constexpr const char* kErrorSource = DeclarativeUI::kBuilderSource;

    /// Asks the MIDI-assignment manager whether its configuration has (channels, controllers
    /// per channel); the owner binds it to the manager's AreDimensionsLinked, since this library
    /// does not link the wrapper's MIDI classes.
    using MidiDimensionsCheck = std::function<bool(int channels, int controllersPerChannel)>;

    /// Throws CException when `check` (when given) does not confirm 16 channels of 130
    /// controllers. `midi` may be null (no MIDI learn for sliders).
    UIBuilder(IPresetManager* presetManager, WrapperLib::IMidiAssignmentManager* midi, SmartComponent* root, uint32_t slotIndex,
              const MidiDimensionsCheck& check = {});
    ~UIBuilder() override;
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // ---- the tag table ----
    /// Makes the widget of one tag row, owned by the caller (null: none for this element); a
    /// widget that builds its own children clears `buildChildren`.
    using WidgetCreator = SmartComponent* (*)(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                              bool& buildChildren);
    /// One row of the tag table: a tag and the function that creates its widget.
    struct WidgetRow
    {
        std::string_view tag;
        WidgetCreator create;
    };
    /// Adds rows to this builder's tag table (a row replaces an earlier one of the same tag).
    /// The builder's own elements are there from the start; a library above it (the legacy
    /// widgets, the product) adds its widgets with one call.
    void AddWidgetCreators(std::span<const WidgetRow> rows);
    void AddWidgetCreators(std::initializer_list<WidgetRow> rows)
    {
        AddWidgetCreators(std::span<const WidgetRow>(rows.begin(), rows.size()));
    }
    /// The creator of `tag`'s row (the exact tag), or null.
    WidgetCreator FindWidgetCreator(std::string_view tag) const;
    /// Every tag of the tag table, sorted (a check that each row makes its widget walks them).
    std::vector<std::string_view> GetWidgetTags() const { return TagsOf(mWidgetCreators); }
    /// Adds rows to the product's table, which CreateProductWidget answers from: the widgets of
    /// the layers above the registry, asked for by tag when the tag table has no row (and first,
    /// for "browser_toolbar_preset", by the main GUI's browser toolbar row). Its creators read
    /// their element's title.
    void AddProductWidgetRows(std::span<const WidgetRow> rows);
    /// Every tag of the product's table, sorted.
    std::vector<std::string_view> GetProductWidgetTags() const { return TagsOf(mProductWidgetCreators); }
    /// Takes on `other`'s tag table and product table (its rows replacing this builder's rows of
    /// the same tags), with the message-manager creator and browser-cache check its libraries
    /// installed: a builder of the developer tools reads the GUI files of the builder that opened
    /// it, whose libraries it cannot link.
    void CopyWidgetRowsFrom(const UIBuilder& other);

    /// The creation function of the shared component "messagemanager" (the widget library's
    /// message area, named by the title it is given); without one, "messagemanager" and
    /// "text_tooltip" go to AcceptSharedComponent.
    void SetMessageManagerCreator(WidgetCreator create) noexcept { mMessageManagerCreator = create; }

    // ---- the action table ----
    /// Makes the action of one action row, owned by the caller (null: none for this element).
    using ActionCreator = ISmartComponentListener* (*)(UIBuilder& builder, const XmlNode* element,
                                                      const std::string& title);
    /// One row of the action table: a tag and the function that creates its action.
    struct ActionRow
    {
        std::string_view tag;
        ActionCreator create;
    };
    /// Adds rows to this builder's action table, as AddWidgetCreators does for widgets: the
    /// builder's own actions are there from the start; actions that need classes of a library
    /// above the builder (the widgets) come with that library's rows.
    void AddActionCreators(std::span<const ActionRow> rows);
    void AddActionCreators(std::initializer_list<ActionRow> rows)
    {
        AddActionCreators(std::span<const ActionRow>(rows.begin(), rows.size()));
    }
    /// The creator of `tag`'s action row (the exact tag), or null.
    ActionCreator FindActionCreator(std::string_view tag) const;
    /// Every tag of the action table, sorted.
    std::vector<std::string_view> GetActionTags() const { return TagsOf(mActionCreators); }
    // ---- the shared-component table ----
    /// Makes a non-visual element of "sharedcomponents" (a sample memory, say); the builder
    /// keeps it until that section is built again or the builder goes.
    using SharedCreator = std::unique_ptr<IViewControlled> (*)(UIBuilder& builder, const XmlNode* element);
    struct SharedRow
    {
        std::string_view tag;
        SharedCreator create;
    };
    void AddSharedComponentCreators(std::initializer_list<SharedRow> rows);
    /// The shared elements the rows made, in document order.
    const std::vector<std::unique_ptr<IViewControlled>>& GetSharedComponents() const noexcept
    {
        return mSharedComponents;
    }
    /// Deletes them (and their signal sources); a builder whose parameter model goes first calls it.
    void ReleaseSharedComponents();

    /// The creator of an action class that makes itself with Create(element, title, shared).
    template <typename Action>
    static ISmartComponentListener* CreateActionOf(UIBuilder& builder, const XmlNode* element, const std::string& title)
    {
        return Action::Create(element, title, builder.GetShared());
    }
    /// The component named by the element's "component" attribute (constants expanded), which the
    /// registry resolves for the actions that work on one component: an absent attribute throws
    /// the required-attribute error, an unknown name "Widget (<name>) not found on node <tag>".
    SmartComponent& GetActionComponent(const XmlNode* element) const;
    /// The creator of an action class that makes itself with Create(element, title, component, shared).
    template <typename Action>
    static ISmartComponentListener* CreateActionOnComponent(UIBuilder& builder, const XmlNode* element,
                                                            const std::string& title)
    {
        return Action::Create(element, title, builder.GetActionComponent(element), builder.GetShared());
    }

    /// Debug hook; does nothing here.
    virtual void DebugHook(int32_t /*value*/) {}
    /// Writes the instrument's NKS page description as a text file on the desktop; true when
    /// written. Nothing here: the plug-in's builder asks its controller.
    virtual bool ShowNksPages() { return false; }
    IPresetManager* GetPresetManager() const override { return mPresetManager; }
    /// The objects that the registry rows leave a trace of (non-owning; null until built).
    void SetSampleMissingPopup(SmartComponent* popup) noexcept { mSampleMissingPopup = popup; }
    SmartComponent* GetSampleMissingPopup() const noexcept { return mSampleMissingPopup; }
    void SetTutorialAction(ISmartComponentListener* action) noexcept { mTutorialAction = action; }
    ISmartComponentListener* GetTutorialAction() const noexcept { return mTutorialAction; }
    void SetTutorialZoneSelection(SmartComponent* zones) noexcept { mTutorialZoneSelection = zones; }
    SmartComponent* GetTutorialZoneSelection() const noexcept { return mTutorialZoneSelection; }
    /// The MIDI-learn lookup the widgets link their parameters to (null: none). The owner, which
    /// knows the MIDI-assignment manager's class, hands it over.
    void SetMidiAssignmentLookup(IMidiAssignmentLookup* lookup) noexcept
    {
        mMidiLookup = lookup;
        mShared.mMidiAssignmentLookup = lookup;
    }
    IMidiAssignmentLookup* GetMidiAssignmentLookup() const noexcept { return mMidiLookup; }
    /// The MIDI-assignment manager the builder was made with (null: none).
    WrapperLib::IMidiAssignmentManager* GetMidiAssignments() const noexcept { return mMidi; }

    /// The second argument of the last BuildUI.
    const std::string& GetInstrumentResourcesName() const noexcept { return mInstrumentResourcesName; }
    /// A slot GUI of the "Tessaro" resources: the legacy widgets and groups stand in there.
    bool IsLegacySlotGui() const noexcept { return mShared.mSlotIndex != 0 && mInstrumentResourcesName == "Tessaro"; }
    /// The build road: true when the document and everything in it were built.
    virtual bool BuildUI(const std::string& guiFilePath, const std::string& instrumentResourcesName,
                         const std::string& overridePath, bool addResourceRoots, const XmlNode* components);
    /// Sizes and scales the root for the current resolution (the main GUI only).
    virtual void UpdateRootCompSize();
    /// Switches to the named resolution; true when the list holds it. Nested calls (from a
    /// listener or the size parameter) do nothing.
    virtual bool SetResolution(const std::string& name);
    /// True while SetResolution runs.
    bool IsChangingResolution() const noexcept { return mResolutionGuard; }
    /// The folder the skins are scanned in, relative to the resources folder.
    virtual std::string GetSkinsFolder() const { return "gui_xml/skins/"; }
    /// Tells the image manager the image set that fits the current resolution on the root's
    /// display (only when hosted).
    virtual void SelectImageSet();
    /// An element of "sharedcomponents" that no rule recognises: accepted and ignored.
    virtual bool AcceptSharedComponent(const XmlNode* /*element*/) { return true; }
    /// The registry's last word for the instruments that have no product widgets: sets the
    /// build-children flag and answers none.
    virtual SmartComponent* CreateFallbackWidget(const XmlNode* /*element*/, const std::string& /*title*/,
                                                 bool& buildChildren)
    {
        buildChildren = true;
        return nullptr;
    }
    /// The product's own widgets, asked by the registry for a tag it does not know: the row of
    /// the product's table for `tag`, or null.
    virtual SmartComponent* CreateProductWidget(const XmlNode* element, const std::string& tag);
    /// The product's own actions, asked for an empty or unknown action tag; none here.
    virtual ISmartComponentListener* CreateProductAction(const XmlNode* /*element*/, const std::string& /*title*/)
    {
        return nullptr;
    }
    /// The parameter text as a base-10 integer (leading blanks skipped, trailing text ignored).
    /// Throws std::invalid_argument without a leading number, std::out_of_range when too large.
    virtual int32_t GetParamIdFromName(const std::string& componentName, const std::string& text, bool& internal);
    /// Runs before any document is read; does nothing here.
    virtual void PrepareBuild() {}
    /// Reads one document into the tree (see BuildUI).
    virtual bool BuildUIFromXML(const std::string& path, const XmlNode* components);
    /// The product's display name with its version, from the instrument table.
    virtual std::string GetProductDisplayName() const;
    /// Each browser component whose place in the cache is still empty is looked up by name and
    /// kept when the cache check accepts its class.
    virtual void CacheBrowserComponents();
    /// Builds the children of `element` into `parent`; always true (every failure is thrown).
    virtual bool BuildChildNodes(const XmlNode* element, SmartComponent* parent, int depth);
    /// Builds one component element with its children into `parent`.
    virtual bool BuildComponentNode(const XmlNode* element, SmartComponent* parent, int depth);
    /// Reads the component file of an "xmlfile_component" element into `parent`.
    virtual bool BuildXMLFileComponentNode(const XmlNode* element, SmartComponent* parent, int depth);

    /// The "constants" section (or none): with `builtIns` the layout constants are reset and the
    /// built-in constants set first; then every entry. False when an entry kind is unknown.
    bool BuildConstantsAndMacrosNode(const XmlNode* element, bool builtIns);
    /// One entry of "constants": "double", "color", "string" or an included "xmlfile".
    bool BuildConstantEntry(const XmlNode* entry);
    /// The value of a "param"-valued entry: the "val" of the child whose position is the current
    /// item of the entry's "param", evaluated over the double constants (0 when no child is that
    /// item, as for a continuous parameter); the children must be as many as the items.
    double ReadParamDoubleConstant(const XmlNode* entry, const std::string& name);
    /// As above, the "val" text as written (empty when no child is the current item).
    std::string ReadParamStringConstant(const XmlNode* entry, const std::string& name);
    /// The "predefined-styles" section (or none); always true.
    bool BuildPredefinedStylesNode(const XmlNode* element);
    /// A "predef-xml-file": the file's constants and styles; its document is kept to the end
    /// of BuildUI.
    void ReadPredefXmlFile(const XmlNode* element);
    /// The "sharedcomponents" section (or none): the earlier shared objects are let go first
    /// (and the shared state's links to them cleared); always true.
    bool BuildSharedComponentsNode(const XmlNode* element);
    /// One element of "sharedcomponents".
    void BuildSharedComponent(const XmlNode* element);
    /// One "predefined-style": "name" or "name:base" (a copy of the base overridden by the
    /// element's attributes and children).
    void AddPredefinedStyle(const XmlNode* element);
    /// Removes the styles a "predefined-styles" section declared (its included files' stay).
    void RemovePredefinedStyles(const XmlNode* element);

    /// Registers `component` as "View Component", replacing an earlier one.
    void SetViewComponent(SmartComponent* component);
    /// Sets "PW", "PH", "PXB", "PXE", "PYB", "PYE" and "FILL" to 0.
    void ResetLayoutConstants();
    /// The component or action registered under `name`, or null (byte-wise names).
    SmartComponent* FindComponent(const std::string& name) const;
    ISmartComponentListener* FindAction(const std::string& name) const;
    /// The component the attribute names (constants substituted). A null attribute gives null,
    /// or throws "Attribute (<name>) required not defined" when required; an unknown name throws
    /// "Widget (<name>) not found on node <element>".
    SmartComponent* GetWidgetFromAttribute(const XmlAttribute* attribute, const std::string& attributeName,
                                           const std::string& elementName, bool required) const;

    /// Shows `component` in `parent`, reads its common attributes, adds it to the parent's
    /// children and registers it by name ("Component <name> already found." when taken).
    SmartComponent* AttachAndRegister(SmartComponent* parent, SmartComponent* component, const XmlNode* element);

    /// The widget of `tag`: the tag table's row (the slider tags among them, from the widget
    /// library), else the fallback widget or the product's widgets by instrument; null when
    /// nobody knows the tag. A row that builds its own children clears `buildChildren`.
    SmartComponent* CreateComponent(const XmlNode* element, const std::string& tag, const std::string& title,
                                    bool& buildChildren);

    /// The two resource roots of an instrument's GUI file ("/" separators).
    static std::pair<std::string, std::string> ComputeInstrumentResourceRoots(const std::string& guiFilePath,
                                                                              const std::string& name);
    /// Where the used-components file of `guiFilePath` is written: beside it, as
    /// "<folder>/usedcomponents_<base name>.csv" (a "\" read as "/").
    static std::string UsedComponentsFilePath(const std::string& guiFilePath);
    /// The timing report of a build on "timing": each tag's time (components, then actions, each
    /// in name order) at level debug, then the constants, the sum of both tables and the images
    /// at level info, every figure in whole milliseconds (the remainder dropped), and the count
    /// of registered components.
    static void ReportBuildTimes(const std::map<std::string, uint32_t>& componentTimes,
                                 const std::map<std::string, uint32_t>& actionTimes, uint32_t constantsMicros,
                                 int32_t imagesMicros, std::size_t componentCount);

    const std::string& GetLastError() const noexcept { return mLastError; }
    void SetLastError(std::string text) { mLastError = std::move(text); }
    const std::string& GetCurrentFile() const noexcept { return mCurrentFile; }
    SShared& GetShared() noexcept { return mShared; }
    SmartComponent* GetRootComponent() const noexcept { return mRootComponent; }
    const std::map<std::string, uint32_t>& GetComponentBuildTimes() const noexcept { return mComponentBuildTimes; }
    /// A clock in 100-nanosecond ticks.
    using TickSource = std::function<int64_t()>;
    /// The steady clock in 100-nanosecond ticks: the clock of the per-tag build times unless
    /// another is set.
    static int64_t SteadyClockTicks();
    /// The clock that the per-tag build times read (an empty one brings the steady clock back).
    void SetTickSource(TickSource ticks);

    /// Bit 1 goes to the shared debug flag, bit 2 asks for the used-components file; the root
    /// and every named component get the flags as their build flags.
    void SetDebugFlags(uint32_t flags);
    /// The owner's performance recorder (not owned; null: none): the build's phase timers report
    /// to it.
    void SetPerformanceRecorder(Performance::IPerformanceManager* recorder) noexcept { mPerformanceRecorder = recorder; }
    Performance::IPerformanceManager* GetPerformanceRecorder() const noexcept { return mPerformanceRecorder; }
    /// Whether the GUI runs in an NKS host; the plug-in controller marks the builder when it
    /// builds the GUI.
    void SetNksHost(bool on) noexcept { mNksHost = on; }
    bool IsNksHost() const noexcept { return mNksHost; }
    /// Whether this GUI draws through OpenGL (the view itself falls back to software drawing,
    /// where no OpenGL pass runs); the message manager the builder creates takes it over.
    void SetOpenGLRendering(bool on) noexcept { mOpenGLRendering = on; }
    bool IsOpenGLRendering() const noexcept { return mOpenGLRendering; }

    /// The browser components the builder caches after a build, by name, in their cache order.
    static constexpr std::array<std::string_view, 5> kCachedBrowserComponents{
        "ToolbarPreset", "searchbar", "All Sounds Button", "Toolbar_Preset_Lib", "Tags List"};
    /// Whether `component` is of the class the cache expects at `index` of
    /// kCachedBrowserComponents (BrowserToolbarPreset, SmartSearchBarPresetBrowser, Button,
    /// Button, TagsListComponent); the library of those classes installs it with its rows.
    using CachedComponentCheck = bool (*)(std::size_t index, SmartComponent& component);
    void SetCachedComponentCheck(CachedComponentCheck check) noexcept { mCachedComponentCheck = check; }
    /// The cached browser component at `index`; null when absent, of another class or not yet
    /// cached.
    SmartComponent* GetCachedBrowserComponent(std::size_t index) const noexcept
    {
        return index < mCachedBrowserComponents.size() ? mCachedBrowserComponents[index] : nullptr;
    }

    // Style loops and arrays, the look-and-feel, the message manager and the OpenGL background.
    /// An "array" of "predefined-styles": for each of its alias sets, the aliases are applied to
    /// the string constants and a copy of the entry's "predefined-styles" child, constants
    /// substituted, is read as a section.
    void BuildPredefinedStylesArray(const XmlNode* element);
    /// A "for" of "predefined-styles": each iteration reads a copy of the element, its loop
    /// constants substituted, as a section.
    void BuildPredefinedStylesLoop(const XmlNode* element);
    /// Slot 0 only: the application look-and-feel reads `element` (or none).
    bool ReadLookAndFeel(const XmlNode* element);
    /// Hands the message manager to its parent: the component named by the parent name, or the
    /// root for an empty name ("Couldn't find component <name> (parent of messagemanager)").
    void AttachMessageManager();
    /// A copy of `element`, constants substituted, in a document the builder keeps.
    const XmlNode* AddExpandedStyleCopy(const XmlNode* element);
    /// The "opengl-bg" attribute of the last components element read (empty when absent): the
    /// component the root view draws as its OpenGL background.
    const std::string& GetOpenGLBackgroundName() const noexcept { return mOpenGLBackgroundName; }
    // Resolutions, skins and developer tools.
    /// Reads a "resolutions" section (or none, which empties the list); throws on a missing
    /// "name", "w" or "h" and when a size parameter's items do not match the entries. True.
    bool BuildResolutionsNode(const XmlNode* element);
    /// One entry up or down the list; false when there is none.
    bool SelectNextResolution();
    bool SelectPreviousResolution();
    /// Sets the largest entry that fits the area (the size parameter's entry first, when it fits).
    void FitResolutionToArea(int32_t width, int32_t height, float displayScale);
    /// The layout actions of the documents read, in the order they were created (owned by the
    /// action map, which keeps them as long as the builder).
    void AddLayout(Layout* layout) { mLayouts.push_back(layout); }
    const std::vector<Layout*>& GetLayouts() const noexcept { return mLayouts; }
    /// Window resizers told after every resolution change (not owned).
    void AddResolutionListener(IWindowResizer* listener);
    void RemoveResolutionListener(IWindowResizer* listener) noexcept;
    /// Lists the skins of the skins folder and chooses the skin from the stored "__SKIN__" slot
    /// property; throws when the main GUI's stored skin no longer exists.
    void ReadSkins();
    /// The "__SKIN__" constant entry: declares the default skin unless one is chosen already,
    /// and stores it as the main GUI's slot property when none is stored.
    void BuildSkinMacro(const XmlNode* entry);
    /// Attaches `listener` (or none) to every registered component, moving the debug flag with it.
    void SetDebugListener(ISmartComponentListener* listener);
    /// The same for the tutorial editor, without the debug flag.
    void SetTutoEditorListener(ISmartComponentListener* listener);
    ISmartComponentListener* GetDebugListener() const noexcept { return mDebugListener; }
    ISmartComponentListener* GetTutoEditorListener() const noexcept
    {
        return IsTutoEditorListenerGone() ? nullptr : mTutoEditorListener;
    }
    /// Whether the marker file "<mode>mode.txt" in <ProgramData>/Corvane can be opened.
    static bool ReadGuiModeFile(const std::string& mode);
    /// What a debug window opener makes: the window (its close button calls CloseDebugWindow)
    /// and the listener that is attached to every registered component while it is open.
    struct DebugWindowParts
    {
        std::unique_ptr<juce::DocumentWindow> mWindow;
        ISmartComponentListener* mListener = nullptr;
    };
    /// Makes the debug tool's window for (builder, open-widget-editor flag); the library of
    /// the debug tool sits above this one, so its user hands it in.
    using DebugWindowOpener = std::function<DebugWindowParts(UIBuilder&, bool openWidgetEditor)>;
    void SetDebugWindowOpener(DebugWindowOpener opener) { mDebugWindowOpener = std::move(opener); }
    /// Opens the debug tool window at (100, 100) 500 x 680 unless one is open; without an
    /// opener it logs and nothing opens.
    void OpenDebugWindow(bool openWidgetEditor);
    /// Detaches the debug listener and deletes the debug window; nothing when none is open.
    void CloseDebugWindow();
    /// The open debug window; null when none.
    juce::DocumentWindow* GetDebugWindow() const noexcept { return mDebugWindow.get(); }
    /// Opens the about panel: the element "AboutPanel" when it is one (else an error is logged).
    void OpenAboutBox();

    // ---- actions sections, connections and the action registry ----
    /// The action of `tag`'s row in the action table as its listener part, owned by the caller;
    /// an empty or unknown tag goes to CreateProductAction.
    ISmartComponentListener* CreateAction(const XmlNode* element, const std::string& tag, const std::string& title);
    /// An "actions" section: nested sections, "connect", "multi_connect", accessibility layers and
    /// the actions, registered by title. Failures throw CException; true otherwise.
    bool BuildActionsNode(const XmlNode* element);
    /// A "connect": one signal to the slot of "dest", or of every component (and action having
    /// that slot) matched by "dest" "*" or, with "subname", by the text.
    bool BuildConnectNode(const XmlNode* element);
    /// A "multi_connect": the signal of every "src" child to the slot of every "dest" child.
    bool BuildMultiConnectNode(const XmlNode* element);
    /// A "discrete_signal_converter", "discrete_constant_converter" or (`paramConverter`)
    /// "discrete_param_converter" with its "src"/"signal" input and "dest"/"slot" output
    /// connected; a refused connection throws. Owned by the caller.
    ISmartComponentListener* CreateDiscreteConverter(const XmlNode* element, const std::string& title,
                                                     bool paramConverter);
    /// The components whose connections only the main GUI makes.
    static bool IsMainGuiOnlyComponent(std::string_view name) noexcept;
    AccessibilityLayersManager& GetAccessibilityLayers() noexcept { return *mAccessibilityLayers; }
    /// The layers' names leave the action map (the manager owns them), then a fresh, empty manager.
    void ResetAccessibilityLayers();
    const std::map<std::string, uint32_t>& GetActionBuildTimes() const noexcept { return mActionBuildTimes; }
    // ---- the root views ----
    /// The base view that shows this builder's GUI (not owned); null while no editor is open.
    void SetBaseView(BaseView* view) noexcept { mBaseView = view; }
    BaseView* GetBaseView() const noexcept { return mBaseView; }

protected:
    /// Finds `name` under the resource roots ("template-xml-file: File <name> not found" when
    /// none has it) and makes it the newest link of the chain of open files; the caller sets
    /// the current file (the name as written for style and template files, the found path for
    /// the others). A file already in the chain, or a chain deeper than kMaxIncludeDepth, throws
    /// "Included file <name> includes itself: a.xml > b.xml > a.xml". Returns its path.
    std::string EnterIncludedFile(const std::string& name);
    /// Ends the newest link and makes `includer` the current file again.
    void LeaveIncludedFile(const std::string& includer);
    /// Parses `path`; a syntax version other than the document's throws.
    std::unique_ptr<XmlDocument> LoadXmlFileWithSameSyntax(const std::string& path);
    /// Finds `name` (EnterIncludedFile), makes its path the current file, parses it, lets
    /// `visitor` read its root, then restores the current file and frees the document.
    void ForIncludedXmlFile(const std::string& name, const XmlNodeVisitor& visitor);
    /// A "template-xml-file" element: its file's templates join the template map; the document
    /// is kept until the end of BuildUI.
    void LoadTemplateFile(const XmlNode* element);

    /// Per-tag build times in microseconds, by tag.
    std::map<std::string, uint32_t> mComponentBuildTimes;
    std::map<std::string, uint32_t> mActionBuildTimes;
    uint32_t mConstantsTime = 0;

private:
    /// The clock of the per-tag build times.
    TickSource mTickSource = &UIBuilder::SteadyClockTicks;
    bool ReadDocument(const std::string& path, const XmlNode* components);
    void WriteUsedComponentsFile() const;
    /// The view (the root, or a slot GUI's "View Component") takes the "opengl-bg" component.
    void ApplyOpenGLBackground();
    std::string RelativeToResources(const std::string& path) const;
    /// Walks the children of a "param"-valued entry, handing `chosen` the "val" of the current
    /// item's child when it is met, then checks the children's count.
    void WalkParamConstant(const XmlNode* entry, const std::string& name,
                           const std::function<void(std::string_view)>& chosen);

    /// The tag and action tables: rows by TagKey, a later row replacing an earlier one; a lookup
    /// matches the exact tag.
    template <typename Row>
    using RowTable = std::unordered_map<uint64_t, Row>;
    template <typename Row>
    static void AddRows(RowTable<Row>& table, std::span<const Row> rows)
    {
        for (const Row& row : rows)
            table[TagKey(row.tag)] = row;
    }
    template <typename Row>
    static decltype(Row::create) FindRow(const RowTable<Row>& table, std::string_view tag)
    {
        const auto row = table.find(TagKey(tag));
        return row != table.end() && row->second.tag == tag ? row->second.create : nullptr;
    }
    template <typename Row>
    static std::vector<std::string_view> TagsOf(const RowTable<Row>& table)
    {
        std::vector<std::string_view> tags;
        tags.reserve(table.size());
        for (const auto& entry : table)
            tags.push_back(entry.second.tag);
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    /// The actions the builder knows by itself.
    void AddBuilderActionCreators();

    RowTable<WidgetRow> mWidgetCreators; ///< the tag table
    RowTable<WidgetRow> mProductWidgetCreators; ///< the product's table
    /// The registry caller's build-children flag while it asks the product's hook, so that a
    /// product row that builds its own children (or none) clears it; the table's lookup takes it.
    bool* mProductBuildChildren = nullptr;
    RowTable<ActionRow> mActionCreators; ///< the action table
    RowTable<SharedRow> mSharedCreators; ///< the shared-component table
    WidgetCreator mMessageManagerCreator = nullptr;
    std::vector<std::unique_ptr<IViewControlled>> mSharedComponents;
    uint32_t mDebugFlags = 0;
    std::string mGuiFilePath;
    std::string mInstrumentResourcesName;
    std::string mLastError;
    std::string mCurrentFile;
    SmartComponent* mRootComponent = nullptr;
    SShared mShared;
    std::vector<std::string> mOpenFiles; ///< the chain of files being read, outermost first
    /// Every document read (main, styles, templates, derived styles, component files), kept as
    /// long as the builder: the styles and templates of the shared state point into them.
    std::vector<std::unique_ptr<XmlDocument>> mTemplateDocuments;
    std::vector<std::unique_ptr<XmlDocument>> mStyleDocuments;
    IPresetManager* mPresetManager = nullptr;
    WrapperLib::IMidiAssignmentManager* mMidi = nullptr;
    IMidiAssignmentLookup* mMidiLookup = nullptr;
    std::unique_ptr<IParameterController> mSizeParamController; ///< made on first use

protected:
    /// The message manager until the end of the build hands it to its parent.
    std::unique_ptr<SmartComponent> mMessageManager;
    /// The tooltip managers of "messagemanager" and "text_tooltip", published in the shared
    /// state; declared after the message manager, so that they go first.
    std::unique_ptr<ParamTooltipManager> mParamTooltipManager;
    std::unique_ptr<TextTooltipManager> mTextTooltipManager;
    /// The name of the message manager's parent component; empty: the root.
    std::string mMessageManagerParent;
    SmartComponent* mSampleMissingPopup = nullptr;
    ISmartComponentListener* mTutorialAction = nullptr;
    SmartComponent* mTutorialZoneSelection = nullptr;

private:
    std::string mOpenGLBackgroundName;
    Performance::IPerformanceManager* mPerformanceRecorder = nullptr;
    bool mNksHost = false;
    bool mOpenGLRendering = true;
    CachedComponentCheck mCachedComponentCheck = nullptr;
    std::array<SmartComponent*, kCachedBrowserComponents.size()> mCachedBrowserComponents{};
    /// The colour-picker window of a "color_selector" shared component.
    std::unique_ptr<ColorSelector> mColorSelector;
    // Resolutions and developer tools.
    /// The size parameter's controller, made on first need; null when the generator gives none.
    IParameterController* SizeParamController();
    std::vector<IWindowResizer*> mResolutionListeners;
    std::vector<Layout*> mLayouts;
    bool mResolutionGuard = false; ///< set while SetResolution runs
    ISmartComponentListener* mDebugListener = nullptr;
    ISmartComponentListener* mTutoEditorListener = nullptr;
    /// The tutorial editor's controller is a component; its window can go with the GUI (the toolbar
    /// that owns it destroyed by a rebuild) before it is unset. The controller then leaves every
    /// component it watched itself, and this pointer turning null tells that the one above is stale.
    juce::Component::SafePointer<juce::Component> mTutoEditorComponent;
    bool IsTutoEditorListenerGone() const noexcept
    {
        return mTutoEditorListener != nullptr && mTutoEditorListenerIsComponent && mTutoEditorComponent == nullptr;
    }
    bool mTutoEditorListenerIsComponent = false;
    DebugWindowOpener mDebugWindowOpener;
    std::unique_ptr<juce::DocumentWindow> mDebugWindow; ///< the debug tool window; at most one
    /// Moves the registered components from `current` to `listener` (with the debug flag when
    /// asked); true when a new listener was attached.
    bool MoveToolListener(ISmartComponentListener*& current, ISmartComponentListener* listener, bool debugFlag);
    /// The accessibility layers; their names leave the action map before the actions are deleted.
    std::unique_ptr<AccessibilityLayersManager> mAccessibilityLayers = std::make_unique<AccessibilityLayersManager>();
    BaseView* mBaseView = nullptr; ///< the root views' base view, not owned
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
