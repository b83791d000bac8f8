#version 120
uniform sampler2D specularmap;
uniform sampler2D diffusemap;
uniform sampler2D texturemap;
uniform sampler2D shadowmap;
varying vec2 uv;
varying vec3 normal;
varying vec4 shadowCoord;

void main()
{
    vec3 n = normalize(normal);
    vec2 lookup = n.xy * 0.5 + 0.5;
    vec4 colour = texture2D(texturemap, uv);
    vec4 shadow = texture2D(shadowmap, shadowCoord.xy / shadowCoord.w * 0.5 + 0.5);
    vec3 lit = colour.rgb * texture2D(diffusemap, lookup).rgb * shadow.rgb;
    gl_FragColor = vec4(lit + texture2D(specularmap, lookup).rgb * 0.2, colour.a);
}
