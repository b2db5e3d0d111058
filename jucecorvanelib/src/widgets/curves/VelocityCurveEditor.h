#pragma once

// The velocity-curve editor ("velocitycurveeditor"): the point-curve editor over parameters. Its
// parameter list holds 128 hit parameters (a played velocity each, shown for a moment as a bar
// under the curve), the point count, then an x and a y parameter per possible point. Every user
// edit writes all points back inside the press's gestures; a parameter change moves a point or,
// for the count, rebuilds them. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/curves/BasicCurveEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

class VelocityCurveEditor : public BasicCurveEditor, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr const char* kTag = "velocitycurveeditor";
    static constexpr int kHitCount = 128;
    /// Timer ticks a hit bar lives.
    static constexpr int kHitLife = 20;

    /// CException with the name when the list is shorter than the hits and the count, or when the
    /// ids after the count do not make pairs.
    VelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::int32_t>& ids, const Settings& settings);
    ~VelocityCurveEditor() override;

    static std::unique_ptr<VelocityCurveEditor> Create(const XmlNode* element, const std::string& title,
                                                       DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;

    /// The count and every point's pair, quantised to 128 steps.
    void WritePointsToParameters();

    int GetHitLife(int k) const { return mHitLives.at(static_cast<std::size_t>(k)); }
    /// The x of hit k's bar (a whole pixel) and the top of it (the curve there, not cut to a pixel),
    /// when it shows.
    std::optional<juce::Point<float>> GetHitBar(int k) const;
    /// One fading step of the hit bars, as the timer takes it; whether the bars still fade.
    void StepHitBars() { timerCallback(); }
    bool AreHitBarsFading() const { return isTimerRunning(); }
    /// Milliseconds between two fading steps (0 while no bar fades).
    int GetHitTimerPeriod() const { return getTimerInterval(); }

private:
    void timerCallback() override;
    float ValueOf(std::int32_t id);
    void ReadCount();

    std::int32_t mCountId = -1;
    std::vector<std::pair<std::int32_t, std::int32_t>> mPairIds;
    std::array<std::int32_t, kHitCount> mHitIds{};
    std::array<int, kHitCount> mHitLives{};
    std::array<float, kHitCount> mHitPositions{};
};

/// The rows of the point-curve editors ("basiccurveeditor", "velocitycurveeditor"). A builder with
/// the legacy widgets adds their row for "velocitycurveeditor" after this one.
void AddPointCurveEditorWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
