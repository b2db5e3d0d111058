#pragma once

// OpenGL drawing helpers for the OpenGL-rendered widgets, called inside their OpenGL render
// callbacks with the context current (compatibility profile: immediate mode, client vertex
// arrays, the fixed-function matrices). The geometry comes from GLGeometry.

#include "jucecorvanelib/src/graphics/GLGeometry.h"

#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <optional>

namespace Corvane::JuceCorvaneLib
{

/// glColor4f of an ARGB colour.
void GLSetColour(juce::Colour colour);
/// The texture coordinate of the next vertex, for the fixed-function pipeline and for our
/// shaders (attribute "textureCoordinate"; see GLShaderPrograms::UseShaderProgram).
void GLTexCoord(float u, float v);
/// Sets the shader's mat4 uniform `name` to projection x model-view of the fixed-function state.
void GLSetMatrixUniform(juce::OpenGLShaderProgram& program, const char* name = "matrix");

/// n quads between two arcs, inner colour on the inner arc, outer colour on the outer one.
void GLDrawRingSegment(int n, GLPoint centre, float innerRadius, juce::Colour innerColour, float outerRadius,
                       juce::Colour outerColour, float a0, float a1);
/// A band along a closed polyline, from the line colour to the outer colour 3 units outside.
void GLDrawPolylineBand(const GLPolyline& closed, juce::Colour lineColour, juce::Colour outerColour);
/// A ring of that thickness (quad strip from a vertex array).
void GLDrawRing(GLPoint centre, float rx, float ry, juce::Colour colour, float thickness);
/// A filled ellipse (triangle fan from a vertex array).
void BuildCirclePoints(GLPoint centre, float rx, float ry, juce::Colour colour);
/// The points as one primitive of that kind (a client vertex array), in the current colour.
void GLDrawPoints(const GLPolyline& points, unsigned int primitive);
/// A filled rectangle (one quad from a vertex array).
void GLFillRectangle(juce::Rectangle<float> rect, juce::Colour colour);

/// Fills the polygon's interior (even-odd) with whatever `fill` draws, through the stencil
/// buffer; `stride` is the distance between points in floats (2 for a flat x, y list).
void GLFillPolygonWithStencil(const float* points, int pointCount, const std::function<void()>& fill,
                              unsigned int primitive = juce::gl::GL_TRIANGLE_FAN, int stride = 2);
void GLFillPolygonWithStencil(const std::vector<float>& flat, const std::function<void()>& fill,
                              unsigned int primitive = juce::gl::GL_TRIANGLE_FAN);

/// Draws a polyline (flat list, x increasing) with the shader in batches of 64 points.
void GLDrawSegmentsWithShader(const float* flat, int pointCount, int overlap, int width, int height,
                              const std::function<void(juce::OpenGLShaderProgram&)>& setUniforms,
                              juce::OpenGLShaderProgram& program);

/// Renders `draw` into the frame buffer with blending on; clears it first when a colour is given.
void GLRenderToFrameBuffer(juce::OpenGLFrameBuffer& frameBuffer, std::function<void()> draw,
                           std::optional<juce::Colour> clearColour = std::nullopt);

/// The texture on a quad covering (0, 0)-(width, height) in an orthographic projection of that
/// size; the flip turns the image by 180 degrees.
void GLDrawTexturedQuad(unsigned int textureId, int width, int height, bool flip, bool clear);

/// Four quads darkening the edges of (0, 0)-(w, h) from 60 % black to clear, dx and dy deep.
void GLDrawEdgeShade(float w, float h, float dx, float dy);

/// Logs each pending OpenGL error on "gui", located at the caller's source `location` and line
/// (at most 32 per call: without a current context some drivers report an error forever).
void CheckGLErrors(const char* location, int line = __builtin_LINE());
/// The name logged for an OpenGL error code.
const char* GLErrorName(unsigned int code) noexcept;

} // namespace Corvane::JuceCorvaneLib
