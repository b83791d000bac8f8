#version 120
// The rim's colour arrives in the texture coordinates.
varying vec4 glow;

void main()
{
    glow = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
