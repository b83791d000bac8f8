#version 120
uniform mat4 shadowCamera;
varying vec2 uv;
varying vec3 normal;
varying vec4 shadowCoord;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    normal = gl_NormalMatrix * gl_Normal;
    shadowCoord = shadowCamera * (gl_ModelViewMatrix * gl_Vertex);
    gl_Position = ftransform();
}
