#pragma once

// A circular two-parameter pad ("vocalfilter"): its point stays inside the circle of radius
// sqrt(W/2 x H/2) about the centre; it draws the point, the circle through it and a translucent
// disc. Y = 1 is the top. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class VocalFilterComponentXY : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    VocalFilterComponentXY(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids);

    /// "vocalfilter": X then Y.
    static VocalFilterComponentXY* Create(const XmlNode* element, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Every bound parameter and every controlled child back to its default.
    void ResetParam(bool notify) override;
    bool CreateSlot(const std::string& name) override;

    /// The "initcurrentxy" slot: a point exactly at the centre moves to (0.6, 0.4) unless a
    /// preset or state is loading.
    void InitCurrentXY();

    /// The point: x from the left, y from the top, both 0..1.
    juce::Point<float> GetPoint() const noexcept { return {mX, mY}; }
    /// The point's centre in pixels and the radius of the circle through it.
    juce::Point<float> PointCentre() const;
    float CircleRadius() const;

private:
    std::vector<std::int32_t> mIds;
    float mX = 0.5f;
    float mY = 0.5f;
    bool mDragging = false;
    int mReferenceHeight = 0;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
};

} // namespace Corvane::JuceCorvaneLib
