#version 120
// A full-screen quad scaled and moved in clip space; the GL matrices are not used.
uniform float scale;
uniform vec3 offset;
varying vec2 texCoord;

void main()
{
    vec2 corner = gl_Vertex.xy;
    texCoord = corner * 0.5 + 0.5;
    gl_Position = vec4(corner * scale + offset.xy, 0.0, 1.0);
}
