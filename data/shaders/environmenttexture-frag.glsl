#version 120
uniform sampler2D specularmap;
uniform sampler2D diffusemap;
uniform sampler2D texturemap;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;

void main()
{
    vec3 n = normalize(normal);
    vec3 r = reflect(-normalize(toEye), n);
    vec4 colour = texture2D(texturemap, uv);
    vec3 lit = colour.rgb * texture2D(diffusemap, n.xy * 0.5 + 0.5).rgb;
    gl_FragColor = vec4(lit + texture2D(specularmap, r.xy * 0.5 + 0.5).rgb * 0.35, colour.a);
}
