#version 120
// A surface that ripples over time (water, lava), lit through its own ripple.
uniform sampler2D texturemap;
uniform sampler2D diffusemap;
uniform float time;
varying vec2 uv;
varying vec3 position;

void main()
{
    vec2 ripple = vec2(sin(time * 1.3 + position.y * 4.0), cos(time * 1.1 + position.x * 4.0)) * 0.015;
    vec4 colour = texture2D(texturemap, uv + ripple);
    vec3 light = texture2D(diffusemap, vec2(0.5) + ripple * 8.0).rgb;
    gl_FragColor = vec4(colour.rgb * light, 1.0);
}
