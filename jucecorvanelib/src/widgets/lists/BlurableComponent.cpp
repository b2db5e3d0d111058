/*
 * Swaps a container's live children for a captured image and draws that image through one or two
 * shader passes. SetBlurMode only arms the capture; UpdateSnapshots takes the picture and hides
 * the children, and RenderOpenGL then uploads it once and draws it until EndBlur shows the
 * children again. The mode, the pending flag and the validity of the image decide together which
 * of the two is on screen.
 */
#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"

#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using namespace juce::gl;

namespace
{
/// The uniforms of one blur pass, with the program's matrix from the fixed-function state.
void SetBlurUniforms(DeclarativeUI::GLRenderState& state, const char* sizeName, float size, float blurSize)
{
    // Works on the program in use, so the caller must select the shader and set the projection
    // first.
    juce::OpenGLShaderProgram* program = state.GetCurrentProgram();
    if (program == nullptr)
        return;
    program->setUniform(sizeName, size);
    program->setUniform("texture0", static_cast<GLint>(0));
    program->setUniform("blurSize", blurSize);
    program->setUniform("bloom", 1.0f);
    GLSetMatrixUniform(*program);
}

void OrthographicProjection(int w, int h)
{
    // One unit is one element pixel, with y rising from the bottom edge. The model-view matrix is
    // left current, as the callers expect.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}
} // namespace

BlurableComponent::BlurableComponent(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

BlurableComponent::~BlurableComponent()
{
    ReleaseTextures();
}

void BlurableComponent::SetBlur(float strength, bool horizontal)
{
    const float length = static_cast<float>(horizontal ? getWidth() : getHeight());
    // Strength 0.5 on a width of 500 gives 0.04 x 0.5 x 500 = 10. Strength 0 still enters the
    // blurred mode, with size 0.
    SetBlurMode(horizontal ? kHorizontal : kVertical, 0.04f * strength * length);
}

void BlurableComponent::SetBlurMode(BlurMode mode, float size)
{
    if (mode == kNoBlur)
    {
        EndBlur();
        return;
    }
    bool changed = mode != mMode;
    // Only the step out of no blur starts a capture; a later change of mode or size reuses the
    // image already taken.
    if (mMode == kNoBlur)
    {
        mTextureReady = false;
        mCapturePending = true;
        // Read on entry only: a later call would read back the false flags set below and lose the
        // saved ones.
        getInterceptsMouseClicks(mSavedInterceptsClicks, mSavedChildClicks);
        setInterceptsMouseClicks(false, false);
    }
    mMode = mode;
    if (size != mSize)
    {
        mSize = size;
        changed = true;
    }
    if (changed)
    {
        repaint();
        TriggerOpenGLRepaint();
    }
}

void BlurableComponent::EndBlur()
{
    // From no blur there is nothing to give back (the saved flags are those of an earlier blur).
    if (mMode == kNoBlur)
        return;
    setInterceptsMouseClicks(mSavedInterceptsClicks, mSavedChildClicks);
    for (int i = 0; i < GetNumChildRecords(); ++i)
        if (SmartComponent* child = GetChildAt(i))
            child->setVisible(true);
    // Cancels a capture not yet taken; otherwise the next snapshot pass would hide the children of
    // a container that is no longer blurred.
    mCapturePending = false;
    mMode = kNoBlur;
    repaint();
    TriggerOpenGLRepaint();
}

void BlurableComponent::UpdateSnapshots()
{
    if (mCapturePending)
    {
        // The pending flag is still set here, so DrawComponent does not skip its drawing during
        // the capture, even when an image from an earlier blur is still held.
        mCaptured = RenderToImage();
        mCapturePending = false;
        // Without an image (no display holds the element) the content stays as it is.
        if (mCaptured.isValid())
        {
            for (int i = 0; i < GetNumChildRecords(); ++i)
                if (SmartComponent* child = GetChildAt(i))
                    child->setVisible(false);
            repaint();
            TriggerOpenGLRepaint();
        }
    }
    SmartComponent::UpdateSnapshots();
}

void BlurableComponent::DrawComponent(juce::Graphics& g)
{
    if (!ShowsBlurredImage())
        SmartComponent::DrawComponent(g);
}

bool BlurableComponent::NeedsOpenGLRepaintRecursive() const
{
    const int count = GetNumChildRecords();
    if (count == 0)
        return NeedsOpenGLRepaint();
    for (int i = 0; i < count; ++i)
        if (const SmartComponent* child = GetChildAt(i); child != nullptr && child->NeedsOpenGLRepaintRecursive())
            return true;
    return false;
}

void BlurableComponent::RenderOpenGL()
{
    DeclarativeUI::GLRenderState* state = GetRenderState();
    const int w = getWidth();
    const int h = getHeight();
    if (!ShowsBlurredImage() || state == nullptr || state->mContext == nullptr || w <= 0 || h <= 0)
        return;

    // Textures belong to the context they were made in. A change of context drops both objects and
    // clears mTextureReady, which makes the upload below run again.
    if (mTextureContext != state->mContext)
        ReleaseTextures();
    if (!mTextureReady || mSourceTexture == nullptr)
    {
        if (mSourceTexture == nullptr)
            mSourceTexture = std::make_unique<juce::OpenGLTexture>();
        mSourceTexture->loadImage(mCaptured);
        mTextureContext = state->mContext;
        mTextureReady = true;
    }
    GLuint texture = mSourceTexture->getTextureID();

    // Blending is changed below, so each exit after this point has to pop the attributes.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
    if (mMode == kBoth)
    {
        // First pass: along x into a frame buffer of the element's size on the surface.
        const int fw = std::max(1, static_cast<int>(static_cast<float>(w) * state->mPixelScale));
        // Both sides are in surface pixels: an element height of 101 at scale 1.5 gives 151, and
        // the minimum is 1.
        const int fh = std::max(1, static_cast<int>(static_cast<float>(h) * state->mPixelScale));
        if (mIntermediate == nullptr)
            mIntermediate = std::make_unique<juce::OpenGLFrameBuffer>();
        // The buffer is kept while its size fits. If it can't be made, this frame draws nothing
        // and the next one tries again.
        if ((!mIntermediate->isValid() || mIntermediate->getWidth() != fw || mIntermediate->getHeight() != fh) &&
            !mIntermediate->initialise(*state->mContext, fw, fh))
        {
            mIntermediate.reset();
            glPopAttrib();
            return;
        }
        glMatrixMode(GL_MODELVIEW); // the matrix the frame-buffer helper saves and restores
        GLRenderToFrameBuffer(
            *mIntermediate,
            [&] {
                // The projection needs its own push and pop here, ending with the model-view
                // matrix current for the helper's restore.
                glMatrixMode(GL_PROJECTION);
                glPushMatrix();
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glLoadIdentity();
                OrthographicProjection(w, h);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
                state->UseShaderProgram(kBlurXProgram);
                // The x pass gets half the size: for size 10 it uses 6, while the y pass below
                // uses 11.
                SetBlurUniforms(*state, "width", static_cast<float>(w), mSize * 0.5f + 1.0f);
                glActiveTexture(GL_TEXTURE0);
                GLDrawTexturedQuad(texture, w, h, false, false);
                glMatrixMode(GL_MODELVIEW);
                glPopMatrix();
                glMatrixMode(GL_PROJECTION);
                glPopMatrix();
                glMatrixMode(GL_MODELVIEW);
            },
            juce::Colours::transparentBlack);
        texture = mIntermediate->getTextureID();
    }

    // Last pass: over the whole element, replacing what is there.
    state->ApplyViewport();
    // kBoth takes the y shader here, because its x pass is already in the texture.
    const bool alongX = mMode == kHorizontal;
    state->UseShaderProgram(alongX ? kBlurXProgram : kBlurYProgram);
    OrthographicProjection(w, h);
    SetBlurUniforms(*state, alongX ? "width" : "height", static_cast<float>(alongX ? w : h), mSize + 1.0f);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    GLDrawTexturedQuad(texture, w, h, false, false);
    state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);
    glPopAttrib();
}

// The captured image is kept, so a container that is still blurred can upload it into a new
// context.
void BlurableComponent::ReleaseTextures()
{
    // Both delete their objects only with a context current, and the texture only with its own.
    mSourceTexture.reset();
    mIntermediate.reset();
    mTextureContext = nullptr;
    mTextureReady = false;
}

void BlurableComponent::OpenGLContextClosing()
{
    ReleaseTextures();
    SmartComponent::OpenGLContextClosing();
}

} // namespace Corvane::JuceCorvaneLib
