// A rotation track of many keys comes back as written: the stored relative
// turns must not let the reader's rounding grow from key to key.
#include "SceneFixtures.h"

#include "engine/scene/SceneGraph.h"
#include "tools/scenewriter/SceneFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

TEST(LongTrack, EveryKeyOfASwayingJointReadsBackAsWritten)
{
    kmh::SceneFile file;
    kmh::Node &joint = file.addNode(2, "joint");
    joint.rotations.clear();
    // A head looking left and right and nodding, 33 keys over one cycle.
    for (int k = 0; k <= 32; ++k) {
        const float phase = 2 * float(M_PI) * float(k) / 32.0f;
        const Quat yaw = kmh::turn(Vector(0, 0, 1), 0.45f * std::sin(phase));
        const Quat nod = kmh::turn(Vector(1, 0, 0), 0.06f * std::cos(phase));
        joint.rotations.push_back({k * 125, yaw * nod});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("sway.kmh");
    ASSERT_TRUE(SceneFixtures::writeBytes(path, SceneFixtures::bytesOf(file)));
    SceneGraph graph;
    ASSERT_TRUE(graph.load(path.toLocal8Bit().constData(), nullptr));
    Node *read = graph.findNode("joint");
    ASSERT_TRUE(read);
    for (const kmh::RotationKey &key : joint.rotations) {
        read->update(float(key.frame));
        Matrix expected;
        expected.fromQuat(key.rotation);
        for (int e = 0; e < 16; ++e)
            ASSERT_NEAR(read->transformation().m[e], expected.m[e], 1e-4f) << "key at " << key.frame;
    }
}

} // namespace
