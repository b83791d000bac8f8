#version 120
// A particle starts where the figure's surface was: its depth, unprojected.
// Where the figure did not cover the pixel the particle is dead (w = 0).
uniform sampler2D depthmap;
uniform mat4 invProj;

void main()
{
    vec2 device = gl_TexCoord[0].xy;
    float depth = texture2D(depthmap, device * 0.5 + 0.5).r;
    vec4 world = invProj * vec4(device, depth * 2.0 - 1.0, 1.0);
    float alive = depth < 1.0 ? 1.0 : 0.0;
    gl_FragColor = vec4(world.xyz / world.w, alive);
}
