#pragma once

// A glow: a drawing rendered into a frame buffer, blurred along y into a second one with the
// shader program "common/ConvoBlurY", then along x onto the current target with
// "common/ConvoBlurX". Owned by an OpenGL widget; used on its OpenGL thread.

#include "jucecorvanelib/src/graphics/GLShaderPrograms.h"

#include <juce_opengl/juce_opengl.h>

#include <functional>

namespace Corvane::JuceCorvaneLib
{

class GlowRenderer
{
public:
    GlowRenderer(float sigmaFactor = 1.0f, float glowMultiplier = 1.0f)
        : mSigmaFactor(sigmaFactor), mGlowMultiplier(glowMultiplier)
    {
    }
    ~GlowRenderer() { ReleaseFrameBuffers(); }
    GlowRenderer(const GlowRenderer&) = delete;
    GlowRenderer& operator=(const GlowRenderer&) = delete;

    /// Draws what `draw` renders (in a w x h orthographic space) blurred into `area` of the
    /// current target, with the blur programs of `state`. Nothing without a state or context.
    void Render(GLShaderPrograms* state, juce::Rectangle<float> area, const std::function<void()>& draw);
    /// Frees both frame buffers (the widget calls it when its OpenGL context closes).
    void ReleaseFrameBuffers();

    void SetSigmaFactor(float factor) noexcept { mSigmaFactor = factor; }
    void SetGlowMultiplier(float multiplier) noexcept { mGlowMultiplier = multiplier; }
    /// How many frame buffers were made so far.
    int GetFrameBuffersMade() const noexcept { return mFrameBuffersMade; }

private:
    float mSigmaFactor;
    float mGlowMultiplier;
    juce::OpenGLFrameBuffer mSource;
    juce::OpenGLFrameBuffer mBlurredY;
    juce::Rectangle<float> mLastArea;
    int mFrameBuffersMade = 0;
};

} // namespace Corvane::JuceCorvaneLib
