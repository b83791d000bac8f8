#pragma once

#include <QList>
#include <QSize>

// The render-resolution divisors and antialiasing sample counts the video
// options offer. One instance, made at GL start-up: the sample counts are
// probed with frame buffers, so refresh needs a current GL context.
class VideoOptions
{
public:
    VideoOptions();
    virtual ~VideoOptions();

    VideoOptions(const VideoOptions &) = delete;
    VideoOptions &operator=(const VideoOptions &) = delete;

    // Null until the window made it.
    static VideoOptions *instance();

    virtual void refresh();
    virtual void findResolutionDivisors();
    virtual void findSampleCounts();

    // 1 outside the list.
    int resolutionDivisor(int index) const;
    // 1 at index 0 (no antialiasing) and outside the list.
    int antialiasingSamples(int index) const;
    const QList<int> &resolutionDivisors() const { return m_divisors; }
    const QList<int> &sampleCounts() const { return m_samples; }

    // The divisors that keep a desktop of that size wider than 320 pixels; a
    // desktop spanning two screens side by side counts as one screen.
    static QList<int> divisorsFor(const QSize &desktop);

private:
    // The sample count a 640 x 480 buffer really gets when asked for samples.
    static int grantedSamples(int samples);
    void probeSampleCounts();
    bool querySampleCounts();

    QList<int> m_divisors;
    QList<int> m_samples;

    static VideoOptions *s_instance;
};
