#version 120
// Text quads: each corner's position and atlas coordinate; the text colour is the current colour.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
