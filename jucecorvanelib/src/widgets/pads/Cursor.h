#pragma once

// A stepped position selector for one discrete parameter ("cursor"): a thin bar across the
// component at the value's place along a horizontal or vertical track, an overlay over the
// track on the far side of the bar, and an optional child handle named after the component
// with "_CursorSelector". Dragging the bar or the handle steps the parameter. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class Cursor : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public DeclarativeUI::ISmartComponentListener
{
public:
    Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);
    ~Cursor() override;

    /// "cursor": the parameter and the look; margins across the drag direction throw CException.
    static Cursor* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    void SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /// The bar and the selector take the presses; the rest of the track does not.
    bool hitTest(int x, int y) override;

    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;

    float GetPosition() const noexcept { return mPosition; }
    juce::Rectangle<float> GetCursorRect() const noexcept { return mCursorRect; }
    juce::Rectangle<float> GetOverlayRect() const noexcept { return mOverlayRect; }
    SmartComponent* GetSelector() const noexcept { return mSelector; }

private:
    void ComputeGeometry();
    void PlaceCursor();
    /// Steps the parameter to the value under (x, y), in component coordinates.
    void DragTo(juce::Point<float> position);
    void PutPointerOnBar(const juce::MouseEvent& event);
    void SetResizeCursor(juce::Component& component, bool on);
    /// Hides a hover-only selector unless the pointer still hits the bar or the selector.
    void HideSelectorUnlessHit(const juce::MouseEvent& event);

    float mPosition = 0.0f;
    bool mHit = false;
    bool mHorizontal = false;
    juce::Rectangle<float> mCursorRect;
    float mThickness = 5.0f;
    juce::Colour mCursorColour{0xFF000000u};
    float mCornerSize = 0.0f;
    SmartComponent* mSelector = nullptr;
    float mMarginTop = 0.0f;
    float mMarginBottom = 0.0f;
    float mMarginLeft = 0.0f;
    float mMarginRight = 0.0f;
    bool mSelectorHoverOnly = false;
    bool mClampToEdges = false;
    juce::Colour mOverlayColour{0x00FFFFFFu};
    juce::Rectangle<float> mOverlayRect;
};

} // namespace Corvane::JuceCorvaneLib
