#version 120
// Metal: the texture lit from the viewer, brighter towards the silhouette by
// scale x (1 - n.v) ^ power.
uniform sampler2D texturemap;
// (scale, power)
uniform vec2 fresnelFactor;
varying vec2 uv;
varying vec3 normal;

void main()
{
    float facing = clamp(normalize(normal).z, 0.0, 1.0);
    float rim = fresnelFactor.x * pow(1.0 - facing, fresnelFactor.y);
    vec4 colour = texture2D(texturemap, uv) * gl_Color;
    gl_FragColor = vec4(colour.rgb * (0.4 + 0.6 * facing) + vec3(rim * 0.5), colour.a);
}
