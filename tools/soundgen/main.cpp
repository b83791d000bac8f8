// Writes the game's sound assets and the sound tests' fixtures.
//   sfx DIR                          the 25 effect WAVs
//   wav OUT RATE CHANNELS SECONDS LEFT_HZ RIGHT_HZ [tune]
//                                    a tone WAV for the MP3 encoder
//   song OUT STYLE SECONDS CHANNELS  a WAV of a game track for the encoder (stereo
//                                    carries the same track on both sides)
//   pack OUT [--limit BYTES] [ID=TEXT | ID/u=TEXT]... -- INPUT...
//                                    an ID3v2.3 tag, then the inputs' bytes
//   random OUT BYTES SEED            bytes of a fixed generator
//   badwav DIR                       WAV files the effect reader must refuse or cap
#include "tools/soundgen/EffectSynth.h"
#include "tools/soundgen/MusicSynth.h"
#include "tools/soundgen/SongSynth.h"
#include "tools/soundwriter/Id3Writer.h"
#include "tools/soundwriter/WavWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Stops at the first file that fails; the ones saved before it stay.
int writeEffects(const std::string &dir)
{
    for (const EffectSynth::Effect &effect : EffectSynth::effects()) {
        WavWriter wav(effect.stereo ? 2 : 1, EffectSynth::Rate);
        wav.setFrames(EffectSynth::render(effect));
        if (!wav.save(dir + "/" + effect.name + ".wav")) {
            std::fprintf(stderr, "soundgen: cannot write %s/%s.wav\n", dir.c_str(), effect.name);
            return 1;
        }
    }
    return 0;
}

int writeTone(int argc, char **argv)
{
    // The subcommands return 2 for bad arguments, for which main prints the message, and 1 for a
    // failed read or write. RIGHT_HZ is required even for a mono track, which ignores it.
    if (argc < 8)
        return 2;
    const int rate = std::atoi(argv[3]);
    const int channels = std::atoi(argv[4]);
    const bool tune = argc > 8 && std::strcmp(argv[8], "tune") == 0;
    const MusicSynth::Side left{std::atof(argv[6]), tune};
    const MusicSynth::Side right{std::atof(argv[7]), tune};
    WavWriter wav(channels, rate);
    wav.setFrames(MusicSynth::render(rate, channels, std::atof(argv[5]), left, right));
    return wav.save(argv[2]) ? 0 : 1;
}

int writeSong(int argc, char **argv)
{
    if (argc < 6)
        return 2;
    const int style = std::atoi(argv[3]);
    const int channels = std::atoi(argv[5]);
    // The style is checked here because SongSynth::style() indexes its table directly. A CHANNELS
    // that is no number reads as 0 and is refused.
    if (style < 0 || style >= SongSynth::styleCount() || channels < 1 || channels > 2)
        return 2;
    const std::vector<int16_t> mono = SongSynth::render(SongSynth::style(style), std::atof(argv[4]));
    std::vector<int16_t> frames;
    frames.reserve(mono.size() * size_t(channels));
    // Repeats each sample once per channel: mono a, b becomes a, a, b, b in stereo.
    for (int16_t sample : mono)
        frames.insert(frames.end(), size_t(channels), sample);
    WavWriter wav(channels, SongSynth::Rate);
    wav.setFrames(frames);
    return wav.save(argv[2]) ? 0 : 1;
}

