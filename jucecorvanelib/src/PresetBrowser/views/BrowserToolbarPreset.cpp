/*
 * Builds the toolbar object and links it to the preset manager it was given. The controller and
 * the edited preset are looked up through that manager on each call instead of being cached, so
 * the result follows whatever the manager holds at that moment. Create can hand construction to a
 * function supplied by the caller, which lets another class take the toolbar's place. Key presses
 * and the popup set-up go straight on to the base classes. Methods with an empty body change
 * nothing, and those returning a constant do so for any argument.
 */
#include "jucecorvanelib/src/PresetBrowser/views/BrowserToolbarPreset.h"

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"

#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

// The listener base gets a name of its own, made from the component's: a toolbar named "Bar"
// listens as "Bar_Listener". The manager is stored unchecked, so null is accepted here and matters
// at the first call that needs it.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager,
                                           const std::string& extension, bool standalone, std::int32_t hostFamily,
                                           std::int32_t partIndex)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mPartIndex(partIndex), mStandalone(standalone), mHostFamily(hostFamily), mExtension(extension)
{
}

BrowserToolbarPreset::~BrowserToolbarPreset() = default;

BrowserToolbarPreset* BrowserToolbarPreset::Create(const XmlNode*, const std::string& name, IPresetManager* presetManager,
                                                   DeclarativeUI::SShared& shared, DeclarativeUI::UIBuilder* uiBuilder,
                                                   const Maker& make)
{
    (void)shared, (void)uiBuilder;
    // An empty maker converts to false, and the plain class is then constructed. Both branches
    // pass the same defaults: empty extension, not standalone, host family 0, part index 0. The
    // raw pointer goes to the caller and nothing here keeps it; a maker that returns null has that
    // null passed on.
    return make ? make(name, presetManager, {}, false, 0, 0) : new BrowserToolbarPreset(name, presetManager, {}, false, 0, 0);
}

// Gives callers a reference, so they need no null test of their own but must expect a
// std::runtime_error.
PresetBrowserController& BrowserToolbarPreset::RequireController() const
{
    // A missing manager, a manager without a controller and a controller of another class all end
    // as null here, because dynamic_cast of a null pointer yields null. One test below covers the
    // three cases.
    auto* controller = mPresetManager != nullptr
                           ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                           : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kMissingController);
    return *controller;
}

void BrowserToolbarPreset::OpenPresetPopup(DeclarativeUI::SmartComponent*) {}
void BrowserToolbarPreset::ClosePresetPopup() {}
void BrowserToolbarPreset::OnPresetLoadResult(int) {}
void BrowserToolbarPreset::UpdateFavoriteButton() {}
void BrowserToolbarPreset::NotifyPresetName() {}
bool BrowserToolbarPreset::IsPlaylistPreset() { return false; }
void BrowserToolbarPreset::RequestSave(const SaveRequest*) {}
void BrowserToolbarPreset::UpdateBanner() {}
void BrowserToolbarPreset::EmitSave() {}
void BrowserToolbarPreset::FocusLibraryButton() {}
bool BrowserToolbarPreset::IsMandatoryButtonsDefined() const { return false; }
void BrowserToolbarPreset::LoadNextPreset() {}
void BrowserToolbarPreset::LoadPreviousPreset() {}
void BrowserToolbarPreset::ShowPresetSelection() {}
void BrowserToolbarPreset::LoadPresetRequest(const std::string&, int) {}
std::string BrowserToolbarPreset::EllipsizedName(const std::string& name, const std::string&) const { return name; }
std::string BrowserToolbarPreset::InfoBackgroundPath(const PresetDataId&) const { return {}; }
// Needs a manager, as there is no null test here, unlike in RequireController. The caller gets a
// reference, so copy the id if it must outlast the edited preset.
const PresetDataId& BrowserToolbarPreset::GetToolbarCurrentPreset() { return mPresetManager->GetEditedPreset().id; }
void BrowserToolbarPreset::UpdateAfterChildrenLoading() {}
void BrowserToolbarPreset::InitAfterAllGUILoaded() {}
bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key) { return SmartComponent::keyPressed(key); }
void BrowserToolbarPreset::onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) {}
void BrowserToolbarPreset::OnPresetListChanged() {}
void BrowserToolbarPreset::OnCurrentPresetChanged() {}
void BrowserToolbarPreset::OnPresetLoadEnded() {}
void BrowserToolbarPreset::OnPresetStateChanged(const PresetDataId&, std::int32_t, std::int32_t) {}
void BrowserToolbarPreset::PopupSaveOk(const PresetDataId&, bool) {}
void BrowserToolbarPreset::PopupSaveClosed() {}
void BrowserToolbarPreset::timerCallback(int) {}
void BrowserToolbarPreset::Init(DeclarativeUI::SShared& shared) { PopupsHelper::Init(shared); }
void BrowserToolbarPreset::SetLikeState(bool) {}
bool BrowserToolbarPreset::IsPopupShowing(int) const { return false; }
void BrowserToolbarPreset::ShowPopupMessage(int, const std::string&) {}
void BrowserToolbarPreset::UpdateInfoBackground(const PresetDataId&) {}
void BrowserToolbarPreset::SetPresetButtonText(const std::string&, const std::string&, bool) {}
void BrowserToolbarPreset::RegisterSignalsAndSlots() {}
void BrowserToolbarPreset::BindChildren() {}
void BrowserToolbarPreset::ScanBackgroundFolders() {}

} // namespace Corvane::JuceCorvaneLib
