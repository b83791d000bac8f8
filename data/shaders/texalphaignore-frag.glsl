#version 120
// The composite's colours at the page alpha (vertex colour) times the menu
// alpha; the composite's own alpha is ignored, so the background page is
// opaque wherever it was drawn.
uniform sampler2D texture;
uniform float alpha;
varying vec2 texCoord;

void main()
{
    vec4 colour = texture2D(texture, texCoord);
    gl_FragColor = vec4(colour.rgb, gl_Color.a * alpha);
}
