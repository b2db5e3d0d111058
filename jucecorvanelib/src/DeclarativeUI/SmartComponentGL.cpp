// The OpenGL side of SmartComponent: the rendering walk run on the OpenGL thread, the context
// notifications and the snapshots that merge software painting with the OpenGL layer.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
/// Depth of the walk on this thread: the outermost call takes the message-thread lock.
thread_local int tWalkDepth = 0;

/// The child elements a walk visits, in child order, looking through a clip-children host.
std::vector<SmartComponent*> WalkedChildren(const juce::Component& element, const juce::Component* host)
{
    std::vector<SmartComponent*> out;
    for (juce::Component* child : element.getChildren())
    {
        if (child == host)
        {
            for (juce::Component* hosted : host->getChildren())
                if (auto* smart = dynamic_cast<SmartComponent*>(hosted))
                    out.push_back(smart);
        }
        else if (auto* smart = dynamic_cast<SmartComponent*>(child))
            out.push_back(smart);
    }
    return out;
}

void EnableLayerBlending()
{
    using namespace juce::gl;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

/// Clears the OpenGL layer inside the current scissor and resets the projection for a drawing.
void BeginLayer()
{
    using namespace juce::gl;
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    EnableLayerBlending();
}

void EndLayer()
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

/// Draws the bottom-up read-back into `g`, turned upright, clipped to the target's clip bounds.
void DrawReadBack(juce::Graphics& g, const juce::Image& readBack)
{
    const juce::Rectangle<int> clip = g.getClipBounds().withTop(std::max(0, g.getClipBounds().getY()));
    const juce::Rectangle<int> part = clip.getIntersection(readBack.getBounds());
    if (part.isEmpty())
        return;
    g.drawImageTransformed(readBack.getClippedImage(part),
                           juce::AffineTransform::scale(1.0f, -1.0f).translated(0.0f, static_cast<float>(clip.getHeight())));
}
} // namespace

