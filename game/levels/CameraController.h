#pragma once

#include "engine/core/Matrix.h"

#include <QMap>

class Node;
class PlayerInfo;

// Steers the game camera: follows the average of the chosen players through a
// low-pass filter stepped 60 times per clock second, picks the time along the
// "Upper" and "Lower" rails from the filtered x and blends between them by y,
// and cross-fades from the intro flight to that rail camera.
class CameraController
{
public:
    // Scene times of the intro flight and of the end of the cross-fade.
    static constexpr float BlendStart = 9600.0f;
    static constexpr float BlendEnd = 20800.0f;
    static constexpr float RailLength = 16000.0f;

    CameraController(Node *camera, Node *upper, Node *lower);

    void setup(float width, float height, float dt);
    void addTarget(PlayerInfo *player);
    bool hasNoTargets() const { return m_count == 0; }
    void clearTargets();
    void step();
    Matrix viewMatrix(float time);

    // The newest filter output, (0.5, 0.5) being the field's centre.
    float outputX() const { return m_output[0][0]; }
    float outputY() const { return m_output[0][1]; }
    float weight(PlayerInfo *player) const { return m_weights.value(player, -1.0f); }
    bool hasWeight(PlayerInfo *player) const { return m_weights.contains(player); }

    // The easing of the cross-fade at a scene time: 0 before it, 1 after it.
    static float blendFactor(float time);

private:
    void filterStep();

    float m_inverseWidth;
    float m_inverseHeight;
    Node *m_cameraNode;
    Node *m_upperNode;
    Node *m_lowerNode;
    float m_sum[2];
    float m_input[3][2];
    float m_output[2][2];
    float m_lastStepTime;
    float m_decay;
    int m_count;
    QMap<PlayerInfo *, float> m_weights;
};
