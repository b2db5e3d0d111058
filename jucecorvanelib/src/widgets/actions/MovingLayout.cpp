#include "jucecorvanelib/src/widgets/actions/MovingLayout.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/ActionClock.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
/// Never past the target in the direction of travel.
int Limited(int position, int start, int target)
{
    return target >= start ? std::min(position, target) : std::max(position, target);
}
} // namespace

MovingLayout::MovingLayout(const std::string& title, const LayoutAttributes& attributes) : Layout(title, attributes)
{
}

MovingLayout::~MovingLayout()
{
    stopTimer();
    mRecords.clear();
}

void MovingLayout::RecordPlacementsBeforeMove()
{
    SmartComponent* container = GetContainer();
    if (container == nullptr)
        return;
    int main = 0;
    for (const LayoutItem& item : GetItems())
    {
        SmartComponent& component = *item.mComponent;
        if (IsHorizontal())
            container->SetChildLayoutBounds(&component, main, component.getY(), component.getWidth(), component.getHeight());
        else
            container->SetChildLayoutBounds(&component, component.getX(), main, component.getWidth(), component.getHeight());
        if (IsShown(component) && component.getName() == kToolbarFileName)
            main += IsHorizontal() ? component.getWidth() : component.getHeight();
    }
}

void MovingLayout::SetTiming(int durationMs, int stepCount) noexcept
{
    mDurationMs = durationMs;
    mStepCount = std::max(1, stepCount);
}

std::vector<const XmlNode*> MovingLayout::ReadTiming(const XmlNode* element, const DeclarativeUI::SShared& shared,
                                                     const char* unknownNodePrefix, const char* location)
{
    std::vector<const XmlNode*> counted;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag != "smartcomponent")
            throw CException(unknownNodePrefix + std::string(tag), location, __LINE__);
        const ActionAttributes item(child, shared);
        if (!item.Has("title") || !item.Has("time-ms") || !item.Has("nb-step"))
            continue;
        const std::string name = item.RawText("title");
        const bool named = std::any_of(GetItems().begin(), GetItems().end(), [&](const LayoutItem& item)
                                       { return item.mComponent->getName().toStdString() == name; });
        if (!named)
            continue;
        SetTiming(item.PlainInt("time-ms", 0), item.PlainInt("nb-step", 0));
        counted.push_back(child);
    }
    return counted;
}

int MovingLayout::FindItemIndex(const SmartComponent& component) const
{
    const juce::String& name = component.getName();
    const auto& items = GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].mComponent->getName() == name)
            return static_cast<int>(i);
    return -1;
}

void MovingLayout::Restart()
{
    stopTimer();
    startTimer(1);
}

void MovingLayout::StartMovement(int item, int startX, int startY, int targetX, int targetY)
{
    MovementRecord record;
    record.mStartX = startX;
    record.mStartY = startY;
    record.mTargetX = targetX;
    record.mTargetY = targetY;
    record.mTicks = 0;
    record.mItem = item;
    mRecords.push_back(record);
    Restart();
}

void MovingLayout::StartFinishedMovement()
{
    MovementRecord record;
    record.mTicks = 0;
    mRecords.push_back(record);
    Restart();
}

bool MovingLayout::onSmartComponentVisibilityRequest(SmartComponent* component, bool visible)
{
    if (!ListensToComponents())
    {
        return true;
    }
    if (GetTabbedGroup() != nullptr)
    {
        return visible || component == nullptr || !component->isVisible();
    }
    // The animated placement: the other items slide and the container's shrink waits for the end.
    ResizeLayoutAsRequested(component, visible);
    return true;
}

void MovingLayout::LogItemMoved(bool horizontal, int position, const SmartComponent& component, const char* function)
{
    if (CLog::GetInstance().IsEnabled("gui", CLog::kError))
        CLog::GetInstance().Log("gui", CLog::kError, LogDetail::BaseName(__FILE__), ":", __LINE__, " [", function, "] ",
                                horizontal ? "update width of layout " : "update height of layout ", position,
                                " by adding component ", component.getName().toStdString());
}

void MovingLayout::SetContainerSize(int width, int height)
{
    SmartComponent* container = GetContainer();
    if (container == nullptr)
        return;
    if (!IsInitialising() && (width < container->getWidth() || height < container->getHeight()))
    {
        mDeferredWidth = width;
        mDeferredHeight = height;
        return;
    }
    container->setSize(width, height);
}

void MovingLayout::onSmartComponentDeleted(SmartComponent* component)
{
    Layout::onSmartComponentDeleted(component);
    if (GetContainer() == nullptr)
    {
        stopTimer();
        mRecords.clear();
    }
}

void MovingLayout::Step(MovementRecord& record, std::int64_t now)
{
    const auto& items = GetItems();
    const bool known = record.mItem >= 0 && record.mItem < static_cast<int>(items.size());
    if (!known || (record.mStartX == record.mTargetX && record.mStartY == record.mTargetY))
    {
        record.Finish();
        return;
    }
    record.mElapsedMs += static_cast<double>((now - record.mPreviousTickNs) / 1000000);
    record.mPreviousTickNs = now;
    // A duration of 0 or less has nothing to spread the way over: the target at once.
    const double t = mDurationMs > 0 ? record.mElapsedMs / mDurationMs : 1.0;
    const int x = Limited(static_cast<int>(std::trunc((record.mTargetX - record.mStartX) * t + record.mStartX)),
                          record.mStartX, record.mTargetX);
    const int y = Limited(static_cast<int>(std::trunc((record.mTargetY - record.mStartY) * t + record.mStartY)),
                          record.mStartY, record.mTargetY);
    SmartComponent& component = *items[static_cast<std::size_t>(record.mItem)].mComponent;
    component.setBounds(x, y, component.getWidth(), component.getHeight());
    component.repaint();
    if (record.mElapsedMs <= mDurationMs)
    {
        ++record.mTicks;
        return;
    }
    if (mDeferredWidth != -1 && mDeferredHeight != -1 && GetContainer() != nullptr)
    {
        GetContainer()->setSize(mDeferredWidth, mDeferredHeight);
        mDeferredWidth = mDeferredHeight = -1;
    }
    record.Finish();
}

void MovingLayout::timerCallback()
{
    if (mRecords.empty())
        return;
    const std::int64_t now = ActionClock::NowNs();
    bool moving = false;
    for (std::size_t i = 0; i < mRecords.size(); ++i)
    {
        MovementRecord& record = mRecords[i];
        if (record.IsFinished())
            continue;
        if (record.mPreviousTickNs == 0)
            record.mPreviousTickNs = now;
        Step(record, now);
        moving = moving || !record.IsFinished();
    }
    if (moving)
    {
        if (!isTimerRunning())
            startTimer(std::max(1, mDurationMs / mStepCount));
        return;
    }
    mRecords.clear();
    stopTimer();
    for (const LayoutItem& item : GetItems())
        item.mComponent->juce::Component::setVisible(item.mComponent->GetRequestedVisibility());
}

} // namespace Corvane::JuceCorvaneLib
