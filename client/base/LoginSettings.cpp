/*
 * Keeps the login nick, the host and the extra players' nicks in memory, filled by load() and
 * partly written back by save().
 */
#include "client/base/LoginSettings.h"

namespace {
const int firstPlayer = 2;
const int lastPlayer = 10;
// What the server keeps of a nick; a host name has at most 253 characters.
const int nickLength = 32;
const int hostLength = 253;
}

void GameSettings::LoginSettings::load()
{
    m_nick = readText("logindata/nick", QString(), nickLength);
    m_host = readText("logindata/host", QString(), hostLength);
    // The loop below appends, so a second load() would otherwise leave the old nicks in front.
    m_playerNicks.clear();
    for (int number = firstPlayer; number <= lastPlayer; ++number) {
        const QString name = QStringLiteral("player%1").arg(number);
        // A missing key gives its own last part as the nick, such as "player2".
        m_playerNicks.append(readText("logindata/" + name, name, nickLength));
    }
}

void GameSettings::LoginSettings::save()
{
    setValue("logindata/nick", m_nick);
    setValue("logindata/host", m_host);
    flush();
}

QString GameSettings::LoginSettings::playerNick(int n) const
{
    return m_playerNicks.value(n);
}
