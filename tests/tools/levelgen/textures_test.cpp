// The level tool writes one texture per kind of extra, and the build expects
// exactly those.
#include "server/common/ExtraKinds.h"
#include "tools/levelgen/LevelTextures.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList tableTextures()
{
    QStringList names;
    for (const ExtraKind &kind : ExtraKinds::all())
        names.append(QString::fromLatin1(kind.texture));
    return names;
}

TEST(ExtraTextures, TheBuildExpectsTheTexturesOfTheTable)
{
    QStringList built = QString::fromLatin1(EXTRA_TEXTURES).split(',');
    QStringList table = tableTextures();
    built.sort();
    table.sort();
    EXPECT_EQ(built, table);
}

TEST(ExtraTextures, TheToolWritesEveryKindsTexture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(LevelTextures::writeShared(dir.path().toStdString()));
    for (const QString &name : tableTextures())
        EXPECT_GT(QFile(dir.filePath(name + ".tga")).size(), 0) << name.toStdString();
}

}
