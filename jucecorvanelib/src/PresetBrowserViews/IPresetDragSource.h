#pragma once

// What a drop target reads from a drag of presets.

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetDragSource
{
public:
    using PresetAndPath = std::pair<PresetData, std::string>;

    virtual ~IPresetDragSource() = default;
    /// The file path of the first dragged preset; empty when there is none.
    virtual std::string GetDraggedPresetPath() const = 0;
    /// Every dragged preset that reads from disk, with its path.
    virtual std::vector<PresetAndPath> ReadDraggedPresets() const = 0;
    virtual std::size_t GetDraggedPresetCount() const = 0;

    /// Presets prepared by the source: a target that finds `preparedAreDragged` set takes them
    /// (and clears the flag) instead of calling ReadDraggedPresets.
    std::vector<PresetAndPath> preparedPresets;
    bool preparedAreDragged = false;
    /// Run once by the source after the drop, when the mouse event has finished.
    std::function<void()> afterDrop;
};

} // namespace Corvane::JuceCorvaneLib
