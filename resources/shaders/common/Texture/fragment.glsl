// The texture of unit "texture0" as it is: its colours are premultiplied by their alpha.
varying vec2 uv;
uniform sampler2D texture0;

void main()
{
    gl_FragColor = texture2D(texture0, uv);
}
