#version 120
// Waves run through the texture coordinates; their swing grows with the
// disease and starts from rest at time 0.
uniform sampler2D texture;
uniform float intensity;
uniform float time;
varying vec2 texCoord;

void main()
{
    float swing = intensity * 0.015 * sin(time * 1.7);
    vec2 wobble = swing * vec2(sin(texCoord.y * 23.0 + time * 2.3), cos(texCoord.x * 19.0 + time * 3.1));
    gl_FragColor = texture2D(texture, texCoord + wobble);
}
