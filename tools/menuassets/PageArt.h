#ifndef FUSELING_TOOLS_MENUASSETS_PAGEART_H
#define FUSELING_TOOLS_MENUASSETS_PAGEART_H

#include "tools/imagewriter/PsdWriter.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <string>

class QPainter;

// The drawing kit of the menu pages: every layer is painted with QPainter from
// fixed shapes and the bundled font into pixels of its own size, so the same
// program writes the same bytes every time. Captions are dim on the inactive
// layer of a control and bright on its active one.
class PageArt
{
public:
    using Painter = std::function<void(QPainter &, const QRect &)>;

    static const QColor dimText;
    static const QColor brightText;
    static const QColor accent;

    // Must be called once the application object exists.
    static bool loadFont(const QString &fontFile);
    static QFont font(int pixelSize);

    static PsdWriter::Layer painted(const std::string &name, const QRect &rect, const Painter &paint);
    // A layer that only marks an area.
    static PsdWriter::Layer area(const std::string &name, const QRect &rect);
    static PsdWriter::Layer caption(const std::string &name, const QRect &rect, const QString &text, int pixelSize,
                                    const QColor &colour, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    static PsdWriter::Layer panel(const std::string &name, const QRect &rect, const QColor &fill,
                                  const QColor &border);
    // The sunken box a text is typed or shown in.
    static PsdWriter::Layer field(const std::string &name, const QRect &rect);

    // The page title, top left.
    static void addTitle(PsdWriter *page, const QString &text);
    // "<base>_inactive" then "<base>_active".
    static void addButton(PsdWriter *page, const std::string &base, const QRect &rect, const QString &text,
                          int pixelSize = 40);
    // The parts of a combo box "<prefix>_": its drop-down of rows rows over the
    // value field and the button (table_gradient first), the button, and last
    // the value part ("label", or "lineedit" over the frame "field_<name>" put
    // before the other parts).
    static void addCombo(PsdWriter *page, const std::string &prefix, const std::string &valuePart,
                         const QRect &value, int rows, int rowHeight);

    static void outlinedText(QPainter &painter, const QRect &box, const QString &text, int pixelSize,
                             const QColor &colour, int flags);

private:
    static PsdWriter::Layer buttonFace(const std::string &name, const QRect &rect, const QString &text,
                                       int pixelSize, bool active);
    static PsdWriter::Layer arrowButton(const std::string &name, const QRect &rect, bool active);
    static PsdWriter::Layer row(const std::string &name, const QRect &rect, const QColor &top,
                                const QColor &bottom);

    static QString s_family;
};

#endif
