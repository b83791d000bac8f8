#version 120
// Each crossed sprite flies from the cell along its own direction (unit 1),
// at its own speed (unit 2 x), spinning by its index (unit 2 y), and falls back.
uniform float time;
uniform vec3 field;
uniform vec3 camera;
varying vec2 uv;
varying float alpha;

void main()
{
    vec3 dir = gl_MultiTexCoord1.xyz;
    float speed = gl_MultiTexCoord2.x;
    float index = gl_MultiTexCoord2.y;
    float t = time * 0.35 * speed;
    vec3 centre = field + vec3(dir.xy * t, dir.z * t - 0.4 * t * t);
    float spin = index * 0.37 + time * 2.0;
    mat3 turn = mat3(cos(spin), sin(spin), 0.0, -sin(spin), cos(spin), 0.0, 0.0, 0.0, 1.0);
    float size = 1.0 - smoothstep(6.0, 10.0, time) * 0.6;
    vec3 p = centre + turn * gl_Vertex.xyz * size;
    uv = gl_MultiTexCoord0.xy;
    // Sprites seen edge-on fade, so the crosses read as stars from every side.
    float facing = abs(dot(normalize(turn * gl_Normal), normalize(camera + vec3(0.0, 0.0, 1e-4))));
    alpha = (0.4 + 0.6 * facing) * (1.0 - smoothstep(7.0, 10.0, time)) * step(0.0, centre.z);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(p, 1.0);
}
