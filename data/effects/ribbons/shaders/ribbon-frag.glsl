#version 120
uniform sampler2D texture;
varying vec2 uv;
varying float fade;

void main()
{
    vec4 c = texture2D(texture, uv);
    // Ten passes overlap: each adds a part of the light.
    gl_FragColor = vec4(c.rgb, c.a * fade * 0.5);
}
