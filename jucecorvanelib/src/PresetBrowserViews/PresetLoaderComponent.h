#pragma once

// A button that shows the name of a preset and, when pressed, opens the quick preset menu by
// packs to choose another. It loads nothing: it keeps the choice (the menu's current entry),
// shows it and tells the GUI through its signals; the multi-part loader reads the choice and
// loads it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetPopupMenu.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;

class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    /// "mode" texts: "single" 0, "multi" 1, "all" 2 (the default for any other text).
    static std::int32_t ModeFromText(const std::string& text);

    PresetLoaderComponent(const std::string& name, IPresetManager* presetManager, std::int32_t mode,
                          bool displayMultiChild);
    ~PresetLoaderComponent() override;

    /// The "presetloader" element: "mode", "display-multi-child" and "display-preset-name" from
    /// the element's own attributes. Throws CException for a flag that is not 0, false, 1, true.
    static PresetLoaderComponent* Create(const XmlNode* element, const std::string& name,
                                         IPresetManager* presetManager);

    /// The entry's identity becomes the choice (its part stays) and its name the text when the
    /// name is displayed; with `notify` "ComponentChanged" follows.
    void SetSelectedPreset(const PresetMenuEntry& entry, bool notify);
    /// Appends the manager's modified marker to the shown name, once.
    void RefreshModifiedMarker();

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void enablementChanged() override;

    IPresetManager* mPresetManager;
    bool mDisplayPresetName = true;
    PresetPopupMenu mPopupMenu;

private:
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    StringSignal mOpenPopupSignal;
    StringSignal mHoveredNameSignal;
};

} // namespace Corvane::JuceCorvaneLib
