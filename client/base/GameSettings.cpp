/*
 * Builds all the settings groups once, on the first call of instance, and loads them before anyone
 * can read them.
 */
#include "client/base/GameSettings.h"

#include "client/base/AudioSettings.h"
#include "client/base/ControllerSettings.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/LoginSettings.h"
#include "client/base/StyleSettings.h"
#include "client/base/VideoSettings.h"

GameSettings *GameSettings::instance()
{
    static GameSettings *const settings = new GameSettings;
    return settings;
}

GameSettings::GameSettings()
    : m_development(new DevelopmentSettings)
    , m_audio(new AudioSettings)
    , m_login(new LoginSettings)
    , m_video(new VideoSettings)
    , m_videoCopy(new VideoSettings)
    , m_controller(new ControllerSettings)
    , m_createGameSingle(new CreateGameSettings(true))
    , m_createGameMulti(new CreateGameSettings(false))
    , m_style(new StyleSettings)
{
    // m_videoCopy is left out and keeps its constructed values until someone fills it. The base
    // pointers let one loop call each group's own load.
    SettingsPrivate *const groups[] = {m_development, m_audio, m_login, m_video, m_controller,
                                       m_createGameSingle, m_createGameMulti, m_style};
    for (SettingsPrivate *group : groups)
        group->load();
}

void GameSettings::saveOptions()
{
    // Only these three groups are written; changed create-game choices need their own save.
    m_audio->save();
    m_video->save();
    m_controller->save();
}
