#version 120
// The scene drawn so far, seen through the figure.
uniform sampler2D texturemap;
uniform sampler2D gradientmap;
uniform float fadeThreshold;
varying vec2 uv;
varying vec4 screen;
varying float rim;

void main()
{
    vec3 behind = texture2D(texturemap, screen.xy / screen.w * 0.5 + 0.5).rgb;
    float mask = texture2D(gradientmap, uv).r;
    float alpha = clamp((mask - fadeThreshold) * 4.0, 0.0, 1.0);
    gl_FragColor = vec4(behind + vec3(rim * 0.15), alpha);
}
