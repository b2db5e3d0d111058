#include "jucecorvanelib/src/PresetBrowserViews/PresetLoaderComponent.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

std::int32_t PresetLoaderComponent::ModeFromText(const std::string& text)
{
    if (text == "single")
        return 0;
    if (text == "multi")
        return 1;
    return 2;
}

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager* presetManager,
                                             std::int32_t mode, bool displayMultiChild)
    : SmartComponent(name), mPresetManager(presetManager), mPopupMenu(presetManager, mode, displayMultiChild)
{
    RegisterSignal("PresetLoader_OpenPopup", &mOpenPopupSignal);
    RegisterSignal("CurrentPresetNameHovered", &mHoveredNameSignal);
    SetClickOnMouseDown(true);
}

PresetLoaderComponent::~PresetLoaderComponent() = default;

PresetLoaderComponent* PresetLoaderComponent::Create(const XmlNode* element, const std::string& name,
                                                     IPresetManager* presetManager)
{
    const std::int32_t mode = ModeFromText(std::string(AttributeText(FindXmlAttribute(element, "mode"))));
    bool displayMultiChild = true;
    if (const XmlAttribute* attribute = FindXmlAttribute(element, "display-multi-child"))
        displayMultiChild = GetBoolAttribute(attribute, name);
    auto loader = std::make_unique<PresetLoaderComponent>(name, presetManager, mode, displayMultiChild);
    if (const XmlAttribute* attribute = FindXmlAttribute(element, "display-preset-name"))
        loader->mDisplayPresetName = GetBoolAttribute(attribute, name);
    return loader.release();
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent&)
{
    const PresetMenuEntry& current = mPopupMenu.mCurrent;
    std::string text = current.id.name;
    if (current.id.mode == 1)
        text += " " + GetSlotName(current.part, static_cast<std::uint32_t>(current.id.instrumentId)).displayName;
    mHoveredNameSignal(text);
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent&)
{
    mHoveredNameSignal(std::string());
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    const std::string name = getName().toStdString();
    mOpenPopupSignal(name);
    SmartComponent::mouseDown(event);
    // Without a browser controller the menu cannot be built: logged, the choice stays.
    RunGuarded(name, [&] {
        mPopupMenu.ShowPopupMenu(PresetPopupMenu::kByPack, true, this, [this, name](int result) {
            if (result > 0)
                RunGuarded(name, [&] { SetSelectedPreset(mPopupMenu.mCurrent, true); });
        });
    });
}

void PresetLoaderComponent::SetSelectedPreset(const PresetMenuEntry& entry, bool notify)
{
    const PresetDataId id = entry.id;
    mPopupMenu.mCurrent.id = id;
    if (mDisplayPresetName)
        SetText(id.name);
    repaint();
    if (notify)
        EmitComponentChanged(getName().toStdString());
}

void PresetLoaderComponent::RefreshModifiedMarker()
{
    if (mDisplayPresetName && mPresetManager != nullptr)
    {
        const std::string marker = mPresetManager->GetModifiedMarker();
        const std::string text = GetText();
        if (text.empty())
            SetText(mPopupMenu.mCurrent.id.name + marker);
        else if (text.substr(text.size() - 1) != marker)
            SetText(text + marker);
    }
    repaint();
}

void PresetLoaderComponent::enablementChanged()
{
    Foreground().SetColour(isEnabled() ? juce::Colour(0x00FFFFFFu) : GetDisabledColour());
    SmartComponent::enablementChanged();
}

} // namespace Corvane::JuceCorvaneLib
