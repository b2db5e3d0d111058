#include "jucecorvanelib/src/actions/AccessibilityLayer.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/actions/AccessibilityLayersManager.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/actions/AccessibilityLayer";
}

AccessibilityLayer::AccessibilityLayer(AccessibilityLayersManager& manager,
                                       const AccessibilityLayerDescription& description)
    : ISmartComponentListener(description.mName), mLayerManager(&manager), mKeepFocus(description.mKeepFocus),
      mOrder(description.mOrder), mParentName(description.mParentName),
      mComponentNames(description.mComponentNames)
{
}

AccessibilityLayer::~AccessibilityLayer()
{
    for (SmartComponent* component : mComponentList)
    {
        component->RemoveListener(this);
        if (component->GetKeyboardLayer() == this)
            component->SetKeyboardLayer(nullptr);
    }
}

int32_t AccessibilityLayer::IndexOf(const SmartComponent* component) const
{
    const auto it = std::find(mComponentList.begin(), mComponentList.end(), component);
    return it == mComponentList.end() ? -1 : static_cast<int32_t>(it - mComponentList.begin());
}

bool AccessibilityLayer::AddComponent(SmartComponent* component, int32_t position)
{
    if (component == nullptr || position < 0 || position > static_cast<int32_t>(mComponentList.size()))
        return false;
    if (IndexOf(component) >= 0)
        throw CException("[AccessibilityLayer] The component " + component->getName().toStdString() +
                             " is already a child of " + GetListenerName(),
                         kLocation, __LINE__);
    if (position == mCurrentComponent)
        ++mCurrentComponent;
    mComponentList.insert(mComponentList.begin() + position, component);
    component->SetKeyboardLayer(this);
    component->AddListener(this);
    return true;
}

bool AccessibilityLayer::InsertComponent(SmartComponent* component, int32_t position)
{
    if (!AddComponent(component, position))
        return false;
    component->setWantsKeyboardFocus(true);
    return true;
}

void AccessibilityLayer::AddComponentsByName(SShared& shared)
{
    for (const std::string& name : mComponentNames)
    {
        SmartComponent* component = nullptr;
        const auto it = shared.mComponents.find(name);
        if (it != shared.mComponents.end())
            component = it->second;
        else if (shared.mRootComponent != nullptr && shared.mRootComponent->getName().toStdString() == name)
            component = shared.mRootComponent;
        if (component == nullptr)
            throw CException("[AccessibilityLayer] The component " + name + ", child of the accessibility layer " +
                                 GetListenerName() + " has not been found.",
                             kLocation, __LINE__);
        AddComponent(component, static_cast<int32_t>(mComponentList.size()));
        component->setWantsKeyboardFocus(true);
    }
}

void AccessibilityLayer::FocusGained(SmartComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index >= 0)
        mCurrentComponent = index;
    // Bounded by the layer count: a layer declared inside itself (directly or not) must not
    // make the walk loop.
    const std::size_t limit = mLayerManager->GetLayers().size();
    AccessibilityLayer* layer = this;
    for (std::size_t steps = 0; steps < limit && layer->mParentLayer != nullptr; ++steps)
    {
        AccessibilityLayer* parent = layer->mParentLayer;
        const auto it = std::find(parent->mSubLayers.begin(), parent->mSubLayers.end(), layer);
        if (it == parent->mSubLayers.end())
            return;
        parent->mCurrentSubLayer = static_cast<int32_t>(it - parent->mSubLayers.begin());
        layer = parent;
    }
}

bool AccessibilityLayer::HasShowingComponent() const
{
    return std::any_of(mComponentList.begin(), mComponentList.end(),
                       [](const SmartComponent* c) { return c->isShowing(); });
}

SmartComponent* AccessibilityLayer::GetNextComponent(AccessibilityLayer* layer, bool forward)
{
    if (layer == nullptr)
        return nullptr;
    AccessibilityLayersManager& manager = *layer->mLayerManager;
    // Each layer is stepped through at most once per direction change, so twice the layer count
    // (plus the entries of wrapping layers) ends every walk; a declared cycle of layers ends here.
    const std::size_t limit = 4 * manager.GetLayers().size() + 4;
    for (std::size_t steps = 0; layer != nullptr && steps < limit; ++steps)
    {
        const auto& components = layer->mComponentList;
        const auto& children = layer->mSubLayers;
        if (layer->mEnterAtComponents && !components.empty())
        {
            layer->mEnterAtComponents = false;
            return forward ? components.front() : components.back();
        }
        if (layer->mEnterAtSubLayers && !children.empty())
        {
            layer->mEnterAtSubLayers = false;
            AccessibilityLayer* child = forward ? children.front() : children.back();
            if (!child->mComponentList.empty())
                return forward ? child->mComponentList.front() : child->mComponentList.back();
            if (!child->mSubLayers.empty())
            {
                layer = forward ? child->mSubLayers.front() : child->mSubLayers.back();
                layer->Enter();
                continue;
            }
            // An empty child: the layer's own position decides.
        }
        const auto componentCount = static_cast<int32_t>(components.size());
        const auto childCount = static_cast<int32_t>(children.size());
        if (forward)
        {
            if (layer->mCurrentComponent + 1 < componentCount)
                return components[static_cast<std::size_t>(layer->mCurrentComponent + 1)];
            if (layer->mCurrentSubLayer + 1 < childCount)
            {
                ++layer->mCurrentSubLayer;
                layer = children[static_cast<std::size_t>(layer->mCurrentSubLayer)];
                layer->Enter();
                continue;
            }
        }
        else
        {
            if (layer->mCurrentComponent > 0 && layer->mCurrentComponent <= componentCount)
                return components[static_cast<std::size_t>(layer->mCurrentComponent - 1)];
            if (layer->mCurrentSubLayer > 0 && layer->mCurrentSubLayer <= childCount)
            {
                --layer->mCurrentSubLayer;
                layer = children[static_cast<std::size_t>(layer->mCurrentSubLayer)];
                layer->Enter();
                continue;
            }
        }
        if (layer->mKeepFocus && layer->HasShowingComponent())
        {
            layer->Enter();
            continue;
        }
        if (layer->mParentLayer == nullptr)
            break;
        layer = layer->mParentLayer;
    }
    return manager.GetFirstOrLastComponent(forward);
}

SmartComponent* AccessibilityLayer::GetNextComponent(SmartComponent* from, bool forward)
{
    FocusGained(from);
    return GetNextComponent(this, forward);
}

SmartComponent* AccessibilityLayer::GetFirstOrLastComponent(bool first)
{
    return mLayerManager->GetFirstOrLastComponent(first);
}

SmartComponent* AccessibilityLayer::GetShortcutComponent(const std::string& keyDescription)
{
    const juce::KeyPress key = juce::KeyPress::createFromDescription(Utf8ToJuce(keyDescription));
    if (key.getKeyCode() <= 0)
        return nullptr;
    const int flags = key.getModifiers().getRawFlags() & (kShortcutShift | kShortcutCtrl | kShortcutAlt);
    return mLayerManager->FindShortcutComponent(MakeShortcutString(flags, key.getKeyCode()));
}

void AccessibilityLayer::onSmartComponentDeleted(SmartComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index < 0)
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && (focused == component || component->isParentOf(focused)))
        component->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
    if (component->GetKeyboardLayer() == this)
        component->SetKeyboardLayer(nullptr);
    mComponentList.erase(mComponentList.begin() + IndexOf(component));
}

} // namespace Corvane::JuceCorvaneLib
