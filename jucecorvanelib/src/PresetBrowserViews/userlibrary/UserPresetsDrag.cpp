/*
 * Resolves a JUCE drag to the preset source behind it, then counts or collects the dragged
 * presets, and swaps the cursor on the source component. Counting leaves the source untouched,
 * while collecting paths uses up a prepared list, so a count taken afterwards comes from the
 * source's own count instead.
 */
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsDrag.h"

#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"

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
        // A moved-from vector has an unspecified content, so it is emptied explicitly before the
        // flag drops.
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
        // For example "Bank\Lead" becomes "Bank/Lead".
        std::replace(preset.second.begin(), preset.second.end(), '\\', '/');
        paths.push_back(std::move(preset.second));
    }
    return paths;
}

namespace
{

/// An arrow with a plus. JUCE's own copying cursor is decoded from a GIF whose reader indexes
/// out of its table, so it is drawn here instead.
juce::MouseCursor MakeCopyingCursor()
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    juce::Path arrow;
    arrow.addTriangle(1.0f, 1.0f, 1.0f, 15.0f, 11.0f, 11.0f);
    g.setColour(juce::Colours::white);
    g.fillPath(arrow);
    g.setColour(juce::Colours::black);
    g.strokePath(arrow, juce::PathStrokeType(1.0f));
    // The black cross goes down first and the white one, a pixel smaller on each side, over it,
    // which leaves a black outline.
    g.fillRect(10, 13, 9, 4);
    g.fillRect(12, 11, 4, 8);
    g.setColour(juce::Colours::white);
    g.fillRect(11, 14, 7, 2);
    g.fillRect(13, 12, 2, 6);
    // The hot spot (1, 1) is the tip of the arrow.
    return juce::MouseCursor(image, 1, 1);
}

} // namespace

void SetSourceCursor(const juce::DragAndDropTarget::SourceDetails& details, bool copying)
{
    // The weak reference is null once the source was deleted during the drag.
    juce::Component* source = details.sourceComponent.get();
    if (source == nullptr)
        return;
    if (copying)
        source->setMouseCursor(MakeCopyingCursor());
    else
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
}

} // namespace Corvane::JuceCorvaneLib
