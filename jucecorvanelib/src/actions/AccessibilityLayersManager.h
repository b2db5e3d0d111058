#pragma once

// The accessibility layers of one GUI: the "accessibilitylayer" declarations of its actions
// sections (merged by name), the keyboard shortcuts they declare, and the layer tree built from
// them once every component exists. Owned by the UI builder; message thread only.

#include "jucecorvanelib/src/actions/AccessibilityLayer.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One declared layer.
struct AccessibilityLayerDescription
{
    std::string mName;
    std::vector<std::string> mComponentNames; ///< in declaration order
    std::string mParentName;                  ///< empty for a layer declared at the top of "actions"
    int32_t mOrder = 0;                       ///< position among the parent's nested declarations
    bool mKeepFocus = false;
};

/// Modifier bits of a shortcut and of a key press.
inline constexpr int32_t kShortcutShift = 1;
inline constexpr int32_t kShortcutCtrl = 2;
inline constexpr int32_t kShortcutAlt = 4;

/// One declared shortcut.
struct AccessibilityShortcut
{
    std::string mText; ///< as declared
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    int32_t mModifiers = 0; ///< kShortcutShift | kShortcutCtrl | kShortcutAlt, each token counted
    int32_t mKey = 0;       ///< the key character, lower-cased

    /// Fills the modifiers and the key from the text ("Ctrl+Shift+S"). An unknown token is logged
    /// on "common" and ends the parse with the modifiers 0.
    void Parse();
};

/// The text of a key press: "Ctrl+", "Shift+", "Alt+" as flagged, then the lowest byte of the
/// key code lower-cased. A key code of 0 or less is logged on "common" and gives "".
std::string MakeShortcutString(int32_t modifierFlags, int32_t keyCode);
/// The key under which a declared shortcut is stored: the text with its last character lower-cased.
std::string NormalizeShortcutString(std::string text);

class AccessibilityLayersManager
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;

    AccessibilityLayersManager() = default;
    AccessibilityLayersManager(const AccessibilityLayersManager&) = delete;
    AccessibilityLayersManager& operator=(const AccessibilityLayersManager&) = delete;

    /// Records the declaration of layer `name` (its components, nested layers, shortcuts and the
    /// components' accessibility texts) and merges it with an earlier one of the same name.
    void ReadLayerNode(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                       const std::string& parentName, int32_t order);
    /// Builds the layers of the declarations, registers them among the shared actions, wires
    /// their components and orders the sub-layers. Once per build.
    void CreateLayers(DeclarativeUI::SShared& shared);
    /// The first (or last) component of the layer tree; null without a main layer.
    SmartComponent* GetFirstOrLastComponent(bool first) const;
    /// The component of the shortcut stored under `normalizedText`; null when none.
    SmartComponent* FindShortcutComponent(const std::string& normalizedText) const;

    /// The created layer of that name; null when none.
    AccessibilityLayer* GetLayer(const std::string& name) const;
    AccessibilityLayer* GetMainLayer() const noexcept { return mMainLayer; }
    const std::map<std::string, AccessibilityLayerDescription>& GetDescriptions() const noexcept
    {
        return mDescriptions;
    }
    const std::map<std::string, std::unique_ptr<AccessibilityLayer>>& GetLayers() const noexcept { return mLayers; }
    const std::unordered_map<std::string, AccessibilityShortcut>& GetShortcuts() const noexcept { return mShortcuts; }

private:
    void ReadLayerChild(const XmlNode* child, AccessibilityLayerDescription& description,
                        DeclarativeUI::SShared& shared, int32_t& nestedCount);

    std::map<std::string, std::unique_ptr<AccessibilityLayer>> mLayers;
    std::map<std::string, AccessibilityLayerDescription> mDescriptions;
    AccessibilityLayer* mMainLayer = nullptr;
    std::string mMainLayerName = "Main Layer";
    std::unordered_map<std::string, AccessibilityShortcut> mShortcuts;
};

} // namespace Corvane::JuceCorvaneLib
