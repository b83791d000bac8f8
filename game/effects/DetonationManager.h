#pragma once

#include <QList>

struct Detonation;

// The flames of every detonation for two seconds after it was announced: a
// cross of boxes drawn with the flame shader over a noise volume and a gradient.
class DetonationManager
{
public:
    static constexpr float Lifetime = 2.0f;

    DetonationManager();
    virtual ~DetonationManager();

    DetonationManager(const DetonationManager &) = delete;
    DetonationManager &operator=(const DetonationManager &) = delete;

    // Needs a current GL context.
    void initialize();
    void addDetonation(int x, int y, int up, int down, int left, int right);
    // Seconds; a record exactly Lifetime old stays.
    void update(float seconds);
    void render();
    void clear();

    const QList<Detonation *> &detonations() const { return m_detonations; }
    float currentTime() const { return m_currentTime; }
    int program() const { return m_program; }
    unsigned noiseTexture() const { return m_noiseTexture; }
    unsigned paletteTexture() const { return m_paletteTexture; }

private:
    enum Uniform { Time, CamPos, Top, Bottom, Left, Right, BoundMin, BoundMax, NoiseMap, GradientMap, UniformCount };

    void createNoiseTexture();
    void createPaletteTexture();
    void drawDetonation(const Detonation &d);
    void drawFlameBox(float sx, float sy, float sz, float xmin, float xmax, float ymin, float ymax, int mask);

    float m_currentTime;
    int m_program;
    unsigned m_noiseTexture;
    unsigned m_paletteTexture;
    int m_uniforms[UniformCount];
    QList<Detonation *> m_detonations;
};
