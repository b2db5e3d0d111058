#include "jucecorvanelib/src/widgets/actions/TabbedGroup.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
bool Holds(const TabbedGroup::Page& page, const SmartComponent* component)
{
    return std::find(page.mComponents.begin(), page.mComponents.end(), component) != page.mComponents.end();
}
} // namespace

TabbedGroup::TabbedGroup(const std::string& title) : ISmartComponentListener(title)
{
    RegisterSignal("SwitchVisible", &mSwitchVisible);
    RegisterSignal("SwitchVisibleByClick", &mSwitchVisibleByClick);
    RegisterSignal("ChangeFinished", &mChangeFinished);
    RegisterSignal("ChangeFinishedForComponent", &mChangeFinishedForComponent);

    RegisterSlot<void()>("AllVisible",
                         [this]
                         {
                             for (const Page& page : mPages)
                             {
                                 if (page.mButton != nullptr)
                                     page.mButton->OpenOrClose(!mCloseInsteadOfOpen);
                                 for (SmartComponent* component : page.mComponents)
                                     component->OpenOrClose(!mCloseInsteadOfOpen);
                             }
                         });
    RegisterSlot<void(int)>("SetActive", [this](int index) { Guarded([&] { SetActive(index, false); }); });
    RegisterSlot<void(int)>("HidePage", [this](int index) { HidePage(index); });
    RegisterSlot<void(int)>("ShowPage", [this](int index) { ShowPage(index); });
    RegisterSlot<void()>("SetPrevious",
                         [this]
                         {
                             if (mPreviousIndex == -1)
                                 return;
                             const int previous = mPreviousIndex;
                             Guarded([&] { SetActive(previous, false); });
                             mPreviousIndex = -1;
                         });
    RegisterSlot<void()>("ResetActive", [this] { Guarded([&] { SetActive(0, false); }); });
}

// The listener base leaves every button and component still watched.
TabbedGroup::~TabbedGroup() = default;

void TabbedGroup::ReadAttributes(const XmlNode* element, const std::string&, DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    mSelectOnMouseEntry = attributes.Flag("select-on-mouse-entry", false);
    mSetActiveOnShow = attributes.Flag("set-active-on-show", true);
    mAllOffIndex = attributes.PlainInt("all-off-idx", -1);
    mBringToFront = attributes.FlagOrConstant("bring-to-front", false);
    mBringControlsToFront = attributes.FlagOrConstant("bring-controls-to-front", false);
    mCloseInsteadOfOpen = attributes.FlagOrConstant("close-instead-of-open", false);
    if (mBringToFront && mCloseInsteadOfOpen)
        ThrowActionError("Attributes bring-to-front and close-instead-of-open are exclusives", "TabbedGroup",
                         __LINE__);
}

void TabbedGroup::AddPageSlots(const std::string& suffix, int index)
{
    RegisterSlot<void()>("HidePage_" + suffix, [this, index] { HidePage(index); });
    RegisterSlot<void()>("SetActivePage_" + suffix, [this, index] { Guarded([&] { SetActive(index, false); }); });
}

void TabbedGroup::AddPage(ButtonBase* button, const std::vector<SmartComponent*>& components,
                          SmartComponent* offComponent)
{
    mPages.push_back({button, components});
    const int index = static_cast<int>(mPages.size()) - 1;
    const bool first = index == 0;
    AddPageSlots(std::to_string(index), index);
    if (button != nullptr)
    {
        RegisterSlot<void()>("SetActivePage_" + button->getName().toStdString(),
                             [this, index] { Guarded([&] { SetActive(index, false); }); });
        button->AddListener(this);
        button->SetToggleState(first);
    }
    for (SmartComponent* component : components)
    {
        component->AddListener(this);
        if (!mBringToFront)
            component->OpenOrClose(first != mCloseInsteadOfOpen);
        else if (first)
            component->toFront(false);
    }
    if (mOffComponent != nullptr)
        ThrowActionError("Cannot add another connection when using a tabbed group controlled by one toggle for "
                         "component " + GetName(),
                         "TabbedGroup", __LINE__);
    if (offComponent != nullptr)
    {
        mOffComponent = offComponent;
        offComponent->AddListener(this);
        AddPageSlots("1", 1);
    }
}

void TabbedGroup::ShowSelected(SmartComponent& component) const
{
    if (mBringToFront)
        component.toFront(false);
    else if (mCloseInsteadOfOpen)
        component.CloseComponent();
    else
        component.OpenComponent();
}

