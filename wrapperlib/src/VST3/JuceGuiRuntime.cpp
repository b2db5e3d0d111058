#include "wrapperlib/src/VST3/JuceGuiRuntime.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "platform/vst3/MessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Corvane::WrapperLib
{
namespace
{
using JuceCorvaneLib::ALookAndFeel;
using JuceCorvaneLib::CorvaneImageManager;

struct Owners
{
    std::mutex mutex; // the owners' entry points hold the message lock; tests call from threads too
    std::vector<const void*> list;
};

Owners& GetOwners()
{
    static Owners owners;
    return owners;
}

/// The look and feel and the desktop need JUCE's GUI runtime (its message manager).
bool GuiRuntimeExists() noexcept
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

void InstallSharedLookAndFeel()
{
    if (!GuiRuntimeExists())
        return;
    ALookAndFeel& lookAndFeel = ALookAndFeel::GetInstance();
    juce::Desktop::getInstance().setDefaultLookAndFeel(&lookAndFeel);
}

/// Answers every alert box still open as dismissed and takes it off the screen: one
/// left on the desktop would be laid out again by the swap of the default look and feel, and
/// would outlive the module. The answer is 0, the Escape button's; the owner (the modal manager,
/// or a modal loop) deletes the box.
void CloseAlertWindows()
{
    if (!GuiRuntimeExists())
        return;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int index = desktop.getNumComponents(); --index >= 0;)
    {
        auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(index));
        if (alert == nullptr)
            continue;
        CLog::GetInstance().Log("gui", CLog::kWarning, "Closing the alert box left open: ", alert->getName().toStdString());
        if (alert->isCurrentlyModal(false))
            alert->exitModalState(0);
        alert->setVisible(false);
        alert->removeFromDesktop();
    }
}

void ReleaseSharedSingletons()
{
    CloseAlertWindows();
    // JUCE's own default comes back first: deleting a look and feel still in use asserts.
    if (GuiRuntimeExists() && ALookAndFeel::IsCreated() && &juce::Desktop::getInstance().getDefaultLookAndFeel() == &ALookAndFeel::GetInstance())
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    ALookAndFeel::DestroyInstance();
    CorvaneImageManager::DestroyInstance();
}
} // namespace

void InitialiseJuceGui(const void* owner)
{
    // The desktop is the message thread's: a host thread works on it under the lock, taken
    // before the owners' mutex as every entry point does.
    const platform::vst3::HostCallLock hostLock;
    Owners& owners = GetOwners();
    const std::lock_guard<std::mutex> lock(owners.mutex);
    if (!owners.list.empty())
        CLog::GetInstance().Log("gui", CLog::kError, "JUCE already initialized, ", owners.list.size(), " running.");
    else
    {
        CLog::GetInstance().Log("gui", CLog::kNotice, "JUCE INITIALIZE GUI");
        InstallSharedLookAndFeel();
    }
    owners.list.push_back(owner);
}

void ShutdownJuceGui(const void* owner)
{
    const platform::vst3::HostCallLock hostLock;
    Owners& owners = GetOwners();
    const std::lock_guard<std::mutex> lock(owners.mutex);
    const auto found = std::find(owners.list.begin(), owners.list.end(), owner);
    if (found != owners.list.end())
        owners.list.erase(found);
    if (!owners.list.empty())
    {
        CLog::GetInstance().Log("gui", CLog::kError, "JUCE shutdowned asked, still ", owners.list.size(), " running.");
        return;
    }
    CLog::GetInstance().Log("gui", CLog::kNotice, "JUCE SHUTDOWN GUI ", owners.list.size(), " instance");
    ReleaseSharedSingletons();
}

int GetJuceGuiUserCount()
{
    Owners& owners = GetOwners();
    const std::lock_guard<std::mutex> lock(owners.mutex);
    return static_cast<int>(owners.list.size());
}

} // namespace Corvane::WrapperLib
