/*
 * Holds one state for the whole process, starting as stopped, and signals when it changes.
 */
#include "client/GameStateMachine.h"

#include "server/common/Constants.h"

GameStateMachine *GameStateMachine::instance()
{
    static GameStateMachine *machine = new GameStateMachine;
    return machine;
}

GameStateMachine::GameStateMachine()
    : QObject(nullptr)
    , m_state(Constants::GameStopped)
{
}

int GameStateMachine::getState() const
{
    return m_state;
}

void GameStateMachine::setState(int state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a slot that calls getState sees the new state. Setting the same
    // state again is silent.
    m_state = state;
    emit stateChanged();
}
