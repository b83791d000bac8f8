/*
 * Lays out the chat bar as three layers on a strip of 1920 by 60 and returns whether saving it
 * under dataDir worked.
 */
#include "tools/overlayassets/ChatArt.h"

#include "tools/overlayassets/LayerArt.h"

#include <QPainter>

bool ChatArt::write(const QString &dataDir)
{
    PsdWriter psd(1920, 60);
    psd.addLayer(LayerArt::filled("bar", QRect(0, 0, 1920, 60), QColor(10, 20, 40, 200)));
    // The name box ends at 276 and the input starts at 292 and ends at 1904, so margins and gap
    // are all 16.
    psd.addLayer(LayerArt::panel("chat_player_name", QRect(16, 8, 260, 44), QColor(40, 80, 140, 230)));
    psd.addLayer(LayerArt::panel("lineedit_say", QRect(292, 8, 1612, 44), QColor(240, 240, 250, 60)));
    return LayerArt::save(psd, dataDir + "/game/messaging_bar.psd");
}
