#version 120
// The figure's colour under the particle's grid place, through the soft sprite.
uniform sampler2D texturemap;
uniform sampler2D colormap;
varying float life;
varying vec2 grid;

void main()
{
    vec4 colour = texture2D(colormap, grid);
    float sprite = texture2D(texturemap, gl_PointCoord).a;
    gl_FragColor = vec4(colour.rgb, sprite * colour.a * min(life * 3.0, 1.0));
}
