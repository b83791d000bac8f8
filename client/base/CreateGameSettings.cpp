/*
 * Loads and saves the choices for a new game under one of two key prefixes, picked by m_single, so
 * single-player and multiplayer choices never overwrite each other. The same flag sets the
 * standard number of bots. In memory the extras are one bit mask, but in the store each kind has
 * its own boolean key, so load and save both walk ExtraKinds::all().
 */
#include "client/base/CreateGameSettings.h"

#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"

#include <QCoreApplication>

namespace {
// What the server keeps of a game's name.
const int gameNameLength = 64;

QString standardGameName()
{
    return QCoreApplication::translate("GameSettings::CreateGameSettings", "Default");
}

int standardExtras()
{
    int extras = 0;
    for (const ExtraKind &kind : ExtraKinds::all())
        extras |= kind.onByDefault ? kind.type : 0;
    return extras;
}
}

// m_single is declared first and so is set first; standardBotCount already reads it while
// m_botCount is being initialised.
GameSettings::CreateGameSettings::CreateGameSettings(bool single)
    : m_single(single)
    , m_gameName(standardGameName())
    , m_botCount(standardBotCount())
    , m_extras(standardExtras())
    , m_dimension(Constants::DimensionSmall)
{
}

void GameSettings::CreateGameSettings::load()
{
    // The ranges the create-game page offers.
    m_gameName = readText(key("gamename"), standardGameName(), gameNameLength);
    m_levelIndex = readInt(key("levelindex"), 0, 0, 2);
    m_rounds = readInt(key("rounds"), 1, 1, 5);
    m_duration = readInt(key("duration"), RoundTime::DefaultMinutes, 2, 7);
    m_maxPlayers = readInt(key("maxplayers"), 5, 2, 10);
    m_botCount = readInt(key("botcount"), standardBotCount(), 0, 9);
    // The mask is built anew, or bits from the constructor's defaults would survive a stored
    // false.
    m_extras = 0;
    for (const ExtraKind &kind : ExtraKinds::all())
        m_extras |= readBool(key(kind.settingsKey), kind.onByDefault) ? kind.type : 0;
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
    // Kinds that are off are written too; otherwise one that is on by default would come back at
    // the next load.
    for (const ExtraKind &kind : ExtraKinds::all())
        setValue(key(kind.settingsKey), hasExtra(kind.type));
    setValue(key("dimension"), m_dimension);
    flush();
}

QString GameSettings::CreateGameSettings::key(const char *name) const
{
    // For a single-player game "rounds" becomes "creategamesingle/rounds".
    return (m_single ? QStringLiteral("creategamesingle/") : QStringLiteral("creategamemulti/"))
           + QLatin1String(name);
}

int GameSettings::CreateGameSettings::readDimension() const
{
    const int dimension = readInt(key("dimension"), Constants::DimensionSmall, Constants::DimensionSmall,
                                  Constants::DimensionLarge);
    // The range check alone would let through numbers that lie between two of the sizes, so the
    // value must also equal one of the three.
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
