#pragma once

#include <QString>

// The chat bar, "game/messaging_bar.psd".
class ChatArt
{
public:
    static bool write(const QString &dataDir);
};
