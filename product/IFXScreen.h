#pragma once

// The effect screens: OpenGL displays of what an effect does to its signal (the compressor's
// static curve, the saturation's shaped sine) that edit two of its parameters by dragging.
// Geometry is built on the OpenGL thread from members the message thread writes, only when a
// resize or a parameter change marked it dirty. JUCE lays the software-painted image of the
// editor over the OpenGL frame, and the panels under a screen paint that image opaque, so the
// screens paint the same picture in software too, from the same geometry.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Corvane::Product
{

using JuceCorvaneLib::DeclarativeUI::IParameterControllerGenerator;
using JuceCorvaneLib::DeclarativeUI::SShared;
using JuceCorvaneLib::DeclarativeUI::SmartComponent;

class IFXScreen : public SmartComponent, public JuceCorvaneLib::DeclarativeUI::IViewControlled
{
public:
    /// Pixels of travel for the whole 0..1 range of a dragged parameter.
    static constexpr float kDragPerPixel = 0.0013333333f;
    /// A press must move further than this before a drag picks its direction.
    static constexpr int kDeadZone = 15;

    IFXScreen(const std::string& name, IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    /// Ends any gesture a drag left open.
    ~IFXScreen() override;

    /// The parameter list of an element's parameter attributes: its "multiple_params" entries,
    /// else its main "param" alone.
    static std::vector<std::int32_t> ParamList(const JuceCorvaneLib::DeclarativeUI::ParametersAttributes& attributes);

    /// Margins for a component of that size; both 0 by default.
    virtual void ComputeMargins(float width, float height);
    /// One colour of the vertical gradient the fill polygon is clipped to, at a height y
    /// (OpenGL coordinates, y upwards); the colour changes linearly between two stops.
    struct FillStop
    {
        float y;
        juce::Colour colour;
    };

    /// Fills the curve strip and the fill polygon from the current values.
    virtual void BuildGeometry() = 0;
    /// The fill's gradient, from the lowest stop up.
    virtual std::vector<FillStop> GetAreaFillStops() const = 0;
    /// Draws the fill's gradient over the component's full width (OpenGL thread).
    virtual void DrawAreaFill();
    /// Drawn in the background colour before the fill (OpenGL thread).
    virtual void DrawBackground() {}
    /// The curve strip in the curve colour (OpenGL thread).
    virtual void DrawCurve();
    virtual void DrawForeground() { DrawCurve(); }
    /// The list index of the parameter a horizontal / vertical drag edits; -1 for none.
    virtual int GetHorizontalDragParam() const { return -1; }
    virtual int GetVerticalDragParam() const { return -1; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /// The background and border drawables, then the picture the OpenGL pass draws.
    void DrawComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void OpenGLContextClosing() override;
    void UpdateChildrenBounds() override;
    bool NeedsOpenGLRepaint() const override { return true; }

    // ---- state for painting and tests ----
    /// The curve colour: the component's own foreground colour.
    juce::Colour GetCurveColour() const { return Foreground().GetColour(); }
    juce::Colour GetBackgroundColour() const { return Background().GetColour(); }
    const std::vector<float>& GetCurveStrip() const noexcept { return mCurveStrip; }
    const std::vector<float>& GetFillPolygon() const noexcept { return mFillPolygon; }
    /// The curve's points (x, y upwards) of the last geometry build.
    const std::vector<juce::Point<float>>& GetCurvePoints() const noexcept { return mCurvePoints; }
    const std::vector<std::int32_t>& GetParamIds() const noexcept { return mParamIds; }
    bool IsGeometryDirty() const noexcept { return mGeometryDirty; }
    /// BuildGeometry when dirty, then clean (each OpenGL frame starts with it).
    void RebuildGeometryIfDirty();
    float GetMarginX() const noexcept { return mMarginX; }
    float GetMarginY() const noexcept { return mMarginY; }
    float GetInnerWidth() const noexcept { return mInnerWidth; }
    float GetInnerHeight() const noexcept { return mInnerHeight; }
    bool IsDraggingHorizontally() const noexcept { return mDraggingHorizontally; }
    bool IsDraggingVertically() const noexcept { return mDraggingVertically; }

protected:
    /// The software counterpart of DrawBackground; nothing by default.
    virtual void PaintBackground(juce::Graphics&) {}
    /// A point of the OpenGL picture (y upwards) in JUCE coordinates (y downwards).
    juce::Point<float> ToJuce(juce::Point<float> point) const noexcept
    {
        return {point.x, static_cast<float>(getHeight()) - point.y};
    }
    /// Marks the geometry for a rebuild and asks for a new frame.
    void Invalidate();
    /// Stores the points, their thick strip and the polygon of the points closed by `closing`.
    void SetGeometry(std::vector<juce::Point<float>> points, float thickness,
                     std::initializer_list<juce::Point<float>> closing);
    /// Puts the cursor back where the drag ended (SmartComponent::MoveMouseToPosition).
    virtual void RestoreCursor(const juce::MouseEvent& event);

    bool mGeometryDirty = true;
    std::vector<float> mCurveStrip;
    std::vector<float> mFillPolygon;
    std::vector<std::int32_t> mParamIds;
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;
    float mInnerWidth = 0.0f;
    float mInnerHeight = 0.0f;
    std::int32_t mLastMouseX = 0;
    std::int32_t mLastMouseY = 0;
    bool mDraggingHorizontally = false;
    bool mDraggingVertically = false;

private:
    std::vector<juce::Point<float>> mCurvePoints;
    float mCurveThickness = 0.0f;
};

/// The compressor's static transfer curve with its operating point, a grid and a unity line.
class CompressorScreen : public IFXScreen
{
public:
    CompressorScreen(const std::string& name, IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& ids);

    /// The screen for an element: its "param" attributes, then its own and the common
    /// component attributes. Throws CException on bad attributes (nothing is leaked).
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);
    /// "scale-min-db", "scale-max-db", and with "grid-lines" (comma-separated dB values) its
    /// "grid-lines-color" and "grid-lines-thickness".
    void ReadAttributes(const XmlNode* element, const std::string& name, SShared& shared);

    /// Output level in dB of the compressor's static curve for an input level in dB, from the
    /// processor's reduction table read at 10.000001 entries per dB over the threshold (0..60 dB);
    /// the amount scales the reduction as amount x 3.32 + 0.16, a negative amount too.
    static float ComputeOutputLevel(float inputDb, float threshold, float amount) noexcept;

    /// Index 0 threshold, 1 amount (x 0.1), 2 make-up, 3 level, each through its own mapping.
    void UpdateViewFromModel(std::int32_t paramId) override;
    void BuildGeometry() override;
    /// The curve colour, transparent at the bottom edge, alpha 153 at the top edge.
    std::vector<FillStop> GetAreaFillStops() const override;
    int GetHorizontalDragParam() const override { return 1; }
    int GetVerticalDragParam() const override { return 0; }
    /// Grid, unity line and operating point over the OpenGL picture.
    void DrawOverChildren(juce::Graphics& g) override;

    float GetThreshold() const noexcept { return mThreshold; }
    float GetAmount() const noexcept { return mAmount; }
    float GetMakeUp() const noexcept { return mMakeUp; }
    float GetLevel() const noexcept { return mLevel; }
    float GetScaleMin() const noexcept { return mScaleMin; }
    float GetScaleMax() const noexcept { return mScaleMax; }
    const std::vector<float>& GetGridValues() const noexcept { return mGridValues; }
    float GetGridThickness() const noexcept { return mGridThickness; }
    juce::Colour GetGridColour() const noexcept { return mGridColour; }
    /// Where the operating point is painted (JUCE coordinates).
    juce::Point<float> GetOperatingPoint() const;

private:
    float mThreshold = 0.0f;
    float mAmount = 0.0f;
    float mMakeUp = 0.0f;
    float mLevel = 0.0f;
    float mScaleMin = -60.0f;
    float mScaleMax = 12.0f;
    std::vector<float> mGridValues;
    float mGridThickness = 1.0f;
    juce::Colour mGridColour{JuceCorvaneLib::kCurveColourArgb};
};

/// One period of a sine wave as the saturation stage shapes it.
class SaturationScreen : public IFXScreen
{
public:
    SaturationScreen(const std::string& name, IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& ids);

    /// A sample through the character's curve (types 0..2; any other passes it) and the output stage.
    static float ShapeSample(float x, int type, float drive, float output) noexcept;

    /// Index 0 the character (step index), 1 the drive (0..30), 2 the output (0..50).
    void UpdateViewFromModel(std::int32_t paramId) override;
    void BuildGeometry() override;
    /// The curve colour, alpha 76 at both edges, transparent at the centre line.
    std::vector<FillStop> GetAreaFillStops() const override;
    /// The centre line.
    void DrawBackground() override;
    /// The centre line's rectangle (OpenGL coordinates), drawn in the background colour.
    juce::Rectangle<float> GetCentreLine() const noexcept;
    int GetHorizontalDragParam() const override { return 1; }
    int GetVerticalDragParam() const override { return 2; }

    int GetCurveType() const noexcept { return mCurveType; }
    float GetDrive() const noexcept { return mDrive; }
    float GetOutput() const noexcept { return mOutput; }

private:
    int mCurveType = 0;
    float mDrive = 0.0f;
    float mOutput = 0.0f;
    MappingTools::PotardMapper mDriveMapping{0.0f, 30.0f, 1, 1.0f};
    MappingTools::PotardMapper mOutputMapping{0.0f, 50.0f, 1, 1.0f};

    void PaintBackground(juce::Graphics& g) override;
};

} // namespace Corvane::Product