void SmartComponent::RenderOpenGLChildren(juce::Point<int> origin)
{
    using namespace juce::gl;
    GLRenderState* state = GetRenderState();
    if (state == nullptr)
        return;

    // The message thread changes bounds, transforms and children: the walk holds its lock, and
    // a frame that cannot have it is skipped and asked for again.
    if (tWalkDepth == 0 && !state->TryLockForWalk())
    {
        if (state->mContext != nullptr)
            state->mContext->triggerRepaint();
        return;
    }
    struct Depth
    {
        GLRenderState& state;
        explicit Depth(GLRenderState& s) : state(s) { ++tWalkDepth; }
        ~Depth()
        {
            if (--tWalkDepth == 0)
                state.UnlockAfterWalk();
        }
    } depth(*state);

    const SmartComponent* parent = FindParentSmartComponent();
    mAncestorShowsSnapshot = parent != nullptr && parent->IsSnapshotShown();
    if (mShowSnapshot || mAncestorShowsSnapshot)
        return;

    if (NeedsOpenGLRepaint())
        RenderOpenGL();

    const std::vector<SmartComponent*> children = WalkedChildren(*this, mClipHost.get());
    if (state->mRootComponent == nullptr)
    {
        for (SmartComponent* child : children)
            if (child->isVisible())
                child->RenderOpenGLChildren(origin + child->getPosition());
        return;
    }

    const int rootHeight = state->mRootComponent->getHeight();
    for (SmartComponent* child : children)
    {
        if (!child->isVisible())
            continue;
        juce::Rectangle<float> b = child->getBounds().toFloat();
        if (child->isTransformed())
            b = b.transformedBy(child->getTransform());
        const juce::Rectangle<float> f = b.transformedBy(state->mCurrentTransform);
        const int x = juce::roundToInt(f.getX());
        const int y = juce::roundToInt(f.getY());
        const int w = juce::roundToInt(f.getWidth());
        const int h = juce::roundToInt(f.getHeight());

        juce::Rectangle<int> viewport(x + origin.x, rootHeight - (y + origin.y) - h, w, h);
        state->PushViewport(viewport);
        const juce::Point<int> childOrigin(x + origin.x, y + origin.y);

        juce::AffineTransform t = child->getTransform();
        const bool transformed = !t.isIdentity();
        const bool rotated = transformed && child->GetRotation() != 0.0f;
        if (transformed)
        {
            // The viewport already places the child: only its rotation (about the viewport's
            // centre, which is the rotated child's centre) is left to the model-view matrix.
            t = juce::AffineTransform(t.mat00, t.mat01, 0.0f, t.mat10, t.mat11, 0.0f);
            if (rotated)
            {
                const float vw = static_cast<float>(viewport.getWidth());
                const float vh = static_cast<float>(viewport.getHeight());
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glTranslatef(vw / 2.0f, vh / 2.0f, 0.0f);
                glRotatef(-child->GetRotation(), 0.0f, 0.0f, 1.0f);
                glTranslatef(-vw / 2.0f, -vh / 2.0f, 0.0f);
            }
            state->ApplyTransform(t);
        }

        const juce::Rectangle<int> clip = state->CurrentClip();
        if (clip.getWidth() > 0 && clip.getHeight() > 0)
        {
            if (child->NeedsOpenGLRepaint())
            {
                state->ApplyViewport();
                glEnable(GL_LINE_SMOOTH);
                glMatrixMode(GL_PROJECTION);
                EnableLayerBlending();
                glLoadIdentity();
            }
            child->RenderOpenGLChildren(childOrigin);
        }

        if (transformed)
        {
            if (rotated)
            {
                glMatrixMode(GL_MODELVIEW);
                glPopMatrix();
            }
            state->ApplyTransform(t.inverted());
        }
        state->PopViewport();
        if (child->NeedsOpenGLRepaint())
            state->ApplyViewport();
    }

    if (mOpenGLOverlayColour.getAlpha() != 0)
    {
        const float W = static_cast<float>(getWidth());
        const float H = static_cast<float>(getHeight());
        state->ApplyViewport();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, W, 0.0, H, -1.0, 1.0);
        EnableLayerBlending();
        const juce::Colour overlay = mOpenGLOverlayColour;
        glColor4f(overlay.getFloatRed(), overlay.getFloatGreen(), overlay.getFloatBlue(), overlay.getFloatAlpha());
        glRectf(0.0f, 0.0f, W, H);
        glPopMatrix();
    }
}

void SmartComponent::NewOpenGLContextCreated()
{
    for (SmartComponent* child : WalkedChildren(*this, mClipHost.get()))
        child->NewOpenGLContextCreated();
}

void SmartComponent::OpenGLContextClosing()
{
    for (SmartComponent* child : WalkedChildren(*this, mClipHost.get()))
        child->OpenGLContextClosing();
}

bool SmartComponent::NeedsOpenGLRepaintRecursive() const
{
    if (NeedsOpenGLRepaint())
        return true;
    return std::any_of(mChildren.begin(), mChildren.end(), [](const ChildRecord& record) {
        return record.component && record.component->isVisible() && record.component->NeedsOpenGLRepaintRecursive();
    });
}

void SmartComponent::AttachToParentRenderState()
{
    if (const SmartComponent* parent = FindParentSmartComponent())
        if (GLRenderState* state = parent->GetRenderState())
            mRenderState = state;
    MarkOpenGLDirty();
}

void SmartComponent::MarkOpenGLDirty()
{
    if (GLRenderState* state = GetRenderState())
        state->mDirty = state->mDirty || NeedsOpenGLRepaint();
}

