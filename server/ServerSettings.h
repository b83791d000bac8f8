#ifndef FUSELING_SERVERSETTINGS_H
#define FUSELING_SERVERSETTINGS_H

#include <QString>

// The server's tuning from its INI file; a missing file or key gives the
// default. The server never writes the file.
class ServerSettings
{
public:
    static constexpr const char *DefaultPath = "data/server.ini";

    static ServerSettings read(const QString &path);

    int skipPositions = 1;
    bool skipCountdown = false;
    int tickCount = 3000;
    bool shakePackets = true;
    int playerSyncMaxTime = 20000;
};

#endif
