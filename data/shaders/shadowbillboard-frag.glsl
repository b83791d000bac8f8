#version 120
// Multiplies the scene below: white leaves it, the blob darkens it.
uniform sampler2D texturemap;
varying vec2 uv;

void main()
{
    gl_FragColor = texture2D(texturemap, uv);
}
