/*
 * Scales each layer's rectangle from the page's own size to the window's once, in the constructor,
 * so later lookups by name only read a hash; a failed load leaves it empty.
 */
#include "PageLayout.h"

#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"

PageLayout::PageLayout(const QString &psdPath, const QSize &window)
{
    PSD psd;
    m_valid = psd.load(psdPath.toLocal8Bit().constData()) && psd.width() > 0 && psd.height() > 0;
    if (!m_valid)
        return;
    const double sx = double(window.width()) / psd.width();
    const double sy = double(window.height()) / psd.height();
    // Of two layers with one name the first is the one the game finds.
    for (int i = psd.layerCount() - 1; i >= 0; --i) {
        const PSDLayerRecord *record = psd.layer(i);
        // QRect's corners are inclusive, hence the minus 1: at scale 0.5, left 100 and right 300
        // become 50 and 149.
        m_rects.insert(QString::fromLatin1(record->name()),
            QRect(QPoint(int(record->left * sx), int(record->top * sy)),
                QPoint(int((record->right - 1) * sx), int((record->bottom - 1) * sy))));
    }
}
