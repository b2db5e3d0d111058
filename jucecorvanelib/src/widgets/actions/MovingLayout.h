#pragma once

// The movement engine of the layouts whose items slide instead of jumping: movement records,
// the timer tick that steps each record by the time elapsed (ActionClock), a container shrink
// held back until a movement ends, and the items' requested visibility applied once every
// movement has ended. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/actions/Layout.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One item travelling in a straight line, in container pixels.
struct MovementRecord
{
    std::int32_t mStartX = -1;
    std::int32_t mStartY = -1;
    std::int32_t mTargetX = -1;
    std::int32_t mTargetY = -1;
    std::int32_t mTicks = -1; ///< -1 once finished
    std::int32_t mItem = -1;  ///< index in the layout's items
    std::int64_t mPreviousTickNs = 0; ///< 0: not started
    double mElapsedMs = 0.0;

    bool IsFinished() const noexcept { return mTicks == -1; }
    /// The six integer fields -1, elapsed 0.
    void Finish() noexcept { *this = MovementRecord(); }
};

class MovingLayout : public Layout, public juce::Timer
{
public:
    static constexpr int kDefaultDurationMs = 500;
    static constexpr int kDefaultStepCount = 10;
    /// The only item whose size moves the recorded placements of the items after it.
    static constexpr const char* kToolbarFileName = "toolbarfile";

    MovingLayout(const std::string& title, const LayoutAttributes& attributes);
    ~MovingLayout() override;

    /// With a tabbed group, hiding a shown item is refused (the group hides and shows pages);
    /// otherwise the layout is resized and the change allowed.
    bool onSmartComponentVisibilityRequest(DeclarativeUI::SmartComponent* component, bool visible) override;
    /// A shrink is held back (outside onAllGUILoaded) until a movement ends; a growth is at once.
    void SetContainerSize(int width, int height) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /// Steps every record; once all are finished, clears them, stops and applies the visibilities.
    void timerCallback() override;

    /// The duration and step count of every movement; a step count below 1 counts as 1.
    void SetTiming(int durationMs, int stepCount) noexcept;
    int GetDurationMs() const noexcept { return mDurationMs; }
    int GetStepCount() const noexcept { return mStepCount; }
    const std::vector<MovementRecord>& GetRecords() const noexcept { return mRecords; }

protected:
    /// Appends the record (tick count 0, not started) and restarts the timer at 1 ms.
    void StartMovement(int item, int startX, int startY, int targetX, int targetY);
    /// Appends a record that finishes on the next tick and restarts the timer.
    void StartFinishedMovement();
    /// Before a move: records every item's placement in the container with its own cross
    /// coordinate and size, and a main coordinate that only shown items named kToolbarFileName
    /// advance, so that the container places the items from there while they travel.
    void RecordPlacementsBeforeMove();
    /// The line a move logs for each shown item: its end position P in the row, at level error.
    static void LogItemMoved(bool horizontal, int position, const DeclarativeUI::SmartComponent& component,
                             const char* function);
    /// The index of the first item whose component has that component's name, or -1.
    int FindItemIndex(const DeclarativeUI::SmartComponent& component) const;
    std::vector<MovementRecord>& Records() noexcept { return mRecords; }

    /// The "smartcomponent" children's "time-ms" and "nb-step" (leading digits, no constants): the
    /// last child naming an item with all three of "title", "time-ms" and "nb-step" sets the timing.
    /// Returns the children that counted, for readers that take more from them.
    std::vector<const XmlNode*> ReadTiming(const XmlNode* element, const DeclarativeUI::SShared& shared,
                                           const char* unknownNodePrefix, const char* location);

private:
    void Step(MovementRecord& record, std::int64_t now);
    void Restart();

    int mDurationMs = kDefaultDurationMs;
    int mStepCount = kDefaultStepCount;
    int mDeferredWidth = -1;
    int mDeferredHeight = -1;
    std::vector<MovementRecord> mRecords;
};

} // namespace Corvane::JuceCorvaneLib
