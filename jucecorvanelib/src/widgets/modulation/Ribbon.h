#pragma once

// Two small parameter-bound widgets: the modulation curve ("modulation-curve"), a quadratic
// response from a start level through a movable control point to an end level, and the ribbon
// ("ribbon"), a touch strip for one parameter that rests at 0.5: sliding moves the value away
// from 0.5 by half the relative distance, releasing brings it back, and its thumb image hides one
// second after the value is at rest again. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

class ModulationCurve : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kTag = "modulation-curve";
    static constexpr std::size_t kParamCount = 4;

    struct Attributes
    {
        juce::Colour mLineColour{0x00000000u};
        juce::Colour mArrowColour{0x00000000u};
        juce::Colour mBackgroundColour{0x00000000u};
        static Attributes Read(const XmlNode* element, DeclarativeUI::SShared& shared);
    };

    /// CException with the name when the list holds fewer than 4 ids.
    ModulationCurve(const std::string& name, const Attributes& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~ModulationCurve() override;

    static std::unique_ptr<ModulationCurve> Create(const XmlNode* element, const std::string& title,
                                                   DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// Start, control and end point as (x, level).
    juce::Point<float> GetPoint(int k) const;
    juce::Point<int> ToPixel(juce::Point<float> point) const;
    juce::Point<float> FromPixel(juce::Point<float> pixel) const;
    int GetSelected() const noexcept { return mSelected; }

private:
    void ReadValues();
    /// Writes the selected point at (x, level).
    void WriteSelected(juce::Point<float> at);
    /// True while disabled, unless the curve reacts to the mouse when disabled.
    bool IgnoresMouse() const;

    Attributes mAttributes;
    std::vector<std::int32_t> mIds;
    std::array<float, kParamCount> mValues{};
    juce::Point<float> mPressPosition;
    juce::Point<float> mPressValues;
    int mSelected = -1; ///< 0 start, 1 control, 2 end
};

class Ribbon : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr const char* kTag = "ribbon";
    static constexpr int kHideDelayMs = 1000;

    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);
    ~Ribbon() override;

    /// CException when "image" is missing or names no image.
    static std::unique_ptr<Ribbon> Create(const XmlNode* element, const std::string& title,
                                          DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /// Hides the thumb when the value rests at 0.5 and no press holds it.
    void timerCallback() override;

    bool IsThumbVisible() const noexcept { return mVisible; }
    /// Where the thumb image's left edge is drawn.
    int GetThumbX();

private:
    float Value();

    std::int32_t mParamId;
    bool mVisible = false;
    int mPressX = -1;
    int mThumbX = -1;
    bool mDragging = false;
    bool mPressed = false;
    bool mReleased = false;
};

/// The rows of "modulation-curve" and "ribbon".
void AddModulationCurveWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
