#include "jucecorvanelib/src/widgets/lists/SCList.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kGui = "gui";
}

SCList::SCList(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    RegisterOwnedSignal<void(const std::string&, int)>("SCList_LastActive", mLastActiveSignal);
    RegisterOwnedSignal<void(const std::string&, int)>("SCList_CleanItem", mCleanItemSignal);
    RegisterSlot<void(int)>("SCList_UpdateLastActive", std::function<void(int)>([this](int index) {
                                ClearSelection();
                                Select(index, true);
                            }));
}

SCList::~SCList()
{
    for (const Item& item : mItems)
    {
        if (item.mComponent == nullptr)
            continue;
        item.mComponent->RemoveListener(this);
        if (SmartComponent* clean = CleanChild(item))
            clean->RemoveListener(this);
        if (item.mOwned)
        {
            removeChildComponent(item.mComponent);
            delete item.mComponent;
        }
    }
}

SCList* SCList::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<SCList>(name);
    list->SetFitOnChildResize(GetOptionalBoolAttribute("fit-on-child-resize", element, nullptr, false));
    list->SetAllowEmptySelection(GetOptionalBoolAttribute("allow-empty-selection", element, nullptr, true));
    list->SetAllowMultipleSelection(GetOptionalBoolAttribute("allow-multiple-selection", element, nullptr, true));
    list->SetMultiSelectOrder(GetOptionalBoolAttribute("multi-select-order", element, nullptr, false));
    if (const XmlAttribute* colour = FindAttribute("active-color", element, nullptr))
        list->SetActiveColour(ParseColour(shared, AttributeText(colour)));
    return list.release();
}

void SCList::SetActiveColour(juce::Colour colour) noexcept
{
    mActiveColour = colour;
    mHasActiveColour = colour.getARGB() != 0;
}

DeclarativeUI::SmartComponent* SCList::CleanChild(const Item& item)
{
    return item.mComponent->GetChild(item.mComponent->getName().toStdString() + "_Clean", false);
}

int SCList::IndexOf(const SmartComponent* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mComponent == component)
            return static_cast<int>(i);
    return -1;
}

void SCList::UpdateAfterChildrenLoading()
{
    const std::string prefix = getName().toStdString() + "_Item_";
    for (int n = 1;; ++n)
    {
        SmartComponent* item = GetChild(prefix + std::to_string(n), false);
        if (item == nullptr)
            break;
        mItems.push_back({true, item, false});
        mItemVisible.push_back(item->isVisible());
        ++mVisibleCount;
        item->AddListener(this);
        if (SmartComponent* clean = CleanChild(mItems.back()))
            clean->AddListener(this);
    }
}

// ---- selection --------------------------------------------------------------------------------

void SCList::Select(int index, bool notify)
{
    const int count = static_cast<int>(mItems.size());
    if (mHasActiveColour && index >= 0 && index < count && mItems[static_cast<std::size_t>(index)].mComponent)
    {
        SmartComponent& item = *mItems[static_cast<std::size_t>(index)].mComponent;
        if (mNormalColour.getARGB() == 0)
            mNormalColour = item.Background().GetColour();
        item.SetBackgroundColour(mActiveColour);
        item.repaint();
    }
    mLastActive = std::clamp(index, -1, count);
    mSelection.push_back(mLastActive);
    if (notify)
        EmitLastActive();
}

void SCList::Unhighlight(int index)
{
    if (!mHasActiveColour || index < 0 || index >= static_cast<int>(mItems.size()))
        return;
    if (SmartComponent* item = mItems[static_cast<std::size_t>(index)].mComponent)
    {
        item->SetBackgroundColour(mNormalColour);
        item->repaint();
    }
}

void SCList::ClearSelection()
{
    for (int index : mSelection)
        Unhighlight(index);
    mSelection.clear();
    mLastActive = -1;
}

void SCList::Toggle(int index)
{
    const auto found = std::find(mSelection.begin(), mSelection.end(), index);
    if (found == mSelection.end())
    {
        if (!mMultiSelectOrder)
            Select(index, true);
        else
        {
            mSelection.push_back(index);
            EmitLastActive();
        }
        return;
    }
    const bool only = std::all_of(mSelection.begin(), mSelection.end(), [index](int i) { return i == index; });
    if (only && !mAllowEmptySelection)
        return;
    Unhighlight(index);
    mSelection.erase(found);
    if (mSelection.empty())
    {
        ClearSelection();
        return;
    }
    if (index == mLastActive || !mMultiSelectOrder)
        mLastActive = mSelection.back();
    EmitLastActive();
}

void SCList::EmitIndex(const std::unique_ptr<IndexSignal>& signal, int index)
{
    if (signal)
        (*signal)(getName().toStdString(), index);
}

void SCList::EmitLastActive()
{
    EmitIndex(mLastActiveSignal, mLastActive);
}

// ---- events -----------------------------------------------------------------------------------

