#pragma once

#include "engine/core/Pool.h"
#include "engine/core/Singleton.h"
#include "engine/render/BitmapFont.h"

// The named fonts ("default", "outlined", ...), owned by the pool.
class FontPool : public Pool<BitmapFont>, public Singleton<FontPool>
{
public:
    // Created on first use; GUI thread only, like the fonts.
    static FontPool *instance();

private:
    FontPool() = default;
};
