// In a window of a virtual display, under an OpenGL context that is not attached: each colour and
// show/hide slot of the spectrum asks the render state for a new frame, seen by the frame
// limiter's deferral (no OpenGL needed); a slot call refused for its index asks for none.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

/// The spectrum fixture's GUI, made inside a case once the display runs.
struct SlotGui final : SpectrumGui
{
    using SpectrumGui::Build;
    using SpectrumGui::Find;
    using SpectrumGui::mRoot;
    using SpectrumGui::Named;
    void TestBody() override {}
};

TEST(SpectrumSlotFrames, EachColourAndShowSlotAsksForAnOpenGLFrame)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    auto gui = std::make_unique<SlotGui>();
    ASSERT_EQ(gui->Build("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"150\">" + SlotGui::Named(kStream1, "a") +
                         SlotGui::Named(kStream2, "b") + "</spectrum>"),
              "");
    Spectrum& spectrum = gui->Find<Spectrum>("s");
    juce::Component window("window");
    window.setBounds(0, 0, 400, 300);
    window.addAndMakeVisible(gui->mRoot);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return spectrum.isShowing(); }));

    juce::OpenGLContext context;
    DeclarativeUI::GLRenderState state;
    state.mRootComponent = &gui->mRoot;
    state.mContext = &context;
    gui->mRoot.SetRenderState(&state);

    struct Case
    {
        const char* slot;
        std::function<void()> call;
        bool asks;
    };
    const Case cases[] = {
        {"SetSpectrumColorForIndex, index 3", [&] { spectrum.SetSpectrumColourForIndex("FF00FF00", 3); }, false},
        {"SetSpectrumColor", [&] { spectrum.SetSpectrumColour("FF00FF00"); }, true},
        {"SetSpectrumColorForIndex", [&] { spectrum.SetSpectrumColourForIndex("FF00FF00", 2); }, true},
        {"SetSpectrumOutlineColorForIndex", [&] { spectrum.SetSpectrumOutlineColourForIndex("FF00FF00", 1); }, true},
        {"DisplaySpectrum hide", [&] { spectrum.DisplaySpectrum(2, 0); }, true},
        {"DisplaySpectrum show", [&] { spectrum.DisplaySpectrum(2, 1); }, true},
    };
    for (const Case& c : cases)
    {
        // A frame has just begun under a two-second limit: a request waits for its end (long
        // enough that no stall of a loaded machine ends it before the call).
        state.mMinFrameIntervalMs.store(2000);
        state.mLastFrameNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
        state.mRepaintDeferred.store(false);
        c.call();
        EXPECT_EQ(state.mRepaintDeferred.load(), c.asks) << c.slot;
    }
    // The deferred requests come when the interval ends (the last case's one last); nothing is
    // left waiting.
    for (int i = 0; i < 2000 && state.mRepaintDeferred.load(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(state.mRepaintDeferred.load());
    gui->mRoot.SetRenderState(nullptr);
    state.mContext = nullptr;
    window.removeChildComponent(&gui->mRoot);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
