/*
 * Stores component positions as fractions of a parent's size and turns them back into pixels when
 * a layout is applied. Create reads the layouts and the order list from XML and builds the plain
 * or the parameter-bound object; UseLayout maps an index through the order to a layout name and
 * then to that layout's items. The bound form feeds UseLayout from its parameter once the GUI is
 * loaded, on model updates and when the parent is resized. The constructors check the names and
 * the entry count, and UseLayout relies on those checks.
 */
#include "jucecorvanelib/src/actions/Positionner.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kUnit = "Positionner";
constexpr const char* kCreate = "Corvane::JuceCorvaneLib::Positionner::Create";

/// The position along one axis: the expression `at`, else `centre` minus half the size, else the current one.
float ReadPosition(const ActionAttributes& item, const char* at, const char* centre, int current, int size)
{
    if (item.Has(at))
        return static_cast<float>(item.Number(at, 0.0));
    // A centre of 100 with a size of 40 gives 80. The "x" or "y" form wins when both are present.
    if (item.Has(centre))
        return static_cast<float>(item.Number(centre, 0.0)) - static_cast<float>(size) / 2.0f;
    return static_cast<float>(current);
}

/// A fraction of a parent length; a parent of no length gives 0.
float Fraction(float position, int length)
{
    // Position 50 in a length of 200 gives 0.25. The test avoids a floating-point division by
    // zero, whose result could not be turned back into a pixel position.
    return length != 0 ? position / static_cast<float>(length) : 0.0f;
}
} // namespace

Positionner* Positionner::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    const std::string parentName = attributes.Required("parent", kUnit, __LINE__);
    SmartComponent* parent = attributes.Component("parent");
    if (parent == nullptr)
        ThrowActionError(name + ": Component " + parentName + " not found.", kUnit, __LINE__);
    const int parentWidth = parent->getWidth();
    const int parentHeight = parent->getHeight();
    // Set before any layout is read, so that the position expressions can refer to the parent's
    // size. The entries stay in the shared constants after Create returns.
    shared.mDoubleConstants["PW"] = parentWidth;
    shared.mDoubleConstants["PH"] = parentHeight;

    std::vector<PositionnerLayout> layouts;
    ForEachChildNamed(element, "layout",
                 [&](const XmlNode* layoutNode)
                 {
                     PositionnerLayout layout;
                     layout.mName = ActionAttributes(layoutNode, shared).Required("name", kUnit, __LINE__);
                     // Names must be unique because UseLayout takes the first layout whose name
                     // matches; a second one could never be reached.
                     if (std::any_of(layouts.begin(), layouts.end(),
                                     [&](const PositionnerLayout& other) { return other.mName == layout.mName; }))
                         throw CException("[Positionner] " + name + " - layout " + layout.mName + " already found",
                                          kCreate, __LINE__);
                     ForEachChildNamed(
                         layoutNode, "component",
                         [&](const XmlNode* componentNode)
                         {
                             const ActionAttributes item(componentNode, shared);
                             PositionnerItem entry;
                             entry.mName = item.Required("name", kUnit, __LINE__);
                             if (std::any_of(layout.mItems.begin(), layout.mItems.end(),
                                             [&](const PositionnerItem& other) { return other.mName == entry.mName; }))
                                 throw CException("[Positionner] " + name + " - layout " + layout.mName +
                                                      " - component " + entry.mName + " already found",
                                                  kCreate, __LINE__);
                             SmartComponent* component = item.Component("name");
                             if (component == nullptr)
                                 throw CException("Component " + entry.mName + " not found for Positionner " + name,
                                                  kCreate, __LINE__);
                             // Held through a SafePointer, which turns null when the component is
                             // deleted, so a layout may outlive its components.
                             entry.mComponent = component;
                             // With neither attribute, the position the component has at this
                             // moment is the one recorded, so the result depends on where it
                             // stands when Create runs.
                             entry.mRelativeX = Fraction(
                                 ReadPosition(item, "x", "center-x", component->getX(), component->getWidth()),
                                 parentWidth);
                             entry.mRelativeY = Fraction(
                                 ReadPosition(item, "y", "center-y", component->getY(), component->getHeight()),
                                 parentHeight);
                             // Without "hide" the component is shown whenever the layout is
                             // applied, even if something else had hidden it.
                             entry.mVisible = !item.FlagOrConstant("hide", false);
                             layout.mItems.push_back(std::move(entry));
                         });
                     layouts.push_back(std::move(layout));
                 });

    // The "layouts" element is separate from the "layout" children: it lists names, and the place
    // in that list is the index UseLayout takes. A name may be listed more than once, which lets
    // several indices share one layout, and a layout left out of the list is never applied.
    const XmlNode* orderNode = element->first_node("layouts");
    if (orderNode == nullptr)
        ThrowActionError(MissingNodeMessage("layouts"), kUnit, __LINE__);
    std::vector<std::string> order;
    ForEachChildNamed(orderNode, "item",
                      [&](const XmlNode* itemNode)
                      { order.push_back(ActionAttributes(itemNode, shared).Required("name", kUnit, __LINE__)); });

    // The "param" attribute alone decides which class is built.
    if (FindAttribute("param", element, nullptr) == nullptr)
        return new Positionner(name, std::move(layouts), std::move(order), parent);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    return new PositionnerControlled(name, std::move(layouts), std::move(order), parent,
                                     shared.mParameterControllerGenerator, parameters.mParamId);
}

