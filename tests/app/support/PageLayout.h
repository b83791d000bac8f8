#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Where a layer of a menu page lies in a window of the given size, read from
// the page's PSD file as the game lays its virtual 1920 x 1080 screen out.
class PageLayout
{
public:
    PageLayout(const QString &psdPath, const QSize &window);

    bool isValid() const { return m_valid; }
    // Empty for a layer the page lacks.
    QRect rect(const QString &layer) const;
    QPoint centre(const QString &layer) const { return rect(layer).center(); }

private:
    QString m_path;
    QSize m_window;
    bool m_valid = false;
};
