// The cost of one 256-frame block against the 5805 us it plays for: 32
// channels at 22050, 44100 and 48000 Hz, eight of them ramping all the time.
#include "audio/AudioMixer.h"
#include "audio/AudioSample.h"
#include "audio/MixerChannel.h"
#include "audio/SoundDevice.h"
#include "audio/WaveOutput.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// An output that is always there and never plays: the benchmark renders by itself.
class SilentOutput : public WaveOutput
{
public:
    bool open(int, int, int16_t *ring, int ringFrames) override
    {
        attach(ring, ringFrames);
        return true;
    }
    void start() override {}
    void close() override {}
};

void renderBlock(benchmark::State &state)
{
    SoundDevice device(new SilentOutput);
    device.open(44100, 256, 16);
    std::vector<std::unique_ptr<AudioSample>> samples;
    std::vector<MixerChannel *> ramping;
    const int rates[] = {22050, 44100, 48000};
    for (int i = 0; i < 32; ++i) {
        const int rate = rates[i % 3];
        auto sample = std::make_unique<AudioSample>(rate * 4, rate);
        for (int f = 0; f <= sample->length; ++f)
            sample->data[f] = int16_t(8000.0 * std::sin(f * 0.01 * (i + 1)));
        sample->loopMode = AudioSample::Loop;
        MixerChannel *channel = AudioMixer::instance()->createChannel();
        channel->init(sample.get(), rate);
        channel->leftVolume = 200;
        channel->rightVolume = 100;
        if (i < 8)
            ramping.push_back(channel);
        samples.push_back(std::move(sample));
    }
    int flip = 0;
    for (auto _ : state) {
        // New targets every block keep these channels ramping.
        flip ^= 1;
        for (MixerChannel *channel : ramping)
            channel->leftVolume = flip ? 40 : 250;
        device.renderBlock();
    }
    state.counters["block_share"] = benchmark::Counter(
        double(state.iterations()) * 5805e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (int i = AudioMixer::instance()->channelCount() - 1; i >= 0; --i)
        AudioMixer::instance()->removeChannel(AudioMixer::instance()->channel(i));
    device.stop();
}
}

BENCHMARK(renderBlock)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
