/*
 * Shows the result of a round once the game state changes to stopped, then hides itself after its
 * fade. stateChanged() picks winner or draw, copies the ranking and makes the screen visible;
 * animate() then derives the elapsed time that drives fades, blur, cup, figure and counting
 * points, and paint() layers blurred frame, 3D scene, headline and table. After each showing
 * starts, animate() has to run before paint(), because the elapsed time still holds the value of
 * the last showing until then.
 */
#include "game/overlays/GameWinDrawable.h"

#include "audio/SoundManager.h"
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "engine/core/FileStream.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/materials/PlayerMaterial.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/BlurFilter.h"
#include "engine/render/FontPool.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/PlayerItem.h"
#include "game/overlays/CupMaterialFactory.h"
#include "game/overlays/Overlay2D.h"
#include "server/common/PlayerStats.h"
#include "server/world/PlayerInfo.h"

#include <QTimer>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Entry c - 1 belongs to colour c, so the order here has to match the colour numbers.
const char *const ColourIconNames[10] = {"white-icon", "black-icon", "red-icon",    "green-icon", "blue-icon",
                                         "silver-icon", "gold-icon", "purple-icon", "cyan-icon",  "orange-icon"};

const char CupDir[] = "data/cup";
const float Pi = 3.14159265358979f;
const char WinnerDir[] = "data/winner";
const Vector CupPlace(200.0f, 0.0f, 50.0f);
// Frames a second at which the per-frame sway gives the amplitude it has.
const float SwayRate = 60.0f;
// One time unit lasts 16 ms, the factor animate() uses: 62.5 * 16 = 1000.
const float TimeUnitsPerSecond = 62.5f;

// Arrays with eleven entries take the colour as index directly, while m_colourTextures has ten and
// takes colour - 1; both need this check first.
bool isColour(int colour)
{
    return colour >= 1 && colour <= 10;
}

} // namespace

GameWinDrawable::GameWinDrawable(RenderDevice *device)
    : Drawable(device, false)
    , m_psdPath("data/game/results.psd")
{
    connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, this, &GameWinDrawable::stateChanged);
}

// The material lets go of the mesh first, while the item and the scene the mesh was made with
// still exist.
GameWinDrawable::~GameWinDrawable()
{
    if (m_winnerMaterial && m_winnerMesh)
        m_winnerMaterial->removeMesh(m_winnerMesh);
    delete m_winnerItem;
    delete m_scene;
    delete m_blur;
}

int GameWinDrawable::score(const PlayerStats &totals)
{
    // Example: 1 win, 3 kills, 2 extras and 90 seconds give 500 + 30 + 10 + 22.5 = 562.5, a tenth
    // of which is cut to 56 points. The counters are read as unsigned, so a negative one would
    // count as a huge number.
    const double sum = 500.0 * double(quint32(totals.getWins())) + 10.0 * double(quint32(totals.getKills()))
        + 5.0 * double(quint32(totals.getExtras())) + 0.25 * double(quint32(totals.getSurvivalSeconds()));
    const float scaled = float(double(float(sum)) * 0.1);
    return int(std::trunc(scaled));
}

// Full for 7 s, then a fade of one second: 7500 ms gives 0.5, and from 8000 ms on the 0 makes
// paint() hide the screen.
float GameWinDrawable::screenAlpha(float ms)
{
    if (ms <= 7000.0f)
        return 1.0f;
    return std::max(0.0f, 1.0f - (ms - 7000.0f) / 1000.0f);
}

// Fades in over the first half second and out from 6500 to 7000 ms, so the headline is gone when
// the rest of the screen begins to fade.
float GameWinDrawable::headlineAlpha(float ms)
{
    if (ms < 500.0f)
        return ms / 500.0f;
    if (ms <= 6500.0f)
        return 1.0f;
    return std::max(0.0f, 1.0f - (ms - 6500.0f) / 500.0f);
}

