// Motion blur along x: the element's quad with its texture coordinates.
attribute vec4 position;
attribute vec2 textureCoordinate;
uniform mat4 matrix;
varying vec2 uv;

void main()
{
    uv = textureCoordinate;
    gl_Position = matrix * position;
}
