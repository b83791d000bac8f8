#include "client/base/LoginSettings.h"

namespace {
const int firstPlayer = 2;
const int lastPlayer = 10;
}

void GameSettings::LoginSettings::load()
{
    m_nick = value("logindata/nick").toString();
    m_host = value("logindata/host").toString();
    m_playerNicks.clear();
    for (int number = firstPlayer; number <= lastPlayer; ++number) {
        const QString name = QStringLiteral("player%1").arg(number);
        m_playerNicks.append(value("logindata/" + name, name).toString());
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
