/*
 * Loads the server's settings from an INI file, opening it anew on each call.
 */
#include "server/ServerSettings.h"

#include <QSettings>

ServerSettings ServerSettings::read(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    ServerSettings settings;
    // The member's initial value serves as the fallback, so a missing key or file keeps the
    // default. A text that is no number becomes 0, not the default.
    settings.skipPositions = file.value("skip_positions", settings.skipPositions).toInt();
    settings.skipCountdown = file.value("skip_countdown", settings.skipCountdown).toBool();
    settings.tickCount = file.value("tick_count", settings.tickCount).toInt();
    settings.shakePackets = file.value("shake_packets", settings.shakePackets).toBool();
    settings.playerSyncMaxTime = file.value("player_sync_max_time", settings.playerSyncMaxTime).toInt();
    return settings;
}