// Appends to out, so pack() can join several inputs behind the tag.
bool readFile(const std::string &path, std::vector<uint8_t> &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.insert(out.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int pack(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    Id3Writer tag;
    long limit = -1;
    int i = 3;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
            limit = std::atol(argv[++i]);
            continue;
        }
        const std::string field = argv[i];
        const size_t equals = field.find('=');
        // The id is the first four characters, so the first '=' cannot come sooner; later ones
        // belong to the text. In TIT2/u=Name it is at 6 and the "/u" between picks UTF-16; in
        // TIT2=Name it is at 4 and the text goes to addText.
        if (equals == std::string::npos || equals < 4)
            return 2;
        const std::string id = field.substr(0, 4);
        const std::string text = field.substr(equals + 1);
        if (field.compare(4, equals - 4, "/u") == 0)
            tag.addUtf16(id.c_str(), text);
        else
            tag.addText(id.c_str(), text);
    }
    std::vector<uint8_t> out = tag.bytes();
    // Steps over the "--"; without one, i is already at the end and no input is read.
    for (++i; i < argc; ++i) {
        if (!readFile(argv[i], out)) {
            std::fprintf(stderr, "soundgen: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    // The limit cuts tag and inputs together and does not pad a shorter result.
    if (limit >= 0 && size_t(limit) < out.size())
        out.resize(size_t(limit));
    return saveFile(out, argv[2]) ? 0 : 1;
}

int writeRandom(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    std::vector<uint8_t> out(size_t(std::atol(argv[3])));
    uint32_t state = uint32_t(std::strtoul(argv[4], nullptr, 10));
    for (uint8_t &b : out) {
        state = state * 1664525u + 1013904223u;
        // The high byte of this kind of generator varies best; its lowest bits repeat after a few
        // steps.
        b = uint8_t(state >> 24);
    }
    return saveFile(out, argv[2]) ? 0 : 1;
}

// A sawtooth from -4000 to at most 3999 in steps of 37: value 216 is 3992 and value 217 wraps to
// -3971.
std::vector<int16_t> ramp(int values)
{
    std::vector<int16_t> out(static_cast<size_t>(values));
    for (int i = 0; i < values; ++i)
        out[size_t(i)] = int16_t(i * 37 % 8000 - 4000);
    return out;
}

// Each case starts as the same kind of file and differs in one way: through a setter, an odd
// channel count or rate, or bytes cut off the end.
int writeBadWavs(const std::string &dir)
{
    struct Case
    {
        const char *name;
        WavWriter wav;
        long keep;  // bytes kept of the file, -1 for all
    };
    std::vector<Case> cases;
    // The returned reference points into the vector, and the next add may move its elements, so
    // use it within the same statement.
    auto add = [&](const char *name, int channels, int rate, long keep) -> WavWriter & {
        cases.push_back({name, WavWriter(channels, rate), keep});
        cases.back().wav.setFrames(ramp(200 * channels));
        return cases.back().wav;
    };
    // Thirty bytes end inside the 44-byte header.
    add("truncated_header", 1, 44100, 30);
    // Keeps the header and 120 of the 200 samples.
    add("truncated_data", 1, 44100, 44 + 2 * 120);
    // A LIST chunk in RIFF form: id, size 4 as a little-endian int, then four bytes of content.
    add("list_chunk", 1, 44100, -1).setExtraChunk({'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'});
    add("bits8", 1, 44100, -1).setBitsPerSample(8);
    add("channels3", 3, 44100, -1);
    add("fmt18", 1, 44100, -1).setFormatChunkSize(18);
    add("rate0", 1, 0, -1);
    add("size4g", 1, 44100, -1).setDataSize(0xffffffffu);
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = c.wav.bytes();
        if (c.keep >= 0)
            bytes.resize(size_t(c.keep));
        if (!saveFile(bytes, dir + "/" + c.name + ".wav"))
            return 1;
    }
    return 0;
}
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s sfx|wav|song|pack|random|badwav ...\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    // Stays 2 for an unknown command, which then gets the bad-arguments message.
    int result = 2;
    if (command == "sfx")
        result = writeEffects(argv[2]);
    else if (command == "wav")
        result = writeTone(argc, argv);
    else if (command == "song")
        result = writeSong(argc, argv);
    else if (command == "pack")
        result = pack(argc, argv);
    else if (command == "random")
        result = writeRandom(argc, argv);
    else if (command == "badwav")
        result = writeBadWavs(argv[2]);
    if (result == 2)
        std::fprintf(stderr, "soundgen: bad arguments for %s\n", command.c_str());
    return result;
}
