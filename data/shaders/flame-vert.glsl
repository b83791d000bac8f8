#version 120
// The normal carries the point's place in flame space: x, y in cells from the bomb, z from -0.5 to 0.5.
varying vec3 flame;
varying vec3 world;

void main()
{
    flame = gl_Normal;
    world = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_Position = ftransform();
}
