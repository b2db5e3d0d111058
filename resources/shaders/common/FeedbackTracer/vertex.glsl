// The feedback trace's quad: one batch of the polyline, its texture coordinate running 0..1
// across the batch and up the height.
attribute vec4 position;
attribute vec2 textureCoordinate;
uniform mat4 matrix;
varying vec2 uv;

void main()
{
    uv = textureCoordinate;
    gl_Position = matrix * position;
}
