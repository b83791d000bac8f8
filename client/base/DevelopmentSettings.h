/*
 * Keeps the development switches, a level name and an idle time as plain values that load fills
 * and the getters hand out. There are no setters, so after construction only load changes them,
 * and a getter called earlier returns the member's initialiser.
 */
#pragma once

#include "client/base/SettingsPrivate.h"

#include <QString>

// Switches for development runs; read only, never written.
class GameSettings::DevelopmentSettings : public GameSettings::SettingsPrivate
{
public:
    void load() override;

    bool skipMenu() const { return m_skipMenu; }
    bool showSplash() const { return m_showSplash; }
    bool music() const { return m_music; }
    QString level() const { return m_level; }
    bool cameraShakes() const { return m_cameraShakes; }
    bool cameraFollowsPlayer() const { return m_cameraFollowsPlayer; }
    bool dryRun() const { return m_dryRun; }
    bool gameRecording() const { return m_gameRecording; }
    bool showFps() const { return m_showFps; }
    bool joysticksEnabled() const { return m_joysticksEnabled; }
    // How long the main menu waits untouched before it plays the demo.
    int idleSeconds() const { return m_idleSeconds; }

private:
    // These initialisers repeat the fallbacks in load; change both together, or the values before
    // and after loading will differ.
    bool m_skipMenu = false;
    bool m_showSplash = true;
    bool m_music = true;
    QString m_level = QStringLiteral("castle");
    bool m_cameraShakes = true;
    bool m_cameraFollowsPlayer = true;
    bool m_dryRun = false;
    bool m_gameRecording = false;
    bool m_showFps = true;
    bool m_joysticksEnabled = true;
    int m_idleSeconds = 60;
};
