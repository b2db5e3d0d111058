#pragma once

// One accessibility layer of a GUI: an ordered focus list of components and an ordered list of
// nested layers, through which Tab and Shift+Tab move the keyboard focus. The layers are built
// and owned by the AccessibilityLayersManager. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IAccessibilityLayer.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

class AccessibilityLayersManager;
struct AccessibilityLayerDescription;

class AccessibilityLayer : public DeclarativeUI::IAccessibilityLayer, public DeclarativeUI::ISmartComponentListener
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;

    /// A layer named and set up after `description`, without components or sub-layers yet.
    AccessibilityLayer(AccessibilityLayersManager& manager, const AccessibilityLayerDescription& description);
    /// Unregisters from every listed component and takes its keyboard layer back.
    ~AccessibilityLayer() override;

    /// Inserts `component` at `position` of the focus list; false for a null component or a
    /// position outside 0 to the count. A component already listed throws CException.
    bool AddComponent(SmartComponent* component, int32_t position);
    /// Resolves the declared component names in order (the root's name is accepted too) and
    /// appends them; an unknown name throws CException.
    void AddComponentsByName(DeclarativeUI::SShared& shared);
    /// A copy of the sub-layer list.
    std::vector<AccessibilityLayer*> GetChildLayers() const { return mSubLayers; }

    /// The component Tab (forward) or Shift+Tab moves to, starting the walk at `layer`; past the
    /// top layer the first or last component of the whole tree.
    static SmartComponent* GetNextComponent(AccessibilityLayer* layer, bool forward);
    /// Records the focus position: the component's index here and this layer's index in each
    /// enclosing layer.
    void FocusGained(SmartComponent* component);

    // ---- the element's keyboard layer ----
    SmartComponent* GetNextComponent(SmartComponent* from, bool forward) override;
    void SetCurrentComponent(SmartComponent* component) override { FocusGained(component); }
    SmartComponent* GetFirstOrLastComponent(bool first) override;
    SmartComponent* GetShortcutComponent(const std::string& keyDescription) override;
    int32_t GetComponentIndex(const SmartComponent* component) const override { return IndexOf(component); }
    bool InsertComponent(SmartComponent* component, int32_t position) override;

    // ---- listener ----
    void onSmartComponentFocusGained(SmartComponent* component) override { FocusGained(component); }
    /// Moves the focus on first when it is inside the component, then drops it from the list.
    void onSmartComponentDeleted(SmartComponent* component) override;

    const std::vector<SmartComponent*>& GetComponents() const noexcept { return mComponentList; }
    AccessibilityLayer* GetParentLayer() const noexcept { return mParentLayer; }
    const std::string& GetParentName() const noexcept { return mParentName; }
    int32_t GetOrder() const noexcept { return mOrder; }
    bool GetKeepFocus() const noexcept { return mKeepFocus; }

private:
    friend class AccessibilityLayersManager;

    /// Sets both enter flags: navigation comes into the layer from outside.
    void Enter() noexcept { mEnterAtComponents = mEnterAtSubLayers = true; }
    bool HasShowingComponent() const;
    int32_t IndexOf(const SmartComponent* component) const;

    AccessibilityLayersManager* mLayerManager;
    std::vector<SmartComponent*> mComponentList;
    std::vector<AccessibilityLayer*> mSubLayers;
    bool mKeepFocus = false;
    int32_t mOrder = 0;
    std::string mParentName;
    std::vector<std::string> mComponentNames;
    AccessibilityLayer* mParentLayer = nullptr;
    int32_t mCurrentSubLayer = 0;
    int32_t mCurrentComponent = 0;
    bool mEnterAtComponents = false;
    bool mEnterAtSubLayers = false;
};

} // namespace Corvane::JuceCorvaneLib
