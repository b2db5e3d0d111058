#include "jucecorvanelib/src/actions/AccessibilityLayersManager.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeNames.h"
#include "jucecorvanelib/src/DeclarativeUI/IAccessibleItemList.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"

#include <algorithm>
#include <cctype>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/actions/AccessibilityLayersManager";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

char Lower(char c) noexcept
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

/// The element's own attribute with the string constants substituted; empty when absent.
std::string OwnAttribute(const XmlNode* element, std::string_view name, const SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(name, element, nullptr);
    return attribute == nullptr ? std::string() : shared.SubstituteConstants(AttributeText(attribute));
}

std::string RequiredTitle(const XmlNode* element, const SShared& shared)
{
    if (FindAttribute("title", element, nullptr) == nullptr)
        Fail(MissingAttributeMessage("title"), __LINE__);
    return OwnAttribute(element, "title", shared);
}
} // namespace

void AccessibilityShortcut::Parse()
{
    mModifiers = 0;
    std::size_t begin = 0;
    while (true)
    {
        const std::size_t end = mText.find('+', begin);
        const std::string token = mText.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (token == "Ctrl" || token == "Cmd" || token == "Command")
            mModifiers += kShortcutCtrl;
        else if (token == "Alt")
            mModifiers += kShortcutAlt;
        else if (token == "Shift")
            mModifiers += kShortcutShift;
        else if (token.size() == 1)
            mKey = Lower(token[0]);
        else
        {
            CLog::GetInstance().Log("common", CLog::kError, token, " : invalid token while parsing ", mText,
                                    " as a shorcut string");
            mModifiers = 0;
            return;
        }
        if (end == std::string::npos)
            return;
        begin = end + 1;
    }
}

std::string MakeShortcutString(int32_t modifierFlags, int32_t keyCode)
{
    if (keyCode <= 0)
    {
        CLog::GetInstance().Log("common", CLog::kError, keyCode, " : Invalid key code, cannot create a shortcut string");
        return {};
    }
    std::string text;
    if ((modifierFlags & kShortcutCtrl) != 0)
        text += "Ctrl+";
    if ((modifierFlags & kShortcutShift) != 0)
        text += "Shift+";
    if ((modifierFlags & kShortcutAlt) != 0)
        text += "Alt+";
    text += Lower(static_cast<char>(keyCode & 0xff));
    return text;
}

std::string NormalizeShortcutString(std::string text)
{
    if (!text.empty())
        text.back() = Lower(text.back());
    return text;
}

void AccessibilityLayersManager::ReadLayerNode(const XmlNode* element, const std::string& name, SShared& shared,
                                               const std::string& parentName, int32_t order)
{
    AccessibilityLayerDescription description{name, {}, parentName, order, false};
    if (const XmlAttribute* keepFocus = FindAttribute("keep-focus", element, nullptr))
        description.mKeepFocus = GetBoolAttributeOrConstant(keepFocus, XmlName(element), shared.mDoubleConstants);

    int32_t nestedCount = 0;
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, [&](const XmlNode* child) { ReadLayerChild(child, description, shared, nestedCount); }, 0);

    const auto it = mDescriptions.find(name);
    if (it == mDescriptions.end())
        mDescriptions.emplace(name, std::move(description));
    else if (!parentName.empty())
    {
        it->second.mParentName = parentName;
        it->second.mOrder = order;
    }
    else
    {
        it->second.mComponentNames = std::move(description.mComponentNames);
        it->second.mKeepFocus = it->second.mKeepFocus || description.mKeepFocus;
    }
}

