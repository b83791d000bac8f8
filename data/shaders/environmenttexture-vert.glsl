#version 120
// The eye arrives in the geometry's own space, as do the vertices.
uniform vec3 camera;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    normal = gl_Normal;
    toEye = camera - gl_Vertex.xyz;
    gl_Position = ftransform();
}
