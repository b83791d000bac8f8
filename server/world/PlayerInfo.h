#ifndef FUSELING_PLAYERINFO_H
#define FUSELING_PLAYERINFO_H

#include "server/common/PlayerStats.h"

#include <QObject>
#include <QPointer>
#include <QString>

class PlayerDisease;

// What a receiver of the protocol knows about one player of its game.
class PlayerInfo : public QObject
{
    Q_OBJECT

public:
    PlayerInfo();

    int getId() const;
    void setId(int id);
    int getColor() const;
    void setColor(int color);
    QString getName() const;
    void setName(const QString &name);

    void setPosition(float x, float y, float angle);
    float getX() const;
    float getY() const;
    float getAngle() const;
    // The displacement per server tick.
    void setDirection(float dx, float dy, float angleDelta);
    float getDirectionX() const;
    float getDirectionY() const;
    float getAngleDelta() const;
    void setDirections(qint8 directions);
    qint8 getDirections() const;

    void setRoundStats(const PlayerStats &stats);
    void setTotalStats(const PlayerStats &stats);
    const PlayerStats &getRoundStats() const;
    const PlayerStats &getTotalStats() const;

    void setKilled(bool killed);
    bool isKilled() const;

    // The disease held before is released later; a disease that ends deletes
    // itself and then reads as null here.
    void setDisease(PlayerDisease *disease);
    PlayerDisease *getDisease() const;

private:
    int m_id = -1;
    int m_color = 1;
    PlayerStats m_roundStats;
    PlayerStats m_totalStats;
    QString m_name;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_angle = 0.0f;
    float m_dx = 0.0f;
    float m_dy = 0.0f;
    float m_angleDelta = 0.0f;
    bool m_killed = false;
    QPointer<PlayerDisease> m_disease;
    qint8 m_directions = 0;
};

#endif
