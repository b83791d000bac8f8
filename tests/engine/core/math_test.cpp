/*
 * Pins down the conventions and numbers of the engine's matrix, quaternion and vector types, and
 * the byte layout they have in a stream. Matrices keep their 16 elements in one array where
 * element c * 4 + row belongs to column c, translation sits in 12 to 14, and a product applies its
 * left operand first. Most tests run a table of cases through one check, with expectNear and
 * expectIdentity comparing within a tolerance. The last test writes values to a file, checks sizes
 * and offsets in the raw bytes, then reads them back in the same order.
 */
#include "Files.h"
#include "SearchPathGuard.h"

#include "engine/core/FileStream.h"
#include "engine/core/List.h"
#include "engine/core/Matrix.h"
#include "engine/core/Scale.h"
#include "engine/core/UV.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const float Pi = 3.14159265358979f;

// Compares component by component to within 1e-5, and what names the failing case in the output.
void expectNear(const Vector &a, const Vector &b, const char *what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

void expectIdentity(const Matrix &m, float tolerance, const char *what)
{
    // The diagonal lies at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], i % 5 == 0 ? 1.0f : 0.0f, tolerance) << what << " element " << i;
}

// Returned by value, since the matrix being set up is a temporary that ends with the statement.
Matrix translation(float x, float y, float z) { return Matrix().makeTranslation(x, y, z); }
Matrix scale(float x, float y, float z) { return Matrix().makeScale(x, y, z); }

TEST(Matrix, ConventionsOfTransformsAndProducts)
{
    // A quaternion holds the sine and cosine of half the angle. For 90 degrees both are about
    // 0.7071, so one number serves as z and w.
    const float s45 = std::sin(Pi / 4);
    struct Case { const char *what; Matrix m; Vector in; Vector out; };
    // The order shows in the numbers: scaling first takes x = 1 to 2 and then 7, translating first
    // takes it to 6 and then 12. The world case goes (1, 0, 0), (2, 0, 0), (0, 2, 0), (10, 2, 0),
    // (10, 102, 0).
    const Case cases[] = {
        {"translation", translation(1, 2, 3), Vector(0, 0, 0), Vector(1, 2, 3)},
        {"S * T scales first", scale(2, 2, 2) * translation(5, 0, 0), Vector(1, 0, 0), Vector(7, 0, 0)},
        {"T * S translates first", translation(5, 0, 0) * scale(2, 2, 2), Vector(1, 0, 0), Vector(12, 0, 0)},
        {"rotation z", Matrix().makeRotationZ(Pi / 2), Vector(1, 0, 0), Vector(0, 1, 0)},
        {"rotation y", Matrix().makeRotationY(Pi / 2), Vector(0, 0, 1), Vector(1, 0, 0)},
        // Not the textbook sense: y turns to -z.
        {"rotation x", Matrix().makeRotationX(Pi / 2), Vector(0, 1, 0), Vector(0, 0, -1)},
        // The quaternion of +90 degrees about z turns x to -y here.
        {"from quaternion", Matrix().fromQuat(Quat(0, 0, s45, s45)), Vector(1, 0, 0), Vector(0, -1, 0)},
        {"from identity quaternion", Matrix().fromQuat(Quat(0, 0, 0, 1)), Vector(3, -4, 5), Vector(3, -4, 5)},
        {"world = scale x rotation x translation x parent",
         scale(2, 2, 2) * Matrix().makeRotationZ(Pi / 2) * translation(10, 0, 0) * translation(0, 100, 0),
         Vector(1, 0, 0), Vector(10, 102, 0)},
    };
    for (const Case &c : cases)
        expectNear(c.m.transform(c.in), c.out, c.what);

    // Four different components make a swapped index or sign visible: m[1] is 0.04 - 0.54 = -0.5
    // while m[4] is 0.04 + 0.54 = 0.58. The quaternion is not of unit length, so the expected
    // values also hold only if fromQuat does not normalise it.
    Matrix q;
    q.fromQuat(Quat(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_FLOAT_EQ(q.m[1], 2 * 0.1f * 0.2f - 2 * 0.3f * 0.9f);
    EXPECT_FLOAT_EQ(q.m[4], 2 * 0.1f * 0.2f + 2 * 0.3f * 0.9f);
    EXPECT_FLOAT_EQ(q.m[6], 2 * 0.2f * 0.3f - 2 * 0.1f * 0.9f);
    EXPECT_FLOAT_EQ(q.m[8], 2 * 0.1f * 0.3f - 2 * 0.2f * 0.9f);
    EXPECT_EQ(q.m[3], 0.0f);
    EXPECT_EQ(q.m[12], 0.0f);
    EXPECT_EQ(q.m[15], 1.0f);
}

// A fixed, dense matrix that is neither rigid nor affine, so a method that ignores an element it
// should use gives a wrong result. The diagonal gets 4 on top: element 0 is sin(1) * 3 + 4, about
// 6.52.
Matrix sample()
{
    Matrix m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = std::sin(float(i * i) * 0.7f + 1.0f) * 3.0f + (i % 5 == 0 ? 4.0f : 0.0f);
    return m;
}

TEST(Matrix, ProductAppliesTheLeftOperandFirst)
{
    const Matrix a = sample();
    // b has to differ from a, because a matrix times itself is the same in either order and would
    // hide swapped operands.
    Matrix b = sample().transposed3x3();
    b.m[3] = 0.5f;
    const Quat p(0.3f, -1.2f, 2.5f, 1.0f);
    // transform4 carries w through, so the elements that feed w are compared as well, which
    // transform on a Vector would not show.
    const Quat both = (a * b).transform4(p);
    const Quat stepwise = b.transform4(a.transform4(p));
    EXPECT_NEAR(both.x, stepwise.x, 1e-3f);
    EXPECT_NEAR(both.y, stepwise.y, 1e-3f);
    EXPECT_NEAR(both.z, stepwise.z, 1e-3f);
    EXPECT_NEAR(both.w, stepwise.w, 1e-3f);
}

TEST(Matrix, InversesUndoTheirMatrix)
{
    // Each matrix adds what the simpler inverse cannot undo: rigid has rotation and translation,
    // affine adds uneven scaling, and projection adds a w that depends on z.
    const Matrix rigid = Matrix().makeRotationX(0.4f) * Matrix().makeRotationY(-1.1f) * translation(3, -2, 7);
    const Matrix affine = scale(2, 0.5f, 3) * Matrix().makeRotationZ(0.8f) * rigid;
    const Matrix projection = affine * Matrix().makeFrustum(-1, 1, -0.5625f, 0.5625f, 1, 500);
    // The inverse is stored as a callable so that one loop can test three methods, each with a
    // matrix of the kind it handles. The tolerance is wider where the numbers lose more precision.
    struct Case { const char *what; Matrix m; std::function<Matrix(const Matrix &)> invert; float tolerance; };
    const Case cases[] = {
        {"rigid", rigid, [](const Matrix &m) { return m.rigidInverse(); }, 1e-5f},
        {"affine", affine, [](const Matrix &m) { return m.affineInverse(); }, 1e-5f},
        {"general of affine", affine, [](const Matrix &m) { return m.inverse(); }, 1e-5f},
        {"general of projection", projection, [](const Matrix &m) { return m.inverse(); }, 1e-3f},
        {"general of dense", sample(), [](const Matrix &m) { return m.inverse(); }, 1e-4f},
    };
    for (const Case &c : cases) {
        const Matrix inv = c.invert(c.m);
        // Multiplied from both sides, since rounding errors differ between the two orders.
        expectIdentity(c.m * inv, c.tolerance, c.what);
        expectIdentity(inv * c.m, c.tolerance, c.what);
    }
}

TEST(Matrix, ProjectionsHoldTheirElements)
{
    Matrix f;
    // With near 1 and far 500, z = -1 gives (501 - 1000) / 499 = -1 with w = 1, and z = -500 gives
    // 500 with w = 500. After the division, depth therefore runs from -1 to 1.
    f.makeFrustum(-1, 1, -0.5625f, 0.5625f, 1, 500);
    EXPECT_FLOAT_EQ(f.m[0], 1.0f);
    EXPECT_FLOAT_EQ(f.m[5], 1.0f / 0.5625f);
    EXPECT_FLOAT_EQ(f.m[10], -501.0f / 499.0f);
    EXPECT_FLOAT_EQ(f.m[14], -1000.0f / 499.0f);
    EXPECT_EQ(f.m[11], -1.0f);
    EXPECT_EQ(f.m[15], 0.0f);
    EXPECT_EQ(f.m[8], 0.0f);

    Matrix o;
    // Bottom is 1080 and top is 0, so y counts downwards as in screen pixels and the origin lands
    // at (-1, 1). Depth changes sign: 0.5 becomes -0.5.
    o.makeOrtho(0, 1920, 1080, 0, -1, 1);
    expectNear(o.transform(Vector(0, 0, 0)), Vector(-1, 1, 0), "ortho top left");
    expectNear(o.transform(Vector(1920, 1080, 0.5f)), Vector(1, -1, -0.5f), "ortho bottom right");

    Matrix m = sample();
    // The z row is replaced by the old w row, and the w row becomes 0, 0, 0, 1. A plain transform
    // thus delivers the old w as its z.
    const Matrix p = m.projective2D();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(p.m[c * 4 + 2], m.m[c * 4 + 3]);
        EXPECT_EQ(p.m[c * 4 + 3], c == 3 ? 1.0f : 0.0f);
        EXPECT_EQ(p.m[c * 4], m.m[c * 4]);
    }
}

TEST(Matrix, PartsAndNormalisation)
{
    const Matrix m = sample();
    const Matrix r = m.rotationPart();
    const Matrix t = m.transposed3x3();
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(r.m[c * 4 + row], m.m[c * 4 + row]);
            EXPECT_EQ(t.m[c * 4 + row], m.m[row * 4 + c]);
        }
    }
    // The elements outside the 3x3 block, apart from the corner, are where the two methods differ:
    // rotationPart clears them and transposed3x3 leaves them alone.
    for (int i : {3, 7, 11, 12, 13, 14}) {
        EXPECT_EQ(r.m[i], 0.0f) << i;
        EXPECT_EQ(t.m[i], m.m[i]) << i;
    }
    EXPECT_EQ(r.m[15], 1.0f);
    expectNear(m.zRow(), Vector(m.m[2], m.m[6], m.m[10]), "z row");

    const Matrix n = m.normalizedRows();
    // Row i is made of elements i, 4 + i and 8 + i. The w row is normalised too, while the
    // translation column keeps its values.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Vector(n.m[i], n.m[4 + i], n.m[8 + i]).length(), 1.0f, 1e-5f) << i;
        EXPECT_EQ(n.m[12 + i], m.m[12 + i]);
    }
    // The w row of a translation is 0, 0, 0. Its length of zero must leave it at zero instead of
    // dividing 0 by 0.
    Matrix affine = translation(1, 2, 3);
    EXPECT_EQ(affine.normalizedRows().m[3], 0.0f);
    // Makes the z row (3, 0, 4), whose length is 5, hence (0.6, 0, 0.8) after normalising.
    affine.m[2] = 3.0f;
    affine.m[10] = 4.0f;
    affine.normalizeZRow();
    expectNear(affine.zRow(), Vector(0.6f, 0, 0.8f), "normalised z row");

    const Matrix half = Matrix::lerp(translation(0, 0, 0), translation(4, 8, -2), 0.25f);
    expectNear(half.getTranslation(), Vector(1, 2, -0.5f), "lerp");
    Matrix moved;
    moved.setTranslation(Vector(5, 6, 7));
    expectNear(moved.transform(Vector(1, 1, 1)), Vector(6, 7, 8), "set translation");
}

