#version 120
// Each vertex names its fragment in the third texture coordinate; the
// fragment's matrix places it and its glow factor lights its cracks.
uniform mat4 projection;
uniform mat4 transformations[16];
uniform float fresnelFactors[16];
uniform vec3 lightPosition;
uniform vec3 cameraPosition;
varying vec2 uv;
varying vec3 normal;
varying vec3 tangent;
varying vec3 toLight;
varying vec3 toCamera;
varying float glow;
varying float facing;

void main()
{
    int fragment = int(gl_MultiTexCoord0.z + 0.5);
    mat4 m = transformations[fragment];
    vec4 world = m * vec4(gl_Vertex.xyz, 1.0);
    normal = mat3(m) * gl_Normal;
    tangent = mat3(m) * gl_MultiTexCoord1.xyz;
    toLight = lightPosition;
    toCamera = cameraPosition - world.xyz;
    uv = gl_MultiTexCoord0.xy;
    glow = fresnelFactors[fragment];
    facing = gl_MultiTexCoord0.w;
    gl_Position = projection * world;
}
