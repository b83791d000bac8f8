#version 120
// Blur passes draw in pixels under an orthographic projection.
varying vec2 texCoord;

void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
