#version 120
// A particle starts on the figure's surface: the depth under its place in the
// figure's rectangle, unprojected. Where the figure does not cover the pixel
// (or there is no rectangle) it is not born yet (w = 0).
uniform sampler2D depthmap;
uniform mat4 invProj;
uniform vec4 srcRect;

void main()
{
    vec2 device = gl_TexCoord[0].xy;
    float depth = texture2D(depthmap, device * 0.5 + 0.5).r;
    vec4 world = invProj * vec4(device, depth * 2.0 - 1.0, 1.0);
    float born = srcRect.z > srcRect.x && depth < 1.0 ? 1.0 : 0.0;
    gl_FragColor = vec4(world.xyz / world.w, born);
}
