#pragma once

// The note curve editor ("notecurveeditor"): a multi-point envelope laid over the 128 MIDI notes
// (note 0 at the left edge, 127 at the right, the level axis pointing down). Its shape of up to
// 32 points lives in a 384-byte GUI data parameter; with "send-to-processor" the curve sampled at
// the 128 notes goes to a second data parameter too. 128 note parameters make a glow rise over
// their note when they receive a value. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// The GUI data: a little-endian point count, 32 x, 32 levels (0 top, 1 bottom) and 31 segment
/// curvatures.
struct NoteCurveData
{
    static constexpr std::size_t kMaxPoints = 32;
    static constexpr std::size_t kSize = 4 + 4 * (kMaxPoints + kMaxPoints + kMaxPoints - 1);
    std::uint32_t mCount = 2;
    std::array<float, kMaxPoints> mX{};
    std::array<float, kMaxPoints> mLevel{};
    std::array<float, kMaxPoints - 1> mCurvature{};

    /// The block as stored; a short block reads as zeros past its end.
    static NoteCurveData Read(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> Bytes() const;
};

class NoteCurveEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr const char* kTag = "notecurveeditor";
    static constexpr int kNoteCount = 128;
    static constexpr int kGlowLife = 20;

    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::int32_t>& ids);
    ~NoteCurveEditor() override;

    static std::unique_ptr<NoteCurveEditor> Create(const XmlNode* element, const std::string& title,
                                                   DeclarativeUI::SShared& shared);

    /// The base's attributes, "send-to-processor", the parameter count (CException with the name
    /// and the count needed) and the stored shape.
    void SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;

    int GetPointCount() override;
    float GetPointX(int index) override;
    float GetPointY(int index) override;
    float GetSegmentTension(int index) override;
    float PixelToX(float x, int previous) override;
    float PixelToY(float y) override;
    int XToPixel(int index) override;
    int YToPixel(int index) override;
    void SendPointToParams(int index) override;
    void SendTensionToParams(int index) override;
    void SendPointCount() override {}
    void NotifyPointMoved(int index) override;
    void SendPointsFrom(int index) override;
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;

    /// Loads a GUI data block; false when it was corrupt (fewer than 2 points, then loaded as 2).
    bool ConsumeGuiData(std::span<const std::uint8_t> data);
    /// The 128 values sent to the processor, from the points as placed.
    std::array<float, kNoteCount> SampleCurve();

    const NoteCurveData& GetModel() const noexcept { return mModel; }
    bool SendsToProcessor() const noexcept { return mSendToProcessor; }
    int GetGlowCounter(int note) const { return mCounters.at(static_cast<std::size_t>(note)); }
    int GetGlowHeight(int note) const { return mGlowHeights.at(static_cast<std::size_t>(note)); }
    /// The alpha of a glow column at offset j (-4..4) from its note under counter c.
    static std::uint8_t GlowAlpha(int j, int c) noexcept;
    void timerCallback() override;

private:
    void BeginUserEdit() override { GetPressEditScope().BeginPress(); }
    void EndUserEdit() override { GetPressEditScope().EndPress(); }
    std::int32_t Id(int index) const { return mIds[static_cast<std::size_t>(index)]; }

    std::vector<std::int32_t> mIds;
    NoteCurveData mModel;
    bool mSendToProcessor = true;
    std::array<int, kNoteCount> mCounters{};
    std::array<int, kNoteCount> mGlowHeights{};
};

/// The row of "notecurveeditor".
void AddNoteCurveEditorWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