// Takes the same moment twice, in time units and in ms. Growing by 0.5 per unit, the radius
// reaches its cap of 200 after 400 units, or 6400 ms, so the shrinking from 200 that begins after
// 7000 ms joins on without a jump; 7500 ms gives 100.
float GameWinDrawable::blurRadius(float elapsed, float ms)
{
    if (ms <= 7000.0f)
        return std::min(0.5f * elapsed, 200.0f);
    return std::max(0.0f, 200.0f * (1.0f - (ms - 7000.0f) / 1000.0f));
}

QString GameWinDrawable::headline() const
{
    return m_isDraw ? tr("draw game") : tr("%1 wins!").arg(m_winnerName);
}

// Acts when the game stops while the client is in a game; other state changes are ignored.
void GameWinDrawable::stateChanged()
{
    FuselingClient *client = FuselingClient::instance();
    if (GameStateMachine::instance()->getState() != Constants::GameStopped || !client || !client->isInGame())
        return;
    SoundManager::instance()->fadeOut(1000);
    QList<PlayerInfo *> living;
    for (PlayerInfo *player : client->playerInfos()) {
        if (!player->isKilled())
            living.append(player);
    }
    if (living.size() == 1) {
        m_winnerName = living.first()->getName();
        m_winnerColour = living.first()->getColor();
    }
    // A round that nobody survived is a draw too. Winner name and colour then keep their old
    // values, which headline() and drawScene() leave unused in a draw.
    m_isDraw = living.size() != 1;
    initGameData();
    // Both calls come half a second later and rely on m_isDraw and the figure as they are at that
    // time.
    QTimer::singleShot(500, this, &GameWinDrawable::startWinAnimation);
    QTimer::singleShot(500, this, &GameWinDrawable::playEndSound);
    setVisible(true);
}

void GameWinDrawable::startWinAnimation()
{
    if (m_winnerItem)
        m_winnerItem->win();
}

void GameWinDrawable::playEndSound()
{
    if (m_isDraw)
        SoundManager::instance()->playSoundGameDraw();
    else
        SoundManager::instance()->playSoundGameWin();
}

// Copies and ranks the players, then sets which table layers show. Layers the document did not
// contain are null and skipped.
void GameWinDrawable::initGameData()
{
    m_ranking.clear();
    FuselingClient *client = FuselingClient::instance();
    for (const PlayerInfo *player : client ? client->playerInfos() : QList<PlayerInfo *>())
        m_ranking.append({player->getId(), player->getName(), player->getColor(), score(player->getTotalStats())});
    // Highest score first; players with equal scores come in no fixed order.
    std::sort(m_ranking.begin(), m_ranking.end(),
              [](const Ranked &a, const Ranked &b) { return a.score > b.score; });
    // Everything is hidden first, since an earlier round may have had more players and would leave
    // its extra rows standing.
    for (PSDLayer **table : {m_rankLayers, m_nameLayers, m_pointsLayers, m_barLayers}) {
        for (int n = 0; n < 10; ++n) {
            if (table[n])
                table[n]->record()->setVisible(false);
        }
    }
    for (PSDLayer *icon : m_colourIcons) {
        if (icon)
            icon->record()->setVisible(false);
    }
    for (int n = 0; n < std::min(int(m_ranking.size()), 10); ++n) {
        const Ranked &row = m_ranking[n];
        qDebug("GameWinDrawable::initGameData(): #%d: %s", row.score, qPrintable(row.name));
        for (PSDLayer *layer : {m_rankLayers[n], m_barLayers[n]}) {
            if (layer)
                layer->record()->setVisible(true);
        }
        PSDLayer *icon = isColour(row.colour) ? m_colourIcons[row.colour] : nullptr;
        if (icon && m_nameLayers[n]) {
            // There is one icon layer per colour, so it is moved to the row its player has
            // reached: its top goes 20 pixels above that of the name layer.
            icon->record()->setTop(m_nameLayers[n]->getTop() - 20);
            icon->record()->setVisible(true);
        }
    }
    // Lets the points count up from zero again in each showing.
    std::fill(std::begin(m_displayedPoints), std::end(m_displayedPoints), 0.0f);
}

