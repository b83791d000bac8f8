#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

#include <QMap>

class Material;
struct InvincibilityEntry;

// A shimmering halo around each invulnerable player: the figure alone is drawn
// off-screen, blurred in two passes into a small texture pair and laid back
// over the scene on a plane in front of the figure, wobbled by a scrolling
// displacement map.
class InvincibilityEffect
{
public:
    static constexpr int KernelSize = 32;
    static constexpr float MaxRadius = 30.0f;
    static constexpr int Side = 256;

    // Loads the texture and programs when a render device exists.
    InvincibilityEffect();
    ~InvincibilityEffect();
    InvincibilityEffect(const InvincibilityEffect &) = delete;
    InvincibilityEffect &operator=(const InvincibilityEffect &) = delete;

    void setBlurRadius(float pixels);
    float radius() const { return m_radius; }
    const float *kernel() const { return m_kernel; }

    void start(Material *material);
    void stop(Material *material);
    // dt in frame units: halos fade in and out over 40 of them.
    void update(float dt);
    void render();
    void clear();

    const QMap<Material *, InvincibilityEntry *> &entries() const { return m_entries; }

    // The corners of the plane through c + (-0.6, -0.5, 2), c + (-0.6, -0.5, 0) and
    // c + (0.6, -0.5, 0) that project under p to the corners of lo..hi (device
    // coordinates), counter-clockwise from lo. False when the plane cannot be
    // seen that way (a point behind the eye, or the plane edge-on).
    static bool planeCorners(const Matrix &p, const Vector &c, const Vector &lo, const Vector &hi, Vector corners[4]);

private:
    void createEntryTargets(InvincibilityEntry *entry);
    void deleteEntry(InvincibilityEntry *entry);
    void drawHalo(InvincibilityEntry *entry, const Matrix &projection, class FrameBuffer *figure);
    void blur(InvincibilityEntry *entry, class FrameBuffer *figure, const Vector &lo, const Vector &hi);
    void drawOverlay(InvincibilityEntry *entry, const Matrix &projection, int width, int height, float t);

    QMap<Material *, InvincibilityEntry *> m_entries;
    Texture m_displaceTexture;
    float m_radius;
    float m_kernel[KernelSize];

    enum Program { BlurH, BlurV, Displace, ProgramCount };
    int m_programs[ProgramCount];
    // texture, texelOffset, radius, kernel for the blurs; texture, displace,
    // texelOffset, displaceOffset, sourceRect, fade for the overlay.
    int m_blurUniforms[2][4];
    int m_displaceUniforms[6];
};
