// The pack information viewer.

#include "jucecorvanelib/src/SoundStore/views/PackInfoViewer.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/StoreViewParts.h"
#include "jucecorvanelib/src/UserPresets/PackIcon.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kPackInfoViewerSource = "jucecorvanelib/src/SoundStore/PackInfoViewer";
} // namespace

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

// The store is kept by reference, so the controller has to outlive the viewer. Child pointers are
// looked up later, in UpdateAfterChildrenLoading.
PackInfoViewer::PackInfoViewer(const std::string& name, SoundStoreController& store, Style style)
    : SmartComponent(name), DeclarativeUI::ISmartComponentListener(name + "_Listener"), mStore(store),
      mStyle(std::move(style))
{
}

PackInfoViewer::~PackInfoViewer()
{
    // Undoes the AddListener from UpdateAfterChildrenLoading, so the button is not left with a
    // pointer to a destroyed listener. The pointer is null when no button was found.
    if (mActionButton != nullptr)
        mActionButton->RemoveListener(this);
}

// Returns a raw new object that the caller takes over. The XML node is not used.
PackInfoViewer* PackInfoViewer::Create(const XmlNode*, const std::string& name, SShared& shared,
                                       IPresetManager* presetManager)
{
    Style style;
    style.font = GetConstStringAlias(shared, "STORE_FONT");
    style.boldFont = GetConstStringAlias(shared, "STORE_BOLD_FONT");
    // The colours are kept for the GUI's own use; a GUI without them gets opaque white.
    style.text = LookupColourConstant(shared, "STORE_TEXT_COLOR").value_or(juce::Colours::white);
    style.brightText = LookupColourConstant(shared, "STORE_BRIGHT_TEXT_COLOR").value_or(juce::Colours::white);
    auto* store = StoreControllerOf(presetManager);
    // The constructor takes a reference, so a missing controller has to be refused before this
    // point is passed.
    if (store == nullptr)
        throw CException(kMissingStore, kPackInfoViewerSource, __LINE__);
    return new PackInfoViewer(name, *store, std::move(style));
}

