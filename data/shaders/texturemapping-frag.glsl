#version 120
uniform sampler2D texturemap;
varying vec2 uv;

void main()
{
    gl_FragColor = texture2D(texturemap, uv);
}
