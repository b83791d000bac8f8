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

TEST(ExtraKinds, EveryKindHasItsWeightNameAndSettingsKeyOfItsOwn)
{
    QSet<QString> names;
    QSet<QString> keys;
    for (const ExtraKind &kind : ExtraKinds::all()) {
        SCOPED_TRACE(kind.type);
        EXPECT_GT(kind.fieldWeight, 0);
        EXPECT_TRUE(named(kind.name) && named(kind.settingsKey));
        names.insert(QString::fromLatin1(kind.name));
        keys.insert(QString::fromLatin1(kind.settingsKey));
    }
    const int count = int(ExtraKinds::all().size());
    // A set drops duplicates, so two kinds sharing a name or a key would leave it smaller than the
    // table.
    EXPECT_EQ(names.size(), count);
    EXPECT_EQ(keys.size(), count);
}

TEST(ExtraKinds, EachKindIsOneBitOfItsOwnAndFoundByIt)
{
    int seen = 0;
    for (const ExtraKind &kind : ExtraKinds::all()) {
        // Clearing the lowest set bit leaves zero for a single bit: 4 & 3 is 0, but 6 & 5 is 4.
        EXPECT_EQ(kind.type & (kind.type - 1), 0) << kind.type;
        EXPECT_EQ(seen & kind.type, 0) << kind.type;
        seen |= kind.type;
        // Addresses are compared, so find() has to return the table's own entry, not an equal
        // copy.
        EXPECT_EQ(ExtraKinds::find(kind.type), &kind);
    }
    EXPECT_EQ(ExtraKinds::allTypes(), seen);
    // No bit, two bits at once, a bit no kind uses, and all bits set.
    for (int stranger : {0, 3, 32, -1})
        EXPECT_EQ(ExtraKinds::find(stranger), nullptr) << stranger;
}

TEST(ExtraKinds, TheRoundingOrderHoldsEveryKindOnce)
{
    const QList<ExtraKind> kinds = ExtraKinds::inRoundingOrder();
    ASSERT_EQ(kinds.size(), ExtraKinds::all().size());
    int types = 0;
    for (int i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].roundingRank, i);
        types |= kinds[i].type;
    }
    // With as many entries as the table and one bit each, a repeated kind would leave another
    // kind's bit missing here.
    EXPECT_EQ(types, ExtraKinds::allTypes());
}

}
