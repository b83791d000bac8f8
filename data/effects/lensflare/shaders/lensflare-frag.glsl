#version 120
uniform sampler2D flares;
varying vec2 uv;
varying vec3 tint;

void main()
{
    vec4 ghost = texture2D(flares, uv);
    gl_FragColor = vec4(ghost.rgb * tint, ghost.a * max(max(tint.r, tint.g), tint.b));
}
