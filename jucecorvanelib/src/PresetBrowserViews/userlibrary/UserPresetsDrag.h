#pragma once

// What the user library's drop targets read from a JUCE drag of presets.

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetDragSource;

/// The drag's source component as a preset drag source; null for any other drag.
IPresetDragSource* PresetDragSourceOf(const juce::DragAndDropTarget::SourceDetails& details);
/// The number of presets the source drags: its prepared list when it has one, else its count.
std::size_t DraggedPresetCount(const IPresetDragSource& source);
/// The dragged presets' file paths ('/' separators): the source's prepared list when it has one
/// (taken, so the flag clears), else what it reads from disk.
std::vector<std::string> DraggedPresetPaths(IPresetDragSource& source);
/// The drag's source component shows the copying cursor (over a place that takes the presets)
/// or the normal one.
void SetSourceCursor(const juce::DragAndDropTarget::SourceDetails& details, bool copying);

} // namespace Corvane::JuceCorvaneLib
