#version 120
// sourceRect: the rectangle's lower corner in device coordinates and the scale
// from device units to halo texture units; texelOffset: halo texture size over
// the screen size.
uniform sampler2D texture;
uniform sampler2D displace;
uniform vec2 texelOffset;
uniform vec4 displaceOffset;
uniform vec4 sourceRect;
uniform float fade;
varying vec4 clip;

void main()
{
    vec2 device = clip.xy / clip.w;
    vec2 uv = gl_TexCoord[0].xy;
    vec2 wobble = texture2D(displace, uv * 0.7 + displaceOffset.xy * 0.05).rg
                + texture2D(displace, uv * 1.3 + displaceOffset.zw * 0.05).rg - 1.0;
    vec2 halo = (device - sourceRect.xy) * sourceRect.zw + wobble * 0.01 / texelOffset * 0.25;
    vec4 glow = texture2D(texture, halo);
    // Premultiplied: the pass blends with (one, one minus source alpha).
    vec3 gold = vec3(1.0, 0.85, 0.4);
    float a = glow.a * fade;
    gl_FragColor = vec4(glow.rgb * gold * fade, a * 0.6);
}