TEST(Quat, HamiltonProductAndSlerp)
{
    const Quat i(1, 0, 0, 0), j(0, 1, 0, 0);
    const Quat k = i * j;
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ((j * i).z, -1.0f);
    EXPECT_EQ(k.x + k.y + k.w, 0.0f);

    // Equal ends take the linear branch: no 0 / 0 from a zero angle.
    const float s = std::sin(0.35f), c = std::cos(0.35f);
    // A unit quaternion, as (0.6, 0, 0.8) is a unit axis and s and c belong to the same angle.
    const Quat a(s * 0.6f, 0, s * 0.8f, c);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const Quat r = Quat::slerp(a, a, t);
        EXPECT_FLOAT_EQ(r.x, a.x) << t;
        EXPECT_FLOAT_EQ(r.z, a.z) << t;
        EXPECT_FLOAT_EQ(r.w, a.w) << t;
    }

    const float s45 = std::sin(Pi / 4);
    const Quat identity(0, 0, 0, 1), quarter(0, 0, s45, s45);
    // The quarter turn stores half its angle, Pi / 4, so halfway from identity is Pi / 8.
    const Quat mid = Quat::slerp(identity, quarter, 0.5f);
    EXPECT_NEAR(mid.z, std::sin(Pi / 8), 1e-6f);
    EXPECT_NEAR(mid.w, std::cos(Pi / 8), 1e-6f);
    // b is never flipped: a negative dot product goes the long way round.
    const Quat longWay = Quat::slerp(identity, -quarter, 0.5f);
    // The dot product is -0.7071, an angle of 135 degrees. Half of that is 67.5, giving cos 0.3827
    // for w and -sin, -0.9239, for z.
    EXPECT_NEAR(longWay.z, -0.9238795f, 1e-5f);
    EXPECT_NEAR(longWay.w, 0.3826834f, 1e-5f);
}

