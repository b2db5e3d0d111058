#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"

#include <juce_opengl/juce_opengl.h>

#include <chrono>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

GLRenderState::GLRenderState() = default;
GLRenderState::~GLRenderState() = default;

void GLRenderState::ReleaseTextureCache()
{
    for (auto& [name, texture] : mTextureCache)
        if (texture != nullptr)
            texture->release();
    mTextureCache.clear();
}

void GLRenderState::PushViewport(juce::Rectangle<int>& r)
{
    r = r.toFloat().transformedBy(juce::AffineTransform::scale(mPixelScale)).getSmallestIntegerContainer();
    mViewportStack.push_back(r);
    juce::Rectangle<int> clip = r;
    if (!mClipStack.empty())
    {
        clip = r.getIntersection(mClipStack.back());
        if (clip.isEmpty())
            clip = {};
    }
    mClipStack.push_back(clip);
}

void GLRenderState::PopViewport()
{
    if (!mViewportStack.empty())
        mViewportStack.pop_back();
    if (!mClipStack.empty())
        mClipStack.pop_back();
}

void GLRenderState::ApplyViewport() const
{
    using namespace juce::gl;
    if (mViewportStack.empty() || mClipStack.empty())
        return;
    const juce::Rectangle<int>& clip = mClipStack.back();
    const juce::Rectangle<int>& view = mViewportStack.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    glViewport(view.getX(), view.getY(), view.getWidth(), view.getHeight());
}

void GLRenderState::UpdateOffscreenImage()
{
    if (!mDirty)
    {
        mOffscreenImage = {};
        mOffscreenPixels = nullptr;
        return;
    }
    if (mRootComponent == nullptr || mRootComponent->getWidth() <= 0 || mRootComponent->getHeight() <= 0)
        return;
    const juce::Rectangle<int> needed = mRootComponent->getLocalBounds()
                                            .toFloat()
                                            .transformedBy(juce::AffineTransform::scale(mPixelScale))
                                            .getSmallestIntegerContainer();
    if (mOffscreenImage.isValid() && mOffscreenImage.getWidth() >= needed.getWidth() &&
        mOffscreenImage.getHeight() >= needed.getHeight())
        return;
    mOffscreenImage = juce::Image(juce::Image::ARGB, needed.getWidth(), needed.getHeight(), true,
                                  juce::SoftwareImageType());
    juce::Image::BitmapData data(mOffscreenImage, juce::Image::BitmapData::readWrite);
    mOffscreenPixels = data.data;
}

void GLRenderState::ReadFramebuffer()
{
    using namespace juce::gl;
    if (!mOffscreenImage.isValid() || mOffscreenPixels == nullptr)
        return;
    mOffscreenImage.clear(mOffscreenImage.getBounds());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, mOffscreenImage.getWidth(), mOffscreenImage.getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 mOffscreenPixels);
}

GLRenderState::ScopedMessageThreadWait::ScopedMessageThreadWait(GLRenderState& state) : mState(state)
{
    ++mState.mMessageThreadWaits;
    // A walk already waiting for the message thread gives up (its frame is retriggered).
    mState.mWalkLock.abort();
}

GLRenderState::ScopedMessageThreadWait::~ScopedMessageThreadWait()
{
    --mState.mMessageThreadWaits;
}

int GLRenderState::RemainingFrameIntervalMs() const noexcept
{
    const int interval = mMinFrameIntervalMs.load();
    if (interval <= 0)
        return 0;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const std::int64_t remaining = static_cast<std::int64_t>(interval) * 1000000 - (now - mLastFrameNs.load());
    return remaining > 0 ? static_cast<int>((remaining + 999999) / 1000000) : 0;
}

bool GLRenderState::TryLockForWalk()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return false;
    if (mm->currentThreadHasLockedMessageManager())
        return true;
    if (mMessageThreadWaits.load() > 0)
        return false;
    if (!mWalkLock.tryEnter())
        return false;
    mWalkLocked = true;
    return true;
}

void GLRenderState::UnlockAfterWalk()
{
    if (!mWalkLocked)
        return;
    mWalkLocked = false;
    mWalkLock.exit();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
