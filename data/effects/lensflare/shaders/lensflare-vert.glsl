#version 120
// A ghost sits on the line from the sun through the screen centre: z 0 on the
// sun, 0.5 in the centre, 1 mirrored. w grows it as the sun leaves the centre;
// g sets how strongly it flickers.
uniform float time;
uniform vec2 sun;
uniform float normalizedlength;
varying vec2 uv;
varying vec3 tint;

void main()
{
    vec2 centre = sun * (1.0 - 2.0 * gl_Vertex.z);
    float grow = 1.0 + gl_Vertex.w * normalizedlength;
    float fade = clamp(1.0 - normalizedlength, 0.0, 1.0);
    float flicker = 1.0 + gl_Color.g * sin(time * 3.0 + gl_Vertex.z * 17.0);
    uv = gl_Color.ba;
    tint = gl_Normal * fade * flicker;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre + gl_Vertex.xy * grow, 0.0, 1.0);
}
