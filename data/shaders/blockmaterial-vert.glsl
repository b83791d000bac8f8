#version 120
// Blocks and stones. The model-view holds the geometry's world matrix alone,
// so shadowCamera takes its result straight into the shadow projection.
uniform vec3 camera;
uniform mat4 shadowCamera;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;
varying vec4 shadowCoord;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    normal = gl_Normal;
    toEye = camera - gl_Vertex.xyz;
    shadowCoord = shadowCamera * (gl_ModelViewMatrix * gl_Vertex);
    gl_Position = ftransform();
}
