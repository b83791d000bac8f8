#ifndef FUSELING_SOUNDEVENTS_H
#define FUSELING_SOUNDEVENTS_H

#include "server/common/Constants.h"

// What the game client asks of the sound front end. The client only knows this
// interface, so it runs (silently) where no sound front end was installed, and
// tests can listen with a recorder of their own.
class SoundEvents
{
public:
    virtual ~SoundEvents() = default;

    virtual void playSoundBomb() = 0;
    virtual void playSoundBombBounce() = 0;
    virtual void playSoundBoxShake() = 0;
    virtual void playSoundExtra() = 0;
    virtual void playSoundExtraRevealed() = 0;
    virtual void playSoundHurryUp() = 0;
    virtual void playSoundKick() = 0;
    virtual void playSoundKilled() = 0;
    virtual void playSoundMessageReceived() = 0;
    virtual void playSoundMessageSent() = 0;
    virtual void playSoundPlayerJoined() = 0;
    virtual void playSoundPlayerLeft() = 0;
    virtual void playSoundStart() = 0;
    virtual void playSoundTime(int time) = 0;
    virtual void playSkullSound(Constants::SkullType skullType) = 0;

    virtual void fadeOut(float ms) = 0;
    virtual void restartMusic(int ms) = 0;

    // The installed front end, or null: then every event is silent.
    static SoundEvents *instance() { return s_instance; }
    static void install(SoundEvents *events) { s_instance = events; }

private:
    inline static SoundEvents *s_instance = nullptr;
};

#endif
