// Starts a library controller on a shared database as a plug-in process would, with the
// population in the background. Prints "populated" when this process filled the database (it
// then moves "UpdateCounter", as an edit would), or "skipped" and then "refreshed" once the
// other process's counter change reached its lists.
// Usage: presetbrowser_library_starter <database>. Exit code 0 when it ended one of the two ways.
#include <chrono>
#include <cstdio>
#include <thread>

#include "BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"

namespace
{
using namespace Corvane::JuceCorvaneLib;

class CountingController : public PresetLibraryController
{
public:
    using PresetLibraryController::PresetLibraryController;
    void UpdateSmartFilledControllers(bool refilter) override
    {
        ++refills;
        PresetLibraryController::UpdateSmartFilledControllers(refilter);
    }
    int refills = 0;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    try
    {
        juce::MessageManager::getInstance();
        Testing::RecordingPresetManager manager;
        CountingController controller(argv[1], &manager, {});
        controller.Init(true);
        if (controller.HasPopulationTask())
        {
            controller.WaitForPopulation();
            controller.OnPopulationFinished();
            // Later than the other process's next poll, which takes note of the finished population.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            controller.GetIndex().IncrementUpdateCounter();
            std::printf("populated\n");
            return 0;
        }
        std::printf("skipped\n");
        std::fflush(stdout);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            controller.timerCallback(0);
            if (controller.refills > 0)
            {
                std::printf("refreshed\n");
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 1;
    }
    catch (...)
    {
        return 4;
    }
}
