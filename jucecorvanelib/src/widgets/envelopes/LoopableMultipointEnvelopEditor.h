#pragma once

// The multi-point envelope editor with a loop or a sustain point ("loopablemultisegment"): two
// parameters hold the loop start and the sustain point (which doubles as the loop end), a third
// chooses how they show. In loop display two pins mark the loop and the region between them is
// drawn over the curve; in sustain display the sustain point shows the point style's image. The
// editor keeps both indices ordered and inside the point list through insertions, removals and
// count changes, and writes every repaired index back. Message thread only.

#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/LooperPin.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor, public LooperPin::Owner
{
public:
    LoopableMultipointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<std::int32_t>& ids);
    ~LoopableMultipointEnvelopEditor() override;

    /// The sustain parameter changed: the loop end follows it, repaired within the rules.
    virtual void LoopEndChanged();
    /// Sets the loop end (refused outside the allowed points); with `notify` the sustain parameter is written.
    virtual void SetLoopEnd(int index, bool notify);
    void SetLoopDisplay(bool on);

    using BasicMultiPointEnvelopEditor::SetAttributes;
    void SetAttributes(const std::vector<std::string>& names, const XmlNode* element,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void DrawOverChildren(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    int InsertPoint(int x, int y, float tensionBefore, float tensionAfter, bool notify) override;
    void RemovePoint(int index, bool notify) override;
    void SetPointCount(int count) override;
    void NotifyPointMoved(int index) override;
    void SetStatus(int status) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;

    void PinPressed(int pinIndex) override;
    int PinReleased(int pinIndex) override;
    void PinDragged(int pinIndex, int x, int y) override;

    // ---- state ----
    int GetLoopStart() const noexcept { return mLoopStart; }
    int GetLoopEnd() const noexcept { return mLoopEnd; }
    bool IsLoopDisplay() const noexcept { return mLoopDisplay; }
    LooperPin* GetStartPin() const noexcept { return mStartPin.get(); }
    LooperPin* GetEndPin() const noexcept { return mEndPin.get(); }
    const LooperPinAttributes& GetLoopAttributes() const noexcept { return mLoop; }

private:
    /// Whether the loop end may sit on point `index`.
    bool LoopEndAllowed(int index) const;
    int LastAllowedLoopEnd() const;
    void WriteLoopStart();
    void WriteSustain(int index);
    void PositionPin(LooperPin& pin);
    void PositionPins();
    void SetUseImage(int point, bool on);
    void EnablePin(LooperPin& pin, bool on);

    LooperPinAttributes mLoop;
    std::unique_ptr<LooperPin> mStartPin;
    std::unique_ptr<LooperPin> mEndPin;
    int mDraggedPin = -1;
    int mLoopStartParam = -1;
    int mSustainParam = -1;
    int mDisplayParam = -1;
    int mLoopStart = 0;
    int mLoopEnd = 1;
    bool mLoopDisplay = false;
};

} // namespace Corvane::JuceCorvaneLib
