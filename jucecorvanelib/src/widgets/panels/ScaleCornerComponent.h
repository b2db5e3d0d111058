#pragma once

// The grip in the editor's bottom-right corner: dragging it resizes the root view with its
// aspect ratio kept, showing one stretched snapshot of the GUI meanwhile, and the release snaps
// the GUI to the nearest of the builder's resolutions (which rebuilds it at that scale).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/panels/CornerConstraints.h"

#include "basictools/xml/XmlTools.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IWindowResizer;
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class ScaleCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    /// `builder` gives the GUI root, the resolutions and the resolution switch (not owned).
    ScaleCornerComponent(const std::string& name, std::vector<std::string> resizerNames,
                         DeclarativeUI::UIBuilder* builder);
    ~ScaleCornerComponent() override;

    /// "scalecornercomponent": "resizers" (own attribute, constants expanded, "," separated)
    /// and "min-scale" (default 0.25).
    static ScaleCornerComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::UIBuilder& builder);

    /// Resolves the resizers, records the parent's width and follows the parent's size.
    void UpdateAfterChildrenLoading() override;
    /// Three light-edged diagonal lines.
    void DrawComponent(juce::Graphics& g) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    /// Snaps to the nearest resolution; with no resolution declared the size stays as dragged.
    void mouseUp(const juce::MouseEvent& event) override;

    void SetMinScale(float scale) noexcept { mMinScale = scale; }
    float GetMinScale() const noexcept { return mMinScale; }
    const CornerConstraints& GetConstraints() const noexcept { return mConstraints; }
    const std::vector<DeclarativeUI::IWindowResizer*>& GetResizers() const noexcept { return mResizers; }
    float GetInitialParentWidth() const noexcept { return mInitialParentWidth; }

    /// The limits of one drag from `start` (the parent's bounds at the press): the aspect ratio
    /// kept, from `minScale` of the UI-scale-1 size up to that size, never below `available`.
    static CornerConstraints DragConstraints(juce::Rectangle<float> start, float scale, float minScale,
                                             std::int32_t available);
    /// The index of the entry whose width / initial width is closest to `ratio` (the earlier on
    /// ties); -1 for an empty list.
    static int NearestResolution(const std::vector<int>& widths, float initialWidth, float ratio);

private:
    DeclarativeUI::SmartComponent* ParentElement() const;

    juce::Rectangle<float> mStartBounds;
    float mInitialParentWidth = 0.0f;
    float mMinScale = 0.25f;
    CornerConstraints mConstraints;
    DeclarativeUI::UIBuilder* mBuilder;
    std::vector<DeclarativeUI::IWindowResizer*> mResizers;
    std::vector<std::string> mResizerNames;
};

/// The "scalecornercomponent" and "resizablecornercomponent" rows of the tag table.
void AddCornerWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
