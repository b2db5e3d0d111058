#include "jucecorvanelib/src/UserPresets/views/UserPresetsDrag.h"

#include "jucecorvanelib/src/PresetBrowser/views/IPresetDragSource.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

IPresetDragSource* PresetDragSourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
}

std::size_t DraggedPresetCount(const IPresetDragSource& source)
{
    return source.preparedAreDragged ? source.preparedPresets.size() : source.GetDraggedPresetCount();
}

std::vector<std::string> DraggedPresetPaths(IPresetDragSource& source)
{
    std::vector<IPresetDragSource::PresetAndPath> presets;
    if (source.preparedAreDragged)
    {
        presets = std::move(source.preparedPresets);
        source.preparedPresets.clear();
        source.preparedAreDragged = false;
    }
    else
    {
        presets = source.ReadDraggedPresets();
    }
    std::vector<std::string> paths;
    paths.reserve(presets.size());
    for (IPresetDragSource::PresetAndPath& preset : presets)
    {
        std::replace(preset.second.begin(), preset.second.end(), '\\', '/');
        paths.push_back(std::move(preset.second));
    }
    return paths;
}

void SetSourceCursor(const juce::DragAndDropTarget::SourceDetails& details, juce::MouseCursor::StandardCursorType cursor)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(cursor);
}

} // namespace Corvane::JuceCorvaneLib
