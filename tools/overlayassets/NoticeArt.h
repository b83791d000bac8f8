#pragma once

#include <QString>

// The notices: help bubbles "errorhandler/errorhandler.psd", the hotkey sheet
// "game/help.psd" and the loading sign "game/loading.psd".
class NoticeArt
{
public:
    static bool write(const QString &dataDir);

private:
    static bool writeBubble(const QString &path);
    static bool writeHotkeys(const QString &path);
    static bool writeLoading(const QString &path);
};
