#pragma once

// What the editor view's tests share: a controller of the product under a host of the test's
// choice (its description declares the on-screen keyboard's notes, which the computer keyboard
// plays), and an editor view on a 300x200 root as the controller's createView ties them.

#include "helpers/controller/ControllerTestSupport.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"

#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace Corvane::WrapperLib::BaseViewTesting
{
using namespace Corvane::WrapperLib::ControllerTesting;

/// The product's tree with an empty editor document, so views build without the product's GUI.
inline void UseEmptyEditorDocument()
{
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
}

/// A controller of the product, initialised under a host named `hostName`.
class HostedController
{
public:
    /// `make` makes the controller once the editor document is in place; a controller it made
    /// without its description files gets the product's.
    explicit HostedController(std::u16string hostName, const std::function<ControllerPtr()>& make = MakeController)
        : mHost(std::move(hostName))
    {
        UseEmptyEditorDocument();
        controller = make();
        if (controller->GetDescriptionPath().empty())
            controller->FindDescriptionFiles("strikefront.so");
        EXPECT_EQ(controller->initialize(&mHost), Steinberg::kResultOk);
    }
    ~HostedController()
    {
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
    }
    /// The value of the on-screen key of a note (message lock taken).
    float KeyboardNote(int note)
    {
        const platform::vst3::HostCallLock lock;
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(
            BaseController::kProductInstrumentId, 0, "KeyboardNote" + std::to_string(note + 1));
        EXPECT_TRUE(id.has_value());
        return id ? controller->GetParamValue(*id) : -1.0f;
    }

    ControllerPtr controller;

private:
    NamedHost mHost;
};

/// The plug-in's root view without its OpenGL context (no GL thread in these tests): it counts
/// the re-attachments of its render state instead, and makes its real context only when asked.
class CountingRoot final : public DevazViewComp
{
public:
    void AttachToParentRenderState() override
    {
        ++renderAttaches;
        if (withOpenGL)
        {
            DevazViewComp::AttachToParentRenderState();
        }
    }
    int renderAttaches = 0;
    /// The root's own render-state attach runs too (a test on a display).
    bool withOpenGL = false;
};

/// An editor view (reference count 1) on a 300x200 root tied to it.
class ViewUnderTest
{
public:
    explicit ViewUnderTest(IEditorController* controller, Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder* builder = nullptr,
                           bool withRoot = true)
    {
        const platform::vst3::HostCallLock lock;
        if (withRoot)
        {
            root = std::make_unique<CountingRoot>();
            root->setSize(300, 200);
        }
        view = new DevazBaseView(controller, nullptr, builder, root.get(), true);
        if (root)
            root->SetBaseView(view);
    }
    ~ViewUnderTest()
    {
        if (root)
        {
            const platform::vst3::HostCallLock lock;
            root->SetBaseView(nullptr);
        }
        view->release(); // as a host releases it: the view takes the message lock itself
        const platform::vst3::HostCallLock lock;
        root.reset();
    }
    ViewUnderTest(const ViewUnderTest&) = delete;
    ViewUnderTest& operator=(const ViewUnderTest&) = delete;

    std::unique_ptr<CountingRoot> root;
    DevazBaseView* view = nullptr;
};

} // namespace Corvane::WrapperLib::BaseViewTesting
#endif
