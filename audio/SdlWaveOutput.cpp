/*
 * Feeds the ring of the sound device to SDL. open passes the ring to the base class and opens a
 * device that stays paused until start; from then on SDL calls callback on its own thread, which
 * pulls the next frames. The ring belongs to the caller and must outlive the open device.
 */
#include "audio/SdlWaveOutput.h"

#include <QtGlobal>

SdlWaveOutput::SdlWaveOutput()
    : m_device(0)
    , m_subsystem(false)
{
}

SdlWaveOutput::~SdlWaveOutput()
{
    close();
}

bool SdlWaveOutput::open(int rate, int framesPerCall, int16_t *ring, int ringFrames)
{
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qWarning("SdlWaveOutput::open: %s", SDL_GetError());
        return false;
    }
    m_subsystem = true;
    // The ring is attached before the device exists, so no callback can run without it.
    attach(ring, ringFrames);

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = Uint16(framesPerCall);
    wanted.callback = &SdlWaveOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts whatever the hardware wants from this format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        // The error is read before close, whose SDL calls could replace it.
        qWarning("SdlWaveOutput::open: %s", SDL_GetError());
        close();
        return false;
    }
    return true;
}

void SdlWaveOutput::start()
{
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

void SdlWaveOutput::close()
{
    if (m_device != 0) {
        // Waits for a running callback, so the ring is free to go afterwards.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    // Balances the one SDL_InitSubSystem of open; the flag makes repeated calls harmless.
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
}

void SdlWaveOutput::callback(void *self, Uint8 *stream, int bytes)
{
    static_cast<SdlWaveOutput *>(self)->pull(stream, bytes);
}
