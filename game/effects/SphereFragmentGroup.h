#pragma once

#include "engine/core/Matrix.h"

#include <QList>

class Image;
class Mesh;

// Up to 16 fragments of the logo bomb in one static buffer pair, drawn by one
// call: each vertex names its fragment, whose matrix and glow factor the
// program takes from uniform arrays.
class SphereFragmentGroup
{
public:
    static constexpr int MaxFragments = 16;
    static constexpr int VertexFloats = 13;
    static constexpr int VertexBytes = VertexFloats * 4;

    // The meshes' node matrices are their rest places; order seeds each
    // fragment's phase. GL context current.
    SphereFragmentGroup(const QList<Mesh *> &meshes, const Image &order);
    ~SphereFragmentGroup();
    SphereFragmentGroup(const SphereFragmentGroup &) = delete;
    SphereFragmentGroup &operator=(const SphereFragmentGroup &) = delete;

    // b is half the clock in seconds; global turns the whole bomb.
    void animate(float b, const Matrix &global);
    void draw();

    // Where a fragment's centre samples the order picture.
    static void orderCoordinates(const Vector &centre, float *u, float *v);

    int fragmentCount() const { return m_baseMatrices.count(); }
    int vertexTotal() const { return m_vertexTotal; }
    int indexTotal() const { return m_indexTotal; }
    int vertexBuffer() const { return m_vertexBuffer; }
    int indexBuffer() const { return m_indexBuffer; }
    const Matrix *currentMatrices() const { return m_currentMatrices.constData(); }
    const float *glowFactors() const { return m_glowFactors.constData(); }
    const Matrix &baseMatrix(int i) const { return m_baseMatrices[i]; }
    float amplitude(int i) const { return m_amplitudes[i]; }
    float orderValue(int i) const { return m_orderValues[i]; }
    // How far a vertex of the fragment lies from its own origin.
    float extent(int i) const { return m_extents[i]; }
    void setAmplitude(int i, float amplitude) { m_amplitudes[i] = amplitude; }
    void setOrderValue(int i, float order) { m_orderValues[i] = order; }

private:
    void writeVertices(const QList<Mesh *> &meshes);
    void writeIndices(const QList<Mesh *> &meshes);

    int m_vertexBuffer;
    int m_indexBuffer;
    int m_vertexTotal;
    int m_indexTotal;
    QList<Matrix> m_baseMatrices;
    QList<float> m_amplitudes;
    QList<float> m_orderValues;
    QList<float> m_extents;
    QList<Matrix> m_currentMatrices;
    QList<float> m_glowFactors;
};