void SCList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        const Item& item = mItems[i];
        if (item.mComponent == nullptr)
            continue;
        const int index = static_cast<int>(i);
        if (component == CleanChild(item))
        {
            EmitIndex(mCleanItemSignal, index);
            continue;
        }
        if (component != item.mComponent)
            continue;
        if (event.mods.isCtrlDown() && mAllowMultipleSelection)
            Toggle(index);
        else if (event.mods.isShiftDown() && mAllowMultipleSelection && mLastActive >= 0)
        {
            // The anchor stays last active: it is selected last, with the signal.
            const int anchor = mLastActive;
            ClearSelection();
            for (int k = std::min(anchor, index); k <= std::max(anchor, index); ++k)
                if (k != anchor)
                    Select(k, false);
            Select(anchor, true);
        }
        else
        {
            ClearSelection();
            Select(index, true);
        }
    }
}

void SCList::SetKeyDownQuery(KeyDownQuery query)
{
    mIsKeyDown = std::move(query);
}

bool SCList::keyPressed(const juce::KeyPress&)
{
    const int n = static_cast<int>(std::min(mItems.size(), mVisibleCount));
    const int step = static_cast<int>(std::ceil(0.1 * n));
    // The held keys decide, in this order: an arrow held while another key is pressed still
    // acts, and of two held keys the first one below wins.
    const auto held = [this](int code) {
        return mIsKeyDown ? mIsKeyDown(code) : juce::KeyPress::isKeyCurrentlyDown(code);
    };
    int next = 0;
    const char* label = nullptr;
    if (held(juce::KeyPress::upKey))
    {
        next = std::max(mLastActive - 1, 0);
        label = "Upkey";
    }
    else if (held(juce::KeyPress::downKey))
    {
        next = std::min(mLastActive + 1, n - 1);
        label = "Downkey";
    }
    else if (held(juce::KeyPress::pageUpKey))
    {
        next = std::max(mLastActive - step, 0);
        label = "pageUpKey";
    }
    else if (held(juce::KeyPress::pageDownKey))
    {
        next = std::min(mLastActive + step, n - 1);
        label = "pageDownKey";
    }
    else
    {
        return false;
    }
    ClearSelection();
    Select(next, true);
    CLog::GetInstance().Log(kGui, CLog::kNotice, label, " pressed on SCList ", getName().toStdString(),
                            ", current idx = ", mLastActive);
    return true;
}

void SCList::onSmartComponentShown(SmartComponent* component, bool)
{
    const int index = IndexOf(component);
    if (index < 0)
        return;
    const bool visible = component->isVisible();
    if (mItemVisible[static_cast<std::size_t>(index)] == visible)
        return;
    mItemVisible[static_cast<std::size_t>(index)] = visible;
    if (visible)
        ++mVisibleCount;
    else if (mVisibleCount > 0)
        --mVisibleCount;
}

void SCList::onSmartComponentResized(SmartComponent* component)
{
    if (!mFitToChildren || mReorganizing)
        return;
    const int index = IndexOf(component);
    if (index >= 0)
        ReorganizeToFit(index);
}

void SCList::onSmartComponentDeleted(SmartComponent*)
{
    mItems.clear();
    mItemVisible.clear();
    mSelection.clear();
}

// ---- layout -----------------------------------------------------------------------------------

void SCList::UpdateChildrenBounds()
{
    if (!mFitToChildren)
    {
        SmartComponent::UpdateChildrenBounds();
        return;
    }
    for (const Item& item : mItems)
        if (item.mComponent != nullptr)
            item.mComponent->setBounds(item.mComponent->getBounds().withWidth(getWidth()));
    UpdateDrawableBounds();
    EmitSizeSignals();
}

void SCList::ReorganizeToFit(int k)
{
    try
    {
        const juce::ScopedValueSetter<bool> guard(mReorganizing, true);
        const int count = static_cast<int>(mItems.size());
        if (k < 0 || k > count || (k > 0 && mItems[static_cast<std::size_t>(k - 1)].mComponent == nullptr))
            throw std::out_of_range("item before the stacking start");
        mVisibleCount = 0;
        int y = 0;
        if (k > 0)
            y = mItems[static_cast<std::size_t>(k - 1)].mComponent->getBottom();
        for (std::size_t i = static_cast<std::size_t>(k); i < mItems.size(); ++i)
        {
            SmartComponent* item = mItems[i].mComponent;
            if (item == nullptr || !mItems[i].mInLayout || !item->isVisible())
                continue;
            ++mVisibleCount;
            if (item->getY() != y)
                item->setTopLeftPosition(item->getX(), y);
            y += item->getHeight();
        }
        setBounds(getX(), getY(), getWidth(), y);
    }
    catch (const std::exception&)
    {
        CLOG_AT(kGui, CLog::kError, "SCList", __LINE__, "SCList::ReorganizeToFit",
                "SCList: ReorganizeToFit called with invalid index ", k, " (size = ", mItems.size(), ")");
    }
}

} // namespace Corvane::JuceCorvaneLib
