#pragma once

// What other widgets (a highlight container, say) ask of a widget that keeps a highlighted
// region in a data parameter of its own.

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class Highlightable
{
public:
    /// The id of the region's data parameter.
    virtual std::int32_t GetHighlightParamId() = 0;
    /// A region from the current value upwards, when there is none yet.
    virtual void AddDefaultHighlight() = 0;
    /// Clears the region.
    virtual void RemoveHighlight() = 0;

protected:
    Highlightable() = default;
    Highlightable(const Highlightable&) = default;
    Highlightable& operator=(const Highlightable&) = default;
    ~Highlightable() = default;
};

} // namespace Corvane::JuceCorvaneLib
