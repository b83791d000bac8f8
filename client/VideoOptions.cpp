/*
 * Works out which render divisors and sample counts this machine can offer, and turns a list index
 * back into a value. refresh fills both lists: the divisors from the primary screen's virtual
 * size, the sample counts by building trial frame buffers in the window's context. The lookups
 * answer 1 for an index outside the lists, so they also work before the first refresh.
 */
#include "client/VideoOptions.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/MainDrawable.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>

#include <algorithm>

VideoOptions *VideoOptions::s_instance = nullptr;

VideoOptions::VideoOptions()
{
    s_instance = this;
}

VideoOptions::~VideoOptions()
{
    // A newer instance may have taken the pointer over; then it must stay.
    if (s_instance == this)
        s_instance = nullptr;
}

VideoOptions *VideoOptions::instance()
{
    return s_instance;
}

void VideoOptions::refresh()
{
    m_divisors.clear();
    m_samples.clear();
    findResolutionDivisors();
    findSampleCounts();
}

QList<int> VideoOptions::divisorsFor(const QSize &desktop)
{
    int width = desktop.width();
    // A desktop of 3840 x 1080 has a ratio of 3.56 and is halved to 1920. The height test keeps
    // the division from meeting zero.
    if (desktop.height() > 0 && double(width) / desktop.height() >= 3.0)
        width /= 2;
    QList<int> divisors;
    // For 1920 the list is 1 to 5, as 1920 / 6 is exactly 320 and ends the loop. An invalid size
    // has width -1 and gives an empty list.
    for (int divisor = 1; width / divisor > 320; ++divisor)
        divisors.append(divisor);
    return divisors;
}

void VideoOptions::findResolutionDivisors()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_divisors = divisorsFor(screen ? screen->virtualSize() : QSize());
}

int VideoOptions::grantedSamples(int samples)
{
    FrameBuffer probe(640, 480, samples, 0);
    return probe.samples();
}

bool VideoOptions::querySampleCounts()
{
    if (!GLExtensions::glGetInternalformativ)
        return false;
    GLint count = 0;
    GLExtensions::glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA, GL_NUM_SAMPLE_COUNTS, 1, &count);
    if (count <= 0)
        return false;
    // The count was asked for first because the second query fills a buffer of that size.
    QList<GLint> counts(count, 0);
    GLExtensions::glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA, GL_SAMPLES, count, counts.data());
    for (GLint samples : counts) {
        // A reported count is kept only if a real buffer gets exactly that many samples.
        if (samples > 0 && grantedSamples(samples) == samples && !m_samples.contains(samples))
            m_samples.append(samples);
    }
    return true;
}

void VideoOptions::probeSampleCounts()
{
    // Without the driver's list, the granted count is stored rather than the requested one;
    // requests that end at the same count add one entry.
    for (int samples : {1, 2, 4, 6, 8, 16, 32, 64, 128, 256}) {
        const int granted = grantedSamples(samples);
        if (granted > 0 && !m_samples.contains(granted))
            m_samples.append(granted);
    }
}

// The probes are frame buffers, which belong to the window's context; the
// options page is filled between frames, where the toolkit's own is current.
void VideoOptions::findSampleCounts()
{
    QOpenGLContext *previous = QOpenGLContext::currentContext();
    QSurface *surface = previous ? previous->surface() : nullptr;
    MainDrawable *window = MainDrawable::instance();
    if (window)
        window->makeCurrent();
    // The options page's first row means no antialiasing, and drivers list only
    // real multisample counts: 1 always heads the list.
    m_samples = {1};
    if (!querySampleCounts())
        probeSampleCounts();
    // All entries are positive, so sorting leaves 1 at index 0, which antialiasingSamples relies
    // on.
    std::sort(m_samples.begin(), m_samples.end());
    if (!window || previous == window->context())
        return;
    if (previous)
        previous->makeCurrent(surface);
    else
        window->doneCurrent();
}

int VideoOptions::resolutionDivisor(int index) const
{
    if (index < 0 || index >= m_divisors.size())
        return 1;
    return m_divisors.at(index);
}

int VideoOptions::antialiasingSamples(int index) const
{
    if (index <= 0 || index >= m_samples.size())
        return 1;
    return m_samples.at(index);
}
