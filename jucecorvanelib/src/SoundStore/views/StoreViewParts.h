#pragma once

// What the store views share: their store controller, and their text parts (any component whose
// drawable carries a text).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The preset manager's browser controller when it is a store; null otherwise.
inline SoundStoreController* StoreControllerOf(const IPresetManager* presetManager)
{
    return presetManager != nullptr ? dynamic_cast<SoundStoreController*>(presetManager->FindPresetBrowserController())
                                    : nullptr;
}

/// Sets the text of a part and repaints it; nothing for an absent part.
inline void SetStorePartText(DeclarativeUI::SmartComponent* part, const std::string& text)
{
    if (part == nullptr)
        return;
    part->SetText(text);
    part->repaint();
}

} // namespace Corvane::JuceCorvaneLib
