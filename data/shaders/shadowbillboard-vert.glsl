#version 120
// Squares in world space: the model-view is identity.
varying vec2 uv;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
