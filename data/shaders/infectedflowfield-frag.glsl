#version 120
// While the disease lasts every particle circles the point of the figure's
// surface under its home, farther out higher up, stirred by the flow field.
// Once stopped the swarm lets go: it drifts up along the field and its life in
// w runs out over 300 frame units.
uniform sampler2D depthTexture;
uniform sampler2D vertexPosTexture;
uniform sampler2D vertexParamTexture;
uniform sampler2D flowfieldTexture;
uniform vec3 center;
uniform float fieldScale;
uniform float timeDelta;
uniform vec4 srcRect;
uniform mat4 invProj;
uniform float stop;

void main()
{
    vec4 p = texture2D(vertexPosTexture, gl_TexCoord[0].xy);
    vec4 params = texture2D(vertexParamTexture, gl_TexCoord[0].xy);
    vec3 flow = texture2D(flowfieldTexture, (p.xy - center.xy) * fieldScale + 0.5).rgb * 2.0 - 1.0;
    if (stop > 0.5) {
        vec3 drift = vec3(flow.xy * 0.5, 0.5 + 0.5 * flow.z) * 0.004;
        gl_FragColor = vec4(p.xyz + drift * timeDelta, max(p.w - timeDelta / 300.0, 0.0));
        return;
    }
    vec2 device = mix(srcRect.xy, srcRect.zw, params.xy);
    float depth = texture2D(depthTexture, device * 0.5 + 0.5).r;
    if (srcRect.z <= srcRect.x || depth >= 1.0) {
        gl_FragColor = p;
        return;
    }
    vec4 world = invProj * vec4(device, depth * 2.0 - 1.0, 1.0);
    vec3 target = world.xyz / world.w + flow * (0.08 + 0.2 * params.w) * (0.5 + params.z);
    vec3 next = p.w > 0.0 ? mix(p.xyz, target, min(timeDelta * 0.15, 1.0)) : target;
    gl_FragColor = vec4(next, 1.0);
}