// loadCup() has to come before the winner's material and figure, as both are built on the scene it
// creates. The cup directory is on the search path just while the cup loads.
void GameWinDrawable::initialize()
{
    FileStream::addSearchPath(CupDir);
    m_headlineFont = FontPool::instance()->get("large");
    m_tableFont = FontPool::instance()->get("large-outlined");
    loadCup();
    FileStream::removeSearchPath(CupDir);
    m_blur = new BlurFilter(1.0f);
    m_blur->initialize();
    loadTables();
    loadWinnerMaterial();
    buildWinnerFigure();
}

void GameWinDrawable::loadCup()
{
    m_scene = new SceneGraph;
    CupMaterialFactory factory;
    if (!m_scene->load("cup.kmh", &factory))
        qWarning("GameWinDrawable::loadCup: cannot load cup.kmh");
    m_cup = m_scene->findNode("Cup");
    if (m_cup)
        m_cup->setFrozen(true);
    if (Camera *camera = m_scene->camera())
        camera->setFrozen(true);
    // The scene is rendered once at time 0 before the cup's matrix is read. The copy then gets
    // CupPlace as its position, and swayCup() starts from it in each frame.
    m_scene->render(0.0f, Matrix());
    if (m_cup) {
        m_cupRest = m_cup->transformation();
        m_cupRest.setTranslation(CupPlace);
    }
}

void GameWinDrawable::loadWinnerMaterial()
{
    FileStream::addSearchPath(WinnerDir);
    m_winnerMaterial = new PlayerMaterial(m_scene, "player_9", "diffuse_level", "specular_level", "player-ao");
    // The texture for colour c goes to entry c - 1, the index drawScene() reads.
    for (int c = 1; c <= 10; ++c) {
        const QByteArray name = QString("player_%1").arg(c).toLatin1();
        m_colourTextures[c - 1] = TexturePool::instance()->getTexture(name.constData(), TextureLinear | TextureMipmaps);
    }
    FileStream::removeSearchPath(WinnerDir);
}

// Gives the winner a mesh of its own, copied from the shared skeleton figure, so that its pose and
// place do not touch the original. Without that figure m_winnerMesh stays null, and placeWinner()
// then does nothing.
void GameWinDrawable::buildWinnerFigure()
{
    m_winnerItem = new PlayerItem(0, "winner", Constants::ColorPurple);
    Node *source = AnimationSet::instance().findSkeletonNode("fuseling");
    // The type check is what permits the cast to Mesh below.
    if (!source || source->type() != Node::MeshType) {
        qWarning("GameWinDrawable::buildWinnerFigure: no figure fuseling");
        return;
    }
    source->setFrozen(true);
    m_winnerMesh = new Mesh(m_scene);
    m_winnerMesh->copyFrom(*static_cast<Mesh *>(source));
    m_winnerMesh->setPose(AnimationSet::instance().createPose());
    m_winnerMesh->setActive(true);
    m_winnerMesh->setFrozen(true);
    m_winnerMaterial->addMesh(m_winnerMesh);
    m_winnerItem->setMesh(m_winnerMesh, m_winnerMaterial);
    m_winnerItem->setPosition(0.0f, 0.0f);
    m_winnerItem->setDead(false);
}

void GameWinDrawable::loadTables()
{
    if (!m_document.load(m_psdPath.toLocal8Bit().constData())) {
        qWarning("GameWinDrawable::loadTables: cannot load %s", qPrintable(m_psdPath));
        return;
    }
    for (int i = 0; i < m_document.count(); ++i)
        fileLayer(m_document.layer(i));
}

