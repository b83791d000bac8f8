#ifndef FUSELING_TESTS_EXTRATABLES_H
#define FUSELING_TESTS_EXTRATABLES_H

#include "server/common/ExtraKinds.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cstring>

// A table of how the kinds of extras look (all() and find(), each entry naming its
// kind by `type`) holds one entry for each kind, found by it, and none for anything else.
template <typename Table> void expectOneEntryPerKind()
{
    QList<int> types;
    for (const auto &entry : Table::all()) {
        types.append(entry.type);
        EXPECT_EQ(Table::find(entry.type), &entry) << entry.type;
    }
    QList<int> kinds;
    for (const ExtraKind &kind : ExtraKinds::all())
        kinds.append(kind.type);
    std::sort(types.begin(), types.end());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(types, kinds);
    EXPECT_EQ(Table::find(0), nullptr);
}

// Each entry's name in one column is there and its own.
template <typename Table, typename Entry> void expectNamedApart(const char *Entry::*column)
{
    QSet<QString> names;
    for (const Entry &entry : Table::all()) {
        const char *name = entry.*column;
        EXPECT_TRUE(name && std::strlen(name) > 0) << entry.type;
        names.insert(QString::fromLatin1(name));
    }
    EXPECT_EQ(names.size(), Table::all().size());
}

#endif
