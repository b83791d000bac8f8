#pragma once

#include "client/base/SettingsPrivate.h"
#include "server/common/RoundTime.h"

#include <QString>

// The create-game page's choices; one group for single-player games
// ("creategamesingle/") and one for multiplayer games ("creategamemulti/").
class GameSettings::CreateGameSettings : public GameSettings::SettingsPrivate
{
public:
    explicit CreateGameSettings(bool single);

    void load() override;
    void save() override;

    bool isSingle() const { return m_single; }

    QString gameName() const { return m_gameName; }
    int levelIndex() const { return m_levelIndex; }
    int rounds() const { return m_rounds; }
    // Minutes.
    int duration() const { return m_duration; }
    int maxPlayers() const { return m_maxPlayers; }
    int botCount() const { return m_botCount; }
    // A mask of Constants::ExtraType bits, the kinds chosen.
    int extras() const { return m_extras; }
    bool hasExtra(int type) const { return m_extras & type; }
    // A Constants::Dimension value.
    int dimension() const { return m_dimension; }

    void setGameName(const QString &name) { m_gameName = name; }
    void setLevelIndex(int index) { m_levelIndex = index; }
    void setRounds(int rounds) { m_rounds = rounds; }
    void setDuration(int minutes) { m_duration = minutes; }
    void setMaxPlayers(int players) { m_maxPlayers = players; }
    void setBotCount(int bots) { m_botCount = bots; }
    void setExtras(int extras) { m_extras = extras; }
    void setDimension(int dimension) { m_dimension = dimension; }

private:
    QString key(const char *name) const;
    int standardBotCount() const;
    // One of the three field sizes.
    int readDimension() const;

    bool m_single;
    QString m_gameName;
    int m_levelIndex = 0;
    int m_rounds = 1;
    int m_duration = RoundTime::DefaultMinutes;
    int m_maxPlayers = 5;
    int m_botCount;
    int m_extras;
    int m_dimension;
};
