#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

// The names of the keys the game knows, as the controls page shows and stores them.
class KeyboardMapper : public QObject
{
public:
    // Made on first use and kept until the process ends.
    static KeyboardMapper *instance();

    // Empty for a key the game does not know.
    QString keyName(int key) const;
    // Qt::Key_unknown with *ok false for a name no key has; names are case-sensitive.
    int keyFromName(const QString &name, bool *ok = nullptr) const;
    bool isMappable(int key) const;
    bool isUnknownKeyName(const QString &text) const;
    // A key event's text the "default" font cannot show: it starts with NUL or
    // with a character the font has no glyph for (all of them without the font).
    bool isUnprintableText(const QString &text) const;

private:
    KeyboardMapper();

    void addNames(int firstKey, const QStringList &names);

    QMap<int, QString> m_names;
    QSet<int> m_known;
};
