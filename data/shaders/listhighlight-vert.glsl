#version 120
// A list row: its background on unit 0, the selected-row picture on unit 1.
varying vec2 clampCoord;
varying vec2 highlightCoord;

void main()
{
    clampCoord = gl_MultiTexCoord0.xy;
    highlightCoord = gl_MultiTexCoord1.xy;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
