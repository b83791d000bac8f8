#version 120
uniform sampler2D texture;
uniform vec4 color;
varying vec2 strip;
varying vec2 scrolled;

void main()
{
    vec4 base = texture2D(texture, strip);
    // A second, scrolled look at the strip makes the light shimmer upwards.
    float shimmer = 0.75 + 0.25 * texture2D(texture, vec2(strip.x, fract(scrolled.y))).a;
    gl_FragColor = vec4(base.rgb * color.rgb, base.a * color.a * shimmer);
}
