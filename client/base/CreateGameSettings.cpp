#include "client/base/CreateGameSettings.h"

#include "server/common/Constants.h"

#include <QCoreApplication>

namespace {
// What the server keeps of a game's name.
const int gameNameLength = 64;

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
    // The ranges the create-game page offers.
    m_gameName = readText(key("gamename"), standardGameName(), gameNameLength);
    m_levelIndex = readInt(key("levelindex"), 0, 0, 2);
    m_rounds = readInt(key("rounds"), 1, 1, 5);
    m_duration = readInt(key("duration"), 3, 2, 7);
    m_maxPlayers = readInt(key("maxplayers"), 5, 2, 10);
    m_botCount = readInt(key("botcount"), standardBotCount(), 0, 9);
    m_extraBombs = readBool(key("extrabombs"), true);
    m_extraFlames = readBool(key("extraflames"), true);
    m_extraKicks = readBool(key("extrakicks"), false);
    m_extraSpeedups = readBool(key("extraspeedups"), false);
    m_extraSkulls = readBool(key("extraskulls"), false);
    m_dimension = readDimension();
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

int GameSettings::CreateGameSettings::readDimension() const
{
    const int dimension = readInt(key("dimension"), Constants::DimensionSmall, Constants::DimensionSmall,
                                  Constants::DimensionLarge);
    if (dimension == Constants::DimensionSmall || dimension == Constants::DimensionMedium
        || dimension == Constants::DimensionLarge)
        return dimension;
    warnReplaced(key("dimension"), QString::number(Constants::DimensionSmall));
    return Constants::DimensionSmall;
}

int GameSettings::CreateGameSettings::standardBotCount() const
{
    return m_single ? 4 : 0;
}
