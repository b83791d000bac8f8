#version 120
// Per particle: its home in the figure's rectangle (the grid place), a swirl
// factor and its height above the figure's feet.
uniform sampler2D depthmap;
uniform mat4 invProj;
uniform vec3 center;

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    vec2 device = gl_TexCoord[0].xy;
    float depth = texture2D(depthmap, device * 0.5 + 0.5).r;
    vec4 world = invProj * vec4(device, depth * 2.0 - 1.0, 1.0);
    float height = depth < 1.0 ? clamp(world.z / world.w - center.z, 0.0, 1.0) : 0.5;
    vec2 home = gl_FragCoord.xy / vec2(64.0, 48.0);
    gl_FragColor = vec4(home, hash(home), height);
}
