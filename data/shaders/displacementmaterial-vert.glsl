#version 120
varying vec2 uv;
varying vec3 position;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    position = gl_Vertex.xyz;
    gl_Position = ftransform();
}
