#version 120
// The bar runs down from its left end: progress 0 shows all of it, 1 nothing.
uniform sampler2D texture;
uniform float progress;
varying vec2 texCoord;

void main()
{
    vec4 texel = texture2D(texture, texCoord);
    float shown = texCoord.x >= progress ? 1.0 : 0.0;
    gl_FragColor = vec4(texel.rgb, texel.a * shown) * gl_Color;
}
