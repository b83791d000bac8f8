#include "client/base/DevelopmentSettings.h"

void GameSettings::DevelopmentSettings::load()
{
    m_skipMenu = value("development/skipmenu", false).toBool();
    m_showSplash = value("development/showsplash", true).toBool();
    m_music = value("development/music", true).toBool();
    m_level = value("development/level", QStringLiteral("castle")).toString();
    m_cameraShakes = value("development/camerashakes", true).toBool();
    m_cameraFollowsPlayer = value("development/camerafollowsplayer", true).toBool();
    m_dryRun = value("development/dryrun", false).toBool();
    m_gameRecording = value("development/gamerecording", false).toBool();
    m_showFps = value("development/showfps", true).toBool();
    m_joysticksEnabled = value("development/joysticksenabled", true).toBool();
}
