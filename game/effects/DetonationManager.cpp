/*
 * Keeps a list of burning detonations and draws each as five boxes, a centre and four arms, with
 * one shader that reads a 3D noise texture and a 1D colour strip. initialize() has to build the
 * textures, the program and the uniform locations before render() can use them. The clock is
 * whatever update() was last given: addDetonation() stamps new records with it, and render()
 * passes each record's age to the shader. The list owns its records, so whatever drops one also
 * deletes it.
 */
#include "game/effects/DetonationManager.h"

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"
#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "game/effects/Detonation.h"
#include "server/common/Random.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <vector>

namespace {

// Texels along each edge of the noise cube, which takes 32 * 32 * 32 = 32768 bytes.
constexpr int NoiseSize = 32;

// initialize() indexes this with the Uniform enum, so both must keep the same order.
const char *const uniformNames[] = {"time", "campos", "top", "bottom", "left", "right", "boundmin", "boundmax",
    "noisemap", "gradientmap"};

// Corner codes c = x | y << 1 | z << 2 of the unit cube, two triangles per face.
const int faceCorners[5][6] = {
    {2, 6, 7, 3, 2, 7}, // +y
    {0, 1, 4, 1, 5, 4}, // -y
    {0, 4, 6, 0, 6, 2}, // -x
    {1, 3, 5, 3, 7, 5}, // +x
    {4, 5, 6, 6, 5, 7}, // +z, the top
};

float lerp(float a, float b, float w)
{
    return a + (b - a) * w;
}

float randomWeight()
{
    return float(Random::next() & 0x4000) / 16383.0f;
}

// Hashes the eight corners of the lattice cell holding the point and mixes them along x, then y,
// then z. Offsets 1, 57 and 113 step to the next corner on each axis, so 171 = 1 + 57 + 113 is the
// far corner. The weights come from Random, not from the coordinates, so equal inputs can give
// different results.
float noise(float x, float y, float z)
{
    const float n = std::floor(x) + 57.0f * std::floor(y) + 113.0f * std::floor(z);
    auto h = [n](float o) { return std::fmod(std::sin(n + o) * 43758.5453f, 1.0f); };
    const float wx = randomWeight();
    const float wy = randomWeight();
    const float wz = randomWeight();
    const float low = lerp(lerp(h(0), h(1), wx), lerp(h(57), h(58), wx), wy);
    const float high = lerp(lerp(h(113), h(114), wx), lerp(h(170), h(171), wx), wy);
    return lerp(low, high, wz);
}

} // namespace

DetonationManager::DetonationManager()
    : m_currentTime(0.0f)
    , m_program(0)
    , m_noiseTexture(0)
    , m_paletteTexture(0)
{
    for (int &location : m_uniforms)
        location = -1;
}

DetonationManager::~DetonationManager()
{
    clear();
}

void DetonationManager::initialize()
{
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    createNoiseTexture();
    createPaletteTexture();
    // uniformLocation() takes no program, so the lookups follow directly after the load.
    m_program = device->loadShader("flame-vert.glsl", "flame-frag.glsl");
    for (int i = 0; i < UniformCount; ++i)
        m_uniforms[i] = device->uniformLocation(uniformNames[i]);
}

void DetonationManager::createNoiseTexture()
{
    std::vector<unsigned char> volume(NoiseSize * NoiseSize * NoiseSize);
    for (int i = 0; i < NoiseSize; ++i)
        for (int j = 0; j < NoiseSize; ++j)
            for (int k = 0; k < NoiseSize; ++k) {
                const float value = noise(k / float(NoiseSize), j / float(NoiseSize), i / float(NoiseSize));
                // fmod keeps the sine's sign, so the noise spans about -1 to 1: -1 is stored as 1,
                // 0 as 128 and 1 as 255.
                volume[(i * NoiseSize + j) * NoiseSize + k] = (unsigned char)(int(value * 127.0f + 128.0f));
            }
    const GLuint id = GLuint(RenderDevice::instance()->genTexture());
    glBindTexture(GL_TEXTURE_3D, id);
    // The bytes are tightly packed. Rows of 32 would also fit the default alignment of 4, but a
    // NoiseSize that is no multiple of 4 would not.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLExtensions::glTexImage3D(GL_TEXTURE_3D, 0, GL_ALPHA, NoiseSize, NoiseSize, NoiseSize, 0, GL_ALPHA,
        GL_UNSIGNED_BYTE, volume.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // There are no mipmaps, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glBindTexture(GL_TEXTURE_3D, 0);
    m_noiseTexture = id;
}

void DetonationManager::createPaletteTexture()
{
    const Image palette("detonationpalette");
    const GLuint id = GLuint(RenderDevice::instance()->genTexture());
    // Only the first image row is uploaded, so the image's width is the gradient's length.
    glBindTexture(GL_TEXTURE_1D, id);
    // The image's words are 0xAARRGGBB: BGRA bytes in memory.
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, palette.width(), 0, GL_BGRA, GL_UNSIGNED_BYTE, palette.scanline(0));
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from mixing the gradient's two ends.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_1D, 0);
    m_paletteTexture = id;
}

// A cell burns with one detonation at a time: a newer one there takes the older one's place.
void DetonationManager::addDetonation(int x, int y, int up, int down, int left, int right)
{
    for (int i = 0; i < m_detonations.count(); ++i) {
        if (m_detonations[i]->x == x && m_detonations[i]->y == y) {
            delete m_detonations.takeAt(i);
            break;
        }
    }
    // The record's fields run left, right, up, down, unlike the parameters, so the order of these
    // values matters.
    m_detonations.append(new Detonation{x, y, left, right, up, down, m_currentTime});
}

