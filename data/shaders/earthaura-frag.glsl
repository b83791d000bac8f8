#version 120
varying vec4 glow;

void main()
{
    // Premultiplied: drawn with one, one minus source alpha.
    gl_FragColor = vec4(glow.rgb * glow.a * 0.5, glow.a * 0.5);
}
