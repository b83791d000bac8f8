#version 120
// The row background lit by the highlight picture; the overlay alpha says how
// strongly the row shows over what the list drew beneath it.
uniform sampler2D textureClamp;
uniform sampler2D textureHighlight;
varying vec2 clampCoord;
varying vec2 highlightCoord;

void main()
{
    vec4 background = texture2D(textureClamp, clampCoord);
    vec4 highlight = texture2D(textureHighlight, highlightCoord);
    vec3 colour = min(background.rgb + highlight.rgb * highlight.a, vec3(1.0));
    gl_FragColor = vec4(colour, gl_Color.a);
}
