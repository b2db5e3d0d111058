#pragma once

// The colour-picker window for skin designers: a list of named swatches edited with the
// toolkit's colour selector, written to "color.txt" on the desktop at every change.

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// One colour of the picker.
struct ColorSwatch
{
    juce::Colour mColour;
    std::string mName;
};

class ColorSelector : public juce::DocumentWindow, public Signals, public juce::ChangeListener
{
public:
    /// Option flags of the window's colour selector (the toolkit's defaults).
    static constexpr int kSelectorFlags = juce::ColourSelector::showAlphaChannel |
                                          juce::ColourSelector::showColourAtTop |
                                          juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;

    /// A hidden window titled "Color Selector" on a white background, no swatch selected.
    ColorSelector();
    ~ColorSelector() override;

    /// The window of a GUI document's "color_selector": the swatch "MyColor" (opaque red)
    /// selected, shown, resizable and 400 x 200 pixels.
    static std::unique_ptr<ColorSelector> Create();

    /// Stores the selector's colour in the current swatch (opaque when the selector has no
    /// alpha), then writes the colour file and emits "ColorChanged".
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /// Backspace selects the previous swatch, Space the next (both wrap around); every key
    /// press counts as handled.
    bool keyPressed(const juce::KeyPress& key) override;
    /// Hides the window; the builder keeps it.
    void closeButtonPressed() override;

    /// Titles the window after the current swatch and shows its colour in the selector.
    void SelectCurrentSwatch();
    /// One line per swatch, "<name> : <argb in lower-case hex>", into "color.txt" in the
    /// desktop folder. Best effort: nothing is written or reported when that fails.
    void WriteColorFile() const;

    void SetSwatches(std::vector<ColorSwatch> swatches) { mSwatches = std::move(swatches); }
    const std::vector<ColorSwatch>& GetSwatches() const noexcept { return mSwatches; }
    /// -1: none.
    void SetCurrentSwatch(std::int32_t index) noexcept { mCurrentSwatch = index; }
    std::int32_t GetCurrentSwatch() const noexcept { return mCurrentSwatch; }
    juce::ColourSelector& GetColourSelector() noexcept { return mSelector; }

private:
    juce::ColourSelector mSelector{kSelectorFlags};
    std::vector<ColorSwatch> mSwatches;
    std::int32_t mCurrentSwatch = -1;
    boost::signals2::signal<void()> mColorChanged;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
