#version 120
uniform sampler2D source;
uniform vec4 color;
varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(source, texCoord) * color;
}
