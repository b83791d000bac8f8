/*
 * Returns the registered pool, or makes one when none is registered.
 */
#include "engine/render/FontPool.h"

FontPool *FontPool::instance()
{
    if (FontPool *pool = registered())
        return pool;
    return new FontPool();
}
