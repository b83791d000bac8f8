// The level tool writes one texture per kind of extra, each with its own badge,
// and the build expects exactly those.
#include "game/levels/ExtraTextures.h"
#include "tools/levelgen/ExtraBadges.h"
#include "tools/levelgen/LevelTextures.h"

#include "tests/common/ExtraTables.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// File names without extension, in table order; callers sort them or add ".tga" themselves.
QStringList tableTextures()
{
    QStringList names;
    for (const ExtraTextures::Texture &texture : ExtraTextures::all())
        names.append(QString::fromLatin1(texture.name));
    return names;
}

TEST(ExtraTextures, EveryKindHasATextureOfItsOwn)
{
    expectOneEntryPerKind<ExtraTextures>();
    expectNamedApart<ExtraTextures>(&ExtraTextures::Texture::name);
}

TEST(ExtraTextures, TheBuildExpectsTheTexturesOfTheTable)
{
    // The build passes its list as one comma-separated string. Both lists are sorted because only
    // their contents matter, and a name listed twice on one side still makes them differ.
    QStringList built = QString::fromLatin1(EXTRA_TEXTURES).split(',');
    QStringList table = tableTextures();
    built.sort();
    table.sort();
    EXPECT_EQ(built, table);
}

TEST(ExtraTextures, TheToolWritesEveryKindsTextureEachUnlikeEveryOther)
{
    QTemporaryDir dir;
    ASSERT_TRUE(LevelTextures::writeShared(dir.path().toStdString()));
    // A set keeps equal contents once, so two kinds with the same picture make it smaller than the
    // table: of ten files with two alike, nine remain.
    QSet<QByteArray> pictures;
    for (const QString &name : tableTextures()) {
        QFile file(dir.filePath(name + ".tga"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_GT(bytes.size(), 0) << name.toStdString();
        pictures.insert(bytes);
    }
    EXPECT_EQ(pictures.size(), ExtraTextures::all().size());
}

TEST(ExtraBadges, EveryKindHasABadge)
{
    expectOneEntryPerKind<ExtraBadges>();
    // A symbol in its background's colour could not be seen.
    for (const ExtraBadges::Badge &badge : ExtraBadges::all())
        EXPECT_NE(badge.background, badge.symbol) << badge.type;
}

}