void AccessibilityLayersManager::ReadLayerChild(const XmlNode* child, AccessibilityLayerDescription& description,
                                                SShared& shared, int32_t& nestedCount)
{
    const std::string_view tag = XmlName(child);
    if (tag == "accessibilitylayer")
    {
        ReadLayerNode(child, RequiredTitle(child, shared), shared, description.mName, nestedCount);
        ++nestedCount;
        return;
    }
    if (tag != "smartcomponent")
        Fail("[AccessibilityLayersManager] Unknown node " + std::string(tag) + " ", __LINE__);

    const std::string title = RequiredTitle(child, shared);
    description.mComponentNames.push_back(title);
    const auto found = shared.mComponents.find(title);
    if (found == shared.mComponents.end() || found->second == nullptr)
        return; // reported when the layer is created
    SmartComponent* component = found->second;

    const std::string accessibleName = OwnAttribute(child, "name", shared);
    const std::string accessibleDescription = OwnAttribute(child, "description", shared);
    std::string help = OwnAttribute(child, "help", shared);
    if (FindAttribute("shortcut", child, nullptr) != nullptr)
    {
        const std::string text = OwnAttribute(child, "shortcut", shared);
        help = "Shortcut: " + text + " . " + help;
        AccessibilityShortcut shortcut{text, component, 0, 0};
        shortcut.Parse();
        if (!mShortcuts.emplace(NormalizeShortcutString(text), shortcut).second)
            Fail("[AccessibilityLayersManager] The shortcut " + text + " is already used ", __LINE__);
    }
    component->SetAccessibilityTexts(accessibleName, accessibleDescription, help, false);
    // A filter list also takes its arrow-keys navigation and its items' title ending from here.
    namespace names = DeclarativeUI::AttributeNames;
    if (auto* list = dynamic_cast<DeclarativeUI::IAccessibleItemList*>(component))
    {
        if (const XmlAttribute* arrows = FindAttribute(names::kSimpleFilledArrowKeysNavigation, child, nullptr))
            list->SetKeyboardNavigation(GetBoolAttributeOrConstant(arrows, XmlName(child), shared.mDoubleConstants));
        if (FindAttribute(names::kSimpleFilledAccessibilityTitleEnd, child, nullptr) != nullptr)
            list->SetAccessibilityTitleEnd(OwnAttribute(child, names::kSimpleFilledAccessibilityTitleEnd, shared));
    }
}

void AccessibilityLayersManager::CreateLayers(SShared& shared)
{
    for (const auto& [name, description] : mDescriptions)
    {
        if (description.mParentName.empty() && name != mMainLayerName)
            continue; // a top-level layer exists only when some layer nests it
        auto layer = std::make_unique<AccessibilityLayer>(*this, description);
        AccessibilityLayer* raw = layer.get();
        if (!mLayers.emplace(name, std::move(layer)).second)
            Fail("[AccessibilityLayersManager] The name " + name + " is already taken by an other layer ", __LINE__);
        shared.mActions.emplace(name, raw);
    }

    std::map<AccessibilityLayer*, std::vector<AccessibilityLayer*>> newChildren;
    for (const auto& [name, layer] : mLayers)
    {
        layer->AddComponentsByName(shared);
        if (!layer->mParentName.empty())
        {
            const auto parent = mLayers.find(layer->mParentName);
            if (parent != mLayers.end())
            {
                layer->mParentLayer = parent->second.get();
                newChildren[parent->second.get()].push_back(layer.get());
            }
        }
        else if (name == mMainLayerName)
            mMainLayer = layer.get();
    }

    for (auto& [parent, children] : newChildren)
    {
        std::stable_sort(children.begin(), children.end(),
                         [](const AccessibilityLayer* a, const AccessibilityLayer* b) { return a->mOrder < b->mOrder; });
        parent->mSubLayers.insert(parent->mSubLayers.begin(), children.begin(), children.end());
    }
}

SmartComponent* AccessibilityLayersManager::GetFirstOrLastComponent(bool first) const
{
    const AccessibilityLayer* layer = mMainLayer;
    // Bounded by the number of layers: a parent link never loops back, but the walk is cheap to cap.
    for (std::size_t steps = 0; layer != nullptr && steps <= mLayers.size(); ++steps)
    {
        if (!layer->mComponentList.empty())
            return first ? layer->mComponentList.front() : layer->mComponentList.back();
        if (layer->mSubLayers.empty())
            return nullptr;
        layer = first ? layer->mSubLayers.front() : layer->mSubLayers.back();
    }
    return nullptr;
}

SmartComponent* AccessibilityLayersManager::FindShortcutComponent(const std::string& normalizedText) const
{
    const auto it = mShortcuts.find(normalizedText);
    return it == mShortcuts.end() ? nullptr : it->second.mComponent;
}

AccessibilityLayer* AccessibilityLayersManager::GetLayer(const std::string& name) const
{
    const auto it = mLayers.find(name);
    return it == mLayers.end() ? nullptr : it->second.get();
}

} // namespace Corvane::JuceCorvaneLib
