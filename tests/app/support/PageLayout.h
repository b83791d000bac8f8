#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Where the layers of a menu page lie in a window of the given size, read once
// from the page's PSD file as the game lays its virtual 1920 x 1080 screen out.
class PageLayout {
public:
    PageLayout(const QString &psdPath, const QSize &window);

    bool isValid() const { return m_valid; }
    // Empty for a layer the page lacks.
    QRect rect(const QString &layer) const { return m_rects.value(layer); }
    QPoint centre(const QString &layer) const { return rect(layer).center(); }

private:
    QHash<QString, QRect> m_rects;
    bool m_valid = false;
};
