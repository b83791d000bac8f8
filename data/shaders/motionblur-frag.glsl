#version 120
// The mean of taps spread evenly along motionDir x intensity, centred on the
// pixel's own coordinate, times the current colour.
uniform sampler2D texture;
uniform float intensity;
uniform vec3 motionDir;
varying vec2 texCoord;

const int Taps = 16;

void main()
{
    vec2 reach = motionDir.xy * intensity;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < Taps; ++i)
        sum += texture2D(texture, texCoord + reach * (float(i) / float(Taps - 1) - 0.5));
    gl_FragColor = sum / float(Taps) * gl_Color;
}
