/*
 * Translates between Qt key codes and their names, and tells which keys may be mapped and which
 * texts the default font cannot show. The constructor fills the tables through addNames, one call
 * for each run of consecutive key codes; after that the methods only look things up. A key is
 * mappable exactly when it was given a name there.
 */
#include "client/base/KeyboardMapper.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"

namespace {
QStringList numbered(const QString &prefix, int first, int last)
{
    QStringList names;
    for (int number = first; number <= last; ++number)
        names.append(prefix + QString::number(number));
    return names;
}

QStringList characters(char first, char last)
{
    QStringList names;
    for (char character = first; character <= last; ++character)
        names.append(QString(QLatin1Char(character)));
    return names;
}
}

KeyboardMapper *KeyboardMapper::instance()
{
    static KeyboardMapper *const mapper = new KeyboardMapper;
    return mapper;
}

// Every key is named by its Qt::Key enumerator without "Key_". The keypad has
// no names of its own: its keys report these codes.
KeyboardMapper::KeyboardMapper()
{
    // The order within a list must follow the codes: Escape is the first code, Tab the next. A
    // name left out would shift all those after it onto wrong keys, and a gap in the codes needs a
    // new call.
    addNames(Qt::Key_Escape, {"Escape", "Tab", "Backtab", "Backspace", "Return", "Enter", "Insert",
                              "Delete", "Pause", "Print", "SysReq", "Clear"});
    addNames(Qt::Key_Home, {"Home", "End", "Left", "Up", "Right", "Down", "PageUp", "PageDown"});
    addNames(Qt::Key_Shift, {"Shift", "Control", "Meta", "Alt", "CapsLock", "NumLock", "ScrollLock"});
    addNames(Qt::Key_F1, numbered("F", 1, 35));
    addNames(Qt::Key_Super_L, {"Super_L", "Super_R", "Menu", "Hyper_L", "Hyper_R", "Help"});
    addNames(Qt::Key_Direction_L, {"Direction_L"});
    addNames(Qt::Key_Direction_R, {"Direction_R"});
    addNames(Qt::Key_Space, {"Space", "Exclam", "QuoteDbl", "NumberSign", "Dollar", "Percent",
                             "Ampersand", "Apostrophe", "ParenLeft", "ParenRight", "Asterisk", "Plus",
                             "Comma", "Minus", "Period", "Slash"});
    addNames(Qt::Key_0, characters('0', '9'));
    addNames(Qt::Key_Colon, {"Colon", "Semicolon", "Less", "Equal", "Greater", "Question", "At"});
    addNames(Qt::Key_A, characters('A', 'Z'));
    addNames(Qt::Key_BracketLeft, {"BracketLeft", "Backslash", "BracketRight", "AsciiCircum",
                                   "Underscore", "QuoteLeft"});
    addNames(Qt::Key_BraceLeft, {"BraceLeft", "Bar", "BraceRight", "AsciiTilde"});
}

void KeyboardMapper::addNames(int firstKey, const QStringList &names)
{
    int key = firstKey;
    for (const QString &name : names) {
        m_names.insert(key, name);
        m_known.insert(key);
        ++key;
    }
}

QString KeyboardMapper::keyName(int key) const
{
    // A key without a name gives an empty string.
    return m_names.value(key);
}

int KeyboardMapper::keyFromName(const QString &name, bool *ok) const
{
    // Searches by value, so it walks the entries, and the match is case-sensitive: "escape" is not
    // found. Key_unknown has no name in the table and can therefore mean not found.
    const int key = m_names.key(name, Qt::Key_unknown);
    if (ok)
        *ok = key != Qt::Key_unknown;
    return key;
}

bool KeyboardMapper::isMappable(int key) const
{
    return m_known.contains(key);
}

bool KeyboardMapper::isUnknownKeyName(const QString &text) const
{
    return text == QLatin1String("?");
}

bool KeyboardMapper::isUnprintableText(const QString &text) const
{
    // Empty text and the "?" placeholder are not counted as unprintable; callers can test for the
    // placeholder separately.
    if (text.isEmpty() || isUnknownKeyName(text))
        return false;
    // Only the first UTF-16 unit decides, whatever follows it.
    const int code = text.at(0).unicode();
    if (code == 0)
        return true;
    const BitmapFont *font = FontPool::instance()->get("default");
    // With no default font nothing can be drawn, so the text counts as unprintable.
    return !font || !font->hasGlyph(code);
}
