#version 120
// A flake's fourth component is its size in pixels of a 1920-wide picture seen
// from one unit away; sizeFactor scales that to the bound target.
uniform float sizeFactor;
varying float brightness;

void main()
{
    vec4 position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz, 1.0);
    gl_Position = position;
    gl_PointSize = clamp(gl_Vertex.w * sizeFactor * 3.0 / max(position.w, 0.5), 1.0, 64.0);
    // Flakes dim as they near the ground of their box.
    brightness = 0.55 * clamp(gl_Vertex.z * 4.0, 0.0, 1.0);
}
