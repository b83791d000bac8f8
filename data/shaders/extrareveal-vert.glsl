#version 120
// The beam's sides; the strip texture scrolls along them.
uniform vec3 textureScroll;
varying vec2 strip;
varying vec2 scrolled;

void main()
{
    strip = gl_MultiTexCoord0.xy;
    scrolled = gl_MultiTexCoord0.xy + textureScroll.xy;
    gl_Position = ftransform();
}
