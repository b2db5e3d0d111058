#pragma once

// Running the message loop in the display tests: until a condition holds, or for a while.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{

/// Runs the message loop until `done` holds, for at most `seconds` (room for a loaded machine,
/// where the display server and the loop run late); false when it never did.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

/// Lets the message loop run for a while, for what is posted to arrive.
inline void Settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
}

/// The open popup menu's window (menus are modal components); null when none is open.
inline juce::Component* OpenMenuWindow()
{
    juce::ModalComponentManager* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent(0) : nullptr;
}

/// At the end of its scope: closes every open menu, takes `root` off the desktop, then runs
/// `clear` (the widgets go before what they point to).
class DesktopCleanup
{
public:
    DesktopCleanup(juce::Component& root, std::function<void()> clear) : mRoot(root), mClear(std::move(clear))
    {
    }
    ~DesktopCleanup()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        mRoot.removeFromDesktop();
        if (mClear)
            mClear();
    }
    DesktopCleanup(const DesktopCleanup&) = delete;
    DesktopCleanup& operator=(const DesktopCleanup&) = delete;

private:
    juce::Component& mRoot;
    std::function<void()> mClear;
};

} // namespace Corvane::JuceCorvaneLib::test
