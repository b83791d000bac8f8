#pragma once

// The beam of light that rises from a cell when the extra under a stone shows
// up: it grows for 50 frame units, fades during the next 25 and is then finished.
class ExtraReveal
{
public:
    // The beam's top square lo..hi at height, and its opacity.
    struct Shape
    {
        float lo;
        float hi;
        float height;
        float alpha;
    };

    static constexpr float GrowTime = 50.0f;
    static constexpr float Lifetime = 75.0f;

    ExtraReveal();

    void setCell(int column, int row);
    int column() const { return m_column; }
    int row() const { return m_row; }
    float age() const { return m_age; }

    // Loads the class-wide texture and program when missing; needs a current GL context.
    static void initialize();
    static Shape shapeAt(float age);

    void render(float dt);
    bool isFinished() const { return m_age > Lifetime; }

private:
    void drawBeam(const Shape &shape) const;

    int m_column;
    int m_row;
    float m_age;

    static int s_texture;
    static int s_program;
    static int s_colorLocation;
    static int s_scrollLocation;
};
