#version 120
uniform mat4 bones[8];
uniform vec3 camera;
varying vec2 uv;
varying vec4 screen;
varying float rim;

void main()
{
    float w[8];
    w[0] = gl_MultiTexCoord1.x; w[1] = gl_MultiTexCoord1.y; w[2] = gl_MultiTexCoord1.z; w[3] = gl_MultiTexCoord1.w;
    w[4] = gl_MultiTexCoord2.x; w[5] = gl_MultiTexCoord2.y; w[6] = gl_MultiTexCoord2.z; w[7] = gl_MultiTexCoord2.w;
    vec4 position = vec4(0.0);
    vec3 n = vec3(0.0);
    for (int k = 0; k < 8; ++k) {
        position += w[k] * (bones[k] * gl_Vertex);
        n += w[k] * (mat3(bones[k][0].xyz, bones[k][1].xyz, bones[k][2].xyz) * gl_Normal);
    }
    position.w = 1.0;
    uv = gl_MultiTexCoord0.xy;
    rim = 1.0 - abs(dot(normalize(n), normalize(camera - position.xyz)));
    gl_Position = gl_ModelViewProjectionMatrix * position;
    // The scene behind, looked up where the figure lands, bent by its outline.
    screen = gl_Position;
    screen.xy += n.xy * 0.04 * gl_Position.w;
}
