/*
 * Converts one line of a ghost list into the values of a flare quad. Required fields decide
 * whether the line counts at all, while optional ones fall back to defaults.
 */
#include "game/effects/LensFlareGhost.h"

#include <QStringList>

// A successful parse overwrites all of these, so they show only in a ghost that was not read from
// a line.
LensFlareGhost::LensFlareGhost()
    : size(0.2f)
    , z(0.5f)
    , g(-0.05f)
    , atlasRow(0)
    , atlasColumn(0)
    , red(1.0f)
    , green(1.0f)
    , blue(1.0f)
    , cellsWide(0)
    , cellsHigh(0)
    , rotation(0.0f)
    , w(0.0f)
{
}

bool LensFlareGhost::parse(const QString &line, LensFlareGhost *ghost)
{
    const QStringList fields = line.split(QLatin1Char(';'));
    if (fields.count() < RequiredFields)
        return false;
    bool ok[RequiredFields];
    // Filled apart from the caller's ghost, which is assigned only after the required fields have
    // converted.
    LensFlareGhost read;
    // QString's conversions ignore the locale: a point is the decimal separator.
    read.z = fields[0].toFloat(&ok[0]);
    read.g = fields[1].toFloat(&ok[1]);
    read.atlasColumn = fields[2].toInt(&ok[2], 10);
    read.atlasRow = fields[3].toInt(&ok[3], 10);
    read.size = fields[4].toFloat(&ok[4]);
    // Tints are hexadecimal with ff as full strength: "80" is 128, which gives about 0.502.
    read.red = float(fields[5].toInt(&ok[5], 16)) / 255.0f;
    read.green = float(fields[6].toInt(&ok[6], 16)) / 255.0f;
    read.blue = float(fields[7].toInt(&ok[7], 16)) / 255.0f;
    for (bool converted : ok)
        if (!converted)
            return false;
    // A missing field and one that does not convert are treated alike, so a bad optional field or
    // a trailing ";" never rejects the line.
    const auto optional = [&](int index, auto convert, auto fallback) {
        bool converted = false;
        const auto value = index < fields.count() ? convert(fields[index], &converted) : fallback;
        return converted ? value : fallback;
    };
    const auto toInt = [](const QString &text, bool *converted) { return text.toInt(converted, 10); };
    const auto toFloat = [](const QString &text, bool *converted) { return text.toFloat(converted); };
    read.cellsWide = optional(8, toInt, 1);
    // The height defaults to the width read just before, so a lone "2" means a block of 2 by 2
    // cells.
    read.cellsHigh = optional(9, toInt, read.cellsWide);
    read.rotation = optional(10, toFloat, 0.0f);
    read.w = optional(11, toFloat, 0.0f);
    *ghost = read;
    return true;
}
