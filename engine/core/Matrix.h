#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

// A 4 x 4 float matrix, column-major: row r, column c is m[c * 4 + r], the
// translation is m[12..14] and points are column vectors (p' = M p). The array
// goes to OpenGL as it is. a * b applies a first, then b.
class Matrix : public Streamable
{
public:
    Matrix();

    Matrix &setIdentity();
    Matrix &makeScale(float x, float y, float z);
    Matrix &makeScale(const Vector &s);
    Matrix &makeTranslation(const Vector &t);
    Matrix &makeTranslation(float x, float y, float z);
    Matrix &fromQuat(const Quat &q);
    Matrix &makeRotationX(float a);
    Matrix &makeRotationY(float a);
    Matrix &makeRotationZ(float a);
    Matrix &makeFrustum(float l, float r, float b, float t, float n, float f);
    Matrix &makeOrtho(float l, float r, float b, float t, float n, float f);

    Matrix operator*(const Matrix &b) const;
    Vector transform(const Vector &p) const;
    Quat transform4(const Quat &p) const;

    void setTranslation(const Vector &t);
    Vector getTranslation() const;
    Vector zRow() const;
    Matrix rotationPart() const;
    Matrix transposed3x3() const;
    Matrix projective2D() const;
    Matrix normalizedRows() const;
    void normalizeZRow();
    Matrix rigidInverse() const;
    Matrix affineInverse() const;
    Matrix inverse() const;

    static Matrix lerp(const Matrix &a, const Matrix &b, float t);

    void read(Stream *stream) override;
    void write(Stream *stream) const override;

    float m[16];

private:
    Matrix &clear();
    float at(int row, int column) const { return m[column * 4 + row]; }
};
