#pragma once

// The "positionner" action: named arrangements of existing components, each a position as a
// fraction of the component's parent and a shown flag. The plain form applies the arrangement
// its slot "UseLayout" names by index; the parameter-bound form applies the one of its discrete
// parameter's value, on every change and every resize of the parent. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct PositionnerItem
{
    std::string mName;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    float mRelativeX = 0.0f;
    float mRelativeY = 0.0f;
    bool mVisible = true;
};

struct PositionnerLayout
{
    std::string mName;
    std::vector<PositionnerItem> mItems;
};

class Positionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    /// Reads a "positionner" element (a PositionnerControlled when it has "param"); faults throw.
    static Positionner* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Every name of `order` must name one of `layouts`. Listens to `parent`.
    Positionner(const std::string& name, std::vector<PositionnerLayout> layouts, std::vector<std::string> order,
                DeclarativeUI::SmartComponent* parent);

    /// "UseLayout" is made when asked for.
    bool CreateSlot(const std::string& name) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /// Applies the layout of entry `index` of the order; an index out of range does nothing, a
    /// deleted component is passed over.
    void UseLayout(int index);

    const std::vector<PositionnerLayout>& GetLayouts() const noexcept { return mLayouts; }
    const std::vector<std::string>& GetOrder() const noexcept { return mOrder; }

protected:
    DeclarativeUI::SmartComponent* GetParent() const noexcept { return mParent; }

private:
    std::vector<PositionnerLayout> mLayouts;
    std::vector<std::string> mOrder;
    DeclarativeUI::SmartComponent* mParent;
};

class PositionnerControlled : public Positionner, public DeclarativeUI::IViewControlled
{
public:
    /// Binds the parameter, which must be discrete with as many values as `order` has entries.
    PositionnerControlled(const std::string& name, std::vector<PositionnerLayout> layouts,
                          std::vector<std::string> order, DeclarativeUI::SmartComponent* parent,
                          DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    bool CreateSlot(const std::string&) override { return false; }
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

private:
    std::int32_t mParamId;
};

} // namespace Corvane::JuceCorvaneLib
