#version 120
// The quad covers the particle grid.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
}