bool PackInfoViewer::CreateSlot(const std::string& name)
{
    if (name == "UpdatePackInfo")
    {
        // The slot's int is ignored: the pack is read again from the store, so the argument cannot
        // select another pack.
        RegisterSlot<void(int)>(name, [this](int) { SetPackInfo(PresetPackInfo(mStore.GetCurrentPack())); });
        return true;
    }
    if (name == "PackStateChanged")
    {
        // Only the price and count line is redone here, from the pack state already held in mPack;
        // the action button is changed through SetPackState.
        RegisterSlot<void()>(name, [this] { ShowPriceAndCount(mStore.GetCurrentPackPhase()); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

void PackInfoViewer::UpdateAfterChildrenLoading()
{
    // The base call comes before the lookups, and the casts give null when a child is absent or of
    // another type. Later code therefore has to test these pointers before using them.
    SmartComponent::UpdateAfterChildrenLoading();
    const auto find = [this](const char* name) { return GetChild(name, true); };
    mFailure = find("Pack Info Failure Message");
    mName = find("Pack Info Name");
    mBaseline = find("Pack Info Baseline");
    mDescription = find("Pack Info Description");
    mDescriptionShort = find("Pack Info Description Short");
    mDescriptionViewport = dynamic_cast<ZoomableComponent*>(find("Pack Info Desc Viewport"));
    mPrice = find("Pack Info Price");
    mCount = find("Pack Info Count");
    mIcon = find("Pack Info Icon");
    mInstruments = find("Pack Info Instruments");
    mInstrumentIcons = dynamic_cast<SimpleFilledComponent*>(find("Pack Info Inst Icons"));
    mActionButton = dynamic_cast<Button*>(find("Pack Action Button"));
    mStatusBar = dynamic_cast<IStatusBar*>(find("Pack Status Bar"));
    mBusy = find("Pack Action Busy");
    if (mActionButton != nullptr)
        mActionButton->AddListener(this);
}

void PackInfoViewer::OpenComponent()
{
    setVisible(true);
    SetPackInfo(PresetPackInfo(mStore.GetCurrentPack()));
}

void PackInfoViewer::SetPackInfo(const PresetPackInfo& pack)
{
    // Keeps only the short part of the pack. It is stored first because ShowPriceAndCount below
    // reads the price, the free flags and the action state from mPack.
    mPack = static_cast<const PresetPackShortInfo&>(pack);
    SetStorePartText(mName, pack.mName);
    SetStorePartText(mBaseline, pack.mBaseline);
    if (mIcon != nullptr && !pack.mIconsFolder.empty())
    {
        const std::string path = GetPackIconPath(pack.mProductId, pack.mIconsFolder);
        // An unchanged path leaves the image alone; an empty path removes the picture of the
        // previous pack.
        if (path != mIcon->GetImagePath("bg-image"))
        {
            if (path.empty())
                mIcon->RemoveImage("bg-image");
            else
                mIcon->SetImagePath("bg-image", path, false);
        }
    }
    std::string names;
    std::vector<std::string> images;
    const IPresetManager* manager = mStore.GetPresetManager();
    for (const PresetPackInfo::Parent& parent : pack.mParents)
    {
        // Joins all parent names, so "A" and "B" give "A, B". The image list can be shorter than
        // this text, since some parents are skipped below.
        names += (names.empty() ? "" : ", ") + parent.mName;
        // The maker's own product groups have no parent image.
        if (manager == nullptr || !manager->IsInMakerProductGroup(parent.mId))
            images.push_back(JoinPath({pack.mIconsFolder, std::to_string(parent.mId)}) + ".png");
    }
    SetStorePartText(mInstruments, names);
    if (mInstrumentIcons != nullptr)
        mInstrumentIcons->FillWithNames(images, false, true);
    // Must be set before ShowPriceAndCount, which builds the count text from it.
    mPresetCount = pack.mPresetCount;
    ShowPriceAndCount(mStore.GetCurrentPackPhase());
    ShowActionState(pack.mActionState);
    repaint();
    SetStorePartText(mDescription, pack.mDescription);
    SetStorePartText(mDescriptionShort, pack.mDescription);
}

void PackInfoViewer::ShowPriceAndCount(std::int32_t phase)
{
    // A count of 1 gives "1 Sound", 2 gives "2 Sounds".
    const std::string count = std::to_string(mPresetCount) + " Sound" + (mPresetCount >= 2 ? "s" : "");
    if (mPrice != nullptr)
    {
        std::string price;
        // A price appears only in the two states labelled "Add to cart" (0) and "In cart" (8), and
        // not in phase 8. Either free flag replaces the price with "Free"; otherwise the text
        // stays empty.
        if (phase != 8 && (mPack.mActionState == 0 || mPack.mActionState == 8))
            price = mPack.mIsFree != 0 || mPack.mIsCurrentlyFree != 0 ? "Free" : mPack.mPrice;
        SetStorePartText(mPrice, price);
        if (mCount != nullptr)
        {
            // The count follows the measured price text, not the width of the price component.
            // With the price at x 20, a text width of 40.3 and scale 1.5, x is 20 + 41 + 12 = 73.
            const float w = std::ceil(mPrice->Text().GetFont().getStringWidthFloat(Utf8ToJuce(price)));
            const int x = static_cast<int>(static_cast<float>(mPrice->getX()) + w + 8.0f * GetScale());
            if (x != mCount->getX())
            {
                // The parent's layout keeps the new place.
                if (auto* parent = dynamic_cast<SmartComponent*>(mCount->getParentComponent()))
                    parent->SetChildLayoutBounds(mCount, x, mCount->getY(), mCount->getWidth(), mCount->getHeight());
                // Set directly as well, so the count also moves when its parent is not a
                // SmartComponent.
                mCount->setTopLeftPosition(x, mCount->getY());
                if (mCount->getNumChildComponents() > 0)
                    if (auto* child = dynamic_cast<SmartComponent*>(mCount->getChildComponent(0)))
                        child->UpdateChildrenBounds();
            }
            // The escaped bytes are a UTF-8 bullet that separates the count from the price, as in
            // "• 128 Sounds". It is dropped when there is no price.
            SetStorePartText(mCount, (price.empty() ? std::string() : std::string("\xE2\x80\xA2 ")) + count);
        }
    }
    else
        SetStorePartText(mCount, count);
    UpdateChildrenBounds();
}

// Starts from a visible, enabled button and a hidden busy indicator, so nothing from the previous
// state lingers. State 4 then swaps the two. A state without a case keeps the earlier label.
void PackInfoViewer::ShowActionState(std::int32_t state)
{
    if (mActionButton == nullptr)
        return;
    mActionButton->setVisible(true);
    mActionButton->setEnabled(true);
    if (mBusy != nullptr)
        mBusy->setVisible(false);
    const auto label = [&](const char* text, bool enabled) {
        mActionButton->SetText(text);
        mActionButton->setEnabled(enabled);
    };
    switch (state)
    {
    case 0: label("Add to cart", true); break;
    case 2: label("Install", true); break;
    case 3: label("Installed", false); break;
    case 4:
        mActionButton->setVisible(false);
        if (mBusy != nullptr)
            mBusy->setVisible(true);
        break;
    case 6: label("Syncing...", false); break;
    case 8: label("In cart", false); break;
    default: break;
    }
    mActionButton->repaint();
}

void PackInfoViewer::SetPackState(std::int32_t state)
{
    // Stored so that the next ShowPriceAndCount chooses the price by the new state.
    mPack.mActionState = state;
    ShowActionState(state);
}

void PackInfoViewer::SetDownloadProgress(float progress)
{
    if (mStatusBar == nullptr)
        return;
    mStatusBar->setVisible(true);
    // Progress is a fraction: 0.4 is passed on, 1.2 becomes 1.0. The bar stays visible at 1.0
    // until HideProgressBar is called.
    mStatusBar->SetProgress(std::clamp(static_cast<double>(progress), 0.0, 1.0));
}

void PackInfoViewer::HideProgressBar()
{
    if (mStatusBar != nullptr)
        mStatusBar->setVisible(false);
}

void PackInfoViewer::UpdateChildrenBounds()
{
    // The base layout runs first because the placement below reads the busy indicator's position
    // and the icons' height.
    SmartComponent::UpdateChildrenBounds();
    if (mInstrumentIcons == nullptr || mBusy == nullptr)
        return;
    const int gap = static_cast<int>(10.0f * GetScale());
    // Puts the icons above the busy indicator, aligned left. With the indicator at y 200, icons 30
    // high and scale 1.5, the gap is 15 and the icons go to y 155.
    mInstrumentIcons->setTopLeftPosition(mBusy->getX(), mBusy->getY() - mInstrumentIcons->getHeight() - gap);
    if (mInstrumentIcons->getNumChildComponents() > 0)
        if (auto* child = dynamic_cast<SmartComponent*>(mInstrumentIcons->getChildComponent(0)))
            child->UpdateChildrenBounds();
}

void PackInfoViewer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test keeps a null component from matching a missing button. The pack state is not
    // checked here; the controller gets every click on the button.
    if (component != nullptr && component == mActionButton)
        mStore.PackInfoViewerAction();
}

} // namespace Corvane::JuceCorvaneLib
