#include "client/base/VideoSettings.h"

namespace {
const int standardWidth = 1024;
const int standardHeight = 576;
const int standardResolution = 1;
const int standardAntialias = 1;
const bool standardFullscreen = false;
const float standardBrightness = 0.5f;
}

void GameSettings::VideoSettings::load()
{
    m_width = value("video/width", standardWidth).toInt();
    m_height = value("video/height", standardHeight).toInt();
    m_resolution = value("video/resolution", standardResolution).toInt();
    m_antialias = value("video/antialias", standardAntialias).toInt();
    m_fullscreen = value("video/fullscreen", standardFullscreen).toBool();
    m_brightness = value("video/brightness", standardBrightness).toFloat();
    m_vsync = value("video/vsync", true).toBool();
}

void GameSettings::VideoSettings::save()
{
    setValue("video/width", m_width);
    setValue("video/height", m_height);
    setValue("video/resolution", m_resolution);
    setValue("video/antialias", m_antialias);
    setValue("video/fullscreen", m_fullscreen);
    setValue("video/brightness", QString::number(m_brightness, 'g', 6));
    flush();
}

void GameSettings::VideoSettings::reset()
{
    m_width = standardWidth;
    m_height = standardHeight;
    m_resolution = standardResolution;
    m_antialias = standardAntialias;
    m_fullscreen = standardFullscreen;
    m_brightness = standardBrightness;
}

void GameSettings::VideoSettings::assign(const VideoSettings &other)
{
    m_width = other.m_width;
    m_height = other.m_height;
    m_resolution = other.m_resolution;
    m_antialias = other.m_antialias;
    m_fullscreen = other.m_fullscreen;
    m_brightness = other.m_brightness;
    m_vsync = other.m_vsync;
}
