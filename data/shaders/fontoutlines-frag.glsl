#version 120
// Distance-field text: the atlas holds 0.5 + d / 64 with d the signed distance
// to the letter's edge in glyph pixels, positive inside.
uniform sampler2D distanceMap;
uniform vec4 outlineColor;
uniform float aaRadius;
uniform float outlineRadius;
uniform float threshold;
// Atlas width covered by one virtual pixel.
uniform float sampleOffset;

const float atlasWidth = 2048.0;
const float fieldRange = 64.0;

void main()
{
    float distance = texture2D(distanceMap, gl_TexCoord[0].st).r - 0.5;
    // Below about a pixel the edges would alias, so small text is smoothed over one.
    float pixel = sampleOffset * atlasWidth / fieldRange;
    float radius = max(aaRadius, pixel);
    float fill = smoothstep(threshold - radius, threshold + radius, distance);
    float edge = threshold - outlineRadius;
    float band = smoothstep(edge - radius, edge + radius, distance);

    // The letter over its outline; a transparent outline leaves the fill's colour
    // alone, and a fading letter fades its outline too.
    float fillAlpha = fill * gl_Color.a;
    float outlineAlpha = band * outlineColor.a * gl_Color.a * (1.0 - fill);
    float alpha = fillAlpha + outlineAlpha;
    vec3 color = alpha > 0.0 ? (gl_Color.rgb * fillAlpha + outlineColor.rgb * outlineAlpha) / alpha : gl_Color.rgb;
    gl_FragColor = vec4(color, alpha);
}
