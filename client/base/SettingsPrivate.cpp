#include "client/base/SettingsPrivate.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Words of letters, digits and underscores, joined by slashes.
bool isGameKey(const QString &key)
{
    static const QRegularExpression word(QStringLiteral("^\\w+(/\\w+)*$"));
    return word.match(key).hasMatch();
}

} // namespace

GameSettings::SettingsPrivate::SettingsPrivate()
    : QSettings(QStringLiteral("data/game.ini"), QSettings::IniFormat)
{
    // Qt reads the file at the first look into it, and only the group that
    // looks first is told how the reading went; the others share what it
    // read. So the first look is taken here, and a bad file is told of once.
    const QStringList keys = allKeys();
    if (status() != QSettings::FormatError)
        return;
    // What Qt made of lines that are no settings is no key of the game's,
    // and is not written back with the game's own.
    int dropped = 0;
    for (const QString &key : keys) {
        if (!isGameKey(key)) {
            remove(key);
            ++dropped;
        }
    }
    qWarning("GameSettings: %s holds lines that are no settings; %d keys read from them are dropped",
        qPrintable(fileName()), dropped);
}

void GameSettings::SettingsPrivate::flush()
{
    sync();
    // A format error tells of the file as it was read, not of this write.
    if (status() == QSettings::AccessError)
        qWarning("SettingsPrivate::flush: could not write %s", qPrintable(fileName()));
}

bool GameSettings::SettingsPrivate::readBool(const QString &key, bool standard) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return standard;
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const QString text = stored.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    warnReplaced(key, standard ? QStringLiteral("true") : QStringLiteral("false"));
    return standard;
}

int GameSettings::SettingsPrivate::readInt(const QString &key, int standard, int low, int high) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return standard;
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    const int result = ok ? int(std::clamp<qlonglong>(number, low, high)) : standard;
    if (!ok || result != number)
        warnReplaced(key, QString::number(result));
    return result;
}

float GameSettings::SettingsPrivate::readFloat(const QString &key, float standard, float low, float high) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return standard;
    bool ok = false;
    const double number = stored.toDouble(&ok);
    const bool usable = ok && std::isfinite(number);
    const double clamped = usable ? std::clamp<double>(number, low, high) : standard;
    if (!usable || clamped != number)
        warnReplaced(key, QString::number(clamped, 'g', 6));
    return float(clamped);
}

QString GameSettings::SettingsPrivate::readText(const QString &key, const QString &standard, int length) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return standard;
    const QString text = stored.toString();
    if (text.size() <= length)
        return text;
    warnReplaced(key, QStringLiteral("its first %1 characters").arg(length));
    return text.left(length);
}

void GameSettings::SettingsPrivate::warnReplaced(const QString &key, const QString &replacement) const
{
    qWarning("GameSettings: %s = '%s' is out of range or unreadable, using %s", qPrintable(key),
             qPrintable(value(key).toString().left(40)), qPrintable(replacement));
}
