#pragma once

// The common part of the grain and trance-gate shape screens: a discrete parameter picks a shape
// through "shape-order", a continuous one shapes it, and vertical drags write a third. Drawn in
// OpenGL as a thick curve over a vertical gradient fill. Message thread, except RenderOpenGL.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class EnvelopeShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : int
    {
        kEnvType = 0,
        kEnvParam = 1,
        kEnvParamCont = 2,
        kRoleCount = 3
    };

    /// The class's facts: its name in errors, the tag written in the order error, the number of
    /// shapes, the fill's top alpha.
    struct Family
    {
        const char* mClassName;
        const char* mOrderName;
        int mShapeCount;
        std::uint8_t mFillAlpha;
    };

    EnvelopeShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::int32_t>& paramIds, std::vector<int> order, const Family& family);

    /// "shape-order": comma-separated shape numbers; absent gives the identity. Present but empty,
    /// or with more entries than shapes, throws CException "[<class>] <order name> should declare
    /// at most <n> shape indexes separated by ',' in the shape-order attribute".
    static std::vector<int> ReadShapeOrder(const XmlNode* element, DeclarativeUI::SShared& shared,
                                           const Family& family);

    /// The Create of a screen class: its three parameters in role order and "shape-order".
    template <class Screen>
    static Screen* CreateScreen(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    {
        std::vector<std::int32_t> ids = ReadParamIds(element, name, shared);
        std::vector<int> order = ReadShapeOrder(element, shared, Screen::kFamily);
        return new Screen(name, shared.mParameterControllerGenerator, ids, std::move(order));
    }

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void RenderOpenGL() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// The curve's level at column i of a component of that width (0 outside the plot).
    float LevelAtColumn(int i) const;
    /// The W + 1 curve points, y counted upwards (rebuilt when dirty).
    const GLPolyline& GetCurve();

    int GetShapeIndex() const noexcept { return mShape; }
    float GetAmount() const noexcept { return mAmount; }
    float GetBottomMargin() const noexcept { return mBottomMargin; }
    float GetPlotHeight() const noexcept { return mPlotHeight; }
    const std::vector<int>& GetShapeOrder() const noexcept { return mOrder; }

protected:
    static std::vector<std::int32_t> ReadParamIds(const XmlNode* element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    /// The shape's level at d (0..1 across the plot), r = 1 - d, at column i of plotWidth.
    virtual float Level(int shape, float p, float d, float r, int i, float plotWidth) const = 0;
    /// Bottom margin and plot height for the current shape and height.
    virtual void ComputeMargins();
    /// Whether the margins depend on the shape.
    virtual bool MarginsFollowShape() const { return false; }

    void SetMargins(float bottom, float plotHeight) noexcept
    {
        mBottomMargin = bottom;
        mPlotHeight = plotHeight;
    }

private:
    void MarkDirty();
    void Rebuild();

    Family mFamily;
    std::vector<int> mOrder;
    float mAmount = 0.0f;
    int mShape = 0;
    float mBottomMargin = 0.0f;
    float mPlotHeight = 0.0f;
    float mSideMargin = 1.0f;
    float mPlotWidth = 0.0f;
    GLPolyline mCurve;
    GLPolyline mStrip;
    std::vector<float> mFill;
    juce::Point<float> mLastMouse;
    bool mDirty = true;
};

} // namespace Corvane::JuceCorvaneLib
