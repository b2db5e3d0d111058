#pragma once

// A row of organ drawbars ("brunola-wavedrawer"), one per bound parameter: each bar is an image
// child that a click or drag anywhere in the widget pulls down (towards 0) or pushes up (towards
// 1); the bar nearest the mouse follows, or with Ctrl held the bar the drag started on. Bars drift
// slightly right as they are pulled down. When "nb-sliders" differs from the parameter count the
// bars freeze at half height. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class BrunolaWaveDrawer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    BrunolaWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::int32_t>& ids, int count, std::string imageName);

    /// "brunola-wavedrawer": "image" and "nb-sliders" (both required, on the element).
    static BrunolaWaveDrawer* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    /// Creates the bars; an image that cannot be found throws CException.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    /// The bar nearest to (x, y) in widget pixels, 0..count-1.
    int NearestBar(juce::Point<float> position) const;
    SmartComponent* GetBar(int index) const;
    bool IsInactive() const noexcept { return mInactive; }
    int GetLockedBar() const noexcept { return mLockedBar; }
    /// Ctrl as the drags see it; tests replace it.
    void SetCtrlReader(std::function<bool()> reader) { mCtrlReader = std::move(reader); }

private:
    void PlaceBar(std::int32_t paramId);
    int SelectBar(juce::Point<float> position);
    float ValueAt(float y) const;
    bool CtrlHeld() const;

    std::vector<std::int32_t> mIds;
    int mCount;
    bool mReady = false;
    bool mInactive;
    int mReferenceWidth = 0;
    std::string mImageName;
    std::map<std::int32_t, SmartComponent*> mBars;
    std::map<std::int32_t, int> mBaseX;
    int mLockedBar = -1;
    std::function<bool()> mCtrlReader;
};

} // namespace Corvane::JuceCorvaneLib
