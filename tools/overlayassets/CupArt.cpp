/*
 * Writes the cup's scene file with its textures, and then the winner figure's textures, into two
 * directories created first. Most pictures are computed: a shader function turns a position from 0
 * to 1 into a packed colour, one saveTga() samples it for each pixel, and the other writes the
 * finished pixels. Steps are chained with &&, so the first failure stops the rest and is returned,
 * while files already written stay.
 */
#include "tools/overlayassets/CupArt.h"

#include "tools/figureassets/FigureAtlas.h"
#include "tools/figureassets/FigureImages.h"
#include "tools/imagewriter/TgaWriter.h"
#include "tools/overlayassets/CupModel.h"
#include "tools/scenewriter/Writer.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Shader = std::function<uint32_t(float x, float y)>;

uint32_t rgb(float r, float g, float b)
{
    // Clamping comes before rounding because shaders may overshoot: shine() reaches about 1.7 in
    // red at its spot, which becomes 255 and does not spill into the next channel.
    const auto channel = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xff000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

bool saveTga(const std::string &path, int size, std::vector<uint32_t> pixels)
{
    // The pixels must be size times size values, row after row. The path comes without its
    // extension.
    TgaWriter writer(size, size, std::move(pixels));
    writer.setDepth(24);
    return writer.save(path + ".tga");
}

// x and y run from 0 to 1 over the picture, y from its top row.
bool saveTga(const std::string &path, int size, const Shader &shade)
{
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            pixels[size_t(y) * size + x] = shade((x + 0.5f) / size, (y + 0.5f) / size);
    }
    return saveTga(path, size, std::move(pixels));
}

// Gold outside, darker inside the bowl (the upper third of the profile).
uint32_t gold(float u, float v)
{
    // Six whole waves fit into u, so the left and right edges match where the picture closes round
    // the cup. The factor swings between 0.82 and 0.98, or 0.47 and 0.63 in the darker part.
    const float k = (v > 0.7f ? 0.55f : 0.9f) + 0.08f * std::cos(u * 6.2832f * 6.0f);
    return rgb(0.95f * k, 0.74f * k, 0.28f * k);
}

// A reflection: a warm sky, dark below, with one bright window.
uint32_t shine(float x, float y)
{
    const float sky = 0.35f + 0.5f * (1.0f - y);
    const float dx = x - 0.32f, dy = y - 0.3f;
    // The spot is 1 at its centre, 0.74 at a distance of 0.1 and 0.07 at 0.3.
    const float spot = std::exp(-(dx * dx + dy * dy) * 30.0f);
    return rgb(sky + spot, sky * 0.95f + spot, sky * 0.85f + spot);
}

uint32_t plinth(float u, float v)
{
    // The inner sine bends the bands along u, and the brightness stays between 0.17 and 0.27.
    const float k = 0.22f + 0.05f * std::sin(v * 40.0f + std::sin(u * 25.0f) * 2.0f);
    return rgb(k, k * 0.85f, k * 0.8f);
}

// Lighting by normal, (x, y) being the normal's: a light from the upper left front.
uint32_t light(float x, float y)
{
    const float nx = x * 2.0f - 1.0f, ny = y * 2.0f - 1.0f;
    // Corners of the picture lie outside the unit circle and match no normal; the maximum keeps
    // the root from a negative number there. The middle of the picture gives nz 1, lit 0.77 and k
    // 0.912.
    const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    const float lit = std::max(0.0f, -0.4f * nx + 0.5f * ny + 0.77f * nz);
    const float k = 0.45f + 0.6f * lit;
    return rgb(k, k, k * 0.97f);
}

} // namespace

bool CupArt::write(const QString &dataDir)
{
    const std::string data = dataDir.toStdString();
    return QDir().mkpath(dataDir + "/cup") && QDir().mkpath(dataDir + "/winner") && writeCup(data + "/cup/")
        && writeWinner(data + "/winner/");
}

bool CupArt::writeCup(const std::string &dir)
{
    const auto file = CupModel::build();
    kmh::Writer writer(*file);
    if (!writer.writeFile(dir + "cup.kmh")) {
        std::fprintf(stderr, "overlayassets: %s\n", writer.error().c_str());
        return false;
    }
    // File names come from CupModel, so they match those stored in the scene. The plinth's third
    // texture has the same name as the gold's second and needs no file of its own.
    return saveTga(dir + CupModel::GoldTextures[0], 64, gold) && saveTga(dir + CupModel::GoldTextures[1], 128, shine)
        && saveTga(dir + CupModel::PlinthTextures[0], 64, plinth) && saveTga(dir + CupModel::PlinthTextures[1], 64, light);
}

bool CupArt::writeWinner(const std::string &dir)
{
    for (int c = 1; c <= 10; ++c) {
        // The pixel lists must be FigureAtlas::Size squared long, as that is the size the picture
        // is given.
        if (!saveTga(dir + "player_" + std::to_string(c), FigureAtlas::Size, FigureImages::colour(c)))
            return false;
    }
    return saveTga(dir + "player-ao", FigureAtlas::Size, FigureImages::ambient())
        && saveTga(dir + "diffuse_level", 128, light) && saveTga(dir + "specular_level", 128, shine);
}
