#pragma once

#include "engine/render/Texture.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

struct Ribbon;

// Ribbons circling a cell for about 9.5 s: one strip mesh, drawn ten times a
// frame with ten circle offsets, all motion in the vertex shader.
class RibbonAnimationFactory : public QObject
{
    Q_OBJECT

public:
    static constexpr int StripLength = 500;
    static constexpr int IndexCount = 2994;
    static constexpr int VertexBytes = 32;
    static constexpr float Lifetime = 8.0f;

    explicit RibbonAnimationFactory(QObject *parent = nullptr);
    ~RibbonAnimationFactory() override;

    // Needs a current GL context; the class-wide resources are made once.
    void initialize();
    void addRibbon(float column, float row);
    // dt in frame units; nothing happens unless dt is above 0.
    void render(float dt);

    const QList<Ribbon *> &ribbons() const { return m_ribbons; }
    QTimer &testTimer() { return m_testTimer; }
    // The strip as the buffers hold it: 8 floats a vertex, then the indices.
    static std::vector<float> stripVertices();
    static std::vector<uint16_t> stripIndices();

public slots:
    void unitTest1();

private:
    static void createStrip();
    static void drawStrip();

    QList<Ribbon *> m_ribbons;
    QTimer m_testTimer;

    static Texture s_texture;
    static int s_program;
    static int s_timeLocation;
    static int s_fieldLocation;
    static int s_offsetLocation;
    static int s_vertexBuffer;
    static int s_indexBuffer;
    static bool s_stripFilled;
};
