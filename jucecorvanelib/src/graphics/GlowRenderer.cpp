#include "jucecorvanelib/src/graphics/GlowRenderer.h"

#include "jucecorvanelib/src/graphics/GLHelpers.h"

namespace Corvane::JuceCorvaneLib
{

using namespace juce::gl;

namespace
{
/// One quad with the texture, corners (0,0), (0,1), (1,1), (1,0) of the texture at the area's.
void TexturedQuad(GLuint texture, juce::Rectangle<float> r)
{
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    GLTexCoord(0.0f, 0.0f);
    glVertex2f(r.getX(), r.getY());
    GLTexCoord(0.0f, 1.0f);
    glVertex2f(r.getX(), r.getBottom());
    GLTexCoord(1.0f, 1.0f);
    glVertex2f(r.getRight(), r.getBottom());
    GLTexCoord(1.0f, 0.0f);
    glVertex2f(r.getRight(), r.getY());
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void SetBlurUniforms(GLShaderPrograms& state, const char* sizeName, float size, float sigma, float multiplier)
{
    juce::OpenGLShaderProgram* program = state.GetCurrentProgram();
    if (program == nullptr)
        return;
    program->setUniform(sizeName, size);
    program->setUniform("sourceTexture", static_cast<GLint>(0));
    program->setUniform("sigma", sigma);
    program->setUniform("glowMultiplier", multiplier);
    GLSetMatrixUniform(*program);
}
} // namespace

void GlowRenderer::Render(GLShaderPrograms* state, juce::Rectangle<float> area,
                          const std::function<void()>& draw)
{
    if (state == nullptr || state->mContext == nullptr)
        return;
    const int w = static_cast<int>(area.getWidth());
    const int h = static_cast<int>(area.getHeight());
    if (w <= 0 || h <= 0)
        return;
    if (w != static_cast<int>(mLastArea.getWidth()) || h != static_cast<int>(mLastArea.getHeight()))
        ReleaseFrameBuffers();
    const float sigma = state->mUIScale * mSigmaFactor;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);

    if (!mSource.isValid())
    {
        mSource.initialise(*state->mContext, w, h);
        ++mFrameBuffersMade;
    }
    GLRenderToFrameBuffer(mSource, draw, juce::Colours::transparentBlack);

    if (!mBlurredY.isValid())
    {
        mBlurredY.initialise(*state->mContext, w, h);
        ++mFrameBuffersMade;
    }
    GLRenderToFrameBuffer(
        mBlurredY,
        [&] {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            glOrtho(0.0, fw, 0.0, fh, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
            state->UseShaderProgram("common/ConvoBlurY");
            SetBlurUniforms(*state, "height", fh, sigma, mGlowMultiplier);
            TexturedQuad(mSource.getTextureID(), {0.0f, 0.0f, fw, fh});
            glPopMatrix();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        },
        juce::Colours::transparentBlack);

    state->UseShaderProgram("common/ConvoBlurX");
    SetBlurUniforms(*state, "width", fw, sigma, mGlowMultiplier);
    TexturedQuad(mBlurredY.getTextureID(), {area.getX(), area.getY(), fw, fh});
    state->UseShaderProgram(GLShaderPrograms::kDefaultProgram);
    mLastArea = area;
}

void GlowRenderer::ReleaseFrameBuffers()
{
    mSource.release();
    mBlurredY.release();
}

} // namespace Corvane::JuceCorvaneLib
