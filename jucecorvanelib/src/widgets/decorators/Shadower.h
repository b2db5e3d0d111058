#pragma once

// Decorators of one child: a soft drop shadow under its rectangle that follows its visibility
// and a button's toggle state ("shadower"), and a glow along its outline ("glower"). Their sizes
// are kept as fractions of their own height once the child is loaded, so they scale with the GUI.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit Shadower(const std::string& name);
    /// A copy of the settings and appearance, without children (duplicated components).
    Shadower(const Shadower& other);
    ~Shadower() override;

    /// Reads "radius", "off-x", "off-y", "alpha", "clip-shadow" and "toggle-mode".
    static Shadower* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// The sizes become fractions of the height; throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;

    void onSmartComponentToggled(SmartComponent* child) override;
    void onSmartComponentShown(SmartComponent* child, bool showing) override;
    void onSmartComponentResized(SmartComponent* child) override;
    void onSmartComponentMoved(SmartComponent* child) override;

    bool IsShadowShown() const noexcept { return mShown; }
    /// The blur radius and offset at the current height.
    int GetShadowRadius() const;
    juce::Point<int> GetShadowOffset() const;
    juce::Colour GetShadowColour() const;

private:
    /// Shown: the child is visible and, for a button under a toggle mode, in the mode's state.
    bool ComputeShown() const;
    SmartComponent* Child() const { return GetChildAt(0); }

    bool mShown = true;
    float mOffsetX = 2.0f;
    float mOffsetY = 2.0f;
    float mRadius = 4.0f;
    float mAlpha = 0.4f;
    bool mClipShadow = false;
    std::int32_t mToggleMode = 1;
    bool mPerHeight = false; ///< radius and offsets are fractions of the height, no longer pixels
};

class Glower : public DeclarativeUI::SmartComponent
{
public:
    explicit Glower(const std::string& name) : SmartComponent(name) {}

    /// Reads the required "glow-thickness" and "glow-color".
    static Glower* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// The thickness becomes a fraction of the height; throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;

    /// The child's outline: its bounds, with its rounded corners.
    juce::Path GetGlowPath() const;

private:
    float mGlowThickness = 0.0f;
    juce::Colour mGlowColour;
};

/// The decorator family's rows: the flex boxes, "shadower", "glower" and the spinner.
void AddDecoratorsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
