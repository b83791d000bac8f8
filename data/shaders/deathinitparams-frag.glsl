#version 120
// Per particle: a speed factor, a sideways drift and the height above the centre.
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
    vec3 p = world.xyz / world.w;
    gl_FragColor = vec4(0.5 + hash(device), hash(device.yx + 3.1) - 0.5, p.z - center.z, 1.0);
}
