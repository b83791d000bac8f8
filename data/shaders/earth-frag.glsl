#version 120
uniform sampler2D texturemap;
uniform sampler2D normalmap;
uniform sampler2D specularmap;
uniform sampler2D cloudmap;
uniform vec3 moveCloud;
varying vec3 normal;
varying vec3 tangent;
varying vec3 toLight;
varying vec3 toCamera;
varying vec2 uv;

void main()
{
    vec3 n = normalize(normal);
    vec3 t = normalize(tangent - n * dot(n, tangent));
    vec3 b = cross(n, t);
    vec3 bump = texture2D(normalmap, uv).xyz * 2.0 - 1.0;
    vec3 surface = normalize(t * bump.x + b * bump.y + n * bump.z);
    vec3 l = normalize(toLight);
    vec3 v = normalize(toCamera);
    float diffuse = max(dot(surface, l), 0.0);
    float shine = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * texture2D(specularmap, uv).r;
    vec4 cloud = texture2D(cloudmap, uv + moveCloud.xy);
    vec3 ground = texture2D(texturemap, uv).rgb * (0.14 + diffuse) + vec3(shine * 0.6);
    vec3 lit = mix(ground, vec3(0.14 + max(dot(n, l), 0.0)), cloud.a);
    // A thin blue haze toward the rim.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    gl_FragColor = vec4(lit + vec3(0.2, 0.35, 0.7) * rim * (0.2 + diffuse), 1.0) * gl_Color;
}
