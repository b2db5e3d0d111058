#pragma once

// The real-time spectrum analyser ("spectrum"): pulls the samples of one or more audio streams
// on a timer, analyses them (SpectrumAnalysis) and draws one level curve per stream over a dB
// and frequency grid, in one of five modes. It draws through OpenGL and, for the parts of the
// editor where the software image covers the OpenGL layer, paints the same picture in software.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/streams/FrequencyAnalysis.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

class Spectrum : public SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    enum DisplayMode : int
    {
        kCurve = 0,
        kGradient = 1,
        kPlainCurve = 2,
        kCurveGradient = 3,
        kPlainCurveOutlined = 4,
    };

    /// The dB range drawn: top and bottom.
    struct DbRange
    {
        float mTop = 0.0f;
        float mBottom = 0.0f;
    };

    /// One stream's colours and the geometry built before each drawing of it.
    struct StreamLook
    {
        juce::Colour mColour{kCurveColourArgb};
        juce::Colour mOutline{kCurveColourArgb};
        std::vector<juce::Point<float>> mPoints; ///< (column, level) in OpenGL pixels (y up)
        std::vector<float> mAlphas;              ///< per column, 0..1 (gradient modes)
        std::vector<float> mStrip;               ///< triangle strip of the curve, flat x, y
        std::vector<float> mPolygon;             ///< the points closed along the baseline, flat x, y
    };

    static constexpr float kEmptyMin = std::numeric_limits<float>::max();
    static constexpr float kEmptyMax = -std::numeric_limits<float>::max();

    /// Checks that every id is a stream-data parameter ("Spectrum : <name> param must be a
    /// stream data.") and registers the slots.
    Spectrum(const std::string& name, IParameterControllerGenerator* generator, std::vector<std::int32_t> streamIds,
             float alphaMappingOrder);
    ~Spectrum() override;

    /// The widget of a "spectrum" element; CException (starting with the name) on bad attributes.
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);
    /// The attributes of the analyser (colours per stream when there are two or more).
    virtual void ReadSpectrumAttributes(const XmlNode* element, const std::string& name, SShared& shared,
                                        std::size_t streamCount);

    // ---- life ----
    /// A stream parameter changed: the stream's sample rate is read and the analysis follows it.
    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void timerCallback() override;
    /// One pull of every stream (what the timer does while the widget shows): nothing unless every
    /// stream resolves; true when a frame completed (the widget then asks for a new picture).
    bool PullNow();

    /// x in display columns of a frequency (log or linear axis).
    float FrequencyToX(float frequency) const noexcept { return mAnalysis.FrequencyToX(frequency); }

    // ---- drawing ----
    bool NeedsOpenGLRepaint() const override { return true; }
    void RenderOpenGL() override;
    /// Background, the picture the OpenGL pass draws, the labels, the border.
    void DrawComponent(juce::Graphics& g) override;
    /// Any button: the automatic dB range starts again.
    void mouseDown(const juce::MouseEvent& event) override;

    // ---- slots ----
    void SetSpectrumColour(const std::string& colour);
    void SetSpectrumColourForIndex(const std::string& colour, int index);
    void SetSpectrumOutlineColourForIndex(const std::string& colour, int index);
    /// Shows (show > 0) or hides stream `index` (1-based); a hidden stream shown again starts
    /// from silence. An index outside 1..count changes nothing.
    void DisplaySpectrum(int index, int show);
    void SetDbScale(int minDb, int maxDb);

    // ---- state ----
    SpectrumAnalysis& GetAnalysis() noexcept { return mAnalysis; }
    const SpectrumAnalysis& GetAnalysis() const noexcept { return mAnalysis; }
    const std::vector<std::int32_t>& GetStreamIds() const noexcept { return mStreamIds; }
    const StreamLook& GetStreamLook(std::size_t index) const { return mLooks.at(index); }
    int GetDisplayMode() const noexcept { return mDisplayMode; }
    int GetPullPeriodMs() const noexcept { return mPullPeriodMs; }
    int GetDbLinesInterval() const noexcept { return mDbLinesInterval; }
    float GetMinDb() const noexcept { return mMinDb; }
    float GetMaxDb() const noexcept { return mMaxDb; }
    bool IsAutoScale() const noexcept { return mAutoScale; }
    bool IsFlipped() const noexcept { return mFlipCurve; }
    float GetPaddingRatio() const noexcept { return mPaddingRatio; }
    float GetCurveThickness() const noexcept { return mCurveThickness; }
    juce::Colour GetGridColour() const noexcept { return mGridColour; }
    juce::Colour GetGridHighlightColour() const noexcept { return mGridHighlightColour; }
    juce::Colour GetBoldLinesColour() const noexcept { return mBoldLinesColour; }
    juce::Colour GetAmplitudeLabelsColour() const noexcept { return mAmplitudeLabelsColour; }
    /// The drawn range (the automatic one before any data: -220..-180 dB).
    DbRange GetVisibleDbRange() const noexcept;
    /// The y (OpenGL pixels, from the bottom) of each horizontal dB line drawn, top first.
    std::vector<float> GetDbLineYs() const;
    /// The dB values labelled at the left, top first, with their label boxes' y (from the top).
    std::vector<std::pair<int, int>> GetDbLabels() const;
    /// Rebuilds stream i's geometry from its levels (what each drawing does first).
    void BuildStreamGeometry(std::size_t index);
    /// The label font's size in pixels.
    float GetLabelFontSize() const;

