#version 120
uniform sampler2D texturemap;
uniform sampler2D normalmap;
uniform sampler2D specularmap;
uniform sampler2D lavamap;
varying vec2 uv;
varying vec3 normal;
varying vec3 tangent;
varying vec3 toLight;
varying vec3 toCamera;
varying float glow;
varying float facing;

void main()
{
    vec3 n = normalize(normal);
    vec3 t = normalize(tangent - n * dot(n, tangent));
    vec3 b = cross(n, t);
    vec3 bump = texture2D(normalmap, uv).xyz * 2.0 - 1.0;
    vec3 surface = normalize(t * bump.x + b * bump.y + n * bump.z);
    // The light shines along lightPosition, from the viewer's upper left.
    vec3 l = normalize(-toLight);
    vec3 v = normalize(toCamera);
    float diffuse = max(dot(surface, l), 0.0);
    float shine = pow(max(dot(surface, normalize(l + v)), 0.0), 20.0) * texture2D(specularmap, uv).r;
    vec3 earth = texture2D(texturemap, uv).rgb * (0.15 + 0.85 * diffuse) + vec3(shine);
    // The outer face (facing near 1) shows the earth; walls and a fragment on
    // its way out glow with lava.
    float heat = clamp((1.0 - facing) + (1.0 - glow), 0.0, 1.0);
    vec3 lava = texture2D(lavamap, uv * 2.0).rgb * vec3(1.6, 0.7, 0.3);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 2.0) * glow;
    gl_FragColor = vec4(mix(earth, lava, heat * 0.8) + vec3(0.3, 0.5, 0.9) * rim * 0.5, 1.0);
}
