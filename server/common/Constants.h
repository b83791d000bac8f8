#ifndef FUSELING_CONSTANTS_H
#define FUSELING_CONSTANTS_H

#include <QObject>

// Values shared by the server, the computer players and the client. Every
// enumeration has int as its underlying type: values arrive from the wire
// (a direction of -1, an extras mask of several bits) and must stay valid.
namespace Constants {
Q_NAMESPACE

enum Direction : int {
    DirectionUp = 0,
    DirectionDown = 1,
    DirectionLeft = 2,
    DirectionRight = 3
};
Q_ENUM_NS(Direction)

enum KeyBit : int {
    KeyUp = 1,
    KeyDown = 2,
    KeyLeft = 4,
    KeyRight = 8,
    KeyBomb = 16
};
Q_ENUM_NS(KeyBit)

enum GameState : int {
    GameStopped = 1,
    GameActive = 2,
    GameRunning = 3,
    GameFinished = 4
};
Q_ENUM_NS(GameState)

enum ExtraType : int {
    ExtraBomb = 1,
    ExtraFlame = 2,
    ExtraSpeedup = 4,
    ExtraKick = 8,
    ExtraSkull = 16
};
Q_ENUM_NS(ExtraType)

enum SkullType : int {
    SkullAutoBomb = 0,
    SkullMinimum = 1,
    SkullInvertKeys = 2,
    SkullMushroom = 3,
    SkullInvisible = 4,
    SkullInvulnerable = 5,
    SkullMaximum = 6,
    SkullSlow = 7,
    SkullFast = 8,
    SkullNoBombs = 9,
    SkullCured = 10
};
Q_ENUM_NS(SkullType)

enum Color : int {
    ColorWhite = 1,
    ColorBlack = 2,
    ColorRed = 3,
    ColorGreen = 4,
    ColorBlue = 5,
    ColorSilver = 6,
    ColorGold = 7,
    ColorPurple = 8,
    ColorCyan = 9,
    ColorOrange = 10
};
Q_ENUM_NS(Color)

// width x height of the field
enum Dimension : int {
    DimensionSmall = 143,
    DimensionMedium = 323,
    DimensionLarge = 525
};
Q_ENUM_NS(Dimension)

enum HelpSeverity : int {
    SeverityInformation = 0,
    SeverityError = 1
};
Q_ENUM_NS(HelpSeverity)

enum HelpLocation : int {
    LocationTopLeft = 0,
    LocationTopRight = 1,
    LocationBottomLeft = 2,
    LocationBottomRight = 3
};
Q_ENUM_NS(HelpLocation)

}

#endif
