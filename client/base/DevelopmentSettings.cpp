/*
 * Fills the development switches from the store, giving each key the fallback to use when it has
 * no usable value.
 */
#include "client/base/DevelopmentSettings.h"

namespace {
const int TextLength = 64;
const int LongestIdleSeconds = 3600;
}

void GameSettings::DevelopmentSettings::load()
{
    m_skipMenu = readBool("development/skipmenu", false);
    m_showSplash = readBool("development/showsplash", true);
    m_music = readBool("development/music", true);
    m_level = readText("development/level", QStringLiteral("castle"), TextLength);
    m_cameraShakes = readBool("development/camerashakes", true);
    m_cameraFollowsPlayer = readBool("development/camerafollowsplayer", true);
    m_dryRun = readBool("development/dryrun", false);
    m_gameRecording = readBool("development/gamerecording", false);
    m_showFps = readBool("development/showfps", true);
    m_joysticksEnabled = readBool("development/joysticksenabled", true);
    // The lower bound of 1 rules out a wait of zero; the upper one is an hour.
    m_idleSeconds = readInt("development/idleseconds", 60, 1, LongestIdleSeconds);
}
