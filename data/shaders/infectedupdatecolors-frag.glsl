#version 120
// A particle takes the figure's colour where it lies on screen, tinted a sickly
// green; off the figure, and once the swarm is stopped, the tint alone.
uniform sampler2D colormap;
uniform sampler2D positionmap;
uniform mat4 proj;
uniform float stop;

void main()
{
    vec4 p = texture2D(positionmap, gl_TexCoord[0].xy);
    vec4 clip = proj * vec4(p.xyz, 1.0);
    vec4 figure = texture2D(colormap, clip.xy / clip.w * 0.5 + 0.5);
    vec3 tint = vec3(0.55, 1.0, 0.35);
    vec3 colour = stop > 0.5 || figure.a <= 0.0 ? tint : min(mix(figure.rgb, tint, 0.35) * 1.2, vec3(1.0));
    gl_FragColor = vec4(colour, p.w);
}
