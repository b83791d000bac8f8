#ifndef FUSELING_GAME_EFFECTS_TEXTUREUNITS_H
#define FUSELING_GAME_EFFECTS_TEXTUREUNITS_H

class Texture;

// The four maps of the lit spheres (colour, normals, specular and a fourth),
// each on its own unit and handed to the current program's sampler there.
class TextureUnits
{
public:
    static void bind(const Texture *const textures[4], const int locations[4]);
    // Unbinds the four units and leaves unit 0 active, the others disabled.
    static void release();
};

#endif
