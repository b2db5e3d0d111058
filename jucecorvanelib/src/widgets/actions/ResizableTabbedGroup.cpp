#include "jucecorvanelib/src/widgets/actions/ResizableTabbedGroup.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
SmartComponent* FirstComponent(const TabbedGroup& group, int page)
{
    if (page < 0 || page >= group.GetPageCount())
        return nullptr;
    const auto& components = group.GetPages()[static_cast<std::size_t>(page)].mComponents;
    return components.empty() ? nullptr : components.front();
}
} // namespace

void ResizableTabbedGroupBase::SetBaseComponent(SmartComponent* base, int width, int height)
{
    mBase = base;
    mBaseWidth = width > 0 || base == nullptr ? width : base->getWidth();
    mBaseHeight = height > 0 || base == nullptr ? height : base->getHeight();
    if (base != nullptr)
        WatchBase(*base);
}

void ResizableTabbedGroupBase::ReadBaseAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    const auto it = shared.mComponents.find(attributes.RawText("base-component"));
    mBase = it == shared.mComponents.end() ? nullptr : it->second;
    mBaseWidth = attributes.Int("base-w", 0);
    mBaseHeight = attributes.Int("base-h", 0);
    mResizeFlags = attributes.Int("resize-flags", kResizeHeight);
    if (mBase != nullptr)
        WatchBase(*mBase);
}

void ResizableTabbedGroupBase::FitBase(SmartComponent* page)
{
    mCurrent = page;
    if (mBase == nullptr)
        return;
    const int width = (mResizeFlags & kResizeWidth) != 0 ? (page != nullptr ? page->getWidth() : 0) + mBaseWidth
                                                         : mBase->getWidth();
    const int height = (mResizeFlags & kResizeHeight) != 0 ? (page != nullptr ? page->getHeight() : 0) + mBaseHeight
                                                           : mBase->getHeight();
    mBase->setBounds(mBase->getX(), mBase->getY(), width, height);
}

SmartComponent* ResizableTabbedGroupBase::ShownComponent(const TabbedGroup& group)
{
    if (SmartComponent* off = group.GetOffComponent(); off != nullptr && off->isVisible())
        return off;
    for (int page = 0; page < group.GetPageCount(); ++page)
        if (SmartComponent* first = FirstComponent(group, page); first != nullptr && first->isVisible())
            return first;
    return nullptr;
}

bool ResizableTabbedGroupBase::ForgetBase(SmartComponent* component)
{
    if (component == nullptr || component != mBase)
        return false;
    mBase = nullptr;
    return true;
}

// ---- ResizableTabbedGroup ----

void ResizableTabbedGroup::SetActive(int index, bool byClick)
{
    TabbedGroup::SetActive(index, byClick);
    if (GetPageCount() > 1)
        FitBase(FirstComponent(*this, index));
}

void ResizableTabbedGroup::SetSinglePageState(bool on)
{
    TabbedGroup::SetSinglePageState(on);
    FitBase(on ? FirstComponent(*this, 0) : GetOffComponent());
}

void ResizableTabbedGroup::onSmartComponentResized(SmartComponent* component)
{
    if (component != nullptr && component == ShownComponent(*this))
        FitBase(component);
}

void ResizableTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    if (ForgetBase(component))
        return;
    mCurrent = nullptr;
    TabbedGroup::onSmartComponentDeleted(component);
}

void ResizableTabbedGroup::onAllGUILoaded()
{
    for (const Page& page : GetPages())
        if (page.mComponents.size() > 1)
            ThrowActionError("ResizableTabbedGroup can only deal with 1 component per controller. Name:" + GetName(),
                             "ResizableTabbedGroup", __LINE__);
}

// ---- ResizableTabbedGroupControlled ----

void ResizableTabbedGroupControlled::UpdateViewFromModel(std::int32_t paramId)
{
    TabbedGroupControlled::UpdateViewFromModel(paramId);
    const int page = GetPageFromParameter();
    if (GetPageCount() == 1)
        FitBase(page > 0 ? FirstComponent(*this, 0) : GetOffComponent());
    else
        FitBase(FirstComponent(*this, page));
}

void ResizableTabbedGroupControlled::onSmartComponentResized(SmartComponent* component)
{
    if (component != nullptr && component == ShownComponent(*this))
        FitBase(component);
}

void ResizableTabbedGroupControlled::onSmartComponentDeleted(SmartComponent* component)
{
    if (ForgetBase(component))
        return;
    mCurrent = nullptr;
    TabbedGroupControlled::onSmartComponentDeleted(component);
}

} // namespace Corvane::JuceCorvaneLib
