// Every kind of extra has a picture of its own on the menu pages.
#include "server/common/ExtraKinds.h"
#include "tools/menuassets/IconArt.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage icon(int type)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, comparing two pictures would compare
    // leftovers too.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    IconArt::extra(p, QRectF(0, 0, 64, 64), Constants::ExtraType(type), false);
    return picture;
}

TEST(ExtraIcons, EveryKindIsDrawnUnlikeEveryOtherAndUnlikeTheBareDisc)
{
    const QImage disc = icon(0);
    const QList<ExtraKind> &kinds = ExtraKinds::all();
    for (int a = 0; a < kinds.size(); ++a) {
        EXPECT_NE(icon(kinds[a].type), disc) << kinds[a].name;
        // Starting at a + 1 compares each pair once: four kinds take six comparisons.
        for (int b = a + 1; b < kinds.size(); ++b)
            EXPECT_NE(icon(kinds[a].type), icon(kinds[b].type)) << kinds[a].name << " " << kinds[b].name;
    }
}

}