void GameWinDrawable::fileLayer(PSDLayer *layer)
{
    const char *name = layer->record()->name();
    for (int n = 0; n < 10; ++n) {
        // Layer names count from 1 and the arrays from 0: "p3-points" goes to m_pointsLayers[2].
        // Whole names are compared, so "p1-rank" is not mistaken for "p10-rank".
        const std::string row = std::to_string(n + 1);
        const struct {
            std::string name;
            PSDLayer **slot;
        } tables[] = {
            {"p" + row + "-rank", &m_rankLayers[n]},
            {"p" + row + "-name", &m_nameLayers[n]},
            {"p" + row + "-points", &m_pointsLayers[n]},
            {"bar-bg-" + row, &m_barLayers[n]},
        };
        for (const auto &table : tables) {
            if (table.name == name)
                *table.slot = layer;
        }
    }
    for (int c = 1; c <= 10; ++c) {
        if (std::strcmp(name, ColourIconNames[c - 1]) == 0)
            m_colourIcons[c] = layer;
    }
}

// A start time of 0 tells animate() to take its next time value as the beginning of the showing.
void GameWinDrawable::setVisible(bool visible)
{
    if (visible)
        m_startTime = 0.0f;
    Drawable::setVisible(visible);
}

void GameWinDrawable::animate(float t)
{
    if (m_startTime == 0.0f)
        m_startTime = t;
    const float previous = m_elapsed;
    m_elapsed = t - m_startTime;
    // In the first frame of a new showing m_elapsed falls back from its old value to 0; the clamp
    // turns that negative step into 0, so the points do not count backwards.
    m_frameDelta = std::max(0.0f, m_elapsed - previous);
    m_elapsedMs = m_elapsed * 16.0f;
    if (m_winnerItem)
        m_winnerItem->animate(m_elapsed, m_frameDelta);
    swayCup(t);
    placeWinner();
}

float GameWinDrawable::cupTurn(float t)
{
    // Each frame of 62.5 / 60 units turns by 0.005 x sin(0.01 t); their sum.
    const float framesPerUnit = SwayRate / TimeUnitsPerSecond;
    // The factor is 0.005 * 0.96 / 0.01 = 0.48, so the turn swings between 0 and 0.96 radians and
    // returns to 0 after about 628 units, or 10 s.
    return 0.005f * framesPerUnit / 0.01f * (1.0f - std::cos(0.01f * t));
}

// Computes the matrix from the rest position each time instead of turning the last one further, so
// rounding errors do not add up.
void GameWinDrawable::swayCup(float t)
{
    if (!m_cup)
        return;
    const float b = cupTurn(t);
    Matrix turnZ, turnY;
    turnZ.makeRotationZ(b);
    turnY.makeRotationY(b * 0.001f);
    m_cup->setTransformation(turnY * turnZ * m_cupRest);
}

// Sets the figure's fixed size, place and facing again in each frame, after the item has been
// animated.
void GameWinDrawable::placeWinner()
{
    if (!m_winnerMesh)
        return;
    Matrix scale, move, turnZ, turnY;
    scale.makeScale(365.0f, 365.0f, 365.0f);
    move.makeTranslation(345.0f, 0.0f, -40.0f);
    turnZ.makeRotationZ(Pi);
    turnY.makeRotationY(0.11f);
    m_winnerMesh->setTransformation(scale * move * turnZ * turnY);
}

// The order is back to front: the background has to be blurred before scene, headline and table
// are drawn, or they would be blurred with it.
void GameWinDrawable::paint()
{
    const float a = screenAlpha(m_elapsedMs);
    drawBackground(a);
    drawScene(a);
    Overlay2D::begin(1920.0f, 1080.0f);
    drawHeadline();
    m_document.drawVisible(0.0f, 0.0f, a);
    drawTable();
    // Undoes the colour and alpha set for the headline.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Overlay2D::end();
    if (a <= 0.0f)
        setVisible(false);
}

