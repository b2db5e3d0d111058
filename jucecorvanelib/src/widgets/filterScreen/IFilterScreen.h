#pragma once

// The base of the filter response screens: one filter model's magnitude (or phase) response
// drawn as a thick curve over a logarithmic frequency axis, with a fill under it, an optional
// glow and inner shadows, and a drag that moves the cutoff sideways and the resonance up and
// down. The model gives the formula and its own parameter roles; the base keeps the axis, the
// scale, the geometry, the drawing and the mouse. The curve is recomputed only when something
// changed, at the next frame. Message thread (and the editor's OpenGL pass under its lock).

#include "basictools/math/mapping/PotardMapper.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/GlowRenderer.h"
#include "jucecorvanelib/src/widgets/analysers/LogFrequencyRange.h"
#include "jucecorvanelib/src/widgets/filterScreen/ScreenDrag.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::ParamListInfo;
using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;
using MappedRange = MappingTools::PotardMapper;

class IFilterScreen : public SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    /// The base roles; a model's own roles follow from kFirstModelRole on.
    enum Role : int
    {
        kCutoff = 0,
        kCutoffCont = 1,
        kResonance = 2,
        kResonanceCont = 3,
        kFirstModelRole = 4,
    };
    static constexpr float kDefaultDbMin = -80.0f;
    static constexpr float kDefaultDbMax = 60.0f;
    static constexpr float kPhaseLimit = 3.2986722f; ///< 1.05 pi
    /// A value outside the scale is drawn this far outside the visible area.
    static constexpr float kOutsideMargin = 10.0f;

    /// `info` holds the model's roles (and any the caller had); the base puts its four in front.
    IFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    ~IFilterScreen() override;

    /// The screen's XML attributes (node, then its predefined style); every model's Create
    /// calls it once after the constructor. Reader errors abort the creation.
    void ReadFilterScreenAttributes(const XmlNode* element, SShared& shared);
    /// Replaces the dB scale when min < max and the pair is not the default -80..60.
    void SetDbRange(float min, float max);

    // ---- the model's part ----
    /// One value per frequency (dB, or radians in phase mode) into `values`, zero-filled.
    virtual void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) = 0;
    /// A bound parameter other than the four base roles changed; `changed` is set when the curve
    /// must be redrawn.
    virtual void OnModelParameterChanged(std::int32_t paramId, bool& changed) = 0;
    /// The parameters the drags move (-1: that direction does nothing).
    virtual std::int32_t GetHorizontalDragParameterId();
    virtual std::int32_t GetVerticalDragParameterId();

    // ---- SmartComponent / IViewControlled ----
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Reads cutoff and resonance, then every bound model role.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;
    void OpenGLContextClosing() override;
    /// The software picture: the same frame without the glow.
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// Recomputes the response and the geometry when dirty or when the strip is empty.
    void RebuildCurveIfNeeded();
    /// The y of a response value (curve units, upwards), -10 / height + 10 outside the scale;
    /// a value that is not a number counts as below the scale.
    float ValueToY(float value) const noexcept;

    // ---- state ----
    float GetCutoff() const noexcept { return mCutoff; }
    float GetResonance() const noexcept { return mResonance; }
    const MappedRange& GetCutoffRange() const noexcept { return mCutoffRange; }
    const MappedRange& GetResonanceRange() const noexcept { return mResonanceRange; }
    const MappedRange& GetDbRange() const noexcept { return mDbRange; }
    const LogFrequencyRange& GetAxis() const noexcept { return mAxis; }
    const std::vector<float>& GetFrequencies() const noexcept { return mFrequencies; }
    /// The last computed values, one per frequency.
    const std::vector<float>& GetValues() const noexcept { return mValues; }
    const std::vector<float>& GetLineStrip() const noexcept { return mLineStrip; }
    const std::vector<float>& GetGlowStrip() const noexcept { return mGlowStrip; }
    const std::vector<float>& GetFillPolygon() const noexcept { return mFillPolygon; }
    juce::Colour GetAlphaColour() const noexcept { return mAlphaColour; }
    bool IsDirty() const noexcept { return mDirty; }
    bool IsShowingPhase() const noexcept { return mShowPhase; }
    bool IsAdaptiveYAxis() const noexcept { return mAdaptiveYAxis; }
    bool DrawsGlow() const noexcept { return mDrawGlow; }
    bool DrawsShadows() const noexcept { return mDrawShadows; }
    float GetLineThickness() const noexcept { return mLineThickness; }
    float GetPrettyAlphaAmount() const noexcept { return mPrettyAlphaAmount; }
    /// How many times the response was computed.
    int GetRebuildCount() const noexcept { return mRebuilds; }
    /// How many times a frame was asked for.
    int GetFrameRequestCount() const noexcept { return mFrameRequests; }
    /// The fill colour at the top of its ramp (alphaColour, or the foreground when unset).
    juce::Colour FillColour(juce::Colour foreground) const noexcept;

protected:
    /// The role's parameter id (-1 when unbound or outside the list).
    std::int32_t RoleId(int role) const noexcept;
    bool IsBound(int role) const noexcept { return RoleId(role) != -1; }
    float NormalizedValue(std::int32_t paramId);
    /// The value range of the first bound of the two roles; `fallback` when neither is bound.
    MappedRange RangeOfRoles(int first, int second, const MappedRange& fallback);
    /// The value range of `first` when bound, else of `second` through the controller lookup: with
    /// neither bound, the screen's first bound parameter; throws when the screen has none.
    MappedRange LookedUpRangeOfRoles(int first, int second);
    /// Marks the curve for a rebuild and asks for a frame.
    void Invalidate();
    /// Marks the curve for a rebuild at the next frame, asking for none.
    void MarkDirty() noexcept { mDirty = true; }
    /// Q of a model's range at the resonance's position.
    float QFromResonance(const MappedRange& qRange) const noexcept;
    /// Prepends `roles` to the info's role names.
    static ParamListInfo WithRoles(ParamListInfo&& info, const std::vector<std::string>& roles);

    bool mShowPhase = false;
    bool mAdaptiveYAxis = false;
    bool mAdaptiveRecompute = true;
    float mCutoff = 1.0f;
    float mResonance = 1.0f;
    MappedRange mResonanceRange;

private:
    void Drag(const juce::MouseEvent& event);

    bool mDirty = false;
    int mFrameRequests = 0;
    std::vector<float> mFrequencies;
    std::vector<float> mValues;
    MappedRange mCutoffRange;
    std::vector<float> mLineStrip;
    std::vector<float> mGlowStrip;
    std::vector<float> mFillPolygon;
    juce::Colour mAlphaColour{0x00FFFFFFu};
    MappedRange mDbRange;
    MappedRange mPhaseRange;
    float mAdaptiveTop = kDefaultDbMax;
    LogFrequencyRange mAxis;
    ScreenDrag mDrag;
    bool mDrawShadows = false;
    bool mDrawGlow = false;
    float mLineThickness = 4.0f;
    float mPrettyAlphaAmount = 0.4f;
    GlowRenderer mGlow{8.0f, 1.0f};
    int mRebuilds = 0;
};

} // namespace Corvane::JuceCorvaneLib
