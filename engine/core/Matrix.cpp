/*
 * Builds, combines, inverts and streams 4 x 4 matrices. The make functions and fromQuat()
 * overwrite the whole matrix and return it for chaining, while functions that return a Matrix
 * leave their operands alone. The inverses differ in what they assume: rigidInverse() needs a pure
 * rotation and translation, affineInverse() a bottom row of 0 0 0 1, and inverse() only a non-zero
 * determinant.
 */
#include "engine/core/Matrix.h"

#include "engine/core/Stream.h"

#include <cmath>

Matrix::Matrix()
{
    setIdentity();
}

// Zeroes m[15] too, so each builder on top of it has to set the bottom row itself.
Matrix &Matrix::clear()
{
    for (float &e : m)
        e = 0.0f;
    return *this;
}

Matrix &Matrix::setIdentity()
{
    return makeScale(1.0f, 1.0f, 1.0f);
}

Matrix &Matrix::makeScale(float x, float y, float z)
{
    clear();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    m[15] = 1.0f;
    return *this;
}

Matrix &Matrix::makeScale(const Vector &s)
{
    return makeScale(s.x, s.y, s.z);
}

Matrix &Matrix::makeTranslation(const Vector &t)
{
    return makeTranslation(t.x, t.y, t.z);
}

// Replaces the whole matrix; setTranslation() changes the three elements and keeps the rest.
Matrix &Matrix::makeTranslation(float x, float y, float z)
{
    setIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return *this;
}

// Expects a unit quaternion, as nothing is normalized here. With q = (0, 0, 0.7071, 0.7071) m[1]
// is -1 and m[4] is 1, so +x goes to -y.
Matrix &Matrix::fromQuat(const Quat &q)
{
    clear();
    m[0] = 1 - 2 * q.y * q.y - 2 * q.z * q.z;
    m[1] = 2 * q.x * q.y - 2 * q.z * q.w;
    m[2] = 2 * q.x * q.z + 2 * q.y * q.w;
    m[4] = 2 * q.x * q.y + 2 * q.z * q.w;
    m[5] = 1 - 2 * q.x * q.x - 2 * q.z * q.z;
    m[6] = 2 * q.y * q.z - 2 * q.x * q.w;
    m[8] = 2 * q.x * q.z - 2 * q.y * q.w;
    m[9] = 2 * q.y * q.z + 2 * q.x * q.w;
    m[10] = 1 - 2 * q.x * q.x - 2 * q.y * q.y;
    m[15] = 1.0f;
    return *this;
}

// A positive angle turns +y towards -z: at 90 degrees column 1 is (0, 0, -1).
Matrix &Matrix::makeRotationX(float a)
{
    clear();
    m[0] = 1.0f;
    m[5] = std::cos(a);
    m[9] = std::sin(a);
    m[6] = -std::sin(a);
    m[10] = std::cos(a);
    m[15] = 1.0f;
    return *this;
}

Matrix &Matrix::makeRotationY(float a)
{
    clear();
    m[0] = std::cos(a);
    m[8] = std::sin(a);
    m[2] = -std::sin(a);
    m[10] = std::cos(a);
    m[5] = 1.0f;
    m[15] = 1.0f;
    return *this;
}

// A positive angle turns +x towards +y: at 90 degrees column 0 is (0, 1, 0).
Matrix &Matrix::makeRotationZ(float a)
{
    clear();
    m[0] = std::cos(a);
    m[4] = -std::sin(a);
    m[1] = std::sin(a);
    m[5] = std::cos(a);
    m[10] = 1.0f;
    m[15] = 1.0f;
    return *this;
}

// m[11] = -1 puts -z into w, and m[15] stays 0 from clear(). With n = 1 and f = 3, m[10] is -2 and
// m[14] is -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1. Opposite planes must differ,
// or the divisions have a zero divisor.
Matrix &Matrix::makeFrustum(float l, float r, float b, float t, float n, float f)
{
    clear();
    m[0] = 2 * n / (r - l);
    m[8] = (r + l) / (r - l);
    m[5] = 2 * n / (t - b);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    m[14] = -2 * f * n / (f - n);
    m[11] = -1.0f;
    return *this;
}

// Maps the box to -1..1 on each axis with w left at 1. For l = 0 and r = 4, m[0] is 0.5 and m[12]
// is -1, so x = 0 gives -1 and x = 4 gives 1.
Matrix &Matrix::makeOrtho(float l, float r, float b, float t, float n, float f)
{
    clear();
    m[0] = 2 / (r - l);
    m[12] = -(r + l) / (r - l);
    m[5] = 2 / (t - b);
    m[13] = -(t + b) / (t - b);
    m[10] = -2 / (f - n);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0f;
    return *this;
}

// The sum takes rows of b and columns of this matrix, which is what makes the left operand act
// first: a scale by 2 times a translation by 1 takes x = 3 to 7, not 8.
Matrix Matrix::operator*(const Matrix &b) const
{
    Matrix result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += b.at(r, k) * at(k, c);
            result.m[c * 4 + r] = sum;
        }
    }
    return result;
}

