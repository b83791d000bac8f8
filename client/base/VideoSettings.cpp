/*
 * Moves the display settings between the settings file and memory, limiting what is read to fixed
 * ranges. Neither reset() nor assign() writes anything, so a change made by them lasts only once
 * save() has run on the same object.
 */
#include "client/base/VideoSettings.h"

namespace {
// A missing key and reset() both give these values. The member initialisers in the class repeat
// the numbers, so change both together.
const int standardWidth = 1024;
const int standardHeight = 576;
const int standardResolution = 1;
const int standardAntialias = 1;
const bool standardFullscreen = false;
const float standardBrightness = 0.5f;
// From a small window to a 4K screen; larger screens are for full screen.
const int largestWidth = 3840;
const int largestHeight = 2160;
}

void GameSettings::VideoSettings::load()
{
    // Width and height are limited separately, so the shape can change: a stored 5120 by 1440
    // becomes 3840 by 1440.
    m_width = readInt("video/width", standardWidth, 320, largestWidth);
    m_height = readInt("video/height", standardHeight, 180, largestHeight);
    m_resolution = readInt("video/resolution", standardResolution, 1, 8);
    m_antialias = readInt("video/antialias", standardAntialias, 1, 16);
    m_fullscreen = readBool("video/fullscreen", standardFullscreen);
    m_brightness = readFloat("video/brightness", standardBrightness, 0.0f, 1.0f);
    m_vsync = readBool("video/vsync", true);
}

void GameSettings::VideoSettings::save()
{
    setValue("video/width", m_width);
    setValue("video/height", m_height);
    setValue("video/resolution", m_resolution);
    setValue("video/antialias", m_antialias);
    setValue("video/fullscreen", m_fullscreen);
    // Written as text with up to six significant digits, which readFloat() turns back into a
    // number.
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
