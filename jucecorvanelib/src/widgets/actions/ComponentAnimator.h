#pragma once

// The "component-animator" action: on its slot "animate", slides items of one container. An
// item with toggle positions (fractions of the container) goes from whichever end it stands at
// (within 10 pixels of the initial one, or else) to the other; other items slide to the place a
// stacking layout gives them. A call during a movement sends the item back. Resizes place
// nothing. Message thread only.

#include "jucecorvanelib/src/widgets/actions/MovingLayout.h"

#include <map>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ComponentAnimator : public MovingLayout
{
public:
    /// The two ends of an item, as fractions of the container's width (x) and height (y).
    struct TogglePositions
    {
        float mInitialX = 0.0f;
        float mInitialY = 0.0f;
        float mFinalX = 0.0f;
        float mFinalY = 0.0f;
    };

    /// Reads a "component-animator" element; a child other than "smartcomponent" throws
    /// "[ComponentAnimator] Unknown node <name>".
    static ComponentAnimator* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Registers "animate"; the items are placed by their container from now on.
    ComponentAnimator(const std::string& title, const LayoutAttributes& attributes);

    void DistributeLengths(bool) override {}
    void ResizeLayout(DeclarativeUI::SmartComponent*) override {}
    int GetPreferredHeight() override;
    int GetPreferredWidth() override;

    /// Moves every item towards its other end, or its stacking place.
    void AnimateLayout();
    void SetTogglePositions(const std::string& item, const TogglePositions& positions);
    const std::map<std::string, TogglePositions>& GetTogglePositions() const noexcept { return mToggles; }

private:
    void MoveItem(DeclarativeUI::SmartComponent& component, int x, int y);

    std::map<std::string, TogglePositions> mToggles;
};

} // namespace Corvane::JuceCorvaneLib
