// Loading a large scene should run near the speed of reading its file.
#include "engine/core/FileStream.h"
#include "engine/scene/SceneGraph.h"
#include "tools/scenewriter/Writer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

const int Meshes = 18;
// Faces use 16-bit indices, so a mesh may hold at most 65536 vertices. 200 x 200 gives 40000; a
// Side above 256 would wrap the indices.
const int Side = 200; // vertices per row and column of each mesh's grid

// A grid of Side x Side vertices with normals, one UV channel and two triangles
// per cell: 48 bytes a vertex, about 1.9 MB a mesh.
kmh::Geometry grid(float offset)
{
    kmh::Geometry g;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            g.positions.push_back(Vector(float(x), float(y), offset));
            g.normals.push_back(Vector(0, 0, 1));
        }
    }
    kmh::UVChannel uv;
    // Runs row by row like the positions, so that entry i belongs to vertex i: 201 is column 1,
    // row 1, with UV (0.005, 0.005).
    for (int i = 0; i < Side * Side; ++i)
        uv.uvs.push_back(UV(float(i % Side) / Side, float(i / Side) / Side));
    g.uvChannels.push_back(uv);
    // The last row and column start no cell, which leaves 199 x 199 cells.
    for (int y = 0; y + 1 < Side; ++y) {
        for (int x = 0; x + 1 < Side; ++x) {
            // The corners of a cell: for x 2, y 1 they are a = 202, b = 203, c = 402 and d = 403.
            // The two triangles share the edge b-c and wind the same way.
            const std::uint16_t a = std::uint16_t(y * Side + x), b = std::uint16_t(a + 1),
                                c = std::uint16_t(a + Side), d = std::uint16_t(c + 1);
            g.faces.insert(g.faces.end(), {a, b, c, b, d, c});
        }
    }
    return g;
}

struct LargeScene
{
    LargeScene()
    {
        kmh::SceneFile file;
        for (int i = 0; i < Meshes; ++i) {
            kmh::Node &mesh = file.addNode(1, "mesh");
            mesh.geometries.push_back(grid(float(i)));
            mesh.positions = {{0, Vector(0, 0, float(i))}, {400, Vector(1, 0, float(i))}};
        }
        path = dir.filePath("large.kmh").toLocal8Bit();
        kmh::Writer writer(file);
        if (!writer.writeFile(path.constData()))
            abort();
        FileStream stream;
        stream.open(path.constData());
        // The size comes from the written file, so the throughput counts its real bytes.
        size = stream.size();
    }

    // Deletes the file when destroyed, so it has to live as long as the benchmarks read from it.
    QTemporaryDir dir;
    QByteArray path;
    int size = 0;
};

LargeScene &scene()
{
    // Built on the first call and shared by both benchmarks, which call it before their loops to
    // keep the writing untimed.
    static LargeScene s;
    return s;
}

void BM_LoadScene(benchmark::State &state)
{
    const String path(scene().path.constData());
    for (auto _ : state) {
        // The graph lives for one iteration, so tearing it down is timed as well.
        SceneGraph graph;
        if (!graph.load(path, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(graph.nodeCount());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(scene().size));
    state.counters["MB"] = scene().size / 1e6;
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_ReadSceneFile(benchmark::State &state)
{
    const String path(scene().path.constData());
    std::vector<char> piece(1 << 16);
    for (auto _ : state) {
        FileStream stream;
        stream.open(path);
        // The last piece may be shorter: 100000 bytes are read as 65536 and 34464, after which
        // left is negative and the loop ends.
        for (int left = stream.size(); left > 0; left -= int(piece.size()))
            stream.read(piece.data(), left < int(piece.size()) ? left : int(piece.size()));
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(scene().size));
}
BENCHMARK(BM_ReadSceneFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
