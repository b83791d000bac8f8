/*
 * Turns joystick polls into key presses and releases by way of a bit set that lives on between
 * polls. Hat and axes both write its direction bits, and the buttons write the bomb bit. The set
 * is then compared with the one from the previous poll, and each bit that differs is sent as the
 * key the settings give for it.
 */
#include "client/GameJoystickMapping.h"

#include "client/base/ControllerSettings.h"
#include "server/common/Constants.h"

namespace {

const int directionBits = Constants::KeyUp | Constants::KeyDown | Constants::KeyLeft | Constants::KeyRight;
// Masks of higher buttons would shift into the sign bit and beyond.
const int maskedButtons = 31;

}

GameJoystickMapping::GameJoystickMapping(QObject *parent)
    : QObject(parent)
    , threshold(GameSettings::instance()->controller()->analogueThreshold())
{
}

void GameJoystickMapping::data(JoystickInfo info)
{
    this->info = info;
    const bool hatChanged = hatStep();
    const bool axisChanged = axisStep();
    // Whichever source changed last decides; in one poll the axes do.
    if (hatChanged) {
        // Only a change overwrites the directions, so a stick resting at its centre does not
        // release a direction held on the hat.
        bits = (bits & ~directionBits) | hatBits;
        emit hat(JoystickConstants::Hat(hatValue));
    }
    if (axisChanged) {
        bits = (bits & ~directionBits) | axisBits;
        emit axis(axisX, axisY);
    }
    buttonStep();
    keyStep();
    // Must follow keyStep, which finds presses and releases by comparing the two sets.
    previousBits = bits;
    emit dataReceived(info);
}

bool GameJoystickMapping::hatStep()
{
    if (info.hats.isEmpty())
        return false;
    hatValue = info.hats.first();
    const int before = hatBits;
    // A value outside the nine known positions keeps the previous direction and so counts as no
    // change.
    hatBits = hatDirection(hatValue, hatBits);
    return hatBits != before;
}

int GameJoystickMapping::hatDirection(int hat, int fallback)
{
    using namespace JoystickConstants;
    switch (hat) {
    case HatCentered:
        return 0;
    case HatUp:
        return Constants::KeyUp;
    case HatRight:
        return Constants::KeyRight;
    case HatDown:
        return Constants::KeyDown;
    case HatLeft:
        return Constants::KeyLeft;
    case HatRightUp:
        return Constants::KeyRight | Constants::KeyUp;
    case HatRightDown:
        return Constants::KeyRight | Constants::KeyDown;
    case HatLeftUp:
        return Constants::KeyLeft | Constants::KeyUp;
    case HatLeftDown:
        return Constants::KeyLeft | Constants::KeyDown;
    default:
        return fallback;
    }
}

bool GameJoystickMapping::axisStep()
{
    const GameSettings::ControllerSettings *settings = GameSettings::instance()->controller();
    const int ax = settings->analogueAxis1();
    const int ay = settings->analogueAxis2();
    const int axes = info.axes.size();
    // With an axis number the device lacks, the axes report no change and leave the directions to
    // the hat.
    if (ax < 0 || ax >= axes || ay < 0 || ay >= axes)
        return false;

    axisX = info.axes[ax];
    axisY = info.axes[ay];
    int direction = 0;
    // A value equal to the threshold still counts as centred. With a threshold of 10000, x =
    // -12000 and y = 12000 give left and down; moving on to x = -15000 changes no bit, so no axis
    // signal follows.
    if (axisX < -threshold)
        direction |= Constants::KeyLeft;
    else if (axisX > threshold)
        direction |= Constants::KeyRight;
    if (axisY < -threshold)
        direction |= Constants::KeyUp;
    else if (axisY > threshold)
        direction |= Constants::KeyDown;

    const int before = axisBits;
    axisBits = direction;
    return axisBits != before;
}

void GameJoystickMapping::buttonStep()
{
    // Any button means bomb, and the lowest pressed one sets the mask: button 2 gives 1 << 2 = 4.
    // From button 31 on the bomb bit is still set, but the mask is 0.
    const int first = info.buttons.indexOf(true);
    const int before = bits;
    int mask = 0;
    if (first >= 0) {
        bits |= Constants::KeyBomb;
        mask = first < maskedButtons ? 1 << first : 0;
    } else {
        bits &= ~Constants::KeyBomb;
    }
    // A second button pressed while the first is held leaves the bomb bit as it was and sends
    // nothing.
    if (bits != before)
        emit button(mask);
}

void GameJoystickMapping::keyStep()
{
    const int actions[] = { Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft, Constants::KeyRight,
        Constants::KeyBomb };
    // The array order is also the signal order: going from left to up sends the press of up before
    // the release of left.
    for (int bit : actions) {
        const bool now = bits & bit;
        const bool before = previousBits & bit;
        if (now && !before)
            emit keyPressed(keyFor(bit));
        else if (before && !now)
            emit keyReleased(keyFor(bit));
    }
}

int GameJoystickMapping::keyFor(int bit)
{
    const GameSettings::ControllerSettings *settings = GameSettings::instance()->controller();
    switch (bit) {
    case Constants::KeyUp:
        return settings->keyUp();
    case Constants::KeyDown:
        return settings->keyDown();
    case Constants::KeyLeft:
        return settings->keyLeft();
    case Constants::KeyRight:
        return settings->keyRight();
    default:
        return settings->keyBomb();
    }
}
