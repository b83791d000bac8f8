#version 120
// Halving pass along one axis: each target pixel covers two source pixels.
// Four taps at a quarter and three quarters of the offset on either side hit
// both at the first level; the offset grows with the level, widening the box.
uniform sampler2D texture;
uniform float texelOffsetX;
uniform float texelOffsetY;
uniform float clampU;
uniform float clampV;
varying vec2 texCoord;

vec4 tap(float along)
{
    vec2 at = texCoord + along * vec2(texelOffsetX, texelOffsetY);
    // The picture may fill only a corner of its texture.
    return texture2D(texture, clamp(at, vec2(0.0), vec2(clampU, clampV)));
}

void main()
{
    gl_FragColor = 0.25 * (tap(-0.75) + tap(-0.25) + tap(0.25) + tap(0.75));
}
