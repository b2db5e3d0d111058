#include "jucecorvanelib/src/widgets/envelopes/MsegPresetBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kSource = "src/widgets/MsegPresetBrowser";
} // namespace

MsegPresetBrowser::MsegPresetBrowser(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                                     std::int32_t mainParamId, int scrollStep, bool indexAtZero,
                                     DeclarativeUI::SShared* shared)
    : SmartComponent(title), IViewControlled(generator, mainParamId, this), ISmartComponentListener(title),
      mGenerator(generator), mScrollStep(scrollStep), mIndexAtZero(indexAtZero), mShared(shared)
{
    RegisterSignal("PresetLoaded", &mPresetLoaded);
}

MsegPresetBrowser::~MsegPresetBrowser()
{
    for (SmartComponent* listened : {mScrollLeft, mScrollRight})
        if (listened != nullptr)
            listened->RemoveListener(this);
    for (SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
}

MsegPresetBrowser* MsegPresetBrowser::Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    const ActionAttributes attributes(element, shared);
    return new MsegPresetBrowser(title, shared.mParameterControllerGenerator, parameters.mParamId,
                                 attributes.PlainInt("scroll-step", 1), attributes.Flag("index-at-zero", false),
                                 &shared);
}

SmartComponent* MsegPresetBrowser::Child(const std::string& suffix)
{
    return GetChild(getName().toStdString() + suffix, true);
}

void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    mScrollLeft = Child("_ScrollLeft");
    if (mScrollLeft == nullptr)
        throw CException("Mseg Preset Browser : No left scroll button defined", kSource, __LINE__);
    mScrollLeft->AddListener(this);
    mScrollRight = Child("_ScrollRight");
    if (mScrollRight == nullptr)
        throw CException("Mseg Preset Browser : No right scroll button defined", kSource, __LINE__);
    mScrollRight->AddListener(this);
    for (int k = 1; SmartComponent* slot = Child("_Slot" + std::to_string(k)); ++k)
        mSlots.push_back(slot);
    for (int k = 1; SmartComponent* button = Child("_Preset" + std::to_string(k)); ++k)
    {
        mPresetButtons.push_back(button);
        button->AddListener(this);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded()
{
    const LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
        throw CException("Mseg Preset Browser : no manager linked.", kSource, __LINE__);
    if (static_cast<std::size_t>(manager->GetPresetCount()) != mPresetButtons.size())
        throw CException("Mseg Preset Browser : Number of buttons and presets don't match.", kSource,
                         __LINE__);
    if (mShared != nullptr)
        mPopup = mShared->GetRequiredComponentAs<DeclarativeUI::IMessagePopup>("MessagePopup", "Mseg Preset Browser", "");
    mShared = nullptr;
    UpdateViewFromAllParams();
    ShowPage();
}

std::size_t MsegPresetBrowser::LastFirstShown() const noexcept
{
    // More slots than buttons: the first page is the only one.
    return mPresetButtons.size() > mSlots.size() ? mPresetButtons.size() - mSlots.size() : 0;
}

void MsegPresetBrowser::ShowPage()
{
    for (std::size_t i = 0; i < mPresetButtons.size(); ++i)
    {
        SmartComponent* button = mPresetButtons[i];
        if (i >= mFirstShown && i < mFirstShown + mSlots.size())
        {
            button->setVisible(true);
            button->toFront(false);
            button->setBounds(mSlots[i - mFirstShown]->getBounds());
        }
        else
        {
            button->setVisible(false);
            button->toBack();
        }
    }
    if (mScrollLeft != nullptr)
        mScrollLeft->setEnabled(mFirstShown > 0);
    if (mScrollRight != nullptr)
        mScrollRight->setEnabled(mFirstShown != LastFirstShown());
}

void MsegPresetBrowser::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mSlots.empty() && !mPresetButtons.empty() && mScrollLeft != nullptr && mScrollRight != nullptr)
        ShowPage();
}

void MsegPresetBrowser::UpdateViewFromModel(std::int32_t paramId)
{
    mCurrentSlot = GetParameterController(paramId).GetItemIndex() - (mIndexAtZero ? 0 : 1);
}

std::size_t MsegPresetBrowser::LeftScrollTarget(std::size_t first, int step) noexcept
{
    // Signed: the step may be negative.
    const auto from = static_cast<std::int64_t>(first);
    if (from == 0)
        return first;
    return step >= from ? 0 : static_cast<std::size_t>(from - step);
}

std::size_t MsegPresetBrowser::RightScrollTarget(std::size_t first, int step, std::size_t last) noexcept
{
    // Signed: the step may be negative, and the first index never goes below 0.
    const auto from = static_cast<std::int64_t>(first);
    const auto to = static_cast<std::int64_t>(last);
    if (from == to)
        return first;
    return static_cast<std::size_t>(std::max<std::int64_t>(std::min(from + step, to), 0));
}

void MsegPresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mScrollLeft)
    {
        if (mFirstShown == 0)
            return;
        mFirstShown = LeftScrollTarget(mFirstShown, mScrollStep);
        ShowPage();
        return;
    }
    if (component == mScrollRight)
    {
        const std::size_t last = LastFirstShown();
        if (mFirstShown == last)
            return;
        mFirstShown = RightScrollTarget(mFirstShown, mScrollStep, last);
        ShowPage();
        return;
    }
    const auto button = std::find(mPresetButtons.begin(), mPresetButtons.end(), component);
    if (button != mPresetButtons.end())
        LoadPresetAt(static_cast<int>(button - mPresetButtons.begin()));
}

void MsegPresetBrowser::LoadPresetAt(int index)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
        return;
    // The first step of the main parameter names no slot without "index-at-zero".
    if (mCurrentSlot < 0)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Mseg Preset Browser : no slot selected, preset ", index,
                                " not loaded");
        return;
    }
    IUndoSystem* undo = FindUndoSystem(mGenerator);
    const bool group = undo != nullptr && !undo->IsNamedTransactionOpen();
    if (group)
    {
        undo->BeginNamedTransaction(kUndoName, false);
        const std::weak_ptr<int> alive = mAlive;
        const auto announce = [this, alive] {
            if (!alive.expired())
                mPresetLoaded();
            return true;
        };
        undo->AddLambdaChange(announce, announce, "");
    }
    if (manager->LoadPreset(index, mCurrentSlot))
        mPresetLoaded();
    else if (mPopup != nullptr)
    {
        mPopup->SetType(DeclarativeUI::IMessagePopup::kError);
        mPopup->SetMessage(manager->GetErrorText());
        mPopup->SetButton(0, "Ok", true, [] { return true; }, true);
        mPopup->OpenPopup();
    }
    if (group)
        undo->EndNamedTransaction(false);
}

void MsegPresetBrowser::onSmartComponentDeleted(SmartComponent*)
{
    mPresetButtons.clear();
    mScrollLeft = nullptr;
    mScrollRight = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
