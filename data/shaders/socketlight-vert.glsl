#version 120
// The view sits in the projection, so the model-view leaves world space and
// the viewer looks down -z of it.
varying vec2 uv;
varying vec3 normal;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
