#version 120
// The strip runs 6 pi along x and 0.5 across y; it winds up around the cell
// as a helix, growing along its length and fading out towards the end.
uniform float time;
uniform vec4 fieldPosition;
uniform float circleOffset;
varying vec2 uv;
varying float fade;

void main()
{
    float s = gl_Vertex.x;
    float angle = s * 0.5 + circleOffset + time * 1.5;
    // Across the strip the band leans outwards as it rises, so it shows from above too.
    float radius = 0.35 + 0.15 * sin(s * 2.0 + time * 3.0) + gl_Vertex.y * 0.5;
    float height = s / 18.849556 * 2.0 + gl_Vertex.y * 0.5;
    vec4 p = vec4(fieldPosition.x + cos(angle) * radius, fieldPosition.y + sin(angle) * radius,
                  fieldPosition.z + height, fieldPosition.w);
    uv = gl_MultiTexCoord0.xy;
    float head = time * 0.5;
    fade = clamp((head - uv.x) * 4.0, 0.0, 1.0) * clamp((8.0 - time) * 0.5, 0.0, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * p;
}
