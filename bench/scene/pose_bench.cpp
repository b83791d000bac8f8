// One frame of skeletal animation: ten figures of 24 bones each, blended from
// two animations with an overlay, must cost little and allocate nothing.
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Pose.h"
#include "tools/scenewriter/Writer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
// Counts the calls of operator new from all threads. Relaxed order is enough, because the number
// guards no other data.
std::atomic<long> allocations{0};
}

// Replaces the global operator for the whole program, engine code included. Memory taken straight
// from malloc is not counted.
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

// The sized form has to release memory the same way, since both kinds of delete receive blocks
// from the malloc above.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const int Bones = 24;
const int Figures = 10;

// A chain of joints, each turning by its own amount about x over 400 frames, and
// a mesh with one bone per joint.
kmh::SceneFile chain(float turn)
{
    kmh::SceneFile file;
    std::vector<const kmh::Node *> joints;
    kmh::Node *joint = &file.addNode(2, "joint");
    for (int i = 0; i < Bones; ++i) {
        // Each joint hangs below the one before, so the last has 23 ancestors.
        if (i > 0)
            joint = &joint->addChild(2, "joint");
        joint->positions = {{0, Vector(0, 0, 1)}};
        // The turn grows along the chain: with turn 0.5, joint 11 reaches 0.25 at frame 400 and
        // joint 23 the full 0.5.
        joint->rotations = {{0, Quat(0, 0, 0, 1)}, {400, kmh::turn(Vector(1, 0, 0), turn * float(i + 1) / Bones)}};
        joints.push_back(joint);
    }
    kmh::Node &mesh = file.addNode(1, "figure");
    kmh::Geometry skin;
    for (int i = 0; i < Bones; ++i) {
        skin.positions.push_back(Vector(0, 0, float(i)));
        // Vertex i belongs to bone i alone, with full weight.
        skin.bones.push_back({joints[size_t(i)], {{i, 1}}});
    }
    mesh.geometries.push_back(skin);
    return file;
}

struct Figures10
{
    Figures10()
    {
        for (int a = 0; a < 3; ++a) {
            const QByteArray path = dir.filePath(QString("anim%1.kmh").arg(a)).toLocal8Bit();
            const kmh::SceneFile file = chain(0.5f * float(a + 1));
            kmh::Writer writer(file);
            if (!writer.writeFile(path.constData()))
                abort();
            set.load(path.constData());
        }
        for (int i = 0; i < Figures; ++i) {
            poses.emplace_back(set.createPose());
            // The numbers 0, 1 and 2 follow the order of loading above.
            set.setPoseParameters(poses.back().get(), 0, 1, 0.3f, 2, 0.5f);
        }
    }

    QTemporaryDir dir;
    AnimationSet set;
    std::vector<std::unique_ptr<Pose>> poses;
};

void BM_ApplyPoseFrame(benchmark::State &state)
{
    // The library may call this function several times to settle the iteration count; the files
    // are written and loaded only once.
    static Figures10 figures;
    float t = 0;
    long allocated = 0;
    for (auto _ : state) {
        // Read directly around the poses, so that allocations of the benchmark library stay out of
        // the sum.
        const long before = allocations.load(std::memory_order_relaxed);
        for (auto &pose : figures.poses)
            figures.set.applyPose(pose.get(), t);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        // The uneven step lands mostly between whole frames. Time runs past the last key at 400,
        // up to 445.3, before it starts again at 0.
        t += 7.3f;
        if (t > 450)
            t = 0;
    }
    state.counters["slots"] = figures.set.poseSize();
    state.counters["allocs_per_call"] = double(allocated) / double(state.iterations() * Figures);
}
BENCHMARK(BM_ApplyPoseFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
