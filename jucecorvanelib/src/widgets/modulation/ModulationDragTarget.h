#pragma once

// A widget (button, element or mouse group) that emits "IsDraggedOverByASource" once a
// modulation source has been held over it for "timer-delay" milliseconds. It creates no
// assignment.

#include "jucecorvanelib/src/DeclarativeUI/IDragSource.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/modulation/ClockedTimers.h"

#include <boost/signals2.hpp>

#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

template <class T> class ModulationDragTargetT : public T, public juce::DragAndDropTarget, public ClockedTimers
{
public:
    template <typename... Args>
    ModulationDragTargetT(int delayMs, Args&&... args) : T(std::forward<Args>(args)...), mDelayMs(delayMs)
    {
        T::RegisterSignal("IsDraggedOverByASource", &mDraggedOver);
    }
    ~ModulationDragTargetT() override { StopDelay(0); }

    bool isInterestedInDragSource(const SourceDetails& details) override { return IDragSource::Of(details) != nullptr; }
    void itemDragEnter(const SourceDetails&) override
    {
        if (mDelayMs < 1)
            mDraggedOver();
        else
            StartDelay(0, mDelayMs);
    }
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override { StopDelay(0); }
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    int GetDelayMs() const noexcept { return mDelayMs; }

protected:
    void DelayElapsed(int) override { mDraggedOver(); }

private:
    int mDelayMs;
    boost::signals2::signal<void()> mDraggedOver;
};

namespace ModulationDragTarget
{
/// "modulation-drag-target": "view" ("button", "smartcomponent" or "smartcomponentmousegroup")
/// and "timer-delay" (300 ms). Another view throws.
DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
} // namespace ModulationDragTarget

} // namespace Corvane::JuceCorvaneLib
