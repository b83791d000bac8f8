#pragma once

#include "client/base/SettingsPrivate.h"

#include <QString>
#include <QStringList>

class GameSettings::LoginSettings : public GameSettings::SettingsPrivate
{
public:
    void load() override;
    // Writes nick and host; the extra players' nicks are only read.
    void save() override;

    QString nick() const { return m_nick; }
    QString host() const { return m_host; }
    // The nick of extra local player n (from 0), "logindata/player<n + 2>"; empty
    // past the last one.
    QString playerNick(int n) const;

    void setNick(const QString &nick) { m_nick = nick; }
    void setHost(const QString &host) { m_host = host; }

private:
    QString m_nick;
    QString m_host;
    QStringList m_playerNicks;
};
