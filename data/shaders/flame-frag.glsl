#version 120
uniform float time;
uniform vec3 campos;
uniform float top;
uniform float bottom;
uniform float left;
uniform float right;
uniform vec3 boundmin;
uniform vec3 boundmax;
uniform sampler3D noisemap;
uniform sampler1D gradientmap;

varying vec3 flame;
varying vec3 world;

void main()
{
    vec3 p = clamp(flame, boundmin, boundmax);
    // How far along its arm the point lies: 0 at the bomb, 1 at the flame's end.
    float reachX = (p.x < 0.0 ? left : right) + 0.5;
    float reachY = (p.y < 0.0 ? bottom : top) + 0.5;
    float along = max(abs(p.x) / reachX, abs(p.y) / reachY);
    float n = texture3D(noisemap, p * 0.37 + vec3(0.0, time * 0.3, time * 0.5)).a;
    // The flame burns up at once and dies down over two seconds.
    float life = clamp(1.0 - time * 0.5, 0.0, 1.0);
    float heat = clamp((1.0 - 0.5 * along) * life * (0.7 + 0.6 * n) * 1.5, 0.0, 1.0);
    // Faces seen edge-on look a little darker.
    vec3 toEye = normalize(campos - world);
    float facing = 0.85 + 0.15 * abs(toEye.z);
    vec4 colour = texture1D(gradientmap, heat);
    gl_FragColor = vec4(colour.rgb * facing, colour.a * heat);
}
