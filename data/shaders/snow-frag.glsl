#version 120
uniform sampler2D texturemap;
varying float brightness;

void main()
{
    vec4 flake = texture2D(texturemap, gl_PointCoord);
    gl_FragColor = vec4(vec3(0.9, 0.95, 1.0) * flake.a * brightness, flake.a);
}
