// A texture on a quad: the position through "matrix" (projection x model-view), the texture
// coordinate passed on.
attribute vec4 position;
attribute vec2 textureCoordinate;
uniform mat4 matrix;
varying vec2 uv;

void main()
{
    uv = textureCoordinate;
    gl_Position = matrix * position;
}
