// The editor tasks a controller queues while no editor exists, when the preset browser they
// need is missing.

#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <stdexcept>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

using EditorTasksTest = HostedTest;

// The product's tree has no GUI description, so the controller makes no preset browser, and no
// controller-keyboard library, so initialize queues the missing-library notice. Without a
// browser the notice throws, and it stays queued for the next editor.
TEST_F(EditorTasksTest, TheMissingLibraryNoticeWithoutABrowserThrowsAndStaysQueued)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_NE(controller->GetPresetManager(), nullptr);
        ASSERT_EQ(controller->GetBrowserController(), nullptr);
        const size_t queued = controller->GetPendingEditorTaskCount();
        ASSERT_GE(queued, 1u);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            try
            {
                controller->RunPendingEditorTasks();
                ADD_FAILURE() << "no error without a browser";
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
            }
            EXPECT_EQ(controller->GetPendingEditorTaskCount(), queued) << "attempt " << attempt;
        }
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
// The editor's creation runs the queued tasks: the notice's error is logged as the editor's own,
// and the notice waits for the next editor.
TEST_F(EditorTasksTest, AnEditorLogsTheNoticesErrorAndKeepsItQueued)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    size_t queued = 0;
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_NE(controller->GetPresetManager(), nullptr);
        ASSERT_EQ(controller->GetBrowserController(), nullptr);
        queued = controller->GetPendingEditorTaskCount();
        ASSERT_GE(queued, 1u);
    }
    LogCapture log({"internal"});
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    EXPECT_EQ(log.CountMessage("internal", CLog::kError,
                               "exception caught when creating view :The preset Browser Controller hasn't been created yet"),
              1u);
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_EQ(controller->GetPendingEditorTaskCount(), queued);
    }
    if (view != nullptr)
        view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace

#endif