TEST(Vector, Operations)
{
    const Vector a(1, 2, 3), b(-2, 0.5f, 4);
    EXPECT_FLOAT_EQ(a.dot(b), 11.0f);
    expectNear(a.cross(b), Vector(6.5f, -10, 4.5f), "cross");
    expectNear(a + b, Vector(-1, 2.5f, 7), "sum");
    expectNear(a - b, Vector(3, 1.5f, -1), "difference");
    expectNear(-a * 2, Vector(-2, -4, -6), "negation and scaling");
    EXPECT_FLOAT_EQ(Vector(3, 0, 4).length(), 5.0f);
    expectNear(Vector(3, 0, 4).normalized(), Vector(0.6f, 0, 0.8f), "normalized");
    Vector l(0, 2, 0);
    l.setLength(5);
    expectNear(l, Vector(0, 5, 0), "set length");
    Vector box = a;
    box.maximize(b);
    expectNear(box, Vector(1, 2, 4), "maximize");
    box = a;
    box.minimize(b);
    expectNear(box, Vector(-2, 0.5f, 3), "minimize");

    struct Differs { Vector a; Vector b; bool expected; };
    // 0.001 on one axis still counts as equal. The last pair is 0.0099 apart on two axes, about
    // 0.014 in a straight line, and has to count as different.
    const Differs differs[] = {
        {a, a, false}, {Vector(0, 0, 0), Vector(0.001f, 0, 0), false},
        {Vector(0, 0, 0), Vector(0.1f, 0, 0), true}, {Vector(0, 0, 0), Vector(0.0099f, 0.0099f, 0), true},
    };
    for (const Differs &d : differs)
        EXPECT_EQ(d.a.differs(d.b), d.expected) << d.b.x << " " << d.b.y;

    struct Axis { Vector v; int expected; };
    // The largest magnitude wins, so -3 beats 2. On a tie the lower axis is taken, which also
    // gives 0 for the zero vector.
    const Axis axes[] = {{Vector(1, 1, 1), 0}, {Vector(0, 2, 2), 1}, {Vector(0, 1, 2), 2},
                         {Vector(-3, 1, 2), 0}, {Vector(0, -2, 1), 1}, {Vector(0, 0, 0), 0}};
    for (const Axis &x : axes)
        EXPECT_EQ(x.v.dominantAxis(), x.expected) << x.v.x << " " << x.v.y << " " << x.v.z;
}

