#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

MenuRunner::Shower& CurrentShower()
{
    static MenuRunner::Shower shower;
    return shower;
}

} // namespace

void MenuRunner::Show(const juce::PopupMenu& menu, juce::Component& owner, Callback callback,
                      juce::PopupMenu::Options options)
{
    if (options.getTargetComponent() == nullptr)
        options = options.withTargetComponent(&owner);
    // The owner may be deleted while the menu is open (a GUI rebuild, the editor closing).
    std::function<void(int)> done = [alive = juce::Component::SafePointer<juce::Component>(&owner),
                                     callback = std::move(callback)](int itemId) {
        if (alive != nullptr && callback)
            callback(itemId);
    };
    Show(menu, std::move(done), std::move(options));
}

void MenuRunner::Show(const juce::PopupMenu& menu, Callback callback, juce::PopupMenu::Options options)
{
    std::function<void(int)> done = [callback = std::move(callback)](int itemId) {
        if (callback)
            callback(itemId);
    };
    if (const Shower& shower = CurrentShower())
        shower(menu, options, std::move(done));
    else
        juce::PopupMenu(menu).showMenuAsync(options, std::move(done));
}

MenuRunner::Shower MenuRunner::SetShower(Shower shower)
{
    return std::exchange(CurrentShower(), std::move(shower));
}

} // namespace Corvane::JuceCorvaneLib
