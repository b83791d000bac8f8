#ifndef FUSELING_GAMESTATEMACHINE_H
#define FUSELING_GAMESTATEMACHINE_H

#include <QObject>

// The client's view of the game state (a Constants::GameState: stopped,
// active with the countdown running, round running); announces each change.
class GameStateMachine : public QObject
{
    Q_OBJECT

public:
    // Made on first use and kept for the whole process.
    static GameStateMachine *instance();

    int getState() const;
    void setState(int state);

signals:
    void stateChanged();

private:
    GameStateMachine();

    int m_state;
};

#endif
