#version 120
uniform sampler2D texture;
uniform float gamma;
varying vec2 texCoord;

void main()
{
    vec4 texel = texture2D(texture, texCoord);
    gl_FragColor = vec4(pow(texel.rgb, vec3(gamma / 2.2)), texel.a);
}