TEST(MathStreams, ValuesAreTheirFloatsInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("values.bin");
    Matrix m = sample();
    List<Vector> vectors;
    vectors.append(Vector(1, 2, 3));
    const Scale sc(Quat(0.1f, 0.2f, 0.3f, 0.4f), Vector(5, 6, 7));
    const UV uv(0.25f, 0.75f);
    {
        // The inner block ends the stream's life, so buffered output is in the file before it is
        // read back.
        FileStream out;
        ASSERT_TRUE(out.open(toString(path), true));
        m.write(&out);
        vectors.write(&out);
        sc.write(&out);
        uv.write(&out);
    }
    const QByteArray bytes = readFile(path);
    // 16 floats of matrix, a 4-byte count with one vector of 12 bytes, 7 floats of Scale and 3 of
    // UV. Scale therefore starts at 64 + 4 + 12 = 80 and UV at 108.
    ASSERT_EQ(bytes.size(), 64 + 4 + 12 + 28 + 12);
    std::vector<float> floats(7);
    std::memcpy(floats.data(), bytes.constData() + 80, 28);
    EXPECT_EQ(floats, std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7}));
    float stored[3];
    std::memcpy(stored, bytes.constData() + 108, 12);
    EXPECT_EQ(stored[1], 0.25f); // texture v is stored upwards

    FileStream in;
    ASSERT_TRUE(in.open(toString(path)));
    Matrix m2;
    m2.read(&in);
    // Compared as bytes, since a float must survive the round trip exactly.
    EXPECT_EQ(std::memcmp(m2.m, m.m, sizeof m.m), 0);
    List<Vector> v2;
    v2.read(&in);
    ASSERT_EQ(v2.count(), 1);
    EXPECT_EQ(v2[0].z, 3.0f);
    Scale s2;
    s2.read(&in);
    EXPECT_EQ(s2.axis.w, 0.4f);
    EXPECT_EQ(s2.scale.x, 5.0f);
    UV uv2;
    uv2.read(&in);
    EXPECT_EQ(uv2.u, 0.25f);
    // The stored 0.25 is turned back into 0.75, so reading undoes the flip made on writing.
    EXPECT_EQ(uv2.v, 0.75f);
    // The end flag rises when a read asks for more than is left. Reading exactly up to the end
    // leaves it clear.
    EXPECT_FALSE(in.atEnd());
    EXPECT_EQ(in.remaining(), 0);
}

} // namespace
