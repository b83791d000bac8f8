#version 130
uniform sampler2D diffusemap;
uniform sampler2D texturemap;
uniform sampler2D shadowmap;
uniform sampler2D ambientmap;
uniform sampler2D specularmap;
flat in vec2 cell;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;
varying vec4 shadowCoord;

void main()
{
    vec3 n = normalize(normal);
    vec3 r = reflect(-normalize(toEye), n);
    // Cells are 256 x 512 texels, of which 252 x 508 hold the layers; half a
    // texel inside keeps the neighbouring cell out of the filter.
    vec2 inCell = clamp(uv * vec2(252.0, 508.0), vec2(0.5), vec2(251.5, 507.5));
    vec2 atlas = (cell * vec2(256.0, 512.0) + inCell) / vec2(1024.0, 2048.0);
    vec4 colour = texture2D(texturemap, uv);
    vec4 diffuse = texture2D(diffusemap, n.xy * 0.5 + 0.5);
    vec4 shadow = texture2D(shadowmap, shadowCoord.xy / shadowCoord.w * 0.5 + 0.5);
    vec4 ambient = texture2D(ambientmap, atlas);
    vec4 specular = texture2D(specularmap, r.xy * 0.5 + 0.5);
    vec3 lit = colour.rgb * diffuse.rgb * shadow.rgb * ambient.rgb;
    gl_FragColor = vec4(lit + specular.rgb * colour.a * 0.2 * ambient.rgb, 1.0);
}
