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
// A line is drawn twice: every letter's outline first, then every letter's fill,
// so that no outline covers the neighbouring letter's fill.
uniform float outlinePass;

const float atlasWidth = 2048.0;
const float fieldRange = 64.0;

void main()
{
    float distance = texture2D(distanceMap, gl_TexCoord[0].st).r - 0.5;
    // Below about a pixel the edges would alias, so small text is smoothed over one.
    float pixel = sampleOffset * atlasWidth / fieldRange;
    float radius = max(aaRadius, pixel);
    float fill = smoothstep(threshold - radius, threshold + radius, distance);
    if (outlinePass > 0.5) {
        // The outline shows only where the letter's own fill leaves it, and
        // as much of it as the fill drawn over it next lets through: a
        // fading letter fades its outline too, but never shows it inside.
        float edge = threshold - outlineRadius;
        float band = smoothstep(edge - radius, edge + radius, distance);
        float alpha = gl_Color.a;
        float rim = alpha * outlineColor.a * max(band - fill, 0.0);
        float through = 1.0 - alpha * fill;
        gl_FragColor = vec4(outlineColor.rgb, through > 0.0 ? min(rim / through, 1.0) : 0.0);
    } else {
        gl_FragColor = vec4(gl_Color.rgb, fill * gl_Color.a);
    }
}
