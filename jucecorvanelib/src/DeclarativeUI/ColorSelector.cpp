#include "jucecorvanelib/src/DeclarativeUI/ColorSelector.h"

#include "basictools/xml/AtomicFileWrite.h"
#include "platform/linux/KnownFolders.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cstdio>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

ColorSelector::ColorSelector()
    : juce::DocumentWindow("Color Selector", juce::Colours::white, juce::DocumentWindow::allButtons)
{
    mSelector.addChangeListener(this);
    setContentNonOwned(&mSelector, false);
    RegisterSignal("ColorChanged", &mColorChanged);
}

ColorSelector::~ColorSelector()
{
    mSelector.removeChangeListener(this);
    clearContentComponent();
}

std::unique_ptr<ColorSelector> ColorSelector::Create()
{
    auto window = std::make_unique<ColorSelector>();
    window->SetSwatches({{juce::Colour(0xFFFF0000u), "MyColor"}});
    window->SetCurrentSwatch(0);
    window->setVisible(true);
    window->setResizable(true, false);
    window->setSize(400, 200);
    window->SelectCurrentSwatch();
    return window;
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mCurrentSwatch >= 0 && source == &mSelector)
    {
        juce::Colour colour = mSelector.getCurrentColour();
        if ((kSelectorFlags & juce::ColourSelector::showAlphaChannel) == 0)
            colour = colour.withAlpha(static_cast<juce::uint8>(255));
        if (static_cast<std::size_t>(mCurrentSwatch) < mSwatches.size())
            mSwatches[static_cast<std::size_t>(mCurrentSwatch)].mColour = colour;
    }
    WriteColorFile();
    mColorChanged();
}

bool ColorSelector::keyPressed(const juce::KeyPress& key)
{
    const int count = static_cast<int>(mSwatches.size());
    const int code = key.getKeyCode();
    // Without swatches there is nothing to step through (and no modulo).
    if (count > 0 && (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::spaceKey))
    {
        const int step = code == juce::KeyPress::backspaceKey ? -1 : 1;
        // With none selected, Space starts at the first swatch and Backspace at the last.
        const int from = mCurrentSwatch < 0 ? (step > 0 ? -1 : 0) : mCurrentSwatch;
        mCurrentSwatch = ((from + step) % count + count) % count;
        SelectCurrentSwatch();
    }
    return true;
}

void ColorSelector::closeButtonPressed()
{
    setVisible(false);
}

void ColorSelector::SelectCurrentSwatch()
{
    if (mCurrentSwatch < 0 || static_cast<std::size_t>(mCurrentSwatch) >= mSwatches.size())
        return;
    const ColorSwatch& swatch = mSwatches[static_cast<std::size_t>(mCurrentSwatch)];
    setName("Color Selector : " + Utf8ToJuce(swatch.mName));
    mSelector.setCurrentColour(swatch.mColour);
}

void ColorSelector::WriteColorFile() const
{
    std::string desktop;
    if (!platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop))
        return;
    std::string text;
    for (const ColorSwatch& swatch : mSwatches)
    {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(swatch.mColour.getARGB()));
        text += swatch.mName + " : " + hex + "\n";
    }
    WriteFileAtomically(desktop + "/color.txt", text);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
