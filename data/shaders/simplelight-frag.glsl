#version 120
// One light from the upper left of the view, and the current colour.
uniform sampler2D texturemap;
varying vec2 uv;
varying vec3 normal;

void main()
{
    float light = 0.35 + 0.65 * max(dot(normalize(normal), normalize(vec3(-0.4, 0.5, 1.0))), 0.0);
    vec4 colour = texture2D(texturemap, uv) * gl_Color;
    gl_FragColor = vec4(colour.rgb * light, colour.a);
}
