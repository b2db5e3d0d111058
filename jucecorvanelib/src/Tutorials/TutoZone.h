#pragma once

// The highlight rectangle of a tutorial step and the hint attached to one, as the player, the
// focus overlay, the editor's step model and its zone-drawing overlay share them. Plain values:
// the records own their texts and only point at the component they are placed against.

#include "basictools/common/NumberConversion.h"
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SmartComponent;
}

/// One marked area of a step. In the step model and the overlays `bounds` is the file
/// rectangle, `scaledBounds` the screen rectangle, `placedBounds` the display rectangle,
/// `offsetY` the offset-y, `parentId` the parent name and `parentComponent` the component the
/// zone is attached to.
struct TutoZone
{
    using Rect = juce::Rectangle<std::int32_t>;

    TutoZone() = default;
    TutoZone(std::string zoneId, const Rect& fileBounds) : id(std::move(zoneId)), bounds(fileBounds) {}

    /// `scaledBounds` := the smallest whole rectangle that holds `bounds` times `factor` (left and
    /// top rounded down, right and bottom rounded up, in 32-bit floating point). Edges beyond
    /// the 32-bit range saturate, and so does a width or height that does not fit.
    void Scale(float factor);

    bool operator==(const TutoZone&) const = default;

    std::string id;                 ///< "id"; in a tooltip, the zone it belongs to
    Rect bounds;                    ///< unscaled editor units, from "x", "y", "w", "h"
    Rect scaledBounds;              ///< `bounds` at the current scale (Scale)
    Rect placedBounds;              ///< where the zone is drawn against its parent
    std::int32_t offsetY = 0;       ///< "offset-y": unscaled distance from the parent's top
    std::string parentId;           ///< "parent"; empty for none
    DeclarativeUI::SmartComponent* parentComponent = nullptr; ///< not owned
};

/// A hint shown next to a zone.
struct TutoTooltip : TutoZone
{
    TutoTooltip() = default;
    /// A hint placed at its own rectangle.
    TutoTooltip(std::string zoneId, const Rect& fileBounds, std::string hintText)
        : TutoZone(std::move(zoneId), fileBounds), text(std::move(hintText))
    {
    }
    /// A hint placed against its zone alone.
    TutoTooltip(std::string zoneId, std::string hintText)
        : TutoZone(std::move(zoneId), Rect()), text(std::move(hintText)), hasEmptyCoords(true)
    {
    }

    std::string text;            ///< line breaks included
    bool hasEmptyCoords = false; ///< made without a rectangle
    std::int32_t hide = 0;       ///< "hide": above 0 the player does not show the hint

    bool operator==(const TutoTooltip&) const = default;
};

} // namespace Corvane::JuceCorvaneLib
