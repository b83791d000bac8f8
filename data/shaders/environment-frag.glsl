#version 120
uniform sampler2D specularmap;
varying vec3 normal;
varying vec3 toEye;

void main()
{
    vec3 r = reflect(-normalize(toEye), normalize(normal));
    gl_FragColor = vec4(texture2D(specularmap, r.xy * 0.5 + 0.5).rgb, 1.0);
}
