#pragma once

// How a page hands a job to the controller: the job's name and the inputs copied from the
// controls at click time travel with it, so the job never reads a control.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

struct JobRequest
{
    std::string name;                ///< the controller operation, e.g. "ChangeAffix"
    std::vector<std::string> inputs; ///< its arguments as texts, in order
    std::function<void()> run;       ///< calls the operation with the copied inputs
    bool background = true;
};

class JobStarter
{
public:
    explicit JobStarter(SoundDesignerModeController* controller) : mJobController(controller) {}
    virtual ~JobStarter() = default;

    /// Hands the job to the controller's task runner.
    virtual void StartJob(JobRequest request)
    {
        if (mJobController != nullptr)
            mJobController->RunTask(std::move(request.run), request.background);
    }

private:
    SoundDesignerModeController* mJobController;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