protected:
    /// The colour of an attribute (node, then style), or the fallback when neither has it.
    static juce::Colour ReadColour(const std::string& name, const XmlNode* element, const XmlNode* style, SShared& shared,
                                   juce::Colour fallback);
    /// The triangle strip of a thick polyline, as a flat x, y list.
    static void BuildStrip(const std::vector<juce::Point<float>>& points, float thickness, std::vector<float>& out);
    /// Pushes a projection of 0..width by 0..height (y up) and a clean model view (OpenGL thread).
    void BeginPixelProjection() const;
    /// Pops both and logs pending OpenGL errors.
    static void EndPixelProjection();
    /// Draws a flat triangle strip in the current colour (OpenGL thread).
    static void DrawStrip(const std::vector<float>& strip);
    /// Every grid rectangle (dB lines, frequency lines, labelled lines) with its colour, in
    /// OpenGL pixels (y up): what both drawings fill.
    void ForEachGridRectangle(const std::function<void(juce::Colour, float, float, float, float)>& fill) const;
    /// The picture without labels, in software (JUCE coordinates); derived widgets add theirs.
    virtual void PaintPicture(juce::Graphics& g);
    /// The frequency and dB labels; derived widgets add theirs.
    virtual void PaintLabels(juce::Graphics& g);
    /// The stream is drawn now (has signal, is shown, and its colour is not transparent where the
    /// mode needs it).
    bool IsStreamDrawn(std::size_t index) const;
    /// Repaints the dB label strip, or asks for an OpenGL frame when the labels are not there.
    void RefreshAfterNewFrame();
    /// Stops and restarts the pull timer with the pull period.
    void RestartTimer();
    /// A point in OpenGL pixels (y up) as JUCE coordinates, following "flip-curve" for curves.
    float CurveYToJuce(float y) const noexcept;

    IParameterControllerGenerator* mStreamSource = nullptr;
    std::vector<std::int32_t> mStreamIds;
    SpectrumAnalysis mAnalysis;
    std::vector<StreamLook> mLooks;
    float mAlphaMappingOrder = 4.0f;

    int mDisplayMode = kCurve;
    int mDbLinesInterval = 12;
    float mPaddingRatio = 0.0f;
    float mMinDb = -160.0f;
    float mMaxDb = 0.0f;
    bool mAutoScale = false;
    bool mDisplayFrequencyLabels = true;
    bool mDisplayVerticalLines = true;
    bool mDisplayAmplitudeLabels = true;
    bool mFrequencyLabelsOnTop = true;
    bool mExponentialAlpha = false;
    bool mFlipCurve = false;
    bool mFillPrettyAlpha = false;
    bool mClipCurveInBounds = true;
    float mCurveThickness = 4.0f;
    int mPullPeriodMs = 10;

    juce::Colour mGridColour{0xFF4F4F4Fu};
    juce::Colour mGridHighlightColour{0xFF717171u};
    juce::Colour mBoldLinesColour{0xFF717171u};
    juce::Colour mAmplitudeLabelsColour{0xFF717171u};
};

} // namespace Corvane::JuceCorvaneLib
