#pragma once

// The OpenGL sample displays. `SampleWaveformViewer` reads the file its data parameter names
// through libsndfile and draws one min/max stroke per pixel column (zoomed out) or a polyline
// through the samples (zoomed in), with a glow and a pop-in after each load. `ISampleViewer`
// follows one slot (or all) of a sample memory and reduces its sample to one min/max record per
// column and channel; `SampleViewer` fills the outline between them, `DiscreteSampleViewer` draws
// a row of rounded bars. The view (length, start) comes through "NewZoom". The software layer
// paints the same geometry. Message thread, except RenderOpenGL, which reads without locks.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/IComponentFX.h"
#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include "basictools/xml/XmlTools.h"
#include "libsndfile/include/sndfile_wrapper.h"

#include <boost/signals2.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// What one OpenGL frame of the waveform draws with: line widths in GL pixels, the colours of
/// the centre axis, the curve and the glow's two edges, and the vertical geometry (a stored value
/// y is drawn at y x verticalScale + centre; the glow reaches glowSize beyond the curve).
struct WaveformStrokes
{
    float axisWidth = 1.0f;
    float curveWidth = 2.0f;
    juce::Colour axis;
    juce::Colour curve;
    juce::Colour glowInner;
    juce::Colour glowOuter;
    float verticalScale = 0.0f;
    float glowSize = 0.0f;
    float centre = 0.0f;
};

class SampleWaveformViewer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             public juce::MultiTimer
{
public:
    SampleWaveformViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::int32_t paramId);
    ~SampleWaveformViewer() override;

    /// "samplewaveformviewer": the main parameter, "curve-color" and "glow-color".
    static std::unique_ptr<SampleWaveformViewer> Create(const XmlNode* element, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    /// The path from the parameter; the load follows in a timer callback.
    void UpdateViewFromModel(std::int32_t paramId) override;
    void timerCallback(int timerId) override;
    /// Loads a file (true on success); a failure leaves the view flat and is logged.
    virtual bool LoadSampleFile(const std::string& path);
    void SetView(double length, double start);
    /// Reduces the sample for the current width and view when dirty.
    void ComputeWaveform();

    const std::vector<float>& GetSamples() const noexcept { return mSamples; }
    double GetSampleCount() const noexcept { return mSampleCount; }
    const std::string& GetRequestedPath() const noexcept { return mRequestedPath; }
    const std::string& GetLoadedPath() const noexcept { return mLoadedPath; }
    float GetAmplitude() const noexcept { return mAmplitude; }
    const SampleViews::WaveformReduction& GetReduction() const noexcept { return mReduction; }
    bool IsZoomEmissionPending() const noexcept { return mZoomPending; }
    /// The widths, colours and vertical geometry of the next frame, for the current mode.
    WaveformStrokes GetStrokes() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;
    void DrawComponent(juce::Graphics& g) override;

protected:
    virtual bool OpenSampleFile(const std::string& path, SndfileWrapper& file);
    virtual double ReadSampleData(const std::string& path, SndfileWrapper& file, std::vector<float>& buffer);

private:
    void EmitLengths();
    bool HasCurrentData() const;

    SndfileWrapper mFile;
    std::string mRequestedPath;
    std::string mLoadedPath;
    std::vector<float> mSamples;
    double mViewStart = 0.0;
    double mViewEnd = 1.0;
    double mSampleCount = 0.0;
    float mAnimationTime = 1.0f;
    float mAmplitude = 1.0f;
    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndRate;
    boost::signals2::signal<void(int)> mEmptySample;
    boost::signals2::signal<void()> mClickOnEmpty;
    bool mZoomPending = true;
    SampleViews::WaveformReduction mReduction;
    bool mDirty = true;
    juce::Colour mCurveColour{0x00000000u};
    juce::Colour mGlowColour{0x00000000u};
};

class ISampleViewer : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    ISampleViewer(const std::string& name, MultiSampleMemory* memory, std::uint64_t slot);

    void SampleChanged(std::uint64_t slot) override;
    void MemoryDeleted() override;
    void ListenSlot(int slot);
    void SetView(double length, double start);
    void SetCurveColour(const std::string& text);
    juce::Colour CurrentCurveColour() const;
    /// The columns of both channels, now.
    void ComputeColumns();

    const std::array<std::vector<SampleViews::Column>, 2>& GetColumns() const noexcept { return mColumns; }
    bool IsDirty() const noexcept { return mDirty; }
    std::uint64_t GetListenedSlot() const noexcept { return mListenedSlot; }
    MultiSampleMemory* GetMemory() const noexcept { return mMemory; }

    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;
    void DrawComponent(juce::Graphics& g) override;

protected:
    /// The memory of "memory-index" (null when none has it) and the slot of "listen-slot".
    static MultiSampleMemory* FindMemory(const XmlNode* element, DeclarativeUI::SShared& shared);

    virtual void BuildShapes(std::size_t frames) = 0;
    virtual void DrawShapes() = 0;
    /// Drawn in the frame's projection just before and just after the shapes; nothing here.
    virtual void DrawBeforeShapes() {}
    virtual void DrawAfterShapes() {}
    /// The software paint of the shapes.
    virtual void PaintShapes(juce::Graphics& g) = 0;
    virtual void GetMargins(float width, float height, float& horizontal, float& vertical);
    /// The cover step of the stencil fill: the component's rectangle in the current curve colour.
    void FillCoverRectangle();

    float mHorizontalMargin = 0.0f;
    float mVerticalMargin = 0.0f;
    float mDrawingHeight = 0.0f;
    float mDrawingWidth = 0.0f;
    std::array<std::vector<SampleViews::Column>, 2> mColumns;
    StateColours mCurveColours;

private:
    const SampleRecord* ShownSample() const;

    bool mDirty = true;
    double mViewStart = 0.0;
    double mViewEnd = 1.0;
    std::uint64_t mShownSlot = 0;
    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndRate;
};

class SampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;
    /// "sampleviewer".
    static std::unique_ptr<SampleViewer> Create(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared);
    const std::array<std::vector<SampleViews::Point>, 2>& GetOutlines() const noexcept { return mOutlines; }

protected:
    void BuildShapes(std::size_t frames) override;
    void DrawShapes() override;
    void PaintShapes(juce::Graphics& g) override;
    void GetMargins(float width, float height, float& horizontal, float& vertical) override;

private:
    std::array<std::vector<SampleViews::Point>, 2> mOutlines;
    std::vector<float> mFlat;
};

class DiscreteSampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;
    /// "discretesampleviewer": also "bar-width" and "bar-padding".
    static std::unique_ptr<DiscreteSampleViewer> Create(const XmlNode* element, const std::string& name,
                                                        DeclarativeUI::SShared& shared);
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void UpdateChildrenBounds() override;
    const std::vector<SampleViews::Point>& GetVertices() const noexcept { return mVertices; }
    const std::vector<SampleViews::Point>& GetCorner() const noexcept { return mCorner; }

protected:
    void BuildShapes(std::size_t frames) override;
    void DrawShapes() override;
    void PaintShapes(juce::Graphics& g) override;

private:
    std::vector<SampleViews::Point> mVertices;
    std::vector<SampleViews::Point> mCorner;
    float mBarWidth = 6.0f;
    float mBarPadding = 4.0f;
    float mCornerRadius = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
