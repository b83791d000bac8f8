#version 120
// One step along the flow field: it swirls round the figure's centre and lifts;
// the life in w runs out over 300 frame units.
uniform sampler2D flowfieldTexture;
uniform sampler2D vertexPosTexture;
uniform sampler2D vertexColTexture;
uniform vec3 center;
uniform float fieldScale;
uniform float timeDelta;

void main()
{
    vec4 p = texture2D(vertexPosTexture, gl_TexCoord[0].xy);
    vec4 params = texture2D(vertexColTexture, gl_TexCoord[0].xy);
    vec3 flow = texture2D(flowfieldTexture, (p.xy - center.xy) * fieldScale + 0.5).rgb * 2.0 - 1.0;
    vec3 velocity = vec3(flow.xy + vec2(params.y, 0.0), flow.z * 0.5 + 0.5) * 0.02 * params.x;
    float life = p.w > 0.0 ? max(p.w - timeDelta / 300.0, 0.0001) : 0.0;
    gl_FragColor = vec4(p.xyz + velocity * timeDelta, life);
}
