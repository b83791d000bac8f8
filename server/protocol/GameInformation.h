/*
 * Holds one listed game as a plain value. The full constructor fills it on the sending side, while
 * on the receiving side ListGamesResponsePacket streams a record into a default-constructed one.
 * After that it is read through const getters, and the meta-type declaration lets it be stored in
 * a QVariant.
 */
#ifndef FUSELING_GAMEINFORMATION_H
#define FUSELING_GAMEINFORMATION_H

#include <QList>
#include <QMetaType>
#include <QString>

class QDataStream;

// One game as the server lists it.
class GameInformation
{
public:
    GameInformation() = default;
    GameInformation(int id, int players, int maxPlayers, const QString &name, const QString &level, int owner,
                    int dimension, int extras, int duration, int roundsStarted, int roundsPlayed, int rounds);

    int getId() const { return m_id; }
    int getPlayerCount() const { return m_players; }
    int getMaxPlayers() const { return m_maxPlayers; }
    QString getName() const { return m_name; }
    QString getLevel() const { return m_level; }
    int getOwner() const { return m_owner; }
    int getDimension() const { return m_dimension; }
    int getExtras() const { return m_extras; }
    int getDuration() const { return m_duration; }
    int getRoundsStarted() const { return m_roundsStarted; }
    int getRoundsPlayed() const { return m_roundsPlayed; }
    int getRounds() const { return m_rounds; }

    // The field's size relative to the small 13 x 11 field.
    float getWidthScale() const;
    float getHeightScale() const;

    // ListGamesResponsePacket sends and reads its records through this pair and counts 48 bytes as
    // the least size of one, so a field added or dropped has to be matched there.
    friend QDataStream &operator<<(QDataStream &out, const GameInformation &info);
    friend QDataStream &operator>>(QDataStream &in, GameInformation &info);

private:
    // The numbers are qint32 so that a streamed field is four bytes on any platform.
    qint32 m_id = -1;
    qint32 m_players = 0;
    qint32 m_maxPlayers = 0;
    QString m_name;
    QString m_level;
    qint32 m_owner = -1;
    qint32 m_dimension = 0;
    qint32 m_extras = 0;
    qint32 m_duration = 0;
    qint32 m_roundsStarted = 0;
    qint32 m_roundsPlayed = 0;
    qint32 m_rounds = 0;
};

Q_DECLARE_METATYPE(GameInformation)

#endif
