#version 120
uniform sampler2D ambientmap;
uniform sampler2D specularmap;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;

void main()
{
    vec3 r = reflect(-normalize(toEye), normalize(normal));
    vec3 ambient = texture2D(ambientmap, uv).rgb;
    gl_FragColor = vec4(ambient * (0.6 + 0.6 * texture2D(specularmap, r.xy * 0.5 + 0.5).rgb), 1.0);
}
