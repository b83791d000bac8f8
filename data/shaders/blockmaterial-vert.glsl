#version 130
// Blocks and stones. The model-view holds the geometry's world matrix alone,
// so shadowCamera takes its result straight into the shadow projection.
uniform vec3 camera;
uniform mat4 shadowCamera;
// The atlas cell of the block's neighbours, (0..3, 0..3). It changes with every
// block: read by the fragment stage as a uniform it cost llvmpipe fresh memory
// for each draw, handed on flat it does not.
uniform vec3 uvOffset;
flat out vec2 cell;
varying vec2 uv;
varying vec3 normal;
varying vec3 toEye;
varying vec4 shadowCoord;

void main()
{
    cell = uvOffset.xy;
    uv = gl_MultiTexCoord0.xy;
    normal = gl_Normal;
    toEye = camera - gl_Vertex.xyz;
    shadowCoord = shadowCamera * (gl_ModelViewMatrix * gl_Vertex);
    gl_Position = ftransform();
}
