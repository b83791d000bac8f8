#include "PageLayout.h"

#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"

PageLayout::PageLayout(const QString &psdPath, const QSize &window)
    : m_path(psdPath)
    , m_window(window)
{
    PSD psd;
    m_valid = psd.load(m_path.toLocal8Bit().constData()) && psd.width() > 0 && psd.height() > 0;
}

QRect PageLayout::rect(const QString &layer) const
{
    PSD psd;
    if (!psd.load(m_path.toLocal8Bit().constData()))
        return QRect();
    const PSDLayerRecord *record = psd.findLayer(layer.toLatin1().constData());
    if (!record)
        return QRect();
    const double sx = double(m_window.width()) / psd.width();
    const double sy = double(m_window.height()) / psd.height();
    return QRect(QPoint(int(record->left * sx), int(record->top * sy)),
                 QPoint(int((record->right - 1) * sx), int((record->bottom - 1) * sy)));
}
