#pragma once

// A top-level panel with a title bar: the title text, an optional separator line under the
// bar and a close button at its right end.

#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class Button;

/// The title-bar settings a window is built from.
struct WindowSettings
{
    std::string mTitle;
    std::int32_t mTitleHeight = 26;
    bool mShowCloseButton = true;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mCloseButtonHoverColour{0x00FFFFFFu};
    juce::Colour mTitleSeparatorColour;
    float mTitleTextX = -1.0f;
    /// Pixels square; 0: automatic.
    std::int32_t mCloseButtonSize = 0;
};

/// The defaults: no title, 26 pixels, a close button, the named window colours.
WindowSettings MakeDefaultWindowSettings();

class AWindow : public ATopLevelComponent
{
public:
    AWindow(const std::string& name, const WindowSettings& settings);
    ~AWindow() override;

    /// Fills `settings` from the element; "window-title" is required.
    static void ReadWindowAttributes(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                     WindowSettings& settings);

    /// Places the close button at the bar's right end and keeps the title height's share of the window.
    void UpdateAfterChildrenLoading() override;
    /// The element's drawing, the title bar, the separator and the title.
    void DrawComponent(juce::Graphics& g) override;
    /// The close button closes the window; other clicks go to the panel's handling.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    const std::string& GetTitle() const noexcept { return mTitle; }
    std::int32_t GetTitleHeight() const noexcept { return mTitleHeight; }
    float GetTitleHeightRatio() const noexcept { return mTitleHeightRatio; }
    Button& GetCloseButton() noexcept { return *mCloseButton; }
    /// The title bar's height now: the window's height times the ratio, truncated.
    int GetTitleBarHeight() const;

private:
    std::string mTitle;
    std::int32_t mTitleHeight;
    float mTitleHeightRatio = 0.0f;
    bool mShowCloseButton;
    Button* mCloseButton = nullptr; ///< a declared child once the children are loaded
    std::unique_ptr<Button> mOwnedCloseButton; ///< until then
    float mTitleTextX;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mSeparatorColour;
};

} // namespace Corvane::JuceCorvaneLib