void DetonationManager::update(float seconds)
{
    m_currentTime = seconds;
    // Runs backwards because takeAt() shifts the later records down by one.
    for (int i = m_detonations.count() - 1; i >= 0; --i) {
        if (seconds - m_detonations[i]->startTime > Lifetime)
            delete m_detonations.takeAt(i);
    }
}

void DetonationManager::clear()
{
    // qDeleteAll() frees the records but leaves their pointers in the list, so the list must be
    // emptied too.
    qDeleteAll(m_detonations);
    m_detonations.clear();
}

void DetonationManager::render()
{
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    Matrix projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glEnable(GL_BLEND);
    device->useShader(m_program);
    // The eye position is the translation of the inverted projection matrix; the modelview matrix
    // plays no part in it.
    device->setUniform3(m_uniforms[CamPos], projection.affineInverse().getTranslation());

    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, m_noiseTexture);
    device->setUniform1i(m_uniforms[NoiseMap], 0);
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
    device->setUniform1i(m_uniforms[GradientMap], 1);

    for (const Detonation *d : std::as_const(m_detonations))
        drawDetonation(*d);

    // glDisable acts on the active unit, so 1D goes off while unit 1 is active and 3D after the
    // switch to unit 0. The caller gets unit 0 with 2D texturing on and blending off, whatever was
    // set before.
    device->useShader(0);
    glDisable(GL_TEXTURE_1D);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_3D);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// Rows run towards -y: row r covers y from -(r + 1) to -r. For a bomb at x 3, y 2 with up 2, Y is
// 3, and the upper box starts at y = -2 and is 2 high, covering rows 1 and 0.
void DetonationManager::drawDetonation(const Detonation &d)
{
    RenderDevice *device = RenderDevice::instance();
    device->setUniform1f(m_uniforms[Time], m_currentTime - d.startTime);
    device->setUniform1f(m_uniforms[Top], float(d.up));
    device->setUniform1f(m_uniforms[Bottom], float(d.down));
    device->setUniform1f(m_uniforms[Left], float(d.left));
    device->setUniform1f(m_uniforms[Right], float(d.right));
    const float X = float(d.x);
    const float Y = float(d.y + 1);
    const float up = float(d.up), down = float(d.down), left = float(d.left), right = float(d.right);
    struct Box {
        float tx, ty, sx, sy, xmin, xmax, ymin, ymax;
        int mask;
    };
    // The mask picks the side faces: 1 is +y, 2 is -y, 4 is -x, 8 is +x. An arm omits the side
    // touching the centre, so the upper one has 13 = 1 + 4 + 8. An arm of reach 0 shrinks to its
    // flat end face, which closes the centre box there.
    const Box boxes[] = {
        {X, 1 - Y, 1, up, -0.5f, 0.5f, 0.5f, up + 0.5f, 13},
        {X, -Y, 1, 1, -0.5f, 0.5f, -0.5f, 0.5f, 0},
        {X - left, -Y, left, 1, -left - 0.5f, -0.5f, -0.5f, 0.5f, 7},
        {X + 1, -Y, right, 1, 0.5f, right + 0.5f, -0.5f, 0.5f, 11},
        {X, -Y - down, 1, down, -0.5f, 0.5f, -down - 0.5f, -0.5f, 14},
    };
    for (const Box &b : boxes) {
        glPushMatrix();
        glTranslatef(b.tx, b.ty, 0.0f);
        drawFlameBox(b.sx, b.sy, 1.0f, b.xmin, b.xmax, b.ymin, b.ymax, b.mask);
        glPopMatrix();
    }
}

void DetonationManager::drawFlameBox(float sx, float sy, float sz, float xmin, float xmax, float ymin, float ymax,
    int mask)
{
    RenderDevice *device = RenderDevice::instance();
    // Sides that join another box reach one cell further, so the noise runs on across the seam.
    Vector low(xmin, ymin, -0.5f), high(xmax, ymax, 0.5f);
    if (!(mask & 1))
        high.y += 1.0f;
    if (!(mask & 2))
        low.y -= 1.0f;
    if (!(mask & 4))
        low.x -= 1.0f;
    if (!(mask & 8))
        high.x += 1.0f;
    // Uniforms cannot change between glBegin and glEnd. For the centre box, mask 0, x and y now
    // run from -1.5 to 1.5 and z stays within half a cell.
    device->setUniform3(m_uniforms[BoundMin], low);
    device->setUniform3(m_uniforms[BoundMax], high);

    glBegin(GL_TRIANGLES);
    // Bit 16 adds the top to each box; the underside has no entry in faceCorners.
    int faces = mask | 16;
    for (int face = 0; face < 5; ++face, faces >>= 1) {
        if (!(faces & 1))
            continue;
        for (int corner : faceCorners[face]) {
            const float cx = float(corner & 1), cy = float((corner >> 1) & 1), cz = float((corner >> 2) & 1);
            // The normal carries a position, not a direction: this corner in the same cell-centred
            // frame as the bounds.
            glNormal3f(xmin + cx * (xmax - xmin), ymin + cy * (ymax - ymin), cz - 0.5f);
            glVertex3f(cx * sx, cy * sy, cz * sz);
        }
    }
    glEnd();
}
