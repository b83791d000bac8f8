/*
 * Keeps the action keys and joystick axes, starting from built-in standards that the constructor,
 * load and reset share. load lays the stored entries over the standard keymap one by one, so a bad
 * or absent entry costs only that action its stored key. save writes the map back in the same text
 * form, and the key getters look actions up in it.
 */
#include "client/base/ControllerSettings.h"

#include "server/common/Constants.h"

#include <QVariantMap>

namespace {
const int standardAxis1 = 0;
const int standardAxis2 = 1;
const int standardThreshold = 3200;
const int largestAxis = 255;
// Qt's key codes lie below this.
const int keyCodeEnd = 0x02000000;

QMap<int, int> standardKeymap()
{
    return {{Constants::KeyUp, Qt::Key_Up},
            {Constants::KeyDown, Qt::Key_Down},
            {Constants::KeyLeft, Qt::Key_Left},
            {Constants::KeyRight, Qt::Key_Right},
            {Constants::KeyBomb, Qt::Key_Space}};
}
}

GameSettings::ControllerSettings::ControllerSettings()
{
    // The axis and threshold members have no initialisers of their own, so this gives them values
    // before load runs.
    reset();
}

void GameSettings::ControllerSettings::load()
{
    loadKeymap();
    m_analogueAxis1 = readInt("controller/analogueaxis1", standardAxis1, 0, largestAxis);
    m_analogueAxis2 = readInt("controller/analogueaxis2", standardAxis2, 0, largestAxis);
    m_analogueThreshold = readInt("controller/analoguethreshold", standardThreshold, 0, 32767);
}

// Only the five action bits are taken: an entry for any other bit would make
// the map unsavable for good.
void GameSettings::ControllerSettings::loadKeymap()
{
    // The standard map is both the fallback and the list of accepted actions, so it must be in
    // place before the loop asks contains.
    m_keymap = standardKeymap();
    const QVariantMap stored = value("controller/keymap").toMap();
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry) {
        bool actionOk = false;
        bool keyOk = false;
        const int action = entry.key().toInt(&actionOk, 10);
        const int key = entry.value().toInt(&keyOk);
        // Entries with a foreign name or action are passed over without a warning, since no
        // setting of ours is replaced.
        if (!actionOk || !m_keymap.contains(action))
            continue;
        // A stored "32" is the space key and is taken; "0" or text that is no number leaves the
        // standard key and warns.
        if (keyOk && key > 0 && key < keyCodeEnd)
            m_keymap[action] = key;
        else
            warnReplaced("controller/keymap", QStringLiteral("the standard key of action %1").arg(action));
    }
}

void GameSettings::ControllerSettings::save()
{
    // A map with fewer or more actions than the standard one is not written, which leaves the
    // stored keymap as it was; the axes are saved regardless.
    if (m_keymap.size() == standardKeymap().size()) {
        QVariantMap stored;
        for (auto entry = m_keymap.cbegin(); entry != m_keymap.cend(); ++entry)
            stored.insert(QString::number(entry.key()), QString::number(entry.value()));
        setValue("controller/keymap", stored);
    }
    setValue("controller/analogueaxis1", m_analogueAxis1);
    setValue("controller/analogueaxis2", m_analogueAxis2);
    setValue("controller/analoguethreshold", m_analogueThreshold);
    flush();
}

void GameSettings::ControllerSettings::reset()
{
    m_keymap = standardKeymap();
    m_analogueAxis1 = standardAxis1;
    m_analogueAxis2 = standardAxis2;
    m_analogueThreshold = standardThreshold;
}

int GameSettings::ControllerSettings::keyUp() const
{
    return m_keymap.value(Constants::KeyUp);
}

int GameSettings::ControllerSettings::keyDown() const
{
    return m_keymap.value(Constants::KeyDown);
}

int GameSettings::ControllerSettings::keyLeft() const
{
    return m_keymap.value(Constants::KeyLeft);
}

int GameSettings::ControllerSettings::keyRight() const
{
    return m_keymap.value(Constants::KeyRight);
}

int GameSettings::ControllerSettings::keyBomb() const
{
    return m_keymap.value(Constants::KeyBomb);
}
