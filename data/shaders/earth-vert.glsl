#version 120
// Lit in object space: the light and the camera come in the sphere's own
// coordinates, the tangent in the normal slot.
uniform vec3 osLightPos;
uniform vec3 osCameraPos;
varying vec3 normal;
varying vec3 tangent;
varying vec3 toLight;
varying vec3 toCamera;
varying vec2 uv;

void main()
{
    normal = normalize(gl_Vertex.xyz);
    tangent = gl_Normal;
    toLight = osLightPos - gl_Vertex.xyz;
    toCamera = osCameraPos - gl_Vertex.xyz;
    uv = gl_MultiTexCoord0.xy;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
