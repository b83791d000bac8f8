/*
 * Moves players and kicked items between server updates by extrapolating their last known speeds
 * on each frame. GameActive starts the frame timer and GameStopped stops it and drops the
 * animations. Each frame turns the elapsed time into server ticks, advances players and then
 * items, and emits their positions. m_movingItems and m_animations describe the same items and
 * have to change together; the animations are owned here, the items are not.
 */
#include "client/PositionInterpolation.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/MapItemAnimation.h"
#include "engine/render/GlobalTime.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// Seconds of one server tick: the unit of every movement the server sends.
constexpr float TickSeconds = 0.02f;
// How close a stopped item must come to its cell, and how much of the way it goes a frame.
constexpr float StopTolerance = 0.05f;
constexpr float PullFactor = 0.1f;

}

PositionInterpolation::PositionInterpolation(FuselingClient *client)
    : QObject(client)
    , m_client(client)
{
    m_timer.setObjectName(QStringLiteral("interpolation"));
    connect(&m_timer, &FrameTimer::timeout, this, &PositionInterpolation::update);
    connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, this,
            &PositionInterpolation::gameStateChanged);
}

PositionInterpolation::~PositionInterpolation()
{
    qDeleteAll(m_animations);
}

const MapItemAnimation *PositionInterpolation::animation(MapItem *item) const
{
    // Null for an item that is not moving.
    return m_animations.value(item, nullptr);
}

const QList<MapItem *> &PositionInterpolation::movingItems() const
{
    return m_movingItems;
}

void PositionInterpolation::gameStateChanged()
{
    switch (GameStateMachine::instance()->getState()) {
    case Constants::GameActive:
        qDebug("PositionInterpolation::gameStateChanged(): GameActive");
        // From now, or the first step would span the whole pause since the last game.
        m_lastTime = GlobalTime::currentTime();
        m_timer.start(1);
        break;
    case Constants::GameStopped:
        qDebug("PositionInterpolation::gameStateChanged(): GameStopped");
        m_timer.stop();
        forgetItems();
        break;
    default:
        break;
    }
}

void PositionInterpolation::forgetItems()
{
    m_movingItems.clear();
    qDeleteAll(m_animations);
    m_animations.clear();
}

void PositionInterpolation::update()
{
    const float now = GlobalTime::currentTime();
    // Speeds are per tick, so time is too: a frame of 1/60 s gives a dt of about 0.83.
    const double dt = double(now - m_lastTime) / double(TickSeconds);
    updatePlayers(dt);
    // updateItem uses the animation unchecked, so each listed item needs one. Slots called
    // directly from its signals must not add or remove items, as that would change the list under
    // this loop.
    for (MapItem *item : std::as_const(m_movingItems))
        updateItem(item, m_animations.value(item), dt);
    m_lastTime = now;
}

void PositionInterpolation::updatePlayers(double dt)
{
    if (!m_client)
        return;
    for (PlayerInfo *info : std::as_const(*m_client->playerInfoMap())) {
        const float x = float(info->getX() + info->getDirectionX() * dt);
        const float y = float(info->getY() + info->getDirectionY() * dt);
        const float angle = float(info->getAngle() + info->getAngleDelta() * dt);
        // Written back, so the next frame continues from here and the steps add up.
        info->setPosition(x, y, angle);
        emit setPlayerPosition(info->getId(), x, y, angle);
        emit setPlayerSpeed(info->getId(), info->getDirectionX(), info->getDirectionY(), info->getAngleDelta());
    }
}

void PositionInterpolation::updateItem(MapItem *item, MapItemAnimation *animation, double dt)
{
    animation->step(float(dt));
    const float distance = float(animation->speed() * dt);
    float offsetX = animation->offsetX();
    float offsetY = animation->offsetY();
    switch (animation->direction()) {
    case Constants::DirectionUp:
        offsetY -= distance;
        break;
    case Constants::DirectionDown:
        offsetY += distance;
        break;
    case Constants::DirectionLeft:
        offsetX -= distance;
        break;
    case Constants::DirectionRight:
        offsetX += distance;
        break;
    default:
        break;
    }
    // Taken before the pull below, so a correction shows one frame later.
    const float px = item->getX() + offsetX;
    const float py = item->getY() + offsetY;
    // A stopped item is drawn to its target by a tenth of the remaining way per frame, whatever dt
    // is. Stopping at 3.5 for cell 3, it goes to 3.45, then 3.405, and is within tolerance after
    // 22 frames. Meanwhile the bounce fades by 0.1 a frame, from 1 to 0 in about ten.
    if (animation->direction() == -1) {
        const float ex = px - animation->targetX();
        const float ey = py - animation->targetY();
        if (std::fabs(ex) > StopTolerance || std::fabs(ey) > StopTolerance) {
            offsetX -= ex * PullFactor;
            offsetY -= ey * PullFactor;
            animation->setAmplitude(std::max(animation->amplitude() - 0.1f, 0.0f));
        }
    }
    animation->setOffset(offsetX, offsetY);
    emit setMapItemPosition(item, px, py, animation->height());
}

void PositionInterpolation::moveMapItem(MapItem *item, Constants::Direction dir, float speed, int nominalX,
                                        int nominalY)
{
    MapItemAnimation *animation = m_animations.value(item, nullptr);
    if (int(dir) == -1) {
        // An item that never moved already rests in its cell.
        if (!animation)
            return;
        animation->setTarget(nominalX, nominalY);
        animation->setDirection(dir);
        return;
    }
    if (animation) {
        // A further kick reuses the animation: the offsets stay, so the item does not jump, and
        // bounce remains connected once.
        animation->restart();
        animation->setDirection(dir);
        animation->setSpeed(speed);
        return;
    }
    animation = new MapItemAnimation(dir, speed);
    connect(animation, &MapItemAnimation::bounce, this, &PositionInterpolation::bounce);
    m_movingItems.append(item);
    m_animations.insert(item, animation);
}

void PositionInterpolation::removeMapItem(MapItem *item)
{
    m_movingItems.removeAll(item);
    // For an unknown item take gives null, and deleting null does nothing.
    delete m_animations.take(item);
}

void PositionInterpolation::destroyMapItem(MapItem *item, float flameCount)
{
    Q_UNUSED(flameCount);
    removeMapItem(item);
}
