#version 120
// A plane in front of the figure; the fragment finds its screen position to
// look up the blurred figure kept at screen scale.
varying vec4 clip;

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
    clip = gl_Position;
}
