#version 120
uniform sampler2D texture;
uniform vec3 color;
varying vec2 uv;
varying float alpha;

void main()
{
    vec4 c = texture2D(texture, uv);
    gl_FragColor = vec4(mix(c.rgb, color, 0.7), c.a * alpha);
}