// Takes the picture drawn so far as a texture and puts it back blurred. Without a current frame
// buffer the background stays as it is.
void GameWinDrawable::drawBackground(float alpha)
{
    FrameBuffer::push(nullptr);
    if (FrameBuffer *frame = FrameBuffer::current()) {
        const int texture = frame->resolveTexture();
        frame->bind();
        m_blur->setAlpha(alpha);
        m_blur->setRadius(blurRadius(m_elapsed, m_elapsedMs));
        m_blur->apply(unsigned(texture), 1.0f, 1.0f);
    }
    FrameBuffer::pop();
}

// Renders cup and figure into a buffer of their own and lays that over the screen with one alpha,
// so both fade as a single picture. In a draw the buffer is cleared but left empty, and neither of
// them shows.
void GameWinDrawable::drawScene(float alpha)
{
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *target = window ? window->frameBuffer(0) : nullptr;
    if (!target)
        return;
    FrameBuffer::push(nullptr);
    target->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_isDraw && m_scene) {
        if (m_winnerMaterial && isColour(m_winnerColour))
            m_winnerMaterial->setTexture(m_colourTextures[m_winnerColour - 1]);
        m_scene->render(m_elapsed, Matrix());
    }
    target->release();
    FrameBuffer::pop();
    // The full-screen picture has to blend over what is there and not be rejected by depth; both
    // states are switched back afterwards.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    target->drawFullscreen(alpha);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GameWinDrawable::drawHeadline()
{
    if (!m_headlineFont)
        return;
    // Bobs by 1080 * 0.015 = 16.2 pixels around 162, once in about 126 time units, or 2 s.
    const float y = 162.0f + std::sin(m_elapsed * 0.05f) * 1080.0f * 0.015f;
    glColor4f(1.0f, 1.0f, 1.0f, headlineAlpha(m_elapsedMs));
    glPushMatrix();
    glTranslatef(0.0f, y, 0.0f);
    m_headlineFont->layout(0.7f, headline().toLatin1().constData(), 0.0f, 0.0f, 1920.0f, -1.0f);
    m_headlineFont->render();
    glPopMatrix();
}

// Prefers the player's present totals, so points that arrive after the round ended still count;
// once the player is gone the copied score stands in. The order of the rows does not change with
// it.
int GameWinDrawable::currentScore(const Ranked &row) const
{
    FuselingClient *client = FuselingClient::instance();
    const PlayerInfo *player = client ? client->playerInfo(row.id) : nullptr;
    return player ? score(player->getTotalStats()) : row.score;
}

int GameWinDrawable::shownPoints(int row) const
{
    const Ranked &ranked = m_ranking[row];
    if (!isColour(ranked.colour))
        return 0;
    return int(std::trunc(std::min(m_displayedPoints[ranked.colour], float(currentScore(ranked)))));
}

void GameWinDrawable::drawTable()
{
    if (!m_tableFont)
        return;
    for (int n = 0; n < std::min(int(m_ranking.size()), 10); ++n) {
        const Ranked &row = m_ranking[n];
        if (const PSDLayer *name = m_nameLayers[n]) {
            m_tableFont->layout(0.27f, row.name.toLatin1().constData(), float(name->getLeft()),
                                float(name->getBottom()) - 2.0f, -1.0f, -1.0f);
            m_tableFont->render();
        }
        if (!isColour(row.colour))
            continue;
        // Counts one point per time unit, so 100 points take 1.6 s. The step is added in painting,
        // which expects one animate() per paint(), and before the layer check, so the count runs
        // on even without a points layer.
        m_displayedPoints[row.colour] += m_frameDelta;
        const PSDLayer *points = m_pointsLayers[n];
        if (!points)
            continue;
        m_tableFont->layout(0.27f, QString::number(shownPoints(n)).toLatin1().constData(), float(points->getLeft()) - 43.0f,
                            float(points->getBottom()) - 2.0f, 130.0f, -1.0f);
        m_tableFont->render();
    }
}
