#include "client/base/CreateGameSettings.h"

#include "server/common/Constants.h"

#include <QCoreApplication>

namespace {
QString standardGameName()
{
    return QCoreApplication::translate("GameSettings::CreateGameSettings", "Default");
}
}

GameSettings::CreateGameSettings::CreateGameSettings(bool single)
    : m_single(single)
    , m_gameName(standardGameName())
    , m_botCount(standardBotCount())
    , m_dimension(Constants::DimensionSmall)
{
}

void GameSettings::CreateGameSettings::load()
{
    m_gameName = value(key("gamename"), standardGameName()).toString();
    m_levelIndex = value(key("levelindex"), 0).toInt();
    m_rounds = value(key("rounds"), 1).toInt();
    m_duration = value(key("duration"), 3).toInt();
    m_maxPlayers = value(key("maxplayers"), 5).toInt();
    m_botCount = value(key("botcount"), standardBotCount()).toInt();
    m_extraBombs = value(key("extrabombs"), true).toBool();
    m_extraFlames = value(key("extraflames"), true).toBool();
    m_extraKicks = value(key("extrakicks"), false).toBool();
    m_extraSpeedups = value(key("extraspeedups"), false).toBool();
    m_extraSkulls = value(key("extraskulls"), false).toBool();
    m_dimension = value(key("dimension"), int(Constants::DimensionSmall)).toInt();
}

void GameSettings::CreateGameSettings::save()
{
    setValue(key("gamename"), m_gameName);
    setValue(key("levelindex"), m_levelIndex);
    setValue(key("rounds"), m_rounds);
    setValue(key("duration"), m_duration);
    setValue(key("maxplayers"), m_maxPlayers);
    setValue(key("botcount"), m_botCount);
    setValue(key("extrabombs"), m_extraBombs);
    setValue(key("extraflames"), m_extraFlames);
    setValue(key("extrakicks"), m_extraKicks);
    setValue(key("extraspeedups"), m_extraSpeedups);
    setValue(key("extraskulls"), m_extraSkulls);
    setValue(key("dimension"), m_dimension);
    flush();
}

QString GameSettings::CreateGameSettings::key(const char *name) const
{
    return (m_single ? QStringLiteral("creategamesingle/") : QStringLiteral("creategamemulti/"))
           + QLatin1String(name);
}

int GameSettings::CreateGameSettings::standardBotCount() const
{
    return m_single ? 4 : 0;
}
