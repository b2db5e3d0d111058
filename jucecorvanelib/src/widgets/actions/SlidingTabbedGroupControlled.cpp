#include "jucecorvanelib/src/widgets/actions/SlidingTabbedGroupControlled.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/Easing.h"
#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/actions/TabbedGroupControllers.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(const std::string& title,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           std::int32_t paramId)
    : TabbedGroupControlled(title, generator, paramId)
{
}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    stopTimer();
}

SlidingTabbedGroupControlled* SlidingTabbedGroupControlled::Create(const XmlNode* element, const std::string& title,
                                                                   DeclarativeUI::SShared& shared)
{
    const std::int32_t paramId = ReadTabbedGroupParameter(element, title, shared);
    auto group = std::make_unique<SlidingTabbedGroupControlled>(title, shared.mParameterControllerGenerator, paramId);
    group->ReadAttributes(element, title, shared);
    return group.release();
}

void SlidingTabbedGroupControlled::ReadAttributes(const XmlNode* element, const std::string& title,
                                                  DeclarativeUI::SShared& shared)
{
    TabbedGroupControlled::ReadAttributes(element, title, shared);
    const ActionAttributes attributes(element, shared, true);
    mCircular = attributes.Number("circular-order", 0.0) != 0.0;
    mHorizontal = attributes.Number("horizontal-sliding", 0.0) != 0.0;
    if (attributes.Has("time-ms"))
    {
        mDurationMs = attributes.Int("time-ms", 0);
        mStepCount = static_cast<int>(static_cast<double>(mDurationMs) / kTickMs);
    }
    if (attributes.Has("easing"))
        mEasing = EasingFromString(attributes.Text("easing"));
}

SmartComponent* SlidingTabbedGroupControlled::ComponentOf(int page) const
{
    if (page < 0 || page >= GetPageCount())
        return nullptr;
    const Page& entry = GetPages()[static_cast<std::size_t>(page)];
    return entry.mComponents.empty() ? nullptr : entry.mComponents.front();
}

void SlidingTabbedGroupControlled::UpdateViewFromModel(std::int32_t)
{
    SetActive(0, false);
}

void SlidingTabbedGroupControlled::SetActive(int, bool)
{
    const int target = GetPageFromParameter();
    const int count = GetPageCount();
    const bool running = isTimerRunning();
    if ((running && target == mToPage) || (!running && target == mFromPage))
    {
        mPlaced = true;
        return;
    }
    if (running)
    {
        if (auto* blurable = dynamic_cast<BlurableComponent*>(ComponentOf(mFromPage)))
            blurable->EndBlur();
        mFromPage = mToPage;
    }
    mToPage = target;
    if (mToPage < 0 || mToPage >= count || mFromPage < 0 || mFromPage >= count)
        return;

    if (SmartComponent* from = ComponentOf(mFromPage))
        from->OpenComponent();
    for (int page = 0; page < count; ++page)
        if (SmartComponent* component = ComponentOf(page); page != mFromPage && component != nullptr &&
                                                           component->isVisible())
            component->CloseComponent();

    mTick = 0;
    if (!mCircular)
        mBackward = mFromPage > mToPage;
    else
    {
        const int distance = mToPage - mFromPage;
        const int forward = distance >= 0 ? distance : distance + count;
        mBackward = forward > count - forward;
    }
    if (running)
        return; // the running timer carries on with the new pages, from tick 0
    if (mPlaced && mStepCount <= 0)
    {
        SwitchAtOnce();
        return;
    }
    if (mPlaced)
    {
        mLastEased = mBackward ? 0.0f : 1.0f;
        startTimer(kTickMs);
        return;
    }
    // First placement: no animation.
    mPlaced = true;
    for (int page = 0; page < count; ++page)
    {
        SmartComponent* component = ComponentOf(page);
        if (component == nullptr)
            continue;
        ButtonBase* button = GetPages()[static_cast<std::size_t>(page)].mButton;
        const bool selected = page == mToPage;
        if (selected)
            component->OpenComponent();
        else
            component->CloseComponent();
        if (button != nullptr)
            button->SetToggleState(selected);
    }
    mFromPage = mToPage;
}

void SlidingTabbedGroupControlled::FinishSlide()
{
    stopTimer();
    if (SmartComponent* to = ComponentOf(mToPage))
    {
        to->setTopLeftPosition(0, 0);
        to->repaint();
        mFromPage = mToPage;
    }
    EmitChangeFinished();
}

void SlidingTabbedGroupControlled::SwitchAtOnce()
{
    SmartComponent* from = ComponentOf(mFromPage);
    if (SmartComponent* to = ComponentOf(mToPage))
        to->OpenComponent();
    EmitSwitchVisible(mFromPage);
    EmitChangeFinishedForComponent(mFromPage);
    if (from != nullptr)
        from->CloseComponent();
    FinishSlide();
}

void SlidingTabbedGroupControlled::timerCallback()
{
    ++mTick;
    SmartComponent* from = ComponentOf(mFromPage);
    if (from == nullptr)
    {
        stopTimer();
        return;
    }
    SmartComponent* to = ComponentOf(mToPage);
    auto* fromBlur = dynamic_cast<BlurableComponent*>(from);
    auto* toBlur = dynamic_cast<BlurableComponent*>(to);
    if (mTick < mStepCount)
    {
        const float eased = ApplyEasing(static_cast<float>(mTick) / static_cast<float>(mStepCount), mEasing);
        const int w = from->getWidth();
        const int h = from->getHeight();
        const int x = static_cast<int>(mBackward ? w * eased : w - w * eased);
        const int y = static_cast<int>(mBackward ? h * eased : h - h * eased);
        if (to == nullptr)
            return;
        const float blur = std::abs(eased - mLastEased);
        mLastEased = eased;
        if (fromBlur != nullptr)
            fromBlur->SetBlur(blur, mHorizontal);
        if (toBlur != nullptr)
            toBlur->SetBlur(blur, mHorizontal);
        if (mBackward)
        {
            from->setTopLeftPosition(mHorizontal ? x : 0, mHorizontal ? 0 : y);
            to->setTopLeftPosition(mHorizontal ? x - w : 0, mHorizontal ? 0 : y - h);
        }
        else
        {
            from->setTopLeftPosition(mHorizontal ? x - w : 0, mHorizontal ? 0 : y - h);
            to->setTopLeftPosition(mHorizontal ? x : 0, mHorizontal ? 0 : y);
        }
        if (!from->isVisible())
            from->OpenComponent();
        if (!to->isVisible())
            to->OpenComponent();
        return;
    }
    if (mTick == mStepCount)
    {
        if (fromBlur != nullptr)
            fromBlur->EndBlur();
        if (toBlur != nullptr)
            toBlur->EndBlur();
        EmitSwitchVisible(mFromPage);
        EmitChangeFinishedForComponent(mFromPage);
        from->CloseComponent();
        return;
    }
    FinishSlide();
}

void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    for (const Page& page : GetPages())
        if (page.mComponents.size() > 1)
            ThrowActionError("SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:" +
                                 GetName(),
                             "SlidingTabbedGroupControlled", __LINE__);
}

} // namespace Corvane::JuceCorvaneLib
