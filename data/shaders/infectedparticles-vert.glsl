#version 120
// The position's w is the particle's life: 0 for one not born or gone.
uniform float particleSize;
varying float life;

void main()
{
    life = gl_Vertex.w;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz, 1.0);
    gl_PointSize = clamp(particleSize * 0.08, 1.0, 24.0);
}
