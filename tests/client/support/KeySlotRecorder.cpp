/*
 * Notes key presses and releases as text, in the order the slots are called.
 */
#include "KeySlotRecorder.h"

#include <Qt>

QString KeySlotRecorder::keyName(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return "Up";
    case Qt::Key_Down:
        return "Down";
    case Qt::Key_Left:
        return "Left";
    case Qt::Key_Right:
        return "Right";
    case Qt::Key_Space:
        return "Space";
    default:
        // Other keys appear in lowercase hex without padding: Qt::Key_A gives "0x41",
        // Qt::Key_Escape "0x1000000".
        return QString("0x%1").arg(key, 0, 16);
    }
}

void KeySlotRecorder::processKeyPressed(int key)
{
    events.append("press " + keyName(key));
}

void KeySlotRecorder::processKeyReleased(int key)
{
    events.append("release " + keyName(key));
}