void TabbedGroup::SetActive(int index, bool byClick)
{
    const int count = GetPageCount();
    if (count == 1)
    {
        SetSinglePageState(index > 0);
        return;
    }
    if (index < 0 || index >= count)
        ThrowActionError("Idx " + std::to_string(index) + " not valid for tabbed button group " + GetName(),
                         "TabbedGroup", __LINE__);
    const Page& selected = mPages[static_cast<std::size_t>(index)];
    bool otherWasOn = false;
    for (int i = 0; i < count; ++i)
    {
        if (i == index)
            continue;
        const Page& page = mPages[static_cast<std::size_t>(i)];
        if (page.mButton != nullptr)
        {
            if (page.mButton->GetToggleState())
            {
                mPreviousIndex = i;
                otherWasOn = true;
            }
            page.mButton->SetToggleState(false);
        }
        if (mBringToFront)
            continue;
        for (SmartComponent* component : page.mComponents)
            if (!Holds(selected, component))
                component->OpenOrClose(mCloseInsteadOfOpen);
    }
    if (!otherWasOn && mAllOffIndex != -1)
        mPreviousIndex = mAllOffIndex;
    if (selected.mButton != nullptr)
    {
        selected.mButton->SetToggleState(true);
        if (mBringControlsToFront)
            selected.mButton->toFront(false);
    }
    for (SmartComponent* component : selected.mComponents)
        ShowSelected(*component);

    if (byClick)
        mSwitchVisibleByClick(index);
    mSwitchVisible(index);
    mChangeFinishedForComponent(index);
    mChangeFinished();
}

void TabbedGroup::SetSinglePageState(bool on)
{
    if (mPages.empty())
        return;
    const bool visible = on != mCloseInsteadOfOpen;
    if (mOffComponent != nullptr)
        mOffComponent->OpenOrClose(!visible);
    const Page& page = mPages.front();
    if (page.mButton != nullptr)
    {
        page.mButton->SetToggleState(on);
        if (mBringControlsToFront && on)
            page.mButton->toFront(false);
    }
    for (SmartComponent* component : page.mComponents)
    {
        if (!mBringToFront)
            component->OpenOrClose(visible);
        else if (visible)
            component->toFront(false);
    }
    mChangeFinished();
}

void TabbedGroup::SelectFromButton(SmartComponent* component)
{
    auto* button = dynamic_cast<ButtonBase*>(component);
    if (button == nullptr)
        return;
    if (GetPageCount() == 1)
    {
        SetSinglePageState(button->GetToggleState());
        return;
    }
    for (int i = 0; i < GetPageCount(); ++i)
        if (mPages[static_cast<std::size_t>(i)].mButton == button)
            SetActive(mAllOffIndex == -1 || button->GetToggleState() ? i : mAllOffIndex, true);
}

void TabbedGroup::ShowPage(int inIdx)
{
    if (inIdx < 0 || inIdx >= GetPageCount())
    {
        const std::string mName = GetName();
        CLog::GetInstance().Log("gui", CLog::kError, "Inavlid index for TabbedGroup::ShowPage ", "\n",
                                CLOG_VARIABLE(inIdx), "\n", CLOG_VARIABLE(mName));
        return;
    }
    const Page& page = mPages[static_cast<std::size_t>(inIdx)];
    if (page.mButton != nullptr)
        page.mButton->OpenOrClose(!mCloseInsteadOfOpen);
    for (SmartComponent* component : page.mComponents)
        ShowSelected(*component);
}

void TabbedGroup::HidePage(int inIdx)
{
    if (inIdx < 0 || inIdx >= GetPageCount())
    {
        const std::string mName = GetName();
        CLog::GetInstance().Log("gui", CLog::kError, "Inavlid index for TabbedGroup::HidePage ", "\n",
                                CLOG_VARIABLE(inIdx), "\n", CLOG_VARIABLE(mName));
        return;
    }
    const Page& page = mPages[static_cast<std::size_t>(inIdx)];
    if (page.mButton != nullptr)
        page.mButton->OpenOrClose(mCloseInsteadOfOpen);
    if (mBringToFront)
        return;
    for (SmartComponent* component : page.mComponents)
        component->OpenOrClose(mCloseInsteadOfOpen);
}

void TabbedGroup::Guarded(const std::function<void()>& body) const
{
    try
    {
        body();
    }
    catch (const CException& error)
    {
        CLog::GetInstance().Log("gui", CLog::kError, error.what());
    }
}

int TabbedGroup::PageOfButton(const SmartComponent* button) const
{
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (button != nullptr && mPages[i].mButton == button)
            return static_cast<int>(i);
    return -1;
}

void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry || PageOfButton(component) == -1)
        return;
    Guarded([&] { SelectFromButton(component); });
}

void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        Guarded([&] { SelectFromButton(component); });
}

void TabbedGroup::ForgetPages()
{
    mOffComponent = nullptr;
    mPages.clear();
}

void TabbedGroup::onSmartComponentDeleted(SmartComponent*)
{
    ForgetPages();
}

} // namespace Corvane::JuceCorvaneLib
