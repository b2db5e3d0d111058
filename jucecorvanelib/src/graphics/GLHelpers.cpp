/*
 * Draws the shapes of GLGeometry and some fixed quads in the current OpenGL context, either vertex
 * by vertex or from a client array through DrawArray. Colour, matrices, stencil and blending are
 * context state, so a colour or uniform has to be set before the vertices that use it. The shader
 * function draws one quad per planned batch and passes that batch's points as uniforms. The
 * stencil fill and the frame buffer function run a caller's callback under state they set up
 * first.
 */
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib
{

using namespace juce::gl;

namespace
{
void Vertex(GLPoint p)
{
    glVertex2f(p.x, p.y);
}

/// Draws the points from a client vertex array as one primitive.
void DrawArray(const GLPoint* points, std::size_t count, GLenum primitive)
{
    if (count == 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    // OpenGL keeps this pointer but reads the points during glDrawArrays, so a temporary vector is
    // enough as long as the array is disabled again afterwards. With a buffer bound to
    // GL_ARRAY_BUFFER the pointer would be taken as an offset into it.
    glVertexPointer(2, GL_FLOAT, sizeof(GLPoint), points);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(count));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawArray(const GLPolyline& points, GLenum primitive)
{
    DrawArray(points.data(), points.size(), primitive);
}
} // namespace

void GLSetColour(juce::Colour colour)
{
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
}

void GLTexCoord(float u, float v)
{
    glTexCoord2f(u, v);
    // Both values are picked up by the next glVertex call, so this has to come before the vertex
    // it belongs to.
    glVertexAttrib2f(1, u, v);
}

void GLSetMatrixUniform(juce::OpenGLShaderProgram& program, const char* name)
{
    GLfloat p[16], m[16], pm[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices by column: element (r, c) is at c * 4 + r. The sum is row r of the
    // projection times column c of the model-view, and the result has the same layout, hence no
    // transposing. The matrices are read at the time of the call, so later changes need another
    // call.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            GLfloat sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += p[k * 4 + r] * m[c * 4 + k];
            pm[c * 4 + r] = sum;
        }
    program.setUniformMat4(name, pm, 1, GL_FALSE);
}

void GLDrawRingSegment(int n, GLPoint centre, float innerRadius, juce::Colour innerColour, float outerRadius,
                       juce::Colour outerColour, float a0, float a1)
{
    const auto quads = BuildRingSegmentQuads(n, centre, innerRadius, outerRadius, a0, a1);
    if (quads.empty())
        return;
    glBegin(GL_QUADS);
    for (const auto& q : quads)
    {
        // The colour applies to the vertices that follow. The quads list two inner points, then
        // two outer ones, so two changes suffice and the colours blend across the ring.
        GLSetColour(innerColour);
        Vertex(q[0]);
        Vertex(q[1]);
        GLSetColour(outerColour);
        Vertex(q[2]);
        Vertex(q[3]);
    }
    glEnd();
}

void GLDrawPolylineBand(const GLPolyline& closed, juce::Colour lineColour, juce::Colour outerColour)
{
    const auto band = BuildPolylineBand(closed);
    if (band.empty())
        return;
    glBegin(GL_QUAD_STRIP);
    // Consecutive pairs share an edge in the strip, and the last pair repeats the first, which
    // closes the band.
    for (const auto& pair : band)
    {
        GLSetColour(lineColour);
        Vertex(pair[0]);
        GLSetColour(outerColour);
        Vertex(pair[1]);
    }
    glEnd();
}

void GLDrawPoints(const GLPolyline& points, unsigned int primitive)
{
    DrawArray(points, primitive);
}

void GLDrawRing(GLPoint centre, float rx, float ry, juce::Colour colour, float thickness)
{
    GLSetColour(colour);
    DrawArray(BuildRingStrip(centre, rx, ry, thickness), GL_QUAD_STRIP);
}

void BuildCirclePoints(GLPoint centre, float rx, float ry, juce::Colour colour)
{
    GLSetColour(colour);
    DrawArray(BuildEllipseFan(centre, rx, ry), GL_TRIANGLE_FAN);
}

void GLFillRectangle(juce::Rectangle<float> rect, juce::Colour colour)
{
    GLSetColour(colour);
    // On the stack: a render that fills rectangles allocates nothing.
    const GLPoint corners[4] = {rect.getTopLeft(), rect.getTopRight(), rect.getBottomRight(), rect.getBottomLeft()};
    DrawArray(corners, 4, GL_QUADS);
}

// Works in two passes: the first marks the polygon in the stencil buffer without touching colours,
// the second lets the callback draw where the mark is set. The render target needs a stencil
// buffer. On return the stencil test is off and the colour mask fully on, whatever they were
// before.
void GLFillPolygonWithStencil(const float* points, int pointCount, const std::function<void()>& fill,
                              unsigned int primitive, int stride)
{
    if (points == nullptr || pointCount <= 0)
        return;
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Every covered pixel flips its bit: the interior (even-odd) ends at 1.
    glStencilFunc(GL_NEVER, 0, 1);
    // GL_NEVER makes each fragment fail, and failing is what triggers the invert. A pixel under
    // three fan triangles goes 0, 255, 0, 255 in an 8-bit buffer and counts as inside; under two
    // it ends at 0, outside.
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, static_cast<GLsizei>(stride * static_cast<int>(sizeof(float))), points);
    glDrawArrays(primitive, 0, pointCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    // A pixel is reset once it is drawn, so overlapping shapes in the callback paint it a single
    // time and translucent colours do not add up.
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    if (fill)
        fill();
    glDisable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void GLFillPolygonWithStencil(const std::vector<float>& flat, const std::function<void()>& fill, unsigned int primitive)
{
    // Two floats make a point; an odd last float is ignored. An empty list returns early without
    // calling fill.
    GLFillPolygonWithStencil(flat.data(), static_cast<int>(flat.size() / 2), fill, primitive, 2);
}

void GLDrawSegmentsWithShader(const float* flat, int pointCount, int overlap, int width, int height,
                              const std::function<void(juce::OpenGLShaderProgram&)>& setUniforms,
                              juce::OpenGLShaderProgram& program)
{
    const float H = static_cast<float>(height);
    float segments[2 * kSegmentBatchSize] = {};
    for (const SegmentBatch& batch : PlanSegmentBatches(flat, pointCount, overlap))
    {
        // A batch has at most kSegmentBatchSize points, so the copy fits. A shorter batch leaves
        // older points behind it in the array; nb_segments tells the shader how many count.
        std::copy(flat + 2 * batch.start, flat + 2 * (batch.start + batch.count), segments);
        const GLint location = glGetUniformLocation(program.getProgramID(), "segments");
        // The location is -1 when the linked program has no active uniform of that name.
        // glUniform2fv writes to the program in use, so this one must already be active.
        if (location >= 0)
            glUniform2fv(location, kSegmentBatchSize, segments);
        program.setUniform("nb_segments", static_cast<GLint>(batch.count));
        program.setUniform("width", batch.xEnd - batch.xStart);
        program.setUniform("total_width", static_cast<GLfloat>(width));
        program.setUniform("offset_x", batch.xStart);
        program.setUniform("height", H);
        program.setUniform("iter", static_cast<GLint>(batch.iter));
        GLSetMatrixUniform(program);
        // Runs for each batch after the built-in uniforms, so it can override them, and before
        // glBegin, since uniforms may not be set between glBegin and glEnd.
        if (setUniforms)
            setUniforms(program);
        glBegin(GL_QUADS);
        // u runs from 0 to 1 over this batch, not over the total width; x is offset_x + u * width.
        // For a batch from 55 to 103, u = 0.5 is x = 79.
        GLTexCoord(0.0f, 0.0f);
        glVertex2f(batch.xStart, 0.0f);
        GLTexCoord(0.0f, 1.0f);
        glVertex2f(batch.xStart, H);
        GLTexCoord(1.0f, 1.0f);
        glVertex2f(batch.xEnd, H);
        GLTexCoord(1.0f, 0.0f);
        glVertex2f(batch.xEnd, 0.0f);
        glEnd();
    }
}

void GLRenderToFrameBuffer(juce::OpenGLFrameBuffer& frameBuffer, std::function<void()> draw,
                           std::optional<juce::Colour> clearColour)
{
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    frameBuffer.makeCurrentRenderingTarget();
    glViewport(0, 0, frameBuffer.getWidth(), frameBuffer.getHeight());
    // glClear obeys the scissor box, so it is set to the whole frame buffer; a box left by the
    // caller could cut off the clear and the drawing.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, frameBuffer.getWidth(), frameBuffer.getHeight());
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up in the buffer: 0.5 drawn over 0.5 gives
    // 0.5 * 0.5 + 0.5 = 0.75. The colour factors would leave it at 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    if (clearColour)
    {
        glClearColor(clearColour->getFloatRed(), clearColour->getFloatGreen(), clearColour->getFloatBlue(),
                     clearColour->getFloatAlpha());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (draw)
        draw();
    frameBuffer.releaseAsRenderingTarget();
    // Popping the attributes first restores the matrix mode, so glPopMatrix acts on the stack that
    // was pushed even if the callback switched modes.
    glPopAttrib();
    glPopMatrix();
    draw = nullptr;
}

void GLDrawTexturedQuad(unsigned int textureId, int width, int height, bool flip, bool clear)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The projection is replaced and not restored, and model-view is left as the current mode. The
    // model-view matrix is not reset, so the caller's transform still moves the quad.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId);
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT);
    // Flipping mirrors both axes: the corner (0, 0) gets texture coordinate (1, 1), and (0, h)
    // gets (1, 0).
    auto c = [flip](float v) { return flip ? 1.0f - v : v; };
    glBegin(GL_QUADS);
    GLTexCoord(c(0.0f), c(0.0f));
    glVertex2f(0.0f, 0.0f);
    GLTexCoord(c(0.0f), c(1.0f));
    glVertex2f(0.0f, h);
    GLTexCoord(c(1.0f), c(1.0f));
    glVertex2f(w, h);
    GLTexCoord(c(1.0f), c(0.0f));
    glVertex2f(w, 0.0f);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Blending must already be on, or the clear sides would come out solid black. The fade is linear:
// halfway in, alpha is 0.3. The strips overlap in the corners, where two layers of 0.6 leave 0.4 *
// 0.4 = 0.16 of the picture under ordinary alpha blending. Bottom means y = 0, so y is taken to
// point up.
void GLDrawEdgeShade(float w, float h, float dx, float dy)
{
    const GLfloat dark = 0.6f;
    glBegin(GL_QUADS);
    // left
    glColor4f(0.0f, 0.0f, 0.0f, dark);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, h);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(dx, h);
    glVertex2f(dx, 0.0f);
    // right
    glColor4f(0.0f, 0.0f, 0.0f, dark);
    glVertex2f(w, 0.0f);
    glVertex2f(w, h);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(w - dx, h);
    glVertex2f(w - dx, 0.0f);
    // bottom
    glColor4f(0.0f, 0.0f, 0.0f, dark);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(w, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(w, dy);
    glVertex2f(0.0f, dy);
    // top
    glColor4f(0.0f, 0.0f, 0.0f, dark);
    glVertex2f(0.0f, h);
    glVertex2f(w, h);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(w, h - dy);
    glVertex2f(0.0f, h - dy);
    glEnd();
}

const char* GLErrorName(unsigned int code) noexcept
{
    switch (code)
    {
    case 1280:
        return "GL_INVALID_ENUM";
    case 1281:
        return "GL_INVALID_VALUE";
    case 1282:
        return "GL_INVALID_OPERATION";
    case 1285:
        return "GL_OUT_OF_MEMORY";
    default:
        // CheckGLErrors logs the number beside this text, so an unlisted code can still be
        // identified.
        return "Unknown error";
    }
}

void CheckGLErrors(const char* location, int line)
{
    constexpr int kMaxReads = 32;
    for (int i = 0; i < kMaxReads; ++i)
    {
        // Reading an error also clears it, and several can be pending, hence the loop. An error
        // may stem from any OpenGL call since the previous check, not just the one before the
        // logged line.
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR)
            return;
        CLog::GetInstance().Log("gui", CLog::kWarning, "[OpenGL Error] ", static_cast<unsigned int>(code), ": ",
                                GLErrorName(code), " at ", location, ": ", line);
    }
}

} // namespace Corvane::JuceCorvaneLib
