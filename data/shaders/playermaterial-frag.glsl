#version 120
uniform sampler2D specularmap;
uniform sampler2D diffusemap;
uniform sampler2D texturemap;
uniform sampler2D ambientmap;
// Flash brightens the figure towards white (hit, invulnerable), fade takes it
// out (death).
uniform float flash;
uniform float fade;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;

void main()
{
    vec3 n = normalize(normal);
    vec3 r = reflect(-normalize(toEye), n);
    vec4 colour = texture2D(texturemap, uv);
    vec3 lit = colour.rgb * texture2D(diffusemap, n.xy * 0.5 + 0.5).rgb * texture2D(ambientmap, uv).rgb;
    lit += texture2D(specularmap, r.xy * 0.5 + 0.5).rgb * 0.25;
    gl_FragColor = vec4(mix(lit, vec3(1.0), clamp(flash, 0.0, 1.0)), colour.a * (1.0 - clamp(fade, 0.0, 1.0)));
}
