#version 120
varying vec2 uv;
varying vec3 normal;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
