#version 120
// One direction of a Gaussian blur; texelOffset is one texel along it.
uniform sampler2D texture;
uniform vec2 texelOffset;
uniform float radius;
uniform float kernel[32];

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = texture2D(texture, uv) * kernel[0];
    for (int i = 1; i < 32; ++i) {
        if (float(i) > radius + 1.0)
            break;
        vec2 d = texelOffset * float(i);
        sum += (texture2D(texture, uv + d) + texture2D(texture, uv - d)) * kernel[i];
    }
    gl_FragColor = sum;
}
