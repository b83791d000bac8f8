/*
 * Holds the display settings as plain members that setters change in memory, while load() and
 * save() exchange them with the settings file. Setters check no range; a value beyond it is
 * limited when load() next reads it back.
 */
#pragma once

#include "client/base/SettingsPrivate.h"

class GameSettings::VideoSettings : public GameSettings::SettingsPrivate
{
public:
    void load() override;
    // Writes all but vsync, which is only read.
    void save() override;
    // Restores all but vsync, in memory only.
    void reset() override;
    // Copies member by member, since a QSettings is a QObject and cannot be copied whole; a new
    // setting must be added there too.
    void assign(const VideoSettings &other);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Divisor of the render resolution.
    int resolution() const { return m_resolution; }
    int antialias() const { return m_antialias; }
    bool fullscreen() const { return m_fullscreen; }
    float brightness() const { return m_brightness; }
    bool vsync() const { return m_vsync; }

    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }
    void setResolution(int resolution) { m_resolution = resolution; }
    void setAntialias(int samples) { m_antialias = samples; }
    void setFullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
    void setBrightness(float brightness) { m_brightness = brightness; }

private:
    int m_width = 1024;
    int m_height = 576;
    int m_resolution = 1;
    int m_antialias = 1;
    bool m_fullscreen = false;
    float m_brightness = 0.5f;
    bool m_vsync = true;
};
