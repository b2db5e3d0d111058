#include "jucecorvanelib/src/sounddesign/window/ComboBoxSoundDesigner.h"

#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"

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
    clear(juce::dontSendNotification);
    std::vector<std::string> names;
    if (mController != nullptr)
        RunHandlerGuarded(*mController, [&] { names = mController->GetPackNames(); });
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            addItem(juce::String::fromUTF8(names[i].c_str()), static_cast<int>(i) + 1);
    addSeparator();
    const int n = static_cast<int>(names.size());
    addItem(kFullResultList, n + 1);
    addItem(kFromSelection, n + 2);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
