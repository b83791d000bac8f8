#version 120
// intensity 0 keeps the texture's colours, 1 turns them fully grey.
uniform sampler2D texture;
uniform float intensity;
varying vec2 texCoord;

void main()
{
    vec4 texel = texture2D(texture, texCoord);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(texel.rgb, vec3(grey), clamp(intensity, 0.0, 1.0)), texel.a) * gl_Color;
}
