#pragma once

// What the player chose for the sound, handed to the sound manager as one value.
struct SoundOptions {
    float volumeMusic = 0.5f;
    float volumeSfx = 0.5f;
    float volumeMusicDefault = 0.5f;
    float volumeSfxDefault = 0.5f;
    bool shuffleMusic = true;
    // The first track is a random one and the rest play in order.
    bool shuffle1stTrackOnly = false;
    // Off, no music plays at all; read at start.
    bool music = true;
};
