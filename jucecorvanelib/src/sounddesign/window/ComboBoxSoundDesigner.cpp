#include "jucecorvanelib/src/sounddesign/window/ComboBoxSoundDesigner.h"

#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

ComboBoxSoundDesigner::ComboBoxSoundDesigner(const juce::String& name, SoundDesignerModeController* controller)
    : juce::ComboBox(name), mController(controller)
{
}

void ComboBoxSoundDesigner::mouseDown(const juce::MouseEvent&)
{
    RefreshPackItems();
    showPopup();
}

void ComboBoxSoundDesigner::RefreshPackItems()
{
    std::vector<std::string> names;
    if (mController != nullptr)
        RunHandlerGuarded(*mController, [&] { names = mController->GetPackNames(); });
    FillPackItems(*this, names);
}

void ComboBoxSoundDesigner::FillPackItems(juce::ComboBox& box, const std::vector<std::string>& packNames)
{
    box.clear(juce::dontSendNotification);
    for (std::size_t i = 0; i < packNames.size(); ++i)
        if (!packNames[i].empty())
            box.addItem(Utf8ToJuce(packNames[i]), static_cast<int>(i) + 1);
    box.addSeparator();
    const int n = static_cast<int>(packNames.size());
    box.addItem(kFullResultList, n + 1);
    box.addItem(kFromSelection, n + 2);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
