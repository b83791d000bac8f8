#version 120
uniform sampler2D diffusemap;
uniform sampler2D texturemap;
uniform sampler2D shadowmap;
uniform sampler2D specularmap;
// The mesh's neighbour cell turns the reflection a little, so skulls differ.
uniform vec3 uvOffset;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;
varying vec4 shadowCoord;

void main()
{
    vec3 n = normalize(normal);
    vec3 r = reflect(-normalize(toEye), n);
    vec4 colour = texture2D(texturemap, uv);
    vec4 diffuse = texture2D(diffusemap, n.xy * 0.5 + 0.5);
    vec4 shadow = texture2D(shadowmap, shadowCoord.xy / shadowCoord.w * 0.5 + 0.5);
    vec4 specular = texture2D(specularmap, r.xy * 0.5 + 0.5 + uvOffset.xy * 0.0625);
    gl_FragColor = vec4(colour.rgb * diffuse.rgb * shadow.rgb + specular.rgb * 0.3, 1.0);
}
