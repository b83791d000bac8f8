/*
 * Lays out the results table as one document: a visible panel, then hidden layers for ten rows and
 * ten colour icons. The rows take their height from rowTop, so bar, rank, name and points move
 * together when it changes.
 */
#include "tools/overlayassets/ResultsArt.h"

#include "tools/overlayassets/LayerArt.h"
#include "tools/overlayassets/PlayerColours.h"

#include <QPainter>

bool ResultsArt::write(const QString &dataDir)
{
    PsdWriter psd(1920, 1080);
    // Right of the cup, whose handle reaches x 460 as it sways.
    psd.addLayer(LayerArt::panel("results-panel", QRect(490, 270, 1070, 730), QColor(10, 20, 40, 170)));
    const QColor marker(0, 0, 0, 0);
    for (int n = 1; n <= 10; ++n) {
        // Rows are 70 apart and the bars 60 high: row 1 starts at 300, and row 10 at 930 ends at
        // 990, just inside the panel's bottom at 1000.
        const int top = rowTop(n);
        const std::string row = std::to_string(n);
        psd.addLayer(LayerArt::panel("bar-bg-" + row, QRect(520, top, 1010, 60),
            n % 2 ? QColor(60, 90, 150, 200) : QColor(40, 60, 110, 200), true));
        psd.addLayer(LayerArt::text("p" + row + "-rank", QRect(560, top + 5, 60, 50), QString::number(n), 36,
            n == 1 ? QColor(255, 215, 90) : QColor(255, 255, 255), true));
        // The colour icon stands 20 above the name's top: centred in the bar.
        // The name is written on the marker's bottom.
        psd.addLayer(LayerArt::filled("p" + row + "-name", QRect(705, top + 25, 545, 25), marker, true));
        psd.addLayer(LayerArt::filled("p" + row + "-points", QRect(1360, top + 10, 150, 40), marker, true));
    }
    // The order must match PlayerColours, since entry c - 1 names the icon painted in colour c.
    const char *const icons[10] = {"white-icon", "black-icon",  "red-icon",  "green-icon", "blue-icon",
                                   "silver-icon", "gold-icon", "purple-icon", "cyan-icon",  "orange-icon"};
    for (int c = 1; c <= 10; ++c) {
        const QColor colour = PlayerColours::colour(c);
        // Only x matters for the table: 635 to 685 lies between the rank and the name. The y of 0
        // belongs to no row.
        psd.addLayer(LayerArt::painted(
            icons[c - 1], QRect(635, 0, 50, 50),
            [&](QPainter &p, const QRect &r) {
                p.setPen(QPen(QColor(0, 0, 0, 230), 3));
                p.setBrush(colour);
                p.drawEllipse(QRectF(r).adjusted(3, 3, -3, -3));
            },
            true));
    }
    return LayerArt::save(psd, dataDir + "/game/results.psd");
}
