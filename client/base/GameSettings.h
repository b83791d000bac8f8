#pragma once

// The client's settings in "data/game.ini", one object per key group. Include the
// header of each group you read ("client/base/AudioSettings.h" and so on).
class GameSettings
{
public:
    class SettingsPrivate;
    class DevelopmentSettings;
    class AudioSettings;
    class LoginSettings;
    class VideoSettings;
    class ControllerSettings;
    class CreateGameSettings;
    class StyleSettings;

    // Made and loaded on first use; never destroyed and never re-reads the file.
    static GameSettings *instance();

    DevelopmentSettings *development() const { return m_development; }
    AudioSettings *audio() const { return m_audio; }
    LoginSettings *login() const { return m_login; }
    VideoSettings *video() const { return m_video; }
    // The options page's backup of the video group; never loaded or saved by itself.
    VideoSettings *videoCopy() const { return m_videoCopy; }
    ControllerSettings *controller() const { return m_controller; }
    CreateGameSettings *createGameSingle() const { return m_createGameSingle; }
    CreateGameSettings *createGameMulti() const { return m_createGameMulti; }
    StyleSettings *style() const { return m_style; }

    void saveOptions();

    GameSettings(const GameSettings &) = delete;
    GameSettings &operator=(const GameSettings &) = delete;

private:
    GameSettings();

    DevelopmentSettings *m_development;
    AudioSettings *m_audio;
    LoginSettings *m_login;
    VideoSettings *m_video;
    VideoSettings *m_videoCopy;
    ControllerSettings *m_controller;
    CreateGameSettings *m_createGameSingle;
    CreateGameSettings *m_createGameMulti;
    StyleSettings *m_style;
};
