#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

namespace Corvane::JuceCorvaneLib
{

using namespace juce::gl;

namespace
{

DeclarativeUI::SmartComponent* CreateOpenGLRenderedSmartComponent(DeclarativeUI::UIBuilder&, const XmlNode*,
                                                                 const std::string& title, bool&)
{
    return new OpenGLRenderedSmartComponent(title);
}

/// The smallest integer rectangle holding r x scale.
juce::Rectangle<int> Scaled(juce::Rectangle<int> r, float scale)
{
    return r.toFloat().transformedBy(juce::AffineTransform::scale(scale)).getSmallestIntegerContainer();
}

/// Pushes the projection, loads the identity, runs the hook and pops it again.
template <typename Hook> void WithIdentityProjection(Hook&& hook)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    hook();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace

// ---- the cached texture ----

// The frame buffer frees its OpenGL objects only with a context current; otherwise they go
// with the context.
OpenGLRenderedSmartComponent::CachedTexture::~CachedTexture() = default;

void OpenGLRenderedSmartComponent::CachedTexture::paint(juce::Graphics& g)
{
    mOwner.paintEntireComponent(g, false);
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    mDirtyArea.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
        mDirtyArea.add(mOwner.getLocalBounds());
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& area)
{
    if (area.getWidth() > 0 && area.getHeight() > 0)
        mDirtyArea.add(area);
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    if (mFrameBuffer != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        mFrameBuffer->release();
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureFrameBuffer(float scale, juce::OpenGLContext& context)
{
    if (mFrameBuffer == nullptr)
        mFrameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    const int w = static_cast<int>(static_cast<float>(mOwner.getWidth()) * scale);
    const int h = static_cast<int>(static_cast<float>(mOwner.getHeight()) * scale);
    if (mFrameBuffer->isValid() && mFrameBuffer->getWidth() == w && mFrameBuffer->getHeight() == h)
        return true;
    mFrameBuffer->release();
    if (w <= 0 || h <= 0 || !mFrameBuffer->initialise(context, w, h) || mFrameBuffer->getFrameBufferID() == 0 ||
        mFrameBuffer->getTextureID() == 0)
    {
        mFrameBuffer->release();
        return false;
    }
    invalidateAll();
    return true;
}

int OpenGLRenderedSmartComponent::CachedTexture::RenderToTexture(float scale)
{
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr || !EnsureFrameBuffer(scale, *context))
        return -1;

    if (!mDirtyArea.isEmpty())
    {
        juce::RectangleList<int> scaled;
        for (const juce::Rectangle<int>& r : mDirtyArea)
            scaled.add(Scaled(r, scale));

        const int bufferHeight = mFrameBuffer->getHeight();
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glEnable(GL_SCISSOR_TEST);
        context->extensions.glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer->getFrameBufferID());
        for (const juce::Rectangle<int>& r : scaled)
        {
            glScissor(r.getX(), bufferHeight - r.getY() - r.getHeight(), r.getWidth(), r.getHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        context->extensions.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

        {
            std::unique_ptr<juce::LowLevelGraphicsContext> glContext = juce::createOpenGLGraphicsContext(
                *context, mFrameBuffer->getFrameBufferID(), mFrameBuffer->getWidth(), bufferHeight);
            juce::Graphics g(*glContext);
            g.reduceClipRegion(scaled);
            g.addTransform(juce::AffineTransform::scale(scale));
            mOwner.paintEntireComponent(g, false);
        }
        // The graphics context leaves its own programs and bindings behind.
        context->extensions.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        mDirtyArea.clear();
    }
    return static_cast<int>(mFrameBuffer->getTextureID());
}

// ---- the component ----

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    mCachedTexture = nullptr; // the component deletes its cached image
}

void OpenGLRenderedSmartComponent::SetCachedTexture(juce::CachedComponentImage* texture)
{
    if (texture != getCachedComponentImage())
        setCachedComponentImage(texture); // deletes the previous one
    mCachedTexture = dynamic_cast<CachedTexture*>(texture);
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

void OpenGLRenderedSmartComponent::OnMessageThread(std::function<void()> install)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;
    if (mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager())
        install();
    else
        PostWhileAlive(juce::WeakReference<juce::Component>(this), std::move(install));
}

void OpenGLRenderedSmartComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    // The cached image belongs to the component tree, which only the message thread (or a
    // thread holding its lock) may change.
    OnMessageThread([this] { SetCachedTexture(new CachedTexture(*this)); });
}

void OpenGLRenderedSmartComponent::OpenGLContextClosing()
{
    if (mCachedTexture != nullptr)
        mCachedTexture->releaseResources();
    OnMessageThread([this] { SetCachedTexture(nullptr); });
    SmartComponent::OpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mCachedTexture != nullptr)
        mCachedTexture->invalidateAll();
}

void OpenGLRenderedSmartComponent::RenderOpenGL()
{
    if (mCachedTexture == nullptr)
        return;
    WithIdentityProjection([this] { RenderOpenGLBeforeTexture(); });

    glPushAttrib(GL_COLOR_BUFFER_BIT);
    DeclarativeUI::GLRenderState* state = GetRenderState();
    const float scale = state != nullptr ? state->mPixelScale : 1.0f;
    const int texture = mCachedTexture->RenderToTexture(scale);
    if (texture >= 0)
    {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
        glEnable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        DrawElementTexture(state, static_cast<unsigned int>(texture), getWidth(), getHeight());
    }
    glPopAttrib();

    WithIdentityProjection([this] { RenderOpenGLAfterTexture(); });
}

void DrawElementTexture(DeclarativeUI::GLRenderState* state, unsigned int texture, int w, int h)
{
    if (state != nullptr)
    {
        state->ApplyViewport();
        state->UseShaderProgram(OpenGLRenderedSmartComponent::kTextureProgram);
        if (juce::OpenGLShaderProgram* program = state->GetCurrentProgram())
        {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
            program->setUniform("texture0", static_cast<GLint>(0));
            GLSetMatrixUniform(*program);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    GLDrawTexturedQuad(texture, w, h, false, false);
    if (state != nullptr)
        state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);
}

void AddBaseWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"opengl-smartcomponent", &CreateOpenGLRenderedSmartComponent}});
}

} // namespace Corvane::JuceCorvaneLib