// Takes w as 1 and ignores the bottom row, so there is no perspective divide. A projected point
// needs transform4(), and the caller divides by its w.
Vector Matrix::transform(const Vector &p) const
{
    return Vector(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                  m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                  m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

Quat Matrix::transform4(const Quat &p) const
{
    return Quat(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w,
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w,
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w,
                m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w);
}

void Matrix::setTranslation(const Vector &t)
{
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

Vector Matrix::getTranslation() const
{
    return Vector(m[12], m[13], m[14]);
}

Vector Matrix::zRow() const
{
    return Vector(m[2], m[6], m[10]);
}

// Drops translation and bottom row only; scale in the 3 x 3 part remains.
Matrix Matrix::rotationPart() const
{
    Matrix result(*this);
    result.m[3] = result.m[7] = result.m[11] = 0.0f;
    result.m[12] = result.m[13] = result.m[14] = 0.0f;
    result.m[15] = 1.0f;
    return result;
}

// Translation and bottom row are copied unchanged, so this is an inverse only for a pure rotation.
Matrix Matrix::transposed3x3() const
{
    Matrix result(*this);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            result.m[c * 4 + r] = at(c, r);
    }
    return result;
}

// Moves the w row into the z row and makes the bottom row 0 0 0 1. transform() on the result
// therefore returns x, y and the original w in place of z.
Matrix Matrix::projective2D() const
{
    Matrix result(*this);
    for (int c = 0; c < 4; ++c) {
        result.m[c * 4 + 2] = m[c * 4 + 3];
        result.m[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
    return result;
}

// Scales the first three elements of each row to length 1 and keeps column 3: a row starting 3, 0,
// 4 becomes 0.6, 0, 0.8. Rows 0 to 2 must not be zero.
Matrix Matrix::normalizedRows() const
{
    Matrix result(*this);
    for (int i = 0; i < 4; ++i) {
        const float squared = m[i] * m[i] + m[4 + i] * m[4 + i] + m[8 + i] * m[8 + i];
        float factor;
        // The bottom row of an affine matrix is 0 0 0 there, so it is the one row guarded against
        // dividing by zero.
        if (i == 3)
            factor = squared <= 1e-8f ? 0.0f : 1.0f / std::sqrt(squared);
        else
            factor = 1.0f / std::sqrt(squared);
        result.m[i] = m[i] * factor;
        result.m[4 + i] = m[4 + i] * factor;
        result.m[8 + i] = m[8 + i] * factor;
    }
    return result;
}

void Matrix::normalizeZRow()
{
    const float length = std::sqrt(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]);
    m[2] /= length;
    m[6] /= length;
    m[10] /= length;
}

// Uses the transpose as the inverse of the 3 x 3 part, which holds only without scale: a factor of
// 2 would stay 2 instead of becoming 0.5.
Matrix Matrix::rigidInverse() const
{
    Matrix result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            result.m[c * 4 + r] = at(c, r);
    }
    // The new translation is the transposed rotation applied to the negated old one, that is,
    // minus the dot product of column i with it.
    for (int i = 0; i < 3; ++i)
        result.m[12 + i] = -(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
    return result;
}

Matrix Matrix::affineInverse() const
{
    // Cofactors of the 3 x 3 part over its determinant.
    const float c00 = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    // The cofactor's minus sign is already worked in by swapping the two products, so the
    // determinant below is a plain sum.
    const float c01 = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    const float c02 = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    const float det = at(0, 0) * c00 + at(0, 1) * c01 + at(0, 2) * c02;
    // A flat 3 x 3 part has determinant 0 and gives infinities or NaNs; callers must rule it out.
    const float s = 1.0f / det;
    Matrix result;
    result.m[0] = c00 * s;
    result.m[1] = c01 * s;
    result.m[2] = c02 * s;
    result.m[4] = (at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2)) * s;
    result.m[5] = (at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0)) * s;
    result.m[6] = (at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1)) * s;
    result.m[8] = (at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1)) * s;
    result.m[9] = (at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2)) * s;
    result.m[10] = (at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0)) * s;
    // The result's translation is still zero here, so this applies just the inverted 3 x 3 part.
    // Scale 2 with translation 6 gives scale 0.5 and translation -3.
    const Vector t = result.transform(Vector(-m[12], -m[13], -m[14]));
    result.setTranslation(t);
    return result;
}

Matrix Matrix::inverse() const
{
    // Each element of the adjugate is the signed 3 x 3 minor of the transposed position.
    Matrix result;
    float det = 0.0f;
    // One pass collects all 16 cofactors, and those of row 0 also add up to the determinant. The
    // division has to wait until the loop is done.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float minor[9];
            int n = 0;
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    if (i != r && j != c)
                        minor[n++] = at(i, j);
                }
            }
            const float d = minor[0] * (minor[4] * minor[8] - minor[5] * minor[7])
                - minor[1] * (minor[3] * minor[8] - minor[5] * minor[6])
                + minor[2] * (minor[3] * minor[7] - minor[4] * minor[6]);
            const float cofactor = ((r + c) % 2 == 0) ? d : -d;
            // Adjugate: the cofactor of (r, c) goes to (c, r).
            result.m[r * 4 + c] = cofactor;
            if (r == 0)
                det += at(0, c) * cofactor;
        }
    }
    const float s = 1.0f / det;
    for (float &e : result.m)
        e *= s;
    return result;
}

// Blends element by element, so the result between two rotations is in general no rotation:
// halfway from identity to 180 degrees about z, m[0] and m[5] are both 0.
Matrix Matrix::lerp(const Matrix &a, const Matrix &b, float t)
{
    Matrix result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = (1.0f - t) * a.m[i] + t * b.m[i];
    return result;
}

// Sixteen floats in array order, column after column; write() must keep the same order.
void Matrix::read(Stream *stream)
{
    for (float &e : m)
        e = stream->readFloat();
}

void Matrix::write(Stream *stream) const
{
    for (float e : m)
        stream->writeFloat(e);
}
