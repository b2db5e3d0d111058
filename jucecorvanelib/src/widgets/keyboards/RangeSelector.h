#pragma once

// The range selector ("rangeselector"): two draggable boundaries over a child element (an
// on-screen keyboard, usually) bound to a start and a stop parameter, normalised 0..1; what
// lies outside the span is dimmed. Optional split parameters are copied into the boundaries
// when they change. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
}

namespace Corvane::JuceCorvaneLib
{

class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kTag = "rangeselector";

    /// `ids` holds start, stop, then the split-stop and split-start parameters when given. A
    /// start above the stop, or a value outside 0..1, is logged and drawn clamped: automation or
    /// a restored state can set such values, and the editor must still open.
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::int32_t>& ids, std::optional<std::int32_t> splitStop,
                  std::optional<std::int32_t> splitStart);
    ~RangeSelector() override;

    static std::unique_ptr<RangeSelector> Create(const XmlNode* element, const std::string& title,
                                                 DeclarativeUI::SShared& shared);

    /// Finds the child "<name>_Child" (throws without one) and listens to its mouse.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void DrawOverChildren(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override { return mStartId; }

    /// The x of a boundary at normalised value `value` (clamped to 0..1).
    int BoundaryX(float value) const;
    bool IsDragging() const noexcept { return mDragging; }
    std::int32_t GetDraggedParam() const noexcept { return mDraggedParam; }
    float GetGrabTolerance() const noexcept { return mGrabTolerance; }

private:
    float ValueOf(std::int32_t id);
    void WriteBoundary(std::int32_t id, float value);

    juce::Component* mChild = nullptr;
    std::int32_t mStartId = -1;
    std::int32_t mStopId = -1;
    bool mDragging = false;
    std::int32_t mDraggedParam = -1;
    std::optional<std::int32_t> mSplitStop;
    std::optional<std::int32_t> mSplitStart;
    int mReferenceWidth = 1;
    float mGrabTolerance = 10.0f;
    std::vector<juce::Image> mBoundaryImages;
    juce::Colour mMarkerColour{0x00FFFFFFu};
};

} // namespace Corvane::JuceCorvaneLib
