#pragma once

// A container whose content can be shown motion-blurred while it slides: the first blurred frame
// captures the content into an image (at the next snapshot pass) and hides the children; the
// OpenGL pass then draws that image through a Gaussian along x ("common/BlurX"), y
// ("common/BlurY") or both (x into an intermediate frame buffer, then y). Without blur it is a
// plain container. State changes on the message thread; the OpenGL pass reads it under the
// walk's message-thread lock.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class BlurableComponent : public DeclarativeUI::SmartComponent
{
public:
    enum BlurMode : int
    {
        kNoBlur = 0,
        kHorizontal = 1,
        kVertical = 2,
        kBoth = 3
    };

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;

    /// The slide's blur: size = 0.04 x strength x the width (horizontal) or height (vertical).
    void SetBlur(float strength, bool horizontal);
    /// The blur in that mode with that size in pixels; from no blur, a capture starts and the
    /// clicks are turned off (their flags are kept for EndBlur). kNoBlur is EndBlur.
    void SetBlurMode(BlurMode mode, float size);
    /// Back to no blur: the saved click flags come back and every declared child is shown.
    void EndBlur();

    BlurMode GetBlurMode() const noexcept { return mMode; }
    float GetBlurSize() const noexcept { return mSize; }
    bool IsCapturePending() const noexcept { return mCapturePending; }
    const juce::Image& GetCapturedImage() const noexcept { return mCaptured; }

    /// A pending capture renders the element into the captured image and hides the children.
    void UpdateSnapshots() override;
    /// The blurred captured image; nothing while a capture is pending, without blur or render state.
    void RenderOpenGL() override;
    /// Releases the textures of the closing context, then tells the children.
    void OpenGLContextClosing() override;
    /// Its own flag without declared children; with children, whether one of them needs OpenGL.
    bool NeedsOpenGLRepaintRecursive() const override;
    /// Nothing while the blurred image stands for the content (the component layer would hide it).
    void DrawComponent(juce::Graphics& g) override;

    static constexpr const char* kBlurXProgram = "common/BlurX";
    static constexpr const char* kBlurYProgram = "common/BlurY";

private:
    bool ShowsBlurredImage() const noexcept { return mMode != kNoBlur && !mCapturePending && mCaptured.isValid(); }
    /// Frees the OpenGL objects where their context is current; elsewhere they go with it.
    void ReleaseTextures();

    BlurMode mMode = kNoBlur;
    float mSize = 0.0f;
    bool mCapturePending = false;
    juce::Image mCaptured;
    // OpenGL objects, made and used on the OpenGL thread.
    std::unique_ptr<juce::OpenGLTexture> mSourceTexture;
    bool mTextureReady = false;
    std::unique_ptr<juce::OpenGLFrameBuffer> mIntermediate;
    juce::OpenGLContext* mTextureContext = nullptr;
    bool mSavedInterceptsClicks = true;
    bool mSavedChildClicks = true;
};

} // namespace Corvane::JuceCorvaneLib
