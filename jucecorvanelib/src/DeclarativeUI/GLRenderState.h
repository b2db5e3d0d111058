#pragma once

// The render state a view tree shares: its root, the OpenGL context and the shader programs by
// name (GLShaderPrograms), the transform, viewport and scissor stacks of the frame being
// rendered, the offscreen image of frame-buffer read-backs, scales and the dirty flag. The root
// view creates and owns it; elements keep a pointer. The stacks and programs are used on the
// OpenGL thread only.

#include "jucecorvanelib/src/graphics/GLShaderPrograms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace juce
{
class OpenGLRenderer;
class OpenGLTexture;
} // namespace juce

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

struct GLRenderState : GLShaderPrograms
{
    GLRenderState();
    ~GLRenderState();
    GLRenderState(const GLRenderState&) = delete;
    GLRenderState& operator=(const GLRenderState&) = delete;

    /// Pushes a viewport and its scissor rectangle (the intersection with the scissor below);
    /// `r` becomes the scaled rectangle: the smallest integer one containing r x pixel scale.
    void PushViewport(juce::Rectangle<int>& r);
    /// Removes the top viewport and scissor rectangle.
    void PopViewport();
    /// Sets the OpenGL scissor and viewport to the tops of the stacks.
    void ApplyViewport() const;
    /// The scissor rectangle on top of the stack (empty when there is none).
    juce::Rectangle<int> CurrentClip() const { return mClipStack.empty() ? juce::Rectangle<int>() : mClipStack.back(); }
    /// Current transform = current transform followed by t.
    void ApplyTransform(const juce::AffineTransform& t) { mCurrentTransform = mCurrentTransform.followedBy(t); }
    /// Keeps the offscreen image large enough for the root component (released while not dirty).
    void UpdateOffscreenImage();
    /// Reads the frame buffer into the offscreen image (BGRA rows, bottom row first).
    void ReadFramebuffer();

    /// While one exists the walk on the OpenGL thread does not wait for the message thread:
    /// hold one on the message thread around a blocking call into the OpenGL thread, and for
    /// good before detaching the context.
    class ScopedMessageThreadWait
    {
    public:
        explicit ScopedMessageThreadWait(GLRenderState& state);
        ~ScopedMessageThreadWait();
        ScopedMessageThreadWait(const ScopedMessageThreadWait&) = delete;
        ScopedMessageThreadWait& operator=(const ScopedMessageThreadWait&) = delete;

    private:
        GLRenderState& mState;
    };
    /// Takes the message-thread lock for a walk on the OpenGL thread, unless the thread holds it
    /// already or the message thread is waiting for this thread; false: skip the frame.
    bool TryLockForWalk();
    /// Releases what TryLockForWalk took.
    void UnlockAfterWalk();
    /// How long, in ms, until the minimum frame interval since the last frame has passed; 0: now.
    int RemainingFrameIntervalMs() const noexcept;
    /// Releases every cached texture (OpenGL thread, the closing context current) and empties
    /// the cache.
    void ReleaseTextureCache();
    /// True while `component` is being captured into an image (SmartComponent::RenderToImage).
    bool IsCapturing(const juce::Component* component) const noexcept { return mCapturing.load() == component; }

    juce::Component* mRootComponent = nullptr;
    juce::AffineTransform mCurrentTransform;
    juce::Image mOffscreenImage;
    std::uint8_t* mOffscreenPixels = nullptr;
    float mElapsedTime = 0.0f;
    std::deque<juce::Rectangle<int>> mClipStack;
    std::deque<juce::Rectangle<int>> mViewportStack;
    float mDesktopScale = 1.0f; ///< the largest display scale, at least 1
    float mPixelScale = 1.0f;   ///< surface pixels per element unit
    bool mDirty = false;
    std::atomic<int> mMinFrameIntervalMs{0};     ///< 0: no minimum
    std::atomic<std::int64_t> mLastFrameNs{0}; ///< steady clock, when the last frame began
    std::atomic<bool> mRepaintDeferred{false};   ///< a repaint waits for the interval's end
    /// The root view's background drawing, rendered under a snapshot of the root; may be null.
    juce::OpenGLRenderer* mBackgroundRenderer = nullptr;
    /// Textures by name, kept for the life of the context (OpenGL thread only).
    std::map<std::string, std::unique_ptr<juce::OpenGLTexture>> mTextureCache;
    /// The component whose capture into an image is pending; null when none.
    std::atomic<const juce::Component*> mCapturing{nullptr};

private:
    juce::MessageManager::Lock mWalkLock;
    std::atomic<int> mMessageThreadWaits{0};
    bool mWalkLocked = false;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