void SmartComponent::TriggerOpenGLRepaint()
{
    GLRenderState* state = GetRenderState();
    if (state == nullptr || state->mContext == nullptr || !isShowing())
        return;
    const int wait = state->RemainingFrameIntervalMs();
    if (wait == 0 || state->mRootComponent == nullptr)
    {
        state->mContext->triggerRepaint();
        return;
    }
    // Inside the frame limiter's interval: one repaint waits for its end, none is lost.
    if (state->mRepaintDeferred.exchange(true))
        return;
    // The root asks for it: it lives as long as the render state.
    juce::Component::SafePointer<juce::Component> root(state->mRootComponent);
    juce::Timer::callAfterDelay(wait, [root] {
        auto* smart = dynamic_cast<SmartComponent*>(root.getComponent());
        if (smart == nullptr)
            return;
        if (GLRenderState* later = smart->GetRenderState())
        {
            later->mRepaintDeferred.store(false);
            smart->TriggerOpenGLRepaint();
        }
    });
}

juce::Image SmartComponent::RenderToImage()
{
    GLRenderState* state = GetRenderState();
    // The root view's own frame pass and background wait while the capture is pending.
    struct CaptureMark
    {
        GLRenderState* state;
        const juce::Component* previous;
        ~CaptureMark()
        {
            if (state != nullptr)
                state->mCapturing.store(previous);
        }
    } mark{state, state != nullptr ? state->mCapturing.exchange(this) : nullptr};
    if (state == nullptr || state->mContext == nullptr)
        return createComponentSnapshot(getLocalBounds());

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (display == nullptr)
        return {};
    const float scale = static_cast<float>(display->scale);
    const juce::Image snapshot = createComponentSnapshot(getLocalBounds(), true, scale);
    juce::Image target(juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true, juce::SoftwareImageType());

    // The OpenGL part runs on the OpenGL thread (the context is never made current elsewhere),
    // while this thread waits and holds the tree still; the merge happens here.
    juce::Image background;
    juce::Image layer;
    const bool ownLayer = state->mDirty && NeedsOpenGLRepaintRecursive();
    const bool withBackground = ownLayer && state->mRootComponent == this && state->mBackgroundRenderer != nullptr;
    auto renderLayers = [&](juce::OpenGLContext&) {
        ++tWalkDepth;
        juce::Rectangle<int> area = getLocalBounds();
        state->PushViewport(area);
        state->ApplyViewport();
        state->UpdateOffscreenImage();
        if (withBackground)
        {
            BeginLayer();
            state->mBackgroundRenderer->renderOpenGL();
            EndLayer();
            state->ReadFramebuffer();
            background = state->mOffscreenImage.createCopy();
        }
        if (ownLayer)
        {
            BeginLayer();
            if (isVisible())
            {
                const int rootHeight = state->mRootComponent != nullptr ? state->mRootComponent->getHeight() : getHeight();
                RenderOpenGLChildren({0, std::max(0, rootHeight - getHeight())});
            }
            EndLayer();
            state->ReadFramebuffer();
            layer = state->mOffscreenImage.createCopy();
        }
        state->PopViewport();
        --tWalkDepth;
    };
    if (ownLayer || withBackground)
    {
        if (juce::OpenGLContext::getCurrentContext() == state->mContext)
            renderLayers(*state->mContext);
        else if (state->mContext->isAttached())
        {
            GLRenderState::ScopedMessageThreadWait wait(*state);
            state->mContext->executeOnGLThread(renderLayers, true);
        }
    }

    juce::Graphics g(target);
    if (background.isValid())
        DrawReadBack(g, background);
    g.drawImageAt(snapshot, 0, 0);
    if (layer.isValid())
        DrawReadBack(g, layer);
    return target;
}

void SmartComponent::UpdateSnapshots()
{
    if (mShowSnapshot && mSnapshotRequested)
    {
        mShowSnapshot = false; // the capture paints the element normally
        mCachedSnapshot = RenderToImage();
        mShowSnapshot = true;
        mSnapshotRequested = false;
        return;
    }
    CompatComponent::UpdateSnapshots();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
