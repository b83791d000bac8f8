#version 120
// One axis of a Gaussian blur: kernel[|i|] times the sample i offsets away, for |i| below radius.
uniform sampler2D texture;
uniform float texelOffsetX;
uniform float texelOffsetY;
uniform float clampU;
uniform float clampV;
uniform float radius;
uniform float kernel[32];
varying vec2 texCoord;

vec4 tap(vec2 at)
{
    return texture2D(texture, clamp(at, vec2(0.0), vec2(clampU, clampV)));
}

void main()
{
    vec2 step = vec2(texelOffsetX, texelOffsetY);
    vec4 sum = kernel[0] * tap(texCoord);
    for (int i = 1; i < 32; ++i) {
        if (float(i) > radius)
            break;
        sum += kernel[i] * (tap(texCoord + float(i) * step) + tap(texCoord - float(i) * step));
    }
    gl_FragColor = sum;
}
