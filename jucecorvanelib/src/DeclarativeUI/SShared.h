#pragma once

// The state that one build of a GUI shares between every reader of its XML: the constants of
// BasicShared, the predefined styles, the component templates, the named components and actions
// created so far, the resolutions and skins, and the links to the builder.

#include "jucecorvanelib/src/DeclarativeUI/ComponentTemplate.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class IMidiAssignmentLookup;
class IMissingSampleSource;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;
class ISmartComponentListener;
class IParameterControllerGenerator;
class MessageManager;
class ParamTooltipManager;
class TextTooltipManager;

/// The builder's parameter-id lookup: (component name, parameter text, internal flag in and out)
/// to an id, -1 when unknown.
using ParamIdResolver = std::function<int32_t(const std::string& componentName, const std::string& text,
                                              bool& internal)>;
/// A visitor of XML elements.
using XmlNodeVisitor = std::function<void(const XmlNode*)>;

/// One declared resolution: its name (a decimal size and one character, "100%"), the image-set
/// path (the name when not given) and the root size in pixels.
struct ResolutionEntry
{
    std::string mName;
    std::string mPath;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

/// One skin of the skins folder.
struct SkinInfo
{
    std::string mName;        ///< file name without folder and extension
    std::string mDisplayName; ///< "display-name", else the name
    std::string mSubSkinFile; ///< the last "subskin" file, else empty
};

/// A sample memory as a signal source: its name and its signals (not owned).
struct SampleMemoryLink
{
    std::string mName;
    Signals* mSignals = nullptr;
};

/// The location that the GUI builder's errors carry (the builder and its shared build data).
inline constexpr const char* kBuilderSource = "jucecorvanelib/src/DeclarativeUI/UIBuilder";

class SShared : public BasicShared
{
public:
    SShared() = default;

    /// Where a failed lookup's CException is located: its source text and line.
    struct ThrowSite
    {
        std::string source;
        int line = 0;
    };

    /// The component registered under `name`. None (or null) throws CException
    /// "[<location>] " (when given) + "Mandatory component <name> not found." + " <note>" (when given).
    SmartComponent* GetRequiredComponent(const std::string& name, const std::string& location,
                                         const std::string& note) const
    {
        return GetRequiredComponent(name, location, note,
                                    {"Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent", 194});
    }
    /// The same, thrown from `site` (a caller that locates its errors at itself, as actions do).
    SmartComponent* GetRequiredComponent(const std::string& name, const std::string& location,
                                         const std::string& note, const ThrowSite& site) const;
    /// GetRequiredComponent down-cast to T; another type throws
    /// "[<location>] Mandatory component <name> has wrong type. <note>" (prefix and note as there).
    template <typename T>
    T* GetRequiredComponentAs(const std::string& name, const std::string& location,
                              const std::string& note) const
    {
        return As<T>(GetRequiredComponent(name, location, note), name, location, note,
                     {"Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponentAs", 167});
    }
    /// The same, both failures thrown from `site`.
    template <typename T>
    T* GetRequiredComponentAs(const std::string& name, const std::string& location, const std::string& note,
                              const ThrowSite& site) const
    {
        return As<T>(GetRequiredComponent(name, location, note, site), name, location, note, site);
    }

    /// The signals registry of `name`: a component, else an action (one that is no Signals
    /// throws "Action '<name>' can't send signals."), else a sample memory; none throws
    /// "'<name>' not found in components and actions.". A component wins over an action.
    Signals* GetSignalsByName(const std::string& name) override;
    /// The slots registry of `name`: a component, else an action (one that is no Slots throws
    /// "Action '<name>' can't receive signals."); none throws "'<name>' not found in components
    /// and actions.". Sample memories receive nothing.
    Slots* GetSlotsByName(const std::string& name) override;

    /// The string constants substituted; then, with a controller generator, a text of the form
    /// "item_list(<param>)" becomes the discrete parameter's item names joined by ",". A
    /// parameter without items throws "item_list(param) needs a discrete parameter. <param> is
    /// not discrete.".
    std::string SubstituteConstants(std::string_view text) const override;

    /// The predefined style named by the element's "predefined-style" (constants expanded);
    /// null for a null element or one without that attribute. An unknown style throws
    /// CException "Style <name> not existing".
    const XmlNode* GetStyleNode(const XmlNode* element) const;
    /// GetStyleNode for an element known to be non-null.
    const XmlNode* GetStyleNodeUnchecked(const XmlNode* element) const;
    /// The style named by the attribute's value (constants expanded); null for a null attribute;
    /// an unknown style throws CException "Style <name> not existing".
    const XmlNode* GetStyleNodeFromAttribute(const XmlAttribute* attribute) const;
    /// The attribute (element, then style) with the string constants expanded, split at every character of
    /// `separators`, empty pieces dropped; empty when the attribute is absent.
    std::vector<std::string> GetStringListAttribute(std::string_view name, const XmlNode* element,
                                                    const XmlNode* style, std::string_view separators) const;
    /// GetStringListAttribute with every item parsed as a colour (a bad one throws).
    std::vector<juce::Colour> GetColourListAttribute(std::string_view name, const XmlNode* element,
                                                     const XmlNode* style, std::string_view separators) const;