Positionner::Positionner(const std::string& name, std::vector<PositionnerLayout> layouts,
                         std::vector<std::string> order, SmartComponent* parent)
    : ISmartComponentListener(name), mLayouts(std::move(layouts)), mOrder(std::move(order)), mParent(parent)
{
    // UseLayout dereferences its search result without testing for the end, so a name with no
    // layout has to be refused here.
    for (const std::string& entry : mOrder)
        if (std::none_of(mLayouts.begin(), mLayouts.end(),
                         [&](const PositionnerLayout& layout) { return layout.mName == entry; }))
            throw CException("[Positionner] " + name + " - layout " + entry + " not found",
                             "Corvane::JuceCorvaneLib::Positionner::Positionner", __LINE__);
    // Listening serves two ends: the deletion callback clears mParent, and the resize callback
    // lets the bound form place its items again.
    if (mParent != nullptr)
        mParent->AddListener(this);
}

bool Positionner::CreateSlot(const std::string& name)
{
    // Only this one name is known; any other gets false and registers nothing.
    // PositionnerControlled refuses every name, so its layout follows the parameter alone.
    if (name != "UseLayout")
        return false;
    RegisterSlot<void(int)>("UseLayout", [this](int index) { UseLayout(index); });
    return true;
}

void Positionner::onSmartComponentDeleted(SmartComponent* component)
{
    // Only the parent is held as a plain pointer, so only its deletion needs handling here.
    if (component == mParent)
        mParent = nullptr;
}

void Positionner::UseLayout(int index)
{
    // The upper bound also covers an empty order, where every index is refused.
    if (index < 0 || index >= static_cast<int>(mOrder.size()))
        return;
    // The constructor has checked that each order entry names a layout, so this search finds one.
    const auto layout = std::find_if(mLayouts.begin(), mLayouts.end(),
                                     [&](const PositionnerLayout& each) { return each.mName == mOrder[index]; });
    for (const PositionnerItem& item : layout->mItems)
    {
        SmartComponent* component = item.mComponent.getComponent();
        if (component == nullptr)
            continue;
        // Visibility is applied even to a component that has no parent; only the placing below
        // needs one.
        component->setVisible(item.mVisible);
        const juce::Component* parent = component->getParentComponent();
        if (parent == nullptr)
            continue;
        // Uses the size of the component's own parent at the time of the call. A fraction of 0.25
        // in a parent 300 wide gives x = 75; in one 301 wide, 75.25 is cut to 75. The component
        // keeps its width and height.
        component->setBounds(static_cast<int>(static_cast<float>(parent->getWidth()) * item.mRelativeX),
                             static_cast<int>(static_cast<float>(parent->getHeight()) * item.mRelativeY),
                             component->getWidth(), component->getHeight());
    }
}

PositionnerControlled::PositionnerControlled(const std::string& name, std::vector<PositionnerLayout> layouts,
                                             std::vector<std::string> order, SmartComponent* parent,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             std::int32_t paramId)
    : Positionner(name, std::move(layouts), std::move(order), parent), IViewControlled(generator, paramId, nullptr),
      mParamId(paramId)
{
    constexpr const char* kWhere = "Corvane::JuceCorvaneLib::PositionnerControlled::PositionnerControlled";
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsDiscrete())
        throw CException("[Positionner] " + name + " : associated parameter should be discrete", kWhere, __LINE__);
    // Equal counts give each item index of the parameter its own order entry. With three values
    // and two entries, the last value would select nothing.
    const int steps = controller.GetItemCount();
    if (steps != static_cast<int>(GetOrder().size()))
        throw CException("[Positionner] " + name + " : expected " + std::to_string(steps) + " layouts children",
                         kWhere, __LINE__);
}

void PositionnerControlled::UpdateViewFromModel(std::int32_t)
{
    // The id passed in is ignored and the current item is read again, so the other callbacks can
    // call this at any time to reapply the layout.
    UseLayout(GetParameterController(mParamId).GetItemIndex());
}

void PositionnerControlled::onAllGUILoaded()
{
    // The constructor applies no layout, so this call puts the components in place for the
    // parameter's initial value.
    UpdateViewFromModel(mParamId);
}

void PositionnerControlled::onSmartComponentResized(SmartComponent* component)
{
    // The stored fractions only become pixels in UseLayout, so a new parent size has no effect on
    // the items until the layout is applied again.
    if (component == GetParent())
        UpdateViewFromModel(mParamId);
}

} // namespace Corvane::JuceCorvaneLib
