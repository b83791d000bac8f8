#version 120
// The particle's colour through the soft sprite, fading with its life.
uniform sampler2D texturemap;
varying float life;

void main()
{
    float sprite = texture2D(texturemap, gl_PointCoord).a;
    gl_FragColor = vec4(gl_Color.rgb, gl_Color.a * sprite * min(life * 3.0, 1.0));
}