    /// The GUI slot being built: 0 the main GUI, n the GUI of instrument slot n.
    uint32_t mSlotIndex = 0;
    /// The product's resources folder, copied by the builder.
    std::string mResourcesFolder;
    /// The root component of the build (not owned).
    SmartComponent* mRootComponent = nullptr;
    /// The tooltip manager that parameter widgets register with (not owned).
    ParamTooltipManager* mParamTooltipManager = nullptr;
    /// The text tooltip manager of the shared components (not owned).
    TextTooltipManager* mTextTooltipManager = nullptr;
    /// The samples manager of the slot being built, as the sample widgets see it (not owned;
    /// null: the slot has none).
    IMissingSampleSource* mSampleSource = nullptr;
    /// Predefined styles by name; the elements belong to the parsed documents.
    std::map<std::string, const XmlNode*, std::less<>> mPredefinedStyles;
    /// Every named component created so far (not owned).
    std::unordered_map<std::string, SmartComponent*> mComponents;
    /// Every named action created so far; the builder deletes those still registered.
    std::unordered_map<std::string, ISmartComponentListener*> mActions;
    /// The sample memories of the shared components, as signal sources.
    std::vector<SampleMemoryLink> mSampleMemories;
    /// When true every component and action tag met is recorded in mUsedTags.
    bool mCollectUsedTags = false;
    std::set<std::string> mUsedTags;
    /// Component templates by id (the first definition of an id is kept).
    std::unordered_map<std::string, ComponentTemplateDefinition> mComponentTemplates;
    /// True while the content of a component template is expanded.
    bool mInsideTemplate = false;
    /// Creates the parameter controllers of widgets: the builder (not owned).
    IParameterControllerGenerator* mParameterControllerGenerator = nullptr;
    /// Where widgets look up the MIDI assignments they show (not owned; null: none).
    IMidiAssignmentLookup* mMidiAssignmentLookup = nullptr;
    /// (component name, parameter name, internal flag out) to parameter id, or -1.
    ParamIdResolver mParamIdResolver;
    /// The declared resolutions in document order.
    std::vector<ResolutionEntry> mResolutions;
    /// The resolution last asked for.
    std::string mCurrentResolution;
    /// The current scale of the GUI.
    float mUIScale = 1.0f;
    /// The skins of the skins folder, by name.
    std::vector<SkinInfo> mSkins;
    /// The skin in use; also the string constant "__SKIN__".
    std::string mCurrentSkin;
    /// The parameter holding the GUI size; -1 when none.
    int32_t mSizeParamId = -1;
    /// The size parameter's value text when "__SIZE__" was read.
    std::string mSizeValueText;
    /// True when the plug-in runs inside a host.
    bool mIsHosted = false;
    /// True inside the maker's standalone application; the host's family code (1 Live, 7 Pro
    /// Tools, ...), 0 when unknown. Set by the plug-in controller.
    bool mIsStandalone = false;
    int32_t mHostFamily = 0;
    /// The build-wide switch of the components' bounds checks.
    bool mCheckBounds = true;
    /// How many template instances are being expanded now (bounded by kMaxTemplateNestingDepth).
    int32_t mTemplateNestingDepth = 0;
    /// The owner's flag bytes: the first is bit 1 of the builder's debug flags, the second is set
    /// when the windowing layer reports the process as DPI-aware (never on Linux); the owner may
    /// overwrite both. The message manager receives the second at its creation.
    bool mDebugFlag = false;
    bool mDpiAware = false;
    /// Lookups that tolerate what a partial GUI lacks: the tutorial player takes missing
    /// overlay components as none and a missing main parameter as parameter 0.
    bool mRelaxedLookup = false;

    /// Calls `visitor` for every child element in document order, through mChildWalk when set
    /// (which expands the templating elements), else over the plain children.
    void ForEachChild(const XmlNode* element, const XmlNodeVisitor& visitor) const;
    /// An unknown parameter text is an error instead of being read as a number.
    bool mStrictParamIds = false;
    /// The builder's walk over the children of an element; empty until the builder sets it.
    std::function<void(const XmlNode* element, const XmlNodeVisitor& visitor)> mChildWalk;

private:
    static std::string Framed(const std::string& text, const std::string& location, const std::string& note);
    /// `component` as a T; another type throws the wrong-type text from `site`.
    template <typename T>
    static T* As(SmartComponent* component, const std::string& name, const std::string& location,
                 const std::string& note, const ThrowSite& site)
    {
        T* typed = dynamic_cast<T*>(component);
        if (typed == nullptr)
            throw CException(Framed("Mandatory component " + name + " has wrong type.", location, note),
                             site.source.c_str(), site.line);
        return typed;
    }
};

/// The style named by the attribute's raw value (no substitution) in `styles`; null for a null
/// attribute; an unknown name throws CException "Style <name> not existing".
const XmlNode* GetPredefinedStyleNode(const XmlAttribute* attribute,
                                      const std::map<std::string, const XmlNode*, std::less<>>& styles);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
