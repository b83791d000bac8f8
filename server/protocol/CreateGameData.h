/*
 * Bundles the choices that describe a new game, so that they can be filled in by setters, sent as
 * one block and read back at the other end. The extras can be reached as single flags or as a
 * mask; both views work on the same five bools, so they cannot disagree. Values are stored as
 * given, and the class itself sets no ranges.
 */
#ifndef FUSELING_CREATEGAMEDATA_H
#define FUSELING_CREATEGAMEDATA_H

#include "server/common/Constants.h"

#include <QString>

class QDataStream;

// The parameters with which a client asks for a new game.
class CreateGameData
{
public:
    CreateGameData() = default;
    CreateGameData(const CreateGameData &other) = default;
    CreateGameData &operator=(const CreateGameData &other) = default;
    // Declaring the destructor and the copy operations keeps the compiler from adding moves, so
    // handing an object on copies it; the strings are implicitly shared, which keeps that cheap.
    virtual ~CreateGameData() = default;

    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getLevel() const { return m_level; }
    void setLevel(const QString &level) { m_level = level; }
    int getRounds() const { return m_rounds; }
    void setRounds(int rounds) { m_rounds = rounds; }
    int getDuration() const { return m_duration; }
    void setDuration(int duration) { m_duration = duration; }
    int getMaxPlayers() const { return m_maxPlayers; }
    void setMaxPlayers(int maxPlayers) { m_maxPlayers = maxPlayers; }
    bool isExtraBombEnabled() const { return m_extraBombEnabled; }
    void setExtraBombEnabled(bool enabled) { m_extraBombEnabled = enabled; }
    bool isExtraFlameEnabled() const { return m_extraFlameEnabled; }
    void setExtraFlameEnabled(bool enabled) { m_extraFlameEnabled = enabled; }
    bool isExtraSpeedupEnabled() const { return m_extraSpeedupEnabled; }
    void setExtraSpeedupEnabled(bool enabled) { m_extraSpeedupEnabled = enabled; }
    bool isExtraKickEnabled() const { return m_extraKickEnabled; }
    void setExtraKickEnabled(bool enabled) { m_extraKickEnabled = enabled; }
    bool isExtraSkullsEnabled() const { return m_extraSkullsEnabled; }
    void setExtraSkullsEnabled(bool enabled) { m_extraSkullsEnabled = enabled; }
    // The five flags as a mask of Constants::ExtraType bits.
    int getExtras() const;
    void setExtras(int extras);
    int getDimension() const { return m_dimension; }
    void setDimension(int dimension) { m_dimension = dimension; }

    friend QDataStream &operator<<(QDataStream &out, const CreateGameData &data);
    friend QDataStream &operator>>(QDataStream &in, CreateGameData &data);

private:
    QString m_name;
    QString m_level;
    // Fixed-width integers, so that the stream carries four bytes for each number on every
    // platform.
    qint32 m_rounds = 0;
    qint32 m_duration = 0;
    qint32 m_maxPlayers = 0;
    bool m_extraBombEnabled = false;
    bool m_extraFlameEnabled = false;
    bool m_extraSpeedupEnabled = false;
    bool m_extraKickEnabled = false;
    bool m_extraSkullsEnabled = false;
    // The only number that does not start at zero: 143, the small field's width times height.
    qint32 m_dimension = Constants::DimensionSmall;
};

#endif
