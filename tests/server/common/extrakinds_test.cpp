// The table of the kinds of extras: every kind whole, its bit its own.
#include "server/common/ExtraKinds.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <cstring>

namespace {

bool named(const char *text)
{
    return text && std::strlen(text) > 0;
}

TEST(ExtraKinds, EveryKindHasItsWeightTextureMaterialTintAndIcon)
{
    QSet<QString> textures;
    QSet<int> icons;
    for (const ExtraKind &kind : ExtraKinds::all()) {
        SCOPED_TRACE(kind.type);
        EXPECT_GT(kind.fieldWeight, 0);
        EXPECT_TRUE(named(kind.name) && named(kind.settingsKey) && named(kind.texture));
        EXPECT_TRUE(named(kind.checkBox) && named(kind.caption) && named(kind.socket) && named(kind.shownLayer));
        textures.insert(QString::fromLatin1(kind.texture));
        icons.insert(int(kind.icon));
        for (float channel : kind.tint) {
            EXPECT_GE(channel, 0.0f);
            EXPECT_LE(channel, 1.0f);
        }
    }
    const int count = int(ExtraKinds::all().size());
    EXPECT_EQ(textures.size(), count);
    EXPECT_EQ(icons.size(), count);
}

TEST(ExtraKinds, EachKindIsOneBitOfItsOwnAndFoundByIt)
{
    int seen = 0;
    for (const ExtraKind &kind : ExtraKinds::all()) {
        EXPECT_EQ(kind.type & (kind.type - 1), 0) << kind.type;
        EXPECT_EQ(seen & kind.type, 0) << kind.type;
        seen |= kind.type;
        EXPECT_EQ(ExtraKinds::find(kind.type), &kind);
    }
    EXPECT_EQ(ExtraKinds::allTypes(), seen);
    for (int stranger : {0, 3, 32, -1})
        EXPECT_EQ(ExtraKinds::find(stranger), nullptr) << stranger;
}

TEST(ExtraKinds, TheRoundingAndMaterialOrdersHoldEveryKindOnce)
{
    const struct {
        const char *order;
        QList<ExtraKind> kinds;
        int ExtraKind::*rank;
    } orders[] = {{"rounding", ExtraKinds::inRoundingOrder(), &ExtraKind::roundingRank},
        {"material", ExtraKinds::inMaterialOrder(), &ExtraKind::materialRank}};
    for (const auto &o : orders) {
        ASSERT_EQ(o.kinds.size(), ExtraKinds::all().size()) << o.order;
        int types = 0;
        for (int i = 0; i < o.kinds.size(); ++i) {
            EXPECT_EQ(o.kinds[i].*o.rank, i) << o.order;
            types |= o.kinds[i].type;
        }
        EXPECT_EQ(types, ExtraKinds::allTypes()) << o.order;
    }
}

}
