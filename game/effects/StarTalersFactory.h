#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "server/common/Constants.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

struct StarTalerBurst;

// Bursts of star talers where a player collected an extra: 500 small crossed
// sprites per burst fly up in a cone, tinted by the extra, for 3.2 s.
class StarTalersFactory : public QObject
{
    Q_OBJECT

public:
    static constexpr int Particles = 500;
    static constexpr int VerticesPerParticle = 12;
    static constexpr int VertexBytes = 52;
    static constexpr int IndexCount = 9000;
    static constexpr float Lifetime = 10.0f;

    explicit StarTalersFactory(QObject *parent = nullptr);
    ~StarTalersFactory() override;

    // Needs a current GL context.
    void initialize();
    void addBurst(float column, float row, Constants::ExtraType type);
    // dt in frame units; nothing happens unless dt is above 0.
    void render(float dt);

    static Vector tint(int type);
    const QList<StarTalerBurst *> &bursts() const { return m_bursts; }
    QTimer &testTimer() { return m_testTimer; }
    // One burst's mesh: 13 floats a vertex, then its indices.
    static std::vector<float> burstVertices();
    static std::vector<uint16_t> burstIndices();

public slots:
    void unitTest1();

private:
    static void build(StarTalerBurst *burst);
    static void draw(const StarTalerBurst *burst);
    void deleteBurst(StarTalerBurst *burst);

    QList<StarTalerBurst *> m_bursts;
    QTimer m_testTimer;

    static Texture s_texture;
    static int s_program;
    static int s_timeLocation;
    static int s_fieldLocation;
    static int s_heightmapLocation;
    static int s_cameraLocation;
    static int s_colorLocation;
    static Matrix s_projection;
};
