#version 120
// The position's w is the particle's life: 0 for a dead one.
uniform float particleSize;
varying float life;
varying vec2 grid;

void main()
{
    life = gl_Vertex.w;
    grid = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz, 1.0);
    gl_PointSize = clamp(particleSize * 0.06, 1.0, 32.0);
}
